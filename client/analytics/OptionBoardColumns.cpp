/*
 * Moves the two column schemes between the configuration store and memory. Loading fills both and
 * raises g_read; saving does nothing until that flag is up, so the zeroed globals cannot overwrite
 * stored settings. Both directions walk kSections, which ties each scheme to its section name.
 */
#include "analytics/OptionBoardColumns.h"

#include <algorithm>

#include "foundation/ConfigureMgr.h"

ColumnScheme OpCTableDef{};
ColumnScheme OpPTableDef{};

namespace {

constexpr const char *kDefaultIds = "6,10,11,7,59,30,24,25,28,26,29";
constexpr const char *kDefaultWidths = "8,8,8,8,8,6,6,6,6,7,8";
bool g_read = false;

struct Section {
  ColumnScheme *scheme;
  const char *name;
} const kSections[] = {{&OpCTableDef, "OpCTableDef"}, {&OpPTableDef, "OpPTableDef"}};

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

}  // namespace

void LoadOptionTableColumns() {
  if (g_read) return;
  g_read = true;
  for (const Section &s : kSections) {
    ColumnScheme &scheme = *s.scheme;
    // Clears what an earlier load left, since a read after ForgetOptionTableColumns fills the same
    // arrays again.
    std::fill(std::begin(scheme.ids), std::end(scheme.ids), -1);
    std::fill(std::begin(scheme.widths), std::end(scheme.widths), -1);
    scheme.count = std::clamp(Cfg().ReadInt(0, s.name, "Count", 11), 0, kMaxSchemeColumns);
    scheme.fixedColumns = Cfg().ReadInt(0, s.name, "FixedCol", 0);
    scheme.sortColumn = 0;
    ParseIntList(scheme.ids, kMaxSchemeColumns, Cfg().ReadString(0, s.name, "Id", kDefaultIds).c_str());
    ParseIntList(scheme.widths, kMaxSchemeColumns, Cfg().ReadString(0, s.name, "ColWidth", kDefaultWidths).c_str());
    BoundSchemeValues(scheme.widths, scheme.count, scheme.fixedColumns);
  }
}

void SaveOptionTableColumns() {
  if (!g_read) return;
  for (const Section &s : kSections) {
    const ColumnScheme &scheme = *s.scheme;
    // Bounded again although the load did so: the schemes are globals and can be edited in
    // between, and this count decides how many entries of each list are written.
    const int count = std::clamp(scheme.count, 0, kMaxSchemeColumns);
    Cfg().WriteInt(0, s.name, "Count", count);
    Cfg().WriteInt(0, s.name, "FixedCol", scheme.fixedColumns);
    Cfg().WriteString(0, s.name, "Id", CutIntList(JoinIntList(scheme.ids, kMaxSchemeColumns), count).c_str());
    Cfg().WriteString(0, s.name, "ColWidth", CutIntList(JoinIntList(scheme.widths, kMaxSchemeColumns), count).c_str());
  }
}

void ForgetOptionTableColumns() { g_read = false; }
