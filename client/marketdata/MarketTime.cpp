// The market clock, the trading day and the minutes of the trading sessions.
#include "foundation/MarketClock.h"
#include "marketdata/ReferMgr.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinTime.h"

namespace {

// Far more than any run of holidays; only a damaged calendar gets there.
constexpr int kMaxDaysBack = 3660;

}  // namespace

// Hours of 24 and more are kept: 2630 becomes 26 * 60 + 30 = 1590, so a time after midnight still
// sorts behind 2100, which is 1260.
uint16_t HhmmToMinutes(uint16_t hhmm) { return static_cast<uint16_t>(hhmm / 100 * 60 + hhmm % 100); }

PackedDateTime TickTimeToPackedTime(PackedTickTime tickTime) {
  uint32_t hour = TickHour(tickTime);
  if (hour > 24) hour -= 24;
  // The year is packed as 0 and the seconds are dropped; a caller that needs a full date has to
  // supply the year.
  return MakePackedDateTime(0, TickMonth(tickTime), TickDay(tickTime), hour, TickMinute(tickTime));
}

// Null for a class the market does not use; the callers turn that into 0 or false.
const MKTCLASS *TMarketData::UsedClass(int cls) const {
  if (cls < 0 || cls >= info.classCount || cls >= kMaxClasses) return nullptr;
  return &info.classes[cls];
}

// Sets the clock, its minute and the class minutes together. The order matters:
// RecomputeClassMinutes reads currentMinute. An hour above 23 is kept, so 25:30 is stored as
// minute 1530.
void TMarketData::StoreMarketTime(const CDateTime &value) {
  marketTime = value;
  currentMinute = static_cast<uint16_t>(value.hour * 60 + value.minute);
  RecomputeClassMinutes();
}

void TMarketData::InitMarketTime() {
  CDateTime t;
  t.FromPacked(MarketClock);
  t = CReferMgr::Instance()->GmtToMarketDateTime(marketIndex, t);
  int m = t.hour * 60 + t.minute;
  // Past midnight of a night session: written against the evening before.
  if (CrossesMidnight() && !IsWithinMarketHours(m) && m + 1440 < info.closeTime) {
    // With a close at 1590, 01:15 is minute 75 and 75 + 1440 = 1515 is still before the close, so
    // the time becomes 25:15 of the day before.
    t.hour += 24;
    t.PrevDay();
  }
  int32_t cutoff = GetWeekendCutoff();
  if (CrossesMidnight() && cutoff >= 0) {
    // Taken again because t may just have gained 24 hours; 25:15 must count as 1515 against the
    // cutoff, not as 75.
    m = t.hour * 60 + t.minute;
    int weekday = t.Weekday();
    bool toCutoff = false;
    if (weekday == 0) {
      t.PrevDay();
      t.PrevDay();
      toCutoff = m < cutoff;
    } else if (weekday == 6) {
      t.PrevDay();
      toCutoff = true;
    } else if (weekday == 5) {
      toCutoff = m >= cutoff;
    }
    // Over the weekend the clock stands at the end of Friday's night session.
    if (toCutoff) {
      // A cutoff of 1590 gives hour 26 and minute 30, on the Friday reached above.
      t.hour = cutoff / 60;
      t.minute = cutoff % 60;
    }
  }
  StoreMarketTime(t);
}

// baseTime and baseTick belong together: UpdateClock adds the ticks since baseTick to baseTime, so
// setting one alone would make the seconds jump.
void TMarketData::SetMarketTime(const CDateTime &value) {
  baseTime = value;
  baseTick = GetTickCount();
  StoreMarketTime(value);
}

// Works only in market state 2. A non-zero hhmmss replaces the time on the base date, 93015 giving
// 09:30:15; zero means that no quote time came and the clock runs on.
void TMarketData::UpdateClock(uint32_t hhmmss) {
  if (marketState != 2) return;
  CDateTime t = baseTime;
  if (hhmmss != 0) {
    t.hour = static_cast<int32_t>(hhmmss / 10000);
    t.minute = static_cast<int32_t>(hhmmss % 10000 / 100);
    t.second = static_cast<int32_t>(hhmmss % 100);
  } else {
    // Only the seconds run on between quotes; whole minutes wait for the next one.
    uint32_t elapsed = (GetTickCount() - baseTick) / 1000;
    // After 75 seconds only 15 are added, so a base of 09:30:50 shows 09:31:05. The unsigned
    // subtraction above stays right when the tick counter wraps.
    t.second += static_cast<int32_t>(elapsed % 60);
    if (t.second >= 60) {
      t.second -= 60;
      ++t.minute;
    }
    if (t.minute >= 60) {
      t.minute -= 60;
      ++t.hour;
    }
    // Hours 24 to 47 are valid night hours and stay on their date; 48:00 becomes 24:00 of the next
    // day.
    if (t.hour >= 48) {
      t.hour -= 24;
      t.NextDay();
    }
  }
  // The clock does not run backwards here: a late quote, or the elapsed seconds falling from 59 to
  // 0, leaves the stored time standing.
  if (t > marketTime) StoreMarketTime(t);
}

bool TMarketData::UpdateTradeDay() {
  CWorkdayMgr *workdays = CWorkdayMgr::Instance();
  CDateTime d = marketTime;
  d.ClearTime();
  if (currentMinute < info.openTime) d.PrevDay();
  bool trading = workdays->IsTradeDay(marketIndex, workdays->CalendarToTradeDate(marketIndex, d));
  // A date that cannot step, or a calendar without any trading day, must not
  // hold the clock here for ever.
  for (int n = 0; !trading && n < kMaxDaysBack && d.IsValid(); ++n) {
    d.PrevDay();
    trading = workdays->IsTradeDay(marketIndex, workdays->CalendarToTradeDate(marketIndex, d));
  }
  // Stored even when the search fails, then as the last date tried. It is a calendar date;
  // GetSavedTradeDay converts it to the trade date.
  tradeDayDate = d;
  return trading;
}

CDateTime TMarketData::GetTradeDay() const { return TradeDayOf(marketTime); }

CDateTime TMarketData::GetSavedTradeDay() const { return TradeDayOf(tradeDayDate); }

CDateTime TMarketData::TradeDayOf(const CDateTime &date) const {
  return CWorkdayMgr::Instance()->CalendarToTradeDate(marketIndex, date);
}

CDateTime TMarketData::SessionStartDateOf(const CDateTime &tradeDate) const {
  return CWorkdayMgr::Instance()->TradeToCalendarDate(marketIndex, tradeDate);
}

bool TMarketData::IsTradingDay(const CDateTime &date) const {
  return CWorkdayMgr::Instance()->IsTradeDay(marketIndex, date);
}

// The starting day itself is not tested, a direction of 0 counts as forward, and day keeps its
// value when no trading day is found within 370 steps.
bool TMarketData::StepTradingDay(CDateTime &day, int direction) const {
  constexpr int kMaxStep = 370;
  CDateTime d = day;
  for (int n = 0; n < kMaxStep && d.IsValid(); ++n) {
    if (direction < 0)
      d.PrevDay();
    else
      d.NextDay();
    if (IsTradingDay(d) && !IsWeekendTime(SessionStartDateOf(d))) {
      day = d;
      return true;
    }
  }
  return false;
}

int32_t TMarketData::GetWeekendCutoff() const { return CWorkdayMgr::Instance()->GetFridayRule(marketIndex); }

// Applies only to a market that crosses midnight and has a cutoff that is not negative: all of
// Saturday, and Sunday up to the cutoff.
bool TMarketData::IsWeekendTime(const CDateTime &value) const {
  int32_t cutoff = GetWeekendCutoff();
  if (!CrossesMidnight() || cutoff < 0) return false;
  int weekday = value.Weekday();
  if (weekday == 6) return true;
  return weekday == 0 && value.hour * 60 + value.minute < cutoff;
}

int TMarketData::ClassMinutesPerDay(int cls) const {
  const MKTCLASS *c = UsedClass(cls);
  if (!c) return 0;
  int total = 0;
  for (int s = 0; s < c->sessionCount; ++s) total += c->sessionEnd[s] - c->sessionStart[s];
  return total < 0 ? 0 : total;
}

int TMarketData::ClassCurrentMinute(int cls) const {
  const MKTCLASS *c = UsedClass(cls);
  return c ? c->currentMinute : 0;
}

// Counts trading minutes, with t holding the length of the sessions already passed. For 540-690
// and 780-900, 600 gives 60; the break divides at (690 + 780) / 2 = 735, so 720 gives 149 and 740
// gives 150; 1000 is cut to 269.
int TMarketData::ClockToSessionMinute(int clockMinute, int cls) const {
  const MKTCLASS *c = UsedClass(cls);
  if (!c) return 0;
  int t = 0;
  int result = -1;
  for (int s = 0; s < c->sessionCount && result < 0; ++s) {
    int start = c->sessionStart[s], end = c->sessionEnd[s];
    if (start >= clockMinute) {
      // A minute before a session belongs to its first minute.
      result = t;
    } else if (clockMinute < end) {
      result = t + clockMinute - start;
    } else if (s + 1 == c->sessionCount || clockMinute >= (end + c->sessionStart[s + 1]) / 2) {
      // The last session is tested for first, so sessionStart[s + 1] is not read beyond the
      // sessions in use.
      t += end - start;
    } else {
      // The first half of a break still shows the session's last minute.
      result = t + end - start - 1;
    }
  }
  if (result < 0) result = t;
  int last = ClassMinutesPerDay(cls) - 1;
  if (result > last) result = last;
  return result < 0 ? 0 : result;
}

// The way back from ClockToSessionMinute: with 540-690 and 780-900, index 160 leaves 10 after the
// first 150 minutes and gives 790. An index past the day gives its last minute, 899.
int TMarketData::SessionMinuteToClock(int minuteIndex, int cls) const {
  const MKTCLASS *c = UsedClass(cls);
  if (!c || c->sessionCount == 0) return 0;
  int k = minuteIndex;
  int last = ClassMinutesPerDay(cls) - 1;
  if (k > last) k = last;
  for (int s = 0; s < c->sessionCount; ++s) {
    int length = c->sessionEnd[s] - c->sessionStart[s];
    if (k < length) return c->sessionStart[s] + k;
    k -= length;
  }
  return c->sessionEnd[c->sessionCount - 1] - 1;
}

void TMarketData::RecomputeClassMinutes() {
  for (int c = 0; c < info.classCount && c < kMaxClasses; ++c)
    info.classes[c].currentMinute = static_cast<uint16_t>(ClockToSessionMinute(currentMinute, c));
}

bool TMarketData::IsMarketOpenNow() const {
  return IsTradingDay(GetTradeDay()) && IsWithinMarketHours(currentMinute);
}

// The end minute is outside: a session of 540-690 is over at 690.
bool TMarketData::IsClassInSession(int cls) const {
  const MKTCLASS *c = UsedClass(cls);
  if (!c) return false;
  for (int s = 0; s < c->sessionCount; ++s)
    if (c->sessionStart[s] <= currentMinute && currentMinute < c->sessionEnd[s]) return true;
  return false;
}

bool TMarketData::IsTradingNow() const {
  if (!IsTradingDay(GetTradeDay())) return false;
  for (int c = 0; c < info.classCount && c < kMaxClasses; ++c)
    if (IsClassInSession(c)) return true;
  return false;
}

bool TMarketData::IsBeforeClassOpen(int cls) const {
  const MKTCLASS *c = UsedClass(cls);
  return c && c->sessionCount > 0 && currentMinute < c->sessionStart[0];
}
