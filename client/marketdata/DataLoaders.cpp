/*
 * Resolves instrument keys to loaded markets and copies their locally stored ticks, trends and day
 * bars out to callers. The tick and trend loaders share one path: find the market, count the
 * records held, make the buffer large enough, then read. Where a loader is given a requester it
 * also passes a request to the history request functions, before, after or instead of the read
 * depending on the loader. The market list is the shared state, so a key resolves only once its
 * market is loaded.
 */
#include "marketdata/DataLoaders.h"

#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/HistoryRequests.h"

namespace {

constexpr int kLatestTicksAsked = 50;

// Gives null unless the market exists, has its stock table, and the index lies below loadedCount.
TMarketData *MarketOf(const STKPTR &key) {
  if (key.market >= MarketCount) return nullptr;
  TMarketData *m = MarketDataList[key.market];
  if (!m || !m->stockInfo || key.index >= m->loadedCount) return nullptr;
  return m;
}

// Keeps the caller's buffer when it holds `count` records.
template <class T>
bool EnsureBuffer(T **buffer, int count) {
  size_t bytes = sizeof(T) * static_cast<size_t>(count);
  if (*buffer && MemSize(*buffer) >= bytes) return true;
  // The old block is freed first and its records are not carried over. If the allocation fails,
  // the caller's pointer is left null.
  MemFree(*buffer);
  *buffer = static_cast<T *>(MemAlloc(bytes));
  return *buffer != nullptr;
}

}  // namespace

bool LoadTickFile(TICKREC **buffer, const STKPTR &key, int &count, uint32_t requester) {
  count = 0;
  TMarketData *m = MarketOf(key);
  if (!buffer || !m) return false;
  int held = m->CountTicks(key.index);
  // An instrument with no ticks is a success with count 0, and the buffer stays untouched.
  if (held == 0) {
    if (requester) RequestTickHistory(key.market, key.index, requester);
    return true;
  }
  if (!EnsureBuffer(buffer, held)) return false;
  count = held;
  bool read = m->ReadTicks(*buffer, key.index, count);
  if (requester) RequestTickHistory(key.market, key.index, requester);
  return read;
}

bool LoadLatestTickFile(TICKREC **buffer, const STKPTR &key, int &count, uint32_t requester) {
  count = 0;
  TMarketData *m = MarketOf(key);
  if (!buffer || !m) return false;
  // Asked before the local count, so the request goes out even when nothing is held.
  if (requester) RequestTicks(key.market, key.index, kLatestTicksAsked, requester);
  int held = m->CountLatestTicks(key.index);
  if (held == 0) return true;
  if (!EnsureBuffer(buffer, held)) return false;
  count = held;
  return m->ReadLatestTicks(*buffer, key.index, count);
}

bool LoadTrendFile(TRENDDATA **buffer, const STKPTR &key, int &count, TRENDHEAD *head, uint32_t requester) {
  count = 0;
  TMarketData *m = MarketOf(key);
  if (!buffer || !m) return false;
  if (requester) RequestTrend(key.market, key.index, requester);
  int held = m->CountTrend(key.index);
  if (held == 0) return true;
  if (!EnsureBuffer(buffer, held)) return false;
  count = held;
  return m->ReadTrend(*buffer, key.index, count, head);
}

int CountTickFile(const STKPTR &key) {
  TMarketData *m = MarketOf(key);
  return m ? m->CountTicks(key.index) : 0;
}

bool LoadHistoryTrend(const STKPTR &key, PackedDateTime date, HTRENDREC *buffer, int &count,
                      int32_t &referencePrice, uint32_t requester, HTRENDHEAD *head) {
  count = 0;
  TMarketData *m = MarketOf(key);
  if (!m) return false;
  // The server is asked only when the local store cannot supply the day.
  if (m->ReadHistoryTrend(key.index, date, buffer, count, referencePrice, head)) return true;
  if (requester) RequestHistoryTrend(key.market, key.index, date, requester);
  return false;
}

bool GetHistoryTrendDays(const STKPTR &key, PackedDateTime date) {
  TMarketData *m = MarketOf(key);
  return m && m->ReadHistoryTrendDays(key.index, date);
}

bool GetDayBar(int marketIndex, const char *code, PackedDateTime date, KLINEDATA out[2]) {
  if (!out || !code || !*code || marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex])
    return false;
  return MarketDataList[marketIndex]->FindDayBar(code, date, out);
}

bool ReadTrendFile(int marketIndex, const char *code, PackedDateTime date, TRENDHEAD *head) {
  if (!head || !code || !*code || marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex])
    return false;
  return MarketDataList[marketIndex]->ReadTrendByCode(code, date, head);
}
