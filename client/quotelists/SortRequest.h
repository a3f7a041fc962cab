// Asking the information server for the sort data of a block: the members
// themselves for the blocks that name their instruments (kinds 2 to 5), the
// block id for a whole market or class. The reply comes back as message
// 2529 with the request number (SortReply.h).
#pragma once

#include <cstdint>

#include "marketdata/BlockTables.h"
#include "marketdata/StockKeys.h"

// Members sent at most.
constexpr int kMaxSortRequestMembers = 320;

// The column the server is asked for: 22 as 7; 23, 54, 55, 56, 58 as 10.
int SortRequestColumn(int column);

// The information client as the request sees it. Unset, the process-wide
// client is asked (and nothing is sent while there is none).
struct SortDataLink {
  bool (*connected)() = nullptr;
  // As TNormalClnt::RequestSortData; it takes over the list.
  void (*send)(uint32_t cookie, uint32_t column, uint16_t blockOrCount, uint8_t *list, void *view,
               uint16_t routing) = nullptr;
};
void SetSortDataLink(const SortDataLink &link);

// Queues the request for the shown column; false when nothing was asked
// (no client, no block, no members, or no memory for the list).
bool RequestBlockSort(const BLOCK *block, int column, int32_t requestNumber, void *view);
// The fast-change values (column 21) of these instruments, request number
// 0, answered into their real-time records.
bool RequestFastChange(const STKMS *keys, int count, void *view);
