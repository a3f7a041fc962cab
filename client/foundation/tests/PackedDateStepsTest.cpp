/*
 * Tests stepping a packed date by one day in either direction and the check for valid values.
 * Stepping keeps the time of day and, for valid dates, the two directions undo each other. The
 * accepted inputs differ slightly, since a day beyond the month's end fails the validity check but
 * can still be stepped forward.
 */
#include <gtest/gtest.h>

#include "foundation/PackedDateSteps.h"

namespace {

constexpr PackedDateTime P(uint32_t y, uint32_t mo, uint32_t d, uint32_t h = 0, uint32_t mi = 0) {
  return MakePackedDateTime(y, mo, d, h, mi);
}

}  // namespace

TEST(PackedDateSteps, NextAndPreviousDay) {
  struct Case {
    // Covers both century rules: 1900 is no leap year and goes from 28 February to 1 March, while
    // 2000 has a 29 February.
    PackedDateTime day, next;
  } cases[] = {
      {P(2024, 2, 28, 9, 30), P(2024, 2, 29, 9, 30)},
      {P(2024, 2, 29, 9, 30), P(2024, 3, 1, 9, 30)},
      {P(2023, 2, 28, 23, 59), P(2023, 3, 1, 23, 59)},
      {P(1900, 2, 28), P(1900, 3, 1)},
      {P(2000, 2, 28), P(2000, 2, 29)},
      {P(2024, 4, 30), P(2024, 5, 1)},
      {P(2024, 12, 31, 15, 0), P(2025, 1, 1, 15, 0)},
  };
  for (const Case &c : cases) {
    PackedDateTime v = c.day;
    PackedDateTimeNextDay(v);
    EXPECT_EQ(v, c.next) << std::hex << c.day;
    // Stepping back from the result must give the starting value again, including its hour and
    // minute.
    PackedDateTimePrevDay(v);
    EXPECT_EQ(v, c.day) << std::hex << c.next;
  }
}

TEST(PackedDateSteps, InvalidValuesAreLeftUnchanged) {
  // The bit fields are wide enough to hold these wrong values: month 13 fits in four bits, hour 24
  // in five and minute 60 in six. The functions therefore have to check the ranges themselves.
  const PackedDateTime invalid[] = {P(2024, 0, 5), P(2024, 13, 5), P(2024, 3, 0), P(2024, 3, 5, 24, 0),
                                    P(2024, 3, 5, 9, 60), 0};
  for (PackedDateTime bad : invalid) {
    PackedDateTime v = bad;
    PackedDateTimeNextDay(v);
    EXPECT_EQ(v, bad) << std::hex << bad;
    PackedDateTimePrevDay(v);
    EXPECT_EQ(v, bad) << std::hex << bad;
    EXPECT_FALSE(IsValidPackedDateTime(bad)) << std::hex << bad;
  }
  // A day past the month's end is no valid date, yet still steps on to the next month.
  PackedDateTime past = P(2023, 2, 30);
  EXPECT_FALSE(IsValidPackedDateTime(past));
  PackedDateTimeNextDay(past);
  EXPECT_EQ(past, P(2023, 3, 1));
}

TEST(PackedDateSteps, Validity) {
  struct Case {
    PackedDateTime v;
    bool valid;
  } cases[] = {
      {P(2024, 2, 29, 23, 59), true}, {P(2023, 2, 29), false}, {P(2024, 4, 31), false},
      {P(2024, 12, 31), true},        {P(2024, 1, 1, 0, 0), true},
  };
  for (const Case &c : cases) EXPECT_EQ(IsValidPackedDateTime(c.v), c.valid) << std::hex << c.v;
}
