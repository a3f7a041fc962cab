// The unpacked working form of a market date-time: six signed integers. An
// hour of 24 to 47 is a night hour: hour - 24 of the next calendar day,
// written against the evening on which the night session opened.
#pragma once

#include <cstdint>

#include "foundation/PackedDateTime.h"

struct CDateTime {
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;

  CDateTime() = default;
  // That date at 00:00:00.
  CDateTime(int32_t year, int32_t month, int32_t day);
  CDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

  void Clear() { *this = CDateTime(); }
  CDateTime &Assign(const CDateTime &other) { return *this = other; }

  // Second 0.
  CDateTime &FromPacked(PackedDateTime value);
  // Year 0.
  CDateTime &FromTickTime(PackedTickTime value);
  // From the decimal numbers YYYYMMDD and HHMMSS.
  CDateTime &FromYmdHms(uint32_t date, uint32_t time);
  // Second dropped, every field cut to its width.
  PackedDateTime ToPacked() const;
  // Year dropped, every field cut to its width.
  PackedTickTime ToTickTime() const;

  bool operator==(const CDateTime &other) const;
  bool operator!=(const CDateTime &other) const { return !(*this == other); }
  // Year, then month, day, hour, minute, second.
  bool operator<(const CDateTime &other) const { return Compare(other) < 0; }
  bool operator>(const CDateTime &other) const { return Compare(other) > 0; }
  bool operator<=(const CDateTime &other) const { return Compare(other) <= 0; }
  bool operator>=(const CDateTime &other) const { return Compare(other) >= 0; }

  void ClearTime() { hour = minute = second = 0; }
  bool IsSameDay(const CDateTime &other) const {
    return year == other.year && month == other.month && day == other.day;
  }
  bool IsLeapYear() const { return IsGregorianLeapYear(year); }
  // 0-6, 0 = Sunday.
  int Weekday() const { return GaussWeekday(year, month, day); }
  bool IsWeekend() const {
    int w = Weekday();
    return w == 0 || w == 6;
  }
  // A real calendar time; the second is not checked and a night hour is invalid.
  bool IsValid() const;

  // The steps below leave the value alone unless the month is 1-12 and the
  // day 1-31 (PrevMinute also wants an hour of 0-47).
  // One month back, the day cut to the new month's length.
  void PrevMonth();
  void PrevDay();
  void NextDay();
  // Hour 0 becomes hour 23 of the previous day.
  void PrevHour();
  // Hour 47 becomes hour 24 of the next day.
  void NextNightHour();
  // Minute 0 becomes minute 59 of the previous hour.
  void PrevMinute();

  // Night-hour form to calendar form. With a Friday rule (a minute count from
  // the previous midnight, 1440 + hh * 60 + mm; 0 or less for none), a Friday
  // night time past the rule moves on to Monday.
  static CDateTime FromNightHours(const CDateTime &value, int32_t fridayRule);
  // Calendar form to night-hour form: a time before the night session's end
  // (sessionEnd, counted like the Friday rule) is written against the evening
  // before; with a Friday rule, a Monday time past it goes back to Friday.
  static CDateTime ToNightHours(const CDateTime &value, int32_t fridayRule, bool enabled, int32_t sessionEnd);

 private:
  int Compare(const CDateTime &other) const;
  bool HasSteppableDate() const { return month >= 1 && month <= 12 && day >= 1 && day <= 31; }
};
static_assert(sizeof(CDateTime) == 24);
