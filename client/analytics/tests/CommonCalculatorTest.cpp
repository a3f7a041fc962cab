#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/CalcCenter.h"
#include "foundation/CommonCalculator.h"

using Strings = std::vector<std::string>;

TEST(CalcCenter, GivesOneCommonCalculatorForCodeZero) {
  Calculator *first = CalcCenter::Instance()->GetCalculator(0);
  ASSERT_NE(dynamic_cast<CommonCalculator *>(first), nullptr);
  EXPECT_EQ(CalcCenter::Instance()->GetCalculator(0), first);
  EXPECT_EQ(CalcCenter::Instance()->GetCalculator(12345), nullptr);
}

TEST(SplitString, SplitsAtDelimitersWithQuotesAndEscapes) {
  struct Case {
    const char *text;
    const char *delimiters;
    Strings pieces;
    int result;
  } cases[] = {
      {"a,b;c", ",;", {"a", "b", "c"}, 1},
      {",,a,,b,", ",", {"a", "b"}, 1},                        // empty pieces are dropped
      {"", ",", {}, 1},
      {"\"a,b\",c", ",", {"a,b", "c"}, 1},                    // a quoted run does not split
      {"'x\"y',z", ",", {"x\"y", "z"}, 1},                     // only its own quote closes a run
      {"pre\"mid,dle\"post,n", ",", {"premid,dlepost", "n"}, 1},
      {"a\\\"b,c", ",", {"a\"b", "c"}, 1},                     // an escaped quote is plain
      {"\"in \\\" run\",x", ",", {"in \" run", "x"}, 1},
      {"a\\b,c", ",", {"a\\b", "c"}, 1},                      // other backslashes stay
      {"\"\",a", ",", {"a"}, 1},
      {"a,\"open,end", ",", {"a", "open,end"}, 0},             // ends inside a run
      {"SH_600000_option.xml", "_", {"SH", "600000", "option.xml"}, 1},
      {"乢_x", "_", {"乢", "x"}, 1},                            // 乢 is 81 5F: its second byte is no '_'
      {"甲，乙,丙", "，", {"甲", "乙,丙"}, 1},                     // a double-byte delimiter
  };
  CommonCalculator calc;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Strings out{"stale"};
    EXPECT_EQ(calc.SplitString(c.text, c.delimiters, out), c.result);
    EXPECT_EQ(out, c.pieces);
  }
}
