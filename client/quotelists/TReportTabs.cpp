// Loading a block into the rows, the column scheme of a block, and the
// sorts that follow.
#include <cstring>

#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinMenu.h"
#include "quotelists/ColumnSchemes.h"
#include "quotelists/HiddenCodes.h"
#include "quotelists/QuoteSort.h"
#include "quotelists/ReportScheme.h"
#include "quotelists/SortReply.h"
#include "quotelists/SortRequest.h"
#include "quotelists/TReport.h"
#include "views/PaneRequests.h"
#include "views/QuoteColumns.h"
#include "views/ViewFonts.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// With TPM_RETURNCMD the call returns the id of the chosen item, or 0 when the menu is dismissed,
// so TabsChange can treat any result of 0 or less as no choice.
int TrackSubBlockMenu(HMENU menu, int x, int y, HWND owner) {
  return static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, x, y, 0, owner, nullptr));
}
TReport::SubBlockChooser g_chooser = TrackSubBlockMenu;

SIZE Extent(HDC dc, HFONT font, const char *text) { return TextExtent(dc, text, font); }

}  // namespace

// The chooser is shared by all panes; passing null puts the real popup menu back.
void TReport::SetSubBlockChooser(SubBlockChooser chooser) { g_chooser = chooser ? chooser : TrackSubBlockMenu; }

// The first matching test wins, so the order matters: title and user blocks are settled before any
// class code is looked at, and class codes mostly before the market's kind. For example, class 100
// in a market of kind 0 is kept out of the kind 0 branch and goes on to scheme 10 or 1, depending
// on the market id.
ReportScheme ChooseReportScheme(const BLOCK &block) {
  ReportScheme r;
  // Names are stored from the front of r.names; the pairs are the column titles that this scheme
  // words differently from the catalogue.
  auto named = [&](int scheme, std::initializer_list<std::pair<int, const char *>> names) {
    r.scheme = scheme;
    int i = 0;
    for (const auto &n : names) r.names[i++] = {n.first, n.second};
    return r;
  };
  TMarketData *market = block.market < MarketCount ? GetMarketData(block.market) : nullptr;
  if (!market) return named(7, {});
  // A class index past the market's table gives -1, which equals none of the codes below, so the
  // market's kind decides.
  const int classCode = block.cls < market->info.classCount ? market->info.classes[block.cls].code : -1;
  const int kind = market->info.kind;
  const int id = market->info.id;
  if (block.kind == kBlockTitle || block.kind == kBlockUser) return named(7, {{2, "昨收/昨结"}, {8, "额/仓"}});
  if (market->IsClass110To112(block.cls)) return named(15, {});
  if (classCode == 102) return named(13, {{2, "昨收"}, {8, "成交金额"}});
  const BLOCKTYPE *system4 = FindMarketBlockType(4);
  if (classCode == 202 || (system4 && block.category == system4->id)) return named(14, {{2, "昨收"}, {8, "成交金额"}});
  if (classCode == 204) return named(8, {{27, "均价"}, {30, "订货差"}});
  if (classCode == 203 || classCode == 205) return named(9, {});
  if (kind == 6) return named(5, {{2, "昨收"}});
  if (kind == 0 && classCode != 100 && classCode != 201) {
    if (std::strncmp(block.name, "沪深300", 8) == 0) return named(11, {{2, "昨收"}});
    return named(2, {{2, "昨收"}});
  }
  if (kind == 1 || classCode == 100) return named(id == 2300 || id == 2310 || id == 21004 ? 10 : 1, {});
  if (classCode == 201 || kind == 2) return named(3, {});
  if (kind == 3) return named(4, {});
  if (kind == 4) return named(classCode == 130 ? 6 : 12, {});
  return named(7, {});
}

// A scheme's own title comes before the catalogue's: under scheme 2, column 2 reads "昨收", while
// under scheme 3, which names nothing, it reads ColumnNames[2].
const char *ReportScheme::NameOf(int columnId) const {
  for (const auto &n : names)
    if (n.name && n.id == columnId) return n.name;
  // An id outside the catalogue has no name.
  return columnId >= 0 && columnId < kColumnCount ? ColumnNames[columnId] : "";
}

// Works from currentBlock_, so TabsChange sets that first. It rewrites the pane's column list,
// widths, sort column and fixed columns, and the row height, but loads no rows.
void TReport::ApplyColumnScheme() {
  if (!currentBlock_ || currentBlock_->market >= MarketCount) return;
  const ReportScheme choice = ChooseReportScheme(*currentBlock_);
  LoadTableDefs(Data);
  ColumnScheme *store = ColumnSchemeStore();
  if (!store || choice.scheme < 1 || choice.scheme > kColumnSchemeCount) return;
  // Scheme numbers start at 1 and the store at 0: scheme 7 is store[6].
  const ColumnScheme *scheme = &store[choice.scheme - 1];
  int count = scheme->count;
  // A stored scheme without columns means that the pane keeps the ids already in Attr.columns, at
  // most 128 of them, each given a data width of 8 characters.
  const bool own = count < 1;  // the pane's own columns
  if (own) count = static_cast<int>(Attr.columnCount > 128 ? 128 : Attr.columnCount);
  Attr.columnCount = static_cast<uint32_t>(count);
  // The grid keeps one column even when the scheme ends up with none.
  DrawGrid1->SetColCount(count > 0 ? count : 1);
  HDC dc = GetDC(Handle());
  const int eight = Extent(dc, numberFont_, "8").cx;
  const int eightEnlarged = Extent(dc, enlargedFont_, "8").cx;
  const int nameChar = Extent(dc, nameFont_, "字").cx;
  const int titleChar = Extent(dc, titleFont_, "字").cx;
  for (int i = 0; i < count; ++i) {
    const int id = own ? Attr.columns[i] : scheme->ids[i];
    const int w = own ? 8 : scheme->widths[i];
    Attr.columns[i] = static_cast<uint8_t>(id);
    columnIds_[i] = id;
    int data;
    // Column 1 is measured in full-width characters, two width units to each and rounded up: w = 9
    // gives (9 + 1) / 2 = 5 characters.
    if (id == 1) data = (w + 1) / 2 * nameChar;
    else if (id == 25 || id == 26 || id == 28 || id == 29) data = w * eightEnlarged;
    else data = w * eight;
    // The title is counted in bytes, two to a full-width character, with about one character to
    // spare: 4 bytes give (4 + 3) / 2 = 3 characters. With 14 pixels a character that is 42;
    // against data of 8 digits at 7 pixels, 56, the data wins and the column is 56 + 6 = 62 wide.
    const unsigned title = (static_cast<unsigned>(std::strlen(choice.NameOf(id))) + 3) / 2 * static_cast<unsigned>(titleChar);
    const int width = (data > static_cast<int>(title) ? data : static_cast<int>(title)) + 6;
    columnWidths_[i] = width;
    DrawGrid1->SetColWidths(i, width);
  }
  Attr.sortColumn = static_cast<uint32_t>(own ? 0 : scheme->sortColumn);
  const int fixed = own ? static_cast<int>(Attr.fixedColumns) : scheme->fixedColumns;
  // At least one column has to stay scrollable, so a fixed count that reaches the column count is
  // dropped to 0: 3 fixed of 3 columns becomes none.
  Attr.fixedColumns = static_cast<uint32_t>(fixed < count ? fixed : 0);
  DrawGrid1->SetFixedCols(static_cast<int>(Attr.fixedColumns));
  int height = Extent(dc, nameFont_, "字").cy;
  if (int h = Extent(dc, titleFont_, "字").cy; h > height) height = h;
  if (int h = Extent(dc, numberFont_, "8").cy; h > height) height = h;
  ReleaseDC(Handle(), dc);
  DrawGrid1->SetDefaultRowHeight(height + 6);
}

// The caller owns the returned menu and must destroy it. Ids without a block and blocks that are
// not sectors are left out.
HMENU BuildSubBlockMenu(const BLOCKTYPE &category, int currentId) {
  HMENU menu = CreatePopupMenu();
  int items = 0;
  for (int i = 0; i < category.blockCount && i < kMaxCategoryBlocks; ++i) {
    const BLOCK *b = FindBlockById(category.blockIds[i]);
    if (!b || b->kind != kBlockSector) continue;
    UINT flags = MF_STRING;
    // Starts a new menu column before the 17th, 33rd and so on. It counts items added, not the
    // loop index, so skipped blocks leave no short columns.
    if (items > 0 && items % 16 == 0) flags |= MF_MENUBARBREAK;
    if (b->id == currentId) flags |= MF_CHECKED;
    // The block id doubles as the command id, which is how TabsChange gets from the menu's result
    // back to a block.
    AppendMenuA(menu, flags, b->id, b->name);
    ++items;
  }
  return menu;
}

// Setting allowChange to false refuses the switch, and currentBlock_ and the rows then stay as
// they were. A null sender skips the sub-block menu and leaves the order panel alone.
void TReport::TabsChange(TObject *sender, int newTab, bool &allowChange) {
  if (newTab < 0 || newTab >= kMaxReportTabs) return;
  BLOCK *block = FindBlockById(tabIds_[newTab]);
  if (!block || !block->members) {
    allowChange = false;
    return;
  }
  const BLOCKTYPE *category =
      block->category >= 0 && block->category < BlockTypeCount ? &BlockTypeTable[block->category] : nullptr;
  // While no tab is selected, a title block can still open the menu, but a block of another kind
  // is loaded directly.
  if (sender && category && category->kind == 2 && !(Tabs->TabIndex() < 0 && block->kind != kBlockTitle)) {
    HMENU menu = BuildSubBlockMenu(*category, Attr.currentBlock);
    RECT rect{};
    Tabs->GetItemRect(newTab, rect);
    POINT at{rect.left, rect.top};
    // The tab's rectangle is in client coordinates, and the popup menu wants screen coordinates.
    if (Tabs->HandleAllocated()) ::ClientToScreen(Tabs->Handle(), &at);
    const int chosen = g_chooser(menu, at.x, at.y, Handle());
    DestroyMenu(menu);
    if (chosen <= 0) {
      allowChange = false;
      return;
    }
    BLOCK *picked = FindBlockById(chosen);
    if (!picked) picked = &BlockTable[0];
    // The tab's block id is held in the pane, in Attr and in Data, and the three have to agree.
    tabIds_[newTab] = picked->id;
    Attr.tabIds[newTab] = picked->id;
    if (Data) Data->tabIds[newTab] = picked->id;
    block = picked;
    if (newTab < Tabs->Tabs()->Count()) Tabs->Tabs()->SetStrings(newTab, std::string("^") + picked->name);
    if (!block->members) {
      allowChange = false;
      return;
    }
  }
  currentBlock_ = block;
  Attr.currentBlock = block->id;
  if (Data) Data->currentBlock = block->id;
  tabCursorColor_ = clBtnFace;
  // SortRows sends this number with a server request, and ApplySortReply passes the current one on
  // with the reply's, so requests made for the previous block carry an older number.
  ++sortRequest_;
  currentTab_ = newTab;
  // Must come before the sort, which uses the scheme's sort column, and before PlaceCurrentRow,
  // which uses its fixed columns.
  ApplyColumnScheme();

  rows_.LoadBlock(*block);
  RemoveHiddenRows(rows_, *block);
  // The instrument that was current stays current if the new block lists it; otherwise the first
  // record is taken.
  const int found = rows_.Find(KeyOf(Attr.stock));
  PlaceCurrentRow(found < 0 ? 0 : found);

  if (DrawGrid1->CanFocus()) DrawGrid1->SetFocus();
  if (rows_.Count() > 0) {
    // Grid row 1 is record 0, because the title row comes first.
    const QuoteRow &r = rows_.Rows()[DrawGrid1->Row() - 1];
    Attr.stock = BytesOf(RowKey(r));
  }
  if (Active && sender)
    if (CViewFrame *frame = ViewFrame()) frame->SetOrderContract(STKPTR(255, 255, 65535), 1);
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  if (Loaded) {
    SortRows(sender ? 1 : 0);
    if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
  }
  DrawGrid1->Invalidate();
}

// Grid rows for the rows, the current row at record p, the top row a third
// up from it when not all rows fit.
void TReport::PlaceCurrentRow(int p) {
  DrawGrid1->SetRowCount(rows_.GridRowCount());
  if (DrawGrid1->ColCount() > DrawGrid1->FixedCols()) DrawGrid1->SetCol(DrawGrid1->FixedCols());
  const int fixed = DrawGrid1->FixedRows();
  SelectGridRow(fixed + p);
  const int visible = DrawGrid1->VisibleRowCount();
  int top = fixed;
  if (visible < rows_.Count()) {
    // With one fixed row, 100 records and 30 visible, record row 50 puts the top at 50 - 10 = 40.
    // Row 95 would give 85, which is cut to 1 + 100 - 30 = 71 so that the last page is full.
    top = DrawGrid1->Row() - visible / 3;
    if (top > fixed + rows_.Count() - visible) top = fixed + rows_.Count() - visible;
    if (top < fixed) top = fixed;
  }
  DrawGrid1->SetTopRow(top);
}

// Keeps the saved top row if the current row stays in view with it, and otherwise computes one.
// For row 50, 30 visible and 100 rows, the accepted range is 20 to 40: a saved 35 is kept, a saved
// 45 becomes 40.
int SortedTopRow(int row, int visible, int rows, int32_t savedTop) {
  const int lowest = row - visible > 1 ? row - visible : 1;
  int top = 1;
  if (rows > visible) {
    top = row - visible / 3;
    if (top < 1) top = 1;
    if (top > rows - visible + 1) top = rows - visible + 1;
  }
  return savedTop >= lowest && savedTop <= top ? savedTop : top;
}

// Local sorts reorder the rows and finish here. A server sort returns at once with the rows
// unchanged, and ApplySortReply later runs the same two closing steps.
void TReport::SortRows(int notify) {
  if (!currentBlock_) return;
  const int column = SortColumn();
  QuoteRow *rows = rows_.Rows();
  switch (SortKindOfColumn(column)) {
    case SortKind::BlockOrder: CocktailSortRows(rows, rows_.Count(), sortDirection_); break;
    case SortKind::Code: SortRowsByCode(rows, rows_.Count(), sortDirection_); break;
    case SortKind::LocalValue: SortRowsByColumn(rows, rows_.Count(), sortDirection_, column); break;
    case SortKind::Server:
      RequestBlockSort(currentBlock_, column, sortRequest_, PaneRequestToken(RequestId()));
      return;  // the reply does the rest
  }
  SelectAfterSort();
  FinishSort(notify == 1);
}

void TReport::ApplySortReply(uintptr_t number, intptr_t requestNumber) {
  // Taken before SelectAfterSort overwrites Attr.stock; comparing the two tells whether the
  // current instrument changed.
  const KeyBytes before = Attr.stock;
  if (ReceiveSortReply(number, requestNumber, sortRequest_, currentBlock_, SortColumn(), sortDirection_, rows_) !=
      SortReplyResult::Applied)
    return;
  SelectAfterSort();
  FinishSort(Attr.stock.market != before.market || Attr.stock.index != before.index);
}

void TReport::SelectAfterSort() {
  DrawGrid1->SetRowCount(rows_.GridRowCount());
  const int found = selectFirst_ ? -1 : rows_.Find(KeyOf(Attr.stock));
  // The request to jump to the first row holds for one sort.
  selectFirst_ = 0;
  if (found < 0) {
    SelectGridRow(1);
    DrawGrid1->SetTopRow(1);
  } else {
    const int row = found + 1;
    SelectGridRow(row);
    DrawGrid1->SetTopRow(SortedTopRow(row, DrawGrid1->VisibleRowCount(), rows_.Count(), Attr.topRow));
  }
  // The selection may have fallen back to row 1, so the current instrument is read again from the
  // row selected.
  if (rows_.Count() > 0) Attr.stock = BytesOf(RowKey(rows_.Rows()[DrawGrid1->Row() - 1]));
}

// The order panel forgets its contract when the list's instrument changed
// under it; the rows now on screen are subscribed.
void TReport::FinishSort(bool tellOrderPanel) {
  CViewFrame *frame = ViewFrame();
  if (frame && Active && tellOrderPanel) frame->SetOrderContract(STKPTR(255, 255, 65535), 1);
  DrawGrid1->Invalidate();
  // Posted rather than sent, so the rebuild runs from the message queue after the current work on
  // the rows is done.
  if (frame) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}
