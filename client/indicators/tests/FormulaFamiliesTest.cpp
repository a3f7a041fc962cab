// Every quote, arithmetic, window and recursive function on generated bars
// (prices in units and in hundredths, a flat stretch, a rising run) against
// an oracle written here from each function's definition; and the
// identities a calculation keeps: a run grown bar by bar equals the full
// one, a call computed from scratch at every bar equals the series, a
// branch not taken leaves the other's value, a chain equals its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/PackedDateTime.h"
#include "indicators/FormulaEngine.h"
#include "indicators/IndexSeries.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"

namespace {

using Line = std::vector<double>;

// The quote fields as values.
struct Quotes {
  // Parallel lines: index i is the same bar in each, with prices in units whatever divisor the
  // stored records use.
  Line c, o, h, l, v;
  std::vector<uint32_t> time;
  size_t size() const { return c.size(); }
};

// A random walk of `n` bars, flat over bars 100-139 and rising over 200-239.
std::vector<KLINEDATA> Generate(size_t n, uint32_t divisor) {
  // Each bar opens around the previous close, so `open` has to be worked out before `close` is
  // moved on. The order and number of `next()` draws shape the bars that follow: one more or one
  // fewer changes the rest of the series.
  std::vector<KLINEDATA> bars(n);
  // The seed is fixed, so a bar number in a failure message points to the same data on every run.
  uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The result is taken from the high bits, because the low bits of such a generator repeat with
    // short periods. The remainder is 0 to 2000, so subtracting 1000 centres it on zero.
    return static_cast<int>((seed >> 33) % 2001) - 1000;  // -1000 .. 1000
  };
  // Stored prices are integers: 5000 units is 5000 with divisor 1 and 500000 with divisor 100.
  int64_t close = 5000 * static_cast<int64_t>(divisor);
  uint32_t year = 2005, day = 0;
  for (size_t i = 0; i < n; ++i) {
    KLINEDATA &b = bars[i];
    std::memset(&b, 0, sizeof b);
    const bool flat = i >= 100 && i < 140, rising = i >= 200 && i < 240;
    // Scaling by the divisor keeps moves alike in units: a draw of 1000 moves the open 10 units,
    // stored as 10 or as 1000. In the flat stretch the previous close is taken over, so open,
    // high, low and close are all equal.
    const int64_t open = flat ? close : close + next() * static_cast<int64_t>(divisor) / 100;
    close = flat ? close : rising ? close + 3 * divisor : close + next() * static_cast<int64_t>(divisor) / 50;
    // With divisor 100 a stored 100 is 1 unit, so C is at least 1 in either scale. ASIN(1/C) and
    // ACOS(1/C) rely on that to stay defined.
    if (close < 100) close = 100 + i;
    b.close = static_cast<int32_t>(close);
    b.open = static_cast<int32_t>(std::max<int64_t>(open, 1));
    // High starts from the larger of open and close and low from the smaller, so L <= O, C <= H
    // holds on every bar, flat ones included.
    b.high = flat ? b.close : std::max(b.close, b.open) + std::abs(next()) * static_cast<int32_t>(divisor) / 200;
    b.low = flat ? b.close : std::min(b.close, b.open) - std::abs(next()) * static_cast<int32_t>(divisor) / 200;
    b.volume = 1000 + std::abs(next());
    b.amount = static_cast<float>(b.volume * 7);
    b.openInterest = 50000 + next();
    b.settle = b.close - 3;
    if (++day > 28) day = 1, year += (i % 12 == 11);
    b.time = MakePackedDateTime(year, 1 + i % 12, day, 9 + i % 6, i % 60);
  }
  // Bar times must rise: one bar a month of successive years.
  for (size_t i = 0; i < n; ++i)
    bars[i].time = MakePackedDateTime(1990 + static_cast<uint32_t>(i / 300), 1 + static_cast<uint32_t>(i / 25 % 12),
                                      1 + static_cast<uint32_t>(i % 25), static_cast<uint32_t>(9 + i % 6),
                                      static_cast<uint32_t>(i % 60));
  return bars;
}

// `divisor` must be the one the bars were generated with. Dividing as double keeps the hundredths:
// 500050 by 100 is 5000.5. Volume is a count and is not scaled.
Quotes QuotesOf(const std::vector<KLINEDATA> &bars, double divisor) {
  Quotes q;
  for (const KLINEDATA &b : bars) {
    q.c.push_back(b.close / divisor);
    q.o.push_back(b.open / divisor);
    q.h.push_back(b.high / divisor);
    q.l.push_back(b.low / divisor);
    q.v.push_back(static_cast<double>(b.volume));  // by value: the record is packed
    q.time.push_back(b.time);
  }
  return q;
}

// --- the oracle: each function from its definition, bar by bar ---

Line Map(const Line &x, const std::function<double(double)> &f) {
  Line r;
  for (double v : x) r.push_back(f(v));
  return r;
}
// Runs over the length of `a`, so `b` must be at least as long.
Line Zip(const Line &a, const Line &b, const std::function<double(double, double)> &f) {
  Line r;
  for (size_t i = 0; i < a.size(); ++i) r.push_back(f(a[i], b[i]));
  return r;
}
// The window's values of bar i: N bars, or all so far for 0.
std::vector<double> WindowOf(const Line &x, size_t i, int n) {
  // For bar 10 and N = 5 the window starts at 6 and holds bars 6 to 10; for bar 3 it starts at 0
  // and holds four bars. The current bar is always in it, so the window is never empty and Mean
  // can divide by its size.
  const size_t s = n == 0 || static_cast<size_t>(n) > i ? 0 : i - n + 1;
  return std::vector<double>(x.begin() + s, x.begin() + i + 1);
}
// A negative N gives 0 at every bar without calling `f`. The window is copied afresh for each bar,
// so no running sum carries rounding errors from one bar to the next.
Line OverWindow(const Line &x, int n, const std::function<double(const std::vector<double> &)> &f) {
  Line r;
  for (size_t i = 0; i < x.size(); ++i) r.push_back(n < 0 ? 0 : f(WindowOf(x, i, n)));
  return r;
}
double Mean(const std::vector<double> &w) {
  double s = 0;
  for (double v : w) s += v;
  return s / w.size();
}
// Takes the mean in a first pass and sums the squared distances in a second. For {1, 3} the mean
// is 2 and the result 2, from which SampleVar makes 2 / 1 = 2 and PopVar 2 / 2 = 1.
double Squares(const std::vector<double> &w) {
  const double m = Mean(w);
  double s = 0;
  for (double v : w) s += (v - m) * (v - m);
  return s;
}
// One value has no spread, and dividing by size - 1 would be 0 / 0, so the first bar gives 0.
double SampleVar(const std::vector<double> &w) { return w.size() < 2 ? 0 : Squares(w) / (w.size() - 1); }
double PopVar(const std::vector<double> &w) { return w.size() < 2 ? 0 : Squares(w) / w.size(); }
Line Ma(const Line &x, int n) { return OverWindow(x, n, Mean); }
// Each bar takes 2 / (n + 1) of the new value and the rest of the previous result: 2/13 and 11/13
// for n = 12. With n = 1 the previous result drops out, which is why EMA(C,1)-C is expected to be
// 0.
Line Ema(const Line &x, double n) {
  Line r;
  for (size_t i = 0; i < x.size(); ++i) r.push_back(i == 0 ? x[0] : (2 * x[i] + (n - 1) * r[i - 1]) / (n + 1));
  return r;
}
// The new value weighs m / n: 2/9 against 7/9 for SMA(C,9,2). The formula recurses only for m up
// to n; the case that adds SMA(C,3,4) expects 0 from it.
Line Sma(const Line &x, double n, double m) {
  Line r;
  for (size_t i = 0; i < x.size(); ++i) r.push_back(i == 0 ? x[0] : (m * x[i] + (n - m) * r[i - 1]) / n);
  return r;
}
// A reach past the start stops at the first bar: n = 3 at bar 2 reads bar 0. A negative n gives 0,
// not a later bar.
Line Ref(const Line &x, int n) {
  Line r;
  for (size_t i = 0; i < x.size(); ++i) r.push_back(n < 0 ? 0 : x[static_cast<size_t>(n) >= i ? 0 : i - n]);
  return r;
}
// A cross needs `a` above `b` now and below it on the nearest earlier bar where the two differ.
// Bars where they are equal are passed over, 511 bars back at most: `a` = 1, 2, 3 against `b` = 2,
// 2, 2 crosses at the third bar. A line never crosses itself.
Line Cross(const Line &a, const Line &b) {
  Line r;
  for (size_t i = 0; i < a.size(); ++i) {
    double v = 0;
    if (a[i] > b[i])
      for (size_t d = 1; d <= 511 && d <= i; ++d)
        if (a[i - d] != b[i - d]) {
          v = a[i - d] < b[i - d];
          break;
        }
    r.push_back(v);
  }
  return r;
}

// Pairs a formula with the function that works out its expected line. The oracle must return one
// value per bar, since ExpectClose first compares the sizes.
struct Case {
  const char *formula;  // one line, A
  std::function<Line(const Quotes &)> oracle;
  bool byCount = false;  // reads the bar count of the range, which an incremental run moves
};

// Several functions often share one formula, each with its own factor, so that an error in one
// term is unlikely to be cancelled by another. A term expected to be 0 is simply absent from the
// oracle.
std::vector<Case> Cases() {
  // Hands `f` the whole series along with the bar number, so an oracle can look at other bars or
  // at the bar count.
  auto range = [](const Quotes &q, const std::function<double(const Quotes &, size_t)> &f) {
    Line r;
    for (size_t i = 0; i < q.size(); ++i) r.push_back(f(q, i));
    return r;
  };
  return {
      // quotes, bar position, time
      {"A:C+O*2-H/4+L;", [](const Quotes &q) { return Zip(Zip(q.c, q.o, [](double c, double o) { return c + o * 2; }),
                                                         Zip(q.h, q.l, [](double h, double l) { return -h / 4 + l; }),
                                                         [](double a, double b) { return a + b; }); }},
      {"A:VOL;", [](const Quotes &q) { return q.v; }},
      {"A:ISUP*4+ISDOWN*2+ISEQUAL;", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // Exactly one of the three conditions holds, so the line is 4, 2 or 1.
           return (q.c[i] > q.o[i]) * 4.0 + (q.c[i] < q.o[i]) * 2.0 + (q.c[i] == q.o[i]);
         });
       }},
      {"A:BARPOS*10+BARSTATUS+ISLASTBAR*5;", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // BARPOS counts from 1 and BARSTATUS is 1 on the first bar, 2 on the last and 0
           // between. Of 300 bars, the first gives 11 and the last 3000 + 2 + 5 = 3007.
           return (i + 1) * 10.0 + (i == 0 ? 1 : i + 1 == q.size() ? 2 : 0) + (i + 1 == q.size()) * 5.0;
         });
       }, true},
      {"A:DATACOUNT-BARSCOUNT(C)+DATACOUNT;", [=](const Quotes &q) {
         // The line comes to the bar count only if BARSCOUNT(C) equals DATACOUNT at every bar, the
         // first one included.
         return range(q, [](const Quotes &q, size_t) { return static_cast<double>(q.size()); });
       }, true},
      {"A:DATE*10000+TIME;", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // The packed time holds the minute in the low 6 bits, then 5 bits of hour, 5 of day, 4
           // of month, and the year from bit 20. DATE counts years from 1900 and TIME ends in two
           // digits for seconds: 1990-02-02 11:26 gives 900202 and 112600, so the line is
           // 9002132600.
           const uint32_t t = q.time[i];
           const double date = (t >> 20) * 10000.0 + ((t >> 16) & 15) * 100 + ((t >> 11) & 31) - 19000000;
           return date * 10000 + ((t >> 6) & 31) * 10000.0 + (t & 63) * 100;
         });
       }},
      {"A:YEAR+MONTH*10000+DAY*1000000;", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           const uint32_t t = q.time[i];
           return (t >> 20) + ((t >> 16) & 15) * 1e4 + ((t >> 11) & 31) * 1e6;
         });
       }},
      {"A:HOUR+MINUTE*100+TIME0*10000+WEEKDAY*1000000000;", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // TIME0 is the seconds since midnight: 11:26 is 11 * 3600 + 26 * 60 = 41160.
           const uint32_t t = q.time[i];
           return ((t >> 6) & 31) + (t & 63) * 100.0 + (((t >> 6) & 31) * 3600.0 + (t & 63) * 60) * 1e4 +
                  PackedDateTimeWeekday(t) * 1e9;
         });
       }},
      {"A:T0TOTIME(C*10)+TIMETOT0(C*100);", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // T0TOTIME turns seconds into HHMMSS digits and TIMETOT0 turns such digits back into
           // seconds, both after dropping the fraction. For C = 5000, 50000 seconds become 135320,
           // and the digits 500000 become 50 hours or 180000 seconds: hours are not wrapped at 24.
           const auto s = static_cast<uint32_t>(q.c[i] * 10), t = static_cast<uint32_t>(q.c[i] * 100);
           return (s / 3600) * 10000.0 + (s % 3600 / 60) * 100 + s % 60 + (t / 10000) * 3600.0 +
                  (t % 10000 / 100) * 60 + t % 100;
         });
       }},
      // arithmetic, mathematics, logic
      {"A:ABS(C-O)+SGN(C-O)*1000+REVERSE(H);", [](const Quotes &q) {
         return Zip(Zip(q.c, q.o, [](double c, double o) { return std::fabs(c - o) + (c > o ? 1 : c < o ? -1 : 0) * 1000.0; }),
                    q.h, [](double a, double h) { return a - h; });
       }},
      {"A:CEILING(C/7)+FLOOR(-C/7)*3+INTPART(-C/7)*5+FRACPART(-C/7)*7;", [](const Quotes &q) {
         return Map(q.c, [](double c) {
           // Negative arguments tell the roundings apart: -3.5 has floor -4, integer part -3 and
           // fraction -0.5.
           return std::ceil(c / 7) + std::floor(-c / 7) * 3 + std::trunc(-c / 7) * 5 + (-c / 7 - std::trunc(-c / 7)) * 7;
         });
       }},
      {"A:MOD(C,7)+MOD(-C,7)*3+MOD(C,0);", [](const Quotes &q) {
         // The remainder takes the sign of the dividend, so MOD(-10,7) is -3. MOD(C,0) is expected
         // to be 0 and adds no term.
         return Map(q.c, [](double c) { return std::fmod(c, 7) + std::fmod(-c, 7) * 3; });
       }},
      {"A:MAX(C,O,H-1,L)-MIN(C,O,H,L+1)*2;", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // H and L bound the other two prices, so unshifted they would always be the extremes.
           // Moving H down and L up by 1 lets C or O win on some bars.
           return std::max({q.c[i], q.o[i], q.h[i] - 1, q.l[i]}) - std::min({q.c[i], q.o[i], q.h[i], q.l[i] + 1}) * 2;
         });
       }},
      {"A:SQRT(C-O)+LN(C-O)*2+LOG(C-O)*3+EXP(-C/1000)+POW(C,0.5)+POW(C-C,-1);", [](const Quotes &q) {
         return Zip(q.c, q.o, [](double c, double o) {
           // C - O is negative or zero on many bars, and there SQRT, LN and LOG are expected to
           // give 0 rather than NaN or infinity. POW(C-C,-1), zero to a negative power, is 0 as
           // well and left out.
           const double d = c - o;
           return (d > 0 ? std::sqrt(d) : 0) + (d > 0 ? std::log(d) : 0) * 2 + (d > 0 ? std::log10(d) : 0) * 3 +
                  std::exp(-c / 1000) + std::pow(c, 0.5);
         });
       }},
      {"A:SIN(C)+COS(C)*2+TAN(C/10000)*3+ASIN(1/C)+ACOS(1/C)*2+ATAN(C)*3;", [](const Quotes &q) {
         return Map(q.c, [](double c) {
           return std::sin(c) + std::cos(c) * 2 + std::tan(c / 1e4) * 3 + std::asin(1 / c) + std::acos(1 / c) * 2 +
                  std::atan(c) * 3;
         });
       }},
      {"A:IF(C>O,H,L)+NOT(C>O)*1000+RANGE(C,L,H)*3000+BETWEEN(C,H,O)*9000;", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // RANGE includes both bounds. BETWEEN takes its bounds in either order; as H is never
           // below O here, its term comes to 9000 exactly when C >= O.
           const double c = q.c[i], o = q.o[i], h = q.h[i], l = q.l[i];
           return (c > o ? h : l) + (c > o ? 0 : 1000) + (l <= c && c <= h) * 3000.0 +
                  ((h <= c && c <= o) || (o <= c && c <= h)) * 9000.0;
         });
       }},
      {"A:COLORRGB(C,O,H);", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // Each part is rounded to the nearest integer and cut to its low byte, so 5000 leaves
           // 136. The first argument goes to the lowest byte and the third to the highest of the
           // three.
           auto part = [](double x) { return static_cast<double>(static_cast<int64_t>(x + 0.5) & 255); };
           return part(q.c[i]) + part(q.o[i]) * 256 + part(q.h[i]) * 65536;
         });
       }},
      // windows and statistics
      {"A:MA(C,5);", [](const Quotes &q) { return Ma(q.c, 5); }},
      {"A:MA(C,0);", [](const Quotes &q) { return Ma(q.c, 0); }},
      {"A:MA(C,2000);", [](const Quotes &q) { return Ma(q.c, 2000); }},
      {"A:MA(C,2.9);", [](const Quotes &q) { return Ma(q.c, 2); }},
      {"A:MA(C,-1)+SUM(C,-3)+VAR(C,-2);", [](const Quotes &q) { return Line(q.size(), 0); }},
      {"A:SUM(V,10);", [](const Quotes &q) { return OverWindow(q.v, 10, [](const std::vector<double> &w) { return Mean(w) * w.size(); }); }},
      {"A:COUNT(C>O,3);", [](const Quotes &q) {
         return OverWindow(Zip(q.c, q.o, [](double c, double o) { return c > o ? 1.0 : 0.0; }), 3,
                           [](const std::vector<double> &w) { return Mean(w) * w.size(); });
       }},
      {"A:HHV(H,9)-LLV(L,9);", [](const Quotes &q) {
         return Zip(OverWindow(q.h, 9, [](const std::vector<double> &w) { return *std::max_element(w.begin(), w.end()); }),
                    OverWindow(q.l, 9, [](const std::vector<double> &w) { return *std::min_element(w.begin(), w.end()); }),
                    [](double a, double b) { return a - b; });
       }},
      {"A:HHV(H,0)+LLV(L,1500);", [](const Quotes &q) {
         return Zip(OverWindow(q.h, 0, [](const std::vector<double> &w) { return *std::max_element(w.begin(), w.end()); }),
                    OverWindow(q.l, 1500, [](const std::vector<double> &w) { return *std::min_element(w.begin(), w.end()); }),
                    [](double a, double b) { return a + b; });
       }},
      {"A:WMA(C,7)+EMA2(O,0);", [](const Quotes &q) {
         // The weight grows with the position in the window, the newest bar weighing most: three
         // bars give (a + 2b + 3c) / 6. EMA2 is checked with the same function, its N of 0 taking
         // all bars so far.
         auto wma = [](const std::vector<double> &w) {
           double s = 0;
           for (size_t j = 0; j < w.size(); ++j) s += w[j] * (j + 1);
           return s / (w.size() * (w.size() + 1) / 2.0);
         };
         return Zip(OverWindow(q.c, 7, wma), OverWindow(q.o, 0, wma), [](double a, double b) { return a + b; });
       }},
      {"A:AVEDEV(C,10)+DEVSQ(C,6);", [](const Quotes &q) {
         auto avedev = [](const std::vector<double> &w) {
           const double m = Mean(w);
           double s = 0;
           for (double v : w) s += std::fabs(v - m);
           return w.size() < 2 ? 0 : s / w.size();
         };
         auto devsq = [](const std::vector<double> &w) {
           const double m = Mean(w);
           double s = 0;
           for (double v : w) s += (v - m) * (v - m);
           return w.size() < 2 ? 0 : s;
         };
         return Zip(OverWindow(q.c, 10, avedev), OverWindow(q.c, 6, devsq), [](double a, double b) { return a + b; });
       }},
      {"A:VAR(C,20)+VARP(C,20);", [](const Quotes &q) {
         return Zip(OverWindow(q.c, 20, SampleVar), OverWindow(q.c, 20, PopVar), [](double a, double b) { return a + b; });
       }},
      {"A:VAR(C,9000);", [](const Quotes &q) { return OverWindow(q.c, 9000, SampleVar); }},
      {"A:STD(C,20)+STDP(C,1);", [](const Quotes &q) {
         return OverWindow(q.c, 20, [](const std::vector<double> &w) {
           // Only the STD term needs computing: STDP(C,1) looks at a single value, whose deviation
           // is 0.
           const double v = SampleVar(w);
           return v > 0 ? std::sqrt(v) : 0;
         });
       }},
      // recursive, reference and signal
      {"A:EMA(C,12);", [](const Quotes &q) { return Ema(q.c, 12); }},
      {"A:EMA(C,1)-C;", [](const Quotes &q) { return Line(q.size(), 0); }},
      {"A:SMA(C,9,2)+SMA(C,3,4);", [](const Quotes &q) { return Sma(q.c, 9, 2); }},
      {"A:DMA(C,0.3)+DMA(O,1.5);", [](const Quotes &q) {
         // With n = 1 the division in Sma falls away and m is the weight itself.
         Line r = Sma(q.c, 1, 0.3);  // Y = 0.3 X + 0.7 Y
         // A weight above 1 is outside DMA's range: DMA(O,1.5) is expected to stay at the first
         // open on every bar.
         for (double &v : r) v += q.o[0];
         return r;
       }},
      {"A:EMA(MA(C,5),7);", [](const Quotes &q) { return Ema(Ma(q.c, 5), 7); }},
      {"A:REF(C,1)+REF(C,0)*2+REF(C,-1)+REF(H,1000000000000);", [](const Quotes &q) {
         // REF(C,-1) is 0 and left out. The last offset does not fit the int that Ref takes, so
         // its result, the first bar's high, is added directly.
         return Zip(Zip(Ref(q.c, 1), q.c, [](double a, double c) { return a + c * 2; }), q.h,
                    [&](double a, double) { return a + q.h[0]; });
       }},
      {"A:REFX(C,3);", [=](const Quotes &q) {
         // REFX reads ahead and stops at the last bar: of 300 bars, bar 298 reads bar 299. The
         // final three bars therefore change as the series grows.
         return range(q, [](const Quotes &q, size_t i) { return q.c[std::min(i + 3, q.size() - 1)]; });
       }},
      {"A:VALUEWHEN(C>O,H)+BARSLAST(C>O)*1000;", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // With no earlier hit, VALUEWHEN is 0 and BARSLAST is the number of bars before this
           // one.
           double value = 0, last = static_cast<double>(i);
           // The test lowers j before the body runs, so it visits i down to 0 without the unsigned
           // index wrapping below zero.
           for (size_t j = i + 1; j-- > 0;)
             if (q.c[j] > q.o[j]) {
               value = q.h[j];
               last = static_cast<double>(i - j);
               break;
             }
           return value + last * 1000;
         });
       }},
      {"A:BARSSINCE(C>6000)+BARSSINCE(C<0);", [=](const Quotes &q) {
         return range(q, [](const Quotes &q, size_t i) {
           // Counts from the first hit in the series, not the latest, and that bar itself counts
           // as 1. Closes are positive, so BARSSINCE(C<0) never starts and stays 0.
           for (size_t j = 0; j <= i; ++j)
             if (q.c[j] > 6000) return static_cast<double>(i - j + 1);
           return 0.0;
         });
       }},
      {"A:CROSS(MA(C,5),MA(C,10))+CROSS(C,C);", [](const Quotes &q) { return Cross(Ma(q.c, 5), Ma(q.c, 10)); }},
      {"A:LONGCROSS(MA(C,3),MA(C,8),4);", [=](const Quotes &q) {
         const Line a = Ma(q.c, 3), b = Ma(q.c, 8);
         Line r;
         for (size_t i = 0; i < q.size(); ++i) {
           // With N = 4 at bar 10, `a` must be above at bar 10, not above at bars 7 to 9 and
           // strictly below at bar 6. Bars 0 to 3 have too little history and give 0.
           bool yes = i >= 4 && a[i] > b[i] && a[i - 4] < b[i - 4];
           for (size_t d = 1; d < 4 && yes; ++d) yes = !(a[i - d] > b[i - d]);
           r.push_back(yes);
         }
         return r;
       }},
      {"A:BACKSET(CROSS(C,MA(C,20)),3);", [](const Quotes &q) {
         // A cross at bar 50 marks bars 48, 49 and 50. BACKSET thus rewrites bars already passed,
         // and near the start the marking stops at bar 0.
         const Line x = Cross(q.c, Ma(q.c, 20));
         Line r(q.size(), 0);
         for (size_t b = 0; b < q.size(); ++b)
           if (x[b] != 0)
             for (size_t k = 0; k < 3 && k <= b; ++k) r[b - k] = 1;
         return r;
       }},
      {"A:FILTER(C>O,2.6);", [](const Quotes &q) {
         // After a hit the next three bars are ignored: a hit at bar 10 adds 3 and the loop 1
         // more, so bar 14 is looked at next. The count 2.6 acts as 3 here, while MA(C,2.9) uses a
         // window of 2.
         Line r(q.size(), 0);
         for (size_t b = 0; b < q.size(); ++b)
           if (q.c[b] > q.o[b]) r[b] = 1, b += 3;
         return r;
       }},
  };
}

// Holds what the tests share: the installed engine and the instrument record. A test must set
// `info_.priceScale` to the divisor of its bars before calculating, or the prices the engine sees
// and those of the oracle differ in scale.
class FormulaFamiliesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetIndexEngine(&FormulaEngine()); }
  // The engine is set for the whole process, so it is taken out again for tests that run later.
  void TearDown() override { SetIndexEngine(nullptr); }

  // A failed ASSERT leaves only this helper; the calling test runs on.
  void Compile(CVxIndex &index, const char *formula) {
    SetIndexName(index.name, "T");
    ASSERT_TRUE(index.Compile(formula)) << formula << ": " << index.error.message;
  }
  // `count` may be smaller than the vector, but never larger, as the engine is given only the
  // pointer and this count.
  void Calculate(CVxIndex &index, const std::vector<KLINEDATA> &bars, size_t count, bool incremental) {
    index.Calculate(nullptr, "cu1009", 7, 1, &info_, bars.data(), static_cast<uint32_t>(count), false, incremental);
  }
  // Copies the values out, so a line can still be compared after its indicator is calculated
  // again. `at` throws if the formula has fewer lines.
  static Line Values(const CVxIndex &index, size_t line, size_t count) {
    Line r;
    for (uint32_t i = 0; i < count; ++i) r.push_back(index.vars.at(line).GetValue(i));
    return r;
  }
  STKINFO info_{};
};

// The tolerance is relative for large values and absolute below 1: 5e-6 at 5000, 1e-9 at 0.5. The
// comparison is written negated so that a NaN fails it, and only the first differing bar is
// reported.
void ExpectClose(const Line &got, const Line &want, const std::string &what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i)
    if (!(std::fabs(got[i] - want[i]) <= 1e-9 * std::max(1.0, std::fabs(want[i])))) {
      ADD_FAILURE() << what << " at bar " << i << ": " << got[i] << " against " << want[i];
      return;
    }
}

// Both lengths matter: in 300 bars the windows of 1500 and 2000 never fill, while in 2100 they
// fill and begin to slide.
TEST_F(FormulaFamiliesTest, EveryFunctionEqualsItsDefinition) {
  for (uint32_t divisor : {1u, 100u})
    for (size_t n : {300u, 2100u}) {
      info_.priceScale = divisor;
      const auto bars = Generate(n, divisor);
      const Quotes q = QuotesOf(bars, divisor);
      for (const Case &c : Cases()) {
        CVxIndex index;
        Compile(index, c.formula);
        Calculate(index, bars, n, false);
        ExpectClose(Values(index, 0, n), c.oracle(q),
                    std::string(c.formula) + " /" + std::to_string(divisor) + " on " + std::to_string(n));
      }
    }
}

// Grown by incremental requests from a cut, the newest bar first changed in
// place and then put back, the lines equal a full calculation.
TEST_F(FormulaFamiliesTest, GrownBarByBarEqualsAFullCalculation) {
  info_.priceScale = 100;
  // 260 bars take in the flat stretch, the rising run and 20 bars after it.
  const size_t n = 260;
  const auto bars = Generate(n, 100);
  for (const Case &c : Cases()) {
    CVxIndex full;
    Compile(full, c.formula);
    if ((full.flags & kIndexAlwaysFull) || c.byCount) continue;  // charts calculate those in full only
    Calculate(full, bars, n, false);
    const Line want = Values(full, 0, n);
    // The small cuts start with hardly any history, 120 lies inside the flat stretch, and 259
    // leaves a single bar to add.
    for (size_t cut : {1u, 2u, 3u, 120u, 259u}) {
      CVxIndex grown;
      Compile(grown, c.formula);
      std::vector<KLINEDATA> series(bars.begin(), bars.begin() + cut);
      Calculate(grown, series, cut, false);
      // Each added bar is calculated twice at the same count, so the second pass must replace what
      // the first left behind.
      for (size_t count = cut + 1; count <= n; ++count) {
        series.push_back(bars[count - 1]);
        series.back().close += 700;  // a forming bar, then its final state
        series.back().high += 900;
        Calculate(grown, series, count, true);
        // With the bar restored, EMA and the like must go on from the bar before it. Going on from
        // the changed pass would carry its 7 extra units into every later bar, where the final
        // comparison finds them.
        series.back() = bars[count - 1];
        Calculate(grown, series, count, true);
      }
      ExpectClose(Values(grown, 0, n), want, std::string(c.formula) + " from " + std::to_string(cut));
    }
  }
}

// Each call computed from scratch at every bar (no values kept between bars)
// equals the series.
TEST_F(FormulaFamiliesTest, FromScratchAtEveryBarEqualsTheSeries) {
  info_.priceScale = 100;
  const size_t n = 260;
  const auto bars = Generate(n, 100);
  for (const Case &c : Cases()) {
    CVxIndex index;
    Compile(index, c.formula);
    Calculate(index, bars, n, false);
    // Without the indicator in the context no call keeps values between bars.
    IndexBarContext context;
    // The context is filled by hand to describe the same series as the calculation above;
    // `priceDivisor` has to agree with `info_.priceScale`.
    context.bars = bars.data();
    context.barCount = static_cast<uint32_t>(n);
    context.priceDivisor = 100;
    context.instrument = &info_;
    Line scratch;
    for (uint32_t i = 0; i < n; ++i) {
      context.currentBar = i;
      // Only the expression's value at this one bar is asked for, so a recursive or windowed call
      // has to work back through the bars by itself.
      scratch.push_back(index.vars[0].expression->Evaluate(context));
    }
    ExpectClose(scratch, Values(index, 0, n), c.formula);
  }
}

TEST_F(FormulaFamiliesTest, BranchesChainsAndALineThatReadsItself) {
  info_.priceScale = 100;
  const size_t n = 300;
  const auto bars = Generate(n, 100);
  const Quotes q = QuotesOf(bars, 100);

  CVxIndex chosen;
  Compile(chosen, "A:IF(C>O,MA(C,5),0);B:MA(C,5);");
  Calculate(chosen, bars, n, false);
  const Line a = Values(chosen, 0, n), b = Values(chosen, 1, n);
  // Compared exactly: both lines hold the same MA, and the bars on which IF took the other branch
  // must leave no trace in the average inside it.
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(a[i], q.c[i] > q.o[i] ? b[i] : 0) << i;

  CVxIndex chain, alone;
  Compile(chain, "DIF:EMA(C,12)-EMA(C,26);");
  chain.next = new CVxIndex;
  Compile(*chain.next, "K:SMA(C,9,1);D:REF(K,2);");
  Compile(alone, "K:SMA(C,9,1);D:REF(K,2);");
  // Called directly because the helper passes false where this call passes true; the values of
  // `chain.next` are read after it.
  chain.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), n, true, false);
  Calculate(alone, bars, n, false);
  EXPECT_EQ(Values(*chain.next, 1, n), Values(alone, 1, n));

  // REF of its own line sees the bar just computed; the current bar reads 0.
  CVxIndex self;
  Compile(self, "X:REF(X,1)+X+1;");
  // The current X reads 0 on a first run, so each bar is the previous one plus 1.
  Calculate(self, bars, 5, false);
  EXPECT_EQ(Values(self, 0, 5), (Line{1, 2, 3, 4, 5}));
  Calculate(self, bars, 6, true);  // bars 3 and on again: the current bar holds the last run's value
  // Bars 0 to 2 keep their values. Bar 3 is 3 + 4 + 1 = 8, its old 4 being read as the current X;
  // bar 4 is 8 + 5 + 1 = 14; bar 5 is new, so its X reads 0 and it gives 15.
  EXPECT_EQ(Values(self, 0, 6), (Line{1, 2, 3, 4 + 4, 8 + 5 + 1, 14 + 1}));
}

// The textbook indicators written as formulas, against their textbook
// computation: a window shorter than N averages the bars so far, EMA and SMA
// start at the first value, x/0 is 0, BOLL's deviation is the sample one.
TEST_F(FormulaFamiliesTest, TextbookIndicatorsOnTwoThousandBars) {
  struct Textbook {
    const char *formula;
    // Returns a Line for each line of the formula in order, including those assigned with `:=`.
    std::function<std::vector<Line>(const Quotes &)> oracle;
  };
  auto ema = [](const Line &x, double n) {
    Line y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = i == 0 ? x[0] : (2 * x[i] + (n - 1) * y[i - 1]) / (n + 1);
    return y;
  };
  auto sma = [](const Line &x, double n, double m) {
    Line y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = i == 0 ? x[0] : (m * x[i] + (n - m) * y[i - 1]) / n;
    return y;
  };
  // The start is i + 1 - n once the window is full: bar 10 with n = 5 starts at 6. The comparison
  // comes first, as the unsigned difference would wrap on earlier bars.
  auto window = [](const Line &x, size_t i, size_t n) { return std::vector<double>(x.begin() + (i + 1 > n ? i + 1 - n : 0), x.begin() + i + 1); };
  auto divide = [](double a, double b) { return b == 0 ? 0 : a / b; };
  const Textbook books[] = {
      {"MA5:MA(C,5);", [&](const Quotes &q) {
         Line r;
         for (size_t i = 0; i < q.size(); ++i) {
           const auto w = window(q.c, i, 5);
           double s = 0;
           for (double v : w) s += v;
           r.push_back(s / w.size());
         }
         return std::vector<Line>{r};
       }},
      {"E:EMA(C,12);", [&](const Quotes &q) { return std::vector<Line>{ema(q.c, 12)}; }},
      {"S:SMA(C,9,2);", [&](const Quotes &q) { return std::vector<Line>{sma(q.c, 9, 2)}; }},
      {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;", [&](const Quotes &q) {
         const Line a = ema(q.c, 12), b = ema(q.c, 26);
         Line dif(q.size()), macd(q.size());
         for (size_t i = 0; i < q.size(); ++i) dif[i] = a[i] - b[i];
         // DEA smooths the finished DIF line, so it starts at DIF's first value, which is 0 as
         // both averages start at the first close.
         const Line dea = ema(dif, 9);
         for (size_t i = 0; i < q.size(); ++i) macd[i] = (dif[i] - dea[i]) * 2;
         return std::vector<Line>{dif, dea, macd};
       }},
      {"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
       [&](const Quotes &q) {
         Line rsv(q.size()), j(q.size());
         for (size_t i = 0; i < q.size(); ++i) {
           const auto h = window(q.h, i, 9), l = window(q.l, i, 9);
           const double hi = *std::max_element(h.begin(), h.end()), lo = *std::min_element(l.begin(), l.end());
           // From bar 108 to 139 the nine-bar window is entirely flat, so this is 0 / 0 and RSV is
           // 0, not NaN.
           rsv[i] = divide(q.c[i] - lo, hi - lo) * 100;
         }
         const Line k = sma(rsv, 3, 1), d = sma(k, 3, 1);
         for (size_t i = 0; i < q.size(); ++i) j[i] = 3 * k[i] - 2 * d[i];
         return std::vector<Line>{rsv, k, d, j};
       }},
      {"LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),14,1)/SMA(ABS(CLOSE-LC),14,1)*100;", [&](const Quotes &q) {
         Line up(q.size()), move(q.size()), rsi(q.size());
         for (size_t i = 0; i < q.size(); ++i) {
           // The first bar is compared with itself, so its change is 0 and RSI begins with 0 / 0,
           // taken as 0.
           const double change = q.c[i] - q.c[i ? i - 1 : 0];
           up[i] = std::max(change, 0.0);
           move[i] = std::fabs(change);
         }
         const Line a = sma(up, 14, 1), b = sma(move, 14, 1);
         for (size_t i = 0; i < q.size(); ++i) rsi[i] = divide(a[i], b[i]) * 100;
         Line lc(q.size());
         for (size_t i = 0; i < q.size(); ++i) lc[i] = q.c[i ? i - 1 : 0];
         return std::vector<Line>{lc, rsi};
       }},
      {"MID:MA(C,20);UPPER:MID+2*STD(C,20);LOWER:MID-2*STD(C,20);", [&](const Quotes &q) {
         Line mid(q.size()), upper(q.size()), lower(q.size());
         for (size_t i = 0; i < q.size(); ++i) {
           const auto w = window(q.c, i, 20);
           double mean = 0, dev = 0;
           for (double v : w) mean += v;
           mean /= w.size();
           for (double v : w) dev += (v - mean) * (v - mean);
           // Dividing by size - 1 needs two values; on the first bar the deviation is 0 and the
           // three bands coincide.
           const double sd = w.size() > 1 ? std::sqrt(dev / (w.size() - 1)) : 0;
           mid[i] = mean, upper[i] = mean + 2 * sd, lower[i] = mean - 2 * sd;
         }
         return std::vector<Line>{mid, upper, lower};
       }},
  };
  for (uint32_t divisor : {1u, 100u}) {
    info_.priceScale = divisor;
    const auto bars = Generate(2000, divisor);
    const Quotes q = QuotesOf(bars, divisor);
    for (const Textbook &t : books) {
      CVxIndex index;
      Compile(index, t.formula);
      Calculate(index, bars, bars.size(), false);
      const std::vector<Line> want = t.oracle(q);
      // Checked with ASSERT before the loop, because the loop indexes `index.vars` by the oracle's
      // line count.
      ASSERT_EQ(index.vars.size(), want.size()) << t.formula;
      for (size_t line = 0; line < want.size(); ++line)
        ExpectClose(Values(index, line, bars.size()), want[line],
                    std::string(t.formula) + " line " + index.vars[line].name + " /" + std::to_string(divisor));
    }
  }
}

}  // namespace
