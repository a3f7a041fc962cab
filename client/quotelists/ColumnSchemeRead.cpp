/*
 * Keeps one parsed copy of the column schemes in a static array, which ReadAll fills from the
 * settings when ReportSchemeOf is first asked for a valid number. The pointers handed out lead
 * into that array, so they stay valid, but the first request after ForgetReportSchemes overwrites
 * what they show.
 */
#include "quotelists/ColumnSchemeRead.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/ConfigureMgr.h"

namespace {

ReportSchemeColumns g_schemes[kReportSchemeCount];
bool g_read = false;

void ReadAll() {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  for (int n = 1; n <= kReportSchemeCount; ++n) {
    char section[16];
    std::snprintf(section, sizeof section, "TableDef%d", n);
    ReportSchemeColumns &s = g_schemes[n - 1];
    s = ReportSchemeColumns{};
    int count = cfg->ReadInt(0, section, "Count", 16);
    if (count > kMaxReportSchemeColumns) count = kMaxReportSchemeColumns;
    if (count < 0) count = 0;
    s.fixedColumns = cfg->ReadInt(0, section, "FixedCol", 0);
    const std::string ids = cfg->ReadString(0, section, "Id", "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2");
    const std::string widths = cfg->ReadString(0, section, "ColWidth", "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8");
    // Entries past the end of a list become id 0 and width -1; the count is not cut to the number
    // of entries found.
    ParseSchemeList(ids.c_str(), s.ids, kMaxReportSchemeColumns, 0);
    ParseSchemeList(widths.c_str(), s.widths, kMaxReportSchemeColumns, -1);
    s.count = count;
    if (s.fixedColumns < 0 || s.fixedColumns > count) s.fixedColumns = 0;
  }
  g_read = true;
}

}  // namespace

int ParseSchemeList(const char *text, int *out, int max, int fill) {
  for (int i = 0; i < max; ++i) out[i] = fill;
  int n = 0;
  const char *p = text;
  while (p && *p && n < max) {
    char *end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // No digits were found here, so an empty item ends the list: "8,,9" gives one number.
    if (end == p) break;
    out[n++] = static_cast<int>(v);
    while (*end == ' ') ++end;
    if (*end != ',') break;
    p = end + 1;
  }
  return n;
}

const ReportSchemeColumns *ReportSchemeOf(int n) {
  if (n < 1 || n > kReportSchemeCount) return nullptr;
  if (!g_read) ReadAll();
  return &g_schemes[n - 1];
}

void ForgetReportSchemes() { g_read = false; }
