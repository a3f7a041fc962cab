// The derived pixel points of the kinds that have them: lines cut at the
// pane's edges, channels, ratio lines with their values, the rectangle,
// the fans and the two regression figures.
#include <cmath>
#include <cstdlib>

#include "drawing/LineCoordinates.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/FindBarByTime.h"

namespace {

// Entry i gives points 2i and 2i+1. The ratios 0 and 1 come first because BuildGoldenLines reads
// the anchors' heights back from points 0 and 2.
constexpr float kGoldenRatios[7] = {0, 1, 0.382f, 0.5f, 0.618f, 1.618f, 2.618f};

// Changes the pixel position alone; the point's time and value stay as they were.
void Set(LinePoint &p, double x, double y) {
  p.x = TruncPixel(x);
  p.y = TruncPixel(y);
}

// A horizontal line from L to R at height y, its value in its left point.
void HorizontalAt(LinePoint *points, int i, const CLineContext &c, double y) {
  const RECT &r = c.pane;
  Set(points[2 * i], r.left, y);
  Set(points[2 * i + 1], r.right, y);
  // The value falls linearly from valueMax at the top to valueMin at the bottom: for a pane from 0
  // to 200 and values 10 to 20, y = 50 gives 20 - 50 * 10 / 200 = 17.5. A pane without height
  // takes valueMax instead of dividing by zero.
  const double h = r.bottom - r.top;
  points[2 * i].value =
      static_cast<float>(h != 0 ? c.valueMax - (y - r.top) * (c.valueMax - c.valueMin) / h : c.valueMax);
}

// Moves one end of the segment a-b onto the edge height `edge` along it.
void SlideTo(LinePoint &end, const LinePoint &other, int edge) {
  // The new x is worked out from the old height, so y is written last. From (0,-50) towards
  // (100,50), the edge 0 gives x = 50. A horizontal segment keeps its x.
  if (other.y != end.y)
    end.x = TruncPixel(end.x + static_cast<double>(other.x - end.x) * (edge - end.y) / (other.y - end.y));
  end.y = edge;
}

// Where the line through p and q meets the right edge, or its top or bottom
// on the way.
LinePoint RightEdgeEnd(const LinePoint &p, const LinePoint &q, const RECT &r) {
  LinePoint e;
  e.x = r.right;
  // With p (0,100), q (100,50), top 0 and right 300 the height comes to -50, above the pane, so
  // the line is solved for the top edge instead and ends at (200,0). A vertical line has no height
  // at the right edge and takes p's.
  e.y = q.x == p.x ? p.y : TruncPixel(p.y - static_cast<double>(p.y - q.y) * (r.right - p.x) / (q.x - p.x));
  if (e.y < r.top || e.y > r.bottom) {
    const int edge = e.y < r.top ? r.top : r.bottom;
    e.y = edge;
    e.x = p.y == q.y ? p.x : TruncPixel(p.x + static_cast<double>(q.x - p.x) * (edge - p.y) / (q.y - p.y));
  }
  return e;
}

// The regression figure's segment kept inside the pane: first the top, then
// the bottom (one pixel above it).
void ClipSegment(LinePoint &p, LinePoint &q, const RECT &r) {
  if (p.y < r.top) SlideTo(p, q, r.top);
  else if (q.y < r.top) SlideTo(q, p, r.top);
  // Works on the result of the top step. The bottom itself counts as outside, so an end at y =
  // bottom moves up to bottom - 1.
  if (p.y >= r.bottom) SlideTo(p, q, r.bottom - 1);
  else if (q.y >= r.bottom) SlideTo(q, p, r.bottom - 1);
}

}  // namespace

// Does nothing when anchors or points are too few. The overload below writes points 0 and 1
// without checking.
void TLine::ExtendToPane() {
  if (anchorCount >= 2 && pointCount >= 2) ExtendToPane(anchors[0], anchors[1]);
}

void TLine::ExtendToPane(const LinePoint &p0, const LinePoint &p1) {
  const RECT &r = context.pane;
  const double a = p0.x, b = p0.y, c = p1.x, d = p1.y;
  // Horizontal and vertical lines are settled first because the general case divides by both d - b
  // and c - a.
  if (b == d) {
    Set(points[0], r.left, b), Set(points[1], r.right, b);
    return;
  }
  if (a == c) {
    Set(points[0], a, r.top), Set(points[1], a, r.bottom);
    return;
  }
  const int edges[2] = {r.left, r.right};
  for (int i = 0; i < 2; ++i) {
    // The height at the side edge is tried first; if it is outside, the line is solved for x at
    // the top or bottom. In a pane of 300 by 200 from the origin, (100,100) and (200,20) give
    // (0,180) on the left, while the right would be at -60 and becomes (225,0).
    const int y = TruncPixel(d - (d - b) * (c - edges[i]) / (c - a));
    if (y < r.top || y > r.bottom) {
      const int clamped = y > r.bottom ? r.bottom : r.top;
      Set(points[i], c - (c - a) * (d - clamped) / (d - b), clamped);
    } else {
      Set(points[i], edges[i], y);
    }
  }
}

// Points 4 and 5 hold the line through both anchors, 0 and 1 its parallel through (c, b), 2 and 3
// the one through (a, d). The caller must provide six points.
void TLine::BuildParallelLines(const LinePoint &p0, const LinePoint &p1) {
  const RECT &r = context.pane;
  const double a = p0.x, b = p0.y, c = p1.x, d = p1.y, delta = d - b;
  // Here the two parallels coincide with the middle line, and the general case would divide by
  // zero.
  if (b == d || a == c) {
    for (int i = 0; i < 3; ++i) {
      if (b == d) Set(points[2 * i], r.left, b), Set(points[2 * i + 1], r.right, b);
      else Set(points[2 * i], a, r.top), Set(points[2 * i + 1], a, r.bottom);
    }
    return;
  }
  // ExtendToPane always writes points 0 and 1, so its result is moved to 4 and 5 before the loop
  // below fills 0 to 3.
  LinePoint ends[2] = {points[4], points[5]};
  ExtendToPane(p0, p1);
  ends[0] = points[0], ends[1] = points[1];
  points[4] = ends[0], points[5] = ends[1];
  // The shifted lines start from the middle line's ends before its clamp.
  const double edgeY[2] = {d - (d - b) * (c - r.left) / (c - a), d - (d - b) * (c - r.right) / (c - a)};
  for (int i = 0; i < 4; ++i) {
    // The name holds for a positive delta; when the second anchor is the higher one, -delta moves
    // this line down the screen.
    const bool upper = i < 2;  // points 0 and 1: the line through (c, b)
    const int end = i % 2;
    LinePoint &p = points[i];
    const int y = TruncPixel(edgeY[end] + (upper ? -delta : delta));
    if (y < r.top || y > r.bottom) {
      const int clamped = y > r.bottom ? r.bottom : r.top;
      // Solves the shifted line for x at the edge, starting from the anchor corner it passes
      // through: (c, b) or (a, d).
      const double x = upper ? c - (c - a) * (b - clamped) / delta : a - (c - a) * (d - clamped) / delta;
      Set(p, x, clamped);
    } else {
      Set(p, end ? r.right : r.left, y);
    }
  }
}

// Seven lines of two points need 14; the percent lines need 10 for five and the eighths 22 for
// eleven. With fewer, nothing is built.
void TLine::BuildGoldenLines() {
  if (anchorCount >= 2 && pointCount >= 14) BuildGoldenLines(anchors[0], anchors[1]);
}
void TLine::BuildPercentLines() {
  if (anchorCount >= 2 && pointCount >= 10) BuildPercentLines(anchors[0], anchors[1]);
}
void TLine::BuildEighthLines() {
  if (anchorCount >= 2 && pointCount >= 22) BuildEighthLines(anchors[0], anchors[1]);
}

void TLine::BuildGoldenLines(const LinePoint &p0, const LinePoint &p1) {
  // p0 and p1 may be the anchors themselves, whose heights are overwritten at the end, so both
  // numbers are taken first.
  const float b = static_cast<float>(p0.y), span = static_cast<float>(p1.y - p0.y);
  for (int i = 0; i < 7; ++i) {
    // Ratios above 1 lie beyond the second anchor. With heights 100 and 200, 0.382 gives 138.2:
    // the line is drawn at 138, but its value is taken from 138.2.
    const float y = b + span * kGoldenRatios[i];
    HorizontalAt(points, i, context, y);
    points[2 * i].y = points[2 * i + 1].y = static_cast<int>(y);
  }
  anchors[0].y = points[0].y;
  anchors[1].y = points[2].y;
}

void TLine::BuildPercentLines(const LinePoint &p0, const LinePoint &p1) {
  const int b = p0.y, span = p1.y - p0.y;
  for (int i = 0; i < 5; ++i) HorizontalAt(points, i, context, b + span * i / 4);
  anchors[0].y = points[0].y;
  anchors[1].y = points[8].y;
}

void TLine::BuildEighthLines(const LinePoint &p0, const LinePoint &p1) {
  const int b = p0.y, span = p1.y - p0.y;
  for (int i = 0; i < 9; ++i) HorizontalAt(points, i, context, b + span * i / 8);
  // The thirds follow the nine eighths and are not sorted in by height: a span of 80 puts them at
  // 26 and 53. The second anchor's line stays number 8, at point 16.
  HorizontalAt(points, 9, context, b + 1 * span / 3);
  HorizontalAt(points, 10, context, b + 2 * span / 3);
  anchors[0].y = points[0].y;
  anchors[1].y = points[16].y;
}

// The corners run round the outline. The two taken from the anchors are copied whole, the other
// two receive pixels only.
void TLine::BuildRectangle(const LinePoint &p0, const LinePoint &p1) {
  points[0] = p0;
  points[1].x = p1.x, points[1].y = p0.y;
  points[2] = p1;
  points[3].x = p0.x, points[3].y = p1.y;
}

// Nine rays leave p0, with starts in even points and ends in odd ones. The first five reach p1's
// height after one to five fifths of the width; the other four reach one to four fifths of the
// height at p1's x. If p1 lies left of p0 the points stay unchanged.
void TLine::BuildGannFan(const LinePoint &p0, const LinePoint &p1) {
  const RECT &r = context.pane;
  const int a = p0.x, b = p0.y, c = p1.x, d = p1.y;
  if (c < a) return;
  const int e = (c - a) / 5, g = std::abs(d - b) / 5;
  int o[5];
  for (int j = 0; j < 4; ++j) o[j] = (j + 1) * e;
  // The full width rather than 5 * e, which loses the remainder: a width of 103 has fifths of 20,
  // and the fifth ray must still pass through p1.
  o[4] = c - a;
  for (int j = 0; j < 9; ++j) Set(points[2 * j], a, b);
  const bool up = d < b;
  // A zero fifth or width leaves a ray that the second branch would divide
  // by: it keeps the end already on an edge.
  for (int j = 0; j < 5; ++j) {
    LinePoint &end = points[2 * j + 1];
    if (up) {
      Set(end, a + static_cast<double>(o[j]) / (b - d) * (b - r.top), r.top);
      // A shallow ray passes the right edge before the top. From (100,100) through (250,50), the
      // top is met at x = 400; with the right edge at 300 the end becomes (300,34).
      if (end.x > r.right && o[j] != 0) Set(end, r.right, b - TruncPixel(static_cast<double>(b - d) / o[j] * (r.right - a)));
    } else if (b == d) {
      Set(end, r.right, b);
    } else {
      Set(end, a + static_cast<double>(o[j]) / (d - b) * (r.bottom - b), r.bottom);
      if (end.x > r.right && o[j] != 0) Set(end, r.right, b + static_cast<double>(d - b) / o[j] * (r.right - a));
    }
  }
  for (int k = 0; k < 4; ++k) {
    LinePoint &end = points[11 + 2 * k];
    // g is a whole number, so anchors less than five pixels apart in height make these four rays
    // horizontal. The step != 0 tests below keep them from dividing by zero.
    const double step = (k + 1) * g;
    if (a == c) {
      Set(end, a, up ? r.top : r.bottom);
    } else if (up) {
      Set(end, r.right, b - TruncPixel(step / (c - a) * (r.right - a)));
      if (end.y < r.top && step != 0) Set(end, a + (c - a) / step * (b - r.top), r.top);
    } else {
      Set(end, r.right, b + step / (c - a) * (r.right - a));
      if (end.y > r.bottom && step != 0) Set(end, a + (c - a) / step * (r.bottom - b), r.bottom);
    }
  }
}

void TLine::BuildSpeedLines(const LinePoint &p0, const LinePoint &p1) {
  const RECT &r = context.pane;
  const int a = p0.x, b = p0.y, c = p1.x, d = p1.y;
  if (c < a) return;
  // Kept as a fraction, unlike the fifths of the fan. The three rays pass p1's x at one third, two
  // thirds and the whole of the height difference.
  const float third = static_cast<float>(std::abs(b - d)) / 3;
  const double o[3] = {third, third + third, static_cast<double>(std::abs(b - d))};
  for (int j = 0; j < 3; ++j) {
    Set(points[2 * j], a, b);
    LinePoint &end = points[2 * j + 1];
    // All three heights in o are zero here and the branches below divide by them.
    if (b == d) {
      Set(end, r.right, b);
      continue;
    }
    if (d < b) {
      Set(end, a + (c - a) / o[j] * (b - r.top), r.top);
      if (end.x > r.right && c != a) Set(end, r.right, b - TruncPixel(o[j] / (c - a) * (r.right - a)));
    } else {
      Set(end, a + (c - a) / o[j] * (r.bottom - b), r.bottom);
      if (end.x > r.right && c != a) Set(end, r.right, b + o[j] / (c - a) * (r.right - a));
    }
  }
}

// Fits a least-squares line to the closes between the anchors and puts it in points 4 and 5, with
// parallels through the highest high in 0 and 1 and through the lowest low in 2 and 3. Early
// returns leave the points as they were.
void TLine::BuildRegressionBand() {
  const CLineContext &ctx = context;
  const RECT &r = ctx.pane;
  if (ctx.barTimeCount <= 0 || !ctx.barTimes || anchorCount < 2 || pointCount < 6) return;
  const double pitch = ctx.barWidth + ctx.barGap;
  if (!(pitch > 0)) return;
  const int i0 = TruncPixel((anchors[0].x - r.left) / pitch + ctx.firstVisible);
  int i1 = TruncPixel((anchors[1].x - r.left) / pitch + ctx.firstVisible);
  if (i0 >= i1) return;
  if (i1 >= ctx.firstVisible + ctx.visibleCount) i1 = ctx.firstVisible + ctx.visibleCount - 1;
  if (i1 >= ctx.barTimeCount) i1 = ctx.barTimeCount - 1;
  // Checked again because the limits above may have pulled i1 down to i0. An i0 of -1 is allowed:
  // the sums begin at i0 + 1, so barTimes is not read below 0.
  if (i0 >= i1 || i0 < -1) return;
  const double scale = ValueScale(ctx);
  const double divisor = PriceDivisor(ctx);
  // The sums are truncated at each step, as the figure has always been fitted.
  double sx = 0, sxx = 0, sy = 0, sxy = 0;
  int highBar = -1, lowBar = -1;
  uint32_t highest = 0;
  int32_t lowest = 0;
  for (int i = i0 + 1; i <= i1; ++i) {
    const double x = i - i0;
    sx += x;
    sxx += x * x;
    const int bar = FindBarByTime(ctx.bars, ctx.barCount, ctx.barTimes[i]);
    if (bar < 0) continue;
    const KLINEDATA &k = ctx.bars[bar];
    // The close as pixels above the pane's bottom, hence the subtraction from r.bottom when the
    // points are set.
    const double h = scale * (k.close / divisor - ctx.valueMin);
    sy += std::trunc(h);
    sxy = std::trunc(sxy + x * h);
    // The strict comparison keeps the earliest bar when several share the same high; the low works
    // the same way.
    if (highBar < 0 || static_cast<uint32_t>(k.high) > highest) highest = static_cast<uint32_t>(k.high), highBar = i;
    if (lowBar < 0 || static_cast<uint32_t>(k.low) < static_cast<uint32_t>(lowest)) lowest = k.low, lowBar = i;
  }
  const double n = i1 - i0;
  // True for a single bar, where n, sx and sxx are all 1; the slope would divide by zero.
  if (sx * sx == n * sxx) return;
  // Heights 10, 20 and 30 give sx = 6, sxx = 14, sy = 60 and sxy = 140, so the slope is 60 / 6 =
  // 10 and the intercept 0. Position 0 is bar i0 and position n is bar i1.
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double intercept = (sy - sx * slope) / n;
  const int x0 = BarCentreX(ctx, i0), x1 = BarCentreX(ctx, i1);
  Set(points[4], x0, r.bottom - TruncPixel(intercept));
  Set(points[5], x1, r.bottom - TruncPixel(intercept + n * slope));
  // Without a bar of the range the channel's lines lie on the regression line.
  auto offset = [&](int bar, double price) {
    if (bar < 0) return intercept;
    // Raises the intercept by the price's distance from the line at its own bar. With slope 10 and
    // intercept 0, a high of 35 at position 3 gives 35 - 30 = 5.
    return intercept + (scale * (price / divisor - ctx.valueMin) - (intercept + slope * (bar - i0)));
  };
  const double up = offset(highBar, static_cast<int32_t>(highest));
  const double down = offset(lowBar, lowest);
  const bool channel = kind == 14 && pointCount >= 9;
  // Extended before ClipSegment moves the ends, so that the direction comes from the unclipped
  // line. The loop below keeps the same order for points 6 and 8.
  if (channel) points[7] = RightEdgeEnd(points[4], points[5], r);
  ClipSegment(points[4], points[5], r);
  anchors[0].y = points[4].y;
  anchors[1].y = points[5].y;
  const double offsets[2] = {up, down};
  for (int k = 0; k < 2; ++k) {
    LinePoint &p = points[2 * k], &q = points[2 * k + 1];
    Set(p, points[4].x, r.bottom - TruncPixel(offsets[k]));
    Set(q, points[5].x, r.bottom - TruncPixel(offsets[k] + n * slope));
    if (channel) points[6 + 2 * k] = RightEdgeEnd(p, q, r);
    ClipSegment(p, q, r);
  }
}

// The same construction serves both figures; kind 14 with at least nine points adds the extensions
// to the right.
void TLine::BuildRegressionChannel() { BuildRegressionBand(); }

// Brings p to a side edge first, then to the top or bottom from the height just found. It returns
// false when the line runs parallel to the edge needed, and p may already have been changed by
// then.
bool TLine::ClipToPaneAlongLine(LinePoint &p, const LinePoint &p0, const LinePoint &p1) const {
  const RECT &r = context.pane;
  const double a = p0.x, b = p0.y, c = p1.x, d = p1.y;
  const bool horizontal = b == d, vertical = a == c;
  if (p.x < r.left || p.x > r.right) {
    if (vertical) return false;
    const int edge = p.x < r.left ? r.left : r.right;
    p.x = edge;
    if (!horizontal) p.y = TruncPixel(d - (d - b) * (c - edge) / (c - a));
  }
  if (p.y < r.top || p.y > r.bottom) {
    if (horizontal) return false;
    const int edge = p.y < r.top ? r.top : r.bottom;
    p.y = edge;
    // On the line through (100,100) and (200,20), in a pane of 300 by 200, p = (400,-140) first
    // becomes (300,-60) and then (225,0).
    if (!vertical) p.x = TruncPixel(c - (c - a) * (d - edge) / (d - b));
  }
  return true;
}
