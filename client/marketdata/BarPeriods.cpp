/*
 * Turns stored or live bars into the bars of a chart period by folding runs of neighbouring bars
 * into one. LoadBars picks the base file, has ReadBars fill the shared bar buffer and passes the
 * newest bars that fit to AggregateBars; AggregateMinuteBars does the same folding for one-minute
 * input. Both end in Group, which leaves the decision where a bar ends to a small predicate. Input
 * must be in time order, oldest first, since only neighbours are compared.
 */
#include "marketdata/BarPeriods.h"

#include <algorithm>
#include <cstring>

#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "foundation/UtilData.h"
#include "marketdata/TMarketData.h"
#include "marketdata/HistoryRequests.h"

namespace {

// The largest stored minute base that divides n: 120 gives 60, 90 gives 5, 7 gives 1. LoadBars
// picks the file with it and AggregateBars the group size, so the two agree.
int BaseOf(int n) { return n % 60 == 0 ? 60 : n % 5 == 0 ? 5 : 1; }

// Writes groups of consecutive bars; `joins` says whether a bar still
// belongs to the group being built.
template <class Joins>
int Group(const KLINEDATA *source, int sourceCount, KLINEDATA *destination, Joins joins) {
  // Each finished group took at least one source bar, so out stays below i at every write and the
  // destination may be the source itself.
  int out = 0;
  int inGroup = 0;
  KLINEDATA building;
  for (int i = 0; i < sourceCount; ++i) {
    // The predicate runs only with a group open, so it never sees the unset building bar.
    if (inGroup > 0 && joins(building, inGroup, source[i])) {
      MergeBar(building, source[i]);
      ++inGroup;
      continue;
    }
    if (inGroup > 0) destination[out++] = building;
    building = source[i];
    inGroup = 1;
  }
  if (inGroup > 0) destination[out++] = building;
  return out;
}

int GroupIntraday(const KLINEDATA *source, int sourceCount, KLINEDATA *destination, const TMarketData *market,
                  int size) {
  // A zero or negative N from the caller becomes groups of one bar.
  if (size < 1) size = 1;
  PackedDateTime groupDay = 0;
  return Group(source, sourceCount, destination, [&](const KLINEDATA &building, int inGroup, const KLINEDATA &b) {
    // The day is taken while the group still holds its first bar, because merging moves
    // building.time on. A group never crosses a trading day: with size 3, a day of 4 bars gives
    // groups of 3 and 1, and the next day starts afresh.
    if (inGroup == 1) groupDay = BarTradingDay(building.time, market);
    return inGroup < size && BarTradingDay(b.time, market) == groupDay;
  });
}

void CopyBars(const KLINEDATA *source, int sourceCount, KLINEDATA *destination, int &count) {
  if (sourceCount > 0 && destination != source) std::memmove(destination, source, sizeof(KLINEDATA) * sourceCount);
  count = sourceCount;
}

}  // namespace

// The open of a is left alone, so the merged bar opens with the first bar of its group and carries
// the time of the last.
void MergeBar(KLINEDATA &a, const KLINEDATA &b) {
  a.time = b.time;
  a.close = b.close;
  a.openInterest = b.openInterest;
  a.settle = b.settle;
  if (b.high > a.high) a.high = b.high;
  if (b.low < a.low) a.low = b.low;
  a.volume += b.volume;
  a.amount += b.amount;
}

PackedDateTime BarTradingDay(PackedDateTime key, const TMarketData *market) {
  // Without a market there are no session hours to go by; clearing the low 11 bits makes keys that
  // differ only there count as one day.
  if (!market) return key & ~0x7FFu;
  CDateTime t;
  t.FromPacked(key);
  CDateTime night =
      CDateTime::ToNightHours(t, market->GetWeekendCutoff(), market->CrossesMidnight(), market->info.closeTime);
  return MakePackedDateTime(static_cast<uint32_t>(night.year), static_cast<uint32_t>(night.month),
                            static_cast<uint32_t>(night.day), 0, 0);
}

void AggregateBars(int p, int n, const KLINEDATA *source, int sourceCount, KLINEDATA *destination, int &count,
                   const TMarketData *market, uint8_t *lastBarComplete) {
  count = 0;
  if (lastBarComplete) *lastBarComplete = 1;
  if (!source || !destination || sourceCount <= 0) return;
  // These periods are stored as they are, so the bars pass through one to one.
  if (p == 0 || p == 1 || p == 4 || p == 7 || p == 8 || (p == 12 && n == 1) ||
      (p == 3 && (n == 1 || n == 5 || n == 60))) {
    CopyBars(source, sourceCount, destination, count);
    return;
  }
  if (p == 9 || p == 10 || p == 11) {
    bool (*same)(PackedDateTime, PackedDateTime) = p == 9 ? IsSameWeek : p == 10 ? IsSameMonth : IsSameQuarter;
    count = Group(source, sourceCount, destination,
                  [same](const KLINEDATA &building, int, const KLINEDATA &b) { return same(building.time, b.time); });
    return;
  }
  if (p == 12) {
    int size = n > 1 ? n : 1;
    count = Group(source, sourceCount, destination,
                  [size](const KLINEDATA &, int inGroup, const KLINEDATA &) { return inGroup < size; });
    // Groups are counted from the first bar given, so 10 bars with N 4 make 4, 4 and 2, and the
    // remainder of 2 clears the flag.
    if (lastBarComplete && sourceCount % size != 0) *lastBarComplete = 0;
    return;
  }
  int size = 1;
  if (p == 2 || p == 5)
    size = 3;
  else if (p == 6)
    size = 6;
  else if (p == 3 || p == 13 || p == 14) {
    int minutes = p == 13 ? 120 : p == 14 ? 240 : n;
    // Size counts base bars, not minutes: 240 minutes are 4 bars of 60, and N 90 is 18 bars of 5.
    size = minutes / BaseOf(minutes);
  } else {
    return;  // no period of its own
  }
  count = GroupIntraday(source, sourceCount, destination, market, size);
}

void AggregateMinuteBars(int p, int n, const KLINEDATA *minuteBars, int sourceCount, KLINEDATA *destination,
                         int &count, const TMarketData *market) {
  count = 0;
  if (!minuteBars || !destination || sourceCount <= 0) return;
  if (p == 1 || (p == 3 && n == 1)) {
    CopyBars(minuteBars, sourceCount, destination, count);
    return;
  }
  // The input is one-minute bars whatever the period, so here the size is the period's minutes.
  // Periods without a case keep size 1 and come out ungrouped.
  int size = 1;
  switch (p) {
    case 2: size = 3; break;
    case 3: size = n; break;
    case 4: size = 5; break;
    case 5: size = 15; break;
    case 6: size = 30; break;
    case 7: size = 60; break;
    case 13: size = 120; break;
    case 14: size = 240; break;
    default: break;
  }
  count = GroupIntraday(minuteBars, sourceCount, destination, market, size);
}

bool LoadBars(KLINEDATA **buffer, int marketIndex, const char *code, int &count, int period, int n, int wanted,
              int reload, uint32_t requester, uint8_t *lastBarComplete, int rebuild) {
  count = 0;
  if (!buffer || !code || !*code || marketIndex < 0 || marketIndex >= MarketCount) return false;
  TMarketData *market = MarketDataList[marketIndex];
  if (!market) return false;

  int base = BaseOf(n);
  int longest = market->longestDay;
  int kind = 0, fileWanted = 0;
  if (period >= 8 && period <= 12) {
    kind = kBarKindDay;
    fileWanted = wanted - 1;
  } else if (period == 4 || period == 5 || period == 6 || (period == 3 && base == 5)) {
    kind = kBarKindMin5;
    // Wanted counts stored bars, not chart bars. With wanted 1000 and a longest day of 240 this
    // asks for 1000 - 48 - 1 = 951, from which ReadBars takes off the longest day and its spare
    // room again.
    fileWanted = wanted - longest / 5 - 1;
  } else if (period == 7 || period == 13 || period == 14 || (period == 3 && base == 60)) {
    kind = kBarKindMin60;
    fileWanted = wanted - longest / 60 - 1;
  } else if (period == 1 || period == 2 || period == 3) {
    kind = kBarKindMin1;
    fileWanted = wanted - longest;
  }

  bool read = false;
  if (kind != 0) {
    KLINEDATA *bars = static_cast<KLINEDATA *>(GetBarBuffer());
    int held = 0;
    read = bars && market->ReadBars(bars, code, held, kind, fileWanted);
    // A missing file still counts as read, with 0 bars; then neither *buffer nor lastBarComplete
    // is touched.
    if (read && held > 0) {
      if (!*buffer) {
        // Room for what was read, never more than the record cap and 16.
        const int fit = std::max(1, std::min(held, (MaxRecords > 0 ? MaxRecords : 0) + 16));
        *buffer = static_cast<KLINEDATA *>(MemAlloc(static_cast<size_t>(fit) * sizeof(KLINEDATA)));
        if (!*buffer) return false;
      }
      // Never more bars than the caller's buffer holds: the newest ones count.
      int room = static_cast<int>(MemSize(*buffer) / sizeof(KLINEDATA));
      // Aggregating never yields more bars than it is given, so limiting the input to the room is
      // enough. With 1000 held and room for 300, the oldest 700 are skipped.
      if (held > room) {
        bars += held - room;
        held = room;
      }
      AggregateBars(period, n, bars, held, *buffer, count, market, lastBarComplete);
    }
  }
  // The request goes out even when nothing was read, so an empty chart can still be filled from
  // the server.
  if (requester) {
    int index = market->GetStockIndex(code);
    if (index >= 0) RequestBars(marketIndex, index, rebuild, period, n, reload, requester);
  }
  return read;
}
