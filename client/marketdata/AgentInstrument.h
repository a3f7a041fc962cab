// What the series operations of a data agent look up of its instrument.
#pragma once

#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/StockKeys.h"

struct AgentInstrument {
  TMarketData *market = nullptr;
  STKINFO *entry = nullptr;
  STKREAL *real = nullptr;
  int index = 0;
  int cls = 0;

  explicit AgentInstrument(uint32_t packedKey) {
    STKPTR key(packedKey);
    if (key.market >= MarketCount || !MarketDataList[key.market]) return;
    TMarketData *m = MarketDataList[key.market];
    if (!m->stockInfo || !m->realData || key.index >= m->loadedCount) return;
    market = m;
    index = key.index;
    entry = &m->stockInfo[index];
    real = &m->realData[index];
    cls = entry->cls;
  }
  bool Valid() const { return market != nullptr; }
  // Zero in a name table would divide by zero: one unit then.
  double ContractSize() const { return entry->contractSize ? entry->contractSize : 1; }
  double PriceScale() const { return entry->priceScale ? entry->priceScale : 1; }
  int VolumeMultiplier() const { return entry->volumeMultiplier ? entry->volumeMultiplier : 1; }
  bool KeepsFloatInterest() const { return market->info.kind == 0 || market->info.kind == 6; }
};
