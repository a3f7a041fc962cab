#include "foundation/NearSegment.h"

#include <cstdint>

namespace {

bool Between(int64_t v, int64_t a, int64_t b) { return a <= b ? a <= v && v <= b : b <= v && v <= a; }

}  // namespace

bool IsPointNearSegment(int px, int py, int sx, int sy, int ex, int ey) {
  const int64_t x = px, y = py, x0 = sx, y0 = sy, x1 = ex, y1 = ey;
  if (x0 == x1) return (x - x0 < 3 && x0 - x < 3) && Between(y, y0, y1);
  if (y0 == y1) return (y - y0 < 3 && y0 - y < 3) && Between(x, x0, x1);
  if (!Between(x, x0, x1)) return false;
  // The squared distance to the line is cross² / |SE|²; differences of int
  // coordinates fit 33 bits, so the cross product is exact in 128.
  const __int128 cross = static_cast<__int128>(x1 - x0) * (y - y0) - static_cast<__int128>(y1 - y0) * (x - x0);
  const __int128 h = static_cast<__int128>(x1 - x0) * (x1 - x0) + static_cast<__int128>(y1 - y0) * (y1 - y0);
  const __int128 c = cross < 0 ? -cross : cross;
  // 9h is below 2^70, so a cross product of 2^36 or more is never near.
  if (c >= (static_cast<__int128>(1) << 36)) return false;
  return c * c < 9 * h;
}
