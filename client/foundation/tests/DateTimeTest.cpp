/*
 * Checks three date types against hand-computed values. CTime32 packs a time down to the second
 * into one 32-bit word, CTime64 uses a word for the date and minute plus a second word for the
 * rest, and CDateTime keeps separate fields and converts to and from packed forms. Tables of cases
 * drive the stepping methods through pointers to members. CDateTime also accepts night hours from
 * 24 to 47, which count on past midnight under the previous date, and the last test converts these
 * to calendar time and back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/CDateTime.h"
#include "foundation/CTime32.h"
#include "foundation/CTime64.h"

namespace {

using DT = CDateTime;

// Spells a value out for failure messages; hours above 23 are printed as they stand.
std::string Show(const DT &t) {
  char text[64];
  std::snprintf(text, sizeof(text), "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// Builds the expected word independently of CTime32: six bits of year from 2000, four of month,
// five of day, five of hour, six of minute and six of second. Arguments are not masked, so a field
// out of range would spill into its neighbour.
uint32_t C32(uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t s) {
  return (y - 2000) << 26 | mo << 22 | d << 17 | h << 12 | mi << 6 | s;
}

CTime32 Make32(uint32_t value) {
  CTime32 t;
  t.value = value;
  return t;
}

}  // namespace

TEST(CTime32, LayoutFromSystemTimeAndPack) {
  // SYSTEMTIME has the weekday in third place: this is Friday (5), 8 March 2024, and the 500
  // milliseconds have no place in the packed word.
  SYSTEMTIME st{2024, 3, 5, 8, 9, 30, 15, 500};
  CTime32 t(st);
  EXPECT_EQ(t.value, C32(2024, 3, 8, 9, 30, 15));
  EXPECT_EQ(t.Year(), 2024u);
  EXPECT_EQ(t.Hour(), 9u);
  EXPECT_EQ(t.Second(), 15u);

  unsigned char buffer[6];
  std::memset(buffer, 0xEE, sizeof(buffer));
  // Packing to buffer + 1 tests an address that need not be aligned, and the 0xEE bytes on both
  // sides show that exactly four bytes are written.
  PackCTime32(st, buffer + 1);
  uint32_t stored;
  std::memcpy(&stored, buffer + 1, 4);
  EXPECT_EQ(stored, t.value);
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(buffer[5], 0xEE);

  // 2065 is 65 years after 2000, and 65 modulo 64 is 1, so the year reads back as 2001.
  SYSTEMTIME late{2065, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(CTime32(late).Year(), 2001u) << "the year keeps its low 6 bits";
}

// A step borrows from the next larger field and keeps the smaller ones: one minute before 1
// January 2024 00:00:45 is 31 December 2023 23:59:45, seconds untouched.
TEST(CTime32, StepsBack) {
  struct Case {
    const char *what;
    void (CTime32::*step)();
    uint32_t from, to;
  } cases[] = {
      {"day into leap February", &CTime32::PrevDay, C32(2024, 3, 1, 10, 20, 30), C32(2024, 2, 29, 10, 20, 30)},
      {"day into 2023 February", &CTime32::PrevDay, C32(2023, 3, 1, 0, 0, 0), C32(2023, 2, 28, 0, 0, 0)},
      {"day into last year", &CTime32::PrevDay, C32(2024, 1, 1, 0, 0, 0), C32(2023, 12, 31, 0, 0, 0)},
      {"day within a month", &CTime32::PrevDay, C32(2024, 5, 17, 1, 2, 3), C32(2024, 5, 16, 1, 2, 3)},
      {"hour", &CTime32::PrevHour, C32(2024, 5, 17, 1, 2, 3), C32(2024, 5, 17, 0, 2, 3)},
      {"hour 0", &CTime32::PrevHour, C32(2024, 3, 1, 0, 2, 3), C32(2024, 2, 29, 23, 2, 3)},
      {"minute", &CTime32::PrevMinute, C32(2024, 5, 17, 1, 2, 3), C32(2024, 5, 17, 1, 1, 3)},
      {"minute 0 at midnight", &CTime32::PrevMinute, C32(2024, 1, 1, 0, 0, 45), C32(2023, 12, 31, 23, 59, 45)},
  };
  for (const Case &c : cases) {
    CTime32 t = Make32(c.from);
    (t.*c.step)();
    EXPECT_EQ(t.value, c.to) << c.what;
  }
}

TEST(CTime64, LayoutAndOrdering) {
  CTime64 day(2024, 3, 8);
  // The high word is year << 20, month << 16, day << 11, hour << 6 and minute: 0x7E8 is 2024, 3 <<
  // 16 adds 0x30000 and 8 << 11 adds 0x4000.
  EXPECT_EQ(day.high, 0x7E834000u);
  EXPECT_EQ(day.low, 0u);
  SYSTEMTIME st{2024, 3, 5, 8, 9, 30, 15, 999};
  CTime64 t(st);
  // 9 << 6 is 0x240 and minute 30 is 0x1E, which add 0x25E to the date. The seconds take the top
  // six bits of the low word, and the 999 milliseconds are dropped.
  EXPECT_EQ(t.high, 0x7E83425Eu);
  EXPECT_EQ(t.low, 15u << 26);
  EXPECT_EQ(t.Second(), 15u);

  CTime64 a = t, b = t;
  b.low += 1;  // a sub-second later
  CTime64 c;
  c.high = t.high + 1;  // a minute later beats any low word
  // a and b now share the high word, so the low word alone orders them, at its two extremes.
  a.low = 0xFFFFFFFF;
  b.low = 0;
  EXPECT_LT(b, a);
  EXPECT_LT(a, c);
  EXPECT_EQ(CTime64(2024, 3, 8), day);

  CTime64 eve(2024, 12, 31);
  eve.NextDay();
  EXPECT_EQ(eve, CTime64(2025, 1, 1));
  CTime64 leap(2024, 2, 28);
  leap.NextDay();
  EXPECT_EQ(leap, CTime64(2024, 2, 29));
}

TEST(CDateTime, PackedAndTickTimeForms) {
  DT t(2024, 3, 8, 9, 30, 45);
  // The packed form stops at the minute, so the 45 seconds are lost and the value read back has
  // second 0.
  EXPECT_EQ(t.ToPacked(), 0x7E83425Eu);
  DT back;
  back.FromPacked(0x7E83425E);
  EXPECT_EQ(back, DT(2024, 3, 8, 9, 30, 0));

  DT night(2024, 3, 8, 25, 30, 15);
  const PackedTickTime tick = night.ToTickTime();
  EXPECT_EQ(tick, MakePackedTickTime(3, 8, 25, 30, 15));
  back.FromTickTime(tick);
  // Tick time carries no year. The year becomes 0 instead of keeping the 2024 that back held
  // before, while hour 25 survives the round trip.
  EXPECT_EQ(back, DT(0, 3, 8, 25, 30, 15));

  // The time is a decimal number without its leading zero: 93000 is 09:30:00.
  back.FromYmdHms(20240308, 93000);
  EXPECT_EQ(back, DT(2024, 3, 8, 9, 30, 0));
  EXPECT_EQ(DT(2024, 3, 8), DT(2024, 3, 8, 0, 0, 0));
  back.Clear();
  EXPECT_EQ(back, DT());
}

TEST(CDateTime, OrdersFromTheYearDown) {
  const DT base(2024, 3, 8, 9, 30, 15);
  // Each value is larger in one field, with the fields below it mostly smaller, so a comparison
  // must stop at the first difference: 1 January 2025 is later than 8 March 2024 despite its lower
  // month, day and hour.
  const DT later[] = {
      DT(2025, 1, 1, 0, 0, 0), DT(2024, 4, 1, 0, 0, 0), DT(2024, 3, 9, 0, 0, 0),
      DT(2024, 3, 8, 10, 0, 0), DT(2024, 3, 8, 9, 31, 0), DT(2024, 3, 8, 9, 30, 16),
  };
  for (const DT &l : later) {
    EXPECT_TRUE(l > base) << Show(l);
    EXPECT_TRUE(base < l) << Show(l);
    EXPECT_TRUE(l >= base && base <= l && l != base) << Show(l);
    EXPECT_FALSE(l < base || l <= base || l == base) << Show(l);
  }
  EXPECT_TRUE(base >= base && base <= base && !(base < base) && !(base != base));
  EXPECT_TRUE(base.IsSameDay(DT(2024, 3, 8)));
  EXPECT_FALSE(base.IsSameDay(DT(2023, 3, 8)));
  DT cleared = base;
  cleared.ClearTime();
  EXPECT_EQ(cleared, DT(2024, 3, 8));
}

// Night hours are not valid here: hour 24 fails although the stepping methods accept it. 1900 is
// no leap year because it divides by 100 but not by 400, while 2000 divides by both. Weekday gives
// 5 for Friday and 6 for Saturday.
TEST(CDateTime, CalendarTests) {
  struct Case {
    DT t;
    bool valid;
  } cases[] = {
      {DT(2024, 2, 29, 23, 59, 99), true},  // the second is not checked
      {DT(2023, 2, 29, 0, 0, 0), false},    {DT(2024, 2, 30, 0, 0, 0), false},
      {DT(2024, 3, 8, 24, 0, 0), false},    {DT(2024, 3, 8, 9, 60, 0), false},
      {DT(2024, 13, 1, 0, 0, 0), false},    {DT(2024, 3, 0, 0, 0, 0), false},
      {DT(2024, 4, 31, 0, 0, 0), false},    {DT(2024, 3, 8, -1, 0, 0), false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.t.IsValid(), c.valid) << Show(c.t);

  EXPECT_FALSE(DT(1900, 1, 1).IsLeapYear());
  EXPECT_TRUE(DT(2000, 1, 1).IsLeapYear());
  EXPECT_TRUE(DT(2024, 1, 1).IsLeapYear());
  EXPECT_FALSE(DT(2023, 1, 1).IsLeapYear());
  EXPECT_EQ(DT(2000, 1, 1).Weekday(), 6);
  EXPECT_EQ(DT(2024, 3, 8).Weekday(), 5);
  EXPECT_TRUE(DT(2024, 3, 9).IsWeekend());
  EXPECT_TRUE(DT(2024, 3, 10).IsWeekend());
  EXPECT_FALSE(DT(2024, 3, 11).IsWeekend());
}

// Plain hours borrow a day at 0, but night hours count down within their own date, so 24:00 steps
// back to 23:59 of the same day. Going forward, 47 wraps to 24 of the next day, not to 0.
TEST(CDateTime, Steps) {
  struct Case {
    const char *what;
    void (DT::*step)();
    DT from, to;
  } cases[] = {
      {"month: day cut to leap Feb", &DT::PrevMonth, DT(2024, 3, 31, 8, 0, 0), DT(2024, 2, 29, 8, 0, 0)},
      {"month: into last year", &DT::PrevMonth, DT(2024, 1, 15), DT(2023, 12, 15)},
      {"day: into leap Feb", &DT::PrevDay, DT(2024, 3, 1, 5, 6, 7), DT(2024, 2, 29, 5, 6, 7)},
      {"day: into last year", &DT::PrevDay, DT(2024, 1, 1), DT(2023, 12, 31)},
      {"next day: leap", &DT::NextDay, DT(2024, 2, 28), DT(2024, 2, 29)},
      {"next day: no leap", &DT::NextDay, DT(2023, 2, 28), DT(2023, 3, 1)},
      {"next day: new year", &DT::NextDay, DT(2024, 12, 31, 23, 59, 0), DT(2025, 1, 1, 23, 59, 0)},
      {"hour 0", &DT::PrevHour, DT(2023, 3, 1, 0, 10, 0), DT(2023, 2, 28, 23, 10, 0)},
      {"night hour 30", &DT::PrevHour, DT(2024, 3, 8, 30, 0, 0), DT(2024, 3, 8, 29, 0, 0)},
      {"hour 23 to night 24", &DT::NextNightHour, DT(2024, 3, 8, 23, 0, 0), DT(2024, 3, 8, 24, 0, 0)},
      {"night hour 47", &DT::NextNightHour, DT(2024, 2, 29, 47, 0, 0), DT(2024, 3, 1, 24, 0, 0)},
      {"minute", &DT::PrevMinute, DT(2024, 3, 8, 9, 30, 5), DT(2024, 3, 8, 9, 29, 5)},
      {"minute 0 at midnight", &DT::PrevMinute, DT(2024, 1, 1, 0, 0, 5), DT(2023, 12, 31, 23, 59, 5)},
      {"minute 0 at night 24", &DT::PrevMinute, DT(2024, 3, 8, 24, 0, 0), DT(2024, 3, 8, 23, 59, 0)},
      // Values that are no date are left alone.
      {"month 0", &DT::PrevDay, DT(2024, 0, 1), DT(2024, 0, 1)},
      {"month 13", &DT::NextDay, DT(2024, 13, 1), DT(2024, 13, 1)},
      {"day 0", &DT::PrevMonth, DT(2024, 3, 0), DT(2024, 3, 0)},
      {"day 32", &DT::PrevHour, DT(2024, 3, 32, 0, 0, 0), DT(2024, 3, 32, 0, 0, 0)},
      {"hour 48", &DT::PrevMinute, DT(2024, 3, 8, 48, 0, 0), DT(2024, 3, 8, 48, 0, 0)},
  };
  for (const Case &c : cases) {
    DT t = c.from;
    (t.*c.step)();
    EXPECT_EQ(t, c.to) << c.what << ": got " << Show(t);
  }
}

TEST(CDateTime, NightHoursWithTheFridayRule) {
  // 8 March 2024 is a Friday.
  struct From {
    DT value;
    // A limit in minutes from the start of the trading date, applied to Fridays; -1 turns it off.
    // 25:30 is 1530, which is past 1470 and so moves to Monday 01:30, but under 1590 and so stays
    // on Saturday.
    int rule;
    DT calendar;
  } from[] = {
      {DT(2024, 3, 8, 25, 30, 0), 1590, DT(2024, 3, 9, 1, 30, 0)},
      {DT(2024, 3, 8, 25, 30, 0), 1470, DT(2024, 3, 11, 1, 30, 0)},
      {DT(2024, 3, 8, 25, 30, 0), -1, DT(2024, 3, 9, 1, 30, 0)},
      {DT(2024, 3, 7, 25, 30, 0), 1470, DT(2024, 3, 8, 1, 30, 0)},  // Thursday: no Friday rule
      {DT(2024, 3, 8, 21, 0, 0), 1470, DT(2024, 3, 8, 21, 0, 0)},   // no night hour
  };
  for (const From &c : from)
    EXPECT_EQ(DT::FromNightHours(c.value, c.rule), c.calendar) << Show(c.value) << " rule " << c.rule;

  struct To {
    DT value;
    // Here the limit works in reverse: Monday 01:30 counts as 1440 + 90 = 1530, past 1470, so it
    // belongs to Friday night; with -1 it goes to Sunday.
    int rule;
    bool enabled;
    // Last minute of the night session, counted past midnight: 03:00 is 1620, beyond 1590, and
    // stays a calendar time.
    int sessionEnd;
    DT night;
  } to[] = {
      {DT(2024, 3, 11, 1, 30, 0), -1, true, 1590, DT(2024, 3, 10, 25, 30, 0)},
      {DT(2024, 3, 11, 1, 30, 0), 1470, true, 1590, DT(2024, 3, 8, 25, 30, 0)},
      {DT(2024, 3, 11, 1, 30, 0), 1470, false, 1590, DT(2024, 3, 11, 1, 30, 0)},
      {DT(2024, 3, 11, 3, 0, 0), 1470, true, 1590, DT(2024, 3, 11, 3, 0, 0)},   // c = 1620, after the session
      {DT(2024, 3, 12, 1, 30, 0), 1470, true, 1590, DT(2024, 3, 11, 25, 30, 0)},  // Tuesday
      {DT(2024, 3, 1, 0, 30, 0), -1, true, 1590, DT(2024, 2, 29, 24, 30, 0)},
  };
  for (const To &c : to)
    EXPECT_EQ(DT::ToNightHours(c.value, c.rule, c.enabled, c.sessionEnd), c.night)
        << Show(c.value) << " rule " << c.rule;

  // Inverse for the times the market trades: Monday 01:30 <-> Friday 25:30.
  const DT monday(2024, 3, 11, 1, 30, 0);
  const DT friday = DT::ToNightHours(monday, 1470, true, 1590);
  EXPECT_EQ(friday, DT(2024, 3, 8, 25, 30, 0));
  EXPECT_EQ(DT::FromNightHours(friday, 1470), monday);
  // Runs from 00:00 to 02:27, that is 1440 to 1587, so each value lies inside the session and must
  // survive both conversions.
  for (int minute = 0; minute < 150; minute += 7) {
    const DT tuesday(2024, 3, 12, minute / 60, minute % 60, 0);
    EXPECT_EQ(DT::FromNightHours(DT::ToNightHours(tuesday, 1470, true, 1590), 1470), tuesday) << Show(tuesday);
  }
}
