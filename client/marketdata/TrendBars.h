// Today's minute trend as one-minute bars, keyed by the end of each minute.
#pragma once

#include "marketdata/DataFileRecords.h"
#include "marketdata/StockKeys.h"

// Writes the bars of the day so far (the whole day once the market is
// closed) into `output`, which holds kMinuteBarCapacity bars; volumes and
// amounts per minute. Returns the number of bars.
int TrendToMinuteBars(const STKPTR &key, const TRENDDATA *trend, int trendCount, KLINEDATA *output);
