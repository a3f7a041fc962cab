#include "marketdata/FindBarByTime.h"

#include "marketdata/DataFileRecords.h"

namespace {

// One search for both element kinds; a key between two neighbours ends it at
// once. Keys compare as unsigned 32-bit values.
template <class KeyAt>
int FindExactKey(int count, uint32_t key, KeyAt keyAt) {
  if (count <= 0 || key < keyAt(0) || key > keyAt(count - 1)) return -1;
  int low = 0, high = count - 1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const uint32_t at = keyAt(mid);
    if (key == at) return mid;
    if (key < at) {
      if (mid > 0 && key > keyAt(mid - 1)) return -1;
      high = mid - 1;
    } else {
      if (mid < count - 1 && key < keyAt(mid + 1)) return -1;
      low = mid + 1;
    }
  }
  return -1;
}

}  // namespace

int FindBarByTime(const KLINEDATA *bars, int count, PackedDateTime time) {
  if (!bars) return -1;
  return FindExactKey(count, time, [bars](int i) -> uint32_t { return bars[i].time; });
}

int FindTimeIndex(const uint32_t *keys, int count, uint32_t key) {
  if (!keys) return -1;
  return FindExactKey(count, key, [keys](int i) { return keys[i]; });
}
