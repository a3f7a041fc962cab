/*
 * Does calendar arithmetic on packed date-times: day steps, weekdays, and tests for the same week,
 * month or quarter. Week tests build on the weekday formula and the day step; the others work on
 * the packed fields directly.
 */
#include "foundation/PackedDateTime.h"

namespace {
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

void StepBackOneDay(uint32_t &year, uint32_t &month, uint32_t &day) {
  if (day > 1) {
    --day;
    return;
  }
  // 1 January becomes month 0, hence December of the year before; the length is looked up only
  // after that.
  if (--month == 0) {
    month = 12;
    --year;
  }
  day = static_cast<uint32_t>(MonthLength(static_cast<int>(year), static_cast<int>(month)));
}

int MonthLength(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsGregorianLeapYear(year) ? 29 : kMonthDays[month - 1];
}

// Gives 0 for Sunday to 6 for Saturday. January and February count as months 11 and 12 of the year
// before: 1 January 2024 gives 1 + 28 + 23 + 5 + 5 - 40 = 22, and 22 % 7 = 1, Monday.
int GaussWeekday(int year, int month, int day) {
  int m = month - 2;
  int y = year;
  if (m <= 0) {
    m += 12;
    y -= 1;
  }
  int c = y / 100;
  int r = y % 100;
  int w = (day + (13 * m - 1) / 5 + r + r / 4 + c / 4 - 2 * c) % 7;
  // The remainder can be negative, as for 1 March 2000: -32 % 7 = -4, which becomes 3, Wednesday.
  return (w + 7) % 7;
}

int PackedDateTimeWeekday(PackedDateTime value) {
  return GaussWeekday(static_cast<int>(PackedYear(value)), static_cast<int>(PackedMonth(value)),
                      static_cast<int>(PackedDay(value)));
}

PackedDateTime PackedDayAfter(PackedDateTime value) {
  uint32_t year = PackedYear(value), month = PackedMonth(value), day = PackedDay(value);
  if (month < 1 || month > 12) return value;
  if (day < static_cast<uint32_t>(MonthLength(static_cast<int>(year), static_cast<int>(month)))) {
    ++day;
  } else {
    day = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return MakePackedDateTime(year, month, day, PackedHour(value), PackedMinute(value));
}

PackedDateTime PackedDateTimeWeekEnd(PackedDateTime value) {
  int w = PackedDateTimeWeekday(value);
  // Weeks run Monday to Sunday, so a Sunday is its own week's end.
  if (w == 0) w = 7;
  for (int i = w; i < 7; ++i) value = PackedDayAfter(value);
  return value;
}

bool IsSameWeek(PackedDateTime a, PackedDateTime b) {
  // The shift drops hour and minute; comparing the closing Sundays also works across a month or
  // year boundary.
  return PackedDateTimeWeekEnd(a) >> 11 == PackedDateTimeWeekEnd(b) >> 11;
}

bool IsSameMonth(PackedDateTime a, PackedDateTime b) { return a >> 16 == b >> 16; }

bool IsSameQuarter(PackedDateTime a, PackedDateTime b) {
  return PackedYear(a) == PackedYear(b) && (PackedMonth(a) + 2) / 3 == (PackedMonth(b) + 2) / 3;
}

int CompareDay(PackedDateTime a, PackedDateTime b) {
  constexpr uint32_t kTimeBits = 0x7FF;
  // Giving a the time of b leaves only the day to decide.
  return CompareUnsigned((a & ~kTimeBits) | (b & kTimeBits), b);
}

int CompareUnsigned(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
