// The plot of an indicator in a chart pane: its output lines by style, the
// price marks, selection marks, the drawing commands and the chain, then
// the order and position lines; and the hit test of the lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/AntialiasedLine.h"
#include "foundation/ChartGraphics.h"
#include "foundation/EDibBitmap.h"
#include "foundation/ThemeSettings.h"
#include "indicators/IndexPaint.h"
#include "indicators/IndexPane.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataFileRecords.h"

namespace {

// Such an overlay is scaled to its own value range instead of the view's. The plot and the hit
// test both ask here; if they differed, clicks would miss the drawn lines.
bool OwnCoordinates(const CVxIndex &index) {
  return index.Kind() == kIndexOverMain && (index.flags & kIndexRelativeOverlay);
}

// The hit test uses this too, so a line left out of the plot cannot be hit.
bool Plotted(const CVxIndexVariable &v) { return (v.flags & kVarDrawn) && !v.IsHiddenLine() && v.style != 7; }

// The value of line v at data bar j; NaN where it holds none.
double ValueAt(const CVxIndexVariable &v, int j) {
  return static_cast<size_t>(j) < v.values.size() ? v.values[j] : NAN;
}
const KLINEDATA *BarAt(const CVxIndexVariable &v, int j) {
  const KLINEDATA *k = v.BarRecords();
  // The size of records counts bytes, so a last record that is cut short gives null instead of a
  // read past the end.
  return k && (static_cast<size_t>(j) + 1) * sizeof(KLINEDATA) <= v.records.size() ? &k[j] : nullptr;
}
const CVxTowerRecord *TowerAt(const CVxIndexVariable &v, int j) {
  const CVxTowerRecord *t = v.TowerRecords();
  return t && (static_cast<size_t>(j) + 1) * sizeof(CVxTowerRecord) <= v.records.size() ? &t[j] : nullptr;
}

// Pens and brushes of the falling, rising and flat bars.
struct BarInks {
  // Indexed by what Trend returns. The handles are deleted with the object, so a method that
  // selects one of these pens puts the old one back before it ends.
  HPEN pen[3];
  HBRUSH brush[3];
  COLORREF colour[3];
  BarInks(bool own, COLORREF explicitColour, COLORREF falling, COLORREF rising, COLORREF flat) {
    colour[0] = own ? explicitColour : falling;
    colour[1] = own ? explicitColour : rising;
    colour[2] = own ? explicitColour : flat;
    for (int i = 0; i < 3; ++i) {
      pen[i] = CreatePen(PS_SOLID, 1, colour[i]);
      brush[i] = CreateSolidBrush(colour[i]);
    }
  }
  ~BarInks() {
    for (int i = 0; i < 3; ++i) {
      DeleteObject(pen[i]);
      DeleteObject(brush[i]);
    }
  }
  BarInks(const BarInks &) = delete;
  BarInks &operator=(const BarInks &) = delete;
};

// 0 falling, 1 rising, 2 flat.
int Trend(double open, double close) { return open < close ? 1 : open > close ? 0 : 2; }

// Draws the lines of one indicator into one pane. For each line PlotOne calls StartMarks, then the
// methods of its style, which hand their points to Mark, and last DrawMarks. The index, view and
// pane are held by reference and must outlive the plotter.
class Plotter {
 public:
  Plotter(const CVxIndex &index, HDC dc, const CVxIndexView &view, const IndexPane &pane, double factor)
      : index_(index), dc_(dc), view_(view), pane_(pane), factor_(factor),
        divisor_(index.priceDivisor ? index.priceDivisor : 1) {}

  // A bar without a finite value breaks the line. The values 5, 6, NaN, 7 give a pixel at 5, a
  // segment to 6, a gap and a pixel at 7.
  void Line(const CVxIndexVariable &v) {
    const COLORREF c = v.LineColour();
    const bool smooth = view_.antialias && v.thickness == 1 && pane_.picture;
    // A smoothed line is written straight into the picture and needs no pen; ScopedGdi selects
    // nothing for a null handle. Thicker lines, and panes without a picture, use the ordinary pen.
    ScopedGdi pen(dc_, smooth ? nullptr : CreatePen(PS_SOLID, static_cast<int>(v.thickness), c));
    bool running = false;
    POINT prev{};
    for (uint32_t i = pane_.first; i < pane_.end; ++i) {
      const int j = pane_.DataBar(i);
      const double value = j >= 0 ? ValueAt(v, j) : NAN;
      if (!std::isfinite(value)) {
        running = false;
        continue;
      }
      const POINT pt{pane_.XC(i), pane_.Y(value)};
      if (!running) {
        // The start of a run is drawn as a pixel, so a value with gaps on both sides still shows.
        pane_.Pixel(dc_, pt.x, pt.y, c);
        Mark(pt);
      } else if (smooth) {
        DrawAntialiasedLineOnDib(pane_.picture, prev.x, prev.y, pt.x, pt.y, c);
        // When several bars fall on one pixel, a repeated point would make a segment without
        // length, so it is skipped.
        Mark(pt);
      } else if (pt.x != prev.x || pt.y != prev.y) {
        Segment(dc_, prev.x, prev.y, pt.x, pt.y);
        Mark(pt);
      }
      prev = pt;
      running = true;
    }
  }

  // Each visible bar with a finite value of the line: f(bar, data bar, value).
  template <typename F>
  void EachValue(const CVxIndexVariable &v, F &&f) {
    for (uint32_t i = pane_.first; i < pane_.end; ++i) {
      const int j = pane_.DataBar(i);
      const double value = j >= 0 ? ValueAt(v, j) : NAN;
      if (std::isfinite(value)) f(i, j, value);
    }
  }

  void Stick(const CVxIndexVariable &v) {
    const bool own = v.flags & kVarOwnColour;
    const COLORREF line = v.LineColour();
    // Sticks start at zero, or at the edge of the range nearest to it: a range of 10 to 50 gives
    // 10, one of -50 to -10 gives -10.
    const double base = std::clamp(0.0, pane_.min, pane_.max);
    const int yb = pane_.Y(base);
    EachValue(v, [&](uint32_t i, int, double value) {
      COLORREF c = line;
      // Only style 1 takes its colour from the sign of the value; style 8 keeps the line's colour.
      if (v.style == 1 && !own) c = value >= 0 ? ThemeColors[2] : ThemeColors[1];
      const int x = pane_.XC(i), y = pane_.Y(value);
      if (y == yb) {
        pane_.Pixel(dc_, x, y, c);
      } else {
        ScopedGdi pen(dc_, CreatePen(PS_SOLID, 1, c));
        Segment(dc_, x, yb, x, y);
      }
      Mark(POINT{x, y});
    });
  }

  void Volume(const CVxIndexVariable &v) {
    const bool own = v.flags & kVarOwnColour;
    const BarInks inks(own, v.LineColour(), ThemeColors[1], ThemeColors[2], ThemeColors[2]);
    const double base = std::clamp(0.0, pane_.min, pane_.max);
    const int yb = pane_.Y(base);
    EachValue(v, [&](uint32_t i, int j, double value) {
      const KLINEDATA &bar = pane_.bars[j];
      // An unchanged bar counts as rising here, unlike in Trend, so only entries 0 and 1 of the
      // inks are used.
      const int k = bar.open <= bar.close ? 1 : 0;
      const int yv = pane_.Y(value);
      // Both ends are cut to the plot, and bottom is exclusive. With the base at y 200, a value at
      // 199 or at 200 leaves at most one row, and both are drawn on row 199.
      const int top = std::max(std::min(yb, yv), pane_.PlotTop());
      const int bottom = std::min(std::max(yb, yv), static_cast<int>(pane_.r.bottom) + 1);
      const int xl = pane_.XL(i), xr = pane_.XR(i);
      HGDIOBJ old = SelectObject(dc_, inks.pen[k]);
      if (bottom - top > 1) {
        const RECT body{xl, top, xr, bottom};
        if (xr - xl <= 1)
          Segment(dc_, xl, top, xl, bottom);
        else if (k == 1 && view_.hollowRising)
          FrameRect(dc_, &body, inks.brush[k]);
        else
          FillRect(dc_, &body, inks.brush[k]);
      } else if (xr - xl <= 1) {
        pane_.Pixel(dc_, xl, bottom - 1, inks.colour[k]);
      } else {
        Segment(dc_, xl, bottom - 1, xr, bottom - 1);
      }
      SelectObject(dc_, old);
      // The mark sits at the value's end of the bar. With a range that does not rise above zero
      // the bars hang from the top of an upright pane, so that end is the lower one.
      Mark(POINT{pane_.XC(i), pane_.max <= 0 ? bottom - 1 : top});
    });
  }

  void Dots(const CVxIndexVariable &v) {
    const COLORREF c = v.LineColour();
    // DrawDot expects a 1-pixel pen; the line's thickness is passed on as the side of the square
    // of style 9.
    ScopedGdi pen(dc_, CreatePen(PS_SOLID, 1, c));
    EachValue(v, [&](uint32_t i, int, double value) {
      const POINT pt{pane_.XC(i), pane_.Y(value)};
      DrawDot(dc_, v.style, pt.x, pt.y, static_cast<int>(v.thickness));
      Mark(pt);
    });
  }

  // Style 4 draws candles, style 5 bars with an open and a close tick. Both read the line's bar
  // records, not its values, and divide the integer prices by divisor_ to reach the pane's scale.
  void Candles(const CVxIndexVariable &v) {
    const bool own = v.flags & kVarOwnColour;
    const BarInks inks(own, v.LineColour(), ThemeColors[1], ThemeColors[2], InverseOfBackground());
    const bool candle = v.style == 4;
    for (uint32_t i = pane_.first; i < pane_.end; ++i) {
      const int j = pane_.DataBar(i);
      const KLINEDATA *bar = j >= 0 ? BarAt(v, j) : nullptr;
      if (!bar) continue;
      const int k = Trend(bar->open, bar->close);
      const int xl = pane_.XL(i), xr = pane_.XR(i), m = (xl + xr) / 2;
      const int yo = pane_.Y(bar->open / divisor_), yc = pane_.Y(bar->close / divisor_);
      const int yh = pane_.Y(bar->high / divisor_), yl = pane_.Y(bar->low / divisor_);
      const bool narrow = xr - xl <= 1;
      HGDIOBJ old = SelectObject(dc_, inks.pen[k]);
      const COLORREF dot = own ? v.LineColour() : k == 0 ? inks.colour[0] : inks.colour[1];
      if (candle) {
        // The larger price has the smaller y only in an upright pane, so the upper and lower ends
        // are found by comparing rows. The same holds for the wicks below.
        int top = std::min(yo, yc), bottom = std::max(yo, yc);
        if (top == bottom && narrow) {
          pane_.Pixel(dc_, xl, top, dot);
        } else if (top == bottom) {
          Segment(dc_, xl, top, xr, top);
        } else if (narrow) {
          Segment(dc_, xl, top, xl, bottom + 1);
        } else {
          const int lift = pane_.inverted ? 1 : 0;
          const RECT body{xl, top - lift, xr, bottom + 1 - lift};
          if (k != 0 && view_.hollowRising)
            FrameRect(dc_, &body, inks.brush[1]);
          else
            FillRect(dc_, &body, k == 0 ? inks.brush[0] : inks.brush[1]);
        }
        // The wicks are drawn only outside the body, so a hollow body stays empty inside.
        const int high = std::min(yh, yl), low = std::max(yh, yl);
        if (high < top) Segment(dc_, m, high, m, top);
        if (low > bottom) Segment(dc_, m, bottom + 1, m, low + 1);
      } else {
        const int top = std::min(yh, yl), bottom = std::max(yh, yl);
        if (top == bottom) {
          if (narrow)
            pane_.Pixel(dc_, xl, top, dot);
          else
            Segment(dc_, xl, top, xr, top);
        } else if (narrow) {
          Segment(dc_, xl, top, xl, bottom + 1);
        } else {
          // The open tick is three fifths of the left half: with xl = 10 and xr = 20, m is 15 and
          // t is 3, so it runs from 12 to 15.
          const int t = (m - xl) * 3 / 5;
          Segment(dc_, m, top, m, bottom + 1);
          Segment(dc_, m - t, yo, m, yo);
          Segment(dc_, m, yc, xr + (m + 1 >= xr && t != 0 ? 1 : 0), yc);
        }
      }
      SelectObject(dc_, old);
      Mark(POINT{m, yc});
    }
    // Highest and lowest price are marked for the first candle or bar line in the theme's colours;
    // marked_ keeps further lines of this indicator from adding theirs.
    if (!own && !marked_) PriceMarks(v);
  }

  void Towers(const CVxIndexVariable &v) {
    const bool own = v.flags & kVarOwnColour;
    const BarInks inks(own, v.LineColour(), ThemeColors[1], ThemeColors[2], ThemeColors[2]);
    for (uint32_t i = pane_.first; i < pane_.end; ++i) {
      const int j = pane_.DataBar(i);
      const CVxTowerRecord *t = j >= 0 ? TowerAt(v, j) : nullptr;
      if (!t) continue;
      const int xl = pane_.XL(i), xr = pane_.XR(i);
      // The lower edge y1 is exclusive. A block of one row becomes a line, one of a single column
      // a vertical line, and one of both a pixel, because a filled or framed rectangle needs some
      // extent each way.
      auto block = [&](int k, int y0, int y1, bool hollow) {
        HGDIOBJ old = SelectObject(dc_, inks.pen[k]);
        const int top = std::min(y0, y1), bottom = std::max(y0, y1);
        if (bottom - top <= 1 && xr - xl <= 1)
          pane_.Pixel(dc_, xl, top, inks.colour[k]);
        else if (bottom - top <= 1)
          Segment(dc_, xl, top, xr, top);
        else if (xr - xl <= 1)
          Segment(dc_, xl, top, xl, bottom);
        else {
          const RECT r{xl, top, xr, bottom};
          if (hollow)
            FrameRect(dc_, &r, inks.brush[k]);
          else
            FillRect(dc_, &r, inks.brush[k]);
        }
        SelectObject(dc_, old);
      };
      // Kinds up to 2 draw only the rising block a to b, 4 and 5 only the falling block c to d,
      // and 3 and 6 both. IndexHitTest repeats these conditions and must change with them.
      const bool one = t->kind < 4 || t->kind == 6, two = t->kind > 2;
      if (one) {
        const int ya = pane_.Y(t->a / divisor_), yb = pane_.Y(t->b / divisor_);
        // The added row keeps a block visible when a and b fall on the same y: 50 and 50 become 50
        // to 51, drawn as a line on row 50.
        block(1, std::min(ya, yb), std::max(ya, yb) + 1, view_.hollowRising);
      }
      if (two) {
        // From y(c) to one row past y(d), normalised as a rectangle.
        const int yc = pane_.Y(t->c / divisor_), yd = pane_.Y(t->d / divisor_) + 1;
        // With y(c) = 80 and y(d) = 60, yd is 61 and the block goes from 62 to 81, covering rows
        // 62 to 80. The other way round, 60 and 80 cover rows 60 to 80.
        if (yd < yc)
          block(0, yd + 1, yc + 1, false);
        else
          block(0, yc, yd, false);
      }
      Mark(POINT{(xl + xr) / 2, pane_.Y((one ? t->a : t->c) / divisor_)});
    }
  }

  // Adds up the volume of the visible bars by the value of the line and draws each sum as a
  // translucent strip from the right edge.
  void Histogram(const CVxIndexVariable &v) {
    const int H = pane_.H();
    // One bin for every 15 pixels of height: 300 pixels give 20. The upper limit is the size of
    // sums and must stay equal to it.
    const int n = std::clamp(H / 15, 1, 128);
    float sums[128] = {};
    // Plottable has already ruled out a range without span, so the division by bin below has a
    // divisor.
    const double bin = (pane_.max - pane_.min) / n;
    for (uint32_t i = pane_.first; i < pane_.end; ++i) {
      const int j = pane_.DataBar(i);
      const double value = j >= 0 ? ValueAt(v, j) : NAN;
      if (!std::isfinite(value) || static_cast<uint32_t>(j) >= pane_.barCount) continue;
      // With a range of 0 to 100 and 20 bins, 12 falls into bin 2, and 100 gives 20 and is left
      // out. Floor matters below the range: -3 gives -1 and is dropped, where truncation would
      // count it in bin 0.
      const int u = static_cast<int>(std::floor((value - pane_.min) / bin));
      if (u >= 0 && u < n) sums[u] += static_cast<float>(pane_.bars[j].volume);
    }
    const float largest = *std::max_element(sums, sums + n);
    // Without volume there is nothing to draw, and largest is a divisor below.
    if (!(largest > 0.01f)) return;
    const int width = pane_.r.right - pane_.r.left;
    if (width <= 0) return;
    // AlphaBlend copies from a DC, so the strip colour is first poured into a bitmap as wide as
    // the pane. One bitmap serves all the strips.
    HDC source = CreateCompatibleDC(dc_);
    HBITMAP fill = CreateCompatibleBitmap(dc_, width, 16);
    HGDIOBJ old = SelectObject(source, fill);
    const RECT all{0, 0, width, 16};
    HBRUSH brush = CreateSolidBrush(ThemeColors[4]);
    FillRect(source, &all, brush);
    DeleteObject(brush);
    for (int u = 0; u < n; ++u) {
      if (sums[u] <= 0) continue;
      const int right = pane_.r.right - 1;
      // The largest sum spans nearly the whole pane: with left 0 and right 401 it starts at x = 1
      // and is 399 wide, and half of it starts at 200 and is 200 wide.
      const int x = static_cast<int>((pane_.r.right - 1) - (pane_.r.right - pane_.r.left - 2) / largest * sums[u]);
      // Bin 0 holds the lowest values, so it gets the largest offset and lands at the bottom of an
      // upright pane. An inverted pane counts the same offset up from its bottom.
      const int row = (n - 1 - u) * 15;
      const int top = pane_.inverted ? pane_.r.bottom - 16 - row : pane_.PlotTop() + 6 + row;
      if (right - x <= 0) continue;
      AlphaBlend(dc_, x, top, right - x, 10, source, 0, 0, right - x, 10, BLENDFUNCTION{AC_SRC_OVER, 0, 72, 0});
    }
    // The bitmap has to be deselected before it can be deleted.
    SelectObject(source, old);
    DeleteObject(fill);
    DeleteDC(source);
  }

  // The selection marks, once the line's points are known: the first, then
  // each at least 70 pixels right of the last.
  void StartMarks() {
    // Needed before each line, or the points and the spacing of the previous line would carry
    // over. INT32_MIN stands for no mark yet.
    marks_.clear();
    lastMark_ = INT32_MIN;
  }
  // Points must come from left to right. Of the x values 10, 50, 80, 149 and 150, those at 10, 80
  // and 150 are kept. Nothing is gathered unless the indicator is selected.
  void Mark(POINT p) {
    if (!index_.selected) return;
    if (lastMark_ != INT32_MIN && p.x < lastMark_ + 70) return;
    lastMark_ = p.x;
    marks_.push_back(p);
  }
  // XOR with white inverts the pixels beneath, so the marks come after the line they sit on. A
  // second square on the same spot would undo the first; the spacing of Mark prevents that within
  // a line.
  void DrawMarks() {
    if (marks_.empty()) return;
    const int rop = SetROP2(dc_, R2_XORPEN);
    ScopedGdi pen(dc_, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    for (const POINT &p : marks_)
      for (int y = p.y - 2; y <= p.y + 2; ++y) Segment(dc_, p.x - 2, y, p.x + 3, y);
    SetROP2(dc_, rop);
  }

 private:
  // The first pass finds the extremes of the visible bars, the second marks the leftmost bar that
  // reaches each. The prices are compared as integers, so equality is exact.
  void PriceMarks(const CVxIndexVariable &v) {
    marked_ = true;
    int32_t highest = INT32_MIN, lowest = INT32_MAX;
    for (uint32_t i = pane_.first; i < pane_.end; ++i) {
      const int j = pane_.DataBar(i);
      if (const KLINEDATA *bar = j >= 0 ? BarAt(v, j) : nullptr) {
        highest = std::max(highest, bar->high);
        lowest = std::min(lowest, bar->low);
      }
    }
    // No visible bar has a record, so both limits still hold their starting values.
    if (highest == INT32_MIN) return;
    bool highDone = false, lowDone = false;
    for (uint32_t i = pane_.first; i < pane_.end && !(highDone && lowDone); ++i) {
      const int j = pane_.DataBar(i);
      const KLINEDATA *bar = j >= 0 ? BarAt(v, j) : nullptr;
      if (!bar) continue;
      const int m = (pane_.XL(i) + pane_.XR(i)) / 2;
      if (!highDone && bar->high == highest) {
        PriceMark(m, highest, true);
        highDone = true;
      }
      if (!lowDone && bar->low == lowest) {
        PriceMark(m, lowest, false);
        lowDone = true;
      }
    }
  }
  void PriceMark(int m, int32_t price, bool high) {
    const double value = price / divisor_;
    char format[16], text[64];
    // Builds the format for the text, such as "%.2f" for two decimals. The clamp also bounds the
    // length of the printed number.
    std::snprintf(format, sizeof format, "%%.%df", std::clamp(static_cast<int>(index_.decimals), 0, 10));
    // The factor changes only the printed number; the y below comes from the unscaled value, which
    // fits the pane's range.
    std::snprintf(text, sizeof text, format, value * factor_);
    const int n = static_cast<int>(std::strlen(text));
    SIZE size{};
    GetTextExtentPoint32A(dc_, text, n, &size);
    const int y = pane_.Y(value);
    const COLORREF arrow = ThemeColors[12];
    // The label goes left of the bar when it fits. With the pane at 0 and a text 40 wide, a bar at
    // 60 leaves 5 and the text starts at 7; a bar at 50 would give -5, so the label goes right.
    const bool left = pane_.r.left < m - size.cx - 15;
    const int dir = left ? -1 : 1;
    // The arrow's tip is one pixel from the bar, widens to three and then five rows, and a shaft
    // follows out to 11. The text keeps clear of it by starting 13 away.
    pane_.Pixel(dc_, m + dir, y, arrow);
    for (int k = -1; k <= 1; ++k) pane_.Pixel(dc_, m + 2 * dir, y + k, arrow);
    for (int k = -2; k <= 2; ++k) pane_.Pixel(dc_, m + 3 * dir, y + k, arrow);
    for (int x = 4; x <= 11; ++x) pane_.Pixel(dc_, m + x * dir, y, arrow);
    const int x = left ? m - 13 - size.cx : m + 13;
    // The text is centred on the price, then held in the pane: a high label does not rise into the
    // title strip, and a low one may hang at most 4 pixels below the bottom.
    int top = y - size.cy / 2;
    if (high) top = std::max(top, pane_.PlotTop());
    else if (top + size.cy > pane_.r.bottom + 4) top = pane_.r.bottom + 4 - size.cy;
    const COLORREF was = SetTextColor(dc_, ThemeColors[42]);
    TextOutA(dc_, x, top, text, n);
    SetTextColor(dc_, was);
  }

  const CVxIndex &index_;
  HDC dc_;
  const CVxIndexView &view_;
  const IndexPane &pane_;
  double factor_;
  double divisor_;
  bool marked_ = false;
  std::vector<POINT> marks_;
  int lastMark_ = INT32_MIN;
};

// Draws one indicator and, if the view is chained, those linked behind it. The price lines come
// last, so they lie above the whole chain.
void PlotOne(const CVxIndex &index, HDC dc, const CVxIndexView &view, double factor, bool top,
             const CVxPlotMarks &marks) {
  double min = view.low, max = view.high;
  if (OwnCoordinates(index) && !IndexValueRange(index, view, false, min, max)) return;
  const IndexPane pane(view, index.computed, min, max);
  if (index.name[0] && pane.Plottable()) {
    ScopedGdi font(dc, CreatePlotFont(dc));
    // Text colour and background mode are put back after the commands, so that what is painted
    // next starts from the caller's settings.
    const COLORREF text = SetTextColor(dc, ThemeColors[12]);
    const int mode = SetBkMode(dc, TRANSPARENT);
    PaintPictures(index, dc, pane);
    Plotter plot(index, dc, view, pane, factor);
    for (const CVxIndexVariable &v : index.vars) {
      if (!Plotted(v)) continue;
      plot.StartMarks();
      switch (v.style) {
        case 0:
          if (v.thickness) plot.Line(v);
          break;
        case 11:
          // The strips go first so that the line stays visible on top. They are drawn even with a
          // thickness of 0, which drops only the line.
          plot.Histogram(v);
          if (v.thickness) plot.Line(v);
          break;
        case 1:
        case 8:
          plot.Stick(v);
          break;
        case 2:
          plot.Volume(v);
          break;
        case 3:
        case 9:
        case 10:
          plot.Dots(v);
          break;
        case 4:
        case 5:
          plot.Candles(v);
          break;
        case 6:
          plot.Towers(v);
          break;
        default:
          break;
      }
      plot.DrawMarks();
    }
    PaintCommands(index, dc, pane);
    SetBkMode(dc, mode);
    SetTextColor(dc, text);
  }
  if (view.chained && index.next) {
    CVxIndexView next = view;
    for (const CVxIndex *n = index.next; n; n = n->next) {
      // This loop walks the whole chain, so the calls must not do so too: with A, B and C linked,
      // B's call would draw C and the loop would draw it again. The linked ones also print their
      // prices with a factor of 1.
      next.chained = false;
      PlotOne(*n, dc, next, 1, false, marks);
    }
  }
  if (top && index.name[0] && pane.Plottable()) PaintPriceLines(dc, pane, index.decimals, marks);
}

}  // namespace

void IndexPlot(const CVxIndex &index, HDC dc, const CVxIndexView &view, const CVxPlotMarks &marks) {
  PlotOne(index, dc, view, view.factor, true, marks);
}

// --- the hit test ---
bool IndexHitTest(const CVxIndex &index, const CVxIndexView &view, POINT pt) {
  double min = view.low, max = view.high;
  if (OwnCoordinates(index) && !IndexValueRange(index, view, false, min, max)) return false;
  const IndexPane pane(view, index.computed, min, max);
  if (!index.name[0] || !pane.Plottable()) return false;
  const double divisor = index.priceDivisor ? index.priceDivisor : 1;
  const double base = std::clamp(0.0, pane.min, pane.max);
  for (const CVxIndexVariable &v : index.vars) {
    if (!Plotted(v)) continue;
    bool running = false;
    POINT prev{};
    for (uint32_t i = pane.first; i < pane.end; ++i) {
      const int j = pane.DataBar(i);
      if (j < 0) {
        running = false;
        continue;
      }
      const int xl = pane.XL(i), xr = pane.XR(i), xc = pane.XC(i);
      // One pixel of tolerance on either side of the bar's columns; the vertical tests of bars,
      // blocks and sticks allow the same.
      const bool inSlot = pt.x >= xl - 1 && pt.x <= xr + 1;
      switch (v.style) {
        case 4:
        case 5:
          if (const KLINEDATA *bar = BarAt(v, j)) {
            const int yh = pane.Y(bar->high / divisor), yl = pane.Y(bar->low / divisor);
            if (inSlot && pt.y >= std::min(yh, yl) - 1 && pt.y <= std::max(yh, yl) + 1) return true;
          }
          break;
        case 6:
          if (const CVxTowerRecord *t = TowerAt(v, j)) {
            auto box = [&](int32_t a, int32_t b) {
              const int ya = pane.Y(a / divisor), yb = pane.Y(b / divisor);
              return inSlot && pt.y >= std::min(ya, yb) - 1 && pt.y <= std::max(ya, yb) + 1;
            };
            if ((t->kind < 4 || t->kind == 6) && box(t->a, t->b)) return true;
            if (t->kind > 2 && box(t->c, t->d)) return true;
          }
          break;
        case 1:
        case 2:
        case 8: {
          const double value = ValueAt(v, j);
          if (!std::isfinite(value)) break;
          // A volume bar can be hit across its full width, a stick only on its own column and the
          // one on each side.
          const bool x = v.style == 2 ? inSlot : pt.x >= xc - 1 && pt.x <= xc + 1;
          const int yb = pane.Y(base), yv = pane.Y(value);
          if (x && pt.y >= std::min(yb, yv) - 1 && pt.y <= std::max(yb, yv) + 1) return true;
          break;
        }
        case 3:
        case 9:
        case 10: {
          const double value = ValueAt(v, j);
          // The point may be up to 3 pixels off in each direction, whatever the size of the dot.
          if (std::isfinite(value) && std::abs(pt.x - xc) < 4 && std::abs(pt.y - pane.Y(value)) < 4) return true;
          break;
        }
        case 0:
        case 11: {
          const double value = ValueAt(v, j);
          // A line without thickness is not drawn. For style 11 this leaves nothing to hit, since
          // the volume strips are not tested.
          if (!v.thickness) break;
          if (!std::isfinite(value)) {
            running = false;
            break;
          }
          const POINT p{xc, pane.Y(value)};
          // The start of a run is tested as a dot, as it is drawn. Later points are tested by the
          // segment from the previous one, which catches clicks between two bars.
          if (!running) {
            if (std::abs(pt.x - p.x) < 4 && std::abs(pt.y - p.y) < 4) return true;
          } else if ((p.x != prev.x || p.y != prev.y) && IsPointNearSegment(pt.x, pt.y, prev.x, prev.y, p.x, p.y)) {
            return true;
          }
          prev = p;
          running = true;
          break;
        }
        default:
          break;
      }
    }
  }
  return false;
}
