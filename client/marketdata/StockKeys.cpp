/*
 * Builds instrument keys and keeps their class byte in step with the market table. Copying or
 * assigning a key looks the class up again, so the copy may carry another class than its source.
 */
#include "marketdata/StockKeys.h"

#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

STKPTR::STKPTR(uint8_t marketIndex, uint8_t, uint16_t stockIndex) : market(marketIndex), cls(255), index(stockIndex) {
  RecomputeClass();
}

STKPTR::STKPTR(uint32_t packed)
    : market(static_cast<uint8_t>(packed)), cls(255), index(static_cast<uint16_t>(packed >> 16)) {
  // Bits 8-15 are dropped: 0x00050302 gives market 2 and instrument 5, and the class 3 is replaced
  // by a lookup.
  RecomputeClass();
}

STKPTR::STKPTR(const STKINFO *entry) : market(0), cls(255), index(0) {
  if (!entry) return;
  market = entry->market;
  cls = entry->cls;
  index = entry->index;
}

STKPTR::STKPTR(const STKPTR &other) : market(other.market), cls(255), index(other.index) { RecomputeClass(); }

STKPTR &STKPTR::operator=(const STKPTR &other) {
  market = other.market;
  index = other.index;
  RecomputeClass();
  return *this;
}

void STKPTR::RecomputeClass() {
  cls = 255;
  // The 255 stays while the market is not loaded, so a key made before the name table arrives
  // names nothing until it is copied or assigned again.
  if (market >= MarketCount) return;
  const TMarketData *data = MarketDataList[market];
  if (!data || index >= data->loadedCount) return;
  cls = data->stockInfo ? data->stockInfo[index].cls : static_cast<uint8_t>(data->info.classCount - 1);
}
