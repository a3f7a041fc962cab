/*
 * Answers rights questions from two process-wide tables, one searched by market id, the other
 * tested bit by bit.
 */
#include "netclient/MarketRights.h"

#include <cstring>

#include "marketdata/MarketTable.h"

MarketRight MarketRightsTable[256];
uint8_t FeatureRightsMap[16];

int HasMarketRight(int marketIndex, int cls) {
  if (marketIndex < 0 || marketIndex >= 256 || cls < 0 || cls >= 32) return 0;
  const uint16_t id = GetMarketId(marketIndex);
  for (const MarketRight &right : MarketRightsTable)
    if (right.marketId == id) return (right.mask & (0x80000000U >> cls)) ? 1 : 0;
  return 0;
}

int HasFeatureRight(int n) {
  if (n < 1 || n > 128) return 0;
  // Feature 10 is in byte 9 / 8 = 1, under mask 0x80 >> 1 = 0x40.
  return (FeatureRightsMap[(n - 1) / 8] & (0x80 >> ((n - 1) % 8))) ? 1 : 0;
}

void ClearRights() {
  std::memset(MarketRightsTable, 0, sizeof MarketRightsTable);
  std::memset(FeatureRightsMap, 0, sizeof FeatureRightsMap);
}
