// The order tasks: every order the terminal places by itself (the position
// list's quick close, reverse, lock and close-all, the quote monitor's
// stops, the fired condition orders) goes through one queue. A creator
// appends a zero-filled record and calls StartOrderTasks (a new batch) or
// RunOrderTasks (tasks added while others run). The runner takes the quote
// when it sends, may chain a task behind the one in front, watches the
// order to its full fill, cancels after the time limit and enters the rest
// again, and logs every step in the task log and the day's trade log.
// GUI thread only; nothing of the queue is stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/EArray.h"
#include "platform/win/WinTypes.h"
#include "shared/TradeFields.h"

struct OrderScript {
  char contract[32];      // as in the contract table
  char description[256];  // for the task log and the result records
  char direction;         // '0' buy, '1' sell
  char offsetFlag;        // '0' open, '1' close, '3' today, '4' yesterday, '6' today first
  char hedgeFlag;
  uint8_t cancelSent;     // the time limit's cancel went out
  char orderRef[16];      // OrderInsert's reference; empty while waiting
  uint8_t afterPrevious;  // 1: only after the task in front completed
  uint8_t priceKind;      // price rule 0..6
  uint8_t taskKind;       // 0 list commands, 1 stops, 2 condition orders
  uint8_t reorder;        // re-enter the rest after a time-limit cancel (kind 2)
  uint32_t volume;        // lots still to trade
  uint32_t sentTick;      // tick of the current order's sending, never 0 once sent
  int32_t timeLimit;      // -1 none, 0 the setting, > 0 seconds
  double priceValue;      // the limit of rule 2, the offset of rules 1, 3, 4
  double stopPrice;       // the stops of the position an opening task creates
  double profitPrice;
  double trailDistance;
  // The first order return for orderRef came: the order is watched. The
  // order itself is looked up by orderRef in the order list each time (the
  // list grows, is sorted and is refilled under the task).
  uint8_t watched;
};

// The queue, in running order (grow step 32). The trading panel's set-up
// empties it.
extern EArray<OrderScript> OrderTasks;

void StartOrderTasks();
void RunOrderTasks();
// One step of the trading timer, before its other work.
void CheckOrderTaskTimeouts();
// After every order return (event 21) with the record as stored in the
// order list.
void OnTaskOrderReturn(const CVexoOrderField &order);
// A cancel failure (event 7 with the failure bit); true when it concerned
// a task and is handled.
bool OnTaskCancelFailed(const void *record);
void ClearOrderTasks();

// What the runner asks of the trading area's message panel and the main
// window; an unset entry does nothing (reads give 0 or false).
struct OrderTaskLink {
  // The task log (XPRichEdit1): one line appended; emptied.
  std::function<void(const std::string &line)> appendLog;
  std::function<void()> clearLog;
  // The panel's button (XPButton19): its caption, and the failure count in
  // its Tag.
  std::function<void(const char *caption)> setCaption;
  std::function<int32_t()> failures;
  std::function<void(int32_t count)> setFailures;
  // The page mode of the message panel (the Tag of Panel11), the trading
  // area laid out again, and its lock.
  std::function<int32_t()> pageMode;
  std::function<void(int32_t mode)> setPageMode;
  std::function<void()> layout;
  std::function<bool()> areaLocked;
  // The order list's view filled again.
  std::function<void()> redrawOrders;
  // The main window's automatic-orders switch.
  std::function<bool()> autoOrdersOn;
  // The main window: owner of the boxes, receiver of 2565.
  std::function<HWND()> mainWindow;
};
void SetOrderTaskLink(OrderTaskLink link);
const OrderTaskLink &GetOrderTaskLink();

// The message panel's button while it shows the task log (page mode 20):
// with tasks left it asks whether to stop them all; then the log is
// cleared, the caption is "确认" and the earlier page comes back.
void OrderTaskLogButtonClick();

// The settings of a task kind (0 list commands, 1 stops, 2 condition
// orders) from the trading preferences.
int32_t GetTaskPriceOffset(uint8_t taskKind);
int32_t GetTaskTimeout(uint8_t taskKind);
bool GetTaskReInputOrder(const OrderScript &task);
bool GetTaskActionOnLimit(uint8_t taskKind);
