// What the tests read of the order tasks the creators queued: the tasks as
// they were handed to the runner. A batch's start empties the task log
// first, before the runner sends anything, so the watching link takes the
// queue there; the runner may have sent, finished or dropped them since.
#pragma once

#include <cstdint>
#include <vector>

#include "autoorders/OrderTasks.h"

namespace autoorders_test {

inline std::vector<OrderScript> &HandedOver() {
  static std::vector<OrderScript> tasks;
  return tasks;
}
// The runner's link with only the start of a batch watched.
inline void WatchHandOver() {
  OrderTaskLink link;
  link.clearLog = [] {
    for (int32_t i = 0; i < OrderTasks.GetCount(); ++i) HandedOver().push_back(OrderTasks.GetAt(i));
  };
  SetOrderTaskLink(std::move(link));
}
inline void ClearQueued() {
  ClearOrderTasks();
  HandedOver().clear();
}

// The tasks handed to the runner; before a batch started (a creator called
// directly, without its caller's start), the queue as it stands.
inline std::vector<OrderScript> Queued() {
  if (!HandedOver().empty()) return HandedOver();
  std::vector<OrderScript> out;
  for (int32_t i = 0; i < OrderTasks.GetCount(); ++i) out.push_back(OrderTasks.GetAt(i));
  return out;
}
inline int32_t TaskCount() { return static_cast<int32_t>(Queued().size()); }
inline OrderScript Task(int i) { return Queued().at(static_cast<size_t>(i)); }

}  // namespace autoorders_test
