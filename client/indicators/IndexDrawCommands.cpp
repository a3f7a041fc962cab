// The drawing commands of a formula: their evaluation over the bars into
// condition bits and argument arrays, the two pane backgrounds, and the
// painting of the others bar by bar within the plot.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/ThemeSettings.h"
#include "indicators/FormulaEvaluator.h"
#include "indicators/IndexDrawPictures.h"
#include "indicators/IndexPaint.h"
#include "indicators/IndexPane.h"
#include "indicators/IndexSeries.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataFileRecords.h"

// Eight bars share a byte, lowest bit first: bar 10 is bit 2 of byte 1. A bar beyond the reserved
// bytes is ignored without a sign, so Reserve has to run before.
void CVxIndexDraw::SetBit(uint32_t bar, bool on) {
  if (bar / 8 >= conditionBits.size()) return;
  const uint8_t bit = static_cast<uint8_t>(1u << (bar % 8));
  conditionBits[bar / 8] = on ? (conditionBits[bar / 8] | bit) : (conditionBits[bar / 8] & ~bit);
}

// Grows the arrays and never shrinks them, so results of earlier bars survive a run that starts at
// a later bar. Nine bars need (9 + 7) / 8 = 2 bytes. New places start as false and 0.
void CVxIndexDraw::Reserve(uint32_t count) {
  const size_t bytes = (static_cast<size_t>(count) + 7) / 8;
  if (conditionBits.size() < bytes) conditionBits.resize(bytes, 0);
  for (auto &v : values)
    if (v.size() < count) v.resize(count, 0);
}

// Fills the condition bits and argument arrays for bars [first, first + count). Scratch arrays
// count from 0 and the stored ones from the first bar of the series, hence the first + k below.
// The context covers [0, end), so an expression has the bars before first within its range. The
// two backgrounds are left out because PaintBackground evaluates them itself while painting.
void CVxIndexDraw::Evaluate(CVxIndex &owner, const char *code, int periodKind, int periodLength, const STKINFO *info,
                            const KLINEDATA *bars, uint32_t first, uint32_t count, uint32_t priceDivisor) {
  if (count == 0 || !bars || command == kDrawBkBmp || command == kDrawGbk) return;
  const uint32_t end = first + count;
  Reserve(end);
  const IndexBarContext context = IndexSeriesContext(owner, code, periodKind, periodLength, info, bars, end, priceDivisor);
  ScratchSeries scratch(count);
  ScratchMarks marks(count);
  // A missing expression yields zeros, so an absent argument reads as 0 and an absent condition as
  // false. The need array marks the bars whose values are used afterwards; null asks for all of
  // them.
  auto series = [&](const std::shared_ptr<CVxIndexExpression> &e, const uint8_t *need) {
    if (e)
      EvaluateSeries(*e, context, first, end, scratch.data(), need);
    else
      std::fill(scratch.data(), scratch.data() + count, 0.0);
  };
  // A NaN condition counts as false.
  auto truth = [](double v) { return v != 0 && !std::isnan(v); };
  // A line needs two conditions, its start in condition and its end in args[1], and they are
  // paired in turn: after a start, further starts are ignored until an end is met. Starts 1,1,0,0
  // with ends 0,0,1,1 give the marks 1,0,2,0. A bar where both hold while no line is open counts
  // as a start.
  if (command == kDrawLine) {
    for (uint32_t i = first; i < end; ++i) SetBit(i, false);
    ScratchSeries starts(count), ends(count);
    series(condition, nullptr);
    // Copied out because the next call of series overwrites the same scratch array.
    std::copy(scratch.data(), scratch.data() + count, starts.data());
    series(args[1], nullptr);
    std::copy(scratch.data(), scratch.data() + count, ends.data());
    bool pending = false;
    for (uint32_t k = 0; k < count; ++k) {
      if (!pending && truth(starts[k])) {
        SetBit(first + k, true);
        marks[k] = 1;
        pending = true;
      } else if (pending && truth(ends[k])) {
        SetBit(first + k, true);
        marks[k] = 2;
        pending = false;
      } else {
        marks[k] = 0;
      }
    }
    // Keeps an argument just on the bars of one kind: slot 0 is the price at a start, slots 2 and
    // 3 belong to the end. Slot 1 stays unused, since args[1] is a condition and not a value to
    // draw.
    auto store = [&](int slot, const std::shared_ptr<CVxIndexExpression> &e, uint8_t kind) {
      ScratchMarks need(count);
      for (uint32_t k = 0; k < count; ++k) need[k] = marks[k] == kind;
      series(e, need.data());
      for (uint32_t k = 0; k < count; ++k)
        if (marks[k] == kind) values[slot][first + k] = scratch[k];
    };
    store(0, args[0], 1);
    store(2, args[2], 2);
    store(3, args[3], 2);
    return;
  }
  // These two commands have no condition. Their bits stay false, and PaintCommands goes by the
  // data bar instead.
  const bool conditioned = command != kDrawKLine && command != kDrawBarLine;
  if (conditioned) {
    series(condition, nullptr);
    for (uint32_t k = 0; k < count; ++k) {
      marks[k] = truth(scratch[k]) ? 1 : 0;
      SetBit(first + k, marks[k]);
    }
  }
  int slots = 0;
  // Set where the painter needs values on bars that fail the condition. FillBand and PartLine also
  // read the bar before, whose own condition may be false, and the self-drawn bars have no
  // condition at all.
  bool everyBar = false;
  switch (command) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kPolyLine: slots = 1; break;
    case kDrawNumber: slots = 3; break;
    case kStickLine:
    case kDrawSl: slots = 4; break;
    case kFillRgn: slots = 2, everyBar = true; break;
    case kDrawKLine:
    case kDrawBarLine: slots = 4, everyBar = true; break;
    case kPartLine: slots = 1, everyBar = true; break;
    default: break;
  }
  for (int a = 0; a < slots; ++a) {
    series(args[a], everyBar ? nullptr : marks.data());
    // Bars that fail the condition keep whatever the array held, so a reader has to test the bit
    // before it uses the value.
    for (uint32_t k = 0; k < count; ++k)
      if (everyBar || marks[k]) values[a][first + k] = scratch[k];
  }
}

// --- backgrounds ---
namespace {

// Rounds by adding 0.5 and cutting, so 254.6 becomes 255. The clamp comes before the cast because
// converting a double outside the integer's range is undefined. The mask leaves the three colour
// bytes, and a value that is not finite gives black.
COLORREF ColourOf(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<COLORREF>(static_cast<int64_t>(std::trunc(std::clamp(v + 0.5, -1e15, 1e15)))) & 0xFFFFFF;
}

// Mixes channel by channel: t 0 gives a, t 1 gives b, and channels 0 and 200 at t 0.25 give 50.
COLORREF Blend(COLORREF a, COLORREF b, double t) {
  auto ch = [t](int x, int y) { return static_cast<int>(x + (y - x) * t); };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// Evaluates the command for a single bar, the one at or before the last visible time, and fills
// the pane by that result. The background therefore depends on which bars are in view, and nothing
// is stored in the command's arrays.
void PaintBackground(const CVxIndex &owner, CVxIndexDraw &d, HDC dc, const char *code, int periodKind,
                     uint32_t periodLength, const STKINFO *info, const CVxIndexView &view) {
  if ((d.command != kDrawBkBmp && d.command != kDrawGbk) || !d.condition) return;
  const IndexPane pane(view, owner.computed, 0, 1);
  if (!pane.bars || !pane.barCount || pane.first >= pane.end) return;
  const uint32_t t = pane.times[pane.end - 1];
  // The indicator's own series must begin before the last visible time and reach at least the
  // first visible one, otherwise there is no bar that fits the view.
  if (pane.bars[0].time >= t || pane.bars[pane.barCount - 1].time < pane.times[pane.first]) return;
  const int j = FindBarAtOrBefore(pane.bars, static_cast<int>(pane.barCount), t);
  if (j < 0) return;
  // The calls keep their values in the indicator.
  const IndexBarContext context =
      IndexSeriesContext(const_cast<CVxIndex &>(owner), code, periodKind, static_cast<int>(periodLength), info, pane.bars,
                 static_cast<uint32_t>(j) + 1, owner.priceDivisor);
  // Works out bar j alone. The context ends at j + 1, so bars after the last visible one lie
  // outside it. A missing expression counts as 0.
  auto at = [&](const std::shared_ptr<CVxIndexExpression> &e) {
    double v = 0;
    if (e) EvaluateSeries(*e, context, static_cast<uint32_t>(j), static_cast<uint32_t>(j) + 1, &v);
    return v;
  };
  const double on = at(d.condition);
  if (on == 0 || std::isnan(on)) return;
  const RECT &r = pane.r;
  const int left = r.left + 1, top = pane.PlotTop();
  if (d.command == kDrawBkBmp) {
    HBITMAP picture = CommandPicture(d);
    if (!picture) return;
    const SIZE size = PictureSize(picture);
    // Drawn from the top left corner and cut where the picture is larger than the pane.
    const int width = std::min<int>(size.cx, r.right - left) - 1;
    const int height = std::min<int>(size.cy, r.bottom - top);
    CopyPicture(dc, picture, left, top, width, height, 0, 0, false);
    return;
  }
  const COLORREF c1 = ColourOf(at(d.args[0])), c2 = ColourOf(at(d.args[1]));
  const double dv = at(d.args[2]);
  // Rounded as in ColourOf, so 0.6 gives 1. A value that is not finite becomes -1, which matches
  // neither direction and paints nothing.
  const int mode = std::isfinite(dv) ? static_cast<int>(std::trunc(std::clamp(dv + 0.5, -1e9, 1e9))) : -1;
  // Mode 0 runs the colours from left to right, mode 1 from top to bottom, with a new pen for each
  // column or row. The divisor cannot be 0, because the loop body runs only when the plot has some
  // width or height.
  if (mode == 0) {
    for (int x = left; x <= r.right - 2; ++x) {
      ScopedGdi pen(dc, CreatePen(PS_SOLID, 1, Blend(c1, c2, static_cast<double>(x - left) / (r.right - left))));
      Segment(dc, x, top, x, r.bottom);
    }
  } else if (mode == 1) {
    for (int y = top; y <= r.bottom - 1; ++y) {
      ScopedGdi pen(dc, CreatePen(PS_SOLID, 1, Blend(c1, c2, static_cast<double>(y - top) / (r.bottom - top))));
      Segment(dc, left, y, r.right - 1, y);
    }
  }
}

}  // namespace

void IndexPaintBackgrounds(const CVxIndex &index, HDC dc, const char *code, int periodKind, uint32_t periodLength,
                           const STKINFO *info, const CVxIndexView &view) {
  // The following indicators are included only when the view is chained. One without a name is
  // passed over, but the walk goes on behind it.
  for (const CVxIndex *i = &index; i; i = view.chained ? i->next : nullptr) {
    if (!i->name[0]) continue;
    for (const auto &d : i->draws)
      if (d) PaintBackground(*i, *d, dc, code, periodKind, periodLength, info, view);
  }
}

// --- the commands within the plot ---
namespace {

// A bar outside the array gives NaN, so the isfinite tests of the painters cover missing bars and
// undefined values alike.
double Arg(const CVxIndexDraw &d, int slot, int j) {
  const std::vector<double> &v = d.values[slot];
  return j >= 0 && static_cast<size_t>(j) < v.size() ? v[j] : NAN;
}

// Right and bottom edges are outside, as with GDI rectangles.
bool Inside(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Stored in last.x to say that no point is held; real pixel columns stay far below it.
constexpr int kNoPoint = INT32_MAX;

// Paints one command bar by bar. What has to pass from one bar to the next is kept in the
// command's last point and not here, so PaintCommands clears that point first and then calls At in
// rising bar order. A colour of -1 stands for the inverse of the background.
class CommandPainter {
 public:
  CommandPainter(HDC dc, const IndexPane &pane, CVxIndexDraw &d)
      : dc_(dc), pane_(pane), d_(d), colour_(d.colour == -1 ? InverseOfBackground() : static_cast<COLORREF>(d.colour)) {}

  // bar is a position on the pane's time axis, j the matching index into the command's arrays.
  // FillBand and PartLine read prevBar and prevJ; for the other commands the callers pass -1.
  void At(uint32_t bar, int prevBar, int j, int prevJ) {
    const int X = pane_.XC(bar);
    switch (d_.command) {
      case kDrawText:
      case kDrawNumber: Text(X, j); break;
      case kDrawIcon:
      case kDrawBmp: Picture(X, j); break;
      case kFillRgn: FillBand(prevBar, X, j, prevJ); break;
      case kStickLine: StickLine(bar, j); break;
      case kDrawKLine:
      case kDrawBarLine: SelfDrawn(bar, j); break;
      case kPartLine: PartLine(prevBar, X, j, prevJ); break;
      case kPolyLine: PolyLine(X, j); break;
      case kDrawLine: StraightLine(X, j); break;
      case kDrawSl: SlopedLine(bar, X, j); break;
      case kVertLine: Vertical(X); break;
      default: break;
    }
  }

 private:
  // Where an item of size (cx, cy) anchored at (x, y) goes; e is the gap of
  // texts (2, and 3 past the anchor), 0 for pictures.
  POINT Place(int x, int y, int cx, int cy, bool text) const {
    const int e = text ? 2 : 0;
    POINT at{};
    switch (d_.align) {
      case 1: at.x = x - (cx >> 1); break;
      case 2: at.x = x - cx - e; break;
      default: at.x = text ? x + 3 : x; break;
    }
    switch (d_.valign) {
      case 1: at.y = y - (cy >> 1); break;
      case 2: at.y = y - cy - e; break;
      case 3: {
        const int plotTop = pane_.PlotTop();
        // Picks the plot edge farther from the anchor and centres the item halfway to it. With the
        // plot from 20 to 220 and y 60, the bottom is farther and the middle lies at 140.
        const int edge = pane_.r.bottom - y < y - plotTop ? plotTop : pane_.r.bottom;
        at.y = ((y + edge) >> 1) - (cy >> 1);
        break;
      }
      default: at.y = text ? y + 3 : y; break;
    }
    return at;
  }

  void Text(int X, int j) {
    const double p = Arg(d_, 0, j);
    if (!std::isfinite(p)) return;
    // One byte longer than the field and zeroed, so a text that fills the whole field still ends
    // with a zero.
    char text[sizeof d_.text + 1] = {};
    if (d_.command == kDrawText) {
      std::memcpy(text, d_.text, sizeof d_.text);
    } else {
      const double value = Arg(d_, 1, j), dec = Arg(d_, 2, j);
      // The digit count is cut to a whole number within 0 to 10, so 2.7 gives the format "%.2f"; a
      // count that is not finite gives no decimals.
      const int digits = std::isfinite(dec) ? static_cast<int>(std::clamp(std::trunc(dec), 0.0, 10.0)) : 0;
      char format[16];
      std::snprintf(format, sizeof format, "%%.%df", digits);
      std::snprintf(text, sizeof text, format, value);
    }
    const int y = pane_.Y(p);
    const int n = static_cast<int>(std::strlen(text));
    // Has to be in place before the measuring below, since the extent depends on the font selected
    // in the device context.
    ScopedGdi font(dc_, d_.fontSize ? CreatePlotFont(dc_, d_.fontSize) : nullptr);
    SIZE size{};
    GetTextExtentPoint32A(dc_, text, n, &size);
    const POINT at = Place(X, y, size.cx, size.cy, true);
    const RECT item{at.x, at.y, at.x + size.cx, at.y + size.cy};
    if (!Meets(item, pane_.r)) return;
    // The saved state brings back the clip region, text colour and background mode in one step.
    // The clip is needed because an item may lie partly outside the pane.
    const int saved = SaveDC(dc_);
    IntersectClipRect(dc_, pane_.r.left, pane_.r.top, pane_.r.right, pane_.r.bottom);
    SetTextColor(dc_, colour_);
    SetBkMode(dc_, TRANSPARENT);
    TextOutA(dc_, at.x, at.y, text, n);
    RestoreDC(dc_, saved);
    if (d_.command == kDrawText) {
      ScopedGdi brush(dc_, CreateSolidBrush(colour_));
      // FillRect leaves out the right and bottom edges, so this is a square of three by three
      // pixels centred on the anchor.
      const RECT dot{X - 1, y - 1, X + 2, y + 2};
      FillRect(dc_, &dot, brush.get());
    }
  }

  void Picture(int X, int j) {
    const double p = Arg(d_, 0, j);
    if (!std::isfinite(p)) return;
    HBITMAP picture = CommandPicture(d_);
    if (!picture) return;
    const SIZE size = PictureSize(picture);
    const POINT at = Place(X, pane_.Y(p), size.cx, size.cy, false);
    const RECT item{at.x, at.y, at.x + size.cx, at.y + size.cy};
    if (!Meets(item, pane_.r)) return;
    // Clipped by arithmetic, without a clip region: the part cut off on the left or top becomes
    // the offset into the picture. An item starting at 95 in a pane starting at 100 is copied from
    // its column 5.
    const RECT shown = Common(item, pane_.r);
    CopyPicture(dc_, picture, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top,
                shown.left - at.x, shown.top - at.y, d_.command == kDrawIcon);
  }

  // The smallest and largest y a Bresenham walk touches in each column.
  static void Walk(int x0, int y0, int x1, int y1, int from, int (*low)[2]) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // Bounds the walk when a value lies extremely far from the pane.
    for (int guard = 0; guard < 100000; ++guard) {
      // Columns outside the 128 are walked but not recorded. The array is widened and not reset,
      // so two walks into the same one give their joint extent.
      const int c = x0 - from;
      if (c >= 0 && c < 128) {
        low[c][0] = std::min(low[c][0], y0);
        low[c][1] = std::max(low[c][1], y0);
      }
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }

  // Fills the band between two lines from the previous bar to this one. Both lines are walked into
  // the same spans, so every column runs from the highest to the lowest pixel of either, also
  // where they cross. All four end values must be finite, otherwise this piece is left open.
  void FillBand(int prevBar, int X, int j, int prevJ) {
    const double a0 = Arg(d_, 0, prevJ), b0 = Arg(d_, 1, prevJ), a1 = Arg(d_, 0, j), b1 = Arg(d_, 1, j);
    if (!std::isfinite(a0) || !std::isfinite(b0) || !std::isfinite(a1) || !std::isfinite(b1)) return;
    const int x0 = pane_.XC(static_cast<uint32_t>(prevBar));
    // The spans hold 128 columns, so x - x0 may be 127 at most.
    if (X < x0 || X - x0 >= 128) return;
    int span[128][2];
    // Smallest above largest marks an untouched column, which the painting loop then skips.
    for (auto &c : span) c[0] = INT_MAX, c[1] = INT_MIN;
    Walk(x0, pane_.Y(a0), X, pane_.Y(a1), x0, span);
    Walk(x0, pane_.Y(b0), X, pane_.Y(b1), x0, span);
    ScopedGdi pen(dc_, CreatePen(PS_SOLID, 1, colour_));
    for (int x = x0; x <= X; ++x)
      if (span[x - x0][0] <= span[x - x0][1]) Segment(dc_, x, span[x - x0][0], x, span[x - x0][1] + 1);
  }

  // W is the width in quarters, held within 0 to 4: 4 takes the whole of pane_.w and 0 shrinks to
  // a line. With pane_.w 8 and W 2 the stick starts 2 pixels in and is 4 wide, which centres it.
  // Prices may come in either order, since top and bottom are sorted.
  void StickLine(uint32_t bar, int j) {
    const double p1 = Arg(d_, 0, j), p2 = Arg(d_, 1, j), W = Arg(d_, 2, j), E = Arg(d_, 3, j);
    if (!std::isfinite(p1) || !std::isfinite(p2) || !std::isfinite(W)) return;
    const double width = std::clamp(W, 0.0, 4.0);
    const int left =
        static_cast<int>(pane_.g + pane_.p * (static_cast<double>(bar) - pane_.first) + pane_.w * (1 - width * 0.25) * 0.5) +
        pane_.r.left;
    const int right = left + static_cast<int>(pane_.w * width * 0.25);
    const int y1 = pane_.Y(p1), y2 = pane_.Y(p2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    ScopedGdi pen(dc_, CreatePen(PS_SOLID, 1, colour_));
    if (y1 == y2) {
      if (left == right)
        pane_.Pixel(dc_, left, top, colour_);
      else
        Segment(dc_, left, top, right, top);
    } else if (left == right) {
      Segment(dc_, left, top, left, bottom + 1);
    } else {
      ScopedGdi brush(dc_, CreateSolidBrush(colour_));
      const RECT r{left, top, right, bottom + 1};
      HBRUSH b = brush.get();
      // An E of 0 fills the stick and other values draw its outline. NaN is not equal to 0 and so
      // gives the outline as well.
      if (E == 0)
        FillRect(dc_, &r, b);
      else
        FrameRect(dc_, &r, b);
    }
  }

  // Draws a candle or a bar from the command's own four values, taken in the order high, open,
  // low, close. If one of them is not finite the whole bar is dropped.
  void SelfDrawn(uint32_t bar, int j) {
    const double H = Arg(d_, 0, j), O = Arg(d_, 1, j), L = Arg(d_, 2, j), C = Arg(d_, 3, j);
    if (!std::isfinite(H) || !std::isfinite(O) || !std::isfinite(L) || !std::isfinite(C)) return;
    const bool own = d_.colour != -1;
    // 1 is a close above the open, 0 a close below it, 2 an equal one; the number selects the ink.
    // A colour set on the command replaces both theme colours.
    const int k = O < C ? 1 : O > C ? 0 : 2;
    const COLORREF ink[3] = {own ? colour_ : ThemeColors[1], own ? colour_ : ThemeColors[2], colour_};
    ScopedGdi pen(dc_, CreatePen(PS_SOLID, 1, ink[k]));
    const int xl = pane_.XL(bar), xr = pane_.XR(bar), m = (xl + xr) / 2;
    const int yo = pane_.Y(O), yc = pane_.Y(C), yh = pane_.Y(H), yl = pane_.Y(L);
    const int top = std::min(yo, yc), bottom = std::max(yo, yc);
    const bool narrow = xr - xl <= 1;
    if (d_.command == kDrawKLine) {
      // Compares pixel rows, not prices, so a small difference between open and close may also be
      // drawn flat.
      if (top == bottom) {
        if (narrow)
          pane_.Pixel(dc_, xl, top, own ? colour_ : k == 0 ? ink[0] : ink[1]);
        else
          Segment(dc_, xl, top, xr, top);
      } else if (narrow) {
        Segment(dc_, xl, top, xl, bottom + 1);
      } else {
        const RECT body{xl, top, xr, bottom + 1};
        ScopedGdi brush(dc_, CreateSolidBrush(k == 0 ? ink[0] : ink[1]));
        HBRUSH b = brush.get();
        if (k != 0 && pane_.hollowRising)
          FrameRect(dc_, &body, b);
        else
          FillRect(dc_, &body, b);
      }
      // The wicks stop at the body instead of running through it, which would show inside a hollow
      // one.
      if (yh < top) Segment(dc_, m, yh, m, top);
      if (yl > bottom) Segment(dc_, m, bottom + 1, m, yl + 1);
      return;
    }
    // The open tick is three fifths of the left half, the close tick takes the whole right half.
    // From xl 10 to xr 20 the middle is 15 and t is 3, so the open runs from 12 to 15 and the
    // close from 15 to 20.
    const int t = (m - xl) * 3 / 5;
    if (yo == yc) {
      if (narrow)
        pane_.Pixel(dc_, xl, top, ink[k]);
      else
        Segment(dc_, m - t, top, xr, top);
    } else if (narrow) {
      Segment(dc_, xl, top, xl, bottom + 1);
    } else {
      Segment(dc_, m - t, yo, m, yo);
      Segment(dc_, m, yc, xr, yc);
    }
    Segment(dc_, m, std::min(yh, yl), m, std::max(yh, yl) + 1);
  }

  // With a dot style this bar gets a mark of its own and the previous value is not needed.
  // Otherwise the condition of this bar decides on the piece that leads to it, and the previous
  // bar only has to have a finite value.
  void PartLine(int prevBar, int X, int j, int prevJ) {
    const double p = Arg(d_, 0, j);
    if (!std::isfinite(p)) return;
    const int y = pane_.Y(p);
    if (d_.dotStyle) {
      ScopedGdi pen(dc_, CreatePen(PS_SOLID, 1, colour_));
      DrawDot(dc_, d_.dotStyle, X, y, d_.thickness);
      return;
    }
    const double p0 = Arg(d_, 0, prevJ);
    if (!std::isfinite(p0)) return;
    ScopedGdi pen(dc_, CreatePen(PS_SOLID, d_.thickness, colour_));
    Segment(dc_, pane_.XC(static_cast<uint32_t>(prevBar)), pane_.Y(p0), X, y);
  }

  // The point moved along the segment to (x, y) onto x = edge, kept within
  // the plot's rows: x follows the slope when y is clamped.
  POINT OntoEdge(POINT from, POINT to, int edge, int top, int bottom) const {
    // A vertical segment has no slope to follow, so its start comes back unchanged. From (0, 0)
    // through (10, 20) to the edge 100 the slope 2 gives y 200; with the bottom at 100 y is
    // clamped and x becomes 10 + 80 / 2 = 50.
    if (to.x == from.x) return from;
    const double slope = static_cast<double>(to.y - from.y) / (to.x - from.x);
    POINT p{edge, static_cast<int>(to.y - (to.x - edge) * slope)};
    if (p.y < top || p.y > bottom) {
      p.y = p.y < top ? top : bottom;
      if (slope != 0) p.x = static_cast<int>(to.x - (to.y - p.y) / slope);
    }
    return p;
  }

  // Joins this point to the last one held. A value that is not finite clears the held point and so
  // breaks the line. A point outside the pane is not drawn to but still remembered, so the next
  // one inside is joined from its direction.
  void PolyLine(int X, int j) {
    const double p = Arg(d_, 0, j);
    if (!std::isfinite(p)) {
      d_.last = POINT{kNoPoint, kNoPoint};
      return;
    }
    const POINT point{X, pane_.Y(p)};
    if (d_.last.x != kNoPoint && Inside(pane_.r, point.x, point.y)) {
      POINT from = d_.last;
      // The held point may belong to a bar left of the view, so the piece is shortened to begin at
      // the pane's left edge.
      if (from.x < pane_.r.left) from = OntoEdge(from, point, pane_.r.left, pane_.PlotTop(), pane_.r.bottom);
      ScopedGdi pen(dc_, CreatePen(PS_SOLID, d_.thickness, colour_));
      Segment(dc_, from.x, from.y, point.x, point.y);
    }
    d_.last = point;
  }

  void Square(int x, int y) {
    ScopedGdi brush(dc_, CreateSolidBrush(colour_));
    const RECT r{x - 1, y - 1, x + 2, y + 2};
    FillRect(dc_, &r, brush.get());
  }

  // Whether a bar starts or ends a line is not stored; it follows from the held point. With none
  // held the bar supplies the start, with one held it supplies the end and the line is drawn. The
  // bars therefore have to arrive in the order in which Evaluate paired them.
  void StraightLine(int X, int j) {
    if (d_.last.x == kNoPoint) {
      const double p1 = Arg(d_, 0, j);
      if (std::isfinite(p1)) d_.last = POINT{X, pane_.Y(p1)};
      return;
    }
    POINT start = d_.last;
    // Cleared before the end is checked, so a line whose end cannot be drawn is dropped and the
    // next marked bar begins a new one.
    d_.last = POINT{kNoPoint, kNoPoint};
    const double p2 = Arg(d_, 2, j), exp = Arg(d_, 3, j);
    if (!std::isfinite(p2)) return;
    POINT end{X, pane_.Y(p2)};
    if (!Inside(pane_.r, end.x, end.y)) return;
    const POINT given = end;
    // A nonzero fourth argument carries the line on past its end to the right edge, or to the row
    // where it leaves the plot.
    if (exp != 0 && std::isfinite(exp) && end.x != start.x)
      end = OntoEdge(start, given, pane_.r.right, pane_.PlotTop(), pane_.r.bottom);
    // A start moved to the left edge is not the real one, so it gets no square.
    bool moved = false;
    if (start.x < pane_.r.left) {
      start = OntoEdge(start, given, pane_.r.left, pane_.r.top, pane_.r.bottom);
      moved = true;
    }
    {
      ScopedGdi pen(dc_, CreatePen(PS_SOLID, d_.thickness, colour_));
      Segment(dc_, start.x, start.y, end.x, end.y);
    }
    if (!moved) Square(start.x, start.y);
    Square(end.x, end.y);
  }

  // Draws from price P with a change of S per bar, to the right, the left or both. LEN limits the
  // number of bars and DIR selects the side.
  void SlopedLine(uint32_t bar, int X, int j) {
    const double P = Arg(d_, 0, j), S = Arg(d_, 1, j), LEN = Arg(d_, 2, j), DIR = Arg(d_, 3, j);
    if (!std::isfinite(P) || !std::isfinite(S)) return;
    const int y = pane_.Y(P);
    if (!Inside(pane_.r, X, y)) return;
    Square(X, y);
    ScopedGdi pen(dc_, CreatePen(PS_SOLID, d_.thickness, colour_));
    const int visible = static_cast<int>(pane_.end - pane_.first);
    // sign is 1 to the right and -1 to the left, k the length in bars. If the end value leaves the
    // pane's range, k is shortened to the bar where it meets the limit: P 10, S 0.5 and k 20 would
    // end at 20, so a maximum of 15 leaves k at 10.
    auto draw = [&](int sign, double k) {
      double endValue = P + sign * S * k;
      // A flat line that leaves the range cannot come back: it ends at the pane.
      if (endValue > pane_.max) k = S != 0 ? (pane_.max - P) / (sign * S) : 0;
      else if (endValue < pane_.min) k = S != 0 ? (pane_.min - P) / (sign * S) : 0;
      // The shortened k may be negative when P itself is slightly beyond the range; it then
      // becomes 0.
      k = std::clamp(k, 0.0, static_cast<double>(visible));
      endValue = P + sign * S * k;
      const int x = static_cast<int>(pane_.g + pane_.p * (static_cast<double>(bar) + sign * k - pane_.first) +
                                     pane_.w * 0.5) +
                    pane_.r.left;
      Segment(dc_, X, y, x, pane_.Y(endValue));
    };
    const int dir = std::isfinite(DIR) ? static_cast<int>(DIR) : 0;
    // The number of bars behind this one in the view. With 100 visible and this one 30 past the
    // first, 69 remain to the right and 30 to the left.
    const int right = visible - static_cast<int>(bar - pane_.first) - 1;
    const int left = static_cast<int>(bar - pane_.first);
    auto length = [&](int k) {
      // A length that is below 1, not finite or not shorter than the room means the full room:
      // with k 69, 10.7 gives 10 and 0 gives 69.
      return std::isfinite(LEN) && LEN >= 1 && LEN < k ? std::trunc(LEN) : static_cast<double>(k);
    };
    // DIR 1 draws to the left alone, 2 to both sides, and other values to the right alone.
    if (dir != 1) draw(1, length(right));
    if (dir == 1 || dir == 2) draw(-1, length(left));
  }

  void Vertical(int X) {
    if (X < pane_.r.left || X > pane_.r.right) return;
    ScopedGdi pen(dc_, CreatePen(PS_SOLID, d_.thickness, colour_));
    Segment(dc_, X, pane_.Y(pane_.max), X, PaneValueToY(pane_.inverted, &pane_.r, 0));
  }

  HDC dc_;
  const IndexPane &pane_;
  CVxIndexDraw &d_;
  COLORREF colour_;
};

// Evaluate reserves the bits before it does anything else with them, so empty ones mean that the
// command has no results to paint yet. The self-drawn bars are also accepted on the strength of
// their fourth value array.
bool Evaluated(const CVxIndexDraw &d, const IndexPane &pane) {
  return !d.conditionBits.empty() || ((d.command == kDrawKLine || d.command == kDrawBarLine) &&
                                      d.values[3].size() >= pane.computed);
}

}  // namespace

// Bitmaps have a pass of their own, which PaintCommands leaves out, so the caller can choose their
// place in the painting order.
void PaintPictures(const CVxIndex &index, HDC dc, const IndexPane &pane) {
  for (const auto &d : index.draws) {
    if (!d || d->command != kDrawBmp || !Evaluated(*d, pane)) continue;
    CommandPainter paint(dc, pane, *d);
    for (uint32_t i = pane.first; i < pane.end; ++i) {
      const int j = pane.DataBar(i);
      if (j >= 0 && d->BitAt(static_cast<uint32_t>(j))) paint.At(i, -1, j, -1);
    }
  }
}

void PaintCommands(const CVxIndex &index, HDC dc, const IndexPane &pane) {
  for (const auto &d : index.draws) {
    if (!d || !Evaluated(*d, pane)) continue;
    const int32_t c = d->command;
    if (c == kDrawBmp || c == kDrawBkBmp || c == kDrawGbk) continue;
    // The point outlives a painting because it is stored in the command. Without the reset the
    // first line would be joined to a point from the painting before.
    d->last = POINT{kNoPoint, kNoPoint};
    CommandPainter paint(dc, pane, *d);
    auto bit = [&](int j) { return j >= 0 && d->BitAt(static_cast<uint32_t>(j)); };
    if (c == kFillRgn || c == kPartLine) {
      // Starts one bar in, because both commands look back at the bar before, which must have data
      // but need not meet the condition.
      for (uint32_t i = pane.first + 1; i < pane.end; ++i) {
        const int j = pane.DataBar(i), prev = pane.DataBar(i - 1);
        if (bit(j) && prev >= 0) paint.At(i, static_cast<int>(i - 1), j, prev);
      }
    } else if (c == kPolyLine) {
      uint32_t start = pane.first;
      // Looks backwards for the last marked bar at or before the first visible one, so the line
      // enters from the left instead of starting inside the view. The test i-- > 0 keeps the
      // unsigned counter from wrapping: with pane.first 3 it tries 3, 2, 1 and 0.
      for (uint32_t i = pane.first + 1; i-- > 0;)
        if (bit(pane.DataBar(i))) {
          start = i;
          break;
        }
      for (uint32_t i = start; i < pane.end; ++i)
        if (const int j = pane.DataBar(i); bit(j)) paint.At(i, -1, j, -1);
    } else if (c == kDrawLine) {
      // Has to begin at bar 0 and not at the view, since starts and ends are told apart by turn.
      // Beginning between the two would take an end for a start and shift all later pairs.
      for (uint32_t i = 0; i < pane.end; ++i)
        if (const int j = pane.DataBar(i); bit(j)) paint.At(i, -1, j, -1);
    } else if (c == kDrawKLine || c == kDrawBarLine) {
      // No condition bit is set for these, so having a data bar is enough.
      for (uint32_t i = pane.first; i < pane.end; ++i)
        if (const int j = pane.DataBar(i); j >= 0) paint.At(i, -1, j, -1);
    } else {
      for (uint32_t i = pane.first; i < pane.end; ++i)
        if (const int j = pane.DataBar(i); bit(j)) paint.At(i, -1, j, -1);
    }
  }
}
