#include "quotelists/ColumnSchemeRead.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/ConfigureMgr.h"

namespace {

ColumnScheme g_schemes[kColumnSchemeCount];
bool g_read = false;

void ReadAll() {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  for (int n = 1; n <= kColumnSchemeCount; ++n) {
    char section[16];
    std::snprintf(section, sizeof section, "TableDef%d", n);
    ColumnScheme &s = g_schemes[n - 1];
    s = ColumnScheme{};
    int count = cfg->ReadInt(0, section, "Count", 16);
    if (count > kMaxSchemeColumns) count = kMaxSchemeColumns;
    if (count < 0) count = 0;
    s.fixedColumns = cfg->ReadInt(0, section, "FixedCol", 0);
    const std::string ids = cfg->ReadString(0, section, "Id", "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2");
    const std::string widths = cfg->ReadString(0, section, "ColWidth", "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8");
    ParseIntList(ids.c_str(), s.ids, kMaxSchemeColumns, 0);
    ParseIntList(widths.c_str(), s.widths, kMaxSchemeColumns, -1);
    s.count = count;
    if (s.fixedColumns < 0 || s.fixedColumns > count) s.fixedColumns = 0;
  }
  g_read = true;
}

}  // namespace

int ParseIntList(const char *text, int *out, int max, int fill) {
  for (int i = 0; i < max; ++i) out[i] = fill;
  int n = 0;
  const char *p = text;
  while (p && *p && n < max) {
    char *end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) break;
    out[n++] = static_cast<int>(v);
    while (*end == ' ') ++end;
    if (*end != ',') break;
    p = end + 1;
  }
  return n;
}

const ColumnScheme *GetColumnScheme(int n) {
  if (n < 1 || n > kColumnSchemeCount) return nullptr;
  if (!g_read) ReadAll();
  return &g_schemes[n - 1];
}

void ForgetColumnSchemes() { g_read = false; }
