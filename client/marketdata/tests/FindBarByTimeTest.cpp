/*
 * Checks that a bar is found by its exact time alone, and that a miss, a count of 0 or a null
 * array gives -1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "marketdata/FindBarByTime.h"
#include "marketdata/DataFileRecords.h"

namespace {

TEST(FindBarByTimeTest, ExactKeysOnly) {
  std::vector<KLINEDATA> bars(5);
  // Bars lie on 1, 3, 5, 7 and 9 March, so day 5 is index 2 and day 2 falls in a gap.
  for (int i = 0; i < 5; ++i) bars[i].time = MakePackedDateTime(2010, 3, 1 + 2 * i, 0, 0);
  struct Case {
    int day;
    int index;
  } cases[] = {{1, 0}, {5, 2}, {9, 4}, {2, -1}, {10, -1}};
  for (const Case &c : cases)
    EXPECT_EQ(FindBarByTime(bars.data(), 5, MakePackedDateTime(2010, 3, c.day, 0, 0)), c.index) << c.day;
  EXPECT_EQ(FindBarByTime(bars.data(), 5, MakePackedDateTime(2010, 2, 28, 0, 0)), -1);
  EXPECT_EQ(FindBarByTime(bars.data(), 0, bars[0].time), -1);
  EXPECT_EQ(FindBarByTime(nullptr, 5, bars[0].time), -1);
}

}  // namespace
