// The reader of the hand-over files of a dropped instrument over the market
// fixture: any bytes, through a file this process issued and straight from
// the input; a file planted under a number never issued is not read.
//
// Input: the hand-over file's bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "marketdata/StockLookup.h"
#include "platform/win/Path.h"
#include "quotelists/HandOverFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  static bool once = [] {
    const auto folder = std::filesystem::current_path().parent_path() / "appdata";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return true;
  }();
  (void)once;
  fuzz::LoadMarketFixtureOnce();  // the market tables are only read

  const char *bytes = reinterpret_cast<const char *>(data);
  STKPTR direct = ParseHandOver(bytes, size);
  if (direct.cls != 255 && !GetStockInfo(direct)) std::abort();

  uint32_t number = 0;
  if (WriteHandOverFile(data, size, number)) {
    char read[kHandOverFileMax];
    const int n = TakeHandOverFile(number, read, sizeof read);
    if (n < 0 || static_cast<size_t>(n) != (size < kHandOverFileMax ? size : kHandOverFileMax)) std::abort();
    STKPTR key = ParseHandOver(read, static_cast<size_t>(n));
    if (key.cls != 255 && !GetStockInfo(key)) std::abort();
    if (TakeHandOverFile(number, read, sizeof read) != -1) std::abort();  // taken once

    // A file this process did not issue stays unread and untouched.
    char path[MAX_PATH + 16];
    if (HandOverPath(number + 1, path, sizeof path)) {
      const std::string host = platform::HostPath(path);
      { std::ofstream(host, std::ios::binary).write(bytes, static_cast<std::streamsize>(size)); }
      if (TakeHandOverFile(number + 1, read, sizeof read) != -1 || !std::filesystem::exists(host)) std::abort();
      std::filesystem::remove(host);
    }
  }
  return 0;
}
