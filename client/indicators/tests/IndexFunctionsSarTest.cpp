// SAR, SAR_VEXO and ZIG through the program's engine against an oracle
// written bar by bar from their rules, on generated bars, and their worked
// examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "indicators/FormulaEngine.h"
#include "indicators/VxIndex.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"

namespace {

// Raw bar prices are whole hundredths. The fixture gives the engine the same number as its price
// scale; if the two differed, each comparison with the oracle would be off by their ratio.
constexpr double kDivisor = 100;

// Builds a repeatable random walk: the unsigned arithmetic wraps modulo 2^32, so a seed gives the
// same bars on each run and a failing bar can be found again.
std::vector<KLINEDATA> Walk(uint32_t n, uint32_t seed) {
  std::vector<KLINEDATA> bars;
  int32_t close = 100000;
  for (uint32_t i = 0; i < n; ++i) {
    seed = seed * 1103515245 + 12345;
    KLINEDATA b{};
    // Year, month and day go to bits 20, 16 and 11. The day runs from 1 to 28 and then repeats,
    // which keeps it valid in any month, so the times are not unique.
    b.time = (2010u << 20) | (1u << 16) | ((1 + i % 28) << 11);
    b.open = close + static_cast<int32_t>(seed >> 16) % 300 - 150;
    // The random part spans -450 to 449, and the drift changes sign every 40 bars: bars 0 to 39
    // lean down, 40 to 79 up. That gives the indicators longer trends to follow and to turn from.
    close = b.open + static_cast<int32_t>(seed >> 8) % 900 - 450 + (i / 40 % 2 ? 60 : -60);
    b.close = close;
    b.high = std::max(b.open, b.close) + static_cast<int32_t>(seed >> 20) % 200;
    // The shifted seed still fits a positive int32_t, so the remainder is 0 to 199 and the low
    // never rises above the open or the close.
    b.low = std::min(b.open, b.close) - static_cast<int32_t>(seed >> 4) % 200;
    // Only the stored close changes, and it stays between high and low. The walk goes on from the
    // untied close.
    if (i % 17 == 5) b.close = b.open;  // ties
    bars.push_back(b);
  }
  return bars;
}

std::vector<KLINEDATA> Closes(std::initializer_list<double> closes) {
  std::vector<KLINEDATA> bars;
  for (double c : closes) {
    KLINEDATA b{};
    // Rounds instead of truncating, so a decimal close lands on its exact hundredth. Each bar is
    // flat, with open, high, low and close equal.
    b.close = b.open = b.high = b.low = static_cast<int32_t>(std::lround(c * kDivisor));
    bars.push_back(b);
  }
  return bars;
}

class SarZigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetIndexEngine(&FormulaEngine());
    info_.priceScale = static_cast<uint32_t>(kDivisor);
  }
  void TearDown() override { SetIndexEngine(nullptr); }
  // A new index is compiled for each call, so no result can depend on an earlier formula or
  // series.
  std::vector<double> Run(const std::string &formula, const std::vector<KLINEDATA> &bars) {
    CVxIndex index;
    SetIndexName(index.name, "T");
    EXPECT_TRUE(index.Compile(formula.c_str())) << formula << ": " << index.error.message;
    index.Calculate(nullptr, "cu1009", 7, 1, &info_, bars.data(), static_cast<uint32_t>(bars.size()), false, false);
    std::vector<double> line;
    for (uint32_t i = 0; i < bars.size(); ++i) line.push_back(index.vars.at(0).GetValue(i));
    return line;
  }
  STKINFO info_{};
};

// --- the oracle, one bar after the other ---

struct Bars {
  // Only a reference is kept, so the raw bars must outlive this view. The accessors return prices
  // already divided by kDivisor.
  const std::vector<KLINEDATA> &b;
  double H(size_t i) const { return b[i].high / kDivisor; }
  double L(size_t i) const { return b[i].low / kDivisor; }
  double C(size_t i) const { return b[i].close / kDivisor; }
  // Both ends of the window count, and a must be a valid bar, as the search starts from its high.
  double Max(size_t a, size_t z) const {
    double v = H(a);
    for (size_t i = a; i <= z; ++i) v = std::max(v, H(i));
    return v;
  }
  double Min(size_t a, size_t z) const {
    double v = L(a);
    for (size_t i = a; i <= z; ++i) v = std::min(v, L(i));
    return v;
  }
};

// `skip` marks the bars not computed (0 there); the next one starts afresh.
std::vector<double> OracleSar(const std::vector<KLINEDATA> &raw, int n, double S, double M, bool vexo,
                              const std::vector<bool> &skip = {}) {
  const Bars b{raw};
  std::vector<double> out(raw.size(), 0);
  if (n < 1) return out;
  // State 0 means start from scratch, 1 and -1 a turn up or down that the next computed bar
  // carries out, 2 and -2 a running rise or fall.
  int state = 0;
  double ep = 0, af = 0, sar = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (!skip.empty() && skip[i]) {
      // Resetting the state is enough: the values left in ep, af and sar are set again before they
      // are next read.
      state = 0;
      continue;
    }
    // The window s to e is the n bars before bar i, without i itself, and near to i is the n bars
    // ending at i. With n = 3 and i = 5 that is 2 to 4 and 3 to 5. At bar 0 all three are 0, so
    // the bar is its own window.
    const size_t s = static_cast<size_t>(n) < i ? i - n : 0, e = i ? i - 1 : 0, near = std::min(s + 1, i);
    const double HH = b.Max(s, e), LL = b.Min(s, e);
    // S and M are percentages. Taking the smaller one keeps the first step under the cap: S = 30
    // with M = 20 starts at 0.2.
    const double a0 = std::min(S, M) * 0.01;
    if (!vexo) {
      double value;
      if (state == 0) state = raw[e].close < raw[s].open ? -1 : 1;  // from scratch: as after a turn
      if (state == 1) {
        value = LL;
        // A low that just touches the value keeps the rise, and below only a high strictly above
        // it ends a fall, so a touch turns neither way.
        if (b.L(i) >= value) state = 2, af = a0, ep = b.Max(near, i);
        else state = -1;
      } else if (state == -1) {
        value = HH;
        if (b.H(i) > value) state = 1;
        else state = -2, af = a0, ep = b.Min(near, i);
      } else {
        // Moves the last value towards the extreme by the current step: from 10 towards 12 at 0.02
        // gives 10.04.
        value = sar + (ep - sar) * af;
        if (state == 2) {
          if (b.L(i) >= value) {
            // The high is compared with the old extreme, so this must come before ep is replaced.
            // The value is already worked out, so a larger step is felt only on the next bar.
            if (b.H(i) > ep) af = std::min(af + S * 0.01, M * 0.01);
            ep = b.Max(near, i);
          } else {
            state = -1;
          }
        } else {
          if (b.H(i) > value) {
            state = 1;
          } else {
            if (b.L(i) < ep) af = std::min(af + S * 0.01, M * 0.01);
            ep = b.Min(near, i);
          }
        }
      }
      // From scratch the turn states swap: a fallen window starts at HH.
      sar = out[i] = value;
      continue;
    }
    double value;
    if (state == 0) {
      af = a0;
      if (raw[e].close < raw[s].open) {
        value = HH;
        state = b.C(i) > value ? 1 : -2;
      } else {
        // In SAR_VEXO a rise starts one step above the window's low, while a fall starts at the
        // window's high itself. Its turns are decided by the close, where SAR looks at the high
        // and low.
        value = LL + af * (HH - LL);
        state = b.C(i) >= value ? 2 : -1;
      }
    } else if (state == 1) {
      af = a0, value = LL + af * (HH - LL);
      state = b.C(i) >= value ? 2 : -1;
    } else if (state == -1) {
      af = a0, value = HH;
      state = b.C(i) > value ? 1 : -2;
    } else {
      const bool up = state == 2;
      // Unlike in SAR, the step grows before the value is computed, so a new high or low already
      // counts on its own bar. The test for bar 0 keeps i - 1 from wrapping.
      if (i == 0 || (up ? raw[i].high > raw[i - 1].high : raw[i].low < raw[i - 1].low))
        af = std::min(af + S * 0.01, M * 0.01);
      value = sar + af * (HH - sar);
      state = up ? (b.C(i) >= value ? 2 : -1) : (b.C(i) > value ? 1 : -2);
    }
    sar = out[i] = value;
  }
  return out;
}

std::vector<double> OracleZig(const std::vector<KLINEDATA> &raw, double kArg, double nArg) {
  const size_t count = raw.size();
  std::vector<double> out(count, 0);
  if (!count) return out;
  // Rounds by adding a half and cutting off: 3.6 becomes 4, and -1 becomes -0.5 and then 0, the
  // open. Only what is still outside 0 to 4 falls back to 3, the close.
  int k = static_cast<int>(std::trunc(kArg + 0.5));
  if (k > 4 || k < 0) k = 3;
  const double T = nArg * 0.01;
  auto price = [&](size_t i, int kind) {
    return kind == 0 ? raw[i].open : kind == 1 ? raw[i].high : kind == 2 ? raw[i].low : raw[i].close;
  };
  // The corners of the line as bar and raw price, in rising bar order. The last one is a candidate
  // that may still move to a later bar.
  std::vector<std::pair<size_t, double>> pts;
  if (count <= 2) {
    for (size_t i = 0; i < count; ++i) pts.push_back({i, double(price(i, k == 4 ? 3 : k))});
  } else {
    const bool down = raw[1].close < raw[0].close;
    pts.push_back({0, double(k == 4 ? (down ? raw[0].high : raw[0].low) : price(0, k))});
    pts.push_back({1, double(k == 4 ? (down ? raw[1].low : raw[1].high) : price(1, k))});
    // P is the bar of the corner before, R the bar of the candidate in pts.back(). R has to move
    // together with that point.
    size_t P = 0, R = 1;
    for (size_t i = 2; i < count; ++i) {
      // The direction of the leg comes from the closes even when k selects another price.
      const bool rising = raw[P].close <= raw[R].close;
      const double pr = k == 4 ? (rising ? raw[R].high : raw[R].low) : price(R, k);
      const double pi = k == 4 ? (rising ? raw[i].low : raw[i].high) : price(i, k);
      const double side = k == 4 ? (rising ? raw[i].high : raw[i].low) : price(i, k);
      // The price must move back from the candidate by at least T of the candidate's price: from
      // 1500 to 1300 is 13.3 percent and turns at 10. A candidate of 0 is excluded before the
      // division.
      const bool turn = pr != 0 && (rising ? (pr - pi) / pr >= T : (pi - pr) / pr >= T);
      if (turn) {
        pts.push_back({i, pi});
        P = R, R = i;
      } else if (i + 1 < count) {
        // An equal price also moves the candidate, so of several equal tops or bottoms in a leg
        // the latest is kept.
        if (rising ? side >= pr : side <= pr) pts.back() = {i, side}, R = i;
      } else if (rising ? side < pr : side > pr) {
        // The last bar closes the line even without a turn: it gets a corner of its own when it
        // falls short of the candidate, otherwise the candidate moves onto it.
        pts.push_back({i, pi});
      } else {
        pts.back() = {i, pi};
      }
    }
  }
  // Bars between two corners lie on the straight line through them: with 10 at bar 0 and 15 at bar
  // 2, bar 1 gives 10 + 1 * 5 / 2 = 12.5.
  for (size_t i = 0; i < count; ++i) {
    size_t j = 0;
    while (j + 1 < pts.size() && pts[j + 1].first < i) ++j;
    if (i <= pts.front().first) out[i] = pts.front().second / kDivisor;
    else if (i >= pts.back().first) out[i] = pts.back().second / kDivisor;
    else if (pts[j + 1].first == i) out[i] = pts[j + 1].second / kDivisor;
    else
      out[i] = (pts[j].second + (double(i) - pts[j].first) * (pts[j + 1].second - pts[j].second) /
                                    (double(pts[j + 1].first) - pts[j].first)) /
               kDivisor;
  }
  return out;
}

void ExpectSame(const std::vector<double> &got, const std::vector<double> &want, const std::string &what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  // The tolerance is relative for large values and stays at 1e-9 for those below 1, so expected
  // zeros can be compared too.
  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << what << " bar " << i;
}

TEST_F(SarZigTest, EachEqualsItsOracleBarByBar) {
  for (uint32_t seed : {1u, 7u, 99u}) {
    const auto bars = Walk(240, seed);
    // The settings include the shortest window, n = 1, and a step of 30 above its limit of 20,
    // where the step is at its cap from the start.
    for (const auto &[n, s, m] : {std::tuple{10, 2.0, 20.0}, std::tuple{3, 5.0, 10.0}, std::tuple{1, 2.0, 20.0},
                                  std::tuple{60, 30.0, 20.0}}) {
      const std::string args = std::to_string(n) + "," + std::to_string(s) + "," + std::to_string(m);
      ExpectSame(Run("A:SAR(" + args + ");", bars), OracleSar(bars, n, s, m, false), "SAR(" + args + ")");
      ExpectSame(Run("A:SAR_VEXO(" + args + ");", bars), OracleSar(bars, n, s, m, true), "SAR_VEXO(" + args + ")");
    }
    for (double k : {0.0, 1.0, 2.0, 3.0, 4.0, 3.6, 7.0, -1.0})
      for (double pct : {1.0, 5.0, 10.0}) {
        const std::string args = std::to_string(k) + "," + std::to_string(pct);
        ExpectSame(Run("A:ZIG(" + args + ");", bars), OracleZig(bars, k, pct), "ZIG(" + args + ")");
      }
  }
}

TEST_F(SarZigTest, TheWorkedExamples) {
  const auto closes = Closes({10, 12, 15, 13, 11, 14});
  // The corners are 10, 15, 11 and 14 at bars 0, 2, 4 and 5. Bar 3 turns at first, but the lower
  // bar 4 takes over its corner, so its 13 is the midpoint of 15 and 11 that happens to equal its
  // close.
  ExpectSame(Run("A:ZIG(3,10);", closes), {10, 12.5, 15, 13, 11, 14}, "ZIG(3,10)");
  ExpectSame(Run("A:ZIG(7,10);", closes), Run("A:ZIG(3,10);", closes), "K above 4 is the close");
  ExpectSame(Run("A:ZIG(1,10);", Closes({10})), {10}, "one bar");
  ExpectSame(Run("A:ZIG(2,10);", Closes({10, 8})), {10, 8}, "two bars");
  // A candidate price of 0 turns nowhere.
  ExpectSame(Run("A:ZIG(3,10);", Closes({5, 0, 0, 4})), OracleZig(Closes({5, 0, 0, 4}), 3, 10), "price 0");

  const auto bars = Walk(30, 3);
  // A period of 0.5 must give zeros just as 0 and -5 do, so it may not be rounded up to 1.
  for (const char *f : {"A:SAR(0,2,20);", "A:SAR(-5,2,20);", "A:SAR_VEXO(0,2,20);", "A:SAR(0.5,2,20);"})
    ExpectSame(Run(f, bars), std::vector<double>(30, 0), f);

  // Bar 0: a rising bar gives its low, a falling one its high.
  KLINEDATA up{};
  up.open = 1000, up.close = 1100, up.high = 1200, up.low = 900;
  KLINEDATA down = up;
  // Only open and close change places; high and low stay the same, so the different results below
  // come from the bar's direction alone.
  down.open = 1100, down.close = 1000;
  EXPECT_EQ(Run("A:SAR(10,2,20);", {up})[0], 9);
  EXPECT_EQ(Run("A:SAR(10,2,20);", {down})[0], 12);
  // SAR_VEXO after a falling window: the window's highest high exactly.
  EXPECT_EQ(Run("A:SAR_VEXO(10,2,20);", {down})[0], 12);
}

TEST_F(SarZigTest, ASarInABranchStartsAfreshAfterEachSkippedBar) {
  const auto bars = Walk(200, 5);
  std::vector<bool> skip(bars.size());
  // The exact opposite of C>O, so tied bars are skipped as well. The 0 of the IF's other branch
  // matches the 0 the oracle leaves on skipped bars.
  for (size_t i = 0; i < bars.size(); ++i) skip[i] = !(bars[i].close > bars[i].open);
  const std::vector<double> got = Run("A:IF(C>O,SAR(10,2,20),0);", bars);
  ExpectSame(got, OracleSar(bars, 10, 2, 20, false, skip), "SAR in IF");
  // Not the same as the whole series taken where the branch holds.
  const std::vector<double> whole = OracleSar(bars, 10, 2, 20, false);
  // If both series agreed on the bars taken, the comparison above could not tell a fresh start
  // from a continued one. This makes sure the chosen walk does tell them apart.
  bool differs = false;
  for (size_t i = 0; i < bars.size(); ++i) differs |= !skip[i] && std::fabs(whole[i] - got[i]) > 1e-9;
  EXPECT_TRUE(differs);
  ExpectSame(Run("A:IF(C>O,SAR_VEXO(10,2,20),0);", bars), OracleSar(bars, 10, 2, 20, true, skip), "SAR_VEXO in IF");
}

}  // namespace
