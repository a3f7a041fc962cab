// The first load of a quote list: its tab strip and its instrument's row.
#include <cstring>

#include "marketdata/BlockTables.h"
#include "quotelists/TReport.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

// Cuts the ending "市场" off and marks a sector with "^": "X市场" shows as "X", or as "^X" for a
// sector. A name that is only the ending becomes empty.
std::string ReportTabCaption(const BLOCK &block) {
  std::string name(block.name, strnlen(block.name, sizeof block.name));
  static const std::string kMarket = "市场";
  if (name.size() >= kMarket.size() && name.compare(name.size() - kMarket.size(), kMarket.size(), kMarket) == 0)
    name.erase(name.size() - kMarket.size());
  return block.kind == kBlockSector ? "^" + name : name;
}

void TReport::Reload() {
  RegisterDropTarget();
  // Only an empty strip is filled, so a second call adds no tab twice.
  if (tabStripCount_ == 0) {
    if (Attr.tabCount > kMaxReportTabs) Attr.tabCount = kMaxReportTabs;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < Attr.tabCount; ++i) {
      const BLOCK *block = FindBlockById(Attr.tabIds[i]);
      if (!block) continue;  // vanished: dropped from the list
      // Closes the gaps in place; `kept` never passes i. Ids 5, 9, 7 with 9 gone become 5, 7 and a
      // count of 2.
      Attr.tabIds[kept++] = Attr.tabIds[i];
      tabIds_[tabStripCount_++] = block->id;
      Tabs->Tabs()->Add(ReportTabCaption(*block));
    }
    Attr.tabCount = kept;
  }
  DrawGrid1->SetColCount(Attr.columnCount > 0 ? static_cast<int>(Attr.columnCount) : 1);
  if (Attr.fixedColumns < Attr.columnCount) DrawGrid1->SetFixedCols(static_cast<int>(Attr.fixedColumns));
  // Taken before TabsChange loads the tab; the sort column is put back later only if it is among
  // the columns shown.
  const uint32_t sortColumn = Attr.sortColumn;
  const int32_t savedTop = Attr.topRow;

  int tab = -1;
  for (int i = 0; i < tabStripCount_ && tab < 0; ++i)
    if (tabIds_[i] == static_cast<uint16_t>(Attr.currentBlock)) tab = i;
  if (tab < 0 && tabStripCount_ > 0) tab = 0;
  if (tab >= 0) {
    // Loaded as a program change: the first load offers no sub-block pop-up.
    bool allow = true;
    TabsChange(nullptr, tab, allow);
    if (allow) {
      // TabsChange has loaded the tab already; with OnChange on, setting the index would load it
      // again.
      auto change = Tabs->OnChange;
      Tabs->OnChange = nullptr;
      Tabs->SetTabIndex(tab);
      Tabs->OnChange = change;
    }
  }
  ApplyColumnScheme();
  for (uint32_t i = 0; i < Attr.columnCount && i < 128; ++i)
    if (Attr.columns[i] == sortColumn) Attr.sortColumn = sortColumn;

  const int j = rows_.Find(KeyOf(Attr.stock));
  const int count = rows_.Count();
  if (j >= 0) {
    SelectGridRow(j + 1);
    DrawGrid1->SetTopRow(SortedTopRow(j + 1, DrawGrid1->VisibleRowCount(), count, savedTop));
  } else {
    SelectGridRow(1);
    DrawGrid1->SetTopRow(DrawGrid1->FixedRows());
  }
  // The saved instrument follows the selected row; an empty list has no row to index and keeps the
  // old one.
  if (count > 0) Attr.stock = BytesOf(RowKey(rows_.Rows()[DrawGrid1->Row() - 1]));
  if (Active) SyncFrameInstrument();
  ++sortRequest_;
  SortRows(1);
  DrawGrid1->Invalidate();
  if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}
