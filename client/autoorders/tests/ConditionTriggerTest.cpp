// The condition orders' triggers (price, exchange open, time of day) and
// their firing into order tasks.
#include <gtest/gtest.h>

#include "autoorders/tests/MonitorFixture.h"
#include "foundation/CTime32.h"
#include "platform/win/WinTime.h"

namespace autoorders_test {
namespace {

// Feeds scripted quotes, exchange openings, clock times and direct calls to the condition orders
// and checks which of them turn into order tasks. The usual path is an order put into
// ConditionOrders, the index rebuilt, a trigger, then a look at what has left the array and what
// stands in the task queue. A fired order is gone from the array, so the remaining count and the
// task count are read together. The array, the task queue, the price history and the rights block
// are shared state, so cases that loop reset what they depend on before adding their order.
class ConditionTriggerTest : public MonitorFixture {};

TEST_F(ConditionTriggerTest, APriceConditionNeedsItsTicksInARow) {
  struct Case {
    const char *name;
    std::vector<double> lasts;
    bool fires;
  } cases[] = {
      {"three at or above", {3500, 3501, 3500}, true},
      {"within the tolerance below", {3500, 3500, 3499.99995}, true},  // the quote stores 3500.00
      {"one tick below in between", {3500, 3499, 3500}, false},
      {"two ticks only", {3500, 3500}, false},
      {"a zero in the history", {0, 3500, 3500}, false},
  };
  // The history and the quote are wiped along with the orders, because ticks left from the
  // previous case would count towards the three in a row.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ConditionOrders.Clear();
    ClearQueued();
    History(0) = STKPRICEHIST{};
    Real(0) = STKREAL{};
    Add(Condition(0, 3500, 3));
    // A quote without a last price shifts nothing that counts.
    for (double last : c.lasts) {
      // A zero is written straight into the history instead of being ticked. In the last case two
      // good ticks follow it, so the third value looked at is 0 and the order stays.
      if (last == 0) {
        History(0).last[0] = 0;
        continue;
      }
      Tick(0, last);
    }
    // Firing moves the order: it leaves the array and one task appears. Checking both catches an
    // order that is dropped without a task or queued without being removed.
    EXPECT_EQ(ConditionOrders.GetCount(), c.fires ? 0 : 1);
    EXPECT_EQ(TaskCount(), c.fires ? 1 : 0);
  }
}

TEST_F(ConditionTriggerTest, BidSourceWithNoBidTestsTheLastPriceButNeedsTheBidHistory) {
  Add(Condition(1, 3400, 2));
  // The source is changed on the stored order after Add, hence the rebuild before the first quote.
  ConditionOrders.GetAt(0).PriceSource = 1;
  RebuildConditionIndex();
  Tick(0, 3500, 3390, 3501);  // the bid history gets 3390
  // Level 3400, two ticks, at or below: the last price 3390 passes for this quote and the earlier
  // bid 3390 passes for the one before.
  Tick(0, 3390, 0, 3391);     // no bid: the last price 3390 is tested
  EXPECT_EQ(TaskCount(), 1);
  // With a bid history above the level it does not fire.
  Add(Condition(1, 3400, 2));
  ConditionOrders.GetAt(0).PriceSource = 1;
  RebuildConditionIndex();
  // Here the last price 3390 passes again, but the bid kept from this quote is 3450, above 3400,
  // so the row of two is broken.
  Tick(0, 3500, 3450, 3501);
  Tick(0, 3390, 0, 3391);
  EXPECT_EQ(ConditionOrders.GetCount(), 1);
}

TEST_F(ConditionTriggerTest, OrdersMetByOneQuoteFireInArrayOrderAndOthersStay) {
  ConditionOrder first = Condition(0, 3500), other = Condition(0, 1, 1, "a1405"), second = Condition(1, 3600),
                 paused = Condition(0, 3000), parked = Condition(-1, 0);
  // The volumes 1 and 2 mark the two orders, so the queue shows which fired first.
  first.Volume = 1;
  second.Volume = 2;
  paused.Flags = 1;
  for (const ConditionOrder &o : {first, other, paused, second, parked}) ConditionOrders.Add(o);
  RebuildConditionIndex();
  // 3550 meets both live cu2406 orders, at or above 3500 and at or below 3600. It would meet the
  // paused one at 3000 too, so only the flag holds that back.
  Tick(0, 3550);
  const std::vector<OrderScript> tasks = Queued();
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].volume, 1u);
  EXPECT_EQ(tasks[1].volume, 2u);
  ASSERT_EQ(ConditionOrders.GetCount(), 3);
  EXPECT_STREQ(ConditionOrders.GetAt(0).ContractId, "a1405");
  EXPECT_EQ(ConditionOrders.GetAt(1).Flags, 1);
  EXPECT_EQ(ConditionOrders.GetAt(2).TriggerKind, -1);
  // Two orders fired, yet the count is 1: it goes up once for the quote, not once for an order.
  EXPECT_EQ(fired_, 1);
  // Each firing: the snapshot, then the 3010 record.
  std::vector<int> codes;
  // The codes are matched at the start of the line, and stoi stops at the bar, so just the number
  // is kept.
  for (const std::string &line : Log())
    if (line.rfind("3003|", 0) == 0 || line.rfind("3010|", 0) == 0) codes.push_back(std::stoi(line));
  EXPECT_EQ(codes, (std::vector<int>{3003, 3010, 3003, 3010}));
  EXPECT_EQ(Records(3003)[0], "cu2406|355.000|0.000|0|0.000|0|0.000|0.000|0.000|0.000|0.000|0.000|0.000|0.000|"
                              "0.000|0.000|0.000|0.000|0.000|0.000|0.000");
  // The index is whole again: the a1405 order fires on its own quote.
  Tick(1, 2);
  // What remains is the paused order and the parked one, which no quote fires.
  EXPECT_EQ(ConditionOrders.GetCount(), 2);
}

// Every firing shortens the array under the pass: each order met still
// fires once, in array order, however many stand on the instrument and
// whatever stands between them.
TEST_F(ConditionTriggerTest, EveryOrderOfTheInstrumentMetByOneQuoteFires) {
  for (int32_t volume = 1; volume <= 4; ++volume) {
    ConditionOrder o = Condition(0, 3500);
    o.Volume = volume;
    ConditionOrders.Add(o);
    // The a1405 order lands between volumes 2 and 3, so the pass has to step over an order that
    // stays while the ones around it are removed.
    if (volume == 2) ConditionOrders.Add(Condition(0, 1, 1, "a1405"));
  }
  RebuildConditionIndex();
  Tick(0, 3550);
  std::vector<uint32_t> volumes;
  for (const OrderScript &task : Queued()) volumes.push_back(task.volume);
  EXPECT_EQ(volumes, (std::vector<uint32_t>{1, 2, 3, 4}));
  ASSERT_EQ(ConditionOrders.GetCount(), 1);
  EXPECT_STREQ(ConditionOrders.GetAt(0).ContractId, "a1405");
}

TEST_F(ConditionTriggerTest, TheSwitchAndTheRightGateEveryTrigger) {
  Add(Condition(0, 3500));
  switch_ = false;
  Tick(0, 3600);
  FireOpenConditionOrders("SHFE");
  EXPECT_EQ(ConditionOrders.GetCount(), 1);
  switch_ = true;
  // Bit 0x04 of this byte does not permit firing; 0x08 does. The same quote is repeated, so the
  // change of right alone decides.
  UserRightsBlock[2] = 0x04;
  Tick(0, 3600);
  EXPECT_EQ(ConditionOrders.GetCount(), 1);
  UserRightsBlock[2] = 0x08;
  Tick(0, 3600);
  EXPECT_EQ(ConditionOrders.GetCount(), 0);
}

TEST_F(ConditionTriggerTest, TheTimeWindowIsTheLastMinute) {
  platform::ManualClock clock(0, 0, 0);
  platform::SetClock(&clock);
  struct Case {
    int trigger;  // hhmmss
    int now;
    bool fires;
  } cases[] = {
      {90000, 85959, false}, {90000, 90000, true}, {90000, 90059, true}, {90000, 90100, false},
      {30, 30, true},        {30, 129, true},      {30, 130, false},     {30, 29, false},
      {0, 0, true},          {0, 59, true},        {0, 100, false},      {235930, 29, false},
  };
  // The window is the trigger second and the 59 after it: 00:00:30 still fires at 00:01:29 but not
  // at 00:01:30. It does not run past midnight, so 23:59:30 is not met at 00:00:29.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.trigger) + " at " + std::to_string(c.now));
    ConditionOrders.Clear();
    ClearQueued();
    ConditionOrder o = Condition(3, 0);
    CTime32 at;
    // The time is packed as hour, minute and second with six bits each for the lower two, so
    // 09:00:00 is 9 << 12, or 36864.
    at.value = static_cast<uint32_t>(c.trigger / 10000) << 12 | static_cast<uint32_t>(c.trigger / 100 % 100) << 6 |
               static_cast<uint32_t>(c.trigger % 100);
    // Copied as bits into the first four bytes of Trigger; a plain assignment would store the
    // number as a price.
    std::memcpy(&o.Trigger, &at.value, 4);
    Add(o);
    // SYSTEMTIME puts the weekday before the day: 1 is Monday and 3 the day of June.
    SYSTEMTIME t{2024, 6, 1, 3, static_cast<WORD>(c.now / 10000), static_cast<WORD>(c.now / 100 % 100),
                 static_cast<WORD>(c.now % 100), 0};
    clock.SetUtc(t);
    FireTimedConditionOrders();
    EXPECT_EQ(ConditionOrders.GetCount(), c.fires ? 0 : 1);
  }
  // The clock is a local of this test, so its pointer must be withdrawn before the function
  // returns.
  platform::SetClock(nullptr);
}

TEST_F(ConditionTriggerTest, ExchangeOpenFiresTheOrdersOfThatExchangeOnly) {
  ConditionOrder shfe = Condition(2, 0), dce = Condition(2, 0, 1, "a1405"), price = Condition(0, 1e9);
  for (const ConditionOrder &o : {shfe, price, dce}) ConditionOrders.Add(o);
  RebuildConditionIndex();
  // The exchange name is given in lower case and still finds the cu2406 order.
  FireOpenConditionOrders("shfe");
  ASSERT_EQ(ConditionOrders.GetCount(), 2);
  EXPECT_STREQ(ConditionOrders.GetAt(1).ContractId, "a1405");
  ASSERT_EQ(TaskCount(), 1);
  EXPECT_STREQ(Task(0).description, "条件单: cu2406(开盘时)");
  EXPECT_EQ(fired_, 1);
  // Kind 2 is never a price condition.
  Tick(1, 5);
  // The a1405 order has level 0, which a price of 5 would meet if its kind were read as a price
  // test.
  EXPECT_EQ(ConditionOrders.GetCount(), 2);
}

TEST_F(ConditionTriggerTest, TheTaskFollowsTheOrdersRule) {
  struct Case {
    const char *name;
    uint8_t rule;
    char offset;
    int32_t limit;
    double priceValue;
    int32_t timeLimit;
    double stop;
  } cases[] = {
      {"rule 1, 2 ticks of 0.2", 1, '0', 0, 0.4, -1, 3400},
      {"rule 1 with a limit", 1, '0', 8, 0.4, 8, 3400},
      {"rule 2", 2, '0', 8, 3456.5, -1, 3400},
      {"rule 3", 3, '0', 5, 0.4, 5, 3400},
      {"rule 5", 5, '0', 8, 0, -1, 3400},
      {"closing: no stops", 1, '1', 0, 0.4, -1, 0},
  };
  // The limit passes through for rules 1 and 3 when it is not zero; otherwise the task gets -1.
  // Rule 2 takes OrderPrice, rules 1 and 3 take 2 ticks × 0.2 = 0.4.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearQueued();
    ConditionOrder o = Condition(0, 3500);
    o.PriceKind = c.rule;
    o.OffsetFlag = c.offset;
    o.OffsetTicks = 2;
    o.TimeLimit = c.limit;
    o.OrderPrice = 3456.5;
    o.StopPrice = 3400;
    o.ProfitPrice = 3600;
    o.TrailDistance = 5;
    o.Reorder = 1;
    o.Volume = 3;
    Add(o);
    // The condition array is not cleared between cases: a successful firing empties it, which
    // keeps the next order at index 0.
    ASSERT_TRUE(FireConditionOrder(0, ContractTable));
    ASSERT_EQ(TaskCount(), 1);
    const OrderScript t = Task(0);
    EXPECT_STREQ(t.contract, "cu2406");
    EXPECT_EQ(t.taskKind, 2);
    EXPECT_EQ(t.priceKind, c.rule);
    EXPECT_NEAR(t.priceValue, c.priceValue, 1e-9);
    EXPECT_EQ(t.timeLimit, c.timeLimit);
    EXPECT_EQ(t.stopPrice, c.stop);
    // The expected stop doubles as a switch: 0 marks the closing case, where profit and trail must
    // be 0 as well.
    EXPECT_EQ(t.profitPrice, c.stop ? 3600 : 0);
    EXPECT_EQ(t.trailDistance, c.stop ? 5 : 0);
    EXPECT_EQ(t.volume, 3u);
    EXPECT_EQ(t.reorder, 1);
    EXPECT_EQ(t.offsetFlag, c.offset);
    EXPECT_EQ(t.afterPrevious, 0);
  }
}

TEST_F(ConditionTriggerTest, TheFiringRecordAndTheDescriptionsAreExact) {
  ConditionOrder o = Condition(0, 3500.5, 3);
  o.PriceSource = 2;
  o.PriceKind = 3;
  o.OffsetTicks = 1;
  o.TimeLimit = 10;
  o.Reorder = 1;
  o.StopPrice = 3400;
  o.ProfitPrice = 3600.25;
  o.Volume = 4;
  o.ExpiryDate = 20240603;
  o.Flags = 1;
  o.CreatedTime = SYSTEMTIME{2024, 6, 1, 3, 9, 15, 30, 0};
  Add(o);
  Tick(0, 3500);  // paused: only by hand
  // Firing by hand ignores the pause and the trigger too: the last price 3500 is below 3500.50.
  // The null second argument goes with the hand mark in the record.
  FireConditionOrder(0, nullptr);
  // The creation time ends the record without its weekday, so 2024|6|3 is year, month and day.
  EXPECT_EQ(Records(3010).back(),
            "7|手动|cu2406|0|2|3|3500.500|0|3|0|0.000|0|0|4|20240603|0|3400.000|0.000|3600.250|10|1|0|2024|6|3|9|15|30");
  EXPECT_STREQ(Task(0).description, "条件单: cu2406(卖一价) >= 3500.50, 止损 3400.00 浮动 0.00 止盈 3600.25");
  ConditionOrder timed = Condition(3, 0, 1, "a1405");
  CTime32 at;
  at.value = 14u << 12 | 5u << 6 | 9u;
  std::memcpy(&timed.Trigger, &at.value, 4);
  EXPECT_EQ(ConditionTaskDescription(timed, 0), "条件单: a1405(14:05:09)");
  EXPECT_EQ(ConditionTaskDescription(Condition(-1, 0), 2), "条件单: cu2406(预埋)");
  // The second argument is the number of decimals: 99.5 with none prints as 100.
  EXPECT_EQ(ConditionTaskDescription(Condition(1, 99.5, 1, "a1405"), 0), "条件单: a1405(最新价) <= 100");
}

TEST_F(ConditionTriggerTest, ByHandAnOpeningOrderPastItsStopIsRefusedAndStays) {
  ConditionOrder o = Condition(-1, 0);
  o.StopPrice = 3400;
  Add(o);
  Tick(0, 3400);
  // Reaching the stop is enough: last 3400 against stop 3400 is refused. False means the order
  // still stands.
  EXPECT_FALSE(FireConditionOrder(0, nullptr));
  EXPECT_EQ(ConditionOrders.GetCount(), 1);
  EXPECT_EQ(TaskCount(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "最新价已达到或超过止损价，请先修改止损价。  ");
  EXPECT_EQ(Records(0).back(), "2|最新价已超过条件单的止损价");
  // Above its stop it goes.
  Tick(0, 3401);
  EXPECT_TRUE(FireConditionOrder(0, nullptr));
  EXPECT_EQ(TaskCount(), 1);
  // A contract no longer traded: removed with its message.
  Add(Condition(-1, 0, 1, "zz999"));
  // True does not promise a task: this order is removed with a message and nothing is queued for
  // it.
  EXPECT_TRUE(FireConditionOrder(0, nullptr));
  EXPECT_EQ(ConditionOrders.GetCount(), 0);
  EXPECT_EQ(Boxes().back().text, "商品 zz999 不可交易。  ");
  EXPECT_EQ(Records(0).back(), "2|商品zz999不可交易");
  EXPECT_TRUE(FireConditionOrder(5, nullptr)) << "outside the array";
}

TEST_F(ConditionTriggerTest, ActiveAutoOrders) {
  EXPECT_FALSE(HasActiveAutoOrders());
  ConditionOrder paused = Condition(0, 1);
  paused.Flags = 1;
  Add(paused);
  Add(Condition(-1, 0));
  EXPECT_FALSE(HasActiveAutoOrders());
  Add(Condition(3, 0));
  EXPECT_TRUE(HasActiveAutoOrders());
  // Each source is emptied before the next is tried, so a true answer rests on that source alone:
  // a time condition, then a pending order, then a position stop.
  ConditionOrders.Clear();
  CVexoOrderField pending{};
  pending.OrderStatus = 'p';
  OrderList.Add(pending);
  EXPECT_TRUE(HasActiveAutoOrders());
  OrderList.Clear();
  const int32_t row = AddRow("cu2406", '2', 1, 0, Key(0));
  ASSERT_TRUE(AddPositionStop(Row(row), 1, 3400, 0, 0, 0, 0));
  EXPECT_TRUE(HasActiveAutoOrders());
}

}  // namespace
}  // namespace autoorders_test
