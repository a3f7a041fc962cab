#include "quotelists/ColumnSchemes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/ConfigureMgr.h"
#include "views/ViewAttr.h"

namespace {

constexpr const char *kDefaultIds = "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2";
constexpr const char *kDefaultWidths = "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8";
constexpr size_t kCutSearch = 256;

ColumnScheme g_store[kColumnSchemeCount];
bool g_made = false;

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

std::string Section(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "TableDef%d", n);
  return name;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int32_t ItemValue(const char *item, const char *end) {
  while (item < end && IsBlank(*item)) ++item;
  bool negative = false;
  if (item < end && (*item == '+' || *item == '-')) negative = *item++ == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; item < end && *item >= '0' && *item <= '9'; ++item) value = std::min(value * 10 + (*item - '0'), kLimit);
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void ReadScheme(ColumnScheme &scheme, int n, const MVCDATA_16 *pane) {
  const std::string section = Section(n);
  const int32_t count = Cfg().ReadInt(0, section.c_str(), "Count", 16);
  if (count < 1) {
    // The pane's own columns; its count comes from a page file.
    const int paneCount = pane ? static_cast<int>(std::min<uint32_t>(pane->columnCount, kMaxSchemeColumns)) : 0;
    scheme.count = paneCount;
    for (int j = 0; j < paneCount; ++j) {
      scheme.ids[j] = pane->columns[j];
      scheme.widths[j] = 8;
    }
    scheme.fixedColumns = pane ? static_cast<int32_t>(std::min<uint32_t>(pane->fixedColumns, kMaxSchemeColumns)) : 0;
    scheme.sortColumn = 0;
    BoundSchemeValues(scheme.widths, scheme.count, scheme.fixedColumns);
    return;
  }
  scheme.count = std::min(count, kMaxSchemeColumns);
  scheme.fixedColumns = Cfg().ReadInt(0, section.c_str(), "FixedCol", 0);
  scheme.sortColumn = 0;
  ParseIntList(scheme.ids, kMaxSchemeColumns, Cfg().ReadString(0, section.c_str(), "Id", kDefaultIds).c_str());
  ParseIntList(scheme.widths, kMaxSchemeColumns,
               Cfg().ReadString(0, section.c_str(), "ColWidth", kDefaultWidths).c_str());
  BoundSchemeValues(scheme.widths, scheme.count, scheme.fixedColumns);
}

}  // namespace

ColumnScheme OpCTableDef{};
ColumnScheme OpPTableDef{};

ColumnScheme *ColumnSchemeStore() { return g_made ? g_store : nullptr; }

void LoadTableDefs(const MVCDATA_16 *pane) {
  if (g_made) return;
  g_made = true;
  std::memset(g_store, 0xFF, sizeof g_store);
  for (int n = 1; n <= kColumnSchemeCount; ++n) ReadScheme(g_store[n - 1], n, pane);
}

void SaveTableDefs() {
  if (!g_made) return;
  for (int n = 1; n <= kColumnSchemeCount; ++n) {
    const ColumnScheme &scheme = g_store[n - 1];
    const std::string section = Section(n);
    const int count = std::clamp(scheme.count, 0, kMaxSchemeColumns);
    Cfg().WriteString(0, section.c_str(), "ver", "1");
    Cfg().WriteInt(0, section.c_str(), "Count", count);
    Cfg().WriteInt(0, section.c_str(), "FixedCol", scheme.fixedColumns);
    Cfg().WriteString(0, section.c_str(), "Id", CutIntList(JoinIntList(scheme.ids, kMaxSchemeColumns), count).c_str());
    Cfg().WriteString(0, section.c_str(), "ColWidth",
                      CutIntList(JoinIntList(scheme.widths, kMaxSchemeColumns), count).c_str());
  }
}

void BoundSchemeValues(int32_t *widths, int count, int32_t &fixedColumns) {
  count = std::clamp(count, 0, kMaxSchemeColumns);
  for (int j = 0; j < count; ++j) widths[j] = std::clamp(widths[j], int32_t{kMinSchemeWidth}, int32_t{kMaxSchemeWidth});
  fixedColumns = std::clamp(fixedColumns, int32_t{0}, int32_t{count});
}

void ForgetColumnSchemes() { g_made = false; }

int ParseIntList(int32_t *out, int maxCount, const char *text) {
  if (!out || !text) return 0;
  int stored = 0;
  const char *p = text;
  while (*p && stored < maxCount) {
    const char *end = std::strchr(p, ',');
    if (!end) end = p + std::strlen(p);
    if (end > p) out[stored++] = ItemValue(p, end);
    p = *end ? end + 1 : end;
  }
  return stored;
}

std::string JoinIntList(const int32_t *values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    text += std::to_string(values[i]);
  }
  return text;
}

std::string CutIntList(const std::string &joined, int count) {
  if (count <= 0) return "";
  int commas = 0;
  for (size_t i = 0; i < joined.size() && i < kCutSearch; ++i)
    if (joined[i] == ',' && ++commas == count) return joined.substr(0, i);
  return joined;
}
