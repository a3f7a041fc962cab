// A load after an agent's change copies, adjusts and merges only from the
// first record changed; whatever the changes, the cache and the axis equal
// those of a load from scratch.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "KLineBarsFixtures.h"
#include "charts/kline/KLineBars.h"

using namespace klinefixtures;

namespace {

// Day number n as a date: 28-day months keep the arithmetic simple.
PackedDateTime DayNumber(int n, uint32_t hour = 0) {
  return Day(2000 + n / 336, 1 + (n / 28) % 12, 1 + n % 28, hour);
}
int NumberOf(PackedDateTime t) {
  return (static_cast<int>(PackedYear(t)) - 2000) * 336 + (static_cast<int>(PackedMonth(t)) - 1) * 28 +
         static_cast<int>(PackedDay(t)) - 1;
}

class IncrementalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadExRightsMarkets();
    WEIGHTREC a = Weight(DayNumber(400));
    a.bonus = 30000;
    WEIGHTREC b = Weight(DayNumber(460));
    b.dividend = 12;
    b.rights = 20000;
    b.rightsPrice = 700;
    WEIGHTREC c = Weight(DayNumber(530));
    c.transfer = 50000;
    WriteWeights("sh", "600000", WeightImage({a, b, c}));
  }

  void Prepare(KLineBars &bars, const std::vector<int> &overlays, bool arbitrage, int mode) {
    bars.SetInstrument(STKPTR(0, 0, 0));
    ASSERT_TRUE(bars.LoadWeights());
    ASSERT_EQ(bars.weightCount(), 3u);
    bars.SetBarSlot(1);
    bars.SetOverlays(overlays, arbitrage);
    bars.SetExRightsMode(mode);
  }

  static void Fill(std::vector<KLINEDATA> &records, int firstDay, int count, int step, std::mt19937 &random) {
    records.clear();
    for (int i = 0; i < count; ++i) records.push_back(Bar(DayNumber(firstDay + i * step), 900 + random() % 200));
  }

  // One change as an agent makes it, reported the way the agents report it.
  static void Change(FakeSeries &series, int slot, std::mt19937 &random) {
    std::vector<KLINEDATA> &r = series.Of(slot);
    const uint32_t n = static_cast<uint32_t>(r.size());
    const int32_t price = 800 + static_cast<int32_t>(random() % 400);
    switch (n < 3 ? 1 : random() % 10) {
      case 0:
      case 1:
      case 2:  // a new bar
        r.push_back(Bar(n ? DayNumber(NumberOf(r.back().time) + 1 + random() % 3) : DayNumber(300), price));
        series.Changed(slot, n);
        break;
      case 3:
      case 4:
      case 5:  // the forming bar moves
        r.back().close = price;
        r.back().high = std::max(r.back().high, price);
        series.Changed(slot, n - 1);
        break;
      case 6:  // the forming bar takes a later time of the same day
        r.back().time = DayNumber(NumberOf(r.back().time), 1 + random() % 20);
        series.Changed(slot, n - 1);
        break;
      case 7: {  // bars rebuilt from a record in the middle on
        const uint32_t from = static_cast<uint32_t>(random() % n);
        for (uint32_t i = from; i < n; ++i) r[i].open = price;
        series.Changed(slot, from);
        break;
      }
      case 8:  // the newest bar withdrawn
        r.pop_back();
        series.Changed(slot, n - 1);
        break;
      default:  // the oldest dropped, or older history arrived
        if (random() % 2) {
          r.erase(r.begin());
        } else {
          const int first = NumberOf(r.front().time);
          for (int k = 1; k <= 3; ++k) r.insert(r.begin(), Bar(DayNumber(first - 2 * k), price));
        }
        series.Shifted(slot);
        break;
    }
  }

  platform::testing::TempDir dir_;
  fixtures::MarketTableScope markets_;
};

TEST_F(IncrementalTest, EqualsALoadFromScratchAfterRandomChanges) {
  const struct {
    const char *name;
    std::vector<int> overlays;
    bool arbitrage;
    int mode;
    unsigned seed;
  } scenarios[] = {
      {"plain, no adjustment", {}, false, kExRightsNone, 1},
      {"plain, forward", {}, false, kExRightsForward, 2},
      {"plain, backward", {}, false, kExRightsBackward, 3},
      {"two overlays, forward", {2, 3}, false, kExRightsForward, 4},
      {"two overlays, backward", {2, 3}, false, kExRightsBackward, 5},
      {"an overlay without an agent", {-1, 2}, false, kExRightsNone, 6},
      {"arbitrage: only the shown instrument's times", {2}, true, kExRightsBackward, 7},
      {"arbitrage, forward", {3}, true, kExRightsForward, 8},
  };
  for (const auto &s : scenarios) {
    SCOPED_TRACE(s.name);
    std::mt19937 random(s.seed);
    FakeSeries series;
    Fill(series.Of(1), 350, 150, 2, random);  // across all three events
    Fill(series.Of(2), 330, 100, 3, random);
    Fill(series.Of(3), 420, 60, 1, random);
    KLineBars live(&series);
    Prepare(live, s.overlays, s.arbitrage, s.mode);
    ASSERT_TRUE(live.LoadBars(false, true, 2));
    int mode = s.mode;
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(step);
      const int slot = 1 + static_cast<int>(random() % 3);
      Change(series, slot, random);
      if (random() % 40 == 0) {
        mode = (mode + 1) % 3;
        ASSERT_TRUE(live.SetExRightsMode(mode));
      }
      ASSERT_TRUE(live.LoadBars(false, false, 2));

      KLineBars scratch(&series);
      Prepare(scratch, s.overlays, s.arbitrage, mode);
      ASSERT_TRUE(scratch.LoadBars(false, true, 2));
      ASSERT_EQ(live.barCount(), scratch.barCount());
      ASSERT_EQ(std::memcmp(live.bars(), scratch.bars(), live.barCount() * sizeof(KLINEDATA)), 0);
      ASSERT_EQ(std::vector<uint32_t>(live.timeAxis(), live.timeAxis() + live.timeCount()),
                std::vector<uint32_t>(scratch.timeAxis(), scratch.timeAxis() + scratch.timeCount()));
    }
  }
}

TEST_F(IncrementalTest, OnlyTheChangedTailIsCopied) {
  FakeSeries series;
  std::mt19937 random(9);
  Fill(series.Of(1), 350, 150, 2, random);
  KLineBars live(&series);
  Prepare(live, {}, false, kExRightsBackward);
  ASSERT_TRUE(live.LoadBars(false, true, 2));
  const KLINEDATA adjustedFirst = live.bars()[0];
  const KLINEDATA adjustedLast = live.bars()[149];

  // The agent says only the newest bar changed: an older record that changed
  // unannounced stays as copied, and nothing is adjusted twice.
  std::vector<KLINEDATA> &r = series.Of(1);
  r[0].close = 1;
  r.back().close = 2000;
  series.Changed(1, 149);
  ASSERT_TRUE(live.LoadBars(false, false, 2));
  EXPECT_EQ(+live.bars()[0].close, +adjustedFirst.close);
  EXPECT_EQ(+live.bars()[149].open, +adjustedLast.open);
  const WEIGHTREC *w = live.weights();  // all three events lie before it, restored newest first
  EXPECT_EQ(+live.bars()[149].close, RestorePrice(RestorePrice(RestorePrice(2000, w[2]), w[1]), w[0]));

  // A shift of the records, a switch of the mode or new records copy all.
  series.Shifted(1);
  ASSERT_TRUE(live.LoadBars(false, false, 2));
  EXPECT_EQ(+live.bars()[0].close, 1);
}

}  // namespace
