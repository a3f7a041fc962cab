// What the tests read of the order tasks the creators queued: the one place
// to change when the runner sends the first due task at once (the test
// plug-in's journal then holds its "OrderInsert ..." line).
#pragma once

#include <cstdint>
#include <vector>

#include "autoorders/OrderTasks.h"

namespace autoorders_test {

inline std::vector<OrderScript> Queued() {
  std::vector<OrderScript> out;
  for (int32_t i = 0; i < OrderTasks.GetCount(); ++i) out.push_back(OrderTasks.GetAt(i));
  return out;
}
inline int32_t TaskCount() { return static_cast<int32_t>(Queued().size()); }
inline OrderScript Task(int i) { return Queued().at(static_cast<size_t>(i)); }

}  // namespace autoorders_test
