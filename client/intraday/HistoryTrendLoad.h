// A recalled day's minutes: the history-trend store's records turned into
// the day series' minute records, the minutes without trades filled from
// the minute before, and the totals kept from falling.
#pragma once

#include <cstdint>

#include "foundation/CDateTime.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/StockKeys.h"

// A day has at most 1441 minutes; more records than that are cut.
constexpr int kHistoryTrendRecords = 1441;

// Field by field, as the two records lay their bytes out; `count` is not
// bounded here (the caller's buffers are).
void ConvertHistoryTrend(const HTRENDREC *source, int count, TRENDDATA *destination);

// Closes the gaps of a converted day in place. `classCode` is the class code
// of the view's own instrument: it decides whether an empty first minute
// starts at the previous close or at the previous settlement.
void FillHistoryGaps(int classCode, TRENDDATA *records, int count, const TRENDHEAD &head);

// The class code of the instrument's class; 0 when it names none.
int ClassCodeOf(const STKPTR &key);

// Where recalled days are read (LoadHistoryTrend's signature); tests put a
// stand-in in. Null restores LoadHistoryTrend.
using HistoryTrendReader = bool (*)(const STKPTR &key, PackedDateTime date, HTRENDREC *buffer, int &count,
                                    int32_t &referencePrice, uint32_t requester, HTRENDHEAD *head);
void SetHistoryTrendReader(HistoryTrendReader reader);

struct HistoryDayRead {
  int count = -1;         // records read, -1 when the read failed or no buffer could be had
  int32_t referencePrice = 0;
  bool noMemory = false;  // the user was told
};

// Reads the trading day `tradeDay` of `key` into `destination` (room for
// kHistoryTrendRecords) as per-minute increments. A day the local store
// lacks is asked of the server with `requester` as its cookie (0 asks
// nothing). `viewClassCode` is that of the view's own instrument.
HistoryDayRead LoadHistoryTrendMinutes(const STKPTR &key, int viewClassCode, const CDateTime &tradeDay,
                                       uint32_t requester, TRENDDATA *destination);
