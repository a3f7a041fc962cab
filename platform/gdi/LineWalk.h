// The pixels of a thin line. The end point is left out, and the same line
// always walks the same pixels: pixel i (0 at the start point) lies on the
// major axis at i steps and on the minor axis at i * minor / major rounded
// to the nearest, halves toward the start. Pixels outside `bounds` are
// skipped without walking them one by one, so a line with far-off ends
// costs only its visible part.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/win/WinTypes.h"

namespace platform::gdi {

// f(x, y, i) for each pixel inside bounds; i counts the steps from the start.
template <class F>
void WalkLine(int x0, int y0, int x1, int y1, const RECT &bounds, F &&f) {
  int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  bool xMajor = adx >= ady;
  int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  if (major == 0) return;
  int majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
  int majorDir = xMajor ? sx : sy, minorDir = xMajor ? sy : sx;
  int64_t lo = xMajor ? bounds.left : bounds.top, hi = (xMajor ? bounds.right : bounds.bottom) - 1;
  int64_t minorLo = xMajor ? bounds.top : bounds.left, minorHi = (xMajor ? bounds.bottom : bounds.right) - 1;
  if (lo > hi || minorLo > minorHi) return;
  // Steps whose major coordinate lies inside the bounds.
  int64_t first, last;
  if (majorDir > 0) {
    first = lo - majorStart;
    last = hi - majorStart;
  } else {
    first = majorStart - hi;
    last = majorStart - lo;
  }
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, major - 1);
  if (first > last) return;
  int64_t twoMajor = 2 * major;
  int64_t num = 2 * first * minor + major - 1;
  int64_t offset = num / twoMajor, rem = num % twoMajor;
  int64_t m = majorStart + int64_t{majorDir} * first;
  for (int64_t i = first; i <= last; ++i) {
    int64_t n = minorStart + minorDir * offset;
    if (n >= minorLo && n <= minorHi) {
      if (xMajor)
        f(static_cast<int>(m), static_cast<int>(n), i);
      else
        f(static_cast<int>(n), static_cast<int>(m), i);
    } else if ((minorDir > 0 && n > minorHi) || (minorDir < 0 && n < minorLo)) {
      break;  // left the bounds for good
    }
    m += majorDir;
    rem += 2 * minor;
    if (rem >= twoMajor) {
      rem -= twoMajor;
      ++offset;
    }
  }
}

}  // namespace platform::gdi
