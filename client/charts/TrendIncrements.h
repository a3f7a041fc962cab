// Today's minute trend arrives with running totals of volume and amount;
// the intraday series hold what each minute added.
#pragma once

#include "marketdata/StockKeys.h"

struct TRENDDATA;

// Copies count records and turns the totals of records 1.. into increases
// over the record before (a falling total gives 0); record 0 keeps its
// totals. Gives count, or 0 when count <= 0. The instrument is not used.
int CopyTrendAsIncrements(const STKPTR &instrument, const TRENDDATA *source, int count, TRENDDATA *destination);
