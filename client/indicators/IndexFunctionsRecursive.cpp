// Recursive, reference and signal functions: averages whose value follows
// from the one before, references to other bars, conditions counted since,
// crossings, and signal marks.
#include <algorithm>
#include <cmath>

#include "indicators/IndexFunctionFamilies.h"
#include "indicators/IndexSeries.h"

namespace {

// A period argument as a count: below 0 or not a number gives 0, past the
// range its top.
double Period(double n) {
  if (!(n > 0)) return 0;
  return std::min(std::trunc(n), 4294967295.0);
}

// N rounded to a bar count for BACKSET and FILTER, at most `limit`.
uint32_t RoundedCount(double n, uint32_t limit) {
  const double r = n + 0.5;
  if (!(r >= 1)) return 0;
  return r >= limit ? limit : static_cast<uint32_t>(r);
}

// The value a recursive body starts a run from: its own at the bar before.
double Previous(const double *out, uint32_t from) { return from > 0 ? out[-1] : 0; }

constexpr uint32_t kCrossLookback = 511;

// y(k) = a·x(k) + b·y(k - 1) over n bars from the value y before them. The
// recursion steps four bars at a time (y(k + 4) = b⁴·y(k) + the four bars'
// own part), so that the chain of products that waits on the previous value
// is a quarter as long; the rounding differs from the bar-by-bar steps in
// the last places only.
void Recurse(const double *x, size_t n, double a, double b, double y, double *out) {
  const double b2 = b * b, b3 = b2 * b, b4 = b2 * b2;
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const double p0 = a * x[k];
    const double p1 = a * x[k + 1] + b * p0;
    const double p2 = a * x[k + 2] + b * p1;
    const double p3 = a * x[k + 3] + b * p2;
    out[k] = p0 + b * y;
    out[k + 1] = p1 + b2 * y;
    out[k + 2] = p2 + b3 * y;
    out[k + 3] = y = p3 + b4 * y;
  }
  for (; k < n; ++k) out[k] = y = a * x[k] + b * y;
}

}  // namespace

// With a constant period the step is two products, rounded as the
// quotient is to within an ulp or two.
void SeriesEma(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  ScratchSeries xb, length;
  const double *x = ArgValues(args, c, from, to, xb);
  double y = Previous(out, from), fixed = 0;
  uint32_t k = 0;
  if (from == 0) out[k++] = y = x[0];
  if (ArgConstant(IndexArg(args, 1), c, fixed)) {
    const double n = Period(fixed);
    if (k < to - from) Recurse(x + k, to - from - k, 2 / (n + 1), (n - 1) / (n + 1), y, out + k);
    return;
  }
  EvaluateArg(IndexArg(args, 1), c, from, to, length);
  for (; k < to - from; ++k) {
    const double n = Period(length[k]);
    out[k] = y = (2 * x[k] + (n - 1) * y) / (n + 1);
  }
}

void SeriesSma(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  ScratchSeries xb, length, weight;
  const double *x = ArgValues(args, c, from, to, xb);
  double y = Previous(out, from), n = 0, m = 0;
  if (ArgConstant(IndexArg(args, 1), c, n) && ArgConstant(IndexArg(args, 2), c, m)) {
    n = Period(n);
    if (!(n >= 1 && m > 0 && m <= n)) return std::fill(out, out + (to - from), 0.0);
    uint32_t k = 0;
    if (from == 0) out[k++] = y = x[0];
    if (k < to - from) Recurse(x + k, to - from - k, m / n, (n - m) / n, y, out + k);
    return;
  }
  EvaluateArg(IndexArg(args, 1), c, from, to, length);
  EvaluateArg(IndexArg(args, 2), c, from, to, weight);
  for (uint32_t k = 0; k < to - from; ++k) {
    n = Period(length[k]);
    m = weight[k];
    if (!(n >= 1 && m > 0 && m <= n)) {
      out[k] = 0;
      continue;
    }
    y = from + k == 0 ? x[k] : (x[k] * m + (n - m) * y) / n;
    out[k] = y;
  }
}

void SeriesDma(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  ScratchSeries x, a;
  EvaluateArg(args, c, from, to, x);
  EvaluateArg(IndexArg(args, 1), c, from, to, a);
  double y = Previous(out, from);
  for (uint32_t k = 0; k < to - from; ++k) {
    if (from + k == 0)
      y = x[k];
    else if (a[k] > 0 && a[k] <= 1)
      y = x[k] * a[k] + (1 - a[k]) * y;
    out[k] = y;
  }
}

// A is evaluated only where X holds.
void SeriesValueWhen(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                     const uint8_t *) {
  const uint32_t n = to - from;
  ScratchSeries x, a;
  EvaluateArg(args, c, from, to, x);
  ScratchMarks holds(n);
  for (uint32_t k = 0; k < n; ++k) holds[k] = x[k] != 0;
  EvaluateArg(IndexArg(args, 1), c, from, to, a, holds.data());
  double y = Previous(out, from);
  for (uint32_t k = 0; k < n; ++k) out[k] = y = holds[k] ? a[k] : y;
}

void SeriesBarsLast(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                    const uint8_t *) {
  ScratchSeries x;
  EvaluateArg(args, c, from, to, x);
  double y = Previous(out, from);
  for (uint32_t k = 0; k < to - from; ++k) out[k] = y = from + k == 0 || x[k] != 0 ? 0 : y + 1;
}

// i - j + 1 for the first bar j <= i where X holds; 0 while it never has.
void SeriesBarsSince(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                     const uint8_t *) {
  ScratchSeries x;
  EvaluateArg(args, c, from, to, x);
  double y = Previous(out, from);
  for (uint32_t k = 0; k < to - from; ++k) out[k] = y = y != 0 ? y + 1 : x[k] != 0 ? 1 : 0;
}

namespace {

// X at the bar `target` gives for each bar of the range (-1: 0).
template <typename Target>
void Reference(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               Target target) {
  const uint32_t n = to - from;
  ScratchSeries length;
  EvaluateArg(IndexArg(args, 1), c, from, to, length);
  Scratch<int64_t> bars(n);
  int64_t lo = -1, hi = -1;
  for (uint32_t k = 0; k < n; ++k) {
    bars[k] = length[k] >= 0 ? target(from + k, length[k]) : -1;
    if (bars[k] < 0) continue;
    lo = lo < 0 ? bars[k] : std::min(lo, bars[k]);
    hi = std::max(hi, bars[k]);
  }
  ScratchSeries xb;
  const double *x = lo >= 0 ? ArgValues(args, c, static_cast<uint32_t>(lo), static_cast<uint32_t>(hi + 1), xb) : nullptr;
  for (uint32_t k = 0; k < n; ++k) out[k] = bars[k] < 0 ? 0 : x[static_cast<size_t>(bars[k] - lo)];
}

}  // namespace

void SeriesRef(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  double fixed = 0;
  if (ArgConstant(IndexArg(args, 1), c, fixed) && fixed >= 0) {  // one stretch of X, shifted
    const uint32_t n = fixed >= to ? to : static_cast<uint32_t>(fixed);
    const uint32_t lo = from > n ? from - n : 0, hi = std::max(to > n ? to - n : 0, lo + 1);
    ScratchSeries xb;
    const double *x = ArgValues(args, c, lo, hi, xb);
    for (uint32_t i = from; i < to; ++i) out[i - from] = x[(i <= n ? 0 : i - n) - lo];
    return;
  }
  Reference(c, args, from, to, out, [](int64_t i, double n) -> int64_t {
    return n >= static_cast<double>(i) ? 0 : i - static_cast<int64_t>(n);
  });
}

void SeriesRefx(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                const uint8_t *) {
  const int64_t last = std::max<int64_t>(static_cast<int64_t>(c.barCount), to) - 1;
  Reference(c, args, from, to, out, [last](int64_t i, double n) -> int64_t {
    return n >= static_cast<double>(last - i) ? last : i + static_cast<int64_t>(n);
  });
}

// A above B now, below B at the last bar before where they differed (at
// most 511 bars back).
void SeriesCross(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                 const uint8_t *) {
  const uint32_t lo = from - std::min(from, kCrossLookback);
  ScratchSeries ab, bb;
  const double *a = ArgValues(args, c, lo, to, ab), *b = ArgValues(IndexArg(args, 1), c, lo, to, bb);
  int64_t differed = -1;
  for (uint32_t i = lo; i < to; ++i) {
    const size_t k = i - lo;
    if (i >= from)
      out[i - from] = a[k] > b[k] && differed >= 0 && i - differed <= kCrossLookback &&
                              a[differed - lo] < b[differed - lo]
                          ? 1
                          : 0;
    if (a[k] != b[k]) differed = i;
  }
}

// A above B now, not above it at the N - 1 bars before, and below it N bars
// back; A equal to B there is no crossing.
void SeriesLongCross(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                     const uint8_t *) {
  const uint32_t lo = from - std::min(from, kCrossLookback);
  ScratchSeries a, b, length;
  EvaluateArg(args, c, lo, to, a);
  EvaluateArg(IndexArg(args, 1), c, lo, to, b);
  EvaluateArg(IndexArg(args, 2), c, from, to, length);
  for (uint32_t i = from; i < to; ++i) {
    const double v = length[i - from];
    const uint32_t n = v >= 0 && v <= kCrossLookback ? static_cast<uint32_t>(v) : kCrossLookback;
    const size_t k = i - lo;
    double result = 0;
    if (n > 0 && i >= n && a[k] > b[k]) {
      result = a[k - n] < b[k - n] ? 1 : 0;
      for (uint32_t d = 1; d < n && result != 0; ++d)
        if (a[k - d] > b[k - d]) result = 0;
    }
    out[i - from] = result;
  }
}

// 1 where a bar at or after it, fewer than N bars on, has X.
void SeriesBackSet(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                   const uint8_t *) {
  const uint32_t count = std::max(c.barCount, to);
  const uint32_t r = RoundedCount(EvaluateArgAt(IndexArg(args, 1), c, from), count);
  std::fill(out, out + (to - from), 0.0);
  if (r == 0) return;
  const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(count, static_cast<uint64_t>(to) + r - 1));
  ScratchSeries x;
  EvaluateArg(args, c, from, end, x);
  int64_t next = -1;  // the nearest bar at or after i where X holds
  for (int64_t i = static_cast<int64_t>(end) - 1; i >= from; --i) {
    if (x[i - from] != 0) next = i;
    if (i < to && next >= 0 && next - i < r) out[i - from] = 1;
  }
}

// 1 where X holds and no earlier mark lies within N bars before. Its values
// are kept: a run goes on from the last mark within N bars before it.
void SeriesFilter(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                  const uint8_t *) {
  const uint32_t r = RoundedCount(EvaluateArgAt(IndexArg(args, 1), c, from), to);
  uint64_t next = 0;  // the first bar that may be marked
  for (uint32_t back = 1; back <= std::min(from, r); ++back)
    if (out[-static_cast<int64_t>(back)] != 0) {
      next = static_cast<uint64_t>(from) - back + r + 1;
      break;
    }
  ScratchSeries x;
  EvaluateArg(args, c, from, to, x);
  for (uint32_t i = from; i < to; ++i) {
    const bool mark = i >= next && x[i - from] != 0;
    out[i - from] = mark;
    if (mark) next = static_cast<uint64_t>(i) + r + 1;
  }
}
