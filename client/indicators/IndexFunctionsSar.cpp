// Parabolic stop-and-reverse and the zigzag: they read the bars themselves
// (high, low, open, close), not an argument series. A SAR's state goes on
// from bar to bar within a run of wanted bars; a bar not wanted (an IF's
// branch not taken) ends it, and the next wanted bar starts from scratch.
// ZIG finds every turning point of the series and interpolates between
// them, so its value at a bar depends on later bars.
#include <algorithm>
#include <cmath>
#include <vector>

#include "indicators/IndexFunctionFamilies.h"
#include "indicators/IndexSeries.h"
#include "marketdata/DataFileRecords.h"

namespace {

double Divisor(const IndexBarContext &c) { return c.priceDivisor ? c.priceDivisor : 1; }

// The window of bar i: its first bar s and the bar before, e.
struct Window {
  uint32_t s, e;
};

// N as a bar count; 0 (no value) unless N > 0 and its whole part is 1 or more.
uint32_t BarCount(double n) {
  if (!(n >= 1)) return 0;
  return n >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(n);
}

Window WindowOf(uint32_t i, uint32_t n) { return {n < i ? i - n : 0, i ? i - 1 : 0}; }

int32_t HighestHigh(const KLINEDATA *b, uint32_t first, uint32_t last) {
  int32_t v = b[first].high;
  for (uint32_t k = first + 1; k <= last; ++k) v = std::max(v, b[k].high);
  return v;
}

int32_t LowestLow(const KLINEDATA *b, uint32_t first, uint32_t last) {
  int32_t v = b[first].low;
  for (uint32_t k = first + 1; k <= last; ++k) v = std::min(v, b[k].low);
  return v;
}

struct SarState {
  int trend = 0;  // 2 rising, -2 falling, 1 turning up, -1 turning down; 0 none
  double ep = 0, af = 0, sar = 0;
};

// The arguments of a SAR call over the range.
struct SarArgs {
  ScratchSeries n, s, m;
  SarArgs(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to) {
    EvaluateArg(args, c, from, to, n);
    EvaluateArg(IndexArg(args, 1), c, from, to, s);
    EvaluateArg(IndexArg(args, 2), c, from, to, m);
  }
};

// Without a state of the bar before, a bar is computed as just after a
// turn: down when the window fell (raw prices), else up.
void StartAfresh(const KLINEDATA *b, const Window &w, SarState &st) {
  if (st.trend < -2 || st.trend > 2 || st.trend == 0) st.trend = b[w.e].close < b[w.s].open ? -1 : 1;
}

// Bar i of SAR from the state of bar i - 1 (trend 0: from scratch).
double SarAt(const KLINEDATA *b, uint32_t i, uint32_t n, double s, double m, double d, SarState &st) {
  const Window w = WindowOf(i, n);
  const uint32_t near = std::min(w.s + 1, i);
  const double high = b[i].high / d, low = b[i].low / d, first = std::min(s, m) * 0.01;
  auto hh = [&] { return HighestHigh(b, w.s, w.e) / d; };
  auto ll = [&] { return LowestLow(b, w.s, w.e) / d; };
  auto rising = [&](double sar) {
    st.trend = 2, st.af = first, st.ep = HighestHigh(b, near, i) / d, st.sar = sar;
  };
  auto falling = [&](double sar) {
    st.trend = -2, st.af = first, st.ep = LowestLow(b, near, i) / d, st.sar = sar;
  };
  StartAfresh(b, w, st);
  switch (st.trend) {
    case 1: {
      const double sar = ll();
      if (low >= sar) {
        rising(sar);
      } else {
        st.trend = -1, st.sar = sar;
      }
      return sar;
    }
    case -1: {
      const double sar = hh();
      if (high > sar) {
        st.trend = 1, st.sar = sar;
      } else {
        falling(sar);
      }
      return sar;
    }
    case 2: {
      const double sar = st.sar + (st.ep - st.sar) * st.af;
      if (low >= sar) {
        if (high > st.ep) st.af = std::min(st.af + s * 0.01, m * 0.01);
        st.ep = HighestHigh(b, near, i) / d, st.sar = sar;
      } else {
        st.trend = -1, st.sar = sar;
      }
      return sar;
    }
    case -2: {
      const double sar = st.sar + (st.ep - st.sar) * st.af;
      if (high > sar) {
        st.trend = 1, st.sar = sar;
      } else {
        if (low < st.ep) st.af = std::min(st.af + s * 0.01, m * 0.01);
        st.ep = LowestLow(b, near, i) / d, st.sar = sar;
      }
      return sar;
    }
    default:
      return 0;
  }
}

// Bar i of SAR_VEXO: the reversal tests take the close, and a falling SAR
// moves toward the window's highest high too.
double SarVexoAt(const KLINEDATA *b, uint32_t i, uint32_t n, double s, double m, double d, SarState &st) {
  const Window w = WindowOf(i, n);
  const double hh = HighestHigh(b, w.s, w.e) / d, ll = LowestLow(b, w.s, w.e) / d, close = b[i].close / d;
  const double first = std::min(s, m) * 0.01;
  double sar = 0;
  StartAfresh(b, w, st);
  switch (st.trend) {
    case 1:
      st.af = first;
      sar = ll + st.af * (hh - ll);
      st.trend = close >= sar ? 2 : -1;
      break;
    case -1:
      st.af = first;
      sar = hh;
      st.trend = close > sar ? 1 : -2;
      break;
    case 2:
      if (i == 0 || b[i].high > b[i - 1].high) st.af = std::min(st.af + s * 0.01, m * 0.01);
      sar = st.sar + st.af * (hh - st.sar);
      st.trend = close >= sar ? 2 : -1;
      break;
    case -2:
      if (i == 0 || b[i].low < b[i - 1].low) st.af = std::min(st.af + s * 0.01, m * 0.01);
      sar = st.sar + st.af * (hh - st.sar);
      st.trend = close > sar ? 1 : -2;
      break;
    default:
      break;
  }
  st.sar = sar;
  return sar;
}

template <double (*At)(const KLINEDATA *, uint32_t, uint32_t, double, double, double, SarState &)>
void StopAndReverse(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                    const uint8_t *need) {
  std::fill(out, out + (to - from), 0.0);
  const uint32_t end = c.bars ? std::min(to, c.barCount) : from;
  if (from >= end) return;
  SarArgs a(c, args, from, end);
  const double d = Divisor(c);
  SarState st;
  for (uint32_t i = from; i < end; ++i) {
    const uint32_t k = i - from;
    const uint32_t n = BarCount(a.n[k]);
    if ((need && !need[k]) || !n) {
      st = SarState{};  // the next bar starts from scratch
      continue;
    }
    out[k] = At(c.bars, i, n, a.s[k], a.m[k], d, st);
  }
}

// --- ZIG ---

struct TurningPoint {
  uint32_t bar;
  int32_t price;  // raw
};

int32_t PriceOf(const KLINEDATA &b, int k) {
  switch (k) {
    case 0: return b.open;
    case 1: return b.high;
    case 2: return b.low;
    default: return b.close;
  }
}

// K rounded; above 4, below 0 or not a number: the close.
int ZigKind(double k) {
  const double r = std::trunc(k + 0.5);
  return r >= 0 && r <= 4 ? static_cast<int>(r) : 3;
}

std::vector<TurningPoint> TurningPoints(const KLINEDATA *b, uint32_t count, int k, double t) {
  std::vector<TurningPoint> points;
  if (count <= 2) {
    for (uint32_t i = 0; i < count; ++i) points.push_back({i, PriceOf(b[i], k == 4 ? 3 : k)});
    return points;
  }
  if (k == 4) {
    const bool down = b[1].close < b[0].close;
    points.push_back({0, down ? b[0].high : b[0].low});
    points.push_back({1, down ? b[1].low : b[1].high});
  } else {
    points.push_back({0, PriceOf(b[0], k)});
    points.push_back({1, PriceOf(b[1], k)});
  }
  // The extreme candidate's price and the price of a bar that tests a
  // reversal, by swing: for K = 4 a peak's high against a bar's low, a
  // trough's low against its high; otherwise the one price of K.
  using Field = int32_t KLINEDATA::*;
  const Field field = k == 0 ? &KLINEDATA::open : k == 1 ? &KLINEDATA::high : k == 2 ? &KLINEDATA::low
                                                                                     : &KLINEDATA::close;
  const Field upCandidate = k == 4 ? &KLINEDATA::high : field, upTest = k == 4 ? &KLINEDATA::low : field;
  const Field downCandidate = k == 4 ? &KLINEDATA::low : field, downTest = k == 4 ? &KLINEDATA::high : field;
  uint32_t p = 0, r = 1;
  for (uint32_t i = 2; i < count; ++i) {
    const bool rising = b[p].close <= b[r].close;
    const Field side = rising ? upCandidate : downCandidate;
    const int32_t candidate = b[r].*side;
    const int32_t test = b[i].*(rising ? upTest : downTest);
    // A candidate price of 0 turns nowhere.
    if (candidate) {
      const double swing = rising ? static_cast<double>(candidate) - test : static_cast<double>(test) - candidate;
      if (swing / candidate >= t) {
        points.push_back({i, test});
        p = r, r = i;
        continue;
      }
    }
    // The price on the extreme's side: a high in a rising swing, a low in a
    // falling one (for K = 4).
    const int32_t extreme = b[i].*side;
    if (i + 1 < count) {
      if (rising ? extreme >= candidate : extreme <= candidate) {
        points.back() = {i, extreme};
        r = i;
      }
      continue;
    }
    // The last bar: an end point when it did not reach the extreme;
    // otherwise it takes the last point, with the price an end point gets.
    if (rising ? extreme < candidate : extreme > candidate) {
      points.push_back({i, test});
    } else {
      points.back() = {i, test};
    }
  }
  return points;
}

// The line through the points at bars [from, to): a point's own price at
// its bar, straight between two points, the end points' prices beyond them.
void ZigLine(const std::vector<TurningPoint> &points, uint32_t from, uint32_t to, double d, double *out) {
  // The first point at or after bar `from`; then along the bars in order.
  auto b = std::lower_bound(points.begin(), points.end(), from,
                            [](const TurningPoint &p, uint32_t bar) { return p.bar < bar; });
  for (uint32_t i = from; i < to; ++i) {
    while (b != points.end() && b->bar < i) ++b;
    double v;
    if (b == points.end()) {
      v = points.back().price;
    } else if (b->bar == i || b == points.begin()) {
      v = b->price;
    } else {
      const auto a = b - 1;
      v = a->price + (static_cast<double>(i) - a->bar) * (static_cast<double>(b->price) - a->price) /
                         (static_cast<double>(b->bar) - a->bar);
    }
    out[i - from] = v / d;
  }
}

}  // namespace

void SeriesSar(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *need) {
  StopAndReverse<SarAt>(c, args, from, to, out, need);
}

void SeriesSarVexo(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                   const uint8_t *need) {
  StopAndReverse<SarVexoAt>(c, args, from, to, out, need);
}

void SeriesZig(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *need) {
  std::fill(out, out + (to - from), 0.0);
  if (!c.bars || !c.barCount || from >= to) return;
  // K and N at the first bar the pass computes.
  uint32_t first = from;
  while (need && first < to && !need[first - from]) ++first;
  if (first >= to) return;
  const int k = ZigKind(EvaluateArgAt(args, c, first));
  const double t = EvaluateArgAt(IndexArg(args, 1), c, first) * 0.01;
  const std::vector<TurningPoint> points = TurningPoints(c.bars, c.barCount, k, t);
  ZigLine(points, first, std::min(to, c.barCount), Divisor(c), out + (first - from));
}
