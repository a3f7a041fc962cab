// An indicator's runs through the engine: the incremental start, the
// indicators that always run in full, the chain, and the library's copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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
  void Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) override {
    runs.push_back(std::string(index.name) + "@" + std::to_string(from) + "/" + std::to_string(input.count));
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

  target.vars.resize(3);
  target.vars[1].flags = 0;  // hidden: no colour
  EXPECT_EQ(target.AssignDefaultColors(9), 3);  // 9, 10, then back to 3
  EXPECT_EQ(target.vars[0].color, 9u);
  EXPECT_EQ(target.vars[2].color, 10u);
}

}  // namespace
