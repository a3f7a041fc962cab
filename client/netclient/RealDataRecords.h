// The real-time record handlers. Each returns the length it expects, -2
// for an unknown market or instrument, or 0 for a record too short to read
// (which changes nothing).
#pragma once

#include <cstdint>

#include "marketdata/MarketRecords.h"

class TRealDataClnt;

// The client gives the trace and test-instrument settings (null: none).
int HandleRealRecord(const TRealDataClnt *client, int type, const uint8_t *body, int length);
// Moves the three price arrays one place back and stores the current
// last, bid 1 and ask 1 (the last where a side is empty) as the newest.
void PushPriceHistory(STKPRICEHIST &hist, const STKREAL &real);
// The side of a trade at `last` against the book's best ask and bid.
uint32_t TradeSide(int32_t ask, int32_t bid, int32_t last);
int OnQuoteRecord(const TRealDataClnt *client, int type, const uint8_t *body, int levels, bool extended);
// The market's clock from a clock record (or an opening status record):
// a new day posts the open status first, then the clock as a minute of the day.
int OnMarketClock(uint16_t marketId, uint32_t date, uint32_t time);
