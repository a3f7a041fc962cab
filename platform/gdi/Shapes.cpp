// Filled figures, frames, pixels and flood fill. Figures leave out their
// right and bottom edges; the outline of Rectangle and RoundRect runs on
// the last column and row inside them, and without a pen the fill is one
// pixel smaller to the right and below, as in Windows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/DrawSupport.h"
#include "platform/gdi/Stroke.h"

using namespace platform::gdi;

namespace {

// The rectangle is in the caller's coordinates, before scope.X and scope.Y. The drawing functions
// call this before they ask CanDraw, so a call that paints nothing is still recorded.
void RecordRect(DrawScope &scope, const char *op, RECT rect, UINT flags = 0) {
  if (DrawRecorder *rec = ActiveRecorder(scope.Dc())) {
    DrawRecord r;
    r.op = op;
    r.rect = rect;
    r.flags = flags;
    AddRecord(*rec, scope.Dc(), scope.Handle(), std::move(r));
  }
}

bool SolidThin(const PenObject &pen) {
  return pen.width <= 1 && (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME);
}

// A fill mask limited to the clip box, so a huge figure costs its visible part.
void AddClippedSpan(SpanMask &mask, const RECT &box, int y, int x0, int x1) {
  if (y < box.top || y >= box.bottom) return;
  mask.Add(y, std::max<int>(x0, box.left), std::min<int>(x1, box.right));
}

// Takes the stroke out of the fill before painting, so no pixel gets both brush and pen; with a
// mode such as R2_XORPEN the second would mix with the first. The fill mask is changed in the
// process. Gaps are cut out too, whether or not PaintStroke then colours them.
void PaintFigure(DrawScope &scope, SpanMask &fill, const Stroke &stroke) {
  DcState &s = scope.Dc().State();
  bool pen = s.pen && !s.pen->Null();
  if (s.brush && !s.brush->Hollow()) {
    if (pen) {
      fill.Subtract(stroke.on);
      fill.Subtract(stroke.gaps);
    }
    fill.Paint(scope.R(), s.brush->pixel, s.rop2);
  }
  if (pen) PaintStroke(stroke, scope.R(), s.pen->pixel, s.bkMode == OPAQUE, ColorToPixel(s.bkColor), s.rop2);
}

void Order(int &a, int &b) {
  if (a > b) std::swap(a, b);
}

}  // namespace

// For (0, 0, 10, 10) the outline runs on columns and rows 0 and 9 with the fill on 1 to 8; without
// a pen the fill covers 0 to 8. Solid thin pens are drawn directly, other pens go through a Stroke
// and PaintFigure.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DrawScope scope(dc);
  if (!scope.Found()) return FALSE;
  // Corners may come in either order; the record and the drawing both see them sorted.
  Order(left, right);
  Order(top, bottom);
  RecordRect(scope, "Rectangle", RECT{left, top, right, bottom});
  if (!scope.CanDraw()) return TRUE;
  DcState &s = scope.Dc().State();
  int l = scope.X(left), t = scope.Y(top), r = scope.X(right), b = scope.Y(bottom);
  if (r - l < 1 || b - t < 1) return TRUE;
  bool pen = s.pen && !s.pen->Null();
  bool fill = s.brush && !s.brush->Hollow();
  Raster &ras = scope.R();
  const RECT &box = ras.Clip().Box();
  // Limiting the rows here keeps the loops short for a rectangle far taller than the clip box.
  int y0 = std::max<int>(t, box.top), y1 = std::min<int>(b, box.bottom);
  if (!pen) {
    if (fill)
      for (int y = y0; y < std::min(y1, b - 1); ++y) ras.Span(y, l, r - 1, s.brush->pixel, s.rop2);
    return TRUE;
  }
  if (SolidThin(*s.pen)) {
    uint32_t pp = s.pen->pixel;
    if (fill)
      for (int y = std::max(y0, t + 1); y < std::min(y1, b - 1); ++y) ras.Span(y, l + 1, r - 1, s.brush->pixel, s.rop2);
    ras.Span(t, l, r, pp, s.rop2);
    // In a figure one row high the bottom edge is the top edge; drawing it again would undo it
    // under R2_XORPEN. The test for r - 1 below does the same for a single column.
    if (b - 1 > t) ras.Span(b - 1, l, r, pp, s.rop2);
    for (int y = std::max(y0, t + 1); y < std::min(y1, b - 1); ++y) {
      ras.Plot(l, y, pp, s.rop2);
      if (r - 1 > l) ras.Plot(r - 1, y, pp, s.rop2);
    }
    return TRUE;
  }
  POINT path[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
  Stroke stroke;
  // One position serves all four sides, so a dash pattern runs on round the corners.
  int64_t step = 0;
  StrokePath(*s.pen, path, 4, true, step, box, stroke);
  SpanMask inside;
  // This covers the left and top outline and the inner half of a wide pen as well; PaintFigure
  // cuts those out.
  if (fill)
    for (int y = y0; y < std::min(y1, b - 1); ++y) AddClippedSpan(inside, box, y, l, r - 1);
  PaintFigure(scope, inside, stroke);
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  DrawScope scope(dc);
  if (!scope.Found()) return FALSE;
  Order(left, right);
  Order(top, bottom);
  RecordRect(scope, "RoundRect", RECT{left, top, right, bottom});
  if (!scope.CanDraw()) return TRUE;
  DcState &s = scope.Dc().State();
  bool pen = s.pen && !s.pen->Null();
  // The outline runs on columns l..x1 and rows t..y1 (inclusive).
  int l = scope.X(left), t = scope.Y(top);
  // Inclusive edges: right = 10 gives x1 = 9 with a pen and 8 without, the one pixel smaller fill.
  int x1 = scope.X(right) - (pen ? 1 : 2), y1 = scope.Y(bottom) - (pen ? 1 : 2);
  if (x1 < l || y1 < t) return TRUE;
  // Radii of the corner ellipse, half its width and height. An ellipse wider than the figure is
  // cut to fit: width 20 on 10 columns gives a = 5.
  double a = std::min(std::abs(width), x1 - l + 1) / 2.0;
  double bb = std::min(std::abs(height), y1 - t + 1) / 2.0;
  const int outside = x1 + 1;
  // The first column inside the figure on row y; the figure is symmetric.
  auto leftAt = [&](int y) -> int {
    // A row beyond the figure counts as starting past its last column, which makes the first and
    // last rows solid outline runs in the loop below.
    if (y < t || y > y1) return outside;
    if (a < 1 || bb < 1) return l;
    double cy;
    if (y - t < bb)
      cy = t + bb - 0.5;
    else if (y1 - y < bb)
      cy = y1 - bb + 0.5;
    else
      return l;
    // u is the row's distance from the ellipse centre as a share of the radius. With l = t = 0 and
    // both radii 4, cy is 3.5 and rows 0 to 3 start at columns 2, 1, 0 and 0.
    double u = (y - cy) / bb, rest = std::max(0.0, 1 - u * u);
    // The small term keeps a crossing that is a whole column, apart from rounding error, from
    // being pushed up to the next one.
    int x = static_cast<int>(std::ceil(l + a - 0.5 - a * std::sqrt(rest) - 1e-9));
    // Stopping at the middle column keeps the left start from passing its mirror image xr.
    return std::clamp(x, l, l + (x1 - l) / 2);
  };
  const RECT &box = scope.R().Clip().Box();
  SpanMask inside;
  Stroke stroke;
  // A wide pen centred on a row outside the clip box can still reach into it, so those rows are
  // walked too.
  int grow = pen ? s.pen->width : 0;
  int rowsFrom = std::max<int>(t, box.top - grow), rowsTo = std::min<int>(y1, box.bottom + grow);
  for (int y = rowsFrom; y <= rowsTo; ++y) {
    int xl = leftAt(y), xr = l + x1 - xl;
    if (!pen) {
      AddClippedSpan(inside, box, y, xl, xr + 1);
      continue;
    }
    // The left run goes on to just before the start of the neighbouring row, so the outline has no
    // holes where it steps. If this row starts at 2 and the one above at 5, the run is columns 2
    // to 4.
    int e = std::max(xl, std::max(leftAt(y - 1), leftAt(y + 1)) - 1);
    int ls = std::min(xr, l + x1 - e);  // mirrored start of the right run
    auto outline = [&](int from, int to) {  // inclusive
      if (SolidThin(*s.pen)) {
        AddClippedSpan(stroke.on, box, y, from, to + 1);
        return;
      }
      for (int x = from; x <= to; ++x) AddPenStamp(stroke.on, s.pen->width, x, y, box);
    };
    // The two runs meet or overlap, so the row is one run with no interior.
    if (e >= ls) {
      outline(xl, xr);
    } else {
      outline(xl, e);
      outline(ls, xr);
      AddClippedSpan(inside, box, y, e + 1, ls);
    }
  }
  PaintFigure(scope, inside, stroke);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT *points, int count) {
  if (!points || count < 2) return FALSE;
  DrawScope scope(dc);
  if (!scope.Found()) return FALSE;
  if (DrawRecorder *rec = ActiveRecorder(scope.Dc())) {
    DrawRecord r;
    r.op = "Polygon";
    r.points.assign(points, points + count);
    r.rect = PointsBox(points, count);
    AddRecord(*rec, scope.Dc(), dc, std::move(r));
  }
  if (!scope.CanDraw()) return TRUE;
  DcState &s = scope.Dc().State();
  // The mapping works on a copy, since the caller's points are const and the record keeps them
  // unmapped.
  std::vector<POINT> pts(points, points + count);
  for (POINT &p : pts) p = POINT{scope.X(p.x), scope.Y(p.y)};
  const RECT &box = scope.R().Clip().Box();

  // Fill: scan line y samples the edges at y, an edge counting from its
  // upper end up to but not including its lower end; pixel x is inside when
  // ceil(left crossing) <= x < ceil(right crossing).
  SpanMask inside;
  if (s.brush && !s.brush->Hollow()) {
    RECT bounds = PointsBox(pts.data(), count);
    int yFrom = std::max<int>(bounds.top, box.top), yTo = std::min<int>(bounds.bottom, box.bottom);
    struct Crossing {
      int64_t x;  // ceil of the crossing
      int dir;
    };
    std::vector<Crossing> xs;
    for (int y = yFrom; y < yTo; ++y) {
      xs.clear();
      for (int i = 0; i < count; ++i) {
        POINT p = pts[i], q = pts[(i + 1) % count];
        // A horizontal edge has no crossing of its own; the edges that join it set the limits of
        // the row.
        if (p.y == q.y) continue;
        int dir = 1;
        // Edges are turned to run downwards for the arithmetic, while dir remembers the original
        // direction for the winding count.
        if (p.y > q.y) {
          std::swap(p, q);
          dir = -1;
        }
        // Leaving out the lower end means a vertex where one edge ends and the next goes on
        // downwards is counted once, not twice.
        if (y < p.y || y >= q.y) continue;
        int64_t num = (int64_t{y} - p.y) * (int64_t{q.x} - p.x), den = int64_t{q.y} - p.y;
        // Integer division rounds towards zero, so negative values need their own floor. For the
        // edge (10, 0) to (3, 2) at y = 1, num is -7 and den 2: fl is -4, ce is -3, and the
        // crossing 6.5 becomes column 7.
        int64_t fl = num >= 0 ? num / den : -((-num + den - 1) / den);
        int64_t ce = (fl * den == num) ? fl : fl + 1;
        xs.push_back({p.x + ce, dir});
      }
      std::sort(xs.begin(), xs.end(), [](const Crossing &u, const Crossing &v) { return u.x < v.x; });
      if (s.polyFillMode == WINDING) {
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
          wind += xs[k].dir;
          // The stretch up to the next crossing is inside while the directions do not cancel out.
          // Directions 1, 1, -1, -1 give sums 1, 2, 1, so all three stretches are filled.
          // Crossings are limited to the box while still 64 bits wide, before the cast to int.
          if (wind != 0)
            AddClippedSpan(inside, box, y, static_cast<int>(std::max<int64_t>(xs[k].x, box.left)),
                           static_cast<int>(std::min<int64_t>(xs[k + 1].x, box.right)));
        }
      } else {
        // Crossings are taken in pairs, entering and leaving; of the three stretches between four
        // crossings the middle one stays open.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
          AddClippedSpan(inside, box, y, static_cast<int>(std::max<int64_t>(xs[k].x, box.left)),
                         static_cast<int>(std::min<int64_t>(xs[k + 1].x, box.right)));
      }
    }
  }
  Stroke stroke;
  if (s.pen && !s.pen->Null()) {
    // The fill rows above need no pattern position; it starts at the first point and runs on over
    // the closing edge.
    int64_t step = 0;
    StrokePath(*s.pen, pts.data(), count, true, step, box, stroke);
  }
  PaintFigure(scope, inside, stroke);
  return TRUE;
}

// Uses the brush passed in and R2_COPYPEN, not the context's brush and drawing mode. The fill goes
// up to the exclusive edges: (0, 0, 10, 10) covers 0 to 9, one more than Rectangle without a pen.
int FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
  if (!rect) return 0;
  DrawScope scope(dc);
  if (!scope.Found()) return 0;
  std::shared_ptr<BrushObject> b = ResolveBrush(brush);
  if (!b) return 0;
  RecordRect(scope, "FillRect", *rect);
  // A hollow brush, or a context that cannot draw, still counts as success; 0 is kept for a null
  // rectangle, an unknown context or an unresolved brush.
  if (!scope.CanDraw() || b->Hollow()) return 1;
  int l = scope.X(rect->left), r = scope.X(rect->right);
  const RECT &box = scope.R().Clip().Box();
  int y0 = std::max<int>(scope.Y(rect->top), box.top), y1 = std::min<int>(scope.Y(rect->bottom), box.bottom);
  for (int y = y0; y < y1; ++y) scope.R().Span(y, l, r, b->pixel, R2_COPYPEN);
  return 1;
}

namespace {

// The one-pixel frame just inside a rectangle: each pixel once.
template <class Plot, class Run>
void WalkFrame(int l, int t, int r, int b, Run run, Plot plot) {
  if (r <= l || b <= t) return;
  run(t, l, r);
  // The checks here and at r - 1 keep frames one pixel high or wide from visiting pixels twice,
  // which would cancel the inversion in DrawFocusRect.
  if (b - 1 > t) run(b - 1, l, r);
  for (int y = t + 1; y < b - 1; ++y) {
    plot(l, y);
    if (r - 1 > l) plot(r - 1, y);
  }
}

}  // namespace

int FrameRect(HDC dc, const RECT *rect, HBRUSH brush) {
  if (!rect) return 0;
  DrawScope scope(dc);
  if (!scope.Found()) return 0;
  std::shared_ptr<BrushObject> b = ResolveBrush(brush);
  if (!b) return 0;
  RecordRect(scope, "FrameRect", *rect);
  if (!scope.CanDraw() || b->Hollow()) return 1;
  Raster &ras = scope.R();
  uint32_t p = b->pixel;
  WalkFrame(
      scope.X(rect->left), scope.Y(rect->top), scope.X(rect->right), scope.Y(rect->bottom),
      [&](int y, int x0, int x1) { ras.Span(y, x0, x1, p, R2_COPYPEN); },
      [&](int x, int y) { ras.Plot(x, y, p, R2_COPYPEN); });
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT *rect) {
  if (!rect) return FALSE;
  DrawScope scope(dc);
  if (!scope.Found()) return FALSE;
  RecordRect(scope, "DrawFocusRect", *rect);
  if (!scope.CanDraw()) return TRUE;
  Raster &ras = scope.R();
  // Every other pixel inverted, on a checkerboard fixed to device
  // coordinates, so drawing it again restores the picture.
  int ox = scope.Dc().Origin().x, oy = scope.Dc().Origin().y;
  auto plot = [&](int x, int y) {
    // Taking the origin off turns surface positions back into device positions. XOR with 0xFFFFFF
    // flips all three colour bytes, so a second pass flips them back.
    if (((x - ox + y - oy) & 1) == 0) ras.Plot(x, y, 0xFFFFFF, R2_XORPEN);
  };
  WalkFrame(
      scope.X(rect->left), scope.Y(rect->top), scope.X(rect->right), scope.Y(rect->bottom),
      [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) plot(x, y);
      },
      plot);
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  DrawScope scope(dc);
  if (!scope.Found()) return CLR_INVALID;
  RecordRect(scope, "SetPixel", RECT{x, y, x + 1, y + 1});
  if (!scope.CanDraw()) return CLR_INVALID;
  int sx = scope.X(x), sy = scope.Y(y);
  if (!scope.R().Visible(sx, sy)) return CLR_INVALID;
  // Put writes without a bounds check, so Visible has to come first. The pixel is stored as it is,
  // without the context's drawing mode.
  scope.R().Target().Put(sx, sy, ColorToPixel(color & 0xFFFFFF));
  return color & 0xFFFFFF;
}

// The comparison is sound because SetPixel returns at most 0xFFFFFF on success, and CLR_INVALID
// has its top byte set.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y) {
  DrawScope scope(dc);
  if (!scope.CanDraw()) return CLR_INVALID;
  int sx = scope.X(x), sy = scope.Y(y);
  if (!scope.R().Visible(sx, sy)) return CLR_INVALID;
  return PixelToColor(scope.R().Target().Get(sx, sy));
}

// Starts from one seed, widens it to a full run, marks it, and seeds the rows above and below
// until the stack is empty. Fails when the seed itself may not be filled.
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type) {
  DrawScope scope(dc);
  if (!scope.Found()) return FALSE;
  RecordRect(scope, "ExtFloodFill", RECT{x, y, x + 1, y + 1}, type);
  if (!scope.CanDraw()) return FALSE;
  Raster &ras = scope.R();
  Surface &surface = ras.Target();
  int sx = scope.X(x), sy = scope.Y(y);
  uint32_t key = ColorToPixel(color & 0xFFFFFF);
  auto fillable = [&](int px, int py) {
    if (!ras.Visible(px, py)) return false;
    bool same = surface.Get(px, py) == key;
    // FLOODFILLSURFACE spreads over pixels of the given colour; any other type spreads until it
    // meets that colour.
    return type == FLOODFILLSURFACE ? same : !same;
  };
  if (!fillable(sx, sy)) return FALSE;
  DcState &s = scope.Dc().State();
  if (!s.brush || s.brush->Hollow()) return TRUE;

  // Scan-line fill over the clip box; the test reads the picture as it was,
  // the spans are painted at the end.
  const RECT &box = ras.Clip().Box();
  int w = box.right - box.left, h = box.bottom - box.top;
  // One flag per pixel of the clip box. mark and isSeen index it unchecked, so neighbours are
  // tested against the box before either is called.
  std::vector<bool> seen(static_cast<size_t>(w) * h, false);
  auto mark = [&](int px, int py) { seen[static_cast<size_t>(py - box.top) * w + (px - box.left)] = true; };
  auto isSeen = [&](int px, int py) { return seen[static_cast<size_t>(py - box.top) * w + (px - box.left)]; };
  struct Span {
    int y, x0, x1;
  };
  std::vector<Span> spans;
  std::vector<POINT> stack{{sx, sy}};
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    // A run found from another seed may have covered this point since it was pushed.
    if (isSeen(p.x, p.y) || !fillable(p.x, p.y)) continue;
    int a = p.x, b = p.x;
    while (a - 1 >= box.left && !isSeen(a - 1, p.y) && fillable(a - 1, p.y)) --a;
    while (b + 1 < box.right && !isSeen(b + 1, p.y) && fillable(b + 1, p.y)) ++b;
    for (int i = a; i <= b; ++i) mark(i, p.y);
    spans.push_back({p.y, a, b + 1});
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < box.top || ny >= box.bottom) continue;
      bool run = false;
      for (int i = a; i <= b; ++i) {
        bool ok = !isSeen(i, ny) && fillable(i, ny);
        // One seed per stretch is enough, as it widens when popped: if columns 3 to 5 and 8 to 9
        // are open in row ny, just 3 and 8 are pushed.
        if (ok && !run) stack.push_back({i, ny});
        run = ok;
      }
    }
  }
  for (const Span &sp : spans) ras.Span(sp.y, sp.x0, sp.x1, s.brush->pixel, R2_COPYPEN);
  return TRUE;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF border) { return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER); }
