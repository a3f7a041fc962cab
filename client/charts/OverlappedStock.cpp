/*
 * Fills the records of instruments laid over a chart, links them into a list and takes them apart
 * again. The caller's head pointer is passed by reference, so appending to an empty list or
 * removing the first record updates it in place. Deleting a record frees memory only, so removal
 * and clearing first give the data slots back. Both the release and the destructor run on through
 * next, which is why a single record must be unlinked before either.
 */
#include "charts/OverlappedStock.h"

#include <cctype>
#include <cstring>

#include "marketdata/DataAgent.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"

// A slot of -1 means no subscription, so a new record can be released or deleted at once.
COverlappedStock::COverlappedStock()
    : code{},
      stockInfo(nullptr),
      stkptr(static_cast<uint32_t>(0)),
      index(nullptr),
      mode(1),
      rangeLow(0),
      rangeHigh(0),
      dataItem(0),
      titleRect{0, 0, 0, 0},
      barSlot(-1),
      trendSlot(-1),
      next(nullptr) {}

COverlappedStock::~COverlappedStock() {
  delete index;
  index = nullptr;
  delete next;
  next = nullptr;
}

void COverlappedStock::SetInstrument(const STKPTR &key) {
  stockInfo = GetStockInfo(key);
  std::memset(code, 0, sizeof code);
  const STKEXINFO *ex = GetStockExInfo(key);
  if (ex && ex->code[0])
    std::memcpy(code, ex->code, sizeof code);
  else if (stockInfo)
    std::memcpy(code, stockInfo->code, sizeof code);
  code[sizeof code - 1] = '\0';  // a full field stays a text
  // Upper case byte by byte, stepping over the second byte of a GBK
  // character, which may look like a letter.
  for (size_t i = 0; i < sizeof code && code[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(code[i]);
    if (c >= 0x81)
      ++i;
    else
      code[i] = static_cast<char>(std::toupper(c));
  }
  stkptr = key;
}

void COverlappedStock::ReleaseRequests(HWND window, Unsubscribe unsubscribe) {
  if (next) next->ReleaseRequests(window, unsubscribe);
  // Without a function from the caller, the data agent's own is used.
  if (!unsubscribe) unsubscribe = UnsubscribeDataAgent;
  const intptr_t subscriber = reinterpret_cast<intptr_t>(window);
  if (barSlot != -1) {
    unsubscribe(barSlot, subscriber, 0);
    barSlot = -1;
  }
  if (trendSlot != -1) {
    unsubscribe(trendSlot, subscriber, 0);
    trendSlot = -1;
  }
}

void AppendOverlay(COverlappedStock *&head, COverlappedStock *record) {
  COverlappedStock **at = &head;
  while (*at) at = &(*at)->next;
  *at = record;
}

// Only market and index are compared; keys that differ just in cls find the same record.
COverlappedStock *FindOverlay(COverlappedStock *head, const STKPTR &key) {
  for (COverlappedStock *r = head; r; r = r->next)
    if (r->stkptr.market == key.market && r->stkptr.index == key.index) return r;
  return nullptr;
}

bool RemoveOverlay(COverlappedStock *&head, COverlappedStock *record, HWND window,
                   COverlappedStock::Unsubscribe unsubscribe) {
  COverlappedStock **at = &head;
  while (*at && *at != record) at = &(*at)->next;
  // A null record would match the end of the walk, so it is refused here.
  if (!record || !*at) return false;
  *at = record->next;
  // Cut loose first: the release and the destructor follow next.
  record->next = nullptr;
  record->ReleaseRequests(window, unsubscribe);
  delete record;
  return true;
}

void ClearOverlays(COverlappedStock *&head, HWND window, COverlappedStock::Unsubscribe unsubscribe) {
  if (!head) return;
  head->ReleaseRequests(window, unsubscribe);
  delete head;
  head = nullptr;
}
