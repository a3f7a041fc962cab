/*
 * Connects the command link of the orders and positions lists to the automated orders. Each link
 * entry becomes a small forwarding function without captures, and a queued command is first turned
 * into an order script that the task list takes over.
 */
#include "autoorders/ListCommandTasks.h"

#include <algorithm>
#include <cstring>

#include "autoorders/PendingOrders.h"
#include "autoorders/TradeLog.h"
#include "autoorders/TradeReturn.h"

// Contract and description are cut to leave the last byte of their fields zero, so both stay
// terminated however long the command's text is.
OrderScript MakeListTask(const ListTask &task) {
  OrderScript s;
  std::memset(&s, 0, sizeof s);
  std::memcpy(s.contract, task.contract.data(), std::min(task.contract.size(), sizeof s.contract - 1));
  std::memcpy(s.description, task.description.data(), std::min(task.description.size(), sizeof s.description - 1));
  s.direction = task.direction;
  s.offsetFlag = task.offsetFlag;
  s.hedgeFlag = task.hedgeFlag;
  s.afterPrevious = task.afterPrevious;
  s.volume = task.volume;
  return s;
}

void InstallOrderTaskLink(OrderCommandsLink &link) {
  link.queueTask = [](const ListTask &task) { return OrderTasks.Add(MakeListTask(task)) >= 0; };
  link.queuedTasks = [] { return OrderTasks.GetCount(); };
  link.startTasks = [] { StartOrderTasks(); };
  link.removeLocalPendingOrders = [] { RemoveLocalPendingOrders(); };
  link.savePendingOrders = [] { SavePendingOrders(); };
  link.writeTradeLog = [](int code, const std::string &text) { WriteTradeLog(code, text); };
  link.hasStopRight = [] { return HasStopOrderRight(); };
  link.editPositionStops = [](int32_t row) { EditPositionStops(row); };
}
