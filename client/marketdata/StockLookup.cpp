/*
 * Turns keys and codes into pointers into the markets' loaded tables, steps from one instrument to
 * its neighbour and picks a reference price. Lookups by key go through one check of market and
 * index; lookups by code rely on the market's own code index. The pointers lead into arrays the
 * market owns, so they must not be kept past its deletion.
 */
#include "marketdata/StockLookup.h"

#include "marketdata/ContractExpiry.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "marketdata/TMarketData.h"

namespace {

TMarketData *LoadedMarket(int marketIndex) {
  if (marketIndex < 0 || marketIndex >= MarketCount) return nullptr;
  return MarketDataList[marketIndex];
}

// The market of the key when the key names one of its loaded instruments.
TMarketData *MarketOfKey(const STKPTR &key) {
  TMarketData *market = LoadedMarket(key.market);
  return market && market->stockInfo && key.index < market->loadedCount ? market : nullptr;
}

}  // namespace

STKINFO *GetStockInfo(const STKPTR &key) {
  TMarketData *market = MarketOfKey(key);
  return market ? &market->stockInfo[key.index] : nullptr;
}

STKEXINFO *GetStockExInfo(const STKPTR &key) {
  TMarketData *market = MarketOfKey(key);
  return market && market->stockExInfo ? &market->stockExInfo[key.index] : nullptr;
}

STKREAL *GetStockRealData(const STKPTR &key) {
  TMarketData *market = MarketOfKey(key);
  return market && market->realData ? &market->realData[key.index] : nullptr;
}

STKINFO *FindStockInMarket(const char *code, TMarketData *market) {
  if (!code || !*code || !market) return nullptr;
  // A market without a name table also answers -1 here, so the table is not touched below.
  int index = market->GetStockIndex(code);
  return index < 0 ? nullptr : &market->stockInfo[index];
}

STKINFO *FindStockByCode(const char *code, int marketIndex) {
  if (marketIndex < 0 || marketIndex >= MarketCount) return nullptr;
  return FindStockInMarket(code, MarketDataList[marketIndex]);
}

STKINFO *FindStockInMarkets(const char *code, int &marketIndex) {
  // A negative start means the whole table. Without a match marketIndex keeps the caller's value.
  for (int m = marketIndex < 0 ? 0 : marketIndex; m < MarketCount; ++m) {
    if (STKINFO *entry = FindStockInMarket(code, MarketDataList[m])) {
      marketIndex = m;
      return entry;
    }
  }
  return nullptr;
}

STKINFO *FindStockByCodeEx(const char *code, int &marketIndex, bool searchAll) {
  if (!code || marketIndex < 0 || marketIndex >= MarketCount) return nullptr;
  STKINFO *entry = FindStockInMarket(code, MarketDataList[marketIndex]);
  if (!entry && searchAll) {
    for (int m = 0; m < MarketCount && !entry; ++m) {
      if (m == marketIndex) continue;
      entry = FindStockInMarket(code, MarketDataList[m]);
      if (entry) marketIndex = m;
    }
  }
  // The entry is looked up again by the market and index stored in it, so the result is null
  // unless these name a loaded instrument.
  return entry ? GetStockInfo(STKPTR(entry)) : nullptr;
}

STKPTR NextStockOfMarket(TMarketData *market, const STKPTR &key) {
  if (!market || key.market != market->marketIndex || market->loadedCount == 0) return key;
  // With 3 instruments, 1 gives 2 and 2 gives 0; an index left over from a longer table also gives
  // 0.
  uint16_t next = key.index + 1 >= market->loadedCount ? 0 : static_cast<uint16_t>(key.index + 1);
  // The class 0 is only a filler: the constructor looks the class up.
  return STKPTR(key.market, 0, next);
}

STKPTR PrevStockOfMarket(TMarketData *market, const STKPTR &key) {
  if (!market || key.market != market->marketIndex || market->loadedCount == 0) return key;
  uint16_t last = static_cast<uint16_t>(market->loadedCount - 1);
  // With 3 instruments, 2 gives 1, while 0 and an index past the end such as 7 both give 2.
  uint16_t prev = key.index == 0 || key.index > last ? last : static_cast<uint16_t>(key.index - 1);
  return STKPTR(key.market, 0, prev);
}

int32_t GetReferencePrice(const STKINFO *entry) {
  if (!entry) return 0;
  // Only the market and index stored in the entry matter here, so a copy of an entry gives the
  // price of the live record too.
  const STKREAL *real = GetStockRealData(STKPTR(entry));
  return real ? GetReferencePrice(entry, *real) : 0;
}

int32_t GetReferencePrice(const STKINFO *entry, const STKREAL &real) {
  const int32_t preClose = real.preClose, preSettle = real.preSettle;
  // A futures instrument with settlement 5000 and close 4990 gives 5000, and 4990 when the
  // settlement is 0; other instruments try the two the other way round.
  if (IsFuturesClass(entry)) return preSettle != 0 ? preSettle : preClose;
  return preClose != 0 ? preClose : preSettle;
}

int32_t GetReferencePriceByPtr(const STKPTR &key) { return GetReferencePrice(GetStockInfo(key)); }
