// The shipped system library: its readable source's statements and errors,
// and the file the build writes from it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "indicators/DesEnc.h"
#include "indicators/FormulaEngine.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/IndexLibrarySource.h"
#include "indicators/VxIndexManager.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinProfile.h"

namespace {

// The file the build wrote, whole, every record compiled; its plain bytes.
std::string ReadShipped(CVxIndexManager &library) {
  // Reading fails here when the library was not built, or was enciphered under another key than
  // the settings give.
  std::string plain;
  // Under the key of the installation's settings, as the build wrote them.
  char key[64] = {};
  // The call returns the number of characters copied, so a missing key, which falls back to the
  // empty default, gives 0 and is reported here and not only as a failed decryption below.
  EXPECT_NE(GetPrivateProfileStringA("Formula", "LibraryKey", "", key, sizeof key, VEXON_SYSTEM_SETTINGS), 0u);
  EXPECT_TRUE(CDesEnc(key).Decrypt(platform::testing::TempDir::Read(VEXON_SYSTEM_LIBRARY), plain));
  int notCompiled = 0;
  // Records that do not compile are counted apart from the result, so kRead alone would not prove
  // that every shipped formula compiles.
  EXPECT_EQ(ReadIndexLibrary(plain, library, kSystemIndexFile, notCompiled), IndexFileRead::kRead);
  EXPECT_EQ(notCompiled, 0);
  return plain;
}

// One good source is checked field by field, then each bad source must fail with a message that
// names the line, counted from 1, or the missing end.
TEST(IndexLibrarySourceTest, StatementsMakeSystemIndicatorsAndMistakesNameTheirLine) {
  CVxIndexManager library;
  std::string error;
  ASSERT_TRUE(ReadIndexLibrarySource("# a comment\n\ngroup G\nindicator AB\ndescription two words\nplacement over\n"
                                     "param N 1 100 5\nformula\nX: MA(C,N);\n\nY: X;\nhelp\nfirst\nsecond\nend\n",
                                     library, error))
      << error;
  const CVxIndex *ab = library.FindIndex("AB");
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab->flags, kIndexSystem | kIndexOverMain);
  EXPECT_EQ(ab->description, "two words");
  // The blank line inside the formula is kept, lines are joined by CR LF, and no line end follows
  // the last one. The help text is joined the same way.
  EXPECT_EQ(ab->formula, "X: MA(C,N);\r\n\r\nY: X;");
  EXPECT_EQ(ab->help, "first\r\nsecond");
  // The source gives only the range 1 to 100 and the default 5; the current value starts out as
  // that default.
  EXPECT_EQ(ab->params[0].value, 5);
  EXPECT_EQ(ab->vars.size(), 2u);

  const struct {
    const char *source, *error;
  } bad[] = {
      {"indicator A\n", "line 1: an indicator needs a group and a name of 1 to 15 bytes"},
      {"group G\nformula\n", "line 2: 'formula' outside an indicator"},
      {"group G\nindicator A\nplacement side\n", "line 3: placement is sub, over or main"},
      {"group G\nindicator A\nparam N 5 1 3\n",
       "line 3: param <name> <minimum> <maximum> <default>, the default within the range"},
      {"group G\nindicator A\nparam N 1 9 3\nparam n 1 9 3\n", "line 4: parameter n twice, or a 17th"},
      {"group G\nindicator A\nformula\nX: NOSUCH(1);\nend\n", "line 5: A: "},
      {"group G\nindicator A\nformula\nX: C;\n", "the last indicator has no end"},
      {"group G\nindicator A\nwhat\n", "line 3: unknown statement 'what'"},
  };
  for (const auto &c : bad) {
    // Each case reads into a library of its own, so a group or an indicator taken before the
    // mistake cannot affect the next case.
    CVxIndexManager none;
    EXPECT_FALSE(ReadIndexLibrarySource(c.source, none, error)) << c.source;
    // Only the start of the message is compared, because the formula case lists just the line and
    // the indicator's name and leaves the compiler's own words open.
    EXPECT_EQ(error.compare(0, std::string(c.error).size(), c.error), 0) << error;
  }
}

TEST(IndexLibrarySourceTest, TheShippedFileHoldsTheChartsDefaultsAndTheClassicsAsSystemIndicators) {
  CVxIndexManager library;
  const std::string plain = ReadShipped(library);
  const struct {
    const char *name;
    uint32_t kind;
  } wanted[] = {{"K", kIndexMainChart},  {"VOL", kIndexSubChart},  {"MA", kIndexOverMain},   {"MACD", kIndexSubChart},
                {"AMOUNT", kIndexSubChart}, {"RSI", kIndexSubChart}, {"DMA", kIndexSubChart},   {"BAR", kIndexMainChart},
                {"TWR", kIndexMainChart}, {"OX", kIndexMainChart},   {"KDJ", kIndexSubChart},  {"BOLL", kIndexOverMain}};
  for (const auto &w : wanted) {
    const CVxIndex *ix = library.FindIndex(w.name);
    ASSERT_NE(ix, nullptr) << w.name;
    // The full-update flag comes from compiling the formula and not from the placement, so it is
    // masked out before the comparison.
    EXPECT_EQ(ix->flags & ~kIndexAlwaysFull, kIndexSystem | w.kind) << w.name;
    EXPECT_FALSE(ix->description.empty()) << w.name;
  }
  // GetIndexAt gives null past the last indicator, which ends the loop. Every indicator is looked
  // at here, not just the wanted ones.
  for (size_t n = 0; const CVxIndex *ix = library.GetIndexAt(n); ++n) EXPECT_TRUE(ix->flags & kIndexSystem);
  // No null check is needed: the loop over the wanted names has already stopped the test if MACD
  // is missing.
  const CVxIndex *macd = library.FindIndex("MACD");
  ASSERT_EQ(macd->paramCount, 3);
  EXPECT_EQ(macd->params[0].value, 12);
  EXPECT_EQ(macd->params[1].value, 26);
  EXPECT_EQ(macd->params[2].value, 9);
  // Written again, the file is the same.
  EXPECT_EQ(WriteIndexLibrary(library, kSystemIndexFile), plain);
}

// The shipped MACD, KDJ, RSI and BOLL with their default parameters give
// the textbook values, as a chart calculates them.
TEST(IndexLibrarySourceTest, TheShippedClassicsGiveTheTextbookValues) {
  CVxIndexManager library;
  ReadShipped(library);
  SetIndexEngine(&FormulaEngine());
  STKINFO info{};
  info.priceScale = 100;
  // Calculates a copy of the named indicator over the bars and returns one list of values per
  // variable, in the formula's order, so unnamed lines take an index too. The copy is checked with
  // EXPECT because ASSERT cannot be used in a lambda that returns a value.
  auto run = [&](const char *name, const std::vector<KLINEDATA> &bars) {
    CVxIndex chart;
    EXPECT_TRUE(library.CopyIndex(name, &chart));
    chart.Calculate(nullptr, "T", 7, 1, &info, bars.data(), static_cast<uint32_t>(bars.size()), false, false);
    std::vector<std::vector<double>> lines;
    for (const CVxIndexVariable &v : chart.vars) {
      lines.emplace_back();
      for (uint32_t i = 0; i < bars.size(); ++i) lines.back().push_back(v.GetValue(i));
    }
    return lines;
  };
  // The arguments run close, open, high, low. Prices are stored as whole cents to match the scale
  // of 100, and are rounded because a product such as 1.15 * 100 can fall just below 115 and would
  // be cut to 114.
  auto bar = [](double close, double open, double high, double low) {
    KLINEDATA b{};
    b.close = static_cast<int32_t>(std::lround(close * 100)), b.open = static_cast<int32_t>(std::lround(open * 100));
    b.high = static_cast<int32_t>(std::lround(high * 100)), b.low = static_cast<int32_t>(std::lround(low * 100));
    return b;
  };
  const std::vector<KLINEDATA> five = {bar(10, 9, 11, 9), bar(11, 10, 12, 10), bar(12, 11, 13, 11), bar(13, 12, 13, 12),
                                       bar(14, 13, 15, 13)};
  // On bar 1 the close rises from 10 to 11, so the MACD's first line is 2/13 - 2/27 = 0.0798 and
  // its second is 2/10 of that, 0.01595. For KDJ the bar's RSV is (11 - 9) / (12 - 9) = 66.667, so
  // K is (66.667 + 2 * 50) / 3 = 55.556 and D is (55.556 + 2 * 50) / 3 = 51.852. The closes only
  // rise, so RSI stays at 100 after the first bar.
  const struct {
    const char *name;
    size_t line;
    std::vector<double> want;
    double tolerance;
  } cases[] = {
      {"MACD", 0, {0, 0.07977208, 0.22113457, 0.40914068, 0.63154843}, 1e-8},
      {"MACD", 1, {0, 0.01595442, 0.05699045, 0.12742049, 0.22824608}, 1e-8},
      // Line 0 of RSI and KDJ is the unnamed LC and RSV.
      {"RSI", 1, {0, 100, 100, 100, 100}, 1e-12},
      {"KDJ", 1, {50, 55.556, 62.037, 74.691, 77.572}, 1e-5},
      {"KDJ", 2, {50, 51.852, 55.247, 61.728, 67.010}, 1e-5},
  };
  for (const auto &c : cases) {
    const auto lines = run(c.name, five);
    ASSERT_GT(lines.size(), c.line) << c.name;
    // The tolerance is absolute for values up to 1 and relative above: 1e-5 on 55.556 allows
    // 0.00056, enough for expected values rounded to three decimals.
    for (size_t i = 0; i < five.size(); ++i)
      EXPECT_NEAR(lines[c.line][i], c.want[i], c.tolerance * std::max(1.0, std::fabs(c.want[i]))) << c.name << " " << i;
  }
  // BOLL(20, 2): the 20-bar mean and two sample deviations around it.
  std::vector<KLINEDATA> bars;
  // 7 and 11 share no factor, so the closes run through all eleven steps from 10 to 15 in a mixed
  // order: 10, 13.5, 11.5 and so on. The deviation is therefore never zero.
  for (int i = 0; i < 30; ++i) {
    const double close = 10 + (i * 7 % 11) * 0.5;
    bars.push_back(bar(close, close, close + 1, close - 1));
  }
  const auto boll = run("BOLL", bars);
  ASSERT_EQ(boll.size(), 3u);
  // Bar 19 is the first with 20 bars behind it, itself included; the bars before it are not
  // compared.
  for (size_t i = 19; i < bars.size(); ++i) {
    double sum = 0, squares = 0;
    for (size_t k = i - 19; k <= i; ++k) sum += bars[k].close / 100.0;
    const double mean = sum / 20;
    for (size_t k = i - 19; k <= i; ++k) squares += (bars[k].close / 100.0 - mean) * (bars[k].close / 100.0 - mean);
    // Dividing by 19, one less than the number of bars, makes this the sample deviation; dividing
    // by 20 would give narrower bands than the formula's.
    const double deviation = std::sqrt(squares / 19);
    EXPECT_NEAR(boll[0][i], mean, 1e-9) << i;
    EXPECT_NEAR(boll[1][i], mean + 2 * deviation, 1e-9) << i;
    EXPECT_NEAR(boll[2][i], mean - 2 * deviation, 1e-9) << i;
  }
  // The engine is set for the whole program, so it is taken out again before other tests run.
  SetIndexEngine(nullptr);
}

}  // namespace
