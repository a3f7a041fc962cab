// Bars of every chart period from the four stored base periods: the reader
// that picks and aggregates the base file, and the two aggregators, over
// stored bars and over the current day's one-minute bars.
//
// Period codes: 1 = 1 minute, 2 = 3 minutes, 3 = N minutes, 4 = 5 minutes,
// 5 = 15 minutes, 6 = 30 minutes, 7 = 60 minutes, 8 = day, 9 = week,
// 10 = month, 11 = quarter, 12 = N days, 13 = 120 minutes, 14 = 240 minutes.
#pragma once

#include <cstdint>

#include "marketdata/DataFileRecords.h"

class TMarketData;

// Reads the base file of the period into the shared bar buffer and
// aggregates it into *buffer (when null, allocated with room for the bars
// read, at most MaxRecords and 16 more; never filled beyond its size). With a requester it also
// asks the server for newer or older bars. The result is that of the read.
bool LoadBars(KLINEDATA **buffer, int marketIndex, const char *code, int &count, int period, int n, int wanted,
              int reload, uint32_t requester, uint8_t *lastBarComplete, int rebuild);

// The destination needs room for `sourceCount` bars. lastBarComplete may be
// null; it is cleared when the last N-day group is short.
void AggregateBars(int period, int n, const KLINEDATA *source, int sourceCount, KLINEDATA *destination, int &count,
                   const TMarketData *market, uint8_t *lastBarComplete);
void AggregateMinuteBars(int period, int n, const KLINEDATA *minuteBars, int sourceCount, KLINEDATA *destination,
                         int &count, const TMarketData *market);

// Folds bar b into the bar being built: b's key, close, open interest and
// settlement; the wider high and low; volume and amount added.
void MergeBar(KLINEDATA &into, const KLINEDATA &b);
// The calendar date of the session a bar's key belongs to: a night bar past
// midnight counts to the evening before.
PackedDateTime BarTradingDay(PackedDateTime key, const TMarketData *market);
