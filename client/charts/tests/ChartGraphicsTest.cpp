/*
 * Tests the chart's numeric helpers against tables of inputs and expected results: axis steps,
 * decimal digits, hits on a line segment and the lookup of a time key. A failing row prints its
 * input, and a few calls outside the tables cover extreme coordinates and empty or null arrays.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "foundation/ChartGraphics.h"
#include "marketdata/FindBarByTime.h"

namespace {

TEST(ChartGraphicsTest, AxisStepAndDecimals) {
  const struct {
    double span, step;
    int decimals;
  } cases[] = {
      {150, 30, 0},      {0.05, 0.01, 2}, {8, 1, 0},      {1, 0.2, 1},    {10, 2, 0},
      {0.0001, 0.00002, 5}, {2, 0.3, 1},  {4.2, 0.5, 1},  {5.6, 1, 0},    {0.3, 0.05, 2},
      {12345, 2000, 0},  {0.0042, 0.0005, 4},
  };
  for (const auto &c : cases) {
    // No case expects these start values, so an output left unset fails.
    double step = -1;
    int decimals = -1;
    CalcAxisStep(c.span, step, decimals);
    // The tolerance scales with the step, because the table runs from 0.00002 to 2000.
    EXPECT_NEAR(step, c.step, c.step * 1e-9) << c.span;
    EXPECT_EQ(decimals, c.decimals) << c.span;
  }
}

// A negative result counts zeros before the decimal point: 1200 gives -2. The sign of the value
// makes no difference.
TEST(ChartGraphicsTest, DecimalDigits) {
  const struct {
    double value;
    int digits;
  } cases[] = {
      {0, 0},     {3, 0},      {2.5, 1},     {0.25, 2},   {0.00001, 5}, {1200, -2}, {1e9, -8},
      {-2.5, 1},  {-1200, -2}, {0.1234, 4},  {1.23456, 5}, {5e-8, 0},    {10, -1},   {0.3, 1},
      {2.3, 1},   {12.34, 2},  {99.99, 2},   {4.35, 2},    // binary fractions just below their digits
  };
  for (const auto &c : cases) EXPECT_EQ(GetDecimalDigits(c.value), c.digits) << c.value;
}

// The cases put the limit between 2.83 and 3 pixels. Being close to an end is not enough: (11, 11)
// is 1.41 from (10, 10) but lies past it.
TEST(ChartGraphicsTest, PointNearSegment) {
  const struct {
    int px, py, sx, sy, ex, ey;
    bool near;
  } cases[] = {
      {12, 15, 10, 0, 10, 30, true},    // vertical, 2 to the side
      {13, 15, 10, 0, 10, 30, false},   // 3 to the side
      {8, 30, 10, 30, 10, 0, true},     // at an end, ends either way round
      {10, 31, 10, 0, 10, 30, false},   // past the end
      {15, 2, 0, 0, 30, 0, true},       // horizontal
      {15, -3, 0, 0, 30, 0, false},
      {31, 0, 0, 0, 30, 0, false},
      {5, 7, 0, 0, 10, 10, true},       // diagonal, sqrt(2) away
      {5, 9, 0, 0, 10, 10, true},       // 2.83
      {4, 9, 0, 0, 10, 10, false},      // 3.54
      {11, 11, 0, 0, 10, 10, false},    // on the extension, past x
      {-1, -1, 10, 10, 0, 0, false},
      {6, 9, 0, 0, 10, 10, true},       // 2.12
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsPointNearSegment(c.px, c.py, c.sx, c.sy, c.ex, c.ey), c.near)
        << c.px << "," << c.py << " to " << c.sx << "," << c.sy << "-" << c.ex << "," << c.ey;
  // Products of far-apart coordinates overflow 32 and 64 bits.
  EXPECT_TRUE(IsPointNearSegment(0, 1, INT_MIN, INT_MIN / 2, INT_MAX, INT_MAX / 2 + 1));
  // At x = 0 the segment passes within a pixel of y = 0, which leaves this point about 894 away.
  EXPECT_FALSE(IsPointNearSegment(0, 1000, INT_MIN, INT_MIN / 2, INT_MAX, INT_MAX / 2 + 1));
  // The x distance is 4294967295, which would look like 1 if it wrapped to 32 bits.
  EXPECT_FALSE(IsPointNearSegment(INT_MIN, 0, INT_MAX, 0, INT_MAX, 5));
  const POINT p{6, 9}, a{0, 0}, b{10, 10};
  EXPECT_TRUE(IsPointNearSegment(&p, &a, &b));
}

// The keys ascend as unsigned numbers; read as signed, the last two would be negative and break
// the order. A key between two entries gives -1, not a neighbour.
TEST(ChartGraphicsTest, TimeIndexFindsExactKeysOnly) {
  const std::vector<uint32_t> keys = {10, 20, 30, 40, 50, 0x80000000u, 0xFFFFFFF0u};
  const int n = static_cast<int>(keys.size());
  const struct {
    uint32_t key;
    int index;
  } cases[] = {{10, 0}, {40, 3}, {0xFFFFFFF0u, 6}, {0x80000000u, 5}, {25, -1}, {45, -1},
               {9, -1}, {0xFFFFFFFFu, -1}, {0x7FFFFFFFu, -1}};
  for (const auto &c : cases) EXPECT_EQ(FindTimeIndex(keys.data(), n, c.key), c.index) << c.key;
  EXPECT_EQ(FindTimeIndex(keys.data(), 0, 10), -1);
  EXPECT_EQ(FindTimeIndex(nullptr, 3, 10), -1);
  EXPECT_EQ(FindTimeIndex(keys.data(), 1, 10), 0);
}

}  // namespace
