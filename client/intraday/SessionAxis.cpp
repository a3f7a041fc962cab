/*
 * Searches a day's axis by clock key and works out the clock minutes that fill it. Both searches
 * compare the hour before the minute, although the minute comes first in their parameters. The two
 * minute functions follow the same rule, one for a whole array and one for a single slot, so they
 * must be changed together.
 */
#include "intraday/SessionAxis.h"

#include "marketdata/TMarketData.h"

namespace {

// -1, 0 or 1 comparing the key with a slot.
int Compare(uint32_t hour, uint32_t minute, const AxisSlot &slot) {
  if (hour != slot.hour) return hour < slot.hour ? -1 : 1;
  if (minute != slot.minute) return minute < slot.minute ? -1 : 1;
  return 0;
}

}  // namespace

int FindAxisSlot(const AxisSlot *axis, int count, uint32_t minute, uint32_t hour) {
  int low = 0, high = count - 1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int c = Compare(hour, minute, axis[mid]);
    if (c == 0) return mid;
    if (c < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

int FindAxisInsertPos(const AxisSlot *axis, int count, uint32_t minute, uint32_t hour) {
  if (count <= 0 || Compare(hour, minute, axis[0]) <= 0) return 0;
  if (Compare(hour, minute, axis[count - 1]) > 0) return count;
  // axis[low] < key <= axis[high]
  int low = 0, high = count - 1;
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    if (Compare(hour, minute, axis[mid]) <= 0)
      high = mid;
    else
      low = mid;
  }
  return high;
}

int SessionSlotCount(const TMarketData &market, int cls) { return market.ClassMinutesPerDay(cls) + 1; }

int SessionSlotMinutes(const TMarketData &market, int cls, int slots, int shift, int32_t *out, int capacity) {
  const int n = slots < capacity ? slots : capacity;
  int32_t previous = 0;
  for (int i = 0; i < n; ++i) {
    int32_t clock = market.SessionMinuteToClock(i, cls) + shift;
    // Tested against slots, not n, so a short buffer does not shift its own last entry.
    if (i == slots - 1) ++clock;
    const int32_t own = clock;
    if (i > 0 && clock > previous + 1) clock = previous + 1;
    out[i] = clock;
    // Keeps the uncut minute, so only the first slot after a break is pulled back: own minutes
    // 689, 780, 781 are written as 689, 690, 781.
    previous = own;
  }
  return n < 0 ? 0 : n;
}

int32_t SessionSlotMinute(const TMarketData &market, int cls, int slots, int shift, int k) {
  auto own = [&](int i) { return market.SessionMinuteToClock(i, cls) + shift + (i == slots - 1 ? 1 : 0); };
  const int32_t clock = own(k);
  if (k <= 0) return clock;
  const int32_t previous = own(k - 1);
  return clock > previous + 1 ? previous + 1 : clock;
}
