// The formula engine's calculation through the path the charts take
// (CVxIndex::Calculate with the program's engine, from the formula text):
// seven indicators over 100,000 bars, each beside a plain C++ loop of the same
// formula whose values it must match; and the forming bar's incremental
// calculation at 1,000 and at 200,000 bars of history.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "foundation/PackedDateTime.h"
#include "indicators/FormulaEngine.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"

namespace {

// Bars store prices as integers in hundredths. The hand loops divide by this and Instrument passes
// the same value to the engine; the two must agree for the results to match.
constexpr double kDivisor = 100;

// A random walk of day bars in hundredths.
std::vector<KLINEDATA> Walk(size_t n) {
  std::vector<KLINEDATA> bars(n);
  // The fixed seed gives the same bars on each call, so a longer walk starts with the bars of a
  // shorter one. The upper bits are used because the low bits of such a generator repeat quickly.
  uint64_t seed = 77;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>((seed >> 33) % 2001) - 1000;
  };
  int32_t close = 500000;
  for (size_t i = 0; i < n; ++i) {
    KLINEDATA &b = bars[i];
    std::memset(&b, 0, sizeof b);
    // Months of 28 days keep all dates valid and rising, 336 bars a year: bar 335 is 28 December
    // 1700 and bar 336 is 1 January 1701.
    b.time = MakePackedDateTime(1700 + static_cast<uint32_t>(i / 336), 1 + static_cast<uint32_t>(i / 28 % 12),
                                1 + static_cast<uint32_t>(i % 28), 0, 0);
    b.open = close + next() / 4;
    // The floor of 1000 keeps prices above zero: open is then at least 750 and low at least 250,
    // so the percentages in ZIG never divide by zero.
    close = std::max(1000, close + next());
    b.close = close;
    b.high = std::max(b.open, b.close) + std::abs(next()) / 2;
    b.low = std::min(b.open, b.close) - std::abs(next()) / 2;
    b.volume = 1000 + std::abs(next());
  }
  return bars;
}

struct Indicator {
  const char *name;
  const char *formula;
  size_t line;  // the line compared with the hand loop
  std::function<void(const std::vector<KLINEDATA> &, std::vector<double> &)> hand;
};

double Close(const KLINEDATA &b) { return b.close / kDivisor; }

const Indicator kIndicators[] = {
    {"MA5", "MA5:MA(CLOSE,5);", 0,
     [](const std::vector<KLINEDATA> &bars, std::vector<double> &out) {
       out.resize(bars.size());
       double sum = 0;
       for (size_t i = 0; i < bars.size(); ++i) {
         sum += Close(bars[i]);
         // Drops the bar that left the window, so the sum covers at most five closes. The first
         // bars average what there is: bar 2 divides by 3.
         if (i >= 5) sum -= Close(bars[i - 5]);
         out[i] = sum / static_cast<double>(std::min<size_t>(i + 1, 5));
       }
     }},
    {"EMA12", "E:EMA(CLOSE,12);", 0,
     [](const std::vector<KLINEDATA> &bars, std::vector<double> &out) {
       out.resize(bars.size());
       double y = 0;
       // The first close seeds the average; after that the newest close weighs 2/(12+1) and the
       // old value 11/13.
       for (size_t i = 0; i < bars.size(); ++i) out[i] = y = i == 0 ? Close(bars[0]) : (2 * Close(bars[i]) + 11 * y) / 13;
     }},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2;", 2,
     [](const std::vector<KLINEDATA> &bars, std::vector<double> &out) {
       out.resize(bars.size());
       double fast = 0, slow = 0, dea = 0;
       for (size_t i = 0; i < bars.size(); ++i) {
         const double c = Close(bars[i]);
         fast = i == 0 ? c : (2 * c + 11 * fast) / 13;
         slow = i == 0 ? c : (2 * c + 25 * slow) / 27;
         const double dif = fast - slow;
         dea = i == 0 ? dif : (2 * dif + 8 * dea) / 10;
         out[i] = (dif - dea) * 2;
       }
     }},
    {"RSI14", "LC:=REF(CLOSE,1); RSI:SMA(MAX(CLOSE-LC,0),14,1)/SMA(ABS(CLOSE-LC),14,1)*100;", 1,
     [](const std::vector<KLINEDATA> &bars, std::vector<double> &out) {
       out.resize(bars.size());
       double up = 0, move = 0;
       for (size_t i = 0; i < bars.size(); ++i) {
         // The first bar is compared with itself, so its change is 0.
         const double change = Close(bars[i]) - Close(bars[i ? i - 1 : 0]);
         up = i == 0 ? std::max(change, 0.0) : (std::max(change, 0.0) + 13 * up) / 14;
         move = i == 0 ? std::fabs(change) : (std::fabs(change) + 13 * move) / 14;
         // Without a move so far, as on the first bar, the quotient would be 0/0; the result is
         // set to 0 instead.
         out[i] = move == 0 ? 0 : up / move * 100;
       }
     }},
    {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;", 3,
     [](const std::vector<KLINEDATA> &bars, std::vector<double> &out) {
       out.resize(bars.size());
       double k = 0, d = 0;
       for (size_t i = 0; i < bars.size(); ++i) {
         double hi = bars[i].high / kDivisor, lo = bars[i].low / kDivisor;
         // Together with bar i itself, from which hi and lo start, this covers nine bars: bar 20
         // looks at 12 to 19, bar 3 at 0 to 2.
         for (size_t j = i >= 8 ? i - 8 : 0; j < i; ++j) {
           hi = std::max(hi, bars[j].high / kDivisor);
           lo = std::min(lo, bars[j].low / kDivisor);
         }
         const double range = hi - lo, rsv = range == 0 ? 0 : (Close(bars[i]) - lo) / range * 100;
         k = i == 0 ? rsv : (rsv + 2 * k) / 3;
         d = i == 0 ? k : (k + 2 * d) / 3;
         out[i] = 3 * k - 2 * d;
       }
     }},
    // The stop-and-reverse over a sliding window of 10 bars, step 2 %,
    // limit 20 %; recalculated in full on every update.
    {"SAR", "S:SAR(10,2,20);", 0,
     [](const std::vector<KLINEDATA> &bars, std::vector<double> &out) {
       out.resize(bars.size());
       constexpr size_t n = 10;
       // Highest high from bar a to bar z, both included; a must not be after z. The function
       // below does the same for the lowest low.
       auto hh = [&](size_t a, size_t z) {
         int32_t v = bars[a].high;
         for (size_t k = a + 1; k <= z; ++k) v = std::max(v, bars[k].high);
         return v / kDivisor;
       };
       auto ll = [&](size_t a, size_t z) {
         int32_t v = bars[a].low;
         for (size_t k = a + 1; k <= z; ++k) v = std::min(v, bars[k].low);
         return v / kDivisor;
       };
       // 0 means undecided. 1 and -1 mean a rising or falling run is to start, with its level
       // taken afresh from the window; 2 and -2 mean the run is under way and its level follows
       // the price.
       int trend = 0;
       double ep = 0, af = 0, sar = 0;
       for (size_t i = 0; i < bars.size(); ++i) {
         // s to e are the ten bars before this one, near to i the ten that end with it: for bar 25
         // that is 15 to 24 and 16 to 25. On bar 0 all three are 0.
         const size_t s = n < i ? i - n : 0, e = i ? i - 1 : 0, near = std::min(s + 1, i);
         const double high = bars[i].high / kDivisor, low = bars[i].low / kDivisor;
         if (trend == 0) trend = bars[e].close < bars[s].open ? -1 : 1;
         if (trend == 1) {
           sar = ll(s, e);
           // The run begins only if this bar respects the new level; otherwise the opposite run is
           // to start on the next bar.
           if (low >= sar) trend = 2, af = 0.02, ep = hh(near, i);
           else trend = -1;
         } else if (trend == -1) {
           sar = hh(s, e);
           if (high > sar) trend = 1;
           else trend = -2, af = 0.02, ep = ll(near, i);
         } else {
           // The level moves before it is tested: from 100 with an extreme of 110 and a factor of
           // 0.02 it goes to 100.2. On a break this bar still reports that level, and the next bar
           // sets the new one.
           sar += (ep - sar) * af;
           if (trend == 2 ? low < sar : high > sar) {
             trend = trend == 2 ? -1 : 1;
           } else {
             // Compares with the old extreme, so it has to come before the next line replaces it.
             // The factor grows by 0.02 for each new extreme, up to 0.2.
             if (trend == 2 ? high > ep : low < ep) af = std::min(af + 0.02, 0.2);
             ep = trend == 2 ? hh(near, i) : ll(near, i);
           }
         }
         out[i] = sar;
       }
     }},
    // The zigzag of the closes through turns of 5 %: its turning points,
    // then straight lines between them.
    {"ZIG", "Z:ZIG(3,5);", 0,
     [](const std::vector<KLINEDATA> &bars, std::vector<double> &out) {
       const size_t count = bars.size();
       out.resize(count);
       std::vector<std::pair<size_t, int32_t>> points = {{0, bars[0].close}, {1, bars[1].close}};
       // p is the last settled turn and r the extreme of the leg now running. The last entry of
       // points belongs to r and may still move. The function needs at least two bars.
       size_t p = 0, r = 1;
       for (size_t i = 2; i < count; ++i) {
         const bool rising = bars[p].close <= bars[r].close;
         const double extreme = bars[r].close, price = bars[i].close;
         // The turn is measured against the extreme: on a rising leg with its extreme at 10000, a
         // close of 9500 gives 500/10000 = 0.05 and ends the leg.
         if (extreme != 0 && (rising ? extreme - price : price - extreme) / extreme >= 0.05) {
           points.push_back({i, bars[i].close});
           // The order matters: the old extreme becomes the settled turn before r moves on to this
           // bar.
           p = r, r = i;
         } else if (i + 1 < count) {
           // The comma puts both assignments under the condition. An equal close also moves the
           // extreme, so the later of two equal bars counts.
           if (rising ? price >= extreme : price <= extreme) points.back() = {i, bars[i].close}, r = i;
         } else if (rising ? price < extreme : price > extreme) {
           points.push_back({i, bars[i].close});
         } else {
           points.back() = {i, bars[i].close};
         }
       }
       // Each stretch fills its bars up to but not including its end point. Between (10, 5000) and
       // (14, 5400), bar 12 gets 5200/100 = 52. The very last point has no stretch after it and is
       // set separately.
       for (size_t k = 0; k + 1 < points.size(); ++k) {
         const auto [a, pa] = points[k];
         const auto [b, pb] = points[k + 1];
         for (size_t i = a; i < b; ++i)
           out[i] = (pa + (static_cast<double>(i) - a) * (static_cast<double>(pb) - pa) / (static_cast<double>(b) - a)) /
                    kDivisor;
       }
       out[points.back().first] = points.back().second / kDivisor;
     }},
};

STKINFO Instrument() {
  STKINFO info{};
  info.priceScale = static_cast<uint32_t>(kDivisor);
  return info;
}

void Compile(CVxIndex &index, const char *formula) {
  SetIndexName(index.name, "B");
  // Stops the run rather than time a formula that did not compile.
  if (!index.Compile(formula)) std::abort();
}

// Full calculation against the hand loop, in ns per bar; the values agree
// to 1e-9 or the benchmark fails.
void BM_FullCalculation(benchmark::State &state) {
  const Indicator &ind = kIndicators[state.range(0)];
  state.SetLabel(ind.name);
  // The engine is a global setting, so each way out of this function resets it to null.
  SetIndexEngine(&FormulaEngine());
  const std::vector<KLINEDATA> bars = Walk(100000);
  const STKINFO info = Instrument();
  CVxIndex index;
  Compile(index, ind.formula);
  std::vector<double> hand;
  auto engine = [&] {
    index.Calculate(nullptr, "B", 7, 1, &info, bars.data(), static_cast<uint32_t>(bars.size()), false, false);
    benchmark::DoNotOptimize(index.vars[ind.line].values.data());
  };
  auto loop = [&] {
    ind.hand(bars, hand);
    benchmark::DoNotOptimize(hand.data());
  };
  // Both sides run once before the timing, so that the values below can be compared.
  engine();
  loop();
  for (uint32_t i = 0; i < bars.size(); ++i) {
    const double want = hand[i], got = index.vars[ind.line].GetValue(i);
    // The negated test also fails on NaN, for which any comparison is false. The tolerance is
    // relative above 1 and absolute below: for 5,000 it is 0.000005.
    if (!(std::fabs(got - want) <= 1e-9 * std::max(1.0, std::fabs(want)))) {
      state.SkipWithError(("differs from the hand loop at bar " + std::to_string(i)).c_str());
      SetIndexEngine(nullptr);
      return;
    }
  }
  benchsupport::RunPaired(state, loop, engine, 15, 20);
  // The loop was passed first and is therefore side A, the engine side B.
  state.counters["hand_ns_per_bar"] = state.counters["A_ns"] / static_cast<double>(bars.size());
  state.counters["engine_ns_per_bar"] = state.counters["B_ns"] / static_cast<double>(bars.size());
  SetIndexEngine(nullptr);
}
BENCHMARK(BM_FullCalculation)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

// One forming-bar tick of MACD: the newest bar changed in place (range 0) or
// a new bar appended (range 1), then the incremental calculation; A over
// 1,000 bars of history, B over 200,000.
void BM_FormingBar(benchmark::State &state) {
  const bool append = state.range(0) == 1;
  state.SetLabel(append ? "new bar appended" : "newest bar changed in place");
  SetIndexEngine(&FormulaEngine());
  const STKINFO info = Instrument();
  // The spare bars are made in advance, so appending just raises count and the array never moves
  // during the timing.
  constexpr size_t kSpare = 1 << 16;
  struct Chart {
    std::vector<KLINEDATA> bars;
    uint32_t base, count;
    CVxIndex index;
  };
  auto open = [&](Chart &c, uint32_t history) {
    c.bars = Walk(history + kSpare);
    c.base = c.count = history;
    Compile(c.index, kIndicators[2].formula);
    // A full calculation comes first, so that the timed incremental ones have earlier results to
    // build on.
    c.index.Calculate(nullptr, "B", 7, 1, &info, c.bars.data(), c.count, false, false);
  };
  Chart small, large;
  open(small, 1000);
  open(large, 200000);
  auto tick = [&](Chart &c) {
    return [&c, &info, append] {
      if (append) {
        // When the spare bars are used up, computed and count go back together. If count alone
        // went back, the index would claim more bars than it is given.
        if (c.count == c.base + kSpare) c.index.computed = c.count = c.base;  // the same bars again
        ++c.count;
      } else {
        // Flips the lowest bit, so the close changes on each call, 5000 to 5001 and back, without
        // drifting away.
        c.bars[c.count - 1].close ^= 1;
      }
      c.index.Calculate(nullptr, "B", 7, 1, &info, c.bars.data(), c.count, false, true);
      benchmark::DoNotOptimize(c.index.vars[2].values.data());
    };
  };
  // The short history is side A, so a ratio near 1 means that the cost does not grow with the
  // history.
  benchsupport::RunPaired(state, tick(small), tick(large));
  SetIndexEngine(nullptr);
}
// The range covers the two cases, 0 for the changed bar and 1 for the appended one.
BENCHMARK(BM_FormingBar)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
