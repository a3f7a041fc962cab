// The indicator library and the definition operations it relies on: lookups
// by name and position, copies that compile, the parameter and reference
// line limits, and the save thread under the library's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "indicators/FormulaCompiler.h"
#include "indicators/FormulaListing.h"
#include "indicators/VxIndexEngine.h"
#include "indicators/VxIndexManager.h"

namespace {

// The compiler behind the engine seam, as the chart's copies use it.
struct CompilingEngine : CVxIndexEngine {
  // Forwards to the real compiler, so the listings and error texts checked below come from actual
  // compilation; the other overrides are inert because no test here calculates or paints.
  bool Compile(CVxIndex &index, const char *text) override { return CompileFormula(index, text, true); }
  bool Evaluate(CVxIndex &, const CVxIndexInput &, uint32_t) override { return true; }
  bool UsesInstrument(const CVxIndex &, const STKPTR &) override { return false; }
  bool GetValueRange(const CVxIndex &, uint32_t, uint32_t, double &, double &) override { return false; }
  void Plot(const CVxIndex &, HDC, const RECT &, uint32_t, uint32_t, double, double) override {}
};

// Stores the text without compiling it, so vars stays empty until a copy is compiled. The tests
// never delete the result; they hand it to AddIndex or hang it on next.
CVxIndex *Make(const char *name, const char *formula, const char *description = "") {
  auto *i = new CVxIndex;
  SetIndexName(i->name, name);
  i->formula = formula;
  i->description = description;
  return i;
}

CVxIndexParam Param(const char *name, double value) {
  // Zeroing the record first keeps the name terminated, since strncpy may fill at most all but the
  // last byte.
  CVxIndexParam p{};
  std::strncpy(p.name, name, sizeof p.name - 1);
  p.value = value;
  return p;
}

class VxIndexLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetIndexEngine(&engine_); }
  // The engine pointer is global, so it is reset before engine_ goes away with the fixture.
  void TearDown() override { SetIndexEngine(nullptr); }
  CompilingEngine engine_;
  CVxIndexManager library_;
};

TEST_F(VxIndexLibraryTest, FindIndexIgnoresCaseAndTheEarlierGroupWins) {
  CVxIndex *first = Make("MA", "A: C;", "first");
  library_.AddIndex("副图", Make("VOL", "V;"));
  library_.AddIndex("副图", first);
  library_.AddIndex("主图", Make("MA", "B: O;", "second"));
  EXPECT_EQ(library_.FindIndex("ma"), first);
  EXPECT_EQ(library_.FindIndex("MACD"), nullptr);
  // Positions run on across groups in the order added: VOL is 0, first is 1, the MA of the second
  // group is 2, and 3 is past the end.
  EXPECT_EQ(library_.GetIndexAt(1), first);
  EXPECT_STREQ(library_.GetIndexAt(2)->description.c_str(), "second");
  EXPECT_EQ(library_.GetIndexAt(3), nullptr);
  ASSERT_NE(library_.FindGroup("主图"), nullptr);
  EXPECT_EQ(library_.FindGroup("主图")->indexes.size(), 1u);
  EXPECT_EQ(library_.FindGroup("其它"), nullptr);
}

TEST_F(VxIndexLibraryTest, CopyIndexCompilesTheCopyAndReportsAnAbsentName) {
  CVxIndex *macd = Make("MACD",
                        "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;"
                        "REFLINE: 0;");
  // The order of these calls fixes the numbers in the listing: SHORT becomes p0, LONG p1 and MID
  // p2.
  macd->AddParam(Param("SHORT", 12));
  macd->AddParam(Param("LONG", 26));
  macd->AddParam(Param("MID", 9));
  macd->SetHelpText("平滑异同移动平均线");
  library_.AddIndex("副图", macd);
  library_.AddIndex("副图", Make("BAD", "A: X;"));

  CVxIndex target;
  target.next = Make("MA", "");
  // This line at 50 must be gone after the copy; the listing shows only the formula's own line at
  // 0.
  target.AddRefLine(50, 0);
  ASSERT_TRUE(library_.CopyIndex("macd", &target));
  EXPECT_EQ(ListCompiledFormula(target),
            "VAR DIF flags=0x1 precis=4 style=0 color=0 thick=1: EMA(CLOSE, p0) EMA(CLOSE, p1) -\n"
            "VAR DEA flags=0x1 precis=4 style=0 color=0 thick=1: EMA(v0, p2)\n"
            "VAR MACD flags=0x1 precis=4 style=1 color=0 thick=1: v0 v1 - 2 *\n"
            "REFLINE 0/0\n");
  EXPECT_EQ(target.help, "平滑异同移动平均线");
  ASSERT_NE(target.next, nullptr);
  EXPECT_STREQ(target.next->name, "MA");

  // A formula that does not compile still counts as copied; the copy is cleared.
  EXPECT_TRUE(library_.CopyIndex("BAD", &target));
  EXPECT_EQ(target.name[0], 0);
  EXPECT_EQ(target.error.message, "变量未定义。");

  // Fills the target again, so that the failed lookup next has a name and three variables it must
  // leave untouched.
  ASSERT_TRUE(library_.CopyIndex("MACD", &target));
  EXPECT_FALSE(library_.CopyIndex("NONE", &target));
  EXPECT_EQ(target.error.message, "指标未定义");
  EXPECT_EQ(target.error.position, 0);
  EXPECT_STREQ(target.name, "MACD");
  EXPECT_EQ(target.vars.size(), 3u);

  // Assign alone copies the definition, uncompiled and without reference lines.
  CVxIndex plain;
  plain.Assign(target);
  EXPECT_STREQ(plain.name, "MACD");
  EXPECT_EQ(plain.paramCount, 3);
  EXPECT_TRUE(plain.vars.empty());
  EXPECT_EQ(plain.refLineCount, 0);
}

TEST_F(VxIndexLibraryTest, ParameterAndReferenceLineLimits) {
  CVxIndex index;
  ASSERT_TRUE(index.AddParam(Param("N", 1)));
  EXPECT_FALSE(index.AddParam(Param("n", 2)));
  // N takes index 0, so each Pi lands at index i, and P15 is the sixteenth and last that fits.
  for (int i = 1; i < 16; ++i) ASSERT_TRUE(index.AddParam(Param(("P" + std::to_string(i)).c_str(), i)));
  EXPECT_FALSE(index.AddParam(Param("P16", 16)));
  EXPECT_EQ(index.FindParam("p15"), 15);
  EXPECT_EQ(index.FindParam("Q"), -1);

  ASSERT_TRUE(index.AddRefLine(50, 0));
  // Lines are matched by value alone: type 2 differs, yet the call succeeds and the stored type
  // stays 0.
  EXPECT_TRUE(index.AddRefLine(50, 2));  // present: no change
  EXPECT_EQ(index.refLineCount, 1);
  EXPECT_EQ(index.refLines[0].type, 0);
  // With 50 already there, the values 1 to 15 bring the count to sixteen, so 99 finds no room.
  for (int i = 1; i < 16; ++i) ASSERT_TRUE(index.AddRefLine(i, 0));
  EXPECT_FALSE(index.AddRefLine(99, 0));

  index.SetHelpText("用法");
  index.SetHelpText("");
  EXPECT_EQ(index.help, "用法");
}

TEST_F(VxIndexLibraryTest, SaveRunsOnItsThreadUnderTheLibraryLock) {
  std::atomic<bool> saved{false};
  library_.SetSaveProc([&](CVxIndexManager &m) {
    // The section is held here: another thread cannot take it.
    bool free = true;
    // The attempt needs a thread of its own, because a critical section can be entered again by
    // the thread that already holds it.
    std::thread probe([&] { free = TryEnterCriticalSection(&m.lock); if (free) LeaveCriticalSection(&m.lock); });
    probe.join();
    EXPECT_FALSE(free);
    saved = true;
  });
  EnterCriticalSection(&library_.lock);  // a dialog is open
  ASSERT_TRUE(library_.SaveInBackground());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(saved);  // waits for the dialog
  LeaveCriticalSection(&library_.lock);
  // Polls for at least 5 seconds (500 times 10 ms) before giving up, and ends as soon as the flag
  // is set.
  for (int i = 0; i < 500 && !saved; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(saved);
  EXPECT_EQ(library_.SaveRequests(), 1);
  // The flag is set while the callback still runs inside the section, so entering here waits for
  // the release before the fixture destroys library_.
  EnterCriticalSection(&library_.lock);  // the thread has left it
  LeaveCriticalSection(&library_.lock);
}

}  // namespace
