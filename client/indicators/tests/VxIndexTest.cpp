// An indicator's runs through the engine: the incremental start, the
// indicators that always run in full, the chain, and the library's copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ThemeSettings.h"
#include "indicators/VxIndexEngine.h"
#include "indicators/VxIndexManager.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"

namespace {

struct Recorder : CVxIndexEngine {
  bool Compile(CVxIndex &index, const char *) override {
    index.vars.assign(1, CVxIndexVariable{});
    return true;
  }
  bool Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) override {
    runs.push_back(std::string(index.name) + "@" + std::to_string(from) + "/" + std::to_string(input.count));
    return true;
  }
  bool UsesInstrument(const CVxIndex &, const STKPTR &) override { return false; }
  bool GetValueRange(const CVxIndex &, uint32_t, uint32_t, double &, double &) override { return false; }
  void Plot(const CVxIndex &, HDC, const RECT &, uint32_t, uint32_t, double, double) override {}
  std::vector<std::string> runs;
};

class VxIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { SetIndexEngine(&engine_); }
  void TearDown() override { SetIndexEngine(nullptr); }
  Recorder engine_;
  KLINEDATA bars_[10] = {};
  STKINFO info_{};
};

CVxIndex *Make(const char *name, uint32_t flags = 0) {
  auto *i = new CVxIndex;
  SetIndexName(i->name, name);
  i->flags = flags;
  return i;
}

TEST_F(VxIndexTest, IncrementalRunsStartTwoBarsBackAndSkipFullOnes) {
  CVxIndex head;
  SetIndexName(head.name, "A");
  head.next = Make("B", kIndexAlwaysFull);
  head.next->next = Make("C");
  struct Step {
    uint32_t count;
    bool chain, incremental;
    std::vector<std::string> runs;
  } steps[] = {
      {8, true, false, {"A@0/8", "B@0/8", "C@0/8"}},
      {9, true, true, {"A@6/9", "C@6/9"}},  // B waits for its full run
      {9, false, true, {"A@7/9"}},
      {5, true, true, {"A@0/5", "C@0/5"}},  // fewer bars than calculated: all again
      {1, false, true, {"A@0/1"}},
  };
  for (const Step &s : steps) {
    engine_.runs.clear();
    head.Calculate(nullptr, "X", 7, 1, &info_, bars_, s.count, s.chain, s.incremental);
    EXPECT_EQ(engine_.runs, s.runs) << s.count;
  }
  head.LimitComputed(0);  // the bars were copied again from the first
  engine_.runs.clear();
  head.Calculate(nullptr, "X", 7, 1, &info_, bars_, 9, false, true);
  EXPECT_EQ(engine_.runs, std::vector<std::string>{"A@0/9"});
}

TEST_F(VxIndexTest, LibraryCopiesKeepTheChainAndCountColours) {
  CVxIndexManager library;
  library.AddIndex("副图", Make("MACD"));
  library.AddIndex("主图", Make("K", kIndexMainChart));
  EXPECT_EQ(library.FindIndex("macd"), library.Groups()[0].indexes[0]);
  CVxIndex target;
  target.next = Make("MA");
  ASSERT_TRUE(library.CopyIndex("k", &target));
  EXPECT_STREQ(target.name, "K");
  ASSERT_NE(target.next, nullptr);
  EXPECT_STREQ(target.next->name, "MA");
  EXPECT_EQ(target.vars.size(), 1u);
  EXPECT_FALSE(library.CopyIndex("NONE", &target));
  EXPECT_EQ(target.error.message, "指标未定义");
  EXPECT_STREQ(target.name, "K");  // the definition stays as it was

}

// Drawn lines of styles 0, 3 and 8-11 without a colour of their own take
// the theme's colour values in turn, 3 to 10 and round again, across the
// indicators of a chain.
TEST_F(VxIndexTest, DefaultColoursCountAcrossTheChain) {
  for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(i, 100 + i, 200);
  struct Line {
    uint32_t flags;
    int32_t style;
    COLORREF color;
    COLORREF want;
  };
  std::vector<std::vector<Line>> chain = {
      {{kVarDrawn, 0, 0, ThemeColors[3]}, {kVarDrawn, 3, 0, ThemeColors[4]}, {kVarDrawn, 8, 0, ThemeColors[5]}},
      {{kVarDrawn, 1, 7, 7},  // COLORSTICK keeps its colour
       {kVarDrawn | kVarOwnColour, 0, RGB(255, 0, 0), RGB(255, 0, 0)},
       {kVarDrawn | kVarOwnColour | kVarThemeColour, 0, 5, 5},
       {0, 0, 9, 9},  // an intermediate variable
       {kVarDrawn, 9, 0, ThemeColors[6]}, {kVarDrawn, 10, 0, ThemeColors[7]}, {kVarDrawn, 11, 0, ThemeColors[8]},
       {kVarDrawn, 4, 0, 0}},
      {{kVarDrawn, 0, 0, ThemeColors[9]}, {kVarDrawn, 0, 0, ThemeColors[10]}, {kVarDrawn, 0, 0, ThemeColors[3]}},
  };
  std::vector<CVxIndex> indexes(chain.size());
  int k = 3;
  for (size_t i = 0; i < chain.size(); ++i) {
    for (const Line &l : chain[i]) {
      CVxIndexVariable v;
      v.flags = l.flags;
      v.style = l.style;
      v.color = l.color;
      indexes[i].vars.push_back(v);
    }
    k = indexes[i].AssignDefaultColors(k);
    for (size_t j = 0; j < chain[i].size(); ++j) {
      EXPECT_EQ(indexes[i].vars[j].color, chain[i][j].want) << i << "/" << j;
      EXPECT_EQ(indexes[i].vars[j].flags, chain[i][j].flags) << i << "/" << j;
    }
  }
  EXPECT_EQ(k, 4);
  EXPECT_EQ(CVxIndex().AssignDefaultColors(11), 3);  // out of the range: from 3

  // A theme reference is drawn in the theme's colour of now; SYSCOLOR0 hides.
  CVxIndexVariable theme;
  theme.flags = kVarDrawn | kVarOwnColour | kVarThemeColour;
  theme.color = 5;
  EXPECT_EQ(theme.LineColour(), ThemeColors[5]);
  EXPECT_FALSE(theme.IsHiddenLine());
  theme.color = 0;
  EXPECT_TRUE(theme.IsHiddenLine());
  theme.flags = kVarDrawn | kVarOwnColour;  // pure black of its own
  EXPECT_FALSE(theme.IsHiddenLine());
  EXPECT_EQ(theme.LineColour(), 0u);
}

}  // namespace
