/*
 * Maps time-axis positions and values to pixels of one pane, and holds small GDI helpers for
 * drawing there. The constructor fixes the visible range `first` to `end` (exclusive) and the
 * scale `s`, on which the coordinate methods rely. Axis positions and data bars are separate
 * indexes, and DataBar leads from one to the other by time. Plottable tells whether there is a
 * usable scale and any data in view.
 */
#include "indicators/IndexPane.h"

#include <algorithm>
#include <cmath>

#include "foundation/EDibBitmap.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/FindBarByTime.h"

namespace {

// A coordinate far outside any picture, for values beyond the int range.
int Truncated(double v) {
  // Written as a negation so that NaN lands here too; converting it or an out-of-range double to
  // int would be undefined.
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(v);
}

}  // namespace

void FillRectNormalized(HDC dc, const RECT *r, HBRUSH brush) {
  RECT n = *r;
  if (n.right < n.left) std::swap(n.left, n.right);
  // Moves both edges by one so that the given top row stays in and the bottom row out: top 10 and
  // bottom 5 become 6 and 11, which fills rows 6 to 10.
  if (n.bottom < n.top) n = RECT{n.left, n.bottom + 1, n.right, n.top + 1};
  FillRect(dc, &n, brush);
}

void FrameRectNormalized(HDC dc, const RECT *r, HBRUSH brush) {
  RECT n = *r;
  if (n.right < n.left) std::swap(n.left, n.right);
  if (n.bottom < n.top) n = RECT{n.left, n.bottom + 1, n.right, n.top + 1};
  FrameRect(dc, &n, brush);
}

// The end is summed in 64 bits, so a large `first` plus `visible` cannot wrap, and is then cut to
// the axis. A null axis or null bars count as empty.
IndexPane::IndexPane(const CVxIndexView &view, uint32_t computedBars, double low, double high)
    : r(view.area),
      first(view.first),
      end(std::min<uint64_t>(static_cast<uint64_t>(view.first) + view.visible, view.timeCount)),
      times(view.timeAxis),
      timeCount(view.timeAxis ? view.timeCount : 0),
      bars(view.bars),
      barCount(view.bars ? view.barCount : 0),
      computed(computedBars),
      w(view.barWidth),
      g(view.barGap),
      p(view.barWidth + view.barGap),
      min(low),
      max(high),
      inverted(view.reversed),
      hollowRising(view.hollowRising),
      picture(view.picture) {
  if (!times) end = first;
  const double span = max - min;
  // Pixels per unit of value: a height of 200 over the range 10 to 20 gives 20. It is 0 for a flat
  // or non-finite range, which Plottable refuses.
  s = H() > 0 && span > 0 && std::isfinite(span) ? H() / span : 0;
}

bool IndexPane::Overlaps() const {
  // These tests make the indexing below valid: `first < end` keeps both `first` and `end - 1` on
  // the axis.
  if (!computed || !barCount || !timeCount || first >= end) return false;
  return bars[barCount - 1].time >= times[first] && bars[0].time <= times[end - 1];
}

bool IndexPane::Plottable() const { return H() > 0 && s > 0 && Overlaps(); }

int IndexPane::Y(double v) const { return PaneValueToY(inverted, &r, Truncated((v - min) * s)); }

// Subtracted as doubles, so a bar left of `first` gives a negative offset where unsigned values
// would wrap. With p 8 and g 2 the third bar after `first` starts at 26 from the pane's left.
int IndexPane::XL(uint32_t i) const {
  return static_cast<int>(p * (static_cast<double>(i) - first) + g) + r.left;
}

int IndexPane::XC(uint32_t i) const {
  return static_cast<int>(p * (static_cast<double>(i) - first) + g + w * 0.5) + r.left;
}

int IndexPane::DataBar(uint32_t i) const {
  if (i >= timeCount) return -1;
  const int j = FindBarByTime(bars, static_cast<int>(barCount), times[i]);
  // A bar the indicator has not computed yet is treated like a missing one.
  return j >= 0 && static_cast<uint32_t>(j) < computed ? j : -1;
}

void IndexPane::Pixel(HDC dc, int x, int y, COLORREF c) const {
  if (picture)
    picture->SetPixel(x, y, c);
  else
    SetPixel(dc, x, y, c);
}

HFONT CreatePlotFont(HDC dc, int points) {
  const FontEntry &e = ThemeFonts[5];
  // The charset field is read as style bits here: 1 bold, 2 italic, 4 underline, 8 strikeout.
  const uint8_t style = e.charset;
  // A negative height asks GDI for character height without internal leading: 9 points at 96 dpi
  // give -12. With 0 points the theme's size is used. The caller has to delete the font.
  const int height = points ? -(points * GetDeviceCaps(dc, LOGPIXELSY) / 72) : -e.size;
  return CreateFontA(height, 0, 0, 0, (style & 1) ? 700 : 400, (style & 2) ? 1 : 0, (style & 4) ? 1 : 0,
                     (style & 8) ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH, e.face);
}

COLORREF InverseOfBackground() { return ThemeColors[0] ^ 0xFFFFFF; }

// LineTo leaves out the end point, so callers pass a coordinate one past the last pixel they want.
void Segment(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Draws with the pen selected in `dc`. Style 3 is a ring 5 pixels wide without its corners, 10 a
// diagonal cross of the same width, and 9 a filled square of side `t`, the only style to use it.
void DrawDot(HDC dc, int style, int x, int y, int t) {
  switch (style) {
    case 3:
      Segment(dc, x - 1, y - 2, x + 2, y - 2);
      Segment(dc, x - 1, y + 2, x + 2, y + 2);
      Segment(dc, x - 2, y - 1, x - 2, y + 2);
      Segment(dc, x + 2, y - 1, x + 2, y + 2);
      break;
    case 10:
      Segment(dc, x - 2, y - 2, x + 3, y + 3);
      Segment(dc, x - 2, y + 2, x + 3, y - 3);
      break;
    case 9:
      // With `t` 3 the square covers x - 1 to x + 1; an even side of 4 covers x - 2 to x + 1, one
      // pixel more to the left.
      for (int row = 0; t > 0 && row < t; ++row) Segment(dc, x - t / 2, y - t / 2 + row, x - t / 2 + t, y - t / 2 + row);
      break;
    default:
      break;
  }
}
