// An indicator pane's value range (its lines and drawing commands over the
// visible bars, the chain, margins, reference lines, a flat range widened)
// and its value or per-cent scale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/ChartGraphics.h"
#include "foundation/EDibBitmap.h"
#include "foundation/ThemeSettings.h"
#include "indicators/IndexPaint.h"
#include "indicators/IndexPane.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataFileRecords.h"

namespace {

// The lowest and highest finite value met. Low and high mean nothing until found is set, and a NaN
// or infinity leaves them untouched.
struct Extent {
  bool found = false;
  double low = 0, high = 0;
  void Add(double v) {
    if (!std::isfinite(v)) return;
    low = found ? std::min(low, v) : v;
    high = found ? std::max(high, v) : v;
    found = true;
  }
};

// True for an indicator over the main pane that is fitted to its own range instead of sharing one
// with its chain.
bool OwnCoordinates(const CVxIndex &index) {
  return index.Kind() == kIndexOverMain && (index.flags & kIndexRelativeOverlay);
}

// A bar past the end of a short series reads as NaN, which Extent::Add drops. A negative bar
// becomes a huge index and ends the same way.
double At(const std::vector<double> &v, int j) { return static_cast<size_t>(j) < v.size() ? v[j] : NAN; }

void RangeVariables(const CVxIndex &index, const IndexPane &pane, Extent &e) {
  // The divisor applies to the bar and tower records below, not to plain values. Zero means no
  // division.
  const double divisor = index.priceDivisor ? index.priceDivisor : 1;
  for (const CVxIndexVariable &v : index.vars) {
    if (!(v.flags & kVarDrawn) || v.style == 7) continue;
    const KLINEDATA *k = v.BarRecords();
    const CVxTowerRecord *t = v.TowerRecords();
    for (uint32_t i = pane.first; i < pane.end; ++i) {
      // A pane position with no bar of data behind it gives a negative index and is passed over.
      const int j = pane.DataBar(i);
      if (j < 0) continue;
      switch (v.style) {
        case 4:
        case 5:
          if (k && static_cast<size_t>(j) * sizeof(KLINEDATA) < v.records.size()) {
            e.Add(k[j].low / divisor);
            e.Add(k[j].high / divisor);
          }
          break;
        case 6:
          if (t && static_cast<size_t>(j) * sizeof(CVxTowerRecord) < v.records.size()) {
            const CVxTowerRecord &r = t[j];
            // The record's kind picks the pair for each end. Kinds 0 to 2 take both ends from a
            // and b, kinds 3 and 6 take the high from a and b but the low from c and d, and the
            // others take both from c and d.
            const bool one = r.kind < 4 || r.kind == 6;
            e.Add((one ? std::max(r.a, r.b) : std::max(r.c, r.d)) / divisor);
            e.Add((r.kind < 3 ? std::min(r.a, r.b) : std::min(r.c, r.d)) / divisor);
          }
          break;
        case 1:
        case 2:
        case 8:
          e.Add(At(v.values, j));
          // Zero joins the range even where the bar's value is missing, so the zero level stays in
          // view for these styles.
          e.Add(0);
          break;
        default:
          if (v.thickness) e.Add(At(v.values, j));
      }
    }
  }
}

void RangeDraws(const CVxIndex &index, const IndexPane &pane, Extent &e) {
  for (const auto &d : index.draws) {
    if (!d) continue;
    const std::vector<double> &a = d->values[0], &b = d->values[1], &c = d->values[2];
    if (d->command == kDrawLine) {
      // Marked bars alternate between the start of a line, valued by a, and its end, valued by c.
      // The walk begins at bar 0 to keep that alternation right: with marks at 5, 20 and 30 and
      // the pane starting at 10, bar 20 is an end and reads c.
      bool start = true;
      for (uint32_t i = 0; i < pane.end; ++i) {
        const int j = pane.DataBar(i);
        if (j < 0 || !d->BitAt(static_cast<uint32_t>(j))) continue;
        if (i >= pane.first) e.Add(start ? At(a, j) : At(c, j));
        start = !start;
      }
      continue;
    }
    for (uint32_t i = pane.first; i < pane.end; ++i) {
      const int j = pane.DataBar(i);
      if (j < 0) continue;
      const bool bit = d->BitAt(static_cast<uint32_t>(j));
      switch (d->command) {
        case kDrawText:
        case kDrawIcon:
        case kDrawBmp:
        case kDrawNumber:
        case kPartLine:
        case kPolyLine:
        case kDrawSl:
          if (bit) e.Add(At(a, j));
          break;
        case kFillRgn:
        case kStickLine:
          if (bit) e.Add(At(a, j)), e.Add(At(b, j));
          break;
        case kDrawKLine:
        case kDrawBarLine:
          // These two commands are not gated by the bar's mark, unlike the cases above.
          e.Add(At(c, j)), e.Add(At(a, j));
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace

// Returns false, with both ends 0, when neither this indicator nor its chain has a finite value to
// show. Reference lines alone do not make a range.
bool IndexValueRange(const CVxIndex &index, const CVxIndexView &view, bool chained, double &low, double &high) {
  low = high = 0;
  const bool own = OwnCoordinates(index);
  bool chainFound = false;
  if (chained && !own) {
    // One call is enough: the first named indicator that is not a relative overlay goes on along
    // the chain by itself. Its result lands in low and high and is merged further down.
    for (const CVxIndex *n = index.next; n; n = n->next)
      if (!(n->flags & kIndexRelativeOverlay) && n->name[0]) {
        chainFound = IndexValueRange(*n, view, true, low, high);
        break;
      }
  }
  Extent e;
  // The value range 0 to 1 is a placeholder, since just the bar mapping and the height of this
  // pane are used here.
  const IndexPane pane(view, index.computed, 0, 1);
  if (index.name[0] && pane.Overlaps()) {
    RangeVariables(index, pane, e);
    RangeDraws(index, pane, e);
  }
  if (!e.found && !chainFound) return false;
  if (e.found) {
    double &mn = e.low, &mx = e.high;
    if (own) {
      const int h = pane.H();
      const double height = h > 0 ? h : 1;
      // A margin is a share of the height but at least a number of pixels. At height 400, not
      // reversed, the top keeps 0.02 (8 pixels) and the bottom rises from 0.03 to 14 / 400 =
      // 0.035.
      auto share = [height](double part, int pixels) { return part * height < pixels ? pixels / height : part; };
      double t = view.reversed ? share(0.03, 14) : share(0.02, 7);
      double b = view.reversed ? share(0.02, 7) : share(0.03, 14);
      // In a very low pane the pixel minimums could take the whole height: at 20 pixels they add
      // up to 1.05. Dropping both keeps the divisor below positive.
      if (t + b >= 1) t = b = 0;
      // The full range of which the data fills what the margins leave. Data from 100 to 194.5 with
      // margins 0.02 and 0.035 gives 100, so the ends become 196.5 and 96.5.
      const double r = (mx - mn) / (1 - t - b);
      mx += t * r;
      mn -= b * r;
    }
    // Done after the margins, so a reference line that widens the range lies exactly on its edge.
    for (int i = 0; i < index.refLineCount && i < kIndexMaxRefLines; ++i) {
      const double v = index.refLines[i].value;
      if (v > mx) mx = v;
      if (v < mn) mn = v;
    }
    if (index.Kind() != kIndexOverMain || own) {
      if (mx < mn + 0.0001) {
        const int digits = GetDecimalDigits(mn);
        // Just the top moves. If GetDecimalDigits gives -2 the range becomes 100 high; for zero or
        // a positive count it becomes 1.
        mx = mn + std::pow(10.0, digits < 0 ? -digits : 0);
      }
    }
    if (!chainFound) {
      low = mn;
      high = mx;
    } else {
      low = std::min(low, mn);
      high = std::max(high, mx);
    }
  }
  return true;
}

// --- the scale ---
namespace {

// Draws one grid line or label of the scale. Values must be in the units the pane was built with,
// that is, already multiplied by the view's factor.
struct ScaleLabels {
  HDC dc;
  EDibBitmap *picture;
  const IndexPane &pane;
  RECT labels;
  bool right;

  void Grid(double v, COLORREF colour) const {
    const int y = pane.Y(v);
    if (picture)
      picture->DottedHLine(pane.r.left + 1, pane.r.right, y, colour);
    else
      for (int x = pane.r.left + 1; x < pane.r.right; ++x)
        if (x & 1) SetPixel(dc, x, y, colour);
  }
  void Label(double v, const char *text) const {
    SIZE size{};
    const int n = static_cast<int>(std::strlen(text));
    GetTextExtentPoint32A(dc, text, n, &size);
    int top = pane.Y(v) - size.cy / 2;
    // The text is centred on its line but pushed up from the lower edge: 14 pixels high at y 298
    // with the bottom at 300, it moves from 291 to 285.
    if (top + size.cy >= labels.bottom) top = labels.bottom - size.cy - 1;
    const int x = right ? labels.right - 4 - size.cx : labels.left + 4;
    TextOutA(dc, x, top, text, n);
  }
};

// The value in the step's decimals, with 万 or 亿 for round multiples.
void ValueText(double v, int decimals, bool unsignedFormat, char *out, size_t size) {
  const char *unit = "";
  // A negative count stands for trailing zeros: at -4, 50000 becomes 5 with 万.
  const int digits = GetDecimalDigits(v);
  if (digits <= -8) {
    unit = "亿";
    v /= 100000000;
  } else if (digits <= -4) {
    unit = "万";
    v /= 10000;
  }
  char format[16];
  // The clamp keeps the precision valid and the format within its 16 bytes. Two decimals give
  // "%.2f%s".
  std::snprintf(format, sizeof format, unsignedFormat ? "%%.%uf%%s" : "%%.%df%%s", std::clamp(decimals, 0, 10));
  std::snprintf(out, size, format, v, unit);
}

// The step doubled while its lines would lie closer than 40 pixels; a step
// that stops being finite ends it.
double Spread(double step, double pixelsPerStep) {
  while (std::isfinite(step) && static_cast<int64_t>(std::min(step * pixelsPerStep, 1e18)) < 40) step *= 2;
  // The result can still be infinite, NaN or zero, so callers test it before they loop over it.
  return step;
}

}  // namespace

// Picks one of four layouts, in this order: per cent around a base, the indicator's reference
// lines, steps out from zero when the range spans it, and steps across a range on one side of
// zero.
void IndexDrawScale(const CVxIndex &index, HDC dc, const CVxIndexView &view, const RECT &labelArea, double base,
                    int mode, bool labelsRight) {
  const double min = view.low * view.factor, max = view.high * view.factor;
  const IndexPane pane(view, 1, min, max);
  if (pane.H() <= 0 || pane.s <= 0) return;
  ScopedGdi font(dc, CreatePlotFont(dc));
  SetTextColor(dc, ThemeColors[12]);
  SetBkMode(dc, TRANSPARENT);
  const ScaleLabels out{dc, view.picture, pane, labelArea, labelsRight};
  const double s = pane.s;
  const int top = pane.r.top, bottom = pane.r.bottom;
  // The 20-pixel rules of the sides going up and going down.
  auto upOk = [&](int y) { return view.reversed ? y + 20 < bottom : y - 20 > top; };
  // With the top at 100, the bottom at 500 and no reversal, upOk refuses a line at 115 and downOk
  // one at 485. Reversed, the two swap edges.
  auto downOk = [&](int y) { return view.reversed ? y - 20 > top : y + 20 < bottom; };
  char text[64];
  // Without a positive finite base there is nothing to take per cent of, and the value layouts
  // below apply.
  if (mode == 1 && base > 0 && std::isfinite(base)) {
    out.Grid(base, ThemeColors[28]);
    out.Label(base, "0%");
    // Both are fractions of the base: base 100 with a range of 96 to 108 gives 0.08 and 0.04. The
    // floor keeps the step calculation away from zero when the base lies on or beyond an edge.
    const double up = std::max((max - base) / base, 0.0001), down = std::max((base - min) / base, 0.0001);
    double s1, s2;
    int d1, d2;
    CalcAxisStep(up, s1, d1);
    CalcAxisStep(down, s2, d2);
    // Both sides share the larger step, and the decimals must come from the same side as the step.
    double step = std::max(s1, s2);
    const int decimals = s1 >= s2 ? d1 : d2;
    if ((up + down) / step >= 10) step *= 2;
    // The step is a fraction, so one whole base measures base * s pixels. At 600 pixels a step of
    // 0.01 covers 6 and is doubled to 0.08, or 48 pixels.
    step = Spread(step, base * s);
    if (!(std::isfinite(step) && step > 0)) return;
    char format[16];
    // Per cent needs two decimals fewer than the fraction: 0.005 has three and prints as 0.5%.
    std::snprintf(format, sizeof format, "%%.%df%%%%", decimals >= 3 ? decimals - 2 : 0);
    for (int k = 1; k < 100000; ++k) {
      // Computed from k instead of added up, so rounding errors do not accumulate. The limit on k
      // ends the loop even for a tiny step.
      const double v = base + k * step * base;
      if (v > max) break;
      if (!upOk(pane.Y(v))) continue;
      out.Grid(v, ThemeColors[11]);
      std::snprintf(text, sizeof text, format, k * step * 100);
      out.Label(v, text);
    }
    for (int k = 1; k < 100000; ++k) {
      const double v = base - k * step * base;
      if (v < min) break;
      if (!downOk(pane.Y(v))) continue;
      out.Grid(v, ThemeColors[11]);
      std::snprintf(text, sizeof text, format, -k * step * 100);
      out.Label(v, text);
    }
    return;
  }
  if (index.refLineCount > 0) {
    for (int i = 0; i < index.refLineCount && i < kIndexMaxRefLines; ++i) {
      const double v = index.refLines[i].value * view.factor;
      out.Grid(v, ThemeColors[28]);
      // The reference line's type field serves as its number of decimals.
      ValueText(v, index.refLines[i].type, true, text, sizeof text);
      out.Label(v, text);
    }
    return;
  }
  if (max > 0 && min < 0) {
    out.Grid(0, ThemeColors[28]);
    out.Label(0, "0");
    double s1, s2;
    int d1, d2;
    // As in the per-cent layout, both sides use the larger step, here in plain values counted from
    // zero.
    CalcAxisStep(std::max(-min, 0.0001), s1, d1);
    CalcAxisStep(std::max(max, 0.0001), s2, d2);
    double step = std::max(s1, s2);
    const int decimals = s1 >= s2 ? d1 : d2;
    if ((max - min) / step >= 10) step *= 2;
    step = Spread(step, s);
    if (!(std::isfinite(step) && step > 0)) return;
    for (int k = 1; k * step <= max && k < 100000; ++k) {
      const double v = k * step;
      if (!upOk(pane.Y(v))) continue;
      out.Grid(v, ThemeColors[11]);
      ValueText(v, decimals, false, text, sizeof text);
      out.Label(v, text);
    }
    for (int k = 1; -k * step >= min && k < 100000; ++k) {
      const double v = -k * step;
      if (!downOk(pane.Y(v))) continue;
      out.Grid(v, ThemeColors[11]);
      ValueText(v, decimals, false, text, sizeof text);
      out.Label(v, text);
    }
    return;
  }
  double first = 0;
  int decimals = 0;
  CalcAxisStep(max - min, first, decimals);
  // Here the step grows by its first size instead of doubling, until lines lie 40 pixels apart or
  // the next step would fill the pane. A first step of 5 at 3 pixels a unit goes 15, 30, 45 pixels
  // and ends at 15.
  double step = first;
  while (static_cast<int64_t>(step * s) < 40 && static_cast<int64_t>((step + first) * s) < pane.H()) step += first;
  if (!(std::isfinite(step) && step > 0)) return;
  if (max > 0) {
    // The highest multiple of the step within the range: a maximum of 47 with step 10 starts at 40
    // and goes down.
    const double top = std::trunc(max / step) * step;
    for (int k = 0; k < 100000 && top - k * step >= min; ++k) {
      const double v = top - k * step;
      if (!downOk(pane.Y(v))) continue;
      out.Grid(v, ThemeColors[11]);
      ValueText(v, decimals, false, text, sizeof text);
      out.Label(v, text);
    }
  } else {
    // With nothing above zero, truncation rounds up towards it: a minimum of -47 with step 10
    // starts at -40, the lowest multiple inside the range, and goes up.
    const double bottom = std::trunc(min / step) * step;
    for (int k = 0; k < 100000 && bottom + k * step <= max; ++k) {
      const double v = bottom + k * step;
      if (!upOk(pane.Y(v))) continue;
      out.Grid(v, ThemeColors[11]);
      ValueText(v, decimals, false, text, sizeof text);
      out.Label(v, text);
    }
  }
}
