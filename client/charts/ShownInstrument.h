// What the information panel's pages read of the shown instrument: its
// entries, market and the units its figures are kept in.
#pragma once

#include <cstdint>

#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "views/ViewAttr.h"

struct ShownInstrument {
  STKPTR key;
  const STKINFO *info = nullptr;  // null when the instrument is gone
  TMarketData *market = nullptr;
  int marketKind = -1;
  bool index = false;       // of an index class
  int64_t volumeUnit = 1;   // 0 in the table counts as 1
  double priceUnit = 1;     // likewise
  int decimals = 0;

  explicit ShownInstrument(const VIEW_ATTR_15 &attr)
      : key(attr.stock.market, attr.stock.cls, attr.stock.index), info(GetStockInfo(key)) {
    if (!info) return;
    market = GetMarketData(info->market);
    if (info->market < MarketCount) marketKind = MarketInfo[info->market].kind;
    index = market && market->IsIndexClass(info->cls);
    if (info->volumeMultiplier) volumeUnit = info->volumeMultiplier;
    if (info->priceScale) priceUnit = info->priceScale;
    decimals = info->decimals;
  }
};
