/*
 * Turns pen outlines into pixels. StrokePath collects them in a Stroke, which callers can cut out
 * of a fill before PaintStroke puts it on the raster; DrawSegment plots thin lines directly and
 * sends wide ones through the same two functions. Thin pens look up each pixel in a dash pattern,
 * wide pens press a prepared stamp at each pixel. The caller owns the pattern position `step` and
 * passes it on from one segment to the next.
 */
#include "platform/gdi/Stroke.h"

#include <array>
#include <cmath>

#include "platform/gdi/LineWalk.h"

namespace platform::gdi {

namespace {

// Lengths alternate between on and off, starting with on; total is their sum.
struct Pattern {
  int count;
  int lengths[6];
  int total;
};

const Pattern *PatternFor(int style) {
  static const Pattern dash{2, {18, 6}, 24};
  static const Pattern dot{2, {3, 3}, 6};
  static const Pattern dashDot{4, {9, 6, 3, 6}, 24};
  static const Pattern dashDotDot{6, {9, 3, 3, 3, 3, 3}, 24};
  switch (style) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashDot;
    case PS_DASHDOTDOT: return &dashDotDot;
    default: return nullptr;
  }
}

// The rows of a wide pen's stamp: for dy from -half to the last row, the
// columns [left, right] (inclusive) relative to the line pixel.
constexpr int kMaxStamp = 32;

struct Stamp {
  int top = 0;
  int rows = 0;
  int left[kMaxStamp] = {};
  int right[kMaxStamp] = {};
};

// Width 4 gives rows -2 to 1 around the centre -0.5, with columns -1..0, -2..1, -2..1 and -1..0: a
// disc of 2, 4, 4 and 2 pixels.
Stamp MakeStamp(int w) {
  Stamp s;
  s.top = -(w / 2);
  s.rows = w;
  // An even width has no middle pixel, so its centre lies between two.
  double c = (w % 2 == 0) ? -0.5 : 0.0;
  double r2 = (w / 2.0) * (w / 2.0);
  for (int i = 0; i < w; ++i) {
    int dy = s.top + i;
    if (w <= 3) {
      s.left[i] = -(w / 2);
      s.right[i] = (w - 1) / 2;
      continue;
    }
    double rest = r2 - (dy - c) * (dy - c);
    double half = rest > 0 ? std::sqrt(rest) : 0;
    // The columns whose distance from the centre fits in the disc.
    s.left[i] = static_cast<int>(std::ceil(c - half - 1e-9));
    s.right[i] = static_cast<int>(std::floor(c + half + 1e-9));
  }
  return s;
}

// The table is built on first use; widths outside 1 to kMaxStamp take the nearest entry.
const Stamp &StampFor(int width) {
  static const std::array<Stamp, kMaxStamp + 1> stamps = [] {
    std::array<Stamp, kMaxStamp + 1> all{};
    for (int w = 1; w <= kMaxStamp; ++w) all[w] = MakeStamp(w);
    return all;
  }();
  return stamps[width < 1 ? 1 : (width > kMaxStamp ? kMaxStamp : width)];
}

void AddStamp(SpanMask &mask, const Stamp &s, int x, int y, const RECT &bounds) {
  for (int i = 0; i < s.rows; ++i) {
    int yy = y + s.top + i;
    if (yy < bounds.top || yy >= bounds.bottom) continue;
    // Stamp columns are inclusive, spans exclude their right end, hence the + 1.
    int a = std::max<int>(x + s.left[i], bounds.left), b = std::min<int>(x + s.right[i] + 1, bounds.right);
    mask.Add(yy, a, b);
  }
}

}  // namespace

void AddPenStamp(SpanMask &mask, int width, int x, int y, const RECT &bounds) {
  AddStamp(mask, StampFor(width), x, y, bounds);
}

// Step 4 of a dot pen: 4 is past the first 3, leaving 1, which falls in the second length, so it
// is a gap.
bool PenStepOn(int style, int64_t step) {
  const Pattern *p = PatternFor(style);
  if (!p) return true;
  int64_t at = step % p->total;
  // The remainder of a negative step is negative in C++; this brings it back into the pattern.
  if (at < 0) at += p->total;
  bool on = true;
  for (int i = 0; i < p->count; ++i) {
    if (at < p->lengths[i]) return on;
    at -= p->lengths[i];
    on = !on;
  }
  return on;
}

void StrokePath(const PenObject &pen, const POINT *points, int count, bool closed, int64_t &step,
                const RECT &bounds, Stroke &out) {
  if (pen.Null() || count < 1) return;
  int segments = closed ? count : count - 1;
  if (pen.width <= 1) {
    for (int k = 0; k < segments; ++k) {
      POINT a = points[k], b = points[(k + 1) % count];
      int64_t start = step;
      WalkLine(a.x, a.y, b.x, b.y, bounds, [&](int x, int y, int64_t i) {
        (PenStepOn(pen.style, start + i) ? out.on : out.gaps).Add(y, x, x + 1);
      });
      // The whole length counts, even where bounds cut the line, so clipping does not shift the
      // dashes. Wide pens leave step unchanged.
      step += std::max(std::llabs(int64_t{b.x} - a.x), std::llabs(int64_t{b.y} - a.y));
    }
    return;
  }
  const Stamp &stamp = StampFor(pen.width);
  int grow = pen.width;
  // A line pixel outside bounds can still have part of its stamp inside.
  RECT wide{bounds.left - grow, bounds.top - grow, bounds.right + grow, bounds.bottom + grow};
  for (int k = 0; k < segments; ++k) {
    POINT a = points[k], b = points[(k + 1) % count];
    WalkLine(a.x, a.y, b.x, b.y, wide, [&](int x, int y, int64_t) { AddStamp(out.on, stamp, x, y, bounds); });
    // WalkLine leaves out the end point, so its stamp is added here.
    if (b.x >= wide.left && b.x < wide.right && b.y >= wide.top && b.y < wide.bottom)
      AddStamp(out.on, stamp, b.x, b.y, bounds);
  }
  // A single point of an open path has no segment, but still gets one stamp.
  if (segments == 0) AddStamp(out.on, stamp, points[0].x, points[0].y, bounds);
}

void PaintStroke(const Stroke &stroke, Raster &raster, uint32_t pen, bool opaque, uint32_t bk, int rop2) {
  stroke.on.Paint(raster, pen, rop2);
  if (opaque) stroke.gaps.Paint(raster, bk, rop2);
}

void DrawSegment(const PenObject &pen, Raster &raster, POINT a, POINT b, int64_t &step, bool opaque,
                 uint32_t bk, int rop2) {
  if (pen.Null()) return;
  const RECT &box = raster.Clip().Box();
  if (pen.width > 1) {
    Stroke stroke;
    POINT pts[2] = {a, b};
    StrokePath(pen, pts, 2, false, step, box, stroke);
    // Opaque is false because a wide pen records no gaps.
    PaintStroke(stroke, raster, pen.pixel, false, bk, rop2);
    return;
  }
  int64_t start = step;
  bool solid = PenStepOn(pen.style, 0) && (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME);
  // The end point is left out in both directions: from 3 to 9 the span is [3, 9), from 9 to 3 it
  // is [4, 10). Equal ends give an empty span.
  if (solid && a.y == b.y && rop2 == R2_COPYPEN) {
    // Horizontal runs as one span.
    int x0 = a.x < b.x ? a.x : b.x + 1, x1 = a.x < b.x ? b.x : a.x + 1;
    raster.Span(a.y, x0, x1, pen.pixel, rop2);
  } else {
    WalkLine(a.x, a.y, b.x, b.y, box, [&](int x, int y, int64_t i) {
      if (solid || PenStepOn(pen.style, start + i))
        raster.Plot(x, y, pen.pixel, rop2);
      else if (opaque)
        raster.Plot(x, y, bk, rop2);
    });
  }
  step += std::max(std::llabs(int64_t{b.x} - a.x), std::llabs(int64_t{b.y} - a.y));
}

}  // namespace platform::gdi
