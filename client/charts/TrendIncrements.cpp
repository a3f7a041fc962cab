#include "charts/TrendIncrements.h"

#include <cstring>

#include "marketdata/DataFileRecords.h"

int CopyTrendAsIncrements(const STKPTR &, const TRENDDATA *source, int count, TRENDDATA *destination) {
  if (count <= 0) return 0;
  std::memmove(destination, source, sizeof(TRENDDATA) * static_cast<size_t>(count));
  // From the end down, so that the record before still holds its total.
  for (int i = count - 1; i >= 1; --i) {
    const double volume = destination[i].volume - destination[i - 1].volume;
    const double amount = destination[i].amount - destination[i - 1].amount;
    destination[i].volume = volume < 0 ? 0 : volume;
    destination[i].amount = amount < 0 ? 0 : amount;
  }
  return count;
}
