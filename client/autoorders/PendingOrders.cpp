// The opening-trigger orders' entry points. Their store is still to come.
#include "autoorders/PendingOrders.h"

uint32_t NextPendingOrderNumber() { return 10000001; }
void LoadPendingOrders() {}
void SavePendingOrders() {}
void SendPendingOrdersAtOpen(const char *) {}
void RemoveLocalPendingOrders() {}
