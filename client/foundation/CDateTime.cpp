/*
 * Holds a date and time as separate fields, converts them to and from packed and decimal forms,
 * and steps them in place. Hours 24 to 47 express the night after a day while keeping that day's
 * date. FromNightHours and ToNightHours translate between this form and calendar time. The
 * steppers leave the value unchanged when HasSteppableDate refuses it. A trip through the packed
 * form loses the seconds, and one through the tick form loses the year.
 */
#include "foundation/CDateTime.h"

CDateTime::CDateTime(int32_t y, int32_t mo, int32_t d) : day(d), month(mo), year(y) {}

CDateTime::CDateTime(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s)
    : second(s), minute(mi), hour(h), day(d), month(mo), year(y) {}

CDateTime &CDateTime::FromPacked(PackedDateTime value) {
  second = 0;
  minute = static_cast<int32_t>(PackedMinute(value));
  hour = static_cast<int32_t>(PackedHour(value));
  day = static_cast<int32_t>(PackedDay(value));
  month = static_cast<int32_t>(PackedMonth(value));
  year = static_cast<int32_t>(PackedYear(value));
  return *this;
}

CDateTime &CDateTime::FromTickTime(PackedTickTime value) {
  second = static_cast<int32_t>(TickSecond(value));
  minute = static_cast<int32_t>(TickMinute(value));
  hour = static_cast<int32_t>(TickHour(value));
  day = static_cast<int32_t>(TickDay(value));
  month = static_cast<int32_t>(TickMonth(value));
  year = 0;
  return *this;
}

// Splits decimal digits without range checks: 20240315 and 93005 become 15 March 2024, 9:30:05.
CDateTime &CDateTime::FromYmdHms(uint32_t date, uint32_t time) {
  second = static_cast<int32_t>(time % 100);
  minute = static_cast<int32_t>(time % 10000 / 100);
  hour = static_cast<int32_t>(time / 10000);
  day = static_cast<int32_t>(date % 100);
  month = static_cast<int32_t>(date % 10000 / 100);
  year = static_cast<int32_t>(date / 10000);
  return *this;
}

PackedDateTime CDateTime::ToPacked() const {
  return MakePackedDateTime(static_cast<uint32_t>(year), static_cast<uint32_t>(month), static_cast<uint32_t>(day),
                            static_cast<uint32_t>(hour), static_cast<uint32_t>(minute));
}

PackedTickTime CDateTime::ToTickTime() const {
  return MakePackedTickTime(static_cast<uint32_t>(month), static_cast<uint32_t>(day), static_cast<uint32_t>(hour),
                            static_cast<uint32_t>(minute), static_cast<uint32_t>(second));
}

bool CDateTime::operator==(const CDateTime &other) const {
  return second == other.second && minute == other.minute && hour == other.hour && day == other.day &&
         month == other.month && year == other.year;
}

// Compares fields from year down to second as they stand, so 24:00 on one day sorts before 0:00 on
// the next; bring both sides to the same hour form first.
int CDateTime::Compare(const CDateTime &other) const {
  const int32_t mine[] = {year, month, day, hour, minute, second};
  const int32_t theirs[] = {other.year, other.month, other.day, other.hour, other.minute, other.second};
  for (int i = 0; i < 6; ++i)
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  return 0;
}

// Rejects night hours of 24 and above, and leaves seconds unchecked. The month test comes first so
// that MonthLength gets a month in range.
bool CDateTime::IsValid() const {
  return month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(year, month) && hour >= 0 && hour <= 23 &&
         minute >= 0 && minute <= 59;
}

void CDateTime::PrevMonth() {
  if (!HasSteppableDate()) return;
  if (--month == 0) {
    month = 12;
    --year;
  }
  int length = MonthLength(year, month);
  if (day > length) day = length;
}

void CDateTime::PrevDay() {
  if (!HasSteppableDate()) return;
  if (day > 1) {
    --day;
    return;
  }
  if (--month == 0) {
    month = 12;
    --year;
  }
  day = MonthLength(year, month);
}

void CDateTime::NextDay() {
  if (!HasSteppableDate()) return;
  if (day < MonthLength(year, month)) {
    ++day;
    return;
  }
  day = 1;
  if (++month > 12) {
    month = 1;
    ++year;
  }
}

void CDateTime::PrevHour() {
  if (!HasSteppableDate()) return;
  if (hour > 0) {
    --hour;
    return;
  }
  hour = 23;
  PrevDay();
}

// Hour 47 is 23:00 of the following day, so the next step is hour 24 of that following day, not
// hour 0.
void CDateTime::NextNightHour() {
  if (!HasSteppableDate()) return;
  if (hour < 47) {
    ++hour;
    return;
  }
  hour = 24;
  NextDay();
}

void CDateTime::PrevMinute() {
  if (!HasSteppableDate() || hour < 0 || hour > 47) return;
  if (minute > 0) {
    --minute;
    return;
  }
  minute = 59;
  PrevHour();
}

CDateTime CDateTime::FromNightHours(const CDateTime &value, int32_t fridayRule) {
  CDateTime result = value;
  if (value.hour < 24) return result;
  result.NextDay();
  result.hour -= 24;
  // Tests the original value because result has already left Friday. With fridayRule 1500, Friday
  // 25:30 counts as 1530 minutes and lands on Monday 1:30.
  if (fridayRule > 0 && value.Weekday() == 5 && value.hour * 60 + value.minute > fridayRule) {
    result.NextDay();
    result.NextDay();
  }
  return result;
}

CDateTime CDateTime::ToNightHours(const CDateTime &value, int32_t fridayRule, bool enabled, int32_t sessionEnd) {
  CDateTime result = value;
  // Minutes since the previous midnight: 1:30 gives 1530, which belongs to the previous day as
  // 25:30 if sessionEnd is 1590. A time equal to sessionEnd stays put.
  int32_t c = value.hour * 60 + value.minute + 1440;
  if (value.hour < 24 && enabled && c < sessionEnd) {
    result.PrevDay();
    result.hour += 24;
    // Monday's early hours past the limit go back over the weekend to Friday, mirroring
    // FromNightHours.
    if (fridayRule > 0 && value.Weekday() == 1 && c > fridayRule) {
      result.PrevDay();
      result.PrevDay();
    }
  }
  return result;
}
