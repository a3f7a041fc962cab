// Formulas calculated through the program's engine over small bar series:
// golden values of the textbook indicators, the operator table with its
// skips, the run rules of a calculation, and the per-bar storage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "indicators/FormulaEngine.h"
#include "indicators/IndexSeries.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "platform/win/WinTime.h"

namespace {

// Compiles formulas, calculates them over bars made by hand and checks the values bar by bar.
// Quote rows, written as close, open, high, low, become integer prices in MakeBars, and the
// fixture's priceScale turns them back, so divisor and scale must agree. The fixture installs the
// global engine before a test and removes it afterwards. Run does a full calculation with a fixed
// instrument and period; tests of incremental runs, chained indicators or other instruments keep
// their own CVxIndex and call Calculate themselves.
struct Quote {
  double close, open, high, low;
};

std::vector<KLINEDATA> MakeBars(const std::vector<Quote> &quotes, uint32_t divisor) {
  std::vector<KLINEDATA> bars;
  uint32_t day = 0;
  for (const Quote &q : quotes) {
    // Zeroed, so amount and open interest are 0 unless a test sets them.
    KLINEDATA b{};
    // The fields are packed as year, month, day, hour and minute from the top, with the minute in
    // the low six bits. The day runs from 1 to 28 and then the hour goes up by one, so bar 28 is 1
    // January again at hour 1; the times repeat after 28 * 24 = 672 bars.
    b.time = (2010u << 20) | (1u << 16) | ((1 + day % 28) << 11) | (day / 28 % 24) << 6;
    ++day;
    // Rounded, because a cast alone would cut off a product that falls just short of a whole
    // number: 0.29 * 100 is slightly below 29 in doubles.
    b.close = static_cast<int32_t>(std::lround(q.close * divisor));
    b.open = static_cast<int32_t>(std::lround(q.open * divisor));
    b.high = static_cast<int32_t>(std::lround(q.high * divisor));
    b.low = static_cast<int32_t>(std::lround(q.low * divisor));
    // The day has already been counted up, so the first bar has volume 1001.
    b.volume = 1000 + day;
    bars.push_back(b);
  }
  return bars;
}

class FormulaEvaluatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine is a global hook that Calculate works through, so it has to be in place before a
    // test calculates anything.
    SetIndexEngine(&FormulaEngine());
    // Matches the divisor 100 given to MakeBars in most tests; a stored 1050 is read as 10.5.
    info_.priceScale = 100;
  }
  void TearDown() override { SetIndexEngine(nullptr); }

  // Every line of the formula over the bars.
  std::vector<std::vector<double>> Run(const std::string &formula, const std::vector<KLINEDATA> &bars) {
    CVxIndex index;
    SetIndexName(index.name, "T");
    // A failed compile is reported and leaves no variables, so the result is then empty. ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(index.Compile(formula.c_str())) << formula << ": " << index.error.message;
    // The last two arguments switch on the chained indicators and the incremental run. With both
    // off, this index alone is calculated from bar 0.
    index.Calculate(nullptr, "cu1009", 7, 1, &info_, bars.data(), static_cast<uint32_t>(bars.size()), false, false);
    std::vector<std::vector<double>> lines;
    for (const CVxIndexVariable &v : index.vars) {
      lines.emplace_back();
      for (uint32_t i = 0; i < bars.size(); ++i) lines.back().push_back(v.GetValue(i));
    }
    return lines;
  }

  // gtest builds a new fixture object for each test, so a market or price scale changed in one
  // test does not carry over into the next.
  STKINFO info_{};
};

void ExpectNear(const std::vector<double> &got, const std::vector<double> &want, double tolerance,
                const std::string &what) {
  // This leaves the helper and not the calling test; without it the loop below could read past the
  // end of want.
  ASSERT_EQ(got.size(), want.size()) << what;
  // The tolerance is relative above 1 and absolute below: with 1e-12, a wanted 100 may be off by
  // 1e-10 and a wanted 0.5 by 1e-12. A tolerance of 0 asks for equality.
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], tolerance * std::max(1.0, std::fabs(want[i]))) << what << " at bar " << i;
}

// Each row's code is the body bound in its place.
TEST(IndexFunctionBodiesTest, EveryRowRunsItsOwnBody) {
  // The table of functions and the table of bodies are matched by position, so an entry inserted
  // into one of them shifts the rest and fails by name here. The lookup by function pointer must
  // lead back to the same code.
  for (int i = 0; i < GetIndexFunctionCount(); ++i) {
    IndexFunctionEntry row{};
    ASSERT_TRUE(GetIndexFunction(i, row));
    EXPECT_STREQ(IndexFunctionBodyAt(i).name, row.name) << i;
    EXPECT_EQ(row.function, IndexFunctionBodyAt(i).perBar) << row.name;
    EXPECT_EQ(FindIndexFunctionBody(row.function)->perBar, row.function) << row.name;
  }
}

TEST_F(FormulaEvaluatorTest, TextbookIndicatorsOnFiveBars) {
  // The closes rise from 10 to 14 in steps of 1, which lets the wanted values be worked out by
  // hand. EMA(C,3) weighs the new close with 2/(3+1): (11+10)/2 = 10.5, then (12+10.5)/2 = 11.25.
  const auto bars = MakeBars({{10, 9, 11, 9}, {11, 10, 12, 10}, {12, 11, 13, 11}, {13, 12, 13, 12}, {14, 13, 15, 13}},
                             100);
  struct Case {
    const char *formula;
    // Index into the result of Run, with hidden variables counted.
    size_t line;
    std::vector<double> want;
    // As wide as the digits written in the wanted values: K and D have three decimals and get 1e-5
    // relative. At bar 1 RSV is (11-9)/(12-9)*100 = 66.667 and K is (66.667+2*50)/3 = 55.556.
    double tolerance;
  } cases[] = {
      {"A:MA(C,3);", 0, {10, 10.5, 11, 12, 13}, 1e-12},
      {"A:EMA(C,3);", 0, {10, 10.5, 11.25, 12.125, 13.0625}, 1e-12},
      {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);", 0, {0, 0.07977208, 0.22113457, 0.40914068, 0.63154843},
       1e-8},
      {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);", 1, {0, 0.01595442, 0.05699045, 0.12742049, 0.22824608},
       1e-8},
      {"LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", 1, {0, 100, 100, 100, 100},
       1e-12},
      {"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);", 1,
       {50, 55.556, 62.037, 74.691, 77.572}, 1e-5},
      {"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);", 2,
       {50, 51.852, 55.247, 61.728, 67.010}, 1e-5},
  };
  for (const Case &c : cases) ExpectNear(Run(c.formula, bars).at(c.line), c.want, c.tolerance, c.formula);

  // High equals low, so RSV divides 0 by 0. The division gives 0, and K, D and J must then be
  // exactly 0 instead of carrying a NaN along their recursions.
  const auto flat = MakeBars({{10, 10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 10}}, 100);
  const auto kdj = Run("RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;", flat);
  for (size_t line = 1; line < 4; ++line) ExpectNear(kdj[line], {0, 0, 0}, 0, "flat KDJ");
}

// A function that counts its calls, bound in place of a call's own.
int g_calls = 0;
// The signature is that of a per-bar function body. The result 7 counts as true for AND and OR and
// differs from what ABS would give for these closes, so a value shows whether this body has run.
double CountingCall(IndexBarContext *, CVxIndexFunctionParam *) {
  ++g_calls;
  return 7;
}

TEST_F(FormulaEvaluatorTest, OperatorsSkipWhatTheyNeedNot) {
  // C>O holds at bars 0 and 3, and the close is 0 at bar 2; the wanted call counts follow from
  // these three facts.
  const auto bars = MakeBars({{10, 9, 11, 9}, {11, 12, 12, 10}, {0, 11, 13, 0}, {13, 12, 13, 12}}, 100);
  struct Case {
    const char *formula;
    std::vector<double> want;
    // For "C>O AND ABS(C)" the right side is needed at bars 0 and 3, for OR at bars 1 and 2, which
    // makes two calls each. IF works out the chosen branch and leaves the other, again two calls.
    int calls;  // of the counting function, which stands for ABS
  } cases[] = {
      {"A:0 AND ABS(C);", {0, 0, 0, 0}, 0},
      {"A:1 OR ABS(C);", {1, 1, 1, 1}, 0},
      {"A:C>O AND ABS(C);", {1, 0, 0, 1}, 2},
      {"A:C>O OR ABS(C);", {1, 1, 1, 1}, 2},
      {"A:ABS(C)/C;", {0.7, 7 / 11.0, 0, 7 / 13.0}, 3},  // C is 0 at bar 2: "/" gives 0 and skips the left side
      {"A:IF(C>O,ABS(C),-1);", {7, -1, -1, 7}, 2},
  };
  for (const Case &c : cases) {
    CVxIndex index;
    SetIndexName(index.name, "T");
    ASSERT_TRUE(index.Compile(c.formula)) << c.formula;
    // ABS is the statement's own call, or IF's second argument.
    CVxIndexExpression &e = *index.vars[0].expression;
    CVxIndexFunction *f = e.functions[0].get();
    // The arguments form a linked list, so args->next is the second one, and ABS is the first
    // function in that argument's own expression.
    if (std::strcmp(f->name, "IF") == 0) f = f->args->next->functions[0].get();
    for (const auto &g : e.functions)
      if (std::strcmp(g->name, "ABS") == 0) f = g.get();
    // Makes sure that the right call is about to be replaced; otherwise the counts below would say
    // nothing about ABS.
    ASSERT_STREQ(f->name, "ABS") << c.formula;
    // Replaced after the compile and in this one call object, so the function table and the other
    // cases keep the real ABS.
    f->function = CountingCall;
    g_calls = 0;
    index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), static_cast<uint32_t>(bars.size()), false, false);
    std::vector<double> got;
    for (uint32_t i = 0; i < bars.size(); ++i) got.push_back(index.vars[0].GetValue(i));
    ExpectNear(got, c.want, 1e-12, c.formula);
    EXPECT_EQ(g_calls, c.calls) << c.formula;
  }
}

TEST_F(FormulaEvaluatorTest, ComparisonsOfNotANumberAndDivisionByZero) {
  // ASIN(2) stands for NaN in the rows below. The wanted results are the reverse of plain C++
  // comparisons: >, >= and = give 1 and <, <= and <> give 0, so evaluating them with the bare
  // operators would change stored formulas. AND and OR take NaN as false, and division by zero
  // gives 0 whatever the left side is.
  const auto bars = MakeBars({{10, 9, 11, 9}, {11, 10, 12, 10}}, 100);
  // ASIN(2) is not a number.
  struct Case {
    const char *formula;
    double want;
  } cases[] = {
      {"A:ASIN(2)>1;", 1},  {"A:ASIN(2)>=1;", 1}, {"A:ASIN(2)=1;", 1},      {"A:ASIN(2)<1;", 0},
      {"A:ASIN(2)<=1;", 0}, {"A:ASIN(2)<>1;", 0}, {"A:ASIN(2) AND 1;", 0}, {"A:ASIN(2) OR 0;", 0},
      {"A:1/0;", 0},        {"A:0/0;", 0},        {"A:C/(C-C);", 0},
  };
  for (const Case &c : cases) {
    const auto lines = Run(c.formula, bars);
    EXPECT_EQ(lines[0][0], c.want) << c.formula;
    EXPECT_EQ(lines[0][1], c.want) << c.formula;
  }
}

TEST_F(FormulaEvaluatorTest, WithoutAnInstrumentNothingIsCalculated) {
  const auto bars = MakeBars({{10, 9, 11, 9}, {11, 10, 12, 10}}, 100);
  CVxIndex index;
  SetIndexName(index.name, "T");
  ASSERT_TRUE(index.Compile("A:C;"));
  index.next = new CVxIndex;
  SetIndexName(index.next->name, "U");
  ASSERT_TRUE(index.next->Compile("B:O;"));
  // With the chain switched on, one call calculates this index and the one behind next.
  index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), 2, true, false);
  EXPECT_EQ(index.computed, 2u);
  EXPECT_EQ(index.next->vars[0].GetValue(1), 10);
  // The missing STKINFO resets the count of this index to 0 and ends the call before the chain is
  // reached, so the next index keeps the results of the run above.
  index.Calculate(nullptr, "X", 7, 1, nullptr, bars.data(), 2, true, false);
  EXPECT_EQ(index.computed, 0u);
  EXPECT_EQ(index.next->computed, 2u);  // the chain is left as it was
}

TEST_F(FormulaEvaluatorTest, IncrementalRunsRecomputeFromTwoBarsBeforeTheLastCount) {
  std::vector<Quote> quotes;
  // The closes lie between 10 and 16, so the marker -1 used below cannot be mistaken for a
  // calculated value.
  for (int i = 0; i < 2049; ++i) quotes.push_back({10.0 + i % 7, 10, 20, 5});
  const auto bars = MakeBars(quotes, 100);
  struct Case {
    // An incremental run starts two bars before the earlier count, or at 0 if there are fewer: 100
    // gives 98 and 2 gives 0. An unchanged count of 100 still redoes bars 98 and 99, since the
    // last bar may have changed in place.
    uint32_t before, after, firstRecomputed;
  } cases[] = {{100, 101, 98}, {2, 3, 0}, {2048, 2049, 2046}, {100, 100, 98}};
  for (const Case &c : cases) {
    CVxIndex index;
    SetIndexName(index.name, "T");
    ASSERT_TRUE(index.Compile("A:C;"));
    index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), c.before, false, false);
    // Room for values is taken in whole storage steps and not bar by bar; the same must hold after
    // the second run.
    EXPECT_EQ(index.vars[0].values.capacity() % kIndexStorageStep, 0u);
    for (uint32_t i = 0; i < c.before; ++i) index.vars[0].SetValue(i, -1);  // marks what is not recomputed
    // Bars that still hold -1 afterwards were skipped, and they must also have survived if the
    // storage had to grow.
    index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), c.after, false, true);
    EXPECT_EQ(index.computed, c.after);
    for (uint32_t i = 0; i < c.after; ++i)
      EXPECT_EQ(index.vars[0].GetValue(i), i < c.firstRecomputed ? -1 : bars[i].close / 100.0)
          << c.before << " to " << c.after << " at " << i;
    EXPECT_GE(index.vars[0].values.capacity(), c.after);
    EXPECT_EQ(index.vars[0].values.capacity() % kIndexStorageStep, 0u);
  }
}

TEST_F(FormulaEvaluatorTest, AFullOnlyIndicatorWaitsButItsChainRuns) {
  const auto bars = MakeBars({{10, 9, 11, 9}, {11, 12, 12, 10}, {12, 11, 13, 11}, {13, 12, 13, 12}}, 100);
  CVxIndex index;
  SetIndexName(index.name, "F");
  // FILTER decides a bar by the signals before it, so the compile marks the whole indicator as one
  // that needs full runs.
  ASSERT_TRUE(index.Compile("A:FILTER(C>O,1);"));
  EXPECT_TRUE(index.flags & kIndexAlwaysFull);
  index.next = new CVxIndex;
  SetIndexName(index.next->name, "G");
  ASSERT_TRUE(index.next->Compile("B:C;"));
  // A full run over three bars gives the state that the incremental call below must leave alone.
  index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), 3, true, false);
  index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), 4, true, true);
  EXPECT_EQ(index.computed, 3u);
  // Bar 3 has not been calculated, and reading it gives 0.
  EXPECT_EQ(index.vars[0].GetValue(3), 0);
  // The index that waits must not hold up the ones chained to it.
  EXPECT_EQ(index.next->computed, 4u);
  EXPECT_EQ(index.next->vars[0].GetValue(3), 13);
  index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), 4, true, false);
  EXPECT_EQ(index.computed, 4u);
  EXPECT_EQ(index.vars[0].GetValue(2), 1);  // bars 0 and 2 hold; bar 3 is within one bar of bar 2
}

TEST_F(FormulaEvaluatorTest, TowerRecordsFollowTheClosesAndAReturnLeavesEarlierBars) {
  // The divisor is 1, so the integer prices equal the closes 10, 12, 11, 8, 9, 13, and the records
  // can be compared with small whole numbers.
  const auto bars = MakeBars({{10, 9, 10, 9}, {12, 9, 12, 9}, {11, 9, 11, 9}, {8, 9, 9, 8}, {9, 9, 9, 9}, {13, 9, 13, 9}},
                             1);
  // Has to follow the divisor of these bars; with the fixture's 100 the prices would be read a
  // hundred times too small.
  info_.priceScale = 1;
  CVxIndex index;
  SetIndexName(index.name, "T");
  ASSERT_TRUE(index.Compile("A:C,TOWERSTICK;"));
  ASSERT_EQ(index.vars[0].style, 6);
  index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), 6, false, false);
  const CVxTowerRecord *t = index.vars[0].TowerRecords();
  // Fatal, because the pointer is read in the loop below.
  ASSERT_NE(t, nullptr);
  struct Want {
    int32_t kind, a, b, c, d;  // -1: not set by its rule
  } want[] = {{1, 10, 9, -1, -1}, {1, 12, 10, -1, -1}, {2, 12, 11, -1, -1},
              {3, 12, 11, 8, 11}, {5, -1, -1, 8, 9},   {6, 13, 9, 9, 8}};
  // The kinds follow the path of the closes: 10 and 12 rise and give 1, the small step back to 11
  // gives 2, the fall to 8 gives 3, the weak recovery to 9 gives 5, and 13 gives 6.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(t[i].kind, want[i].kind) << i;
    const int32_t got[] = {t[i].a, t[i].b, t[i].c, t[i].d}, expected[] = {want[i].a, want[i].b, want[i].c, want[i].d};
    for (int f = 0; f < 4; ++f) EXPECT_TRUE(expected[f] < 0 || got[f] == expected[f]) << i << " field " << f;
  }
  EXPECT_EQ(index.vars[0].GetValue(2), 0);  // a tower carries no value
  // An incremental run starts its rules earlier and gives the same records.
  std::vector<CVxTowerRecord> full(t, t + 6);
  index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), 6, false, true);
  t = index.vars[0].TowerRecords();
  // Compares whole records, including the fields that the table above leaves open with -1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(std::memcmp(&t[i], &full[i], sizeof full[i]), 0) << i;
}

TEST_F(FormulaEvaluatorTest, DatesTimesPeriodsAndTheInstrument) {
  std::vector<KLINEDATA> bars = MakeBars({{10, 9, 11, 9}}, 100);
  bars[0].time = (2006u << 20) | (1u << 16) | (2u << 11) | (13u << 6) | 1u;  // Monday 2 January 2006, 13:01
  // DATE counts years from 1900, so 2006 gives 106 and the result is 1060102. TIME is written as
  // hours, minutes and seconds, 130100, while TIME0 counts seconds from midnight, 46860 here.
  // ISCONTRACT compares a prefix without regard to case: 'cu' and 'cu10' fit cu1009, but 'c' does
  // not, because a letter follows it. A number as argument gives 0.
  struct Case {
    const char *formula;
    int kind;
    // DATAPERIOD depends on kind and length together: kind 6 gives 11 for 120 and 2 for 5. Kinds
    // without a code of their own give 50.
    uint32_t length;
    double want;
  } cases[] = {
      {"A:DATE;", 7, 1, 1060102},      {"A:TIME;", 7, 1, 130100},       {"A:TIME0;", 7, 1, 13 * 3600 + 60},
      {"A:WEEKDAY;", 7, 1, 1},         {"A:T0TOTIME(TIME0);", 7, 1, 130100},
      {"A:TIMETOT0(235959);", 7, 1, 86399},
      {"A:DATAPERIOD;", 6, 120, 11},   {"A:DATAPERIOD;", 7, 3, 10},     {"A:DATAPERIOD;", 6, 5, 2},
      {"A:DATAPERIOD;", 5, 30, 16},    {"A:DATAPERIOD;", 11, 1, 9},     {"A:DATAPERIOD;", 3, 1, 12},
      {"A:DATAPERIOD;", 0, 1, 50},     {"A:DATAPERIOD;", 2, 1, 50},     {"A:DATAPERIOD;", 4, 1, 50},
      {"A:DATAPERIOD;", 12, 1, 50},    {"A:ISCONTRACT('cu');", 7, 1, 1}, {"A:ISSTOCK('CU1009');", 7, 1, 1},
      {"A:ISCONTRACT('cu10');", 7, 1, 1}, {"A:ISCONTRACT('c');", 7, 1, 0}, {"A:ISCONTRACT(1);", 7, 1, 0},
  };
  for (const Case &c : cases) {
    CVxIndex index;
    SetIndexName(index.name, "T");
    ASSERT_TRUE(index.Compile(c.formula)) << c.formula;
    index.Calculate(nullptr, "cu1009", c.kind, c.length, &info_, bars.data(), 1, false, false);
    EXPECT_EQ(index.vars[0].GetValue(0), c.want) << c.formula << " kind " << c.kind << "/" << c.length;
  }
  bars[0].time = (2006u << 20) | (1u << 16) | (1u << 11);
  EXPECT_EQ(Run("A:DATE;", bars)[0][0], 1060101);

  struct Type {
    uint8_t market, cls;
    double want;
  } types[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 1}, {3, 0, 7}, {4, 1, 6}, {2, 0, 5}, {9, 0, 5}};
  for (const Type &t : types) {
    // STKTYPE is taken from market and class: market 0 gives 0 or 1 depending on the class, and an
    // unlisted market such as 9 gives 5.
    info_.market = t.market;
    info_.cls = t.cls;
    EXPECT_EQ(Run("A:STKTYPE;", bars)[0][0], t.want) << +t.market << "/" << +t.cls;
  }
  CVxIndex letters;
  SetIndexName(letters.name, "T");
  ASSERT_TRUE(letters.Compile("A:ISCONTRACT('cu');"));
  // Run has cu1009 built in, so another instrument needs a direct call.
  letters.Calculate(nullptr, "cux1009", 7, 1, &info_, bars.data(), 1, false, false);
  EXPECT_EQ(letters.vars[0].GetValue(0), 0);  // a letter after the prefix
}

TEST_F(FormulaEvaluatorTest, TheClockAndTheTurnover) {
  const auto bars = MakeBars({{10, 9, 11, 9}, {11, 10, 12, 10}}, 100);
  // 23:59:58 of 31 December 2009 in UTC+8; the clock passes midnight.
  SYSTEMTIME utc{2009, 12, 4, 31, 15, 59, 58, 0};
  // The bias is in minutes to be added to local time to reach UTC, as in Windows, so -480 means
  // UTC+8 and 15:59:58 becomes 23:59:58.
  platform::ManualClock clock(0, 0, -480);
  clock.SetUtc(utc);
  platform::ScopedClock scoped(clock);
  platform::SetProgramZoneBias(platform::kMachineZone);
  const auto lines = Run("A:CURRENTDATE;B:CURRENTTIME;", bars);
  // Both bars give the same value, because these functions read the clock and not the time of the
  // bar.
  EXPECT_EQ(lines[0], (std::vector<double>{1091231, 1091231}));
  EXPECT_EQ(lines[1], (std::vector<double>{235958, 235958}));
  // Three seconds in milliseconds, enough to change day, month and year at once: 23:59:58 becomes
  // 00:00:01 on 1 January 2010.
  clock.Advance(3000);
  EXPECT_EQ(Run("A:CURRENTDATE;B:CURRENTTIME;", bars)[1][0], 1);  // 00:00:01
  EXPECT_EQ(Run("A:CURRENTDATE;", bars)[0][0], 1100101);

  std::vector<KLINEDATA> traded = bars;
  // Exactly representable as a float, so the comparison with the double below can ask for
  // equality.
  traded[1].amount = 12345.5f;
  // Differs from the amount, so the result shows which of the two fields was read.
  traded[1].openInterest = 77;
  info_.market = 200;  // no such market: not a futures one, so the turnover
  EXPECT_EQ(Run("A:AMOUNT;", traded)[0][1], 12345.5);
}

// Lengths out of every range: not a number, infinite, 2^31 and past 2^32.
TEST_F(FormulaEvaluatorTest, WindowArgumentsOutOfRangeAreBounded) {
  std::vector<Quote> quotes;
  // Closes and opens cycle with lengths 5 and 3, so C>O and the crossings change along the 40 bars
  // and a wrong window length shows in the values.
  for (int i = 0; i < 40; ++i) quotes.push_back({10.0 + (i * 7) % 5, 11.0 - i % 3, 16, 8});
  const auto bars = MakeBars(quotes, 100);
  // NaN is ASIN(2), infinity EXP(1000).
  struct Case {
    // The second formula says what the odd length must amount to. For averages and extremes a
    // length that is too large acts as 0, the whole history; REF, REFX and BACKSET stop at 40, the
    // number of bars, and LONGCROSS at 511. Converting such a double straight to an integer is
    // undefined in C++, so the limit has to be applied first.
    const char *formula, *same;
  } cases[] = {
      {"A:MA(C,EXP(1000));", "A:MA(C,0);"},           {"A:MA(C,2147483648);", "A:MA(C,0);"},
      {"A:MA(C,ASIN(2));", "A:0;"},                    {"A:SUM(C,ASIN(2))+COUNT(C,ASIN(2));", "A:0;"},
      {"A:HHV(H,4294967296)-LLV(L,EXP(1000));", "A:HHV(H,0)-LLV(L,0);"},
      {"A:WMA(C,EXP(1000));", "A:WMA(C,0);"},         {"A:VAR(C,2147483648);", "A:VAR(C,0);"},
      {"A:STD(C,ASIN(2));", "A:0;"},                    {"A:REF(C,EXP(1000));", "A:REF(C,40);"},
      {"A:REF(C,ASIN(2))+REFX(C,ASIN(2));", "A:0;"},   {"A:REFX(C,2147483648);", "A:REFX(C,40);"},
      {"A:LONGCROSS(C,O,ASIN(2));", "A:LONGCROSS(C,O,511);"},
      {"A:LONGCROSS(C,O,4294967296);", "A:LONGCROSS(C,O,511);"},
      {"A:BACKSET(C>O,EXP(1000));", "A:BACKSET(C>O,40);"}, {"A:BACKSET(C>O,ASIN(2));", "A:0;"},
      {"A:FILTER(C>O,EXP(1000));", "A:FILTER(C>O,40);"},   {"A:FILTER(C>O,ASIN(2));", "A:FILTER(C>O,0);"},
      {"A:EMA(C,ASIN(2));", "A:EMA(C,0);"},           {"A:SMA(C,ASIN(2),1)+SMA(C,3,ASIN(2));", "A:0;"},
      {"A:T0TOTIME(EXP(1000))+TIMETOT0(ASIN(2));", "A:T0TOTIME(4294967295);"},
      {"A:COLORRGB(EXP(1000),ASIN(2),2147483648);", "A:0;"},
  };
  for (const Case &c : cases) {
    const auto got = Run(c.formula, bars), same = Run(c.same, bars);
    ExpectNear(got.at(0), same.at(0), 1e-12, c.formula);
  }
  // The recursions stay finite with a period past any count.
  for (const char *f : {"A:EMA(C,EXP(1000));", "A:SMA(C,EXP(1000),1);", "A:EMA(C,2147483648);"}) {
    const auto lines = Run(f, bars);
    // An infinite period used directly would end in infinity divided by infinity, and a recursion
    // would pass that NaN on to the bars after it.
    for (double v : lines[0]) EXPECT_TRUE(std::isfinite(v)) << f;
  }
}

// Signal functions whose two ways of counting used to differ, and FILTER
// with a negative length.
TEST_F(FormulaEvaluatorTest, SignalsCountOneWay) {
  auto closes = [](std::vector<double> c) {
    std::vector<Quote> q;
    // Open, high and low are the same for each bar, so the results depend on the closes alone.
    for (double v : c) q.push_back({v, 2, 5, 0});
    return MakeBars(q, 100);
  };
  struct Case {
    const char *formula;
    // One value per bar. BACKSET(C>0,3) marks the signal at bar 4 and the two bars before it.
    // EMA(C,0) weighs with 2/(0+1) = 2, so 2*6-3 = 9. COLORRGB rounds 254.6 to 255 and takes 256
    // as 0, which adds up to 510. In the FILTER row, "+A*0" adds nothing but refers to the
    // variable itself and so forces the calculation bar by bar.
    std::vector<double> closes, want;
  } cases[] = {
      {"A:BARSSINCE(C=1);", {1, 0, 0, 0}, {1, 2, 3, 4}},
      {"A:BARSSINCE(C=1);", {0, 0, 1, 0}, {0, 0, 1, 2}},
      {"A:LONGCROSS(C,2,2);", {1, 1, 3}, {0, 0, 1}},
      {"A:LONGCROSS(C,2,2);", {3, 1, 3}, {0, 0, 0}},
      {"A:LONGCROSS(C,2,2);", {1, 2, 2, 3}, {0, 0, 0, 0}},  // equal at distance 2: no crossing
      {"A:CROSS(C,2);", {1, 2, 2, 3}, {0, 0, 0, 1}},
      {"A:FILTER(C>0,-1.5);", {1, 1, 0, 1}, {1, 1, 0, 1}},
      {"A:FILTER(C>0,-2147483648);", {1, 1}, {1, 1}},
      {"A:FILTER(C>0,2);", {0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 1}},
      {"A:FILTER(C>0,2)+A*0;", {0, 0, 0, 1, 1, 1, 1, 1, 0, 1}, {0, 0, 0, 1, 0, 0, 1, 0, 0, 1}},  // bar by bar
      {"A:BACKSET(C>0,3);", {0, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 1, 0}},
      {"A:BACKSET(C>0,0.4);", {0, 1, 1}, {0, 0, 0}},
      {"A:SMA(C,3,1);", {3, 6}, {3, 4}},
      {"A:EMA(C,0);", {3, 6}, {3, 9}},
      {"A:DMA(C,1.5);", {3, 6}, {3, 3}},
      {"A:REFX(C,1);", {3, 6}, {6, 6}},
      {"A:WMA(C,3);", {1, 2, 3}, {1, 5 / 3.0, 14 / 6.0}},
      {"A:VAR(C,2)*1000+VARP(C,2)*100+DEVSQ(C,2)*10+AVEDEV(C,2);", {1, 3}, {0, 2000 + 100 + 20 + 1}},
      {"A:POW(0,-1)+POW(0,0)*10+POW(2,-1)*100+LOG(100)*1000;", {1}, {0 + 10 + 50 + 2000}},
      {"A:COLORRGB(255,0,0)+COLORRGB(256,0,0)+COLORRGB(254.6,0,0);", {1}, {510}},
      {"A:COLORRGB(0,0,255);", {1}, {16711680}},
  };
  for (const Case &c : cases) ExpectNear(Run(c.formula, closes(c.closes)).at(0), c.want, 1e-12, c.formula);
}

}  // namespace
