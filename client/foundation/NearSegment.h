// The hit test of drawn lines: a point within 3 pixels of a segment.
#pragma once

#include "platform/win/WinTypes.h"

// True when the point lies within 3 pixels of the segment from (sx, sy) to
// (ex, ey). Exact for any int coordinates.
bool IsPointNearSegment(int px, int py, int sx, int sy, int ex, int ey);
inline bool IsPointNearSegment(const POINT *p, const POINT *a, const POINT *b) {
  return IsPointNearSegment(p->x, p->y, a->x, a->y, b->x, b->y);
}
