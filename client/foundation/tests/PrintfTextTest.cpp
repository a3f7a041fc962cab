#include "foundation/PrintfText.h"

#include <gtest/gtest.h>

#include <string>

// Short and long texts come back whole: a trade-log record or a notice may
// run past the first buffer.
TEST(PrintfText, ShortAndLongTextsComeBackWhole) {
  EXPECT_EQ(PrintfText("1|%c:|%iM", 'C', 42), "1|C:|42M");
  EXPECT_EQ(PrintfText("%s", ""), "");
  const std::string long_(2000, 'x');
  EXPECT_EQ(PrintfText("<%s>", long_.c_str()), "<" + long_ + ">");
  const std::string edge(511, 'y');
  EXPECT_EQ(PrintfText("%s", edge.c_str()), edge);
  EXPECT_EQ(PrintfText("%s!", edge.c_str()), edge + "!");
}
