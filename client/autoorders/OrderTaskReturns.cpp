// What follows a sent task: the trading timer's time limits, the order
// returns of its order (through the one order-state table) and the cancel
// failures.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "autoorders/OrderTaskSteps.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/TradeLog.h"
#include "platform/win/WinTime.h"
#include "shared/OrderStates.h"
#include "shared/TraderInterface.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

using namespace order_tasks;

namespace {

// The grace for an order that cannot be cancelled, in milliseconds.
constexpr uint32_t kCancelGraceMs = 20000;

// Removed and Freed both mean that the index now holds the next task; Freed also asks for a runner
// pass.
enum class Timeout { Waiting, Removed, Freed };

// Decides one sent task by its age: wait, complete, cancel or fail. After any result but Waiting
// the task is gone, which is why its texts are copied first.
Timeout StepTask(int32_t index, uint32_t now) {
  OrderScript &t = OrderTasks.GetAt(index);
  // Once a cancel is out, the order return or the cancel failure decides the task, so the timer
  // does not send a second one.
  if (t.cancelSent) return Timeout::Waiting;
  if (t.sentTick == 0) t.sentTick = 1;
  const int32_t setting = GetTaskTimeout(t.taskKind);
  // A task limit of 0 takes the setting of its kind; a negative one means the task does not wait
  // for a fill.
  const int32_t limit = t.timeLimit == 0 ? setting : t.timeLimit;
  // Unsigned subtraction survives the tick counter's wrap: sent at 0xFFFFFF00 and now at 0x100
  // gives 512 ms.
  const uint32_t elapsed = now - t.sentTick;
  const std::string description = Description(t), ref = Reference(t);
  // The failures below come no earlier than the 20-second grace, so a limit of 5 is shown as 20
  // and a limit of 30 as 30.
  const int32_t shown = std::max(limit, 20);
  if (!t.watched) {
    // Sent, and no return came: after the grace it fails as an order
    // without a number would.
    if (elapsed < kCancelGraceMs) return Timeout::Waiting;
    Line(Format("错误: 由于委托号为空，%i 秒内未能撤单。[%s]无法完成。", shown, description.c_str()));
    Result(t.taskKind, 2, Format("委托号为空，%i秒内未能撤单，任务失败", shown));
    FailTask(index);
    return Timeout::Removed;
  }
  if (t.timeLimit < 0 || limit < 1) {
    Line(Format("完成: [%s]下单完毕（不保证成交），委托号-%s。", description.c_str(), ref.c_str()));
    Result(t.taskKind, 0, "下单完毕（不保证成交）");
    // CompleteTask is also true for an emptied list; that case counts as Removed here, and the
    // caller's own test for an empty list starts the runner.
    return CompleteTask(index) && OrderTasks.GetCount() > 0 ? Timeout::Freed : Timeout::Removed;
  }
  // Widened because a limit of 5,000,000 seconds times 1000 does not fit in 32 bits.
  if (static_cast<uint64_t>(elapsed) < static_cast<uint64_t>(limit) * 1000) return Timeout::Waiting;
  CVexoOrderField *order = FindTaskOrder(t);
  if (!order || order->OrderNumber[0] == 0) {
    // With a limit of 5 this warns at each timer step from second 5 until second 20, then fails;
    // with a limit of 30 the grace is already over and it fails at once.
    if (elapsed < kCancelGraceMs) {
      Line(Format("异常: %d 秒内未全部成交，但委托号为空，无法撤单。", limit));
      Result(t.taskKind, 1, Format("%i秒内未全部成交，但委托号为空，无法撤单", limit));
      return Timeout::Waiting;
    }
    Line(Format("错误: 由于委托号为空，%i 秒内未能撤单。[%s]无法完成。", shown, description.c_str()));
    Result(t.taskKind, 2, Format("委托号为空，%i秒内未能撤单，任务失败", shown));
    FailTask(index);
    return Timeout::Removed;
  }
  if (IsOrderActive(order)) {
    Line(Format("%d 秒内未全部成交，撤单。", limit));
    Result(t.taskKind, 0, Format("%d秒内未全部成交，撤单", limit));
    WriteTradeLog(3013, std::string(order->OrderRef, strnlen(order->OrderRef, sizeof order->OrderRef)) + "|自动");
    const int32_t r = TraderApi.OrderAction ? TraderApi.OrderAction(order, "自动撤单") : -1;
    // Set whatever the call returned: an accepted cancel keeps the task waiting for its return,
    // while a refused one, or a missing OrderAction (-1), fails it below.
    t.cancelSent = 1;
    if (r == 0) return Timeout::Waiting;
    Line(Format("错误: 撤单出错 (%i)，[%s]无法完成。", r, description.c_str()));
    WriteTradeLog(3014, Format("1|%i", r));
    Result(t.taskKind, 2, Format("撤单出错，%i", r));
    FailTask(index);
    return Timeout::Removed;
  }
  if (elapsed < kCancelGraceMs) {
    Line(Format("异常: %d 秒内未全部成交，但委托不可撤销。", limit));
    Result(t.taskKind, 1, Format("%i秒内未全部成交，但委托不可撤销", limit));
    return Timeout::Waiting;
  }
  Line(Format("错误: %i 秒内未能撤单。[%s]无法完成。", shown, description.c_str()));
  Result(t.taskKind, 2, Format("%i秒内未能撤单，任务失败", shown));
  FailTask(index);
  return Timeout::Removed;
}

// The task of that reference (without regard to case); -1 for none.
int32_t FindTask(const char *ref, size_t size, bool watchedOnly) {
  const size_t n = strnlen(ref, size);
  // An unsent task has an empty reference, so an empty one must not match.
  if (n == 0) return -1;
  for (int32_t i = 0; i < OrderTasks.GetCount(); ++i) {
    const OrderScript &t = OrderTasks.GetAt(i);
    if (watchedOnly && !t.watched) continue;
    const size_t m = strnlen(t.orderRef, sizeof t.orderRef);
    if (m == n && strncasecmp(t.orderRef, ref, n) == 0) return i;
  }
  return -1;
}

// After a failure the runner is needed only for an empty list: its pass then ends the batch.
void RunWhenEmpty() {
  if (OrderTasks.GetCount() == 0) RunOrderTasks();
}

void TaskDone(int32_t index, const std::string &ref) {
  const OrderScript &t = OrderTasks.GetAt(index);
  Line(Format("委托 %s 已全部成交。", ref.c_str()));
  Result(t.taskKind, 0, "全部成交");
  // The task is removed here, so neither t nor the index may be used for it afterwards.
  if (CompleteTask(index)) RunOrderTasks();
}

}  // namespace

// Steps through the sent tasks. The index moves on only for a task that stays, since a removal
// shifts the next one into its place. The runner starts after the loop because it changes the same
// list.
void CheckOrderTaskTimeouts() {
  Stamp();
  const uint32_t now = GetTickCount();
  bool freed = false, removed = false;
  for (int32_t i = 0; i < OrderTasks.GetCount();) {
    const OrderScript &t = OrderTasks.GetAt(i);
    if (t.orderRef[0] == 0) {
      ++i;
      continue;
    }
    switch (StepTask(i, now)) {
      case Timeout::Waiting: ++i; break;
      case Timeout::Removed: removed = true; break;
      case Timeout::Freed: freed = removed = true; break;
    }
  }
  if (freed || (removed && OrderTasks.GetCount() == 0)) RunOrderTasks();
}

void OnTaskOrderReturn(const CVexoOrderField &stored) {
  // A copy: the runner this may start can add to the order list under it.
  const CVexoOrderField order = stored;
  const int32_t index = FindTask(order.OrderRef, sizeof order.OrderRef, false);
  if (index < 0) return;
  Stamp();
  OrderScript &t = OrderTasks.GetAt(index);
  // From now on StepTask no longer treats the order as one without a return, and a cancel failure
  // can find the task.
  t.watched = 1;
  const std::string ref = Reference(t), description = Description(t);
  switch (trader::FindOrderState(order).task) {
    case trader::TaskEffect::Done: return TaskDone(index, ref);
    case trader::TaskEffect::Cancelled: {
      // A cancellation this task did not ask for is a failure: the status text is logged first,
      // then the task is dropped without sending the rest again.
      if (!t.cancelSent) {
        char status[kOrderStatusTextSize] = {};
        GetOrderStatusText(&order, status);
        Line(status);
        Result(t.taskKind, 2, status);
        Line(Format("错误: 委托 %s 被系统撤销，[%s]无法完成。", ref.c_str(), description.c_str()));
        Result(t.taskKind, 2, "委托被系统撤销，任务失败");
        FailTask(index);
        return RunWhenEmpty();
      }
      const int64_t traded = std::max<int32_t>(order.VolumeTraded, 0);
      // Volume 10 with 3 traded leaves 7 to send; with 10 or more traded nothing is left and the
      // task counts as filled. A negative traded volume counts as 0.
      const uint32_t rest = static_cast<int64_t>(t.volume) > traded ? static_cast<uint32_t>(t.volume - traded) : 0;
      if (rest == 0) return TaskDone(index, ref);
      t.volume = rest;
      // An empty reference makes the task due again in the runner's pass, which prices the rest
      // from a new quote. Without re-input the task is completed and the rest is not sent.
      std::memset(t.orderRef, 0, sizeof t.orderRef);
      t.watched = 0;
      t.sentTick = 0;
      t.cancelSent = 0;
      const bool again = GetTaskReInputOrder(t);
      Line(Format("委托 %s 撤单成功%s。", ref.c_str(), again ? "" : "，任务完成"));
      Result(t.taskKind, 0, "撤单成功");
      if (again) return RunOrderTasks();
      if (CompleteTask(index)) RunOrderTasks();
      return;
    }
    case trader::TaskEffect::Suspended:
      Line(Format("错误: 委托 %s 被系统挂起，[%s]无法完成。", ref.c_str(), description.c_str()));
      Result(t.taskKind, 2, "委托被系统挂起，任务失败");
      FailTask(index);
      return RunWhenEmpty();
    case trader::TaskEffect::None: return;
  }
}

// True when the record belonged to a watched task, even if nothing was done about it; false for
// null or no match.
bool OnTaskCancelFailed(const void *record) {
  if (!record) return false;
  const char *block = static_cast<const char *>(record);
  const bool full = IsForlinkSystem || IsWxbxgSystem;
  // The reference fills the bytes before the text, so this offset also bounds the reference
  // search.
  const size_t textAt = full ? kCancelErrorFullMessageOffset : kCancelErrorMessageOffset;
  // The plug-in keeps the first 12 characters of the reference for the
  // short form; a longer task reference matches by those.
  int32_t index = FindTask(block, textAt, true);
  // Only a short reference that fills its field can be a cut one. The first watched task with a
  // longer reference and the same beginning is taken.
  if (index < 0 && !full && strnlen(block, textAt) == textAt - 1) {
    for (int32_t i = 0; i < OrderTasks.GetCount() && index < 0; ++i) {
      const OrderScript &t = OrderTasks.GetAt(i);
      if (t.watched && strnlen(t.orderRef, sizeof t.orderRef) > textAt - 1 &&
          strncasecmp(t.orderRef, block, textAt - 1) == 0)
        index = i;
    }
  }
  if (index < 0) return false;
  const size_t room = static_cast<size_t>(trader::kBlockSize) - textAt;
  const std::string text(block + textAt, strnlen(block + textAt, room));
  // The order was filled before the cancel reached it. The task is left in place for the order
  // return to complete.
  if (text.find("不允许撤销全部成交状态的委托单") != std::string::npos ||
      text.find("委托已全部成交，不可撤单") != std::string::npos)
    return true;
  Stamp();
  const OrderScript &t = OrderTasks.GetAt(index);
  Line(Format("错误: 撤单出错，%s，[%s]无法完成。", text.c_str(), Description(t).c_str()));
  WriteTradeLog(3014, "1|" + text);
  Result(t.taskKind, 2, "撤单出错，" + text);
  FailTask(index);
  RunWhenEmpty();
  return true;
}
