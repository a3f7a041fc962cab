// Arithmetic the charts share for their value axes and for hit tests of
// drawn lines.
#pragma once

#include "platform/win/windows.h"

// The spacing of labelled lines on a value axis of the given span, and the
// decimals to print them with. The span must be positive (callers raise
// spans below 0.0001 to 0.0001).
void CalcAxisStep(double span, double &step, int &decimals);
inline void CalcAxisStep(double span, double *step, int *decimals) { CalcAxisStep(span, *step, *decimals); }

// Decimals a value needs: 1 to 4, or 5 for more; 0 below 1e-7 in magnitude;
// for a whole number minus its trailing zeros, down to -8.
int GetDecimalDigits(double value);

// True when the point lies within 3 pixels of the segment from (sx, sy) to
// (ex, ey). Exact for any int coordinates.
bool IsPointNearSegment(int px, int py, int sx, int sy, int ex, int ey);
inline bool IsPointNearSegment(const POINT *p, const POINT *a, const POINT *b) {
  return IsPointNearSegment(p->x, p->y, a->x, a->y, b->x, b->y);
}
