// Ex-rights records read from ".wgt" files, the two adjustments of the bar
// cache, and the records' texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KLineBarsFixtures.h"
#include "charts/kline/KLineBars.h"
#include "foundation/UtilData.h"

using namespace klinefixtures;

namespace {

constexpr PackedDateTime kEvent = Day(2024, 3, 15);

class ExRightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadExRightsMarkets();
    series_.Of(1) = {Bar(Day(2024, 3, 13), 1001), Bar(Day(2024, 3, 14), 1000), Bar(Day(2024, 3, 15, 10, 30), 1001),
                     Bar(Day(2024, 3, 18), 1000)};
    bars_.SetBarSlot(1);
  }
  std::vector<int32_t> Closes() const {
    std::vector<int32_t> closes;
    for (uint32_t i = 0; i < bars_.barCount(); ++i) closes.push_back(bars_.bars()[i].close);
    return closes;
  }

  platform::testing::TempDir dir_;
  fixtures::MarketTableScope markets_;
  FakeSeries series_;
  KLineBars bars_{&series_};
};

TEST_F(ExRightsTest, BothAdjustmentsAcrossOneEvent) {
  WEIGHTREC bonus = Weight(kEvent);
  bonus.bonus = 100000;  // 10 shares per 10
  WEIGHTREC dividend = Weight(kEvent);
  dividend.dividend = 5;
  struct Case {
    const char *name;
    WEIGHTREC record;
    int mode;
    std::vector<int32_t> closes;
  } cases[] = {
      {"no adjustment", bonus, kExRightsNone, {1001, 1000, 1001, 1000}},
      {"bonus, forward: earlier bars halved, truncated", bonus, kExRightsForward, {500, 500, 1001, 1000}},
      {"bonus, backward: bars on and after the date doubled", bonus, kExRightsBackward, {1001, 1000, 2002, 2000}},
      {"dividend, forward: 1000.5 and 999.5", dividend, kExRightsForward, {1000, 999, 1001, 1000}},
      {"dividend, backward: 1001.5 and 1000.5", dividend, kExRightsBackward, {1001, 1000, 1001, 1000}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WriteWeights("sh", "600000", WeightImage({c.record}));
    bars_.SetInstrument(STKPTR(0, 0, 0));
    ASSERT_TRUE(bars_.LoadWeights());
    ASSERT_EQ(bars_.weightCount(), 1u);
    bars_.SetExRightsMode(c.mode);
    ASSERT_TRUE(bars_.LoadBars(false, false, 2));
    EXPECT_EQ(Closes(), c.closes);
    const KLINEDATA &first = bars_.bars()[0];
    EXPECT_EQ(+first.open, c.closes[0]);
    EXPECT_EQ(+first.high, c.closes[0]);
    EXPECT_EQ(+first.low, c.closes[0]);
    EXPECT_EQ(+first.volume, 10);  // never adjusted
    EXPECT_EQ(+first.openInterest, 7);
  }
  EXPECT_EQ(ExRightsPrice(1000, dividend), 999);
  EXPECT_EQ(RestorePrice(1000, dividend), 1000);
}

TEST_F(ExRightsTest, SeveralEventsApplyOldestFirstAndTheAdjustedCopyIsNeverAdjustedTwice) {
  WEIGHTREC first = Weight(Day(2024, 3, 15));
  first.bonus = 100000;
  WEIGHTREC second = Weight(Day(2024, 3, 18));
  second.dividend = 10;
  WriteWeights("sh", "600000", WeightImage({first, second}));
  bars_.SetInstrument(STKPTR(0, 0, 0));
  ASSERT_TRUE(bars_.LoadWeights());
  bars_.SetExRightsMode(kExRightsForward);
  ASSERT_TRUE(bars_.LoadBars(false, false, 2));
  // 1001 -> 500 -> (5000 - 10) / 10 = 499; 1001 on the first date -> 1000.
  EXPECT_EQ(Closes(), (std::vector<int32_t>{499, 499, 1000, 1000}));
  ASSERT_TRUE(bars_.LoadBars(false, false, 2));
  EXPECT_EQ(Closes(), (std::vector<int32_t>{499, 499, 1000, 1000}));

  bars_.SetExRightsMode(kExRightsBackward);
  ASSERT_TRUE(bars_.LoadBars(false, false, 2));
  // On the second date: restored across both, newest first: 1000 -> 1001 -> 2002.
  EXPECT_EQ(Closes(), (std::vector<int32_t>{1001, 1000, 2002, 2002}));
  EXPECT_FALSE(bars_.SetExRightsMode(kExRightsBackward));  // the mode in force: nothing to do
}

TEST_F(ExRightsTest, OnlyWholeRecordsOfClassTwentyInStockMarkets) {
  WEIGHTREC w = Weight(kEvent);
  w.bonus = 100000;
  const std::string two = WeightImage({w, w});
  WriteWeights("sh", "600000", two + std::string(20, '\x7f'));
  WriteWeights("sh", "000300", two);
  WriteWeights("sq", "cu2405", two);
  struct Case {
    const char *name;
    STKPTR key;
    bool loaded;
    uint32_t count;
  } cases[] = {
      {"class 20 of a kind-0 market: a partial record is left off", STKPTR(0, 0, 0), true, 2},
      {"an index class", STKPTR(0, 0, 1), false, 0},
      {"class 20 of a futures market", STKPTR(1, 0, 0), false, 0},
      {"no such instrument", STKPTR(0, 0, 9), false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bars_.SetInstrument(c.key);
    EXPECT_EQ(bars_.LoadWeights(), c.loaded);
    EXPECT_EQ(bars_.weightCount(), c.count);
  }

  // Without a file: loaded, no records, prices as they are.
  std::remove("../data/sh/weight/600000.wgt");
  bars_.SetInstrument(STKPTR(0, 0, 0));
  EXPECT_TRUE(bars_.LoadWeights());
  EXPECT_EQ(bars_.weightCount(), 0u);
  for (int mode : {kExRightsForward, kExRightsBackward}) {
    bars_.SetExRightsMode(mode);
    ASSERT_TRUE(bars_.LoadBars(false, false, 2));
    EXPECT_EQ(Closes(), (std::vector<int32_t>{1001, 1000, 1001, 1000}));
  }
}

TEST_F(ExRightsTest, RecordsBetweenTwoTimes) {
  std::vector<WEIGHTREC> records = {Weight(Day(2024, 1, 10)), Weight(Day(2024, 3, 15)), Weight(Day(2024, 6, 1))};
  WriteWeights("sh", "600000", WeightImage(records));
  bars_.SetInstrument(STKPTR(0, 0, 0));
  ASSERT_TRUE(bars_.LoadWeights());
  struct Case {
    PackedDateTime from, to;
    bool has;
  } cases[] = {
      {Day(2023, 1, 1), Day(2024, 1, 9), false},  // before the first
      {Day(2024, 6, 2), Day(2025, 1, 1), false},  // after the last
      {Day(2024, 1, 11), Day(2024, 3, 14), false},  // between two
      {Day(2024, 3, 15), Day(2024, 3, 15), true},   // on one
      {Day(2024, 3, 14), Day(2024, 3, 16), true},
      {Day(2024, 1, 1), Day(2024, 12, 31), true},
  };
  for (const Case &c : cases) EXPECT_EQ(bars_.HasExRightsBetween(c.from, c.to), c.has) << c.from << ".." << c.to;
}

TEST_F(ExRightsTest, TextsOfTheRecordsWithinTheBuffer) {
  WEIGHTREC shares = Weight(Day(2024, 1, 10));
  shares.totalShares = 8000;
  shares.tradableShares = 5000;
  WEIGHTREC event = Weight(Day(2024, 3, 15));
  event.bonus = 100000;
  event.rights = 15000;
  event.rightsPrice = 850;
  event.dividend = 5;
  event.transfer = 20000;
  WriteWeights("sh", "600000", WeightImage({shares, event, Weight(Day(2024, 4, 1)), Weight(Day(2024, 5, 1))}));
  bars_.SetInstrument(STKPTR(0, 0, 0));  // two decimals, 100 units a yuan
  ASSERT_TRUE(bars_.LoadWeights());

  static constexpr const char *kThreeLines = "除权日 2024-03-15\r\n每10股送10.000股\r\n每10股配1.500股\r\n";
  const std::string first = "除权日 2024-01-10\r\n上市后流通股本5000万股\r\n上市后总股本8000万股";
  const std::string second =
      "除权日 2024-03-15\r\n每10股送10.000股\r\n每10股配1.500股\r\n配股价8.50元\r\n每10股送红利0.05元\r\n"
      "每10股转增2.000股";
  struct Case {
    const char *name;
    size_t size;
    PackedDateTime from, to;
    bool result;
    std::string text;
  } cases[] = {
      {"share capital only: tradable before total", 1024, Day(2024, 1, 1), Day(2024, 1, 31), true, first},
      {"two records, an empty line between", 1024, Day(2024, 1, 1), Day(2024, 3, 31), true, first + "\r\n\r\n" + second},
      {"three records at most", 1024, Day(2024, 1, 1), Day(2024, 12, 31), true,
       first + "\r\n\r\n" + second + "\r\n\r\n除权日 2024-04-01"},
      // Room for the separator but not the second date line: no empty line is left.
      {"second date line too long", first.size() + 2 + 2 + 10, Day(2024, 1, 1), Day(2024, 3, 31), true, first},
      {"a line that does not fit ends the text at the one before", std::strlen(kThreeLines) + 5, Day(2024, 3, 1),
       Day(2024, 3, 31), true, "除权日 2024-03-15\r\n每10股送10.000股\r\n每10股配1.500股"},
      {"nothing fits", 4, Day(2024, 1, 1), Day(2024, 1, 31), false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> buffer(c.size + 8, 'x');
    EXPECT_EQ(bars_.FormatExRights(buffer.data(), c.size, c.from, c.to), c.result);
    EXPECT_EQ(std::string(buffer.data()), c.text);
    EXPECT_EQ(buffer[c.size], 'x');  // nothing written past the size
  }
  // No record in the range: the buffer stays as it was.
  char untouched[8] = "keep";
  EXPECT_FALSE(bars_.FormatExRights(untouched, sizeof untouched, Day(2025, 1, 1), Day(2025, 2, 1)));
  EXPECT_STREQ(untouched, "keep");
}

TEST(LowerBoundTimeTest, InsertionPoints) {
  const uint32_t keys[] = {3, 7, 9};
  const struct {
    uint32_t key, index;
  } cases[] = {{7, 1}, {8, 2}, {10, 3}, {1, 0}, {3, 0}, {9, 2}};
  for (const auto &c : cases) EXPECT_EQ(LowerBoundTime(keys, 3, c.key), c.index) << c.key;
  EXPECT_EQ(LowerBoundTime(keys, 0, 5), 0u);
  // Unsigned order: a key with the top bit set lies above every other.
  const uint32_t high[] = {5, 0x80000000u};
  EXPECT_EQ(LowerBoundTime(high, 2, 0x7FFFFFFFu), 1u);
}

}  // namespace

namespace {

// A week holding an ex-rights date: forward adjusted, the week's open and
// high come from its adjusted days, not from the days before the event at
// their old prices; the later days' ticks regroup the newest week only.
TEST_F(ExRightsTest, WeeksAreGroupedFromAdjustedDays) {
  WEIGHTREC bonus = Weight(Day(2024, 3, 13));  // a Wednesday
  bonus.bonus = 100000;                         // 10 shares per 10: earlier prices halved
  WriteWeights("sh", "600000", WeightImage({bonus}));
  // The agent's week as it groups unadjusted days: Monday's 2000 stands.
  series_.Of(1) = {Bar(Day(2024, 3, 8), 2000), Bar(Day(2024, 3, 15), 1000)};
  // Day bars of two weeks, the event on the second Wednesday.
  series_.Of(2) = {Bar(Day(2024, 3, 4), 2000), Bar(Day(2024, 3, 8), 2000), Bar(Day(2024, 3, 11), 2000),
                   Bar(Day(2024, 3, 12), 2040), Bar(Day(2024, 3, 13), 1010), Bar(Day(2024, 3, 15), 1000)};
  series_.Of(2)[4].high = 1030;
  bars_.SetInstrument(STKPTR(0, 0, 0));
  bars_.SetPeriodCode(9);
  bars_.SetDaySlot(2);
  ASSERT_TRUE(bars_.LoadWeights());
  bars_.SetExRightsMode(kExRightsForward);
  ASSERT_TRUE(bars_.GroupsDays());
  ASSERT_TRUE(bars_.LoadBars(false, true, 2));
  ASSERT_EQ(bars_.barCount(), 2u);
  const KLINEDATA &week = bars_.bars()[1];
  EXPECT_EQ(+week.time, Day(2024, 3, 15));
  EXPECT_EQ(+week.open, 1000);  // Monday's 2000 halved
  EXPECT_EQ(+week.high, 1030);  // Wednesday's, above Tuesday's 2040 halved
  EXPECT_EQ(+week.close, 1000);
  EXPECT_EQ(+week.volume, 40);
  EXPECT_EQ(+bars_.bars()[0].open, 1000);
  EXPECT_EQ(+bars_.bars()[0].high, 1000);

  // A tick on Friday: only the newest week is grouped again.
  series_.Of(2)[5].close = 1020;
  series_.Of(2)[5].high = 1050;
  series_.Changed(2, 5);
  ASSERT_TRUE(bars_.LoadBars(false, false, 2));
  EXPECT_EQ(bars_.LastCopyFrom(), 1u);
  EXPECT_EQ(+bars_.bars()[1].high, 1050);
  EXPECT_EQ(+bars_.bars()[1].close, 1020);
  // A new day next week opens a group.
  series_.Of(2).push_back(Bar(Day(2024, 3, 18), 1010));
  series_.Changed(2, 6);
  ASSERT_TRUE(bars_.LoadBars(false, false, 2));
  ASSERT_EQ(bars_.barCount(), 3u);
  EXPECT_EQ(+bars_.bars()[2].open, 1010);
  EXPECT_EQ(bars_.timeCount(), 3u);

  // Without adjustment the agent's own weeks are shown.
  bars_.SetExRightsMode(kExRightsNone);
  EXPECT_FALSE(bars_.GroupsDays());
  ASSERT_TRUE(bars_.LoadBars(false, false, 2));
  ASSERT_EQ(bars_.barCount(), 2u);
  EXPECT_EQ(+bars_.bars()[1].close, 1000);
}

}  // namespace
