// The order-task queue's state and batch: the link to the message panel,
// the settings by task kind, the stamped task-log lines and the result
// records, the start and end of a batch and the panel's button.
#include "autoorders/OrderTasks.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "autoorders/OrderTaskSteps.h"
#include "autoorders/TradeLog.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefs.h"

EArray<OrderScript> OrderTasks(32);

namespace {

OrderTaskLink g_link;
// The time Line puts before a text. Only Stamp sets it, so lines written after one Stamp carry the
// same time.
SYSTEMTIME g_stamp{};
// The page the message panel showed before the task log.
int32_t g_pageBefore = 12;
// A batch was started and its end not yet written.
bool g_batchOpen = false;

// A page mode of 20 is not remembered: a batch started while the log already shows would otherwise
// overwrite the page to go back to.
void ShowTaskLog() {
  if (g_link.areaLocked && g_link.areaLocked()) return;
  const int32_t mode = g_link.pageMode ? g_link.pageMode() : 0;
  if (mode != 20) g_pageBefore = mode;
  if (g_link.setPageMode) g_link.setPageMode(20);
  if (g_link.layout) g_link.layout();
}

// The task log left: emptied, caption "确认", the earlier page back.
void LeaveTaskLog() {
  if (g_link.clearLog) g_link.clearLog();
  if (g_link.setCaption) g_link.setCaption("确认");
  if (g_link.areaLocked && g_link.areaLocked()) return;
  // Only the task log's page goes back (a batch run while the panel showed
  // another page leaves it).
  if (g_link.pageMode && g_link.pageMode() != 20) return;
  // Only pages 12 and 15 are restored. Any other remembered mode, such as the 0 read without a
  // pageMode entry, becomes 12.
  const int32_t mode = g_pageBefore == 12 || g_pageBefore == 15 ? g_pageBefore : 12;
  if (g_link.setPageMode) g_link.setPageMode(mode);
  if (g_link.layout) g_link.layout();
}

int32_t Failures() { return g_link.failures ? g_link.failures() : 0; }
// The count lives in the panel behind the link, not here; with the entries unset Failures reads 0
// and a batch ends as one without failures.
void SetFailures(int32_t n) {
  if (g_link.setFailures) g_link.setFailures(n);
}

}  // namespace

void SetOrderTaskLink(OrderTaskLink link) { g_link = std::move(link); }
const OrderTaskLink &GetOrderTaskLink() { return g_link; }

int32_t GetTaskPriceOffset(uint8_t taskKind) { return taskKind == 1 ? Prefs.PriceOffsetS : Prefs.PriceOffset; }
int32_t GetTaskTimeout(uint8_t taskKind) { return taskKind == 1 ? Prefs.TimeOutS : Prefs.TimeOut; }
// A condition order (kind 2) brings its own answer in the record; the other kinds follow the
// preferences.
bool GetTaskReInputOrder(const OrderScript &task) {
  if (task.taskKind == 1) return Prefs.ReInputOrderS;
  if (task.taskKind == 2) return task.reorder != 0;
  return Prefs.ReInputOrder;
}
bool GetTaskActionOnLimit(uint8_t taskKind) { return taskKind == 1 ? Prefs.ActionOnLimitS : Prefs.ActionOnLimit; }

void StartOrderTasks() {
  if (OrderTasks.GetCount() == 0) return;
  if (g_link.clearLog) g_link.clearLog();
  if (g_link.setCaption) g_link.setCaption("中止");
  SetFailures(0);
  ShowTaskLog();
  // Set before the run, since EndBatch returns at once while the flag is false. The failure count
  // is likewise zeroed beforehand, because FailTask adds to it.
  g_batchOpen = true;
  RunOrderTasks();
}

void ClearOrderTasks() {
  OrderTasks.Clear();
  g_batchOpen = false;
}

void OrderTaskLogButtonClick() {
  if (OrderTasks.GetCount() > 0) {
    const HWND owner = g_link.mainWindow ? g_link.mainWindow() : nullptr;
    if (MessageBoxA(owner, "中止所有的任务吗？  ", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    OrderTasks.Clear();
    WriteTradeLog(3015, "0||1|用户中止了所有任务");
  }
  // With the flag down a later EndBatch writes no end record, so a stopped batch is not also
  // reported as finished.
  g_batchOpen = false;
  LeaveTaskLog();
}

namespace order_tasks {

void Stamp() { GetLocalTime(&g_stamp); }

void Line(const std::string &text) {
  if (!g_link.appendLog) return;
  // An empty text becomes a blank line without a time.
  if (text.empty()) return g_link.appendLog("");
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "<%u-%02u-%02u %02u:%02u:%02u.%03u> ", g_stamp.wYear, g_stamp.wMonth,
                g_stamp.wDay, g_stamp.wHour, g_stamp.wMinute, g_stamp.wSecond, g_stamp.wMilliseconds);
  g_link.appendLog(stamp + text);
}

// The record reads "0|kind|result|text": kind 1 with result 2 starts "0|1|2|".
void Result(uint8_t kind, int result, const std::string &text) {
  WriteTradeLog(3015, Format("0|%i|%i|", kind, result) + text);
}

void ResultData(uint8_t kind, int result, const std::string &text, const std::string &data) {
  WriteTradeLogData(3015, Format("0|%i|%i|", kind, result) + text, data);
}

std::string Format(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // Formatting runs twice, first to measure and then to write. The first pass uses up args, so the
  // second needs its own copy. A format error or an empty result gives an empty string.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}

std::string Description(const OrderScript &task) {
  // The length is bounded by the field, as a text that fills it has no terminating zero.
  return std::string(task.description, strnlen(task.description, sizeof task.description));
}
std::string Reference(const OrderScript &task) {
  return std::string(task.orderRef, strnlen(task.orderRef, sizeof task.orderRef));
}

CVexoOrderField *FindTaskOrder(const OrderScript &task) {
  const std::string ref = Reference(task);
  // Without this check a task still waiting for its reference would match an order whose OrderRef
  // is empty.
  if (ref.empty()) return nullptr;
  for (int32_t i = 0; i < OrderList.GetCount(); ++i) {
    CVexoOrderField &o = OrderList.GetAt(i);
    const size_t n = strnlen(o.OrderRef, sizeof o.OrderRef);
    // Lengths are compared first, so "12" does not match "123". The pointer returned leads into
    // the order list and must not be kept across a change of that list.
    if (n == ref.size() && strncasecmp(o.OrderRef, ref.c_str(), n) == 0) return &o;
  }
  return nullptr;
}

// Takes the failed task out and, if the one behind it was chained to it, that one too. After the
// first Remove the follower sits at the same index, hence the second look there. The withdrawn
// follower gets its own result records but does not raise the failure count.
void FailTask(int32_t index) {
  SetFailures(Failures() + 1);
  OrderTasks.Remove(index, 1);
  if (index >= OrderTasks.GetCount()) return;
  const OrderScript next = OrderTasks.GetAt(index);
  if (next.afterPrevious != 1) return;
  const std::string description = Description(next);
  Line(Format("由于前一任务未能完成，[%s]已被撤销。", description.c_str()));
  Result(next.taskKind, 0, description);
  Result(next.taskKind, 2, "因前置任务未完成而撤销");
  OrderTasks.Remove(index, 1);
}

// True when the chained follower was released or the queue is empty, false when unchained tasks or
// none at this index follow. With A and a chained B, removing A moves B to the same index, clears
// its flag and returns true.
bool CompleteTask(int32_t index) {
  OrderTasks.Remove(index, 1);
  if (index < OrderTasks.GetCount() && OrderTasks.GetAt(index).afterPrevious == 1) {
    OrderTasks.GetAt(index).afterPrevious = 0;
    return true;
  }
  return OrderTasks.GetCount() == 0;
}

// The flag lets the end be written once per batch. Without failures the panel leaves the log at
// once; with failures the log stays under the caption "确定" until the button is clicked.
void EndBatch() {
  if (!g_batchOpen) return;
  g_batchOpen = false;
  const int32_t failed = Failures();
  if (failed == 0) {
    WriteTradeLog(3015, "0||0|所有任务均已结束");
    LeaveTaskLog();
    return;
  }
  Line("");
  Line(Format("所有任务均已结束，其中 %i 个任务失败。", failed));
  WriteTradeLog(3015, Format("0||1|所有任务均已结束，其中%i个任务失败", failed));
  if (g_link.setCaption) g_link.setCaption("确定");
  SetFailures(0);
}

// Opens a batch without clearing the log or the failure count, unlike StartOrderTasks.
void OpenBatch() { g_batchOpen = true; }

}  // namespace order_tasks
