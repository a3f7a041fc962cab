// Window functions and statistics: a summary of X over the bars that end at
// the current one, N of them (from the first bar when N is 0, fewer at the
// start of the series); 0 when N is below 0 or not a number.
#include <algorithm>
#include <cmath>

#include "indicators/IndexFunctionFamilies.h"
#include "indicators/IndexSeries.h"

namespace {

// The first bar of the window that ends at bar i, or -1 when the function
// gives 0. A length past the first bar is the whole series so far.
int64_t WindowStart(double length, uint32_t i) {
  if (!(length >= 0)) return -1;
  if (length >= i + 1.0) return 0;
  const auto n = static_cast<uint32_t>(length);
  return n == 0 ? 0 : static_cast<int64_t>(i) - n + 1;
}

// X over every bar a window of the range needs, and each bar's window start.
struct Window {
  Window(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to)
      : from(from), lo(to) {
    fixed = ArgConstant(IndexArg(args, 1), c, constantLength);
    if (fixed) {  // the starts do not go back: the first bar's is the lowest
      if (WindowStart(constantLength, from) >= 0) lo = static_cast<uint32_t>(WindowStart(constantLength, from));
    } else {
      ScratchSeries length;
      EvaluateArg(IndexArg(args, 1), c, from, to, length);
      starts = Scratch<int64_t>(to - from);
      for (uint32_t k = 0; k < to - from; ++k) {
        starts[k] = WindowStart(length[k], from + k);
        if (starts[k] >= 0) lo = std::min<uint32_t>(lo, static_cast<uint32_t>(starts[k]));
      }
    }
    if (lo < to) x = ArgValues(args, c, lo, to, buffer);
  }
  // The first bar of the window of bar from + k, or -1.
  int64_t Start(uint32_t k) { return fixed ? WindowStart(constantLength, from + k) : starts[k]; }
  double X(int64_t bar) const { return x[static_cast<size_t>(bar - lo)]; }

  uint32_t from;
  Scratch<int64_t> starts;  // when the length varies
  uint32_t lo;
  ScratchSeries buffer;
  const double *x = nullptr;
  bool fixed = false;  // one length for every bar
  double constantLength = 0;
};

// Windows up to this length are summed whole at every bar.
constexpr double kSummedWindow = 64;

// SUM-like: a running sum over windows whose starts do not go back, the
// window summed afresh where one does.
template <typename Value, typename Result>
void RunningSum(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                Value value, Result result) {
  Window w(c, args, from, to);
  if (w.fixed && w.constantLength >= 1 && w.constantLength <= kSummedWindow && w.lo < to) {
    // A short window is summed whole at each bar: no running sum to drift,
    // so a flat stretch averages to its own price and two averages of it
    // compare equal.
    const int64_t n = static_cast<int64_t>(w.constantLength);
    for (int64_t i = from; i < to; ++i) {
      const int64_t s = std::max<int64_t>(0, i - n + 1);
      double sum = 0;
      for (int64_t j = s; j <= i; ++j) sum += value(w.X(j));
      out[i - from] = result(sum, i - s + 1);
    }
    return;
  }
  if (w.fixed && w.constantLength >= 1 && w.lo < to) {
    // One length n: each bar adds its value and drops the one n bars back.
    const int64_t n = w.constantLength >= to ? to : static_cast<int64_t>(w.constantLength);
    double sum = 0;
    for (int64_t j = w.Start(0); j <= from; ++j) sum += value(w.X(j));
    out[0] = result(sum, from - w.Start(0) + 1);
    for (int64_t i = from + 1; i < to; ++i) {
      sum += value(w.X(i));
      if (i >= n) sum -= value(w.X(i - n));
      out[i - from] = result(sum, std::min<int64_t>(n, i + 1));
    }
    return;
  }
  double sum = 0;
  int64_t held = -1, last = -1;  // the window summed: bars held .. last
  for (uint32_t k = 0; k < to - from; ++k) {
    const int64_t i = from + k, s = w.Start(k);
    if (s < 0) {
      out[k] = 0;
      continue;
    }
    if (held < 0 || s < held || s > last + 1) {
      sum = 0;
      for (int64_t j = s; j <= i; ++j) sum += value(w.X(j));
    } else {
      for (int64_t j = held; j < s; ++j) sum -= value(w.X(j));
      for (int64_t j = last + 1; j <= i; ++j) sum += value(w.X(j));
    }
    held = s;
    last = i;
    out[k] = result(sum, i - s + 1);
  }
}

// HHV and LLV: a queue of the bars that can still be the extreme while the
// starts do not go back; a scan of the window where one does.
template <typename Better>
void Extreme(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
             Better better) {
  Window w(c, args, from, to);
  if (w.fixed && w.constantLength >= 1 && w.constantLength < to && w.lo < to) {
    // One length n: in blocks of n bars, the best from each block's start
    // and to each block's end; a window spans at most two blocks.
    const uint32_t n = static_cast<uint32_t>(w.constantLength), lo = w.lo, count = to - lo;
    ScratchSeries ahead(count), behind(count);
    for (uint32_t j = 0; j < count; ++j)
      ahead[j] = (lo + j) % n == 0 || j == 0 ? w.x[j] : better(w.x[j], ahead[j - 1]) ? w.x[j] : ahead[j - 1];
    for (uint32_t j = count; j-- > 0;)
      behind[j] = (lo + j + 1) % n == 0 || j + 1 == count ? w.x[j] : better(w.x[j], behind[j + 1]) ? w.x[j] : behind[j + 1];
    for (uint32_t k = 0; k < to - from; ++k) {
      const int64_t s = w.Start(k);
      const uint32_t i = from + k - lo, first = static_cast<uint32_t>(s) - lo;
      const double a = behind[first], b = ahead[i];
      // A window within one block starts where the block's run does.
      out[k] = (from + k) / n == static_cast<uint32_t>(s) / n ? b : better(b, a) ? b : a;
    }
    return;
  }
  Scratch<int64_t> queue(to - std::min(w.lo, to) + 1);
  size_t head = 0, tail = 0;
  int64_t added = static_cast<int64_t>(w.lo) - 1, front = 0;
  for (uint32_t k = 0; k < to - from; ++k) {
    const int64_t i = from + k, s = w.Start(k);
    if (s < 0) {
      out[k] = 0;
      continue;
    }
    for (; added < i; ++added) {
      const double v = w.X(added + 1);
      while (tail > head && !better(w.X(queue[tail - 1]), v)) --tail;
      queue[tail++] = added + 1;
    }
    if (s < front) {  // a window reaching back past what the queue dropped
      double best = w.X(s);
      for (int64_t j = s + 1; j <= i; ++j)
        if (better(w.X(j), best)) best = w.X(j);
      out[k] = best;
      continue;
    }
    front = s;
    while (tail > head && queue[head] < s) ++head;
    out[k] = w.X(queue[head]);
  }
}

// Over the window's values: the statistic of `k` values.
template <typename Statistic>
void OverWindow(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                Statistic statistic) {
  Window w(c, args, from, to);
  for (uint32_t k = 0; k < to - from; ++k) {
    const int64_t s = w.Start(k);
    out[k] = s < 0 ? 0 : statistic(w.x + (s - w.lo), static_cast<size_t>(from + k - s + 1));
  }
}

double Mean(const double *x, size_t k) {
  double sum = 0;
  for (size_t j = 0; j < k; ++j) sum += x[j];
  return sum / k;
}

// (k·ΣX² − (ΣX)²) over the window, in one pass. The values are taken from
// the window's first one, which leaves the spread as it is but keeps the
// squares small: a flat window gives 0, not the rounding of its level.
double SpreadSum(const double *x, size_t k) {
  double sum = 0, squares = 0;
  for (size_t j = 0; j < k; ++j) {
    const double d = x[j] - x[0];
    sum += d;
    squares += d * d;
  }
  return k * squares - sum * sum;
}

double SampleVariance(const double *x, size_t k) {
  return k < 2 ? 0 : SpreadSum(x, k) / (static_cast<double>(k) * (k - 1));
}

double PopulationVariance(const double *x, size_t k) {
  return k < 2 ? 0 : SpreadSum(x, k) / (static_cast<double>(k) * k);
}

}  // namespace

void SeriesMa(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
              const uint8_t *) {
  RunningSum(
      c, args, from, to, out, [](double x) { return x; }, [](double sum, int64_t k) { return sum / k; });
}

void SeriesSum(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  RunningSum(
      c, args, from, to, out, [](double x) { return x; }, [](double sum, int64_t) { return sum; });
}

void SeriesCount(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                 const uint8_t *) {
  RunningSum(
      c, args, from, to, out, [](double x) { return x != 0 ? 1.0 : 0.0; }, [](double sum, int64_t) { return sum; });
}

void SeriesHhv(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  Extreme(c, args, from, to, out, [](double a, double b) { return a > b; });
}

void SeriesLlv(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  Extreme(c, args, from, to, out, [](double a, double b) { return a < b; });
}

// The oldest bar of the window weighs 1, the current one k; over the whole
// series so far the weighted sum runs on.
void SeriesWma(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  Window w(c, args, from, to);
  double cumulative = 0;
  int64_t summed = -1;  // the weighted sum from bar 0 holds bars 0 .. summed
  for (uint32_t k = 0; k < to - from; ++k) {
    const int64_t i = from + k, s = w.Start(k);
    if (s < 0) {
      out[k] = 0;
      continue;
    }
    const double n = static_cast<double>(i - s + 1);
    if (s == 0) {
      for (; summed < i; ++summed) cumulative += w.X(summed + 1) * (summed + 2);
      out[k] = cumulative / (n * (n + 1) / 2);
      continue;
    }
    double weighted = 0;
    for (int64_t j = s; j <= i; ++j) weighted += w.X(j) * static_cast<double>(j - s + 1);
    out[k] = weighted / (n * (n + 1) / 2);
  }
}

void SeriesAvedev(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                  const uint8_t *) {
  OverWindow(c, args, from, to, out, [](const double *x, size_t k) {
    const double mean = Mean(x, k);
    double sum = 0;
    for (size_t j = 0; j < k; ++j) sum += std::fabs(x[j] - mean);
    return k < 2 ? 0 : sum / k;
  });
}

void SeriesDevsq(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                 const uint8_t *) {
  OverWindow(c, args, from, to, out, [](const double *x, size_t k) {
    const double mean = Mean(x, k);
    double sum = 0;
    for (size_t j = 0; j < k; ++j) sum += (x[j] - mean) * (x[j] - mean);
    return k < 2 ? 0 : sum;
  });
}

void SeriesVar(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  OverWindow(c, args, from, to, out, SampleVariance);
}

void SeriesVarp(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                const uint8_t *) {
  OverWindow(c, args, from, to, out, PopulationVariance);
}

void SeriesStd(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *) {
  OverWindow(c, args, from, to, out, [](const double *x, size_t k) {
    const double v = SampleVariance(x, k);
    return v > 0 ? std::sqrt(v) : 0;
  });
}

void SeriesStdp(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                const uint8_t *) {
  OverWindow(c, args, from, to, out, [](const double *x, size_t k) {
    const double v = PopulationVariance(x, k);
    return v > 0 ? std::sqrt(v) : 0;
  });
}
