// Tick and trend series of a data agent: loading from the local caches and
// merging each real-time update.
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/CommonCalculator.h"
#include "foundation/FencedHeap.h"
#include "marketdata/AgentInstrument.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/DataAgent.h"
#include "marketdata/DataLoaders.h"
#include "marketdata/StockLookup.h"
#include "marketdata/HistoryRequests.h"

namespace {

// The least room of a full tick load, in records; a longer file gets its own count plus
// kTickSpare, so that merged ticks still fit behind it.
constexpr int kTickRecords = 12800;
constexpr int kTickSpare = 516;
constexpr int kLatestTickRecords = 566;
// In bytes, unlike the tick sizes: LoadTrend divides it by the record size.
constexpr int kTrendBytes = 84280;
// A series within this many records of its buffer's end is reloaded.
constexpr int kReloadMargin = 64;
constexpr int kLatestTicksAsked = 50;

int32_t Valid(int32_t price) { return CommonCalculator::ValidOrZero(price); }

// Some market kinds keep a float in the integer open interest field. Copying the bytes reads it
// back without converting the number or breaking the aliasing rules.
float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

// Taken from the size of the block itself, so it stays right when a loader has put another block
// in place; zero without a buffer.
int Capacity(const CDataAgent &a) {
  return a.records && a.recordSize > 0 ? static_cast<int>(MemSize(a.records) / static_cast<size_t>(a.recordSize)) : 0;
}

// Keeps the buffer when it holds `records` records.
bool SizeBuffer(CDataAgent &a, int records) {
  size_t bytes = static_cast<size_t>(records) * static_cast<size_t>(a.recordSize);
  if (a.records && MemSize(a.records) >= bytes) return true;
  // The old records are lost here, not copied, so a caller saves what it still needs first. When
  // the allocation fails the agent is left without a buffer.
  MemFree(a.records);
  a.records = static_cast<uint8_t *>(MemAlloc(bytes));
  return a.records != nullptr;
}

TICKREC *Ticks(CDataAgent &a) { return reinterpret_cast<TICKREC *>(a.records); }
TRENDDATA *Trend(CDataAgent &a) { return reinterpret_cast<TRENDDATA *>(a.records); }

// Any direction other than 1 or 2 is collected in `neutral`, which the caller splits evenly
// between the two sides.
void AddByDirection(CDataAgent &a, uint8_t direction, double volume, double &neutral) {
  if (direction == 1)
    a.outerVolume += static_cast<float>(volume);
  else if (direction == 2)
    a.innerVolume += static_cast<float>(volume);
  else
    neutral += volume;
}

// Steps 1 to 6 of both tick loads; false when no buffer could be had.
bool LoadTickSeries(int agent, bool withRequests, bool latest) {
  // Volumes change their meaning on the way: the file's are running totals and stay so through the
  // repairs and the appending of the kept ticks, and only then become the volume of each tick. For
  // a tick agent `period` counts the ticks merged since the load.
  CDataAgent *a = GetDataAgent(agent);
  if (!a) return false;
  NoteAgentChange(agent, -1);
  AgentInstrument inst(a->key);

  // The ticks merged since the last load: the file may not hold them yet.
  std::vector<TICKREC> kept;
  // A period above the count would start the copy before the buffer. With 100 ticks and a period
  // of 3, records 97 to 99 are kept.
  if (a->records && a->period > 0 && static_cast<int>(a->period) <= a->count) {
    TICKREC *old = Ticks(*a);
    kept.assign(old + a->count - a->period, old + a->count);
  }
  // Cleared before the first step that can fail, so a failed load leaves an empty series and no
  // stale sums.
  a->count = 0;
  a->period = 0;
  a->outerVolume = a->innerVolume = 0;
  a->avgAmount = a->avgVolume = 0;

  STKPTR key(a->key);
  // A file of 20000 ticks gets room for 20516; one of 1000 would get 1516 and is raised to 12800.
  int wanted = latest ? kLatestTickRecords : CountTickFile(key) + kTickSpare;
  if (!latest && wanted < kTickRecords) wanted = kTickRecords;
  if (!SizeBuffer(*a, wanted)) return false;

  int n = 0;
  TICKREC *buffer = Ticks(*a);
  uint32_t requester = withRequests ? a->serial : 0;
  if (latest)
    LoadLatestTickFile(&buffer, key, n, requester);
  else
    LoadTickFile(&buffer, key, n, requester);
  // The loader received the address of the pointer, so the block it leaves there is the one the
  // agent has to hold from now on.
  a->records = reinterpret_cast<uint8_t *>(buffer);
  if (!a->records) return false;
  if (!inst.Valid()) return true;

  TICKREC *ticks = Ticks(*a);
  TMarketData *m = inst.market;
  int32_t cutoff = m->GetWeekendCutoff();
  STKREAL &real = *inst.real;
  for (int i = 0; i < n; ++i) {
    TICKREC &t = ticks[i];
    // The year comes from the market's clock. MergeTickRecord puts its time through the same night
    // hours conversion, which keeps loaded and merged ticks on one time scale.
    CDateTime time;
    time.FromTickTime(t.time);
    time.year = m->marketTime.year;
    t.time = CDateTime::FromNightHours(time, cutoff).ToTickTime();
    int32_t price = Valid(t.price);
    if (price != 0) {
      // `real` is the entry of the market table itself, so the quote's high and low are widened
      // for its other readers too; a value still at zero is left alone.
      if (real.high != 0 && price > real.high) real.high = price;
      if (real.low != 0 && price < real.low) real.low = price;
    } else if (i > 0) {
      // The tick before has already been repaired, so a run of missing prices carries the last
      // good one. With a reference of 4980, the prices 0, 5000, 0 become 4980, 5000, 5000.
      price = ticks[i - 1].price;
    } else {
      price = GetReferencePriceByPtr(key);
      if (price == 0) price = static_cast<int32_t>(inst.entry->priceScale);
    }
    t.price = price;
    if (i > 0) {
      // A running total must not fall, or the difference taken later would be negative: 100, 90,
      // 130 becomes 100, 100, 130.
      if (t.volume < ticks[i - 1].volume) t.volume = ticks[i - 1].volume;
      if (inst.KeepsFloatInterest() && AsFloat(t.openInterest) < AsFloat(ticks[i - 1].openInterest))
        t.openInterest = ticks[i - 1].openInterest;
    }
  }

  // Kept ticks are taken from the newest back for as long as the quote's volume covers them. With
  // 1000 in the file, 1030 in the quote and kept volumes of 5, 10 and 20, the last two fit and are
  // appended with the totals 1010 and 1030.
  double fileVolume = n > 0 ? ticks[n - 1].volume : 0;
  if (real.last != 0 && fileVolume < real.volume && !kept.empty()) {
    double sum = fileVolume;
    size_t from = kept.size();
    while (from > 0 && sum + kept[from - 1].volume <= real.volume) sum += kept[--from].volume;
    int room = Capacity(*a) - n;
    for (size_t k = from; k < kept.size() && room > 0; ++k, --room) {
      TICKREC t = kept[k];
      t.volume = (n > 0 ? ticks[n - 1].volume : 0) + kept[k].volume;
      ticks[n++] = t;
      // An appended tick still counts as merged, so the next load saves it again.
      ++a->period;
    }
  }

  // Runs from the end so that each subtraction still finds the running total of the tick before:
  // 100, 100, 130 becomes 100, 0, 30. The first tick keeps its total.
  for (int i = n - 1; i >= 1; --i) {
    double v = ticks[i].volume - ticks[i - 1].volume;
    ticks[i].volume = v < 0 ? 0 : v;
  }
  if (!latest) {
    // One direction coding everywhere: 1 = buyer-initiated = outer volume.
    double neutral = 0;
    for (int i = 0; i < n; ++i) AddByDirection(*a, ticks[i].direction, ticks[i].volume, neutral);
    a->outerVolume += static_cast<float>(neutral / 2);
    a->innerVolume += static_cast<float>(neutral / 2);
    if (!inst.KeepsFloatInterest() && real.volume > 0) {
      for (int i = 0; i < n; ++i) {
        a->avgAmount += static_cast<double>(ticks[i].price) * ticks[i].volume;
        a->avgVolume += ticks[i].volume;
      }
    }
  }
  a->count = n;
  return true;
}

// The validity test has to come first, because an invalid instrument has a null market.
bool OutsideTradingTime(const AgentInstrument &inst) { return !inst.Valid() || !inst.market->IsMarketOpenNow(); }

// Steps 1 to 4 and 6 of both tick merges; the direction step is the caller's.
bool MergeTickRecord(int agent, const STKREAL &real, uint32_t flags, bool latest) {
  // False means that the agent, the trading time or the buffer is lacking; a quote that merely
  // adds no tick returns true.
  CDataAgent *a = GetDataAgent(agent);
  if (!a) return false;
  AgentInstrument inst(a->key);
  if (OutsideTradingTime(inst) || !a->records) return false;
  TICKREC *ticks = Ticks(*a);
  if (a->count >= Capacity(*a) || !(flags & kQuoteNewTrade)) return true;
  if (a->count > 0 && !(ticks[a->count - 1].volume < real.volume) && !inst.market->IsNoVolumeClass(inst.cls))
    return true;

  TMarketData *m = inst.market;
  TICKREC t;
  std::memset(&t, 0, sizeof(t));
  t.time = CDateTime::FromNightHours(m->marketTime, m->GetWeekendCutoff()).ToTickTime();
  t.price = real.last;
  t.volume = real.lastVolume;
  t.openInterest = real.openInterest;
  STKPTR key(a->key);
  if (m->info.kind == 1 && a->count > 0) {
    // Taken in double so that a fall does not wrap around. From 5000 to 5040 with a trade of 10
    // the change is 40, which becomes the tick's volume and causes a request.
    double change = std::fabs(static_cast<double>(t.openInterest) - ticks[a->count - 1].openInterest);
    if (change > t.volume) {
      t.volume = change;
      // Open interest moved more than this trade: ticks were missed.
      if (latest)
        RequestTicks(key.market, key.index, kLatestTicksAsked, a->serial);
      else
        RequestTickHistory(key.market, key.index, a->serial);
    }
  }
  // A first tick or one without volume keeps direction 0 and enters none of the sums.
  if (a->count > 0 && t.volume > 0) {
    if (!latest && !inst.KeepsFloatInterest()) {
      a->avgAmount += t.volume * t.price;
      a->avgVolume += t.volume;
    }
    if (flags & kQuoteBuyer) {
      t.direction = 1;
      if (!latest) a->outerVolume += static_cast<float>(t.volume);
    } else if (flags & kQuoteSeller) {
      t.direction = 2;
      if (!latest) a->innerVolume += static_cast<float>(t.volume);
    } else {
      t.direction = 3;
      if (!latest) {
        a->outerVolume += static_cast<float>(t.volume / 2);
        a->innerVolume += static_cast<float>(t.volume / 2);
      }
    }
  }
  // Noted before the count goes up, while it is still the index of the new tick.
  NoteAgentChange(agent, a->count);
  ticks[a->count++] = t;
  ++a->period;
  // The reload takes its buffer size from the file again and carries over the merged ticks counted
  // in `period`. A buffer of exactly 566 records is reloaded when it holds 502.
  if (a->count >= Capacity(*a) - kReloadMargin) LoadTickSeries(agent, true, latest);
  return true;
}

}  // namespace

bool CDataAgent::LoadTicks(int agent, bool withRequests) { return LoadTickSeries(agent, withRequests, false); }
// Leaves the outer and inner volumes and the average sums at zero, and MergeLatestTick does not
// add to them either.
bool CDataAgent::LoadLatestTicks(int agent, bool withRequests) { return LoadTickSeries(agent, withRequests, true); }
bool CDataAgent::MergeTick(int agent, const STKREAL &real, uint32_t flags) {
  return MergeTickRecord(agent, real, flags, false);
}
bool CDataAgent::MergeLatestTick(int agent, const STKREAL &real, uint32_t flags) {
  return MergeTickRecord(agent, real, flags, true);
}

// Repairs the stored minutes in ascending order, each from the repaired one before it, and then
// sets the average sums so that MergeTrendMinute can go on from them. True with a count of zero
// means that there was nothing usable to show.
bool CDataAgent::LoadTrend(int agent, bool withRequests) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a) return false;
  NoteAgentChange(agent, -1);
  a->count = 0;
  a->outerVolume = a->innerVolume = 0;
  a->avgAmount = a->avgVolume = 0;
  if (!SizeBuffer(*a, kTrendBytes / static_cast<int>(sizeof(TRENDDATA)))) return false;
  AgentInstrument inst(a->key);
  STKPTR key(a->key);
  TRENDHEAD head;
  std::memset(&head, 0, sizeof(head));
  int n = 0;
  TRENDDATA *buffer = Trend(*a);
  LoadTrendFile(&buffer, key, n, &head, withRequests ? a->serial : 0);
  a->records = reinterpret_cast<uint8_t *>(buffer);
  if (!a->records) return false;
  if (!inst.Valid() || n <= 0) return true;

  TMarketData *m = inst.market;
  STKREAL &real = *inst.real;
  a->outerVolume = head.outerVolume;
  a->innerVolume = head.innerVolume;
  int32_t reference = IsFuturesClass(inst.entry) ? head.preSettle : head.preClose;

  // Cuts records beyond the current minute. In state 2 with current minute 30 the limit is 32
  // records, matching MergeTrendMinute, which then writes index 31 and sets the count to 32.
  int limit = 1;
  if (m->marketState == 2)
    limit = m->IsBeforeClassOpen(inst.cls) ? 1 : m->ClassCurrentMinute(inst.cls) + 2;
  else if (m->marketState == 0)
    limit = m->ClassMinutesPerDay(inst.cls) + 1;
  if (n > limit) n = limit;

  TRENDDATA *t = Trend(*a);
  for (int i = 0; i < n; ++i) {
    TRENDDATA &r = t[i];
    r.price = Valid(r.price);
    r.open = Valid(r.open);
    r.high = Valid(r.high);
    r.low = Valid(r.low);
    r.average = Valid(r.average);
    if (r.high != 0 && real.high != 0 && r.high > real.high) real.high = r.high;
    if (r.low != 0 && real.low != 0 && r.low < real.low) real.low = r.low;
    if (real.last == 0) real.last = r.price;
    // The first and the last record keep a zero open, high or low; only the ones between are
    // filled in.
    bool edge = i == 0 || i == n - 1;
    // A minute without a price becomes a flat copy of the one before, with its running volume and
    // amount. Only the stored average survives, and a zero there is filled in at the end of the
    // pass.
    if (r.price == 0 && n > 1) {
      const TRENDDATA *prev = i > 0 ? &t[i - 1] : nullptr;
      int32_t price = prev ? prev->price : reference;
      if (!prev && price == 0) price = GetReferencePrice(inst.entry);
      TRENDDATA f;
      std::memset(&f, 0, sizeof(f));
      f.price = price;
      f.volume = prev ? prev->volume : 0;
      f.amount = prev ? prev->amount : 0;
      f.openInterest = prev ? prev->openInterest : head.preOpenInterest ? head.preOpenInterest : real.preOpenInterest;
      if (!edge) f.open = f.high = f.low = price;
      if (prev) {
        f.count0 = prev->count0;
        f.count1 = prev->count1;
        f.count2 = prev->count2;
      }
      f.average = r.average;
      r = f;
    }
    if (!edge) {
      // With a previous price of 5000 and a price of 5010, an empty minute range becomes open
      // 5000, low 5000, high 5010. The open has to be set first, as the other two use it.
      if (r.open == 0) r.open = t[i - 1].price;
      if (r.low == 0) r.low = r.open < r.price ? r.open : r.price;
      if (r.high == 0) r.high = r.open > r.price ? r.open : r.price;
    }
    if (i > 0) {
      if (r.volume < t[i - 1].volume) r.volume = t[i - 1].volume;
      // A NaN compares false with everything and would pass the second test alone, then spread
      // through the later amounts.
      if (!std::isfinite(r.amount) || r.amount < t[i - 1].amount) r.amount = t[i - 1].amount;
    } else if (!std::isfinite(r.amount)) {
      r.amount = 0;
    }
    if (r.average == 0) r.average = i > 0 ? t[i - 1].average : r.price;
  }
  bool anyPrice = false;
  for (int i = 0; i < n && !anyPrice; ++i) anyPrice = t[i].price != 0;
  // Such a series counts as empty, so the next merged quote builds it from minute 0.
  if ((n == 1 && t[0].open == 0) || !anyPrice) n = 0;
  a->count = n;
  if (n == 0) return true;

  const TRENDDATA &last = t[n - 1];
  double size = inst.ContractSize(), scale = inst.PriceScale();
  // The sums are the inverse of the average formula in MergeTrendMinute. In case 2 an average of
  // 5000, volume 10, size 300 and scale 100 give an amount of 150000, and 100 * 150000 / (10 *
  // 300) is 5000 again.
  switch (m->GetAvgSet()) {
    case 1:
      a->avgAmount = last.amount;
      a->avgVolume = last.volume;
      break;
    case 2:
      a->avgAmount = last.average * last.volume * size / scale;
      a->avgVolume = last.volume;
      if (real.volume < last.volume) real.volume = last.volume;
      break;
    default:
      a->avgAmount = head.updateCount * static_cast<double>(last.average) * size / scale;
      a->avgVolume = head.updateCount;
      break;
  }
  return true;
}

bool CDataAgent::MergeTrendMinute(int agent, const STKREAL &real, uint32_t flags, int &change) {
  change = 0;
  CDataAgent *a = GetDataAgent(agent);
  if (!a) return false;
  AgentInstrument inst(a->key);
  if (OutsideTradingTime(inst) || !a->records) return false;
  TMarketData *m = inst.market;
  TRENDDATA *t = Trend(*a);
  bool noVolume = m->IsNoVolumeClass(inst.cls);
  STKPTR key(a->key);

  // Trend volumes are running totals, so a quote whose total is not above the last minute's brings
  // nothing new, except for a class without volume.
  if ((flags & kQuoteNewTrade) && (a->count == 0 || t[a->count - 1].volume < real.volume || noVolume)) {
    int mi = 0;
    if (m->marketState == 2)
      mi = m->IsBeforeClassOpen(inst.cls) ? 0 : m->ClassCurrentMinute(inst.cls) + 1;
    else if (m->marketState == 0)
      mi = m->ClassMinutesPerDay(inst.cls);
    double interestChange = 0;
    bool wrote = false;
    // Both branches below may also rewrite the minute before mi.
    const int changedFrom = a->count < mi - 1 ? a->count : mi > 0 ? mi - 1 : 0;
    if (mi + 1 > Capacity(*a)) {
      // A session longer than the buffer: nothing can be written for it.
    } else if (a->count == mi + 1) {
      // The current minute already has its record: it takes the quote's price and widens its
      // range. A count above mi + 1 matches neither branch and nothing is written.
      TRENDDATA &r = t[mi];
      int32_t price = real.last;
      // Read before the field is overwritten, as the change is measured against it below.
      uint32_t formerInterest = r.openInterest;
      r.price = price;
      r.openInterest = real.openInterest;
      r.count0 = real.indexCounts[0];
      r.count1 = real.indexCounts[1];
      r.count2 = static_cast<uint32_t>(real.indexCounts[2]);
      if (mi > 0 && !(r.amount > 0.000001)) r.amount = t[mi - 1].amount;
      // When the quote's total lies below the minute before, that minute is set back if the one
      // before it allows: with 900 and 1000 stored and a quote of 950, they become 900 and 900 and
      // this minute gets 950. A quote below both leaves the volumes as they are.
      if (mi == 0 || !(real.volume < t[mi - 1].volume)) {
        r.volume = real.volume;
        r.amount = real.amount;
      } else if (mi == 1) {
        r.volume = t[0].volume;
        r.amount = t[0].amount;
      } else if (!(real.volume < t[mi - 2].volume)) {
        t[mi - 1].volume = t[mi - 2].volume;
        t[mi - 1].amount = t[mi - 2].amount;
        r.volume = real.volume;
        r.amount = real.amount;
      }
      if (r.open == 0) r.open = price;
      if (r.high == 0 || price > r.high) r.high = price;
      if (r.low == 0 || price < r.low) r.low = price;
      interestChange = static_cast<double>(real.openInterest) - formerInterest;
      wrote = true;
    } else if (a->count < mi + 1) {
      // Fills the minutes without a quote with flat records. With 10 records and mi = 13, indexes
      // 10 to 12 are filled, 13 takes the quote and the count becomes 14.
      for (int k = a->count; k < mi; ++k) {
        const TRENDDATA *prev = k > 0 ? &t[k - 1] : nullptr;
        TRENDDATA f;
        std::memset(&f, 0, sizeof(f));
        if (prev) {
          f.price = prev->price;
        } else {
          // The quote's open stands in for minute 0 only when the quote falls in the minute right
          // after it; a later start uses the reference price.
          f.price = mi == 1 && real.open != 0 ? real.open : GetReferencePrice(inst.entry);
          if (f.price == 0) f.price = static_cast<int32_t>(inst.entry->priceScale);
        }
        f.volume = prev ? prev->volume : 0;
        f.amount = prev ? prev->amount : 0;
        f.openInterest = inst.KeepsFloatInterest() ? 0 : prev ? prev->openInterest : real.preOpenInterest;
        f.open = f.high = f.low = f.price;
        f.average = prev ? prev->average : f.price;
        if (prev) {
          f.count0 = prev->count0;
          f.count1 = prev->count1;
          f.count2 = prev->count2;
        }
        t[k] = f;
      }
      TRENDDATA r;
      std::memset(&r, 0, sizeof(r));
      r.price = real.last;
      r.openInterest = real.openInterest;
      r.count0 = real.indexCounts[0];
      r.count1 = real.indexCounts[1];
      r.count2 = static_cast<uint32_t>(real.indexCounts[2]);
      // The same correction of the running totals as above, but a quote below both earlier minutes
      // takes over the totals of the last one.
      if (mi == 0 || !(t[mi - 1].volume > real.volume)) {
        r.volume = real.volume;
        r.amount = real.amount;
      } else if (mi > 1 && !(real.volume < t[mi - 2].volume)) {
        t[mi - 1].volume = t[mi - 2].volume;
        t[mi - 1].amount = t[mi - 2].amount;
        r.volume = real.volume;
        r.amount = real.amount;
      } else {
        r.volume = t[mi - 1].volume;
        r.amount = t[mi - 1].amount;
      }
      r.open = r.high = r.low = r.price;
      r.average = mi > 0 ? t[mi - 1].average : r.price;
      t[mi] = r;
      a->count = mi + 1;
      interestChange = mi == 0 ? 0 : static_cast<double>(real.openInterest) - t[mi - 1].openInterest;
      wrote = true;
    }

    if (wrote) NoteAgentChange(agent, changedFrom);
    if (wrote && a->count == mi + 1) {
      double traded = real.lastVolume;
      // Open interest that moved by more than the last trade means that quotes were missed, so the
      // trend is requested again.
      if (m->info.kind == 1 && mi > 0 && std::fabs(interestChange) > traded)
        RequestTrend(key.market, key.index, a->serial);
      if (traded > 0) {
        if (flags & kQuoteBuyer) {
          a->outerVolume += static_cast<float>(traded);
        } else if (flags & kQuoteSeller) {
          a->innerVolume += static_cast<float>(traded);
        } else {
          a->outerVolume += static_cast<float>(traded / 2);
          a->innerVolume += static_cast<float>(traded / 2);
        }
      }
      double size = inst.ContractSize(), scale = inst.PriceScale();
      switch (m->GetAvgSet()) {
        case 1:
          a->avgAmount = real.amount;
          a->avgVolume = real.volume;
          break;
        case 2:
          // Only volume not yet counted is weighted with the last price: from 1000 to 1010 adds 10
          // units. The default case gives every merged quote the weight 1 instead.
          if (real.volume > a->avgVolume) {
            a->avgAmount += size * (real.volume - a->avgVolume) * real.last / scale;
            a->avgVolume = real.volume;
          }
          break;
        default:
          a->avgAmount += real.last * size / scale;
          a->avgVolume += 1;
          break;
      }
      TRENDDATA &r = t[mi];
      if (a->avgVolume > 0)
        r.average = static_cast<int32_t>(scale * a->avgAmount / (a->avgVolume * size));
      else
        r.average = mi == 0 ? r.price : t[mi - 1].average;
    }
    if (a->count >= Capacity(*a) - kReloadMargin) {
      LoadTrend(agent, true);
      // LoadTrend may have replaced the buffer, so the old pointer into it must not be used any
      // more.
      a = GetDataAgent(agent);
      t = Trend(*a);
    }
  }

  // The buffer and the count are tested before t[0], since the reload above can leave the agent
  // without either.
  if (a->records && a->count > 0 && t[0].price == 0 && (real.volume > 0 || noVolume) &&
      (real.preClose != 0 || real.preSettle != 0)) {
    // Trading began while the series still lacks its opening: read it again.
    LoadTrend(agent, false);
    change = 100;
  }
  return true;
}
