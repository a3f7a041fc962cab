// LineTo and Polyline.
#include <vector>

#include "platform/gdi/DrawSupport.h"
#include "platform/gdi/Stroke.h"

using namespace platform::gdi;

// Draws from the current position to (x, y) and then moves the position there, even when nothing
// can be drawn or no pen is set. FALSE means only that the DC was not found.
BOOL LineTo(HDC dc, int x, int y) {
  DrawScope scope(dc);
  if (!scope.Found()) return FALSE;
  DcState &s = scope.Dc().State();
  POINT from = s.position;
  if (DrawRecorder *rec = ActiveRecorder(scope.Dc())) {
    DrawRecord r;
    r.op = "LineTo";
    // The record keeps the caller's coordinates, before scope.X and scope.Y convert them.
    r.points = {from, POINT{x, y}};
    r.rect = PointsBox(r.points.data(), 2);
    AddRecord(*rec, scope.Dc(), dc, std::move(r));
  }
  if (scope.CanDraw() && s.pen) {
    POINT a{scope.X(from.x), scope.Y(from.y)}, b{scope.X(x), scope.Y(y)};
    DrawSegment(*s.pen, scope.R(), a, b, s.styleStep, s.bkMode == OPAQUE, ColorToPixel(s.bkColor), s.rop2);
  }
  s.position = POINT{x, y};
  return TRUE;
}

// Neither reads nor moves the current position, unlike LineTo.
BOOL Polyline(HDC dc, const POINT *points, int count) {
  if (!points || count < 2) return FALSE;
  DrawScope scope(dc);
  if (!scope.Found()) return FALSE;
  DcState &s = scope.Dc().State();
  if (DrawRecorder *rec = ActiveRecorder(scope.Dc())) {
    DrawRecord r;
    r.op = "Polyline";
    r.points.assign(points, points + count);
    r.rect = PointsBox(points, count);
    AddRecord(*rec, scope.Dc(), dc, std::move(r));
  }
  if (!scope.CanDraw() || !s.pen || s.pen->Null()) return TRUE;
  std::vector<POINT> pts(points, points + count);
  for (POINT &p : pts) p = POINT{scope.X(p.x), scope.Y(p.y)};
  // One step variable runs through all segments and starts at 0 on each call, whereas LineTo
  // passes the styleStep kept in the DC state.
  int64_t step = 0;
  bool opaque = s.bkMode == OPAQUE;
  uint32_t bk = ColorToPixel(s.bkColor);
  if (s.pen->width <= 1) {
    // Neighbouring points form the segments, so 4 points give 3.
    for (int i = 0; i + 1 < count; ++i) DrawSegment(*s.pen, scope.R(), pts[i], pts[i + 1], step, opaque, bk, s.rop2);
    return TRUE;
  }
  // Wide pens: one mask for the whole line, so joins are drawn once.
  Stroke stroke;
  StrokePath(*s.pen, pts.data(), count, false, step, scope.R().Clip().Box(), stroke);
  PaintStroke(stroke, scope.R(), s.pen->pixel, false, bk, s.rop2);
  return TRUE;
}
