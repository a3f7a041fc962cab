/*
 * Finds the bar with exactly the given time key by halving the sorted range, after an early exit
 * for times before the first or after the last bar.
 */
#include "charts/FindBarByTime.h"

#include "marketdata/DataFileRecords.h"

int FindBarByTime(const KLINEDATA *bars, int count, PackedDateTime time) {
  if (!bars || count <= 0) return -1;
  if (time < bars[0].time || time > bars[count - 1].time) return -1;
  int low = 0, high = count - 1;
  while (low <= high) {
    int mid = low + (high - low) / 2;
    uint32_t key = bars[mid].time;
    if (key == time) return mid;
    if (key < time)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}
