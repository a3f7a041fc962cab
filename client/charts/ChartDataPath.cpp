/*
 * Joins a data root, market, folder and code into a file path, and refuses parts with characters
 * outside a small ASCII set, so that none brings in a separator or a drive colon. The parts are
 * checked before anything is formatted.
 */
#include "charts/ChartDataPath.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "marketdata/DataRoot.h"
#include "netclient/StartupFiles.h"

namespace {

bool PlainChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
         c == '.';
}

}  // namespace

bool IsPlainDataName(const char *name) {
  // The file-name rule of the start-up files first, then the narrower set a
  // data path allows.
  if (!IsPlainFileName(name)) return false;
  for (const char *p = name; *p; ++p)
    if (!PlainChar(static_cast<unsigned char>(*p))) return false;
  return true;
}

bool MakeChartDataPath(char *out, size_t size, const char *market, const char *folder, const char *code,
                       const char *suffix) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!IsPlainDataName(market) || !IsPlainDataName(folder) || !IsPlainDataName(code) || !suffix) return false;
  const std::string file = std::string(code) + suffix;
  // The suffix is checked here, joined to the code, so a backslash in it is refused as well.
  if (!IsPlainDataName(file.c_str())) return false;
  const int n = std::snprintf(out, size, "%sdata\\%s\\%s\\%s", kDataRoot, market, folder, file.c_str());
  // snprintf returns the length it needed, so n equal to size already means that the last
  // character was cut off.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}
