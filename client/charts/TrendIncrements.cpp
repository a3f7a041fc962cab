/*
 * Copies a minute trend and turns its running totals into what each minute added, working in the
 * destination. Volumes 100, 250, 240 become 100, 150, 0. The copy is a memmove, so source and
 * destination may overlap.
 */
#include "charts/TrendIncrements.h"

#include <cstring>

#include "marketdata/DataFileRecords.h"

int CopyTrendAsIncrements(const STKPTR &, const TRENDDATA *source, int count, TRENDDATA *destination) {
  if (count <= 0) return 0;
  std::memmove(destination, source, sizeof(TRENDDATA) * static_cast<size_t>(count));
  // From the end down, so that the record before still holds its total.
  for (int i = count - 1; i >= 1; --i) {
    destination[i].volume = TotalIncrement(destination[i].volume, destination[i - 1].volume);
    destination[i].amount = TotalIncrement(destination[i].amount, destination[i - 1].amount);
  }
  if (!std::isfinite(destination[0].volume)) destination[0].volume = 0;
  if (!std::isfinite(destination[0].amount)) destination[0].amount = 0;
  return count;
}
