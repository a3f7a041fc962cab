// The task runner's entry points. The runner itself is still to come: the
// queue only holds what the creators append.
#include "autoorders/OrderTasks.h"

EArray<OrderScript> OrderTasks(32);

void StartOrderTasks() {}
void RunOrderTasks() {}
void CheckOrderTaskTimeouts() {}
void OnTaskOrderReturn(const CVexoOrderField &) {}
bool OnTaskCancelFailed(const void *) { return false; }
void ClearOrderTasks() { OrderTasks.Clear(); }
