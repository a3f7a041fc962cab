/*
 * Converts between chart values and pixels by finding the pair of neighbouring grid lines that
 * encloses the input and interpolating linearly up from the lower one. The lines must run from top
 * to bottom with falling values, since each search stops at the first pair that fits. Nothing is
 * stored between calls.
 */
#include "intraday/GridMapping.h"

int32_t GridValueToY(const GridLine *lines, const GridLine *values, int count, double value) {
  if (count <= 0) return 0;
  if (value > values[0].value) return lines[0].y1 + 1;
  for (int i = 0; i + 1 < count; ++i) {
    const double upper = values[i].value, lower = values[i + 1].value;
    if (!(upper >= value && value >= lower)) continue;
    const int32_t dy = lines[i + 1].y1 - lines[i].y1;
    const double dv = upper - lower;
    int32_t offset = dv == 0 ? 0 : static_cast<int32_t>(dy * (value - lower) / dv);
    // A value on the top line lands one pixel below it; in the lowest interval an offset of 0 is
    // raised to two pixels.
    if (i == 0 && offset == dy) offset = dy - 1;
    if (i + 2 == count && offset == 0) offset = 2;
    return lines[i + 1].y1 - offset;
  }
  return lines[count - 1].y1 - 2;
}

int32_t GridInterestToY(const GridLine *lines, int count, int64_t interest) {
  if (count <= 0) return 0;
  for (int i = 0; i + 1 < count; ++i) {
    const int64_t upper = lines[i].oiValue, lower = lines[i + 1].oiValue;
    if (!(upper >= interest && interest >= lower)) continue;
    const int64_t dy = lines[i + 1].y1 - lines[i].y1;
    const int64_t f = upper == lower ? 0 : dy * (interest - lower) / (upper - lower);
    int32_t y = static_cast<int32_t>(lines[i + 1].y1 - f);
    if (i == 0 && f == dy) ++y;
    return y;
  }
  return lines[count - 1].y1;
}

double GridYToValue(const GridLine *lines, int count, int32_t y) {
  for (int i = 0; i + 1 < count; ++i) {
    const int32_t top = lines[i].y1, bottom = lines[i + 1].y1;
    if (!(top <= y && y <= bottom)) continue;
    if (y == bottom || bottom == top) return lines[i + 1].value;
    // The integer division drops the fraction: with 12 at y 0 and 10 at y 100, y 25 gives 10 + 75
    // * 2 / 100 = 11.
    const int64_t span = static_cast<int64_t>(lines[i].value - lines[i + 1].value);
    return lines[i + 1].value + static_cast<double>(static_cast<int64_t>(bottom - y) * span / (bottom - top));
  }
  return -1;
}
