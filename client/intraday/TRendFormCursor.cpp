// Over the painted intraday chart: the title strip's two links, the overlay
// legend, and the cursor's cross-hair, labels and drag lines. The cross and
// the drag lines are XOR-drawn into the back buffer, so drawing them again
// removes them; only narrow strips go to the window.
#include <algorithm>
#include <cstdio>
#include <string>

#include "analytics/OptionsCalculator.h"
#include "charts/OverlappedStock.h"
#include "intraday/TRendForm.h"
#include "intraday/TRendFormPaint.h"
#include "intraday/ViewStock.h"
#include "marketdata/StockLookup.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinInput.h"
#include "quotelists/QuoteOptions.h"

using namespace rendpaint;

namespace {

// Size of both label bitmaps. Boxes are capped to it and the erasing strips in DrawCursorLabels
// are built on it, so all of them change together.
constexpr int kLabelWidth = 80, kLabelHeight = 30;
constexpr COLORREF kLabelBlue = RGB(0, 97, 255);

// The latest price in currency, or the reference price before a trade.
double ShownPrice(const STKINFO *entry) {
  // A missing entry or a zero scale gives 0, which also keeps the division below from dividing by
  // zero.
  if (!entry || !entry->priceScale) return 0;
  const STKREAL *real = GetStockRealData(STKPTR(entry->market, entry->cls, entry->index));
  // A last price of 0 counts as no trade yet. A raw 12345 with a scale of 100 comes out as 123.45.
  const int32_t raw = real && real->last ? real->last : GetReferencePrice(entry);
  return raw / static_cast<double>(entry->priceScale);
}

bool UnderlyingOfOptions(const STKPTR &key) {
  OptionsCalculator *options = OptionsCalculator::Get();
  return options && options->HasOptions(key);
}

}  // namespace

// --- links ---

void TRendForm::DrawLink(HDC given, RECT &rect, int x, const char *text, bool shown) {
  // An empty rectangle leaves no area for the mouse to hit. The link gives way when it would start
  // less than 143 pixels after the title space.
  if (!shown || x < chartArea.left + titleSpace + 143) {
    rect = {};
    return;
  }
  if (!given && !HandleAllocated()) return;
  // A device context passed in stays the caller's; one fetched here is released at the end. Either
  // way the font, mode and colour are put back.
  HDC dc = given ? given : GetDC(Handle());
  HFONT font = FaceFont(16, 1);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(dc);
  POINT mouse{-1, -1};
  if (HandleAllocated() && GetCursorPos(&mouse)) ::ScreenToClient(Handle(), &mouse);
  // Tests the rectangle of the previous drawing, as the new one is known only after the text is
  // measured. A link that was hidden before is therefore drawn in its normal colour first.
  const bool hot = mouse.x >= rect.left && mouse.x < rect.right && mouse.y >= rect.top && mouse.y < rect.bottom;
  const COLORREF colour = hot ? RGB(255, 150, 63) : IsDark(Colour(1)) ? RGB(127, 191, 255) : RGB(11, 95, 135);
  PutText(dc, x, 3, text, colour);
  const SIZE size = TextSize(dc, text);
  rect = {x, 3, x + size.cx, 3 + size.cy};
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  // The font has to be out of the context before it can be deleted.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  if (!given) ReleaseDC(Handle(), dc);
}

void TRendForm::DrawOverlayLink(HDC dc) {
  const bool narrow = !Panel1->Visible() || (Attr.uiFlags & kFlagInfoLeft);
  // With the right edge at 1000 and the panel hidden, this gives 800 and the option link 860.
  // Without options, the 60 added below moves this link to 860.
  int x = chartArea.right - (narrow ? 200 : 180);
  // Without options the link takes the option link's place.
  if (!UnderlyingOfOptions(ViewStock(Attr))) x += 60;
  DrawLink(dc, overlayLinkRect, x, "商品叠加", !(Attr.flags & ModeTickChart) && !trend.Days().empty());
}

void TRendForm::DrawOptionLink(HDC dc) {
  const bool narrow = !Panel1->Visible() || (Attr.uiFlags & kFlagInfoLeft);
  // Kept 60 pixels right of the overlay link's normal place in both layouts, so the offsets here
  // and in DrawOverlayLink must change together.
  const int x = chartArea.right - (narrow ? 140 : 120);
  DrawLink(dc, optionLinkRect, x, "查看期权", UnderlyingOfOptions(ViewStock(Attr)) && !trend.Days().empty());
}

// --- the overlay legend ---

void TRendForm::DrawOverlayLegend(HDC given, int x, int y) {
  // The position is stored even when there is nothing to draw.
  legendX = x;
  legendY = y;
  if (!HasOverlays()) return;
  if (!given && !HandleAllocated()) return;
  HDC dc = given ? given : GetDC(Handle());
  // The strip ends where the overlay link begins, so DrawOverlayLink must have set that rectangle
  // before the legend is drawn.
  const RECT strip{x, 0, overlayLinkRect.left, 18};
  HBRUSH fill = CreateSolidBrush(Colour(1));
  FillRect(dc, &strip, fill);
  DeleteObject(fill);

  HFONT font = FaceFont(16);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(dc);
  // Saved so that RestoreDC can remove the clip region set next, which keeps the text off the side
  // panel.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, ClientWidth() - (Panel1->Visible() ? Panel1->Width() : 0) - 1, ClientHeight());

  int end = PutText(dc, x, y + 1, "叠加", Colour(30));
  const STKPTR key = ViewStock(Attr);
  const STKINFO *main = GetStockInfo(key);
  const bool relative = !OverlayAxisAbsolute;
  bool history = false;
  // With the cross-hair on, the legend shows the minute under the mouse instead of the latest
  // prices. This is the main instrument's point there, or null.
  const MinutePoint *mainPoint = crossHairOn ? trend.PointAtX(lastMouseX, history) : nullptr;
  int k = 0;
  for (const COverlappedStock *o = overlays; o && k < kMaxIntradayOverlays; o = o->next, ++k) {
    const STKINFO *entry = o->stockInfo;
    const std::string name = entry ? Field(entry->name) : Field(o->code);
    const int start = end + 6;
    char text[96];
    // The room needed is measured with a placeholder value, so whether an entry fits does not
    // depend on its current price. The first entry that does not fit ends the legend.
    std::snprintf(text, sizeof text, "[%s 价差:------]", name.c_str());
    if (start + TextSize(dc, text).cx > overlayLinkRect.left) break;

    double overlayPrice = ShownPrice(entry), mainPrice = ShownPrice(main);
    bool known = true;
    if (crossHairOn) {
      const MinutePoint *point = trend.OverlayPointAtX(lastMouseX, k, history);
      if (point) overlayPrice = point->value;
      // Both points must lie at the same x, or prices of different minutes would be subtracted.
      // Otherwise the spread stays at dashes.
      known = point && mainPoint && point->x == mainPoint->x;
      if (known) mainPrice = mainPoint->value;
    }
    const double spread = mainPrice - overlayPrice;
    char value[48] = "---";
    char format[16];
    if (relative) {
      // Builds the format first: two decimals turn into "%.2f", which then prints the price. The
      // overlay's own decimals apply here, the main instrument's for the spread.
      std::snprintf(format, sizeof format, "%%.%df", entry ? entry->decimals : 0);
      std::snprintf(value, sizeof value, format, overlayPrice);
    } else if (known && (mainPrice != 0 || overlayPrice != 0)) {
      std::snprintf(format, sizeof format, "%%.%df", main ? main->decimals : 0);
      std::snprintf(value, sizeof value, format, spread);
    }
    std::snprintf(text, sizeof text, relative ? "[%s 价格:" : "[%s 价差:", name.c_str());
    const COLORREF colour = Colour(6 + k);
    end = PutText(dc, start, y + 1, text, colour);
    // The spread's sign picks the colour in both modes, even when the overlay's price is printed.
    // Main 105 against overlay 100 gives 5 and colour 21; zero or less gives 19.
    end = PutText(dc, end + 1, y + 1, value, Colour(spread > 0 ? 21 : 19));
    end = PutText(dc, end, y + 1, "]", colour);
  }

  RestoreDC(dc, saved);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  if (!given) ReleaseDC(Handle(), dc);
}

// --- cross-hair, labels and drag lines ---

void TRendForm::CopyToWindow(HDC window, HDC memory, const RECT &area) const {
  // Cuts the strip down to the chart area, so callers may pass rectangles that reach beyond it.
  // Both contexts use the same coordinates.
  const RECT r{std::max(area.left, chartArea.left), std::max(area.top, chartArea.top),
               std::min(area.right, chartArea.right), std::min(area.bottom, chartArea.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return;
  BitBlt(window, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
}

// Removes the old cross and draws the new one in the back buffer, copies the touched strips to the
// window, then puts the labels on top.
void TRendForm::MoveCrossHair(int x, int y, const char *valueText, const char *timeText, int right, int labelRow) {
  if (!backBuffer || !HandleAllocated()) return;
  const RECT plot = (Attr.flags & ModeTickChart) ? tick.GetPlotRect() : trend.GetPlotRect();
  {
    // The inner block ends this buffer's use before DrawCursorLabels opens its own on the same
    // bitmap, as GDI allows a bitmap in only one context at a time.
    BufferDC buffer(Handle(), backBuffer);
    HDC dc = buffer.dc();
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(16));
    SelectObject(dc, pen);
    SetROP2(dc, R2_XORPEN);
    auto cross = [&](int cx, int cy) {
      Line(dc, plot.left, cy, plot.right, cy);
      Line(dc, cx, plot.top, cx, plot.bottom);
    };
    const bool old = crossHairX != 0 || crossHairY != 0;
    if (old) cross(crossHairX, crossHairY);
    cross(x, y);
    HDC window = buffer.screen();
    auto strips = [&](int cx, int cy) {
      // One pixel is added on each side of the line: a cross at row 100 copies rows 99 to 101.
      CopyToWindow(window, dc, RECT{plot.left, cy - 1, plot.right + 1, cy + 2});
      CopyToWindow(window, dc, RECT{cx - 1, plot.top, cx + 2, plot.bottom + 1});
    };
    // Copied only after both crosses were drawn, so the window goes straight from the old cross to
    // the new one.
    if (old) strips(crossHairX, crossHairY);
    strips(x, y);
    crossHairX = x;
    crossHairY = y;
    // A selected pen cannot be deleted, so a stock pen takes its place first.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
  // Over the strips just copied: the labels stay on top of the lines.
  DrawCursorLabels(x, y, valueText, timeText, right, labelRow);
}

// The boxes are painted straight to the window and never into the back buffer. That is why the
// previous ones can be wiped by copying the back buffer over them.
void TRendForm::DrawCursorLabels(int x, int y, const char *valueText, const char *timeText, int right, int labelRow) {
  if (!backBuffer || !HandleAllocated()) return;
  BufferDC buffer(Handle(), backBuffer);
  HDC memory = buffer.dc();
  HDC window = buffer.screen();
  // Created on first use and kept for later calls; only their contents change.
  if (!valueLabelBitmap) valueLabelBitmap = CreateCompatibleBitmap(window, kLabelWidth, kLabelHeight);
  if (!timeLabelBitmap) timeLabelBitmap = CreateCompatibleBitmap(window, kLabelWidth, kLabelHeight);
  if (!valueLabelBitmap || !timeLabelBitmap) return;

  // The previous labels go first, from the back buffer.
  if (labelShown_) {
    int reach = kLabelWidth;
    // A wide axis needs a wider strip: an axis of 90 pixels gives 95 instead of 80, provided that
    // much room lies left of the edge.
    if (rightAxisWidth + 5 > kLabelWidth && rightAxisWidth + 5 <= right) reach = rightAxisWidth + 5;
    CopyToWindow(window, memory, RECT{right - reach, labelY_ - kLabelHeight, right, labelY_});
    // The time box may have been pushed left of its cursor, so the strip starts well before it.
    // With the cursor at 400 and a box 60 wide, it covers 290 to 590.
    const int from = labelX_ - labelTimeWidth_ - 50;
    CopyToWindow(window, memory, RECT{from, labelRow, from + 300, labelRow + kLabelHeight});
  }

  HDC label = CreateCompatibleDC(window);
  HFONT font = FaceFont(10);
  HGDIOBJ oldFont = SelectObject(label, font);
  HGDIOBJ oldBitmap = SelectObject(label, valueLabelBitmap);
  SetBkMode(label, TRANSPARENT);
  const bool dark = IsDark(Colour(1));
  // Draws a box of the text into the selected bitmap; gives its size.
  auto box = [&](const char *text, int extraHeight) {
    const SIZE size = TextSize(label, text);
    // The text gets two pixels on either side, up to the bitmap's width: 50 pixels of text make a
    // box of 54.
    const int w = std::min(kLabelWidth, static_cast<int>(size.cx) + 4);
    const int h = std::min(kLabelHeight, static_cast<int>(size.cy) + extraHeight);
    HBRUSH fill = CreateSolidBrush(dark ? kLabelBlue : RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, dark ? RGB(255, 255, 255) : kLabelBlue);
    HGDIOBJ oldBrush = SelectObject(label, fill), oldPen = SelectObject(label, pen);
    Rectangle(label, 0, 0, w, h);
    PutText(label, 2, 2, text, dark ? RGB(255, 255, 255) : kLabelBlue);
    SelectObject(label, oldBrush);
    SelectObject(label, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
    return SIZE{w, h};
  };
  // No text, no box: where no minute lies under the mouse there is no time.
  if (valueText && *valueText) {
    const SIZE value = box(valueText, 4);
    const int margin = (Attr.flags & ModeTickChart) ? tick.marginRight : trend.marginRight;
    // The box stands with its bottom on the cursor's row, which matches the strip above labelY_
    // that the next call erases.
    BitBlt(window, right - margin, y - value.cy, value.cx, value.cy, label, 0, 0, SRCCOPY);
  }
  SIZE time{0, 0};
  if (timeText && *timeText) {
    SelectObject(label, timeLabelBitmap);
    time = box(timeText, 3);
    // Keeps the box inside the right edge: with the edge at 800 and a width of 60, a cursor at 790
    // gets its box at 736.
    const int tx = std::min(x, right - 4 - static_cast<int>(time.cx));
    BitBlt(window, tx, labelRow + 1, time.cx, time.cy, label, 0, 0, SRCCOPY);
  }
  // The label bitmaps outlive this context, so they are taken out before it is deleted.
  SelectObject(label, oldBitmap);
  SelectObject(label, oldFont);
  DeleteObject(font);
  DeleteDC(label);

  // The next call erases from these values. A missing time leaves a width of 0.
  labelShown_ = true;
  labelX_ = x;
  labelY_ = y;
  labelTimeWidth_ = time.cx;
  crossHairX = x;
  crossHairY = y;
}

// Draws the same cross again to cancel it, which needs the plot rectangle and pen colour it was
// drawn with. The final copy of the back buffer also clears the labels, which exist only on the
// window.
void TRendForm::EraseCrossHair() {
  if (backBuffer && HandleAllocated() && (crossHairX != 0 || crossHairY != 0)) {
    const RECT plot = (Attr.flags & ModeTickChart) ? tick.GetPlotRect() : trend.GetPlotRect();
    BufferDC buffer(Handle(), backBuffer);
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(16));
    SelectObject(buffer.dc(), pen);
    SetROP2(buffer.dc(), R2_XORPEN);
    Line(buffer.dc(), plot.left, crossHairY, plot.right, crossHairY);
    Line(buffer.dc(), crossHairX, plot.top, crossHairX, plot.bottom);
    SelectObject(buffer.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
  // Reset even if nothing could be drawn, so that no later call XORs a cross that is gone.
  crossHairX = crossHairY = 0;
  labelShown_ = false;
  BlitBackBuffer();
}

// The first call shows the lines and a second with the same points removes them, so the caller
// must keep the points until then.
void TRendForm::DrawDragLines(POINT a1, POINT a2, POINT b1, POINT b2) {
  if (!backBuffer || !HandleAllocated()) return;
  BufferDC buffer(Handle(), backBuffer);
  HDC dc = buffer.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, Colour(16));
  SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  // A zero y in either b point means there is only one line.
  const bool second = b1.y != 0 && b2.y != 0;
  Line(dc, a1.x, a1.y, a2.x, a2.y);
  if (second) Line(dc, b1.x, b1.y, b2.x, b2.y);
  auto strip = [&](POINT p, POINT q) {
    // Takes the ends in either order. A level line from (10, 50) to (200, 50) copies rows 49 to
    // 51; a slanted one copies its whole bounding box.
    CopyToWindow(buffer.screen(), dc,
                 RECT{std::min(p.x, q.x), std::min(p.y, q.y) - 1, std::max(p.x, q.x) + 1, std::max(p.y, q.y) + 2});
  };
  strip(a1, a2);
  if (second) strip(b1, b2);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}
