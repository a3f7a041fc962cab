/*
 * Counts the unit's digits by repeated integer division, so the power of ten is exact; a unit
 * below 10, zero included, gives 1.
 */
#include "intraday/PriceDivisor.h"

#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"

int PriceDivisorOf(uint32_t priceUnit, int decimals) {
  int digits = 0;
  for (uint32_t u = priceUnit; u >= 10; u /= 10) ++digits;
  int divisor = 1;
  for (int i = digits - decimals; i > 0; --i) divisor *= 10;
  return divisor;
}

int GetPriceDivisor(const STKPTR &instrument) {
  const STKINFO *info = GetStockInfo(instrument);
  return info ? PriceDivisorOf(info->priceScale, info->decimals) : 0;
}
