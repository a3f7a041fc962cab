// What a due task sends: the price by its rule from the quote of that
// moment, the refusals of a missing quote, the one-sided book, the
// arguments OrderInsert gets, and a refusal of a closed exchange turned
// into an opening-trigger order.
#include <gtest/gtest.h>

#include <filesystem>

#include "autoorders/tests/OrderTaskFixture.h"
#include "platform/win/WinProfile.h"

namespace autoorders_test {
namespace {

// Checks what reaches OrderInsert when a task falls due, and what happens when nothing may be sent
// or the call is refused. Each test sets a quote, starts one or two tasks and reads the request
// journal, the task log and the trade log. The table-driven tests clear tasks and task log between
// cases, but the trade log keeps growing, so they count only new records or records with a number
// of their own.
class OrderTaskPriceTest : public OrderTaskFixture {};

TEST_F(OrderTaskPriceTest, ThePriceFollowsTheRuleAndAMissingQuoteFailsTheTask) {
  struct Case {
    const char *name;
    // Rules 0 and 1 start from the opposite side of the book, 3 from the task's own side, 4 from
    // the last price, 5 and 6 from the limits; 2 takes the value itself, and the unlisted 9 works
    // from the last price.
    uint8_t rule;
    char direction;
    // Counted in PriceTick, 0.2 here, and added for a buy but subtracted for a sell: from a quote
    // of 1 two ticks give 1.4 or 0.6. Several rows set 2 ticks with a rule that must ignore them,
    // such as rule 1, where 1.2 + 0.5 is 1.7.
    int32_t offsetTicks;
    // For rule 3 the value moves away from the other side: a buy goes to 1 - 0.2 = 0.8, a sell to
    // 1.2 + 0.2 = 1.4. A 0 in a quote column means that price is missing.
    double value, bid, ask, last, up, down;
    // With this on, a one-sided book sends at the side that is left, without value or ticks: the
    // buy goes at the bid 1, not 0.8, and the sell at the ask 1.2, not 0.8. The limit columns are
    // 0 in both rows, so the price can't come from them.
    bool actionOnLimit;
    const char *sent;  // "price=.. volume=1 direction=.. offset=0 hedge=1 kind=..", or null
    const char *line;  // the last task-log line
    const char *record;  // a 3015 record, or null
  } cases[] = {
      {"opponent + 2 ticks", 0, '0', 2, 0, 1, 1, 0, 0, 0, false, "price=1.400000 volume=1 direction=0 offset=0 hedge=1 kind=2",
       nullptr, nullptr},
      {"opponent - 2 ticks", 0, '1', 2, 0, 1, 1, 0, 0, 0, false, "price=0.600000 volume=1 direction=1 offset=0 hedge=1 kind=2",
       nullptr, nullptr},
      {"opponent + value", 1, '0', 2, 0.5, 1, 1.2, 0, 0, 0, false, "price=1.700000", nullptr, nullptr},
      {"queue - value", 3, '0', 0, 0.2, 1, 1.2, 0, 0, 0, false, "price=0.800000", nullptr, nullptr},
      {"queue + value", 3, '1', 0, 0.2, 1, 1.2, 0, 0, 0, false, "price=1.400000", nullptr, nullptr},
      {"last - value", 4, '1', 0, 0.1, 1, 1.2, 1.1, 0, 0, false, "price=1.000000", nullptr, nullptr},
      {"limit up", 5, '0', 2, 0.1, 1, 1.2, 1.1, 2, 0.5, false, "price=2.000000", nullptr, nullptr},
      {"limit down", 6, '1', 2, 0.1, 1, 1.2, 1.1, 2, 0.5, false, "price=0.500000", nullptr, nullptr},
      {"fixed 0 is a market order", 2, '0', 0, 0, 1, 1.2, 0, 0, 0, false, "price=0.000000 volume=1 direction=0 offset=0 hedge=1 kind=1",
       nullptr, nullptr},
      {"past the rules: last + ticks", 9, '0', 2, 0, 0, 0, 1.1, 0, 0, false, "price=1.500000", nullptr, nullptr},
      {"no asks", 0, '0', 0, 0, 1, 0, 1, 0, 0, false, nullptr, "错误: 没有卖盘，任务无法完成。",
       "3015|0|0|2|没有卖盘，任务无法完成"},
      {"no bids", 0, '1', 0, 0, 0, 1, 1, 0, 0, false, nullptr, "错误: 没有买盘，任务无法完成。",
       "3015|0|0|2|没有买盘，任务无法完成"},
      {"queue without asks", 3, '1', 0, 0, 1, 0, 1, 0, 0, false, nullptr, "错误: 没有卖盘，任务无法完成。", nullptr},
      {"no last", 4, '0', 0, 0, 1, 1, 0, 0, 0, false, nullptr, "错误: 最新价为 0，任务无法完成。",
       "3015|0|0|2|价位为0，任务无法完成"},
      {"no limit up", 5, '0', 0, 0, 1, 1, 1, 0, 1, false, nullptr, "错误: 涨停价为 0，任务无法完成。",
       "3015|0|0|2|涨停价为0，任务无法完成"},
      {"no limit down", 6, '1', 0, 0, 1, 1, 1, 1, 0, false, nullptr, "错误: 跌停价为 0，任务无法完成。",
       "3015|0|0|2|跌停价为0，任务无法完成"},
      {"a buy at a limit-up book", 3, '0', 0, 0.2, 1, 0, 1, 0, 0, true, "price=1.000000", "完成: 下单完毕，委托号-1。",
       "3015|0|0|1|涨停状态，使用涨停价下单"},
      {"a sell at a limit-down book", 0, '1', 2, 0, 0, 1.2, 1, 0, 0, true, "price=1.200000", "完成: 下单完毕，委托号-1。",
       "3015|0|0|1|跌停状态，使用跌停价下单"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearOrderTasks();
    // Needed for the rows that expect reference 1 in their log line.
    Export<void (*)()>("TestTraderResetScript")();
    // The journal is a file that outlives a case; without this, Requests would return the earlier
    // orders too.
    std::filesystem::remove(journal_);
    ResetLog();
    const size_t before = Log().size();
    Quote(0, c.bid, c.ask, c.last, c.up, c.down);
    Prefs.PriceOffset = c.offsetTicks;
    Prefs.ActionOnLimit = c.actionOnLimit;
    Start({Task("cu1005", c.direction, '0', 1, c.rule, 0, 5, 0, c.value)});
    const std::vector<std::string> sent = Requests();
    if (c.sent) {
      ASSERT_EQ(sent.size(), 1u);
      // A substring search, so a row may give just the price.
      EXPECT_NE(sent[0].find(c.sent), std::string::npos) << sent[0];
    } else {
      EXPECT_TRUE(sent.empty());
      // A refused task leaves the list instead of waiting for a better quote.
      EXPECT_EQ(OrderTasks.GetCount(), 0);
    }
    const std::vector<std::string> lines = Lines();
    if (c.line) {
      EXPECT_EQ(Count(lines, c.line), 1) << (lines.empty() ? "" : lines.back());
    }
    std::vector<std::string> records = Log();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
    if (c.record) {
      EXPECT_EQ(Count(records, c.record), 1);
    }
  }
}

TEST_F(OrderTaskPriceTest, AnInvalidQuoteMarkerCountsAsNoQuote) {
  Quote(0, 1, 0);
  // This is the lowest 32-bit value, not 0, so a test for zero alone would let it through as a
  // price.
  GetStockRealData(STKPTR(contracts_[0].Key))->ask[0].price = static_cast<int32_t>(0x80000000u);
  Start({Task("cu1005", '0', '0', 1, 0)});
  EXPECT_TRUE(Requests().empty()) << "never a market order for a missing quote";
  EXPECT_EQ(Count(Lines(), "错误: 没有卖盘，任务无法完成。"), 1);
}

TEST_F(OrderTaskPriceTest, OrderInsertGetsTheTableEntryAndTheTasksBuffers) {
  Quote(1, 100, 105);
  // Upper case on purpose: the request must carry the table's spelling, al1005, and its exchange.
  OrderScript t = Task("AL1005", '0', '3', 2, 0);
  // Fills all but the last byte, which Task left at zero, so the text is the longest the buffer
  // takes, 255 characters.
  std::memset(t.description, 'd', sizeof t.description - 1);
  Script("OrderInsert", 0, "ABCDEFGHIJKLMNO");
  Start({t});
  const std::vector<std::string> sent = Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "OrderInsert contract=al1005 exchange=DCE price=105.000000 volume=2 direction=0 offset=3 hedge=1 "
                     "kind=2 text=" + std::string(255, 'd'));
  ASSERT_EQ(OrderTasks.GetCount(), 1);
  EXPECT_STREQ(OrderTasks.GetAt(0).orderRef, "ABCDEFGHIJKLMNO");
  // The reference matches without regard to case.
  Return("abcdefghijklmno", '0', 2);
  EXPECT_EQ(OrderTasks.GetCount(), 0);
}

TEST_F(OrderTaskPriceTest, AnAcceptedOrderWithoutAReferenceIsNotSentAgain) {
  Quote(0, 1, 1.2);
  // Success with an empty reference: no later return could be matched to this task, so it has to
  // end here as done.
  Script("OrderInsert", 0, "");
  Start({Task("cu1005", '0', '0', 1, 0)});
  // Both ways back into the runner are tried, since either could send the order a second time.
  RunOrderTasks();
  CheckOrderTaskTimeouts();
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_EQ(OrderTasks.GetCount(), 0);
  EXPECT_EQ(Count(Lines(), "完成: 下单完毕（不保证成交），委托号-。"), 1);
}

TEST_F(OrderTaskPriceTest, AnOpeningTaskLeavesItsStopsForTheFill) {
  Quote(0, 1, 1.2);
  OrderScript t = Task("cu1005", '0', '0', 1, 0);
  t.stopPrice = 0.9;
  t.trailDistance = 0.1;
  t.profitPrice = 1.6;
  // The closing task doesn't wait for the first, so both are sent at once and get references 1 and
  // 2, the keys read below.
  Start({t, Task("cu1005", '0', '1', 1, 0)});
  char value[64] = {};
  GetPrivateProfileStringA("Order", "1", "", value, sizeof value, "..\\user\\8001\\scriptorder.ini");
  EXPECT_STREQ(value, "0.900,0.100,1.600");
  GetPrivateProfileStringA("Order", "2", "", value, sizeof value, "..\\user\\8001\\scriptorder.ini");
  EXPECT_STREQ(value, "") << "a closing task has no stops";
}

TEST_F(OrderTaskPriceTest, AClosedExchangeTurnsStopAndConditionTasksIntoOpeningTriggerOrders) {
  struct Case {
    uint8_t kind;
    int32_t system;
    const char *error;
    bool converts;
  } cases[] = {
      {1, 0, "不是交易时间Server message: closed", true},
      {2, 1, "合约未处于开盘状态", true},
      {1, 1, "交易状态是闭市", true},
      {0, 0, "不是交易时间", false},
      {1, 2, "不是交易时间", false},
      {2, 0, "资金不足", false},
  };
  Quote(0, 1, 1.2);
  CVexoOrderField broker{};
  // These neighbours test the sort: as numbers the new 10000001 falls between 5 and 20000000,
  // while as text 5 would come last.
  std::strcpy(broker.OrderRef, "20000000");
  broker.OrderStatus = '3';
  OrderList.Add(broker);
  std::strcpy(broker.OrderRef, "5");
  OrderList.Add(broker);
  uint32_t next = 10000001;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.error);
    ClearOrderTasks();
    ResetLog();
    redraws_ = 0;
    trading_test::g_tradeSystemKind = c.system;
    const int32_t orders = OrderList.GetCount();
    Script("OrderInsert", -5, nullptr, c.error);
    Start({Task("cu1005", '1', '1', 3, 0, c.kind)});
    EXPECT_EQ(OrderTasks.GetCount(), 0);
    // Not counted as a failure.
    EXPECT_EQ(Count(Lines(), "所有任务均已结束，其中 1 个任务失败。"), c.converts ? 0 : 1);
    if (!c.converts) {
      EXPECT_EQ(OrderList.GetCount(), orders);
      continue;
    }
    ASSERT_EQ(OrderList.GetCount(), orders + 1);
    // Numbers run on across the converting cases only, and don't follow the highest reference in
    // the list.
    const std::string number = std::to_string(next++);
    // The text is cut at "Server message:"; without that marker find gives npos and substr keeps
    // it whole.
    EXPECT_EQ(Count(Lines(), "下单出错，已添加为开盘触发单 " + number + "。" +
                                 std::string(c.error).substr(0, std::string(c.error).find("Server message:"))),
              1);
    EXPECT_EQ(Count(Records({"3008"}), "3008|0|自动|" + number + "|cu1005|1.000|1|1|1|3"), 1);
    EXPECT_EQ(redraws_, 1);
    // Sorted by the reference as a number, and stored.
    std::vector<std::string> refs;
    for (int32_t i = 0; i < OrderList.GetCount(); ++i) refs.push_back(OrderList.GetAt(i).OrderRef);
    EXPECT_TRUE(std::is_sorted(refs.begin(), refs.end(),
                               [](const std::string &a, const std::string &b) { return std::stoul(a) < std::stoul(b); }));
    const CVexoOrderField *local = nullptr;
    for (int32_t i = 0; i < OrderList.GetCount(); ++i)
      if (number == OrderList.GetAt(i).OrderRef) local = &OrderList.GetAt(i);
    ASSERT_NE(local, nullptr);
    EXPECT_STREQ(local->ExchangeID, "SHFE");
    EXPECT_STREQ(local->Remark, "开盘后自动申报");
    EXPECT_EQ(local->OrderStatus, 'p');
    EXPECT_EQ(local->SubmitStatus, '0');
    EXPECT_EQ(local->PriceKind, '2');
    EXPECT_EQ(local->LimitPrice, 1.0);
    EXPECT_STREQ(local->InsertTime, "09:30:15");
    // The file holds 6 bytes and then 288 for each order; next was already raised above, so the
    // first conversion gives 294 and the third 870.
    EXPECT_EQ(TempDir::Read("../user/8001/Pending.dat").size(), 6 + 288 * (next - 10000001));
  }
  char pending[32] = {};
  GetPrivateProfileStringA("Config", "Pending", "", pending, sizeof pending, "..\\user\\8001\\Consign.ini");
  // Three conversions used 10000001 to 10000003; the stored value is the next free number.
  EXPECT_STREQ(pending, "10000004");
}

}  // namespace
}  // namespace autoorders_test
