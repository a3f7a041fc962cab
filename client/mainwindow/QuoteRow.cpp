// The quote row: a grid right of the page with one cell per member of the
// quote-row block (name, time, price with its last digits set off, low and
// high), its pop-up menu, its splitter and the clicks that open a member.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/CommonCalculator.h"
#include "marketdata/ReferMgr.h"
#include "foundation/ThemeSettings.h"
#include "views/FrameMessages.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "marketdata/StockLookup.h"
#include "netclient/QuoteNotify.h"
#include "platform/vcl/Grids.h"
#include "quotelists/TReport.h"
#include "views/DefaultViewAttr.h"
#include "views/PagingList.h"

namespace {

QuoteBlockPicker blockPicker = nullptr;

const BLOCK *RowBlock(const TMFrame &f) {
  return f.QuoteRowBlockId >= 0 ? static_cast<const BLOCK *>(f.QuoteRowBlock) : nullptr;
}

int MemberCount(const BLOCK *block) { return block && block->members ? block->memberCount : 0; }

// Theme font entries: the first byte holds the style bits (1 bold, 2
// italic, 4 underline, 8 strike-out).
HFONT ThemeFont(int index) {
  const FontEntry &e = ThemeFonts[index];
  const uint8_t style = e.charset;
  return CreateFontA(-e.size, 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL, (style & 2) ? 1 : 0, (style & 4) ? 1 : 0,
                     (style & 8) ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH, e.face);
}

// FONT01 name, FONT08 time, FONT09 price head, FONT11 price tail, FONT15
// low and high.
struct QuoteFonts {
  HFONT name, time, head, tail, lowHigh;
  QuoteFonts()
      : name(ThemeFont(0)), time(ThemeFont(7)), head(ThemeFont(8)), tail(ThemeFont(10)), lowHigh(ThemeFont(14)) {}
  ~QuoteFonts() {
    for (HFONT f : {name, time, head, tail, lowHigh})
      if (f) DeleteObject(f);
  }
  QuoteFonts(const QuoteFonts &) = delete;
  QuoteFonts &operator=(const QuoteFonts &) = delete;
};

SIZE Extent(HDC dc, HFONT font, const std::string &text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  return size;
}

void FillBand(HDC dc, const RECT &band, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &band, brush);
  DeleteObject(brush);
}

void CellText(HDC dc, HFONT font, COLORREF color, const std::string &text, RECT rect, UINT format) {
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, color);
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
  SelectObject(dc, old);
}

std::string Price(const char *pattern, int decimals, int32_t value, uint32_t divisor) {
  char format[32];
  std::snprintf(format, sizeof format, pattern, decimals);
  char text[512];
  std::snprintf(text, sizeof text, format,
                static_cast<double>(CommonCalculator::ValidOrZero(value)) / static_cast<double>(divisor));
  return text;
}

}  // namespace

void SetQuoteBlockPicker(QuoteBlockPicker picker) { blockPicker = picker; }
QuoteBlockPicker GetQuoteBlockPicker() { return blockPicker; }

void TMFrame::BuildQuoteRow() {
  // Right of the page: the grid outermost, its splitter on its left.
  QuoteRowPanel->SetAlign(alRight);
  QuoteRowPanel->SetLeft(20000);
  QuoteRowPanel->SetWidth(160);
  QuoteRowSplitter->SetAlign(alRight);
  QuoteRowSplitter->SetWidth(3);
  QuoteRowSplitter->SetLeft(19000);
  QuoteRowSplitter->OnMoved = [this](TObject *s) { Splitter1Moved(s); };
  DrawGrid1 = new TDrawGrid(this);
  DrawGrid1->SetParent(QuoteRowPanel);
  DrawGrid1->SetAlign(alClient);
  DrawGrid1->SetFixedRows(0);
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetColCount(QuoteRowColumns);
  DrawGrid1->SetRowCount(1);
  DrawGrid1->SetTopRow(0);
  DrawGrid1->SetLeftCol(0);
  DrawGrid1->SetCol(0);
  DrawGrid1->SetRow(0);
  DrawGrid1->Options = 0;
  DrawGrid1->ScrollBars = ssNone;
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->OnDrawCell = [this](TObject *, int c, int r, RECT rect, TGridDrawState) {
    DrawGrid1DrawCell(DrawGrid1->Canvas()->Handle(), c, r, rect);
  };
  DrawGrid1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    DrawGrid1MouseDown(s, b, sh, x, y);
  };
  DrawGrid1->OnClick = [this](TObject *s) { DrawGrid1Click(s); };
  DrawGrid1->OnDblClick = [this](TObject *s) { DrawGrid1DblClick(s); };

  PopupMenu3 = new TPopupMenu(this);
  PopupMenu3->OnPopup = [this](TObject *s) { PopupMenu3Popup(s); };
  auto add = [this](const char *caption, TNotifyEvent click) {
    TMenuItem *item = new TMenuItem(this);
    item->Caption = caption;
    item->OnClick = std::move(click);
    PopupMenu3->Items()->Add(item);
    return item;
  };
  N34 = add("选择商品(&B)", [this](TObject *s) { N34Click(s); });
  add("-", nullptr);
  const char *columns[3] = {"1列(&1)", "2列(&2)", "3列(&3)"};
  for (int i = 0; i < 3; ++i) {
    N110[i] = add(columns[i], [this](TObject *s) { N110Click(s); });
    N110[i]->Tag = i + 1;
    N110[i]->RadioItem = true;
  }
  add("-", nullptr);
  N41 = add("关闭(&C)", [this](TObject *s) { N41Click(s); });
  QuoteBoardItem->OnClick = [this](TObject *s) { Q1Click(s); };
}

void TMFrame::MeasureQuoteRowCells() {
  HDC dc = GetDC(DrawGrid1->Handle());
  const QuoteFonts fonts;
  QuoteRowSamples s;
  s.name = Extent(dc, fonts.name, "欧元美元");
  s.time = Extent(dc, fonts.time, "00:00:00");
  s.head = Extent(dc, fonts.head, "0000");
  s.tail = Extent(dc, fonts.tail, "0.0");
  s.lowHigh = Extent(dc, fonts.lowHigh, "L:00.0000 ");
  ReleaseDC(DrawGrid1->Handle(), dc);
  QuoteRowCell = QuoteRowCellSize(s);
  DrawGrid1->SetDefaultColWidth(QuoteRowCell.width);
  DrawGrid1->SetDefaultRowHeight(QuoteRowCell.height);
}

void TMFrame::LayoutQuoteRow(bool fit) {
  const BLOCK *block = RowBlock(*this);
  const QuoteRowShape shape = FitQuoteRow(fit, QuoteRowColumns, QuoteRowPanel->Width(), DrawGrid1->ClientHeight(),
                                          QuoteRowCell, block ? MemberCount(block) : -1);
  QuoteRowColumns = shape.columns;
  QuoteRowRows = shape.rows;
  if (shape.width != QuoteRowPanel->Width()) QuoteRowPanel->SetWidth(shape.width);
  DrawGrid1->SetColCount(QuoteRowColumns);
  DrawGrid1->SetRowCount(QuoteRowRows);
}

int TMFrame::QuoteRowMember(int column, int row) const {
  const int k = column + row * QuoteRowColumns;
  return column >= 0 && row >= 0 && k < MemberCount(RowBlock(*this)) ? k : -1;
}

void TMFrame::DrawGrid1DrawCell(HDC dc, int column, int row, const RECT &rect) {
  const BLOCK *block = RowBlock(*this);
  SetBkMode(dc, TRANSPARENT);
  if (MemberCount(block) == 0) {
    if (column != 0 || row != 0) return;
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    const RECT inner{rect.left + 4, rect.top + 4, rect.right - 4, rect.bottom - 4};
    CellText(dc, font, ThemeColors[23],
         block ? "请向报价排板块中添加品种。" : "点击鼠标右键，在弹出的菜单中指定窗口内容。", inner,
         DT_WORDBREAK);
    DeleteObject(font);
    return;
  }
  const int k = QuoteRowMember(column, row);
  if (k < 0) return;
  const BLKSTKPTR &m = block->members[k];
  const STKPTR key(static_cast<uint8_t>(m.market), m.cls, static_cast<uint16_t>(m.index));
  const STKINFO *info = GetStockInfo(key);
  const STKREAL *real = GetStockRealData(key);
  if (!info || !real) return;
  const int d = info->decimals;
  const uint32_t divisor = info->priceScale ? info->priceScale : 1;
  const QuoteFonts fonts;
  const int width = rect.right - rect.left;
  int top = rect.top;

  const std::string name(info->name, strnlen(info->name, sizeof info->name));
  const int nameBand = QuoteBandHeight(Extent(dc, fonts.name, name).cy);
  RECT band{rect.left, top, rect.right, top + nameBand};
  FillBand(dc, band, ThemeColors[55]);
  CellText(dc, fonts.name, ThemeColors[23], name, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  top = band.bottom;

  const uint32_t tick = CReferMgr::Instance()->MarketToReferTickTime(key.market, GetRealTime(*real));
  char time[16];
  std::snprintf(time, sizeof time, "%02u:%02u:%02u", (tick >> 12) & 0x3F, (tick >> 6) & 0x3F, tick & 0x3F);
  band = {rect.left, top, rect.right, top + QuoteBandHeight(Extent(dc, fonts.time, time).cy)};
  FillBand(dc, band, ThemeColors[61]);
  CellText(dc, fonts.time, ThemeColors[17], time, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  top = band.bottom;

  std::string head, tail;
  SplitQuotePrice(Price("%%.%df", d, real->last, divisor), d, head, tail);
  const SIZE hs = head.empty() ? SIZE{0, 0} : Extent(dc, fonts.head, head);
  const SIZE ts = Extent(dc, fonts.tail, tail);
  const int priceBand = QuoteBandHeight(std::max(hs.cy, ts.cy));
  band = {rect.left, top, rect.right, top + priceBand};
  FillBand(dc, band, ThemeColors[55]);
  const int split = rect.left + (width - ts.cx - hs.cx) / 2 + hs.cx;
  const int bottom = band.bottom - (priceBand - ts.cy) / 2;
  CellText(dc, fonts.head, ThemeColors[47], head, {rect.left, top, split, bottom}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  CellText(dc, fonts.tail, ThemeColors[PriceColorIndex(real->last, real->preSettle)], tail,
       {split, top, rect.right, bottom}, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
  top = band.bottom;

  const std::string low = Price("L:%%.%df", d, real->low, divisor);
  const std::string high = Price("H:%%.%df", d, real->high, divisor);
  band = {rect.left, top, rect.right, top + QuoteBandHeight(Extent(dc, fonts.lowHigh, low).cy)};
  FillBand(dc, band, ThemeColors[61]);
  const int half = rect.left + width / 2;
  CellText(dc, fonts.lowHigh, ThemeColors[17], low, {rect.left, band.top, half, band.bottom},
       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  CellText(dc, fonts.lowHigh, ThemeColors[17], high, {half, band.top, rect.right, band.bottom},
       DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  const RECT frame{column > 0 ? rect.left - 1 : rect.left, row > 0 ? rect.top - 1 : rect.top, rect.right,
                   rect.bottom};
  HBRUSH brush = CreateSolidBrush(ThemeColors[31]);
  FrameRect(dc, &frame, brush);
  DeleteObject(brush);
}

void TMFrame::RedrawQuoteRowCell(const STKPTR &instrument) {
  const BLOCK *block = RowBlock(*this);
  const int shown = std::min(QuoteRowColumns * QuoteRowRows, MemberCount(block));
  for (int k = 0; k < shown; ++k) {
    const BLKSTKPTR &m = block->members[k];
    if (m.market != instrument.market || m.index != instrument.index) continue;
    const RECT rect = DrawGrid1->CellRect(k % QuoteRowColumns, k / QuoteRowColumns);
    if (rect.right <= rect.left || !DrawGrid1->HandleAllocated()) return;
    HDC dc = GetDC(DrawGrid1->Handle());
    HBRUSH background = CreateSolidBrush(static_cast<COLORREF>(DrawGrid1->Color()));
    FillRect(dc, &rect, background);
    DeleteObject(background);
    DrawGrid1DrawCell(dc, k % QuoteRowColumns, k / QuoteRowColumns, rect);
    ReleaseDC(DrawGrid1->Handle(), dc);
    return;
  }
}

void TMFrame::DrawGrid1MouseDown(TObject *, TMouseButton button, TShiftState, int x, int y) {
  if (button != mbRight) return;
  POINT p{x, y};
  ::ClientToScreen(DrawGrid1->Handle(), &p);
  PopupMenu3->PopupComponent = DrawGrid1;
  PopupMenu3->Popup(p.x, p.y);
}

void TMFrame::PopupMenu3Popup(TObject *) {
  for (int i = 0; i < 3; ++i) N110[i]->Checked = false;
  N110[QuoteRowColumns == 2 ? 1 : QuoteRowColumns == 3 ? 2 : 0]->Checked = true;
}

void TMFrame::N34Click(TObject *) {
  if (!blockPicker) return;
  int id = -1;
  HotKeysSuspended = 1;
  SetDialogShowing(true);
  const bool chosen = blockPicker(this, "选择报价排板块", id);
  HotKeysSuspended = 0;
  SetDialogShowing(false);
  if (!chosen) return;
  BLOCK *block = FindBlockById(id);
  if (!block || block == QuoteRowBlock) return;
  QuoteRowBlock = block;
  QuoteRowBlockId = block->id;
  LayoutQuoteRow(true);
  RebuildSubscriptions(true);
  DrawGrid1->Invalidate();
}

void TMFrame::N110Click(TObject *sender) {
  const auto *item = dynamic_cast<TMenuItem *>(sender);
  if (!item) return;
  const int n = static_cast<int>(item->Tag);
  if (n < 1 || n > 3 || n * QuoteRowCell.width >= Width() - 30) return;
  QuoteRowColumns = n;
  LayoutQuoteRow(true);
  RebuildSubscriptions(true);
  DrawGrid1->Invalidate();
}

void TMFrame::Q1Click(TObject *) {
  QuoteBoardItem->Checked = !QuoteBoardItem->Checked;
  QuoteRowPanel->SetVisible(QuoteBoardItem->Checked);
  QuoteRowSplitter->SetVisible(QuoteBoardItem->Checked);
  LayoutQuoteRow(true);
  RebuildSubscriptions(true);
}

void TMFrame::N41Click(TObject *) {
  QuoteBoardItem->Checked = false;
  QuoteRowPanel->SetVisible(false);
  QuoteRowSplitter->SetVisible(false);
  RebuildSubscriptions(true);
}

void TMFrame::Splitter1Moved(TObject *) {
  LayoutQuoteRow(false);
  RebuildSubscriptions(true);
  if (DrawGrid1->HandleAllocated()) InvalidateRect(DrawGrid1->Handle(), nullptr, TRUE);
}

void TMFrame::DrawGrid1Click(TObject *) {
  const BLOCK *block = RowBlock(*this);
  if (const int k = QuoteRowMember(DrawGrid1->Col(), DrawGrid1->Row()); block && k >= 0) {
    const BLKSTKPTR &m = block->members[k];
    SetOrderContract(STKPTR(static_cast<uint8_t>(m.market), m.cls, static_cast<uint16_t>(m.index)), 1);
  }
  if (PageWindow)
    if (FrameView *pane = PageWindow->ActivePane(); pane && pane->Handle()) ::SetFocus(pane->Handle());
}

void TMFrame::DrawGrid1DblClick(TObject *) {
  const BLOCK *block = RowBlock(*this);
  const int k = QuoteRowMember(DrawGrid1->Col(), DrawGrid1->Row());
  if (!block || k < 0) return;
  ReportChartRequest &chart = ReportOpenChartRecord();
  // A list the last request left untaken has no holder but the record.
  if (chart.pagingList && chart.pagingList->references <= 0) ReleasePagingList(chart.pagingList);
  chart.pagingList = nullptr;
  chart.pagingPosition = 0;
  chart.attr = VIEW_ATTR_15{};
  SetDefaultViewAttr(TrendFirstItem->Checked ? kViewIntraday : kViewKLine, chart.attr);
  const BLKSTKPTR &m = block->members[k];
  chart.attr.stock = {static_cast<uint8_t>(m.market), m.cls, static_cast<uint16_t>(m.index)};
  chart.attr.currentBlock = QuoteRowBlockId;
  PagingList *list = NewPagingList(block->memberCount);
  if (!list) return;
  for (int i = 0; i < block->memberCount; ++i) {
    const BLKSTKPTR &e = block->members[i];
    list->entries[i] = STKPTR(static_cast<uint8_t>(e.market), e.cls, static_cast<uint16_t>(e.index));
  }
  chart.pagingList = list;
  chart.pagingPosition = k;
  SendMessageA(Handle(), WM_QUOTE_NOTIFY, 0, reinterpret_cast<LPARAM>(&chart));
  if (PageWindow)
    if (FrameView *pane = PageWindow->ActivePane(); pane && pane->Handle()) ::SetFocus(pane->Handle());
}
