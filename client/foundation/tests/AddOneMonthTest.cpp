/*
 * Runs AddOneMonth over a table of start and expected values.
 */
#include <gtest/gtest.h>

#include "foundation/AddOneMonth.h"

namespace {

constexpr PackedDateTime P(uint32_t y, uint32_t mo, uint32_t d, uint32_t h = 0, uint32_t mi = 0) {
  return MakePackedDateTime(y, mo, d, h, mi);
}

}  // namespace

// 31 January becomes 29 February in leap year 2024 but 28 February in 2023; 24:00 and 9:60 make
// the value invalid.
TEST(AddOneMonth, RollsTheYearAndCutsTheDay) {
  struct Case {
    PackedDateTime from, to;
  } cases[] = {
      {P(2024, 1, 15, 9, 30), P(2024, 2, 15, 9, 30)},
      {P(2024, 1, 31), P(2024, 2, 29)},
      {P(2023, 1, 31), P(2023, 2, 28)},
      {P(2024, 3, 31), P(2024, 4, 30)},
      {P(2024, 12, 31, 23, 59), P(2025, 1, 31, 23, 59)},
      // Not a date: unchanged.
      {P(2024, 0, 15), P(2024, 0, 15)},
      {P(2024, 13, 15), P(2024, 13, 15)},
      {P(2024, 5, 0), P(2024, 5, 0)},
      {P(2024, 5, 15, 24, 0), P(2024, 5, 15, 24, 0)},
      {P(2024, 5, 15, 9, 60), P(2024, 5, 15, 9, 60)},
  };
  for (const Case &c : cases) {
    // AddOneMonth changes its argument, so a copy keeps c.from for the failure message.
    PackedDateTime v = c.from;
    AddOneMonth(v);
    EXPECT_EQ(v, c.to) << std::hex << c.from;
  }
}
