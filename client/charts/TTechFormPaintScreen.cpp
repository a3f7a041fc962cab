// The K-line chart's screen: the off-screen picture copied to the window in
// one transfer, with what follows the mouse and the keyboard (drawn objects,
// cursor labels, cross-hair, rubber band, spiral calendar, loading bar, the
// selected pane's frame) drawn over it there.
#include <algorithm>
#include <cstdio>

#include "charts/TTechForm.h"
#include "charts/TTechFormPaint.h"
#include "drawing/LuoliTable.h"
#include "drawing/TLine.h"
#include "marketdata/ReferMgr.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/StockLookup.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Grids.h"

using namespace kpaint;

namespace {

// The off-screen picture selected into a context of its own.
class OffscreenDC {
 public:
  // The memory context is made compatible with the screen, and the handle returned by Select is
  // kept because the destructor needs it to take the picture out again.
  explicit OffscreenDC(EDibBitmap &bitmap) : bitmap_(bitmap), dc_(CreateCompatibleDC(nullptr)) {
    previous_ = bitmap_.Select(dc_);
  }
  // The picture is deselected before its context is deleted. The bitmap outlives this object,
  // since only a reference to it is held.
  ~OffscreenDC() {
    bitmap_.Deselect(previous_);
    DeleteDC(dc_);
  }
  // A copy would delete the same context twice, so copying is ruled out.
  OffscreenDC(const OffscreenDC &) = delete;
  OffscreenDC &operator=(const OffscreenDC &) = delete;
  HDC get() const { return dc_; }

 private:
  EDibBitmap &bitmap_;
  HDC dc_;
  HGDIOBJ previous_;
};

// A zeroed RECT counts as empty, which is how the label boxes are marked as not drawn.
bool IsEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

// The caller selects the pen and sets the raster mode. LineTo leaves out the end point itself.
void XorLine(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Indexed by weekday number, with Sunday at 0.
const char *const kWeekdays[7] = {"日", "一", "二", "三", "四", "五", "六"};

}  // namespace

// With now false the window is only marked for painting. With now true the picture is copied at
// once, without waiting for a paint message.
void TTechForm::UpdateScreen(bool now) {
  if (!HandleAllocated()) return;
  // While the data grid is visible only the grid is refreshed, and the chart is not composed at
  // all.
  if (DrawGrid1 && DrawGrid1->Visible()) {
    DrawGrid1->Invalidate();
    return;
  }
  if (!now) {
    // FALSE keeps the background from being erased first, which would flicker before the picture
    // is copied over it.
    InvalidateRect(Handle(), nullptr, FALSE);
    return;
  }
  if (!offscreen.GetBits()) return;
  // Bit 2 asks for the picture to be drawn again before its next copy. It is cleared here so that
  // later copies reuse the finished picture.
  if (printMode & 2) {
    printMode &= ~2u;
    PaintChart();
  }
  LayerDC window(Handle(), nullptr);
  ComposeScreen(window.get(), true);
}

// Paints the same composition as UpdateScreen(true), but into the form's canvas and without the
// highlighted form of selected lines.
void TTechForm::FormPaint(TObject *) {
  if (!offscreen.GetBits()) return;
  if (printMode & 2) {
    printMode &= ~2u;
    PaintChart();
  }
  ComposeScreen(Canvas()->Handle(), false);
}

// Copies the chart area and then draws the moving parts over it. Since the copy overwrites
// everything from the previous frame, nothing has to be erased beforehand. ownSelection lets a
// selected line pass on its highlighted state.
void TTechForm::ComposeScreen(HDC target, bool ownSelection) {
  const int CL = plotRect.left, CT = plotRect.top, CR = plotRect.right, CB = plotRect.bottom;
  if (CR <= CL || CB <= CT) return;
  // The picture goes to the window once, and what follows the mouse is
  // drawn over it there: the window's picture is shown only once the paint
  // or the context ends, so nothing half-drawn is seen, and a full-screen
  // chart moves its frame once instead of through a bitmap between.
  {
    OffscreenDC picture(offscreen);
    BitBlt(target, CL, CT, CR - CL, CB - CT, picture.get(), CL, CT, SRCCOPY);
  }
  // The saved state is restored at the end, so the clip to the chart area does not leak into the
  // caller's context.
  const int saved = SaveDC(target);
  IntersectClipRect(target, CL, CT, CR, CB);
  // Pane 0 never gets a frame, and bit 0x20 turns frames off. Bit 0x40 puts the frame on the right
  // axis: with pane.right 800 and axisWidth 60 it spans 741 to 799, otherwise it covers the first
  // 60 pixels from pane.left.
  if (selectedPane > 0 && selectedPane < PaneCount() && !(Attr.uiFlags & 0x20)) {
    const RECT pane = paneRect[selectedPane];
    RECT frame = (Attr.uiFlags & 0x40) ? RECT{pane.right - axisWidth + 1, pane.top + 1, pane.right - 1, pane.bottom}
                                       : RECT{pane.left, pane.top + 1, pane.left + axisWidth, pane.bottom};
    HBRUSH brush = CreateSolidBrush(Colour(15));
    FrameRect(target, &frame, brush);
    DeleteObject(brush);
  }
  for (uint32_t i = 0; i < lineCount; ++i) {
    TLine *line = lines[i];
    if (!line) continue;
    if (line->state == 1) line->PaintSelected(target, ownSelection && line->highlighted);
    else line->Paint(target, false);
  }
  // The order decides what lies on top. The cross-hair is XORed over the labels already drawn, and
  // the loading bar comes last so that nothing covers it.
  DrawCursorLabels(target, false);
  DrawCursorLines(target);
  DrawSelectionRect(target);
  PaintLuoli(target);
  DrawLoadProgress(target);
  RestoreDC(target, saved);
}

// Draws the line for a pane border being dragged. A coordinate of -1 means there is no cursor
// position. The line is XORed, so a second call at the same position over unchanged pixels removes
// it.
void TTechForm::DrawSplitterLine(HDC dc) {
  if (draggedBorder <= 0 || cursorPoint.x == -1 || cursorPoint.y == -1) return;
  auto draw = [this](HDC target) {
    Pen pen(PS_SOLID, 1, Colour(16));
    Selected p(target, pen.get());
    const int rop = SetROP2(target, R2_XORPEN);
    XorLine(target, plotRect.left + AxisLeft(), cursorPoint.y, plotRect.right - AxisRight(), cursorPoint.y);
    SetROP2(target, rop);
  };
  // Without a context the line goes into the off-screen picture, and appears in the window only
  // when that picture is next copied.
  if (dc) {
    draw(dc);
  } else if (offscreen.GetBits()) {
    OffscreenDC picture(offscreen);
    draw(picture.get());
  }
}

// Changes only the off-screen picture. The window keeps its old titles until the next copy.
void TTechForm::RepaintPaneTitles() {
  if (!offscreen.GetBits()) return;
  OffscreenDC picture(offscreen);
  DrawPaneTitles(picture.get(), false);
}

// Both lines are XORed, so drawing them again at the same point over unchanged pixels would take
// them away. They must be drawn once per composed frame.
void TTechForm::DrawCursorLines(HDC dc) {
  if (!cursorMode || !InPriceArea(cursorPoint)) return;
  LayerDC target(Handle(), dc);
  Pen pen(PS_SOLID, 1, Colour(16));
  Selected p(target.get(), pen.get());
  const int rop = SetROP2(target.get(), R2_XORPEN);
  XorLine(target.get(), plotRect.left + AxisLeft(), cursorPoint.y, plotRect.right - AxisRight(), cursorPoint.y);
  // The vertical line stops short of the title line at the top and the time row at the bottom.
  XorLine(target.get(), cursorPoint.x, plotRect.top + kTitleLine, cursorPoint.x, plotRect.bottom - kTimeRow);
  SetROP2(target.get(), rop);
}

// A band without width or height is not drawn, so a plain click shows nothing.
void TTechForm::DrawSelectionRect(HDC dc) {
  if (!rangeSelecting || rangeStart.x == rangeEnd.x || rangeStart.y == rangeEnd.y) return;
  LayerDC target(Handle(), dc);
  // White under XOR inverts the pixels below, so the band stays visible on dark and light
  // backgrounds.
  Pen pen(PS_SOLID, 1, RGB(255, 255, 255));
  Selected p(target.get(), pen.get());
  Selected b(target.get(), GetStockObject(NULL_BRUSH));
  const int rop = SetROP2(target.get(), R2_XORPEN);
  // The corners are sorted, because the drag can run in any direction: from (300, 200) to (100,
  // 50) gives the rectangle 100, 50, 300, 200.
  Rectangle(target.get(), std::min(rangeStart.x, rangeEnd.x), std::min(rangeStart.y, rangeEnd.y),
            std::max(rangeStart.x, rangeEnd.x), std::max(rangeStart.y, rangeEnd.y));
  SetROP2(target.get(), rop);
  rubberBandDrawn = 1;
}

// Two modes share the stored boxes. With erase set, the areas recorded by the last drawing are
// restored and forgotten. Otherwise the labels are drawn at the cursor and their boxes recorded
// for a later erase.
void TTechForm::DrawCursorLabels(HDC dc, bool erase) {
  if (erase) {
    if (IsEmpty(valueLabelRect) && IsEmpty(dateLabelRect)) return;
    if (!offscreen.GetBits()) return;
    LayerDC target(Handle(), dc);
    OffscreenDC picture(offscreen);
    // The date box lies in the time row, and the picture's own pixels are enough to restore it.
    if (!IsEmpty(dateLabelRect)) {
      const RECT &r = dateLabelRect;
      BitBlt(target.get(), r.left, r.top, r.right - r.left, r.bottom - r.top, picture.get(), r.left, r.top, SRCCOPY);
    }
    if (!IsEmpty(valueLabelRect)) {
      // Objects crossing the box are painted again over its piece of the
      // picture.
      const RECT &r = valueLabelRect;
      const int w = r.right - r.left, h = r.bottom - r.top;
      HDC temp = CreateCompatibleDC(target.get());
      HBITMAP bits = CreateCompatibleBitmap(target.get(), w, h);
      HGDIOBJ old = SelectObject(temp, bits);
      BitBlt(temp, 0, 0, w, h, picture.get(), r.left, r.top, SRCCOPY);
      POINT origin{};
      // The shifted origin lets the lines paint in window coordinates: with r.left 700, a point at
      // x 710 lands in column 10 of the small bitmap.
      SetViewportOrgEx(temp, -r.left, -r.top, &origin);
      for (uint32_t i = 0; i < lineCount; ++i) {
        TLine *line = lines[i];
        if (!line) continue;
        if (line->state == 1) line->PaintSelected(temp, line->highlighted);
        else line->Paint(temp, false);
      }
      // The origin must be back before the copy, otherwise source point 0, 0 would no longer be
      // the bitmap's corner.
      SetViewportOrgEx(temp, origin.x, origin.y, nullptr);
      BitBlt(target.get(), r.left, r.top, w, h, temp, 0, 0, SRCCOPY);
      // The bitmap has to leave the context before it is deleted, as GDI does not delete a
      // selected bitmap.
      SelectObject(temp, old);
      DeleteObject(bits);
      DeleteDC(temp);
    }
    valueLabelRect = RECT{};
    dateLabelRect = RECT{};
    return;
  }

  // Outside the price area the method returns before touching the stored boxes, so a later erase
  // still knows where the labels were.
  if (!InPriceArea(cursorPoint)) return;
  const STKINFO *info = GetStockInfo(STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index));
  LayerDC target(Handle(), dc);
  HDC out = target.get();
  ThemeFont font(10);
  Selected f(out, font.get());
  const bool dark = DarkBackground();
  const COLORREF blue = RGB(0, 97, 255), white = RGB(255, 255, 255);
  const COLORREF fill = dark ? blue : white, ink = dark ? white : blue;
  Brush brush(fill);
  Pen framePen(PS_SOLID, 1, ink);
  Selected b(out, brush.get());
  Selected p(out, framePen.get());
  SetBkMode(out, TRANSPARENT);
  SetTextColor(out, ink);
  auto box = [out](const RECT &r, const char *text) {
    Rectangle(out, r.left, r.top, r.right, r.bottom);
    PutText(out, r.left + 2, r.top + 2, text);
  };

  valueLabelRect = RECT{};
  const int y = cursorPoint.y;
  for (int i = 0; i < PaneCount(); ++i) {
    const RECT pane = paneRect[i];
    // The title strip belongs to no value range, so a cursor there gets no value label from this
    // pane.
    if (y < pane.top + kPaneTitleStrip || y > pane.bottom) continue;
    const double low = paneRange[i][0], high = paneRange[i][1];
    const double span = pane.bottom - pane.top - kPaneTitleStrip;
    const bool reversed = N37 && N37->Checked && (i == 0 || ReverseSub);
    // Turns the cursor's height into a value. With the plot from y 120 to 320 and a range of 10 to
    // 20, y 270 gives 10 + 50 / 200 * 10 = 12.5. In a reversed pane it is measured from the top
    // and gives 17.5. A pane without height yields the low end and avoids dividing by zero.
    double value = span > 0 ? (reversed ? low + (y - pane.top - kPaneTitleStrip) / span * (high - low)
                                        : low + (pane.bottom - y) / span * (high - low))
                            : low;
    int decimals = info ? info->decimals : 2;
    // Only the main pane shows converted prices, so the factor and its decimals leave the other
    // panes alone.
    if (i == 0 && displayConverted) {
      value *= displayFactor;
      decimals = displayDecimals;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 10), value);
    const SIZE size = TextSize(out, text);
    const RECT area = ValueArea(i);
    // The box ends at the right edge with its bottom on the cursor line. If it would reach the
    // cursor it moves to the left edge: in an area from 0 to 800 with text 50 wide it starts at
    // 746, so a cursor at 760 sends it to 0 to 54.
    RECT r{area.right - size.cx - 4, y - size.cy - 4, area.right, y};
    if (cursorPoint.x >= r.left) r = RECT{area.left, r.top, area.left + size.cx + 4, y};
    box(r, text);
    valueLabelRect = r;
    break;
  }

  dateLabelRect = RECT{};
  // A cursorBar of -1 means no bar is chosen, and the bar under the last mouse point is used
  // instead.
  int position = cursorBar;
  if (position == -1 && InPriceArea(lastMousePoint)) position = PositionAt(lastMousePoint.x);
  // Without a valid bar the date box stays empty, while the value label already drawn remains.
  if (position < 0 || static_cast<uint32_t>(position) >= barCache.timeCount()) return;
  const PackedDateTime t = barCache.timeAxis()[position];
  char text[48];
  // Minute periods show month, day and time after conversion from market time. Longer periods show
  // the full date with its weekday.
  if (IsMinutePeriod(Attr.period)) {
    const CReferMgr *refer = CReferMgr::Instance();
    const PackedDateTime r = refer ? refer->MarketToRefer(Attr.stock.market, t) : t;
    std::snprintf(text, sizeof text, "%02u-%02u %02u:%02u", PackedMonth(r), PackedDay(r), PackedHour(r),
                  PackedMinute(r));
  } else {
    const int weekday = PackedDateTimeWeekday(t);
    std::snprintf(text, sizeof text, "%u-%02u-%02u(%s)", PackedYear(t), PackedMonth(t), PackedDay(t),
                  kWeekdays[weekday >= 0 && weekday < 7 ? weekday : 0]);
  }
  const SIZE size = TextSize(out, text);
  const int top = plotRect.bottom - kTimeRow;
  RECT r{cursorPoint.x, top, cursorPoint.x + size.cx + 4, top + size.cy + 4};
  // A box passing the right limit is pushed back to end there: with limit 800 and text 100 wide, a
  // cursor at 750 would reach 854, so the box becomes 696 to 800.
  const int limit = plotRect.right - AxisRight();
  if (r.right > limit) r = RECT{limit - size.cx - 4, top, limit, r.bottom};
  box(r, text);
  dateLabelRect = r;
}

void TTechForm::PaintLuoli(HDC dc) {
  if (!luoliShown || barCache.barCount() == 0) return;
  // The last bar's date is the default, and the bar under the keyboard cursor replaces it when its
  // index is valid.
  PackedDateTime t = barCache.bars()[barCache.barCount() - 1].time;
  if (cursorBar >= 0 && static_cast<uint32_t>(cursorBar) < barCache.timeCount()) t = barCache.timeAxis()[cursorBar];
  LayerDC target(Handle(), dc);
  const RECT area = ValueArea(0);
  // The date is passed as one decimal number, so 5 March 2024 becomes 20240305.
  DrawLuoliTable(target.get(), area.left, paneRect[0].top + kPaneTitleStrip,
                 static_cast<int>(PackedYear(t) * 10000 + PackedMonth(t) * 100 + PackedDay(t)));
}

// Below 100 the bar is drawn straight onto the window. Reaching 100 draws nothing, and the bar
// disappears when the picture is next copied.
void TTechForm::SetLoadProgress(int percent) {
  if (percent == loadProgress) return;
  loadProgress = percent;
  if (percent < 100) DrawLoadProgress(nullptr);
}

void TTechForm::DrawLoadProgress(HDC dc) {
  if (loadProgress >= 100) return;
  const int CL = plotRect.left, CT = plotRect.top, width = plotRect.right - CL;
  if (width < 4 || !HandleAllocated()) return;
  // A negative progress is drawn as 0 percent, with an empty bar.
  const int percent = std::max(loadProgress, 0);
  LayerDC target(Handle(), dc);
  // Integer arithmetic rounds the width down: 25 percent of 450 pixels gives 112.
  const RECT bar{CL, CT, CL + width * percent / 100, CT + kTitleLine};
  HBRUSH brush = CreateSolidBrush(Colour(33));
  FillRect(target.get(), &bar, brush);
  DeleteObject(brush);
  ThemeFont font(16);
  Selected f(target.get(), font.get());
  SetBkMode(target.get(), TRANSPARENT);
  SetTextColor(target.get(), Colour(1));
  char text[16];
  std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(percent));
  PutText(target.get(), CL + 2, CT + 3, text);
}
