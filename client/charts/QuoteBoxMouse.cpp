// The quote box's mouse: the underline under a hot cell, the price pick
// into the order panel, the context menu and the unit row's switch.
#include "foundation/CommonCalculator.h"
#include "charts/QuoteBox.h"
#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UtilData.h"
#include "views/FrameMessages.h"
#include "marketdata/StockLookup.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinInput.h"
#include "views/ViewFrame.h"

namespace {

// The first hot cell holding the point (right and bottom edges outside).
int HotCellAt(const RECT (&cells)[kQuoteHotCells], int count, int x, int y) {
  for (int i = 0; i < count; ++i) {
    const RECT &r = cells[i];
    // A rectangle cleared to zeros holds no point, since x cannot be both >= 0 and < 0, so cells
    // the last paint did not lay out are never hit.
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return i;
  }
  return -1;
}

// Draws straight on the panel, outside its paint. The ends come from QuoteHover, so that must be
// set before the call, and to erase a line the same ends are drawn again in the background colour.
void DrawHover(HWND panel, COLORREF colour) {
  HDC dc = GetDC(panel);
  if (!dc) return;
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, QuoteHover.x1, QuoteHover.y, nullptr);
  LineTo(dc, QuoteHover.x2, QuoteHover.y);
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(panel, dc);
}

}  // namespace

void TDrawView::MsgPageMouseMove(TObject *, TShiftState, int x, int y) {
  // The box lies at the panel's top: its cells are the panel's points.
  x += MsgPage->Left();
  y += MsgPage->Top();
  HWND panel = Panel1->HandleAllocated() ? Panel1->Handle() : nullptr;
  // The old line goes first, while QuoteHover still holds its ends. An x1 of zero stands for no
  // line.
  if (QuoteHover.x1 != 0) {
    if (panel) DrawHover(panel, ThemeColors[0]);
    QuoteHover = QuoteHoverLine{};
  }
  bool drawn = false;
  const int cell = HotCellAt(hotRects, kQuoteHotCells, x, y);
  if (cell >= 0) {
    SetCursor(handCursor);
    // The unit row gets the hand cursor but no underline.
    if (cell != kUnitRowCell) {
      const RECT &r = hotRects[cell];
      // The cell's bottom edge is outside it, so the line sits one pixel higher: a bottom of 60
      // gives y 59.
      QuoteHover = QuoteHoverLine{static_cast<int>(r.left), static_cast<int>(r.bottom) - 1, static_cast<int>(r.right), true};
      if (panel) DrawHover(panel, ThemeColors[32]);
      drawn = true;
    }
  }
  if (!drawn) QuoteHover.shown = false;
  if (QuoteBoxHost *host = GetQuoteBoxHost()) host->HideToolTip();
  if (HandleAllocated()) PostMessageA(Handle(), WM_NCMOUSEMOVE, 0, 0);
}

void TDrawView::MsgPageMouseDown(TObject *, TMouseButton button, TShiftState, int x, int y) {
  Activate();
  if (button == mbRight) {
    POINT p{x + MsgPage->Left(), y + MsgPage->Top()};
    if (Panel1->HandleAllocated()) ::ClientToScreen(Panel1->Handle(), &p);
    PopupContextMenu(p.x, p.y);
    return;
  }
  if (button != mbLeft) return;
  // In mode 1 a single press picks the price. In mode 0 that waits for the double click.
  if (GrapPriceMode == 1) PickQuotePrice();
  const RECT &unit = hotRects[kUnitRowCell];
  const int px = x + MsgPage->Left(), py = y + MsgPage->Top();
  // Edges count as inside here, so the width test must come first: a cleared rectangle would
  // otherwise hold the point 0,0.
  if (unit.right > unit.left && unit.left <= px && px <= unit.right && unit.top <= py && py <= unit.bottom) {
    displayConverted = !displayConverted;
    if (CViewFrame *frame = ViewFrame())
      if (HWND main = frame->FrameWindow()) PostMessageA(main, WM_ACTIVE_CHART_REFRESH, 0, 0);
  }
}

// Mode 0 picks here. In mode 1 the press has its own pick in MsgPageMouseDown, so the double click
// goes on to submit the order.
void TDrawView::MsgPageDblClick(TObject *) {
  if (GrapPriceMode == 0) PickQuotePrice();
  else if (GrapPriceMode == 1)
    if (QuoteBoxHost *host = GetQuoteBoxHost()) host->SubmitOrderFromChart();
}

void TDrawView::PickQuotePrice() {
  if (!Active || !Panel1->HandleAllocated()) return;
  POINT p{};
  // The double click handler is given no point, so the position is read from the cursor.
  GetCursorPos(&p);
  ::ScreenToClient(Panel1->Handle(), &p);
  // The unit row has no price of its own: it switches units, never picks.
  const int cell = HotCellAt(hotRects, kUnitRowCell, p.x, p.y);
  if (cell < 0) return;
  const STKPTR key(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  const STKINFO *entry = GetStockInfo(key);
  const STKREAL *real = GetStockRealData(key);
  if (!entry || !real) return;
  int32_t raw = 0;
  // Sell cells run from level five down to level one: cell 0 is ask[4], cell 4 is ask[0]. Buy
  // cells run upwards: cell 5 is bid[0].
  if (cell <= 4) raw = real->ask[4 - cell].price;
  else if (cell <= 9) raw = real->bid[cell - 5].price;
  else {
    // The order must match the cells 10 to 16 that DrawQuoteBox assigns: 10 is preSettle, 13 is
    // high, 16 is preClose.
    const int32_t fields[] = {real->preSettle, real->low, real->open, real->high, real->limitUp, real->limitDown,
                              real->preClose};
    raw = fields[cell - 10];
  }
  // A zero scale counts as 1, which avoids a division by zero. With a scale of 100, a valid raw
  // 12345 becomes 123.45.
  const double unit = entry->priceScale ? entry->priceScale : 1;
  if (QuoteBoxHost *host = GetQuoteBoxHost())
    host->SetOrderFromChartPrice(key, CommonCalculator::ValidOrZero(raw) / unit);
}
