// Instruments by key, by code and by neighbour, and their reference price.
// A null or out-of-range argument gives null (or the key unchanged), never
// a read past the loaded instruments.
#pragma once

#include <cstdint>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"

class TMarketData;

STKINFO *GetStockInfo(const STKPTR &key);
// Null also when the market has no trading codes.
STKEXINFO *GetStockExInfo(const STKPTR &key);
// The real-time record of the instrument the key names, or null.
STKREAL *GetStockRealData(const STKPTR &key);

// Codes match without regard to case; the first match wins.
STKINFO *FindStockByCode(const char *code, int marketIndex);
STKINFO *FindStockInMarket(const char *code, TMarketData *market);
// That market and every later one; the market of the match is stored back.
STKINFO *FindStockInMarkets(const char *code, int &marketIndex);
// That market, then, with searchAll, every other one in index order.
STKINFO *FindStockByCodeEx(const char *code, int &marketIndex, bool searchAll);

// The next (or previous) instrument of the market, wrapping round; a key of
// another market, or a market without instruments, gives the key unchanged.
STKPTR NextStockOfMarket(TMarketData *market, const STKPTR &key);
STKPTR PrevStockOfMarket(TMarketData *market, const STKPTR &key);

// The previous settlement of a futures instrument, else the previous close;
// when that is 0, the other one. 0 for no entry.
int32_t GetReferencePrice(const STKINFO *entry);
// The same of a given real-time record.
int32_t GetReferencePrice(const STKINFO *entry, const STKREAL &real);
int32_t GetReferencePriceByPtr(const STKPTR &key);
