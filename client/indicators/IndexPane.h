// The pane geometry all indicator painting shares: the title strip, value
// to y, chart bar to x, chart bars mapped to the indicator's data bars by
// time, and the small drawing helpers of the plot. Every conversion from
// double to int truncates toward zero.
#pragma once

#include <cstdint>

#include "indicators/VxIndex.h"
#include "platform/win/WinGdi.h"

struct KLINEDATA;
class EDibBitmap;

// A pixel offset d above the range's bottom as a y coordinate.
inline int PaneValueToY(bool inverted, const RECT *r, int d) {
  return inverted ? r->top + PaneTitleHeight + d : r->bottom - d;
}

// Fill or frame the rectangle of any two corners: a rectangle upside down
// covers the same rows as the one drawn downwards.
void FillRectNormalized(HDC dc, const RECT *r, HBRUSH brush);
void FrameRectNormalized(HDC dc, const RECT *r, HBRUSH brush);

struct IndexPane {
  // The pane as a view gives it, for the indicator's bars (computed up to
  // `computed`), over the range [min, max].
  IndexPane(const CVxIndexView &view, uint32_t computed, double min, double max);

  RECT r{};
  uint32_t first = 0, end = 0;  // the visible chart bars [first, end)
  const uint32_t *times = nullptr;
  uint32_t timeCount = 0;
  const KLINEDATA *bars = nullptr;
  uint32_t barCount = 0;
  uint32_t computed = 0;
  double w = 0, g = 0, p = 0;
  double min = 0, max = 0, s = 0;
  bool inverted = false;
  bool hollowRising = false;
  EDibBitmap *picture = nullptr;

  int H() const { return r.bottom - r.top - PaneTitleHeight; }
  int PlotTop() const { return r.top + PaneTitleHeight; }
  // False for a pane with nothing to plot: no height, no span, no bars, or
  // bars that miss the visible time span.
  bool Plottable() const;
  // The bars of the indicator overlap the visible ones.
  bool Overlaps() const;
  int Y(double v) const;
  int XL(uint32_t i) const;
  int XR(uint32_t i) const { return XL(i) + static_cast<int>(w); }
  int XC(uint32_t i) const;
  // The data bar of chart bar i, or -1.
  int DataBar(uint32_t i) const;
  void Pixel(HDC dc, int x, int y, COLORREF c) const;
};

// A pen, a brush or a font selected for one step, released at its end.
template <typename Handle>
class ScopedGdi {
 public:
  ScopedGdi(HDC dc, Handle object) : dc_(dc), object_(object), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~ScopedGdi() {
    if (!object_) return;
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  ScopedGdi(const ScopedGdi &) = delete;
  ScopedGdi &operator=(const ScopedGdi &) = delete;
  Handle get() const { return object_; }

 private:
  HDC dc_;
  Handle object_;
  HGDIOBJ old_;
};

// Whether two rectangles meet.
inline bool Meets(const RECT &a, const RECT &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
inline RECT Common(const RECT &a, const RECT &b) {
  return RECT{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
              a.bottom < b.bottom ? a.bottom : b.bottom};
}

// FONT06 of the theme; with `points`, its copy of that many points.
HFONT CreatePlotFont(HDC dc, int points = 0);
// The colour a command or a line draws in when the formula gave none.
COLORREF InverseOfBackground();
void Segment(HDC dc, int x0, int y0, int x1, int y1);

// A dot of style 3 (ring), 10 (cross) or 9 (a square of side `thickness`)
// at (x, y) with the selected 1-pixel pen.
void DrawDot(HDC dc, int style, int x, int y, int thickness);

// The drawing commands' part of the plot: DRAWBMP before the lines, the
// others after them.
void PaintPictures(const CVxIndex &index, HDC dc, const IndexPane &pane);
void PaintCommands(const CVxIndex &index, HDC dc, const IndexPane &pane);
// The working orders' and open positions' price lines of the main pane.
void PaintPriceLines(HDC dc, const IndexPane &pane, int decimals, const CVxPlotMarks &marks);
