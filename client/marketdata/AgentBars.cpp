// Bar series of a data agent: the stored history of its period, then
// today's bars built from the minute trend of its trend agent.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/CommonCalculator.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "marketdata/AgentInstrument.h"
#include "marketdata/BarMenuState.h"
#include "marketdata/BarPeriods.h"
#include "marketdata/DataAgent.h"
#include "foundation/UtilData.h"
#include "marketdata/TrendBars.h"
#include "foundation/PackedDateSteps.h"

bool BarsFromHistoryOnly = false;
bool BarsHalfCount = false;

namespace {

constexpr uint8_t kUiDefaultsFile = 6;

PackedDateTime DateOf(const CDateTime &t) {
  return MakePackedDateTime(static_cast<uint32_t>(t.year), static_cast<uint32_t>(t.month),
                            static_cast<uint32_t>(t.day), 0, 0);
}

// Read again whenever a series reads its history; the rebuilds after each
// quote use the value of the last read instead of the settings file.
bool TodayMinutesOnly(bool readAgain) {
  static int32_t value = 0;
  if (readAgain) value = ConfigureMgr::Instance()->ReadInt(kUiDefaultsFile, "UI", "TodayMinOnly", 0);
  return value != 0;
}

// The bar code and base count of an agent's kind and period; false for the
// reserved bar kinds.
bool BarCodeOf(const CDataAgent &a, int &code, int &base) {
  base = 1;
  switch (a.kind) {
    case 6:
      switch (a.period) {
        case 1: code = 1; return true;
        case 3: code = 2; return true;
        case 5: code = 4; return true;
        case 15: code = 5; return true;
        case 30: code = 6; return true;
        case 60: code = 7; return true;
        case 120: code = 13; return true;
        case 240: code = 14; return true;
        default:
          code = 3;
          base = static_cast<int>(a.period);
          return true;
      }
    case 7:
      if (a.period == 1) {
        code = 8;
      } else {
        code = 12;
        base = static_cast<int>(a.period);
      }
      return true;
    case 8: code = 9; return true;
    case 9: code = 10; return true;
    case 10: code = 11; return true;
    default: return false;
  }
}

bool IsMinuteCode(int code) { return (code >= 1 && code <= 7) || code == 13 || code == 14; }

void FreeBarBuffers(CDataAgent &a) {
  MemFree(a.records);
  MemFree(a.minuteBars);
  a.records = nullptr;
  a.minuteBars = nullptr;
  a.count = 0;
}

// The most bars an agent keeps.
int BarCap() { return MaxRecords > 0 ? MaxRecords : 1; }

int BarRoom(const CDataAgent &a) { return static_cast<int>(MemSize(a.records) / sizeof(KLINEDATA)); }

// Room for `needed` bars (at most the cap), the first `count` kept: the
// slots grow with the series instead of being made for the cap up front.
bool GrowBars(CDataAgent &a, int needed, int count) {
  needed = std::min(needed, BarCap());
  const int room = BarRoom(a);
  if (a.records && room >= needed) return true;
  const int grown = std::min(BarCap(), std::max({needed, room + room / 2, 64}));
  auto *block = static_cast<uint8_t *>(MemAlloc(static_cast<size_t>(grown) * sizeof(KLINEDATA)));
  if (!block) return false;
  if (a.records && count > 0) std::memcpy(block, a.records, static_cast<size_t>(count) * sizeof(KLINEDATA));
  MemFree(a.records);
  a.records = block;
  return true;
}

// The shown bars from `start` on before a rebuild, to tell afterwards which
// bar is the first that changed.
std::vector<KLINEDATA> &OldTail() {
  static std::vector<KLINEDATA> tail;
  return tail;
}

// The lowest shown bar that differs from the copy taken before the rebuild
// (the bars before `start` are never rewritten by it).
int FirstChanged(const KLINEDATA *bars, int count, int start, int oldCount, const std::vector<KLINEDATA> &old) {
  const int common = std::min(count, oldCount);
  for (int i = start; i < common; ++i)
    if (std::memcmp(&bars[i], &old[static_cast<size_t>(i - start)], sizeof(KLINEDATA)) != 0) return i;
  return common;
}

void DivideByMultiplier(KLINEDATA &bar, int u, bool interestToo) {
  bar.volume /= u;
  if (interestToo) bar.openInterest /= u;
}

// Normalises the keys from `first` on and removes every bar that does not
// come after the bar kept before it. Returns the bar count.
int FinalPass(CDataAgent &a, KLINEDATA *bars, int count, int first, bool minuteCodes) {
  auto normalise = [minuteCodes](KLINEDATA &bar) {
    if (minuteCodes) {
      if (PackedHour(bar.time) >= 24) {
        PackedDateTime t = bar.time;
        uint32_t hour = PackedHour(t) - 24;
        t = MakePackedDateTime(PackedYear(t), PackedMonth(t), PackedDay(t), hour, PackedMinute(t));
        PackedDateTimeNextDay(t);
        bar.time = t;
      }
    } else {
      bar.time &= ~0x7FFu;
    }
    bar.open = CommonCalculator::ValidOrZero(bar.open);
    bar.high = CommonCalculator::ValidOrZero(bar.high);
    bar.low = CommonCalculator::ValidOrZero(bar.low);
    bar.close = CommonCalculator::ValidOrZero(bar.close);
    bar.settle = CommonCalculator::ValidOrZero(bar.settle);
  };
  if (first < 0) first = 0;
  if (first >= count) return count;
  normalise(bars[first]);
  int history = a.historyCount;
  int keptHistory = first < history ? first + 1 : history;
  int out = first + 1;
  for (int i = first + 1; i < count; ++i) {
    normalise(bars[i]);
    if (bars[i].time > bars[out - 1].time) {
      if (out != i) bars[out] = bars[i];
      if (i < history) ++keptHistory;
      ++out;
      continue;
    }
    // A bar no later than the one kept before it: a stored bar kept in
    // place of the built ones that repeat it.
    bool anchorStored = out - 1 < keptHistory;
    if (anchorStored && i >= history) {
      a.lastBarClosed = 1;
      a.baseVolume = bars[out - 1].volume;
      a.baseAmount = bars[out - 1].amount;
    }
  }
  a.historyCount = keptHistory;
  return out;
}

}  // namespace

bool CDataAgent::BuildBars(int agent, bool readHistory, int reload, int rebuild) {
  CDataAgent *ap = GetDataAgent(agent);
  if (!ap) return false;
  CDataAgent &a = *ap;
  int code = 0, base = 1;
  if (!BarCodeOf(a, code, base)) {
    a.count = 0;
    NoteAgentChange(agent, -1);
    return false;
  }
  // What the subscribers hold now: a rebuild that does not read the history
  // rewrites the bars from the last stored one on; a read, a dropped oldest
  // bar or a series without its instrument is a change of everything.
  const int oldCount = a.records ? a.count : 0;
  const int start = std::max(a.historyCount - 1, 0);
  bool whole = readHistory || !a.records;
  std::vector<KLINEDATA> &old = OldTail();
  old.clear();
  if (!whole && start < oldCount) {
    const KLINEDATA *held = reinterpret_cast<const KLINEDATA *>(a.records);
    old.assign(held + start, held + oldCount);
  }
  a.count = 0;
  AgentInstrument inst(a.key);
  if (!inst.Valid()) {
    NoteAgentChange(agent, -1);
    return true;
  }
  TMarketData *m = inst.market;
  int u = inst.VolumeMultiplier();
  bool interestToo = m->info.kind == 1 || m->info.kind == 4 || m->info.kind == 5;
  const int capacity = BarCap();
  bool minuteCodes = IsMinuteCode(code);
  if (minuteCodes && !a.minuteBars)
    a.minuteBars = static_cast<KLINEDATA *>(MemAlloc(sizeof(KLINEDATA) * kMinuteBarCapacity));
  auto fail = [&] {
    FreeBarBuffers(a);
    NoteAgentChange(agent, -1);
    return false;
  };
  if (minuteCodes && !a.minuteBars) return fail();

  bool todayOnly = (code == 1 || code == 2 || code == 4 || code == 5 || code == 6 || (code == 3 && base < 60)) &&
                   m->IsNotClosed() && TodayMinutesOnly(readHistory);
  if (todayOnly) {
    a.lastBarClosed = 1;
    a.historyCount = 0;
    a.baseVolume = a.baseAmount = 0;
  } else if (readHistory) {
    a.historyCount = 0;
    a.baseVolume = a.baseAmount = 0;
    a.lastBarClosed = 0;
    int read = 0;
    // The reader makes a block the size of what it read.
    MemFree(a.records);
    a.records = nullptr;
    KLINEDATA *readBars = nullptr;
    LoadBars(&readBars, m->marketIndex, inst.entry->code, read, code, base, MaxRecords, reload, a.serial,
             &a.lastBarClosed, rebuild);
    a.records = reinterpret_cast<uint8_t *>(readBars);
    if (read < 0 || !a.records) read = 0;
    a.historyCount = read;
    KLINEDATA *stored = reinterpret_cast<KLINEDATA *>(a.records);
    if (u != 1)
      for (int i = 0; i < read; ++i) DivideByMultiplier(stored[i], u, interestToo);
    if (read > 0) {
      a.baseVolume = stored[read - 1].volume;
      a.baseAmount = stored[read - 1].amount;
    }
  }
  int count = a.historyCount;
  if (!GrowBars(a, count + 1, count)) return fail();
  KLINEDATA *bars = reinterpret_cast<KLINEDATA *>(a.records);

  // Today's part.
  const CDataAgent *trend = GetDataAgent(a.trendAgent);
  PackedDateTime today = DateOf(m->tradeDayDate);
  PackedDateTime lastDay = count > 0 ? BarTradingDay(bars[count - 1].time, m) : 0;
  if (trend && trend->records && trend->count > 0 && m->IsNotClosed() && !BarsFromHistoryOnly &&
      (count == 0 || today >= lastDay)) {
    if (minuteCodes) {
      int minutes = m->ClassMinutesPerDay(inst.cls);
      if (minutes > kMinuteBarCapacity) minutes = kMinuteBarCapacity;
      if (count + minutes > capacity) {
        int drop = count + minutes - capacity;
        if (drop > count) drop = count;
        std::memmove(bars, bars + drop, sizeof(KLINEDATA) * static_cast<size_t>(count - drop));
        count -= drop;
        a.historyCount = count;
        whole = true;
      }
      int n = TrendToMinuteBars(STKPTR(a.key), reinterpret_cast<const TRENDDATA *>(trend->records), trend->count,
                                a.minuteBars);
      if (n > 0) {
        if (!GrowBars(a, count + n, count)) return fail();
        bars = reinterpret_cast<KLINEDATA *>(a.records);
        int built = 0;
        if (n > capacity - count) n = capacity - count;
        AggregateMinuteBars(code, base, a.minuteBars, n, bars + count, built, m);
        count += built;
      }
    } else if (inst.real->last != 0) {
      const STKREAL &real = *inst.real;
      int32_t last = real.last;
      int32_t open = real.open ? real.open : last;
      int32_t high = real.high ? real.high : last;
      int32_t low = real.low ? real.low : last;
      bool merge = false;
      if (code != 8 && count > 0) {
        PackedDateTime lastKey = bars[count - 1].time;
        if (code == 9)
          merge = IsSameWeek(today, lastKey);
        else if (code == 10)
          merge = IsSameMonth(today, lastKey);
        else if (code == 11)
          merge = IsSameQuarter(today, lastKey);
        else if (code == 12)
          merge = !a.lastBarClosed;
      }
      if (merge) {
        KLINEDATA &bar = bars[count - 1];
        bar.time = today;
        if (high > bar.high) bar.high = high;
        if (low < bar.low) bar.low = low;
        bar.close = last;
        bar.volume = real.volume / u + a.baseVolume;
        bar.openInterest = static_cast<int32_t>(real.openInterest / static_cast<uint32_t>(u));
        bar.amount = static_cast<float>(real.amount + a.baseAmount);
      } else {
        if (count >= capacity && count > 0) {
          std::memmove(bars, bars + 1, sizeof(KLINEDATA) * static_cast<size_t>(count - 1));
          --count;
          a.historyCount = count;
          whole = true;
        }
        KLINEDATA bar;
        std::memset(&bar, 0, sizeof(bar));
        bar.time = today;
        bar.open = open;
        bar.high = high;
        bar.low = low;
        bar.close = last;
        bar.settle = real.average ? real.average : last;
        bar.volume = real.volume;
        bar.openInterest = static_cast<int32_t>(real.openInterest);
        bar.amount = static_cast<float>(real.amount);
        if (u != 1) DivideByMultiplier(bar, u, interestToo);
        bars[count++] = bar;
      }
    }
  }

  // The stored bars were normalised when they were read; later builds only
  // look from the last of them on.
  int first = readHistory || todayOnly ? 0 : a.historyCount - 1;
  count = FinalPass(a, bars, count, first, minuteCodes);
  a.count = BarsHalfCount ? count / 2 : count;
  if (whole)
    NoteAgentChange(agent, -1);
  else
    NoteAgentChange(agent, std::min({FirstChanged(bars, a.count, start, oldCount, old), oldCount, a.count}));
  return true;
}
