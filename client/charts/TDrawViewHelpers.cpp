// What both charts use of the base view: trade marks, display parameters,
// the option list and its order, the panel's tabs, block names kept across
// block reloads, adding to a user block, the XOR cross-hair and small
// drawing and cursor helpers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "analytics/OptionsCalculator.h"
#include "analytics/OptionsDataCenter.h"
#include "charts/TDrawView.h"
#include "foundation/PipeField.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinProfile.h"
#include "views/ViewFrame.h"

namespace {

STKPTR ShownKey(const VIEW_ATTR_15 &attr) { return STKPTR(attr.stock.market, attr.stock.cls, attr.stock.index); }

// Yields -1 when the entry, its market or its class is missing, which matches none of the codes
// that BuildInfoTabs tests.
int ClassCode(const STKINFO *entry) {
  if (!entry) return -1;
  TMarketData *market = GetMarketData(entry->market);
  const MKTCLASS *cls = market ? market->GetClassInfo(entry) : nullptr;
  return cls ? cls->code : -1;
}

// An option's figure for a sort column; false when it has none.
bool OptionFigure(const STKPTR &key, int column, double &out) {
  // A last price of 0 means no trade price here, so the option counts as having no figure in any
  // of the numeric columns.
  const STKREAL *real = GetStockRealData(key);
  if (!real || real->last == 0) return false;
  if (column == 1) {
    out = real->last;
    return true;
  }
  const int32_t reference = GetReferencePriceByPtr(key);
  if (reference == 0) return false;
  // With a last price of 110 and a reference of 100, column 2 gives 10 and column 3 gives 0.1. A
  // reference of 0 was turned away above, so the division is defined.
  const double change = static_cast<double>(real->last) - reference;
  out = column == 2 ? change : change / reference;
  return true;
}

// The newest quote-list entry of the pane's history; -1 when none.
int NewestListEntry(const EArray<VIEW_ATTR_15> *history) {
  if (!history) return -1;
  for (int i = history->GetCount() - 1; i >= 0; --i)
    if (history->GetAt(i).kind == kViewQuoteList) return i;
  return -1;
}

// A name may fill its whole array without a terminator, so the length is bounded by the array
// size.
std::string NameOf(const BLOCK &block) { return std::string(block.name, strnlen(block.name, sizeof block.name)); }

// Under R2_XORPEN the same call made twice restores the pixels, which is how the cross-hair is
// erased without a repaint.
void XorLine(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

bool CompareOptions(const STKPTR &a, const STKPTR &b) {
  // Options without a name-table entry go last in either direction, so
  // that the order stays a strict weak ordering.
  const bool hasA = GetStockInfo(a) != nullptr, hasB = GetStockInfo(b) != nullptr;
  if (!hasA || !hasB) return hasA && !hasB;
  const bool up = OptionSortState.ascending;
  if (OptionSortState.column == 0) {
    OptionsCalculator *options = OptionsCalculator::Get();
    const std::string na = options ? options->GetShortName(a) : std::string();
    const std::string nb = options ? options->GetShortName(b) : std::string();
    return up ? na < nb : na > nb;
  }
  double va = 0, vb = 0;
  // Testing a first makes two options without a figure compare as equal, since neither goes before
  // the other, and the stable sort then leaves them in their present order.
  if (!OptionFigure(a, OptionSortState.column, va)) return false;
  if (!OptionFigure(b, OptionSortState.column, vb)) return true;
  return up ? va < vb : va > vb;
}

// The marks are cleared before any check, so an early return leaves none from the instrument shown
// before. Only futures contracts with an exchange code get as far as asking the source for marks.
void TDrawView::LoadTradeMarks() {
  std::memset(positionMarks, 0, sizeof positionMarks);
  std::memset(orderMarks, 0, sizeof orderMarks);
  const STKPTR key = ShownKey(Attr);
  const STKINFO *entry = GetStockInfo(key);
  if (!entry) return;
  TMarketData *market = GetMarketData(entry->market);
  if (!market || !IsFuturesContractClass(market, entry->cls)) return;
  const STKEXINFO *extra = GetStockExInfo(key);
  if (!extra || !extra->code[0]) return;
  // The extra zero byte terminates a code that fills its whole field.
  char code[sizeof extra->code + 1] = {};
  std::memcpy(code, extra->code, sizeof extra->code);
  // Those exchanges also write the contract with a three-digit year and month.
  char shortCode[8] = {};
  const uint16_t id = MarketInfo[entry->market].id;
  if ((id == 2200 || id == 2201) && std::strlen(code) == 6) {
    shortCode[0] = code[0];
    shortCode[1] = code[1];
    // Skips the fourth-from-last character, the first digit of the year: "CF2405" becomes "CF405",
    // from the two letters and the three characters starting at index 3.
    std::memcpy(shortCode + 2, code + 3, 3);
  }
  if (TradeMarksSource source = GetTradeMarksSource())
    source(code, shortCode, positionMarks, kTradeMarkCount, orderMarks, kTradeMarkCount, key);
}

// Reloads what depends on the shown instrument. For a market of kind 4, the settings line of its
// code supplies, in order, a factor, two unit texts, the number of decimals and the name of an
// exchange rate. Other instruments keep a factor of 1 and empty units.
void TDrawView::LoadDisplayParams() {
  LoadTradeMarks();
  displayFactor = 1.0;
  std::memset(displayUnit, 0, sizeof displayUnit);
  std::memset(displayUnit2, 0, sizeof displayUnit2);
  const STKINFO *entry = GetStockInfo(ShownKey(Attr));
  if (entry && entry->market < MarketCount && MarketInfo[entry->market].kind == 4) {
    char code[sizeof entry->code + 1] = {};
    std::memcpy(code, entry->code, sizeof entry->code);
    char value[128] = "";
    GetPrivateProfileStringA("PARAM", code, "", value, sizeof value, "..\\cfg\\forfur.ini");
    if (value[0]) {
      char field[32];
      const char *at = ReadPipeField(value, field, sizeof field);
      // An empty factor keeps 1.0: a factor of 0 would show every price as 0.
      if (field[0]) displayFactor = std::atof(field);
      at = ReadPipeField(at, displayUnit, sizeof displayUnit);
      at = ReadPipeField(at, displayUnit2, sizeof displayUnit2);
      at = ReadPipeField(at, field, sizeof field);
      // A printf precision: a huge one costs seconds and memory an item, a
      // negative one prints the format itself.
      displayDecimals = std::clamp(std::atoi(field), 0, 9);
      ReadPipeField(at, field, sizeof field);
      char rate[32] = "1";
      if (field[0]) GetPrivateProfileStringA("FOREX", field, "1", rate, sizeof rate, "..\\cfg\\forex.ini");
      // The rate multiplies the factor: 0.5 with a rate of 7.2 gives 3.6. Without a rate name, or
      // with one that has no entry, the rate is 1 and the factor stays as read.
      displayFactor *= std::atof(rate);
    }
  }
  ReadBigOrderVolume();
}

void TDrawView::LoadOptionList() {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  optionList = centre ? centre->GetOptionsOfUnderlying(ShownKey(Attr)) : std::vector<STKPTR>{};
  if (!optionList.empty()) std::stable_sort(optionList.begin(), optionList.end(), CompareOptions);
  // One row more than there are options, for the heading; an empty list leaves that row alone.
  StringGrid2->SetRowCount(static_cast<int>(optionList.size()) + 1);
}

// Needs the current optionList, so LoadOptionList has to run first. The price tab appears only in
// the intraday chart and with a non-zero flag, so a tab's position is not fixed and does not
// identify its page.
void TDrawView::BuildInfoTabs(int flag) {
  tabFlag = flag;
  TTabSetTabs *tabs = TabChooser->Tabs();
  tabs->Clear();
  tabs->Add("笔");
  if (Attr.kind == kViewIntraday && flag) tabs->Add("价");
  const int code = ClassCode(GetStockInfo(ShownKey(Attr)));
  if (code == 102 || code == 202 || (code >= 110 && code <= 112)) tabs->Add("资");
  if (!optionList.empty()) tabs->Add("权");
  TabChooser->SetTabIndex(0);
}

// Remembers the tabs of the pane's newest quote list by name, because ids may differ after the
// blocks are reloaded. RestoreBlockNames turns the names back into ids. Blocks that no longer
// exist are left out.
void TDrawView::SaveBlockNames() {
  const int at = NewestListEntry(History);
  if (at < 0) return;
  const VIEW_ATTR_15 &entry = History->GetAt(at);
  savedBlockNames.clear();
  const uint32_t count = std::min<uint32_t>(entry.tabCount, kMaxTabs);
  for (uint32_t i = 0; i < count; ++i) {
    const BLOCK *block = FindBlockById(entry.tabIds[i]);
    if (!block) continue;
    savedBlockNames.push_back(NameOf(*block));
    // Tab ids are 16 bits wide, so the current block is narrowed the same way before it is
    // compared.
    if (entry.tabIds[i] == static_cast<uint16_t>(entry.currentBlock)) savedCurrentBlockName = NameOf(*block);
  }
}

// Writes the new ids to the history entry, the view's attributes and the pane data alike, so that
// the three agree. The entry is a copy and takes effect only through the SetAt at the end.
void TDrawView::RestoreBlockNames() {
  const int at = NewestListEntry(History);
  if (at < 0) return;
  VIEW_ATTR_15 entry;
  History->GetAt(at, entry);
  uint32_t j = 0;
  for (const std::string &name : savedBlockNames) {
    if (j >= kMaxTabs) break;
    const BLOCK *block = FindBlockByName(name.c_str());
    // The name found must match in full; otherwise the block is treated as gone.
    if (!block || NameOf(*block) != name) continue;
    entry.tabIds[j] = Attr.tabIds[j] = block->id;
    if (Data) Data->tabIds[j] = block->id;
    if (name == savedCurrentBlockName) {
      entry.currentBlock = Attr.currentBlock = block->id;
      if (Data) Data->currentBlock = block->id;
    }
    // Advances only for a block that was found, which closes the gaps: of A, B and C with B gone,
    // A gets place 0, C place 1, and the count becomes 2. When none is found, the old count stays.
    ++j;
  }
  if (j > 0) {
    entry.tabCount = Attr.tabCount = j;
    if (Data) Data->tabCount = j;
  }
  History->SetAt(at, entry);
}

void TDrawView::AddToBlock(int blockId) {
  const STKPTR key = ShownKey(Attr);
  if (BLOCK *block = FindBlockById(blockId); block && block->members) {
    bool held = false;
    // The member's fields are cast to unsigned before the comparison, so that large values do not
    // turn negative and miss their match. The class plays no part.
    for (int i = 0; i < block->memberCount && !held; ++i)
      held = static_cast<uint8_t>(block->members[i].market) == key.market &&
             static_cast<uint16_t>(block->members[i].index) == key.index;
    if (!held && AddBlockMember(block, key)) {
      // The new member is the last one; its extra bytes are zeroed before the blocks are saved, so
      // no leftover values reach the file.
      std::memset(block->members[block->memberCount - 1].extra, 0, sizeof block->members[0].extra);
      SaveUserBlocks();
    }
  }
  // The views are told even when the instrument was already in the block or could not be added.
  if (CViewFrame *frame = ViewFrame()) frame->NotifyViews(10, key, blockId, 0);
}

bool TDrawView::IsPointInRect(int x, int y, int left, int top, int right, int bottom) {
  return left <= x && x <= right && top <= y && y <= bottom;
}

// Erases the old lines by drawing them again, then draws the new ones. With `keepPrevious` the
// erasing is skipped, which is right when no lines are on the screen or when this single pass is
// itself the erasing.
void TDrawView::DrawCrossHair(int x, int y, bool keepPrevious) {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(Handle());
  HPEN pen = CreatePen(PS_SOLID, 1, ThemeColors[15]);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int oldMode = SetROP2(dc, R2_XORPEN);
  const RECT &r = chartRect;
  if (!keepPrevious && IsPointInRect(crossX, crossY, r.left, r.top, r.right, r.bottom)) {
    XorLine(dc, r.left, crossY, r.right, crossY);
    XorLine(dc, crossX, r.top, crossX, r.bottom);
  }
  // Comes after the erasing, which needs the rectangle the old lines were drawn with. `r` refers
  // to chartRect, so the new lines already use the renewed bounds.
  if (chartRectFixed && chartRectSource) chartRect = *chartRectSource;
  if (IsPointInRect(x, y, r.left, r.top, r.right, r.bottom)) {
    XorLine(dc, r.left, y, r.right, y);
    XorLine(dc, x, r.top, x, r.bottom);
  }
  // Stored even for a point outside the chart; the next call tests it again and then has nothing
  // to erase.
  crossX = x;
  crossY = y;
  SetROP2(dc, oldMode);
  // The pen must be out of the device context before it can be deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(Handle(), dc);
}

// A second XOR pass takes the lines away, provided mouseX and mouseY are still where they were
// drawn and chartRect is unchanged.
void TDrawView::EraseCrossHair() {
  if (!crossHairShown) return;
  DrawCrossHair(mouseX, mouseY, true);
  crossHairShown = false;
}

void TDrawView::FormMouseMove(TObject *, TShiftState, int x, int y) {
  mouseX = x;
  mouseY = y;
  // A repeat of the same position has to be ignored: it would erase and redraw the lines for
  // nothing.
  if (!crossHairEnabled || !crossHairReady || (x == crossX && y == crossY)) return;
  if (crossHairShown) {
    DrawCrossHair(x, y, false);
  } else {
    DrawCrossHair(x, y, true);
    crossHairShown = true;
  }
}

void TDrawView::ClipCursorToArea(TControl *control, int x1, int y1, int x2, int y2) {
  // ClipCursor works in screen coordinates, so both corners are converted from the control's own.
  const POINT a = control->ClientToScreen(POINT{x1, y1});
  const POINT b = control->ClientToScreen(POINT{x2, y2});
  const RECT r{a.x, a.y, b.x, b.y};
  ClipCursor(&r);
}

void TDrawView::ClipCursorToRect(TControl *control, const RECT *rect) {
  if (!rect) ClipCursor(nullptr);
  else ClipCursorToArea(control, rect->left, rect->top, rect->right, rect->bottom);
}

// `x` is an offset within the cell: alignment 0 centres, 1 indents by 5, 2 ends 2 pixels before
// the right edge. Text too wide for its cell gives a negative offset and is replaced by asterisks,
// so that a cut number is not misread: a width of 60 and a text of 70 give -12 for alignment 2
// with x at 0.
void TDrawView::DrawGridText(HDC dc, const RECT &cell, const char *text, int alignment, int x) {
  const int length = static_cast<int>(std::strlen(text));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, length, &size);
  const int width = cell.right - cell.left, height = cell.bottom - cell.top;
  switch (alignment) {
    case 0: x += (width - size.cx) / 2; break;
    case 1: x += 5; break;
    case 2: x += width - size.cx - 2; break;
    default: x = 5; break;
  }
  const int y = cell.top + (height - size.cy) / 2;
  if (x < 0) TextOutA(dc, cell.left, y, "***", 3);
  else TextOutA(dc, cell.left + x, y, text, length);
}

void TDrawView::MoveTickListRow(WORD key) {
  TStringGrid *grid = StringGrid1;
  // With a heading and a single data row there is nowhere to move; beyond that, the row stays
  // between the first data row and the last one.
  if (grid->RowCount() <= 2) return;
  if (key == VK_UP && grid->Row() > grid->FixedRows()) grid->SetRow(grid->Row() - 1);
  else if (key == VK_DOWN && grid->Row() < grid->RowCount() - 1) grid->SetRow(grid->Row() + 1);
}
