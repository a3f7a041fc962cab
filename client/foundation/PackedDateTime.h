// The packed market date-time and the yearless tick time: 32-bit keys whose
// unsigned order is their order in time, with the calendar steps and tests
// that the bar files, the market clock and the timers use.
//
// PackedDateTime, from the lowest bit: minute 6, hour 5, day 5, month 4,
// year 12 (the full year). 0 means no date.
// PackedTickTime, from the lowest bit: second 6, minute 6, hour 6 (24-47 are
// night hours), day 5, month 4; bits 27-31 are 0.
#pragma once

#include <cstdint>

using PackedDateTime = uint32_t;
using PackedTickTime = uint32_t;

// The Gregorian rule: divisible by 4 and not by 100, or by 400.
constexpr bool IsGregorianLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
// The days of a month (29 for a leap February); 0 for a month outside 1-12.
int MonthLength(int year, int month);
// One calendar day back: the 1st goes to the last day of the month before,
// 1 January to 31 December of the year before. The month must be 1-12.
void StepBackOneDay(uint32_t &year, uint32_t &month, uint32_t &day);
// Gauss's formula; 0 is Sunday. No check of the date.
int GaussWeekday(int year, int month, int day);

// Each field is cut to its width.
constexpr PackedDateTime MakePackedDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour,
                                            uint32_t minute) {
  return (year & 0xFFF) << 20 | (month & 0xF) << 16 | (day & 0x1F) << 11 | (hour & 0x1F) << 6 | (minute & 0x3F);
}
constexpr uint32_t PackedYear(PackedDateTime v) { return v >> 20; }
constexpr uint32_t PackedMonth(PackedDateTime v) { return (v >> 16) & 0xF; }
constexpr uint32_t PackedDay(PackedDateTime v) { return (v >> 11) & 0x1F; }
constexpr uint32_t PackedHour(PackedDateTime v) { return (v >> 6) & 0x1F; }
constexpr uint32_t PackedMinute(PackedDateTime v) { return v & 0x3F; }

constexpr PackedTickTime MakePackedTickTime(uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                                            uint32_t second) {
  return (month & 0xF) << 23 | (day & 0x1F) << 18 | (hour & 0x3F) << 12 | (minute & 0x3F) << 6 | (second & 0x3F);
}
constexpr uint32_t TickMonth(PackedTickTime v) { return (v >> 23) & 0xF; }
constexpr uint32_t TickDay(PackedTickTime v) { return (v >> 18) & 0x1F; }
constexpr uint32_t TickHour(PackedTickTime v) { return (v >> 12) & 0x3F; }
constexpr uint32_t TickMinute(PackedTickTime v) { return (v >> 6) & 0x3F; }
constexpr uint32_t TickSecond(PackedTickTime v) { return v & 0x3F; }

// 0-6, 0 = Sunday.
int PackedDateTimeWeekday(PackedDateTime value);
// The next calendar day, hour and minute kept; a month outside 1-12 is left alone.
PackedDateTime PackedDayAfter(PackedDateTime value);
// The Sunday that ends the Monday-to-Sunday week of the date.
PackedDateTime PackedDateTimeWeekEnd(PackedDateTime value);
bool IsSameWeek(PackedDateTime a, PackedDateTime b);
bool IsSameMonth(PackedDateTime a, PackedDateTime b);
bool IsSameQuarter(PackedDateTime a, PackedDateTime b);
// -1, 0 or 1 on the dates only; 1 when a is later.
int CompareDay(PackedDateTime a, PackedDateTime b);
int CompareUnsigned(uint32_t a, uint32_t b);

// True when now - start >= interval on millisecond tick counts; the unsigned
// difference stays right across the counter's wrap.
constexpr bool TickElapsed(uint32_t start, uint32_t now, uint32_t interval) {
  return static_cast<uint32_t>(now - start) >= interval;
}
