// The quote monitor's stop side: the tests over the quote history,
// trailing, the lots a fired setting may close, its records and its task.
#include <gtest/gtest.h>

#include "autoorders/tests/MonitorFixture.h"

namespace autoorders_test {
namespace {

// 2024-06-03 09:15:30
constexpr uint32_t kSetTime = 24u << 26 | 6u << 22 | 3u << 17 | 9u << 12 | 15u << 6 | 30u;

// Feeds quotes to the monitor one at a time and checks which stop or take-profit settings fire,
// what they log and which closing tasks they queue. A test gives a position row a list of
// settings, and each tick moves the previous quote into the history before the new one is tested,
// so the order of ticks decides the outcome. A fired setting leaves its list and becomes a task,
// limited by the lots that are not frozen. Tasks are read through Queued(), which still shows them
// after the runner has taken them. Rows, queue and history outlast a tick, so loops over cases
// clear what they reuse.
class QuoteMonitorTest : public MonitorFixture {
 protected:
  // A row of cu2406 with its own list of these records.
  static int32_t Stops(char direction, int32_t volume, std::initializer_list<StopOrder> records, char dateKind = 0,
                       int32_t frozen = 0) {
    // Adds the row with a list that it alone holds. The set time is stamped on every record
    // afterwards, so the logged time is the same fixed text in all tests.
    const int32_t row = AddRow("cu2406", direction, volume, dateKind, Key(0));
    Row(row).FrozenVolume = frozen;
    auto *list = new StopOrderPointer;
    list->records = records;
    for (StopOrder &r : list->records) r.setTime.value = kSetTime;
    Row(row).Stops = list;
    return row;
  }
  // A row without a list and a row with an empty list both count as nothing left.
  static size_t Left(int32_t row) { return Row(row).Stops ? Row(row).Stops->records.size() : 0; }
};

// Under the fixture's default trigger setting one price at the stop is not enough: the tick before
// must have reached it too. With a stop at 10.00, 10.01 then 9.99 waits, while 10.00 twice fires
// because equality counts.
TEST_F(QuoteMonitorTest, ALongStopNeedsTheTicksBeforeToHaveReachedIt) {
  struct Case {
    const char *name;
    double previous, current;
    bool fires;
  } cases[] = {
      {"9.99 after 10.00", 10.00, 9.99, true},
      {"9.99 after 10.01", 10.01, 9.99, false},
      {"exactly 10.00 twice", 10.00, 10.00, true},
      {"after no last price", 0, 9.99, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseAllPositionStops();
    PositionList.Clear();
    ClearQueued();
    // Without this the last price of the case before would pass for the previous tick.
    History(0) = STKPRICEHIST{};
    Real(0) = STKREAL{};
    const int32_t row = Stops('2', 1, {Record(1, 10.00, 0, 0, 0)});
    // A previous price of 0 means no earlier tick at all, so the history stays empty and 9.99
    // alone must not fire.
    if (c.previous != 0) Tick(0, c.previous);
    Tick(0, c.current);
    EXPECT_EQ(TaskCount(), c.fires ? 1 : 0);
    EXPECT_EQ(Left(row), c.fires ? 0u : 1u);
  }
}

// Only the current price falls back to the last price; the history consulted is still the bid's.
// The previous last price, 10.5, had not reached the stop, so testing that instead would leave the
// second tick without a task.
TEST_F(QuoteMonitorTest, BidMethodWithNoBidTestsTheLastPrice) {
  Prefs.StopTriggerMethodL = 1;
  Stops('2', 1, {Record(1, 10.00, 0, 0, 0)});
  Tick(0, 10.5, 9.9, 10.6);  // bid 9.90 reached; its history is still 0
  EXPECT_EQ(TaskCount(), 0);
  Tick(0, 9.95, 0, 10.0);  // no bid: 9.95 tested; bid history 9.90
  EXPECT_EQ(TaskCount(), 1);
}

// From reference 100 with distance 2, a price of 105.5 covers two whole steps: the reference goes
// to 104 and the stop from 95 to 99. The remaining 1.5 moves nothing.
TEST_F(QuoteMonitorTest, TrailingStepsInWholeDistances) {
  const int32_t row = Stops('2', 1, {Record(1, 95, 2, 0, 100), Record(1, 90, 2, 0, 0)});
  Tick(0, 105.5);
  const StopOrder &r = Row(row).Stops->records[0];
  EXPECT_DOUBLE_EQ(r.trailReference, 104);
  EXPECT_DOUBLE_EQ(r.stopPrice, 99);
  EXPECT_DOUBLE_EQ(Row(row).Stops->records[1].trailReference, 105.5) << "an unset reference takes the price";
  // A falling price must not pull a long's stop back down.
  Tick(0, 103);
  EXPECT_DOUBLE_EQ(r.trailReference, 104);
  EXPECT_DOUBLE_EQ(r.stopPrice, 99);
  EXPECT_EQ(TaskCount(), 0);
  // A short row climbs down.
  const int32_t shortRow = Stops('3', 1, {Record(1, 110, 2, 0, 100)});
  // The mirror case: the fall from 100 to 95 holds two whole steps, so the reference drops to 96
  // and the stop from 110 to 106.
  Tick(0, 95);
  EXPECT_DOUBLE_EQ(Row(shortRow).Stops->records[0].trailReference, 96);
  EXPECT_DOUBLE_EQ(Row(shortRow).Stops->records[0].stopPrice, 106);
  // The moves are on disk.
  EXPECT_FALSE(TempDir::Read(StopFile("cu240621.sto")).empty());
}

TEST_F(QuoteMonitorTest, AStopWinsOverAProfitAndTheRecordsAreExact) {
  // Keeps the take-profit from firing on the first tick, since 3880 is already above 3800. On the
  // second tick both sides are due, and the stop must win.
  Prefs.StopTriggerP = 2;
  const int32_t row = Stops('2', 2, {Record(2, 3900, 0, 3800, 0)});
  Tick(0, 3880);
  Tick(0, 3871.37);
  ASSERT_EQ(TaskCount(), 1);
  EXPECT_EQ(Left(row), 0u);
  // Only the side that fired is logged: the take-profit of 3800 appears as 0.000. The leading 7
  // marks a stop, the 8 further down a take-profit.
  EXPECT_EQ(Records(3009).back(), "7|自动|cu2406|2|1|0|2|3900.000|0.000|0.000|2024-06-03 09:15:30");
  EXPECT_EQ(Records(3003).back(), "cu2406|387.137|0.000|0|0.000|0|388.000|388.000|388.000|0.000|0.000|0.000|0.000|"
                                  "0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000");
  EXPECT_STREQ(Task(0).description, "对 cu2406(买) 执行止损（止损触发: 3900.000，浮动: 0.000，方式: 0,0）");
  // A take-profit of a short today's part.
  Prefs.StopTriggerMethodP = 0;
  const int32_t today = Stops('3', 1, {Record(1, 0, 0, 3880, 0)}, 2);
  // The two-tick rule still applies, and the 3871.37 left from the tick before already lies below
  // 3880, so one more tick is enough.
  Tick(0, 3870);
  EXPECT_EQ(Left(today), 0u);
  EXPECT_EQ(Records(3009).back(), "8|自动|cu2406|3|1|2|1|0.000|0.000|3880.000|2024-06-03 09:15:30");
  EXPECT_STREQ(Task(1).description, "对 cu2406(卖,今仓) 执行止盈（止盈触发: 3880.000，方式: 0,0）");
  EXPECT_EQ(Task(1).direction, '0');
  // Lots of today's part are closed with offset '3'; other lots use '1'.
  EXPECT_EQ(Task(1).offsetFlag, '3');
}

// Setting 0 gives an offset counted in price steps of 0.2, with separate counts for selling and
// buying: 3 steps are 0.6, 2 steps are 0.4. Setting 3 uses the stop price itself, brought down to
// a whole step: 3871.37 becomes 3871.2, although 3871.4 is nearer.
TEST_F(QuoteMonitorTest, ThePriceSettingMakesTheTasksRule) {
  struct Case {
    int setting;
    char direction;
    uint8_t rule;
    double value;
    int32_t limit;
  } cases[] = {
      {0, '2', 1, 3 * 0.2, 0},  // a sell: "PriceOffsetSSell"
      {0, '3', 1, 2 * 0.2, 0},  // a buy: "PriceOffsetS"
      {1, '2', 3, 0, -1},
      {2, '2', 6, 0, -1},
      {2, '3', 5, 0, -1},
      {3, '2', 2, 3871.2, -1},
  };
  Prefs.PriceOffsetS = 2;
  Prefs.PriceOffsetSSell = 3;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + c.direction);
    ReleaseAllPositionStops();
    PositionList.Clear();
    ClearQueued();
    Prefs.StopLPrice = c.setting;
    const bool isLong = c.direction == '2';
    Stops(c.direction, 1, {Record(1, 3871.37, 0, 0, 0)});
    Tick(0, isLong ? 3871 : 3872);
    // The same price is sent twice because the stop needs two ticks in a row past its level.
    Tick(0, isLong ? 3871 : 3872);
    ASSERT_EQ(TaskCount(), 1);
    const OrderScript t = Task(0);
    EXPECT_EQ(t.priceKind, c.rule);
    EXPECT_NEAR(t.priceValue, c.value, 1e-9);
    EXPECT_EQ(t.timeLimit, c.limit);
    EXPECT_EQ(t.taskKind, 1);
    EXPECT_EQ(t.direction, isLong ? '1' : '0');
    EXPECT_EQ(t.offsetFlag, '1');
    EXPECT_EQ(t.hedgeFlag, '1');
  }
}

// A take-profit reads its own setting, whatever the stop's says.
TEST_F(QuoteMonitorTest, TheProfitsPriceSettingMakesItsTasksRule) {
  struct Case {
    int setting;
    char direction;
    uint8_t rule;
    double value;
    int32_t limit;
  } cases[] = {
      {0, '2', 1, 3 * 0.2, 0},  // a sell: "PriceOffsetSSell"
      {0, '3', 1, 2 * 0.2, 0},  // a buy: "PriceOffsetS"
      {1, '3', 3, 0, -1},
      {2, '2', 6, 0, -1},
      {2, '3', 5, 0, -1},
      {3, '2', 2, 3871.2, -1},
  };
  Prefs.PriceOffsetS = 2;
  Prefs.PriceOffsetSSell = 3;
  // One tick is now enough, unlike in the stop's test.
  Prefs.StopTriggerP = 1;
  Prefs.StopTriggerMethodP = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + c.direction);
    ReleaseAllPositionStops();
    PositionList.Clear();
    ClearQueued();
    Prefs.StopPPrice = c.setting;
    // The stop's setting differs from the take-profit's in every case (3 wraps to 0), so reading
    // the wrong one would give the wrong rule.
    Prefs.StopLPrice = (c.setting + 1) % 4;
    const bool isLong = c.direction == '2';
    Stops(c.direction, 1, {Record(1, 0, 0, 3871.37, 0)});
    Tick(0, isLong ? 3872 : 3871);
    ASSERT_EQ(TaskCount(), 1);
    const OrderScript t = Task(0);
    EXPECT_EQ(t.priceKind, c.rule);
    EXPECT_NEAR(t.priceValue, c.value, 1e-9);
    EXPECT_EQ(t.timeLimit, c.limit);
    EXPECT_EQ(t.direction, isLong ? '1' : '0');
    EXPECT_NE(std::string(t.description).find("执行止盈"), std::string::npos) << t.description;
  }
}

// The snapshot prints the invalid-value mark of a price as 0.
TEST_F(QuoteMonitorTest, TheSnapshotPrintsAMissingPriceAsZero) {
  Prefs.StopTrigger = 1;
  Stops('2', 1, {Record(1, 3900, 0, 0, 0)});
  Real(0) = STKREAL{};
  History(0) = STKPRICEHIST{};
  STKREAL q{};
  q.last = 389000;
  q.bid[0].price = 388990;
  q.bid[0].volume = 4;
  // The mark is the lowest 32-bit integer; printed like other prices, at a thousandth, it would
  // show as -2147483.648.
  q.ask[0].price = static_cast<int32_t>(0x80000000u);
  q.volume = 1;
  // Pushed while the current quote is still empty, so the history is all zeros before one bid in
  // it is marked. The quote is set by hand because the test needs raw values.
  PushPriceHistory(History(0), Real(0));
  History(0).bid[1] = static_cast<int32_t>(0x80000000u);
  Real(0) = q;
  const STKPTR key(Key(0));
  CheckAutoOrdersOnQuote(key, &Real(0), GetStockInfo(key));
  ASSERT_EQ(TaskCount(), 1);
  std::string history;
  for (int i = 0; i < 5; ++i) history += "|0.000|0.000|0.000";
  EXPECT_EQ(Records(3003).back(), "cu2406|389.000|388.990|4|0.000|0" + history);
}

// Five lots less two frozen leave three. The first record takes 2, so the second finds 1 for its 3
// lots and is used up all the same: the missing 2 are not kept for later.
TEST_F(QuoteMonitorTest, AnOwnListClosesWhatIsFreeAndConsumesItsRecords) {
  Prefs.StopTrigger = 1;
  const int32_t row = Stops('2', 5, {Record(2, 3900, 0, 0, 0), Record(3, 3900, 0, 0, 0)}, 0, 2);
  Tick(0, 3890);
  const std::vector<OrderScript> tasks = Queued();
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].volume, 2u);
  EXPECT_EQ(tasks[1].volume, 1u);
  EXPECT_EQ(Left(row), 0u);
  EXPECT_EQ(Records(0).back(), "1|可用数量（1）小于止损数量，以可用数量下单");
  // Nothing free: consumed with its line and no order.
  ClearQueued();
  const int32_t frozen = Stops('3', 1, {Record(1, 3800, 0, 0, 0)}, 0, 1);
  Tick(0, 3810);
  EXPECT_EQ(TaskCount(), 0);
  EXPECT_EQ(Left(frozen), 0u);
  EXPECT_EQ(Records(0).back(), "1|可用数量为0，未能转让");
  EXPECT_EQ(Records(3009).back().rfind("7|自动|cu2406|3|1|0|1|", 0), 0u);
}

// The record's 4 lots are split over both rows: 2 from today's part, then 2 of the older 3. The
// older row is added first to show that the sequence does not come from the row order.
TEST_F(QuoteMonitorTest, ASharedListServesTodayThenYesterdayInOnePass) {
  Prefs.StopTrigger = 1;
  const int32_t older = AddRow("cu2406", '2', 3, 1, Key(0));
  const int32_t today = AddRow("cu2406", '2', 2, 2, Key(0));
  auto *list = new StopOrderPointer;
  list->records = {Record(4, 3900, 0, 0, 0)};
  // Two rows point to this one list, and the count has to say so.
  list->refs = 2;
  Row(older).Stops = Row(today).Stops = list;
  Tick(0, 3890);
  const std::vector<OrderScript> tasks = Queued();
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].volume, 2u);
  EXPECT_EQ(tasks[0].offsetFlag, '3');
  EXPECT_EQ(tasks[1].volume, 2u);
  EXPECT_EQ(tasks[1].offsetFlag, '1');
  EXPECT_TRUE(list->records.empty());
  EXPECT_EQ(Records(3009).size(), 2u);
  for (const std::string &line : Records(0)) EXPECT_EQ(line.find("可用数量"), std::string::npos) << "shared: no shortfall line";
}

// Unlike a row's own list, a shared one keeps its record when every lot is frozen, and nothing is
// logged, so the setting can still fire later.
TEST_F(QuoteMonitorTest, ASharedListWithNothingFreeWaits) {
  Prefs.StopTrigger = 1;
  const int32_t older = AddRow("cu2406", '2', 3, 1, Key(0));
  const int32_t today = AddRow("cu2406", '2', 2, 2, Key(0));
  Row(older).FrozenVolume = 3;
  Row(today).FrozenVolume = 2;
  auto *list = new StopOrderPointer;
  list->records = {Record(4, 3900, 0, 0, 0)};
  list->refs = 2;
  Row(older).Stops = Row(today).Stops = list;
  Tick(0, 3890);
  EXPECT_EQ(TaskCount(), 0);
  EXPECT_EQ(list->records.size(), 1u);
  EXPECT_TRUE(Records(3009).empty());
  EXPECT_TRUE(Records(3003).empty());
}

TEST_F(QuoteMonitorTest, TheSwitchAndTheRightsGateTheTestsNotTheProfitCells) {
  Prefs.StopTrigger = 1;
  int refreshed = 0;
  QuoteMonitorLink link;
  link.positionsShown = [] { return true; };
  // Counts only calls for this instrument. The final 3 shows that profits are refreshed on each of
  // the three ticks, including the two on which the tests were held back.
  link.refreshProfits = [&refreshed](uint32_t key) { refreshed += key == Key(0); };
  SetQuoteMonitorLink(std::move(link));
  const int32_t row = Stops('2', 1, {Record(1, 3900, 0, 0, 0)});
  switch_ = false;
  Tick(0, 3890);
  EXPECT_EQ(Left(row), 1u);
  EXPECT_EQ(refreshed, 1);
  switch_ = true;
  // This bit alone does not permit stops, so the record must stay although the switch is on again.
  UserRightsBlock[2] = 0x08;
  Tick(0, 3890);
  EXPECT_EQ(Left(row), 1u);
  UserRightsBlock[2] = 0x04;  // the stop right alone
  Tick(0, 3890);
  EXPECT_EQ(Left(row), 0u);
  EXPECT_EQ(TaskCount(), 1);
  EXPECT_EQ(refreshed, 3);
  // Rows of other instruments are not touched.
  const int32_t other = AddRow("a1405", '2', 1, 0, Key(1));
  Row(other).Stops = new StopOrderPointer;
  // Any ordinary price is below a long stop of 1e6, so only the different instrument key keeps
  // this row from firing.
  Row(other).Stops->records = {Record(1, 1e6, 0, 0, 0)};
  Tick(0, 3890);
  EXPECT_EQ(Left(other), 1u);
}

// The invalid-value mark of a last price reads as no price: it fires
// neither a stop nor a condition, and a far price trails in one leap.
TEST_F(QuoteMonitorTest, AnInvalidLastPriceFiresNothingAndAFarPriceTrailsAtOnce) {
  Prefs.StopTrigger = 1;
  const int32_t row = Stops('2', 1, {Record(1, 3900, 0, 0, 0)});
  Add(Condition(1, 3400));
  // Taken as a number the mark lies far below the stop of 3900, so it would fire if it were not
  // recognised first.
  Real(0).last = static_cast<int32_t>(0x80000000u);
  Real(0).volume += 1;
  const STKPTR key(Key(0));
  CheckAutoOrdersOnQuote(key, &Real(0), GetStockInfo(key));
  EXPECT_EQ(Left(row), 1u);
  EXPECT_EQ(ConditionOrders.GetCount(), 1);
  EXPECT_EQ(TaskCount(), 0);

  // From 100 to 9000000 in distances of 0.01 is about 900 million steps, too many to walk one by
  // one on a quote.
  const int32_t trailing = Stops('2', 1, {Record(1, 95, 0.01, 0, 100)});
  Tick(0, 9000000);
  const StopOrder &r = Row(trailing).Stops->records[0];
  // The reference must end at most one distance below the price, and the stop must keep its
  // original gap of 5. The small margins allow for floating-point rounding at this size.
  EXPECT_LE(r.trailReference, 9000000 + 1e-4);
  EXPECT_GT(r.trailReference + 0.01, 9000000 - 1e-4);
  EXPECT_NEAR(r.stopPrice - r.trailReference, -5, 1e-3);
}

}  // namespace
}  // namespace autoorders_test
