/*
 * Turns a day's trend records, whose volume and amount are running totals, into one-minute bars.
 * Record 0 precedes the first minute and is merged into bar 0; record r fills bar r - 1. Gaps at
 * the end are filled, times are set, and only then are totals turned into per-minute figures.
 */
#include "marketdata/TrendBars.h"

#include <cstring>

#include "marketdata/AgentInstrument.h"
#include "marketdata/DataAgent.h"

namespace {

// A zero open, high or low counts as not given and takes the record's price.
void FromRecord(KLINEDATA &bar, const TRENDDATA &r) {
  bar.open = r.open ? r.open : r.price;
  bar.high = r.high ? r.high : r.price;
  bar.low = r.low ? r.low : r.price;
  bar.close = r.price;
  bar.volume = r.volume;
  bar.openInterest = static_cast<int32_t>(r.openInterest);
  bar.amount = static_cast<float>(r.amount);
}

}  // namespace

int TrendToMinuteBars(const STKPTR &key, const TRENDDATA *trend, int trendCount, KLINEDATA *output) {
  AgentInstrument inst(static_cast<uint32_t>(key));
  if (!inst.Valid() || !trend || trendCount <= 0 || !output) return 0;
  TMarketData *m = inst.market;
  int n = m->ClassMinutesPerDay(inst.cls);
  // At minute index 30 the day so far has 31 bars.
  if (m->IsNotClosed()) n = m->ClassCurrentMinute(inst.cls) + 1;
  if (n > kMinuteBarCapacity) n = kMinuteBarCapacity;
  if (n <= 0) return 0;
  std::memset(output, 0, sizeof(KLINEDATA) * static_cast<size_t>(n));

  int filled = 0;
  for (int r = 1; r < trendCount && r - 1 < n; ++r) {
    FromRecord(output[r - 1], trend[r]);
    filled = r;
  }
  const TRENDDATA &pre = trend[0];
  if (pre.open != 0) {
    KLINEDATA &bar = output[0];
    bar.open = pre.open;
    bar.close = pre.price;
    bar.high = pre.high;
    bar.low = pre.low;
    bar.volume = pre.volume;
    bar.openInterest = static_cast<int32_t>(pre.openInterest);
    bar.amount = static_cast<float>(pre.amount);
    // The first minute's totals already include what came before it, so they replace the earlier
    // ones instead of being added.
    if (trendCount > 1) {
      const TRENDDATA &first = trend[1];
      bar.close = first.price;
      if (first.high > bar.high) bar.high = first.high;
      if (first.low < bar.low) bar.low = first.low;
      bar.volume = first.volume;
      bar.openInterest = static_cast<int32_t>(first.openInterest);
      bar.amount = static_cast<float>(first.amount);
    }
    if (filled == 0) filled = 1;
  } else if (trendCount == 1) {
    FromRecord(output[0], pre);
    output[0].open = 0;
    filled = 1;
  }
  // Carrying the totals on makes these bars' volume 0 after the subtraction below. With nothing
  // filled, k starts at 0 and the bars keep zero prices.
  for (int k = filled; k < n && k > 0; ++k) {
    const KLINEDATA &prev = output[k - 1];
    KLINEDATA &bar = output[k];
    bar.open = bar.high = bar.low = bar.close = prev.close;
    bar.volume = prev.volume;
    bar.openInterest = prev.openInterest;
    bar.amount = prev.amount;
  }

  int32_t cutoff = m->GetWeekendCutoff();
  for (int k = 0; k < n; ++k) {
    int clock = m->SessionMinuteToClock(k, inst.cls);
    CDateTime t = m->marketTime;
    t.hour = clock / 60;
    t.minute = clock % 60;
    t.second = 0;
    t = CDateTime::FromNightHours(t, cutoff);
    if (t.IsValid()) {
      // The minute starting 23:59 is keyed 00:00 of the next day.
      if (++t.minute == 60) {
        t.minute = 0;
        if (++t.hour == 24) {
          t.hour = 0;
          t.NextDay();
        }
      }
    }
    output[k].time = t.ToPacked();
  }
  // Runs backwards so that each predecessor is still a total: 100, 150, 180 become 100, 50, 30.
  for (int k = n - 1; k >= 1; --k) {
    output[k].volume -= output[k - 1].volume;
    output[k].amount -= output[k - 1].amount;
  }
  return n;
}
