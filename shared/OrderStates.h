// The one order-state table: what an order's OrderStatus, refined by its
// SubmitStatus, means everywhere an order's state is read: the order list's
// status text, whether the order can still be cancelled, whether it freezes
// the volume it closes, whether later returns may change it, what it does
// to an order task, and which BillState letter of the broker's component
// gives it. Nothing else switches on status characters.
#pragma once

#include <cstdint>

#include "shared/TradeFields.h"

namespace trader {

// What an order return does to the order task that placed the order.
enum class TaskEffect : uint8_t { None, Done, Cancelled, Suspended };

struct OrderState {
  char status;  // OrderStatus
  char submit;  // SubmitStatus this row refines, 0 for every other one
  const char *text;
  const char *tradedText;  // the text once some volume traded, or null
  bool active;    // still cancellable
  bool working;   // queued: freezes the volume it closes
  bool terminal;  // no later return moves it back
  TaskEffect task;
};

// The row of the two status characters; unknown codes get the "未知" row.
const OrderState &FindOrderState(char status, char submit);
inline const OrderState &FindOrderState(const CVexoOrderField &order) {
  return FindOrderState(order.OrderStatus, order.SubmitStatus);
}

// The broker's BillState ("A" not traded, "B" partly traded, "C" all
// traded, anything else cancelled) as OrderStatus; "A" also sets the
// SubmitStatus, which the others leave as it was.
void BillStateToStatus(const char *billState, char *status, char *submit);

}  // namespace trader

// The caller's buffer holds at least this many bytes.
constexpr int kOrderStatusTextSize = 19;
// The status text of the order into output; output.
char *GetOrderStatusText(const CVexoOrderField *order, char *output);
// 1 while the order can still trade or be cancelled, else 0.
int IsOrderActive(const CVexoOrderField *order);
// 1 while the order is queued at the exchange ('3' or '1').
int IsOrderWorking(const CVexoOrderField *order);
