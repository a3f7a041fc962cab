/*
 * Tests the two packed time formats and the calendar functions built on them. A PackedDateTime
 * holds year to minute with the year in the highest bits, so plain unsigned comparison orders by
 * time, while a PackedTickTime holds month to second without a year. The day-by-day walk compares
 * the date arithmetic with the platform's calendar, and the tables cover the edges of weeks,
 * months, quarters and the wrapping tick counter.
 */
#include <gtest/gtest.h>

#include "foundation/PackedDateTime.h"
#include "platform/win/WinTime.h"

namespace {

constexpr PackedDateTime P(uint32_t y, uint32_t mo, uint32_t d, uint32_t h = 0, uint32_t mi = 0) {
  return MakePackedDateTime(y, mo, d, h, mi);
}

}  // namespace

TEST(PackedDateTime, BitLayout) {
  // From the top the fields take 12, 4, 5, 5 and 6 bits. 0x7E8 is 2024 and the next digit is month
  // 3. The lower half 0x425E splits into 01000, 01001 and 011110, which are day 8, hour 9 and
  // minute 30.
  EXPECT_EQ(P(2024, 3, 8, 9, 30), 0x7E83425Eu);
  const PackedDateTime v = P(2010, 12, 31, 23, 59);
  EXPECT_EQ(PackedYear(v), 2010u);
  EXPECT_EQ(PackedMonth(v), 12u);
  EXPECT_EQ(PackedDay(v), 31u);
  EXPECT_EQ(PackedHour(v), 23u);
  EXPECT_EQ(PackedMinute(v), 59u);
  // Unsigned order is time order.
  EXPECT_LT(P(2023, 12, 31, 23, 59), P(2024, 1, 1, 0, 0));
  EXPECT_LT(P(2024, 3, 8, 9, 59), P(2024, 3, 8, 10, 0));

  // The hour field has six bits, so it can hold 47, which is more than a clock hour.
  const PackedTickTime t = MakePackedTickTime(3, 8, 47, 30, 15);
  EXPECT_EQ(t, (3u << 23) | (8u << 18) | (47u << 12) | (30u << 6) | 15u);
  EXPECT_EQ(TickMonth(t), 3u);
  EXPECT_EQ(TickDay(t), 8u);
  EXPECT_EQ(TickHour(t), 47u);
  EXPECT_EQ(TickMinute(t), 30u);
  EXPECT_EQ(TickSecond(t), 15u);
  // A month of 0xFF is cut to its four bits, 23 to 26. Otherwise it would spill into the bits
  // above.
  EXPECT_EQ(MakePackedTickTime(0xFF, 31, 63, 63, 63) >> 27, 0u) << "bits 27-31 stay clear";
}

TEST(PackedDateTime, WeekdayAndDayAfterAgreeWithTheCalendarForTwoCenturies) {
  // Walk every day from 1 March 1900 to 2100 against the platform's own calendar.
  SYSTEMTIME start{1900, 3, 0, 1, 7, 45, 0, 0};
  int64_t micros = platform::SystemTimeToMicros(start);
  PackedDateTime v = P(1900, 3, 1, 7, 45);
  // 73000 days lead into January 2100, so the walk passes 29 February 2000 but ends before the
  // February of 2100.
  for (int i = 0; i < 73000; ++i) {
    SYSTEMTIME st = platform::MicrosToSystemTime(micros);
    // An assertion that stops the test is used here, because after one wrong step the later days
    // would fail as well.
    ASSERT_EQ(v, P(st.wYear, st.wMonth, st.wDay, 7, 45)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    ASSERT_EQ(PackedDateTimeWeekday(v), st.wDayOfWeek) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    v = PackedDayAfter(v);
    // A day has 86,400,000,000 microseconds, more than 32 bits hold, so the product is computed in
    // 64 bits.
    micros += 86400LL * 1000000;
  }
}

TEST(PackedDateTime, DayAfterCases) {
  struct Case {
    PackedDateTime from, to;
  } cases[] = {
      {P(2024, 2, 28, 10, 15), P(2024, 2, 29, 10, 15)},
      {P(2023, 2, 28), P(2023, 3, 1)},
      {P(2024, 12, 31, 23, 59), P(2025, 1, 1, 23, 59)},
      {P(2024, 13, 5), P(2024, 13, 5)},  // no such month: unchanged
      {P(2024, 0, 5), P(2024, 0, 5)},
  };
  for (const Case &c : cases) EXPECT_EQ(PackedDayAfter(c.from), c.to) << std::hex << c.from;
  // Weekdays count from Sunday as 0, so this Saturday is 6 and the Friday below is 5.
  EXPECT_EQ(PackedDateTimeWeekday(P(2000, 1, 1)), 6);
  EXPECT_EQ(PackedDateTimeWeekday(P(2024, 3, 8)), 5);
}

TEST(PackedDateTime, WeeksMonthsQuartersAndDayCompare) {
  EXPECT_EQ(PackedDateTimeWeekEnd(P(2024, 3, 4, 9, 30)), P(2024, 3, 10, 9, 30));  // Monday
  EXPECT_EQ(PackedDateTimeWeekEnd(P(2024, 3, 10, 9, 30)), P(2024, 3, 10, 9, 30));  // Sunday
  // 28 February 2024 is a Wednesday, so its Sunday lies four days on, past the leap day.
  EXPECT_EQ(PackedDateTimeWeekEnd(P(2024, 2, 28)), P(2024, 3, 3));                  // across a month end

  struct Case {
    const char *what;
    // The functions share one signature, which lets a single table drive the week, month and
    // quarter tests.
    bool (*test)(PackedDateTime, PackedDateTime);
    PackedDateTime a, b;
    bool same;
  } cases[] = {
      {"Sunday, next Monday", IsSameWeek, P(2024, 3, 10), P(2024, 3, 11), false},
      {"Monday, its Sunday", IsSameWeek, P(2024, 3, 4, 0, 0), P(2024, 3, 10, 23, 59), true},
      {"week across New Year", IsSameWeek, P(2024, 12, 30), P(2025, 1, 5), true},
      {"same month", IsSameMonth, P(2024, 3, 1), P(2024, 3, 31, 23, 59), true},
      {"month of another year", IsSameMonth, P(2023, 3, 1), P(2024, 3, 1), false},
      {"31 Mar, 1 Apr", IsSameQuarter, P(2024, 3, 31), P(2024, 4, 1), false},
      {"1 Jan, 31 Mar", IsSameQuarter, P(2024, 1, 1), P(2024, 3, 31), true},
      {"Q4 of two years", IsSameQuarter, P(2023, 12, 1), P(2024, 12, 1), false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.test(c.a, c.b), c.same) << c.what;

  // Only the date counts: six hours apart on one day is equal, while one minute across midnight is
  // not.
  EXPECT_EQ(CompareDay(P(2024, 3, 5, 9, 0), P(2024, 3, 5, 15, 0)), 0);
  EXPECT_EQ(CompareDay(P(2024, 3, 5, 23, 59), P(2024, 3, 6, 0, 0)), -1);
  EXPECT_EQ(CompareDay(P(2024, 3, 6, 0, 0), P(2024, 3, 5, 23, 59)), 1);
  // As a signed number 0x80000000 would be negative and sort below 1, so the comparison has to
  // stay unsigned.
  EXPECT_EQ(CompareUnsigned(0x80000000u, 1), 1);
  EXPECT_EQ(CompareUnsigned(1, 0x80000000u), -1);
  EXPECT_EQ(CompareUnsigned(7, 7), 0);
}

TEST(TickElapsed, UnsignedDifferenceAcrossTheWrap) {
  struct Case {
    // Elapsed means now - start, taken modulo 2^32, has reached the interval. Reaching it exactly
    // counts: 3000 - 1000 satisfies 2000, and an interval of 0 has passed at once.
    uint32_t start, now, interval;
    bool elapsed;
  } cases[] = {
      {0xFFFFFF00u, 0x00000010u, 0x100, true},  // 0x110 across the wrap
      {0xFFFFFF00u, 0x00000010u, 0x111, false},
      {1000, 3000, 2000, true},
      {1000, 2999, 2000, false},
      {5, 5, 0, true},
  };
  for (const Case &c : cases) EXPECT_EQ(TickElapsed(c.start, c.now, c.interval), c.elapsed) << std::hex << c.start;
}
