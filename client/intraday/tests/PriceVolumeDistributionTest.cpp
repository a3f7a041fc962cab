// The price-volume distribution: the levels in price order with their sides
// and trends, and the trade natures from side and change of open interest.
// A futures market "SF" (contracts "cu" of 1 unit a lot, "rb" of 10 and "zn"
// with a unit of 0) and a stock market "SH".
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "foundation/FencedHeap.h"
#include "charts/PriceVolumeDistribution.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/DataFixtures.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/win/WinHeap.h"
#include "platform/win/WinMessageBox.h"
#include "views/ViewAttr.h"

using platform::testing::TempDir;

namespace {

// Sends hand-made ticks through SetTicks, which copies them, and Build, which sorts them into
// price levels and thirteen totals. This constant is the open interest the three futures contracts
// start from: Build measures a first tick's cumulative figure against it, so a tick carrying 1010
// counts as a change of +10.
constexpr uint32_t kPreviousInterest = 1000;

class Distribution : public ::testing::Test {
 public:
  void SetUp() override {
    STKINFO rb = fixtures::MakeStock(0, "rb", "Rb");
    rb.volumeMultiplier = 10;
    STKINFO zn = fixtures::MakeStock(0, "zn", "Zn");
    zn.volumeMultiplier = 0;
    fixtures::WriteNameTable("SF", {fixtures::MakeStock(0, "cu", "Cu"), rb, zn});
    fixtures::WriteNameTable("SH", {fixtures::MakeStock(0, "600000", "A")});
    fixtures::LoadMarkets({fixtures::MakeMarket(3000, 1, "SF", 8, 4, 900, 1500, {{100, "F", {{900, 1500}}}}),
                           fixtures::MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{1, "A", {{930, 1500}}}})});
    // The position in the LoadMarkets list is the market number the tests use: 0 for SF with its
    // three contracts, 1 for SH. The null checks come before the writes, and a fatal failure here
    // keeps the test body from running.
    for (uint16_t i = 0; i < 3; ++i) {
      STKREAL *real = GetStockRealData(STKPTR(0, 0, i));
      ASSERT_NE(real, nullptr);
      real->preSettle = 1000;
      real->preOpenInterest = kPreviousInterest;
    }
    STKREAL *stock = GetStockRealData(STKPTR(1, 0, 0));
    ASSERT_NE(stock, nullptr);
    stock->preClose = 1000;
    // Emptied so that the one box expected in the last test is that test's own.
    platform::HeadlessMessageBoxes().Clear();
  }

  static VIEW_ATTR_15 Attr(uint8_t market, uint16_t index) {
    VIEW_ATTR_15 attr;
    attr.kind = kViewIntraday;
    attr.stock = KeyBytes{market, 0, index};
    return attr;
  }

  // Index 0 is the volume, 1 and 2 the buying and selling turnover, 3 to 8 the natures that depend
  // on open interest, and 9 to 12 the counter parts of 5 to 8 in the same order.
  static std::array<uint32_t, 13> Totals(const CDistributePrice &d) {
    std::array<uint32_t, 13> totals{};
    for (int i = 0; i < 13; ++i) totals[i] = d.Total(i);
    return totals;
  }

  // Members are destroyed in reverse order, so table_ goes first and the directory object outlives
  // it.
  TempDir dir_;
  fixtures::MarketTableScope table_;
};

// Without a change of open interest to judge by, the stock's volume goes to entries 1 and 2, and
// longTurnover and shortTurnover must repeat those numbers. The sides add up to 20 against a
// volume of 21, so the total cannot be derived from them.
TEST_F(Distribution, AStockIsAllTurnover) {
  std::vector<TICKREC> ticks = {fixtures::Tick(0, 1, 1000, 10), fixtures::Tick(0, 2, 1001, 6),
                                fixtures::Tick(0, 3, 999, 5)};
  CDistributePrice d;
  ASSERT_TRUE(d.SetTicks(ticks.data(), 3, Attr(1, 0)));
  d.Build(Attr(1, 0));
  EXPECT_EQ(Totals(d), (std::array<uint32_t, 13>{21, 12, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
      << "buys 10 + 2, sells 6 + 2: the neutral 5 is split into truncated halves";
  EXPECT_EQ(d.longTurnover, 12u);
  EXPECT_EQ(d.shortTurnover, 8u);
  EXPECT_EQ(d.decimals, 2);
  EXPECT_EQ(d.priceUnit, 100.0f);
}

TEST_F(Distribution, ATickThatIsNotANumberAddsNothing) {
  // The middle tick shares price and side with the first, so the level exists already and the
  // volume alone decides. Converting NaN to an integer is undefined in C++, so it has to be
  // dropped before the truncation.
  std::vector<TICKREC> ticks = {fixtures::Tick(0, 1, 1000, 10), fixtures::Tick(0, 1, 1000, NAN),
                                fixtures::Tick(0, 2, 1001, 6)};
  CDistributePrice d;
  ASSERT_TRUE(d.SetTicks(ticks.data(), 3, Attr(1, 0)));
  d.Build(Attr(1, 0));
  EXPECT_EQ(d.totalVolume, 16u);
  EXPECT_EQ(d.longTurnover, 10u);
  EXPECT_EQ(d.shortTurnover, 6u);
}

TEST_F(Distribution, TradeNaturesFromSideAndInterest) {
  struct Case {
    uint16_t contract;  // 0: 1 unit a lot, 1: 10, 2: 0 (counts as 1)
    uint8_t side;
    double volume;
    // Signed and in the units of the tick; it is divided by the contract's multiplier before it
    // decides the nature.
    int32_t change;
    std::array<uint32_t, 13> totals;  // volume, 8 natures, 4 counter parts
  };
  // A change equal to the volume is 双开, its negative 双平, and none is plain turnover. In between,
  // side and sign choose the nature, and the counter part is the volume less the size of the
  // change: 10 with -4 leaves 6. A neutral tick halves both figures, truncating: 10 with -5 gives
  // 5 and 5, then 2 and 2.
  const Case cases[] = {
      {0, 1, 10, 10, {10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},   // 双开
      {0, 2, 10, -10, {10, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 双平
      {0, 1, 10, 4, {10, 0, 0, 0, 0, 10, 0, 0, 0, 6, 0, 0, 0}},    // 多开 and its counter part
      {0, 2, 10, 4, {10, 0, 0, 0, 0, 0, 10, 0, 0, 0, 6, 0, 0}},    // 空开
      {0, 1, 10, -4, {10, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 6, 0}},   // 空平
      {0, 2, 10, -4, {10, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 6}},   // 多平
      {0, 3, 10, 4, {10, 0, 0, 0, 0, 5, 5, 0, 0, 3, 3, 0, 0}},     // neutral: halves
      {0, 3, 10, -5, {10, 0, 0, 0, 0, 0, 0, 5, 5, 0, 0, 2, 2}},    // halves of 5, truncated
      {0, 3, 3, 0, {3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},       // a neutral 3: 1 and 1
      {0, 1, 3, 5, {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}},       // change above the volume: no counter
      {1, 1, 100, 40, {100, 0, 0, 0, 0, 100, 0, 0, 0, 60, 0, 0, 0}},  // in lots of 10
      {1, 1, 100, 5, {100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},    // half a lot: no change
      {1, 2, 100, -100, {100, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0}},
      {2, 1, 10, 10, {10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // a unit of 0 divides as 1
  };
  for (const Case &c : cases) {
    // The tick carries a cumulative figure, so the change is added to the starting interest. The
    // sum is unsigned, and a negative change still comes out right by wrapping: 1000 + (-10) is
    // 990.
    TICKREC t = fixtures::Tick(0, c.side, 1000, c.volume, kPreviousInterest + c.change);
    CDistributePrice d;
    ASSERT_TRUE(d.SetTicks(&t, 1, Attr(0, c.contract)));
    d.Build(Attr(0, c.contract));
    // The plus turns the uint8_t side into an int, which prints as a number and not as a
    // character.
    EXPECT_EQ(Totals(d), c.totals) << "contract " << c.contract << " side " << +c.side << " volume " << c.volume
                                   << " change " << c.change;
  }
}

TEST_F(Distribution, LevelsStaySortedWithTheirSidesAndTrends) {
  std::vector<TICKREC> ticks = {fixtures::Tick(0, 1, 1005, 4),   fixtures::Tick(0, 2, 995, 2),
                                fixtures::Tick(0, 0, 1000, 3),   fixtures::Tick(0, 2, 1005, 1.5),
                                fixtures::Tick(0, 1, 1010, 7.9), fixtures::Tick(0, 1, 990, 1)};
  CDistributePrice d;
  ASSERT_TRUE(d.SetTicks(ticks.data(), static_cast<int>(ticks.size()), Attr(0, 0)));
  d.Build(Attr(0, 0));
  struct Want {
    int32_t price;
    uint32_t sell, buy;
    uint8_t trend;
  };
  // The trend compares the price with the previous settlement of 1000: 1 above, 2 equal, 3 below.
  // Level 1005 gathers two ticks, a buy of 4 and a sell of 1.5 cut to 1. Side 0 at 1000 is
  // neutral, so its 3 becomes 1 and 1.
  const Want want[] = {{990, 0, 1, 3}, {995, 2, 0, 3}, {1000, 1, 1, 2}, {1005, 1, 4, 1}, {1010, 0, 7, 1}};
  ASSERT_EQ(d.levels.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(d.levels[i].price, want[i].price) << i;
    EXPECT_EQ(d.levels[i].sellVolume, want[i].sell) << i;
    EXPECT_EQ(d.levels[i].buyVolume, want[i].buy) << i;
    EXPECT_EQ(d.levels[i].trend, want[i].trend) << i;
  }
  EXPECT_EQ(d.totalVolume, 4u + 2 + 3 + 1 + 7 + 1) << "each tick's volume truncated";
  // The largest sum of both sides at one price: 1010 has 7, ahead of 1005 with 1 + 4 = 5.
  EXPECT_EQ(d.maxLevelVolume, 7u);
  // 2.7 is truncated to the 2 expected here. The new price belongs between 1005 and 1010, so it
  // takes index 4 and moves 1010 up by one.
  EXPECT_EQ(d.AddTick(fixtures::Tick(0, 1, 1007, 2.7), 1000), 2);
  EXPECT_EQ(d.levels[4].price, 1007);
}

TEST_F(Distribution, OpenInterestTakenAsChangesOncePerCopy) {
  // Cumulative 1010, 1006, 1006 after 1000: +10, -4, 0.
  std::vector<TICKREC> ticks = {fixtures::Tick(0, 1, 1000, 10, 1010), fixtures::Tick(0, 2, 1001, 10, 1006),
                                fixtures::Tick(0, 1, 1001, 2, 1006)};
  // The buy of 10 with +10 is 双开, the sell of 10 with -4 is 多平 with a counter part of 6, and the
  // buy of 2 without a change is turnover.
  const std::array<uint32_t, 13> want{22, 2, 0, 10, 0, 0, 0, 0, 10, 0, 0, 0, 6};
  CDistributePrice d;
  ASSERT_TRUE(d.SetTicks(ticks.data(), 3, Attr(0, 0)));
  d.Build(Attr(0, 0));
  EXPECT_EQ(Totals(d), want);
  // Build overwrites the cumulative figure in the copy with the change, held as a wrapped unsigned
  // value. Subtracting again on the next Build would spoil it, so the conversion must happen once
  // per copy.
  EXPECT_EQ(static_cast<int32_t>(d.ticks[1].openInterest), -4);
  d.Build(Attr(0, 0));
  EXPECT_EQ(Totals(d), want) << "a second build of the same copy";
  // A new copy brings cumulative figures again, so SetTicks must also make the next Build convert
  // them. The caller's ticks are still cumulative, as the conversion touched the copy alone.
  ASSERT_TRUE(d.SetTicks(ticks.data(), 3, Attr(0, 0)));
  d.Build(Attr(0, 0));
  EXPECT_EQ(Totals(d), want);
  // Prices 1000 and 1001: three builds replace the levels and do not append to them.
  EXPECT_EQ(d.levels.size(), 2u);
}

TEST_F(Distribution, TickCopyWithHeadroomAndWithoutMemory) {
  std::vector<TICKREC> ticks(200, fixtures::Tick(0, 1, 1000, 1, kPreviousInterest));
  CDistributePrice d;
  d.Build(Attr(0, 0));
  EXPECT_TRUE(d.levels.empty()) << "nothing without a copy";
  ASSERT_TRUE(d.SetTicks(ticks.data(), 100, Attr(0, 0)));
  // Room for a third more than asked: 100 + 33 = 133 records.
  EXPECT_EQ(MemSize(d.ticks), 133 * sizeof(TICKREC));
  ASSERT_TRUE(d.SetTicks(ticks.data(), 20, Attr(0, 0)));
  EXPECT_EQ(MemSize(d.ticks), 133 * sizeof(TICKREC)) << "kept";
  d.Build(Attr(0, 0));
  EXPECT_EQ(d.totalVolume, 20u);
  {
    platform::ScopedHeapRefusal refusal;
    // 200 ticks exceed the 133 held, so SetTicks must ask the heap and meets the refusal. A count
    // that fitted would reuse the block and never get there.
    platform::RefuseNextHeapRequests(1);
    EXPECT_FALSE(d.SetTicks(ticks.data(), 200, Attr(0, 0)));
  }
  // After the failure there is no usable copy, and the count of 0 says so, while the totals of the
  // earlier build remain.
  EXPECT_EQ(d.tickCount, 0);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "内存不足，图形无法显示。");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(d.totalVolume, 20u) << "the last result stays";
  // Valid indexes are 0 to 12; outside them Total answers 0 and does not read past its counters.
  EXPECT_EQ(d.Total(13), 0u);
  EXPECT_EQ(d.Total(-1), 0u);
}

}  // namespace
