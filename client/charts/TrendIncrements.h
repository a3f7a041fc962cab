// Today's minute trend arrives with running totals of volume and amount;
// the intraday series hold what each minute added.
#pragma once

#include <cmath>

#include "marketdata/StockKeys.h"

struct TRENDDATA;

// What a minute added to a running total: 0 when the total fell or either
// total is not a number (a damaged record adds nothing).
inline double TotalIncrement(double total, double before) {
  const double added = total - before;
  return std::isfinite(added) && added > 0 ? added : 0;
}

// Copies count records and turns the totals of records 1.. into increases
// over the record before (TotalIncrement); record 0 keeps its totals, 0 when
// they are not finite numbers. Gives count, or 0 when count <= 0. The
// instrument is not used.
int CopyTrendAsIncrements(const STKPTR &instrument, const TRENDDATA *source, int count, TRENDDATA *destination);
