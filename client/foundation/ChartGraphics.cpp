#include "foundation/ChartGraphics.h"

#include <cmath>
#include <cstdint>

void CalcAxisStep(double span, double &step, int &decimals) {
  decimals = 0;
  step = 1.0;
  if (!(span > 0)) return;  // no caller passes one; a loop below would not end
  while (span < 1) {
    span *= 10;
    step *= 0.1;
  }
  int count = 0;
  while (span >= 10) {
    span *= 0.1;
    ++count;
    step *= 10;
  }
  if (span <= 1.4)
    step *= 0.2;
  else if (span <= 2.1)
    step *= 0.3;
  else if (span <= 4.9)
    step *= 0.5;
  if (step < 0.0001)
    decimals = 5;
  else if (step < 0.001)
    decimals = 4;
  else if (step < 0.01)
    decimals = 3;
  else if (step < 0.1)
    decimals = 2;
  else if (step < 1)
    decimals = 1;
  decimals -= count;
  if (decimals < 0) decimals = 0;
}

int GetDecimalDigits(double value) {
  double a = std::fabs(value);
  if (!(a >= 1e-7)) return 0;  // NaN too
  int n = 0;
  for (double b = a;;) {
    const double fraction = b - std::floor(b);
    // A digit is done when the rest is within 1e-7 of either whole number:
    // 2.3 is 2.29999... in binary, and its next digits would all be nines.
    if (fraction + 3e-9 < 1e-7 || (1 - fraction) + 3e-9 < 1e-7) break;
    if (++n == 5) return 5;
    b = 10 * fraction;
  }
  if (n > 0) return n;
  for (; n > -8; --n) {
    const double tens = std::floor(a * 0.1 + 3e-9);
    if (std::fabs(a - 10 * tens) >= 1e-7) return n;
    a *= 0.1;
  }
  return -8;
}
