// The built-in function table: its rows in order, the lookups in any case,
// and the names it must not find.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "indicators/IndexFunctions.h"

namespace {

TEST(IndexFunctionsTest, HundredRowsSortedAndFoundInAnyCase) {
  // Fatal, because the loop and the checks at the table's ends rely on exactly 100 rows.
  ASSERT_EQ(GetIndexFunctionCount(), 100);
  IndexFunctionEntry prev{}, row{}, found{};
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(GetIndexFunction(i, row)) << i;
    if (i > 0) {
      // Strictly less, without regard to case, so this also rules out two rows whose names differ
      // only in case.
      EXPECT_LT(strcasecmp(prev.name, row.name), 0) << row.name;
    }
    EXPECT_NE(row.function, nullptr) << row.name;
    EXPECT_GE(row.category, 1) << row.name;
    EXPECT_LE(row.category, 10) << row.name;
    EXPECT_NE(row.help[0], 0) << row.name;
    std::string lower = row.name, mixed = row.name;
    for (size_t k = 0; k < lower.size(); ++k) {
      lower[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[k])));
      // Lowers every second letter, so ABS is looked up as ABS, abs and AbS. Each form must lead
      // to the same row.
      if (k % 2) mixed[k] = lower[k];
    }
    for (const std::string &n : {std::string(row.name), lower, mixed}) {
      ASSERT_TRUE(FindIndexFunction(n.c_str(), found)) << n;
      EXPECT_STREQ(found.name, row.name);
      ASSERT_TRUE(FindIndexFunctionN(n.data(), n.size(), found)) << n;
      EXPECT_STREQ(found.name, row.name);
      EXPECT_NE(FindIndexFunctionProcN(n.data(), n.size()), nullptr) << n;
    }
    prev = row;
  }
  // The indices just outside either end must be refused, and 99 must still give the last row.
  EXPECT_FALSE(GetIndexFunction(100, row));
  EXPECT_FALSE(GetIndexFunction(-1, row));
  ASSERT_TRUE(GetIndexFunction(99, row));
  EXPECT_STREQ(row.name, "ZIG");
}

TEST(IndexFunctionsTest, RowsAsTheFamiliesGiveThem) {
  // In these rows flags is 3 where the help warns of a future function, and 2 for FILTER and the
  // two SARs.
  struct Case {
    const char *name;
    int flags, minArgs, maxArgs, category;
    const char *help;
  } cases[] = {
      {"ABS", 0, 1, 1, 2, "求绝对值。"},
      {"AMOUNT", 0, 0, 0, 1, "求持仓量（期货）或成交金额（股票）。"},
      {"BACKSET", 3, 2, 2, 8, "逆向赋值。注意：此函数为未来函数。"},
      {"BARSCOUNT", 0, 0, 1, 8, "求到当前周期为止有效的周期数。"},
      {"BONDYIELD", 0, 0, 0, 8, "取当前周期的债券到期收益率（%）。"},
      {"COLORRGB", 0, 3, 3, 4, "计算颜色值。"},
      {"DATAPERIOD", 0, 0, 0, 10, "取当前周期。"},
      {"FILTER", 2, 2, 2, 8, "信号过滤。"},
      {"MAX", 0, 2, 16, 2, "求最大值。"},
      {"MIN", 0, 2, 16, 2, "求最小值。"},
      {"REFX", 3, 2, 2, 8, "向后引用。注意：此函数为未来函数。"},
      {"SAR", 2, 3, 3, 7, "抛物转向。"},
      {"SAR_VEXO", 2, 3, 3, 7, "抛物转向（Vexo传统算法）。"},
      {"STDP", 0, 2, 2, 7, "求总体标准差。"},
      {"VALUEWHEN", 0, 2, 2, 6, "条件更新函数。"},
      {"ZIG", 3, 2, 2, 7, "之字转向。注意：此函数为未来函数。"},
  };
  int flagged = 0;
  for (int i = 0; i < 100; ++i) {
    IndexFunctionEntry row{};
    GetIndexFunction(i, row);
    if (row.flags) ++flagged;
  }
  // All six flagged rows are among the cases below, so together with this count no other row can
  // carry a flag. Adding a flagged function means changing both.
  EXPECT_EQ(flagged, 6);  // BACKSET, FILTER, REFX, SAR, SAR_VEXO, ZIG
  for (const Case &c : cases) {
    IndexFunctionEntry row{};
    ASSERT_TRUE(FindIndexFunction(c.name, row)) << c.name;
    EXPECT_EQ(row.flags, c.flags) << c.name;
    EXPECT_EQ(row.minArgs, c.minArgs) << c.name;
    EXPECT_EQ(row.maxArgs, c.maxArgs) << c.name;
    EXPECT_EQ(row.category, c.category) << c.name;
    // Only the text before the first line break is compared; the lines after it are checked in the
    // next test.
    EXPECT_EQ(std::string(row.help).substr(0, std::string(row.help).find('\n')), c.help) << c.name;
  }
}

// Past the first line every row tells how it is written and what its
// arguments are, then what it gives and an example, each line whole within
// the field.
TEST(IndexFunctionsTest, HelpLinesFollowTheFirstInTheirOrder) {
  // The labels may be left out but not repeated or swapped: the search below only moves forward
  // through this list.
  const std::vector<std::string> order = {"用法：", "参数：", "说明：", "示例："};
  for (int i = 0; i < 100; ++i) {
    IndexFunctionEntry row{};
    ASSERT_TRUE(GetIndexFunction(i, row));
    const char *further = IndexFunctionHelpLines(row.name);
    ASSERT_NE(further, nullptr) << row.name;
    const std::string help = row.help;
    const std::string first = help.substr(0, help.find('\n'));
    // Joining the two parts again must give the stored text exactly, which shows that no row's
    // help was shortened to fit.
    EXPECT_EQ(help, first + "\n" + further) << row.name << ": cut short";
    std::vector<std::string> lines;
    for (size_t at = first.size() + 1; at <= help.size();) {
      // Without a further line break find returns npos, and the minimum turns that into the end of
      // the text. A trailing break would yield an empty line, which matches no label and fails
      // below.
      const size_t end = std::min(help.find('\n', at), help.size());
      lines.push_back(help.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_GE(lines.size(), 2u) << row.name;
    size_t next = 0;
    for (const std::string &line : lines) {
      while (next < order.size() && line.compare(0, order[next].size(), order[next]) != 0) ++next;
      EXPECT_LT(next, order.size()) << row.name << ": " << line;
      // Steps past the label just used, so a second line with the same label fails. Once a line
      // matches nothing, the lines after it fail as well.
      ++next;
    }
    EXPECT_EQ(lines[0].compare(0, order[0].size(), order[0]), 0) << row.name;
    EXPECT_NE(lines[0].find(row.name), std::string::npos) << row.name;
    EXPECT_EQ(lines[1].compare(0, order[1].size(), order[1]), 0) << row.name;
    // Holds in both directions: a function without arguments must say so, and one that takes any
    // must not.
    EXPECT_EQ(lines[1] == "参数：无", row.maxArgs == 0) << row.name;
  }
  EXPECT_EQ(IndexFunctionHelpLines("MAX1"), nullptr);

  // What does not fit the field is left off at a line's end.
  char help[1027];
  // Of the 1027 bytes, 1010 characters and the terminator leave 16, too few for a line break and
  // the first further line, so the first line stands alone.
  const std::string longFirst(1010, 'A');
  JoinIndexFunctionHelp("BONDSINFO", longFirst.c_str(), help);
  EXPECT_EQ(std::string(help), longFirst);
  // With 700 characters some further lines fit but not all of them, so the cut falls inside the
  // further text.
  const std::string shorter(700, 'A');
  JoinIndexFunctionHelp("BONDSINFO", shorter.c_str(), help);
  const std::string kept = help;
  EXPECT_GT(kept.size(), shorter.size());
  EXPECT_LT(kept.size(), sizeof help);
  // What was kept after the first line and its break must be the beginning of the full text, and
  // the next character there must be a line break, so no line is cut in the middle.
  EXPECT_EQ(std::string(IndexFunctionHelpLines("BONDSINFO")).compare(0, kept.size() - shorter.size() - 1,
                                                                     kept.substr(shorter.size() + 1)),
            0);
  EXPECT_EQ(std::string(IndexFunctionHelpLines("BONDSINFO"))[kept.size() - shorter.size() - 1], '\n');
}

TEST(IndexFunctionsTest, NamesBetweenNeighboursAndOutsideAreAbsent) {
  IndexFunctionEntry row{};
  // The names include near misses such as SAR_, the beginning of SAR_VEXO, and ZIGZAG, which runs
  // on past the last row's name, so a match on part of a name would be caught.
  for (const char *name : {"MAA", "MA_", "MAB", "AAA", "ZZZ", "ZIGZAG", "SAR_", "", "EMA3", "TIME1"}) {
    EXPECT_FALSE(FindIndexFunction(name, row)) << name;
    EXPECT_EQ(FindIndexFunctionProc(name), nullptr) << name;
  }
  // Pointer and length: only the given bytes count, and 16 or more never match.
  EXPECT_TRUE(FindIndexFunctionN("MAX(C,1)", 3, row));
  // Only the first three bytes are the name, so it can be looked up inside a formula without being
  // copied or terminated.
  EXPECT_STREQ(row.name, "MAX");
  EXPECT_FALSE(FindIndexFunctionN("MA0000000000000000", 16, row));
  // Twelve letters and four spaces make 16 bytes: padding is not trimmed away to find the name.
  EXPECT_EQ(FindIndexFunctionProcN("ISLASTPERIOD    ", 16), nullptr);
}

}  // namespace
