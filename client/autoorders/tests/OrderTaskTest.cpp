// The order-task runner through its states: chained tasks, failures and
// the end of a batch, the time limits with their cancels and graces, the
// order returns and cancel failures, in any order they arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "autoorders/tests/OrderTaskFixture.h"

namespace autoorders_test {
namespace {

// Drives the runner through a task's life and checks that it ends once, with the right log lines
// and records. Start sends the first order; after that a task moves on through an order return, a
// timer step of CheckOrderTaskTimeouts or a refused cancel, and the tests feed these in chosen
// orders. When the last task ends, the batch is closed and its outcome decides whether the log
// panel stays. Cases that reuse reference "1" must first clear the tasks and OrderList and reset
// the plug-in's script.
class OrderTaskTest : public OrderTaskFixture {
 protected:
  void SetUp() override {
    OrderTaskFixture::SetUp();
    // The spread makes the side visible in a price: at rule 0 a buy goes out at 1.2 and a sell at
    // 1.0.
    Quote(0, 1.0, 1.2, 1.1, 2.0, 0.5);
    Quote(1, 100, 105, 102, 120, 80);
  }
  // One watched buy of 5 lots at rule 0 (reference "1", order number N1).
  void SentAndWatched(uint8_t kind = 0, int32_t timeLimit = 0, const char *number = "N1") {
    // A limit of 0 takes the setting, 5 s by default, which keeps the task in the list after
    // sending.
    Start({Task("cu1005", '0', '0', 5, 0, kind, timeLimit)});
    ASSERT_EQ(OrderTasks.GetCount(), 1);
    Return("1", '3', 0, number);
  }
  // Timer steps of a second until the task list is empty or the time is up;
  // the milliseconds since sending when it emptied, or -1.
  int64_t StepUntilGone(int64_t untilMs) {
    // Counts from the call, so it equals the time since sending only if the clock has not moved
    // since Start.
    for (int64_t ms = 1000; ms <= untilMs; ms += 1000) {
      clock_.Advance(1000);
      CheckOrderTaskTimeouts();
      if (OrderTasks.GetCount() == 0) return ms;
    }
    return -1;
  }
};

TEST_F(OrderTaskTest, AReverseOpensOnlyAfterTheCloseIsFullyFilled) {
  // The last argument ties the opening sell to the close before it; its own rule and quote are
  // used only once it is due.
  Start({Task("cu1005", '1', '1', 5, 0), Task("cu1005", '1', '0', 5, 0, 0, 0, 1)});
  EXPECT_EQ(page_, 20);
  EXPECT_EQ(caption_, "中止");
  EXPECT_EQ(Requests(), std::vector<std::string>{
                            "OrderInsert contract=cu1005 exchange=SHFE price=1.000000 volume=5 direction=1 offset=1 "
                            "hedge=1 kind=2 text=task cu1005 11"});
  Return("1", '3', 0);
  // Three of five lots are not enough to release the second task, and one second is too short for
  // the time limit to interfere.
  Return("1", '1', 3);
  clock_.Advance(1000);
  CheckOrderTaskTimeouts();
  EXPECT_EQ(Requests().size(), 1u) << "the opening task waits for the full fill";
  // The second order is sent inside this call; no timer step is needed between close and opening.
  Return("1", '0', 5);
  ASSERT_EQ(Requests().size(), 2u);
  EXPECT_NE(Requests()[1].find("offset=0"), std::string::npos);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines, (std::vector<std::string>{"", "task cu1005 11。", "自动下单: cu1005 卖出 转让 5手 价格: 1.000。",
                                             "下单完毕，委托号-1。", "委托 1 已全部成交。", "", "task cu1005 10。",
                                             "自动下单: cu1005 卖出 订立 5手 价格: 1.000。", "下单完毕，委托号-2。"}));
  Return("2", '0', 5);
  EXPECT_EQ(OrderTasks.GetCount(), 0);
  EXPECT_EQ(Records({"3011", "3012", "3015"}),
            (std::vector<std::string>{"3015|0|0|0|task cu1005 11", "3011|cu1005|1|1|1|1.000|5|自动|0|0.000",
                                      "3012|0|1", "3015|0|0|0|全部成交", "3015|0|0|0|task cu1005 10",
                                      "3011|cu1005|1|0|1|1.000|5|自动|0|0.000", "3012|0|2", "3015|0|0|0|全部成交",
                                      "3015|0||0|所有任务均已结束"}));
  // No failure: the task log closes and the earlier page comes back.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(caption_, "确认");
  EXPECT_EQ(page_, 15);
}

TEST_F(OrderTaskTest, AFailedCloseDropsExactlyItsOneSuccessor) {
  // The part from "Server message:" on must not reach the log or the records.
  Script("OrderInsert", -3, nullptr, "资金不足Server message: 42");
  // The third task is not chained, so it must survive the drop and be sent in the same pass. It
  // gets reference 1, as the refused call used none up.
  Start({Task("cu1005", '1', '1', 5, 0), Task("cu1005", '1', '0', 5, 0, 0, 0, 1), Task("al1005", '0', '0', 1, 0)});
  // The dropped successor is reported but not counted, so the batch ends with one failure, not
  // two.
  EXPECT_EQ(failures_, 1);
  ASSERT_EQ(OrderTasks.GetCount(), 1);
  EXPECT_STREQ(OrderTasks.GetAt(0).contract, "al1005");
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(Count(lines, "错误: 任务无法完成。资金不足"), 1);
  EXPECT_EQ(Count(lines, "由于前一任务未能完成，[task cu1005 10]已被撤销。"), 1);
  Return("1", '0', 1);
  EXPECT_EQ(Records({"3012", "3015"}),
            (std::vector<std::string>{"3015|0|0|0|task cu1005 11", "3012|1||资金不足", "3015|0|0|2|资金不足",
                                      "3015|0|0|0|task cu1005 10", "3015|0|0|2|因前置任务未完成而撤销",
                                      "3015|0|0|0|task al1005 00", "3012|0|1", "3015|0|0|0|全部成交",
                                      "3015|0||1|所有任务均已结束，其中1个任务失败"}));
  const std::vector<std::string> end = Lines();
  EXPECT_EQ(std::vector<std::string>(end.end() - 2, end.end()),
            (std::vector<std::string>{"", "所有任务均已结束，其中 1 个任务失败。"}));
  // A batch with failures leaves another caption than the 确认 of a clean end, and its failure count
  // is set back for the next batch.
  EXPECT_EQ(caption_, "确定");
  EXPECT_EQ(failures_, 0);
  EXPECT_EQ(page_, 20) << "the log stays for the user to read";
}

TEST_F(OrderTaskTest, WithoutATimeLimitTheTaskIsDoneOnceSent) {
  struct Case {
    uint8_t kind;
    // The two settings differ in the first two rows, so reading the wrong one would turn the
    // result round. In the task itself 0 means the setting, -1 no limit even if the setting has
    // one, and a positive number overrides a setting of 0.
    int32_t timeOut, timeOutS, timeLimit;
    bool watched;
  } cases[] = {
      {0, 0, 5, 0, false},   // "TimeOut" 0 and the setting's limit
      {1, 0, 5, 0, true},    // a stop task reads "TimeOutS"
      {2, 5, 5, -1, false},  // no limit of its own
      {0, 0, 0, 3, true},    // a limit of its own
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.timeLimit));
    ClearOrderTasks();
    ResetLog();
    Prefs.TimeOut = c.timeOut;
    Prefs.TimeOutS = c.timeOutS;
    Start({Task("cu1005", '0', '0', 1, 0, c.kind, c.timeLimit)});
    EXPECT_EQ(OrderTasks.GetCount(), c.watched ? 1 : 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    // Tests for a prefix, because the reference at the end rises from case to case.
    EXPECT_EQ(lines.back().find(c.watched ? "下单完毕，委托号-" : "完成: 下单完毕（不保证成交），委托号-"), 0u)
        << (lines.empty() ? "" : lines.back());
  }
}

TEST_F(OrderTaskTest, ATimeLimitCancelEntersTheRestAtTheQuoteOfThatMoment) {
  struct Case {
    uint8_t kind;
    // Kind 0 follows ReInputOrder, kind 1 ReInputOrderS and kind 2 the task's own reorder. Each
    // row sets the flags that don't apply the other way, so a mix-up can't pass.
    bool reInput, reInputS;
    uint8_t reorder;
    bool again;
  } cases[] = {
      {0, true, false, 0, true},
      {0, false, true, 1, false},
      {1, false, true, 0, true},
      {1, true, false, 1, false},
      {2, false, false, 1, true},
      {2, true, true, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.again ? " again" : " ends"));
    ClearOrderTasks();
    // Without this the new order "1" would be merged into the finished one of the case before.
    OrderList.Clear();
    Export<void (*)()>("TestTraderResetScript")();
    std::filesystem::remove(journal_);
    // The case before left the ask at 1.4.
    Quote(0, 1.0, 1.2);
    ResetLog();
    const size_t before = Log().size();
    Prefs.ReInputOrder = c.reInput;
    Prefs.ReInputOrderS = c.reInputS;
    OrderScript task = Task("cu1005", '0', '0', 5, 0, c.kind);
    task.reorder = c.reorder;
    Start({task});
    Return("1", '3', 0);
    // One millisecond short of the limit: nothing may be cancelled before the full 5 s.
    clock_.Advance(4999);
    CheckOrderTaskTimeouts();
    EXPECT_EQ(Requests().size(), 1u);
    clock_.Advance(1);
    CheckOrderTaskTimeouts();
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[1], "OrderAction ref=1 number=N1 remark=自动撤单");
    // A partial fill that arrives between the cancel and its confirmation still reduces what is
    // left.
    Return("1", '1', 3);
    // Moved before the cancel is confirmed: the new order must take the ask of 1.4, not the 1.2 of
    // the first one.
    Quote(0, 1.2, 1.4);
    Return("1", '5', 3);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(Count(lines, "5 秒内未全部成交，撤单。"), 1);
    if (c.again) {
      EXPECT_EQ(Count(lines, "委托 1 撤单成功。"), 1);
      ASSERT_EQ(Requests().size(), 3u);
      // Five lots less the three traded leave two.
      EXPECT_NE(Requests()[2].find("contract=cu1005 exchange=SHFE price=1.400000 volume=2 "), std::string::npos)
          << Requests()[2];
      ASSERT_EQ(OrderTasks.GetCount(), 1);
      EXPECT_EQ(OrderTasks.GetAt(0).volume, 2u);
      Return("2", '0', 2, "N2", 2);
    } else {
      EXPECT_EQ(Count(lines, "委托 1 撤单成功，任务完成。"), 1);
      EXPECT_EQ(Requests().size(), 2u);
    }
    EXPECT_EQ(OrderTasks.GetCount(), 0);
    std::vector<std::string> records = Log();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
    const std::string k = std::to_string(c.kind);
    // Each record appears once although several returns and two timer steps went by.
    EXPECT_EQ(std::count(records.begin(), records.end(), "3015|0|" + k + "|0|5秒内未全部成交，撤单"), 1);
    EXPECT_EQ(std::count(records.begin(), records.end(), "3013|1|自动"), 1);
    EXPECT_EQ(std::count(records.begin(), records.end(), "3015|0|" + k + "|0|撤单成功"), 1);
  }
}

TEST_F(OrderTaskTest, ASystemCancelOrASuspensionFailsTheTask) {
  struct Case {
    // Status 5 without a cancel from the task counts as a cancel by the system; 2 and 4 count as a
    // suspension, 4 with either submit status.
    char status, submit;
    const char *line, *record;
  } cases[] = {
      {'5', '3', "错误: 委托 1 被系统撤销，[task cu1005 00]无法完成。", "委托被系统撤销，任务失败"},
      {'2', '3', "错误: 委托 1 被系统挂起，[task cu1005 00]无法完成。", "委托被系统挂起，任务失败"},
      {'4', '3', "错误: 委托 1 被系统挂起，[task cu1005 00]无法完成。", "委托被系统挂起，任务失败"},
      {'4', '4', "错误: 委托 1 被系统挂起，[task cu1005 00]无法完成。", "委托被系统挂起，任务失败"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(1, c.status) + c.submit);
    ClearOrderTasks();
    OrderList.Clear();
    Export<void (*)()>("TestTraderResetScript")();
    ResetLog();
    const size_t before = Log().size();
    SentAndWatched();
    CVexoOrderField o{};
    std::strcpy(o.OrderRef, "1");
    o.OrderStatus = c.status;
    o.SubmitStatus = c.submit;
    // Written straight into the list, past the merging in Return, so the hook sees exactly this
    // pair of states.
    OrderList.GetAt(0) = o;
    OnTaskOrderReturn(OrderList.GetAt(0));
    EXPECT_EQ(OrderTasks.GetCount(), 0);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(Count(lines, c.line), 1);
    EXPECT_EQ(Count(lines, "所有任务均已结束，其中 1 个任务失败。"), 1);
    std::vector<std::string> records = Log();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(Count(records, std::string("3015|0|0|2|") + c.record), 1);
    // A system cancel also logs the order's status text, on a line and in a record of its own.
    if (c.status == '5') {
      char status[kOrderStatusTextSize];
      GetOrderStatusText(&o, status);
      EXPECT_EQ(Count(lines, status), 1);
      EXPECT_EQ(Count(records, std::string("3015|0|0|2|") + status), 1);
    }
  }
}

TEST_F(OrderTaskTest, AnOrderThatCannotBeCancelledFailsAfterTheGrace) {
  struct Case {
    const char *name;
    int32_t timeLimit;  // 0: the setting's 5 s
    bool returned;
    const char *number;
    char status;  // in the order list afterwards, as a refresh of the list leaves it
    // With a 5 s limit, the one-second steps at 5 to 19 s each warn, 15 times, and the step at 20
    // s fails the task. 0 means the warning is not checked.
    int warnings;
    const char *warning, *error, *record;
    // The failure comes 20 s after sending, or at the task's own limit if that is later: with 30 s
    // it falls on the 30 s step.
    int64_t failsAt;
  } cases[] = {
      {"no number", 0, true, "", '3', 15, "异常: 5 秒内未全部成交，但委托号为空，无法撤单。",
       "错误: 由于委托号为空，20 秒内未能撤单。[task cu1005 00]无法完成。", "委托号为空，20秒内未能撤单，任务失败",
       20000},
      {"no number, 30 s", 30, true, "", '3', 0, "", "错误: 由于委托号为空，30 秒内未能撤单。[task cu1005 00]无法完成。",
       "委托号为空，30秒内未能撤单，任务失败", 30000},
      {"not cancellable", 0, true, "N1", '5', 15, "异常: 5 秒内未全部成交，但委托不可撤销。",
       "错误: 20 秒内未能撤单。[task cu1005 00]无法完成。", "20秒内未能撤单，任务失败", 20000},
      {"never returned", 0, false, "", '3', 0, "", "错误: 由于委托号为空，20 秒内未能撤单。[task cu1005 00]无法完成。",
       "委托号为空，20秒内未能撤单，任务失败", 20000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearOrderTasks();
    OrderList.Clear();
    Export<void (*)()>("TestTraderResetScript")();
    ResetLog();
    const size_t before = Log().size();
    Start({Task("cu1005", '0', '0', 5, 0, 0, c.timeLimit)});
    if (c.returned) {
      Return("1", '3', 0, c.number);
      // Set without calling the hook, so the task is not told; it finds the state in the list when
      // it wants to cancel.
      OrderList.GetAt(0).OrderStatus = c.status;
    }
    // 40 s leaves room past the longest expected wait, so a late failure shows its time rather
    // than -1.
    EXPECT_EQ(StepUntilGone(40000), c.failsAt);
    const std::vector<std::string> lines = Lines();
    if (c.warnings) {
      EXPECT_EQ(Count(lines, c.warning), c.warnings);
    }
    EXPECT_EQ(Count(lines, c.error), 1);
    std::vector<std::string> records = Log();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(Count(records, std::string("3015|0|0|2|") + c.record), 1);
    // A cancel would have written a 3013 record; in these cases none may be tried.
    for (const std::string &r : records) EXPECT_EQ(r.find("3013|"), std::string::npos) << "no cancel: " << r;
  }
}

TEST_F(OrderTaskTest, ACancelThePlugInRefusesFailsTheTask) {
  SentAndWatched();
  // The answer is for the cancel, which is sent only by the timer step below.
  Script("OrderAction", -2);
  clock_.Advance(5000);
  CheckOrderTaskTimeouts();
  // A refusal by the call itself ends the task at once, without the 20 s grace.
  EXPECT_EQ(OrderTasks.GetCount(), 0);
  EXPECT_EQ(Count(Lines(), "错误: 撤单出错 (-2)，[task cu1005 00]无法完成。"), 1);
  const std::vector<std::string> records = Records({"3014", "3015"});
  EXPECT_EQ(Count(records, "3014|1|-2"), 1);
  EXPECT_EQ(Count(records, "3015|0|0|2|撤单出错，-2"), 1);
}

TEST_F(OrderTaskTest, CancelFailuresAreMatchedByTheOrdersReference) {
  struct Case {
    bool full;
    const char *text;
    // The two texts that say the order is already filled are no failure: the task stays and waits
    // for the fill's own return.
    bool fails;
    bool wxbxg = false;  // the full form of the other system
  } cases[] = {
      {false, "委托已全部成交，不可撤单", false},
      {false, "不允许撤销全部成交状态的委托单", false},
      {false, "撤单被拒绝", true},
      {true, "撤单被拒绝", true},
      {true, "撤单被拒绝", true, true},
  };
  int failures = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.wxbxg ? " wxbxg" : c.full ? " forlink" : ""));
    ClearOrderTasks();
    OrderList.Clear();
    Export<void (*)()>("TestTraderResetScript")();
    // One flag at most is set per case; either one makes the text start at byte 32 instead of 13.
    IsForlinkSystem = c.full && !c.wxbxg;
    IsWxbxgSystem = c.wxbxg;
    ResetLog();
    SentAndWatched();
    clock_.Advance(5000);
    CheckOrderTaskTimeouts();
    // A reference of no task is turned down and changes nothing; the next call returns true even
    // where the refusal is ignored.
    EXPECT_FALSE(OnTaskCancelFailed(CancelFailure("77", c.text, c.full).data()));
    EXPECT_TRUE(OnTaskCancelFailed(CancelFailure("1", c.text, c.full).data()));
    if (!c.fails) {
      EXPECT_EQ(OrderTasks.GetCount(), 1);
      // The fill ends the task as a normal success.
      Return("1", '0', 5);
      EXPECT_EQ(OrderTasks.GetCount(), 0);
      EXPECT_EQ(Count(Lines(), "委托 1 已全部成交。"), 1);
      continue;
    }
    EXPECT_EQ(OrderTasks.GetCount(), 0);
    EXPECT_EQ(Count(Lines(), std::string("错误: 撤单出错，") + c.text + "，[task cu1005 00]无法完成。"), 1);
    // The trade log holds the failures of the cases before as well.
    const int failed = ++failures;
    const std::vector<std::string> records = Records({"3014", "3015"});
    EXPECT_EQ(Count(records, std::string("3014|1|") + c.text), failed);
    EXPECT_EQ(Count(records, std::string("3015|0|0|2|撤单出错，") + c.text), failed);
  }
}

TEST_F(OrderTaskTest, TickCountsWrapAroundAndZeroIsStoredAsOne) {
  // 2000 ms before the 32-bit tick count wraps, which is 0xFFFFF830.
  clock_.SetMonotonic((1ull << 32) - 2000);
  SentAndWatched();
  EXPECT_EQ(OrderTasks.GetAt(0).sentTick, 0xFFFFF830u);
  // The tick is now 2999, below the one stored; only an unsigned 32-bit difference gives the true
  // 4999.
  clock_.Advance(4999);
  CheckOrderTaskTimeouts();
  EXPECT_EQ(Requests().size(), 1u) << "4999 ms across the wrap";
  clock_.Advance(1);
  CheckOrderTaskTimeouts();
  EXPECT_EQ(Requests().size(), 2u);

  ClearOrderTasks();
  // The low 32 bits are 0 here, and the task must store 1 in their place.
  clock_.SetMonotonic(1ull << 32);
  Start({Task("cu1005", '0', '0', 5, 0)});
  ASSERT_EQ(OrderTasks.GetCount(), 1);
  EXPECT_EQ(OrderTasks.GetAt(0).sentTick, 1u);
}

// The returns of one task in every order they may come: the task ends
// once, with the same records.
TEST_F(OrderTaskTest, ShuffledReturnsEndTheTaskOnce) {
  // a: the acknowledgement, f: a partial fill, F: the full fill, r: the
  // cancel refusal of a filled order; the cancel goes out first.
  const std::string events = "afFr";
  std::string order = events;
  // next_permutation stops at the last order in sequence, so it visits all of them only from the
  // sorted start.
  std::sort(order.begin(), order.end());
  std::vector<std::string> first;
  int runs = 0;
  do {
    SCOPED_TRACE(order);
    ClearOrderTasks();
    OrderList.Clear();
    Export<void (*)()>("TestTraderResetScript")();
    // The trade log is not cleared between runs; each run is compared by its own records.
    const size_t before = Log().size();
    Start({Task("cu1005", '0', '0', 5, 0)});
    // A first return makes the order watched; the time limit sends the cancel.
    Return("1", '3', 0);
    clock_.Advance(5000);
    CheckOrderTaskTimeouts();
    for (char e : order) {
      switch (e) {
        case 'a': Return("1", '3', 0); break;
        case 'f': Return("1", '1', 2); break;
        case 'F': Return("1", '0', 5); break;
        case 'r': OnTaskCancelFailed(CancelFailure("1", "委托已全部成交，不可撤单").data()); break;
      }
    }
    // F is in every order, so the task must be gone whatever came after or before it.
    EXPECT_EQ(OrderTasks.GetCount(), 0);
    std::vector<std::string> records = Log();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(Count(records, "3015|0|0|0|全部成交"), 1);
    EXPECT_EQ(Count(records, "3015|0||0|所有任务均已结束"), 1);
    if (first.empty()) first = records;
    else EXPECT_EQ(records, first);
    ++runs;
  } while (std::next_permutation(order.begin(), order.end()));
  // Four different events have 4! = 24 orders.
  EXPECT_EQ(runs, 24);
}

// The returns of a task without a time limit before any return came: a
// fill, or the full fill, may be the first the handler delivers. The task
// ends once, with the same records, in every order.
TEST_F(OrderTaskTest, AFillBeforeTheAcknowledgementEndsTheTaskOnce) {
  std::string order = "aFf";
  std::sort(order.begin(), order.end());
  std::vector<std::string> first;
  do {
    SCOPED_TRACE(order);
    ClearOrderTasks();
    OrderList.Clear();
    Export<void (*)()>("TestTraderResetScript")();
    // Requests is counted below, so the orders of earlier runs must go.
    std::filesystem::remove(journal_);
    const size_t before = Log().size();
    // The 3 s limit keeps the task in the list after sending, and the five seconds at the end lie
    // well past it.
    Start({Task("cu1005", '0', '0', 5, 0, 0, 3)});
    ASSERT_EQ(OrderTasks.GetCount(), 1);
    for (char e : order) {
      switch (e) {
        case 'a': Return("1", '3', 0); break;
        case 'f': Return("1", '1', 2); break;
        case 'F': Return("1", '0', 5); break;
      }
    }
    EXPECT_EQ(OrderTasks.GetCount(), 0);
    // A late step of the timer finds nothing to cancel.
    clock_.Advance(5000);
    CheckOrderTaskTimeouts();
    EXPECT_EQ(Requests().size(), 1u) << "neither sent again nor cancelled";
    std::vector<std::string> records = Log();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(Count(records, "3015|0|0|0|全部成交"), 1);
    EXPECT_EQ(Count(records, "3015|0||0|所有任务均已结束"), 1);
    if (first.empty()) first = records;
    else EXPECT_EQ(records, first);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(OrderTaskTest, TheEarlierPageComesBackAfterTheBatch) {
  struct Case {
    // 15 and 12 are restored as they were, but a batch started on 13 comes back to 12. On a locked
    // area the page stays untouched.
    int32_t page;
    bool locked;
    int32_t after;
  } cases[] = {{15, false, 15}, {12, false, 12}, {13, false, 12}, {14, true, 14}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page);
    ClearOrderTasks();
    page_ = c.page;
    locked_ = c.locked;
    layouts_ = 0;
    // No time limit, so both tasks are done once sent and the whole batch runs within
    // StartOrderTasks.
    OrderTasks.Add(Task("cu1005", '0', '0', 1, 0, 0, -1));
    OrderTasks.Add(Task("cu1005", '0', '0', 1, 0, 0, -1));
    StartOrderTasks();
    EXPECT_EQ(OrderTasks.GetCount(), 0);
    EXPECT_EQ(page_, c.after);
    // One layout for showing the log and one for the way back, however many tasks ran in between.
    EXPECT_EQ(layouts_, c.locked ? 0 : 2);
  }
  // A pass of tasks added without a batch's start leaves the page alone.
  locked_ = false;
  page_ = 15;
  OrderTasks.Add(Task("cu1005", '0', '0', 1, 0, 0, -1));
  RunOrderTasks();
  EXPECT_EQ(page_, 15);
}

TEST_F(OrderTaskTest, TheButtonStopsEveryTaskAfterAsking) {
  // The second task waits for the first, so one watched and one unsent task are there to be
  // stopped.
  Start({Task("cu1005", '0', '0', 5, 0), Task("al1005", '0', '0', 1, 0, 0, 0, 1)});
  // Queued first, because the click asks and acts within the same call.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  OrderTaskLogButtonClick();
  EXPECT_EQ(OrderTasks.GetCount(), 2);
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  OrderTaskLogButtonClick();
  EXPECT_EQ(OrderTasks.GetCount(), 0);
  EXPECT_EQ(Count(Records({"3015"}), "3015|0||1|用户中止了所有任务"), 1);
  // Stopping closes the panel as a batch without failures does, although its record carries a 1.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(caption_, "确认");
  EXPECT_EQ(page_, 15);
  const std::vector<platform::HeadlessMessageBox::Shown> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "中止所有的任务吗？  ");
  // A late return of a stopped task changes nothing.
  Return("1", '0', 5);
  EXPECT_EQ(Count(Records({"3015"}), "3015|0||0|所有任务均已结束"), 0);
}

}  // namespace
}  // namespace autoorders_test
