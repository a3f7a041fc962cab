/*
 * Looks up markets by index, id or folder name, and classes by key, with linear searches over the
 * shared market tables. It also keeps the list of futures markets, which registration fills and
 * the later functions read.
 */
#include <cstring>

#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"

TMarketData *GetMarketData(int marketIndex) {
  // An index out of range falls back to market 0, unlike the id lookup below, which gives 0 as
  // "none".
  if (marketIndex < 0 || marketIndex >= MarketCount) marketIndex = 0;
  return MarketDataList[marketIndex];
}

uint16_t GetMarketId(int marketIndex) {
  if (marketIndex < 0 || marketIndex >= MarketCount) return 0;
  return MarketInfo[marketIndex].id;
}

uint8_t GetMarketIndex(uint16_t marketId) {
  for (int i = 0; i < MarketCount; ++i)
    if (MarketInfo[i].id == marketId) return static_cast<uint8_t>(i);
  // 255 means not found, and GetMarketDataById turns it into null.
  return 255;
}

TMarketData *GetMarketDataById(uint16_t marketId) {
  uint8_t index = GetMarketIndex(marketId);
  return index == 255 ? nullptr : MarketDataList[index];
}

TMarketData *FindMarketByName(const char *folder) {
  if (!folder || !*folder) return nullptr;
  for (int i = 0; i < MarketCount; ++i)
    if (SameTextNoCase(MarketInfo[i].folder, folder)) return MarketDataList[i];
  return nullptr;
}

int FindClassByKey(int marketIndex, const char *key) {
  if (marketIndex < 0 || marketIndex >= MarketCount || !key) return -1;
  const MKTINFO &info = MarketInfo[marketIndex];
  for (int c = 0; c < info.classCount && c < kMaxClasses; ++c)
    if (SameTextNoCase(info.classes[c].key, key)) return c;
  return -1;
}

bool IsMainIndexCode(int marketIndex, const char *code) {
  static const struct {
    const char *code;
    uint16_t market;
  } kMainIndexes[] = {
      {"000001", 1000}, {"000002", 1000}, {"000003", 1000}, {"000300", 1000}, {"399001", 1001},
      {"399002", 1001}, {"399003", 1001}, {"399005", 1001}, {"399006", 1001},
  };
  if (!code) return false;
  // An invalid index gives id 0, which matches no entry. The id is part of the match, so "000001"
  // counts only in market 1000.
  uint16_t id = GetMarketId(marketIndex);
  for (const auto &entry : kMainIndexes)
    if (entry.market == id && std::strcmp(entry.code, code) == 0) return true;
  return false;
}

// Registering a market again returns its existing position and adds nothing.
int RegisterFuturesMarket(uint8_t marketIndex) {
  for (uint32_t n = 0; n < FuturesMarkets.count; ++n)
    if (FuturesMarkets.index[n] == marketIndex) return static_cast<int>(n);
  // Each market index appears once, so the 256 slots never overflow.
  FuturesMarkets.index[FuturesMarkets.count] = marketIndex;
  return static_cast<int>(FuturesMarkets.count++);
}

bool IsFuturesMarket(uint8_t marketIndex) {
  for (uint32_t n = 0; n < FuturesMarkets.count; ++n)
    if (FuturesMarkets.index[n] == marketIndex) return true;
  return false;
}

int GetFuturesMarketCount() { return static_cast<int>(FuturesMarkets.count); }

uint8_t GetFuturesMarketIndex(int n) {
  // The 0 for a position out of range is also a valid market index, so callers should keep n below
  // GetFuturesMarketCount.
  if (n < 0 || static_cast<uint32_t>(n) >= FuturesMarkets.count) return 0;
  return FuturesMarkets.index[n];
}
