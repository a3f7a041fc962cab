/*
 * Sends the server a request for sort data, either as a list of instruments or as a block id. Both
 * request functions check the connection first, build the list in memory from MemAlloc and pass it
 * to Send, which uses the installed link or else the process-wide client. Ownership of the list
 * goes with the call, so nothing here frees it afterwards.
 */
#include "quotelists/SortRequest.h"

#include "foundation/FencedHeap.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/TNormalClnt.h"

namespace {

SortDataLink Link;

bool ClientConnected() {
  ClientsLock lock;
  return AsyncNormalClnt() != nullptr;
}

// Each of the link's two functions falls back on its own, so a link may replace only one of them.
bool Connected() { return Link.connected ? Link.connected() : ClientConnected(); }

void Send(uint32_t cookie, uint32_t column, uint16_t blockOrCount, uint8_t *list, void *view, uint16_t routing = 0) {
  if (Link.send)
    Link.send(cookie, column, blockOrCount, list, view, routing);
  else
    TNormalClnt::RequestSortData(cookie, column, blockOrCount, list, view, routing);
}

}  // namespace

// SortReply.cpp maps the column through this function too before choosing a record layout, so a
// change here also changes how replies are decoded.
int SortRequestColumn(int column) {
  switch (column) {
    case 22:
      return 7;
    case 23:
    case 54:
    case 55:
    case 56:
    case 58:
      return 10;
    default:
      return column;
  }
}

void SetSortDataLink(const SortDataLink &link) { Link = link; }

bool RequestBlockSort(const BLOCK *block, int column, int32_t requestNumber, void *view) {
  if (!Connected() || !block || !block->members || block->memberCount <= 0) return false;
  const uint32_t asked = static_cast<uint32_t>(SortRequestColumn(column));
  const uint32_t cookie = static_cast<uint32_t>(requestNumber);
  // Outside kinds 2 to 5 the id alone is sent; the null list tells this form from the one where
  // the same argument is a count.
  if (block->kind < 2 || block->kind > 5) {
    Send(cookie, asked, block->id, nullptr, view);
    return true;
  }
  const int count = block->memberCount < kMaxSortRequestMembers ? block->memberCount : kMaxSortRequestMembers;
  auto *list = static_cast<uint8_t *>(MemAlloc(4 * static_cast<size_t>(count)));
  if (!list) return false;
  for (int i = 0; i < count; ++i) {
    const BLKSTKPTR &m = block->members[i];
    const uint16_t market = static_cast<uint16_t>(m.market), index = static_cast<uint16_t>(m.index);
    // Four bytes per member, low byte first whatever the machine's order: market 1000 is written
    // as E8 03.
    uint8_t *e = list + 4 * i;
    e[0] = static_cast<uint8_t>(market);
    e[1] = static_cast<uint8_t>(market >> 8);
    e[2] = static_cast<uint8_t>(index);
    e[3] = static_cast<uint8_t>(index >> 8);
  }
  Send(cookie, asked, static_cast<uint16_t>(count), list, view);
  return true;
}

bool RequestFastChange(const STKMS *keys, int count, void *view) {
  if (!Connected() || count <= 0) return false;
  // Keys beyond the limit are left out, and the result is still true.
  if (count > kMaxSortRequestMembers) count = kMaxSortRequestMembers;
  auto *list = static_cast<uint8_t *>(MemAlloc(4 * static_cast<size_t>(count)));
  if (!list) return false;
  for (int i = 0; i < count; ++i) {
    uint8_t *e = list + 4 * i;
    e[0] = static_cast<uint8_t>(keys[i].market);
    e[1] = static_cast<uint8_t>(keys[i].market >> 8);
    e[2] = static_cast<uint8_t>(keys[i].index);
    e[3] = static_cast<uint8_t>(keys[i].index >> 8);
  }
  // Request number 0 and routing 1 set this apart from a block sort, which sends its own number
  // and routing 0.
  Send(0, 21, static_cast<uint16_t>(count), list, view, 1);
  return true;
}
