/*
 * Holds the process-wide scheme store behind one flag, g_made. LoadTableDefs fills the store once
 * through ReadScheme, from the settings or from the pane's columns, and SaveTableDefs writes it
 * back. Until the flag is set, ColumnSchemeStore gives null and saving does nothing. The store is
 * handed out as a writable pointer, so what callers change in it is what gets saved.
 */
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

ColumnScheme g_store[kColumnSchemeCount];
bool g_made = false;

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

std::string Section(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "TableDef%d", n);
  return name;
}

void ReadScheme(ColumnScheme &scheme, int n, const MVCDATA_16 *pane) {
  const std::string section = Section(n);
  const int32_t count = Cfg().ReadInt(0, section.c_str(), "Count", 16);
  // Columns taken from the pane are later saved with their own count, so the next load finds them
  // in the settings; a scheme saved with 0 columns asks the pane again.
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

ColumnScheme *ColumnSchemeStore() { return g_made ? g_store : nullptr; }

void LoadTableDefs(const MVCDATA_16 *pane) {
  if (g_made) return;
  g_made = true;
  // Every byte becomes 0xFF, so a signed integer that ReadScheme leaves alone reads as -1, such as
  // the ids past the pane's last column.
  std::memset(g_store, 0xFF, sizeof g_store);
  for (int n = 1; n <= kColumnSchemeCount; ++n) ReadScheme(g_store[n - 1], n, pane);
}

void SaveTableDefs() {
  // Without this test a store that was never filled, all zeros, would be written over the saved
  // schemes.
  if (!g_made) return;
  for (int n = 1; n <= kColumnSchemeCount; ++n) {
    const ColumnScheme &scheme = g_store[n - 1];
    const std::string section = Section(n);
    const int count = std::clamp(scheme.count, 0, kMaxSchemeColumns);
    Cfg().WriteString(0, section.c_str(), "ver", "1");
    Cfg().WriteInt(0, section.c_str(), "Count", count);
    Cfg().WriteInt(0, section.c_str(), "FixedCol", scheme.fixedColumns);
    // The whole array is joined and then cut to the clamped count, so that the list agrees with
    // the "Count" written above.
    Cfg().WriteString(0, section.c_str(), "Id", CutIntList(JoinIntList(scheme.ids, kMaxSchemeColumns), count).c_str());
    Cfg().WriteString(0, section.c_str(), "ColWidth",
                      CutIntList(JoinIntList(scheme.widths, kMaxSchemeColumns), count).c_str());
  }
}

void ForgetColumnSchemes() { g_made = false; }
