// Formulas calculated through the program's engine over small bar series:
// golden values of the textbook indicators, the operator table with its
// skips, the run rules of a calculation, and the per-bar storage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "indicators/FormulaEngine.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"

namespace {

struct Quote {
  double close, open, high, low;
};

std::vector<KLINEDATA> MakeBars(const std::vector<Quote> &quotes, uint32_t divisor) {
  std::vector<KLINEDATA> bars;
  uint32_t day = 0;
  for (const Quote &q : quotes) {
    KLINEDATA b{};
    b.time = (2010u << 20) | (1u << 16) | ((1 + day % 28) << 11) | (day / 28 % 24) << 6;
    ++day;
    b.close = static_cast<int32_t>(std::lround(q.close * divisor));
    b.open = static_cast<int32_t>(std::lround(q.open * divisor));
    b.high = static_cast<int32_t>(std::lround(q.high * divisor));
    b.low = static_cast<int32_t>(std::lround(q.low * divisor));
    b.volume = 1000 + day;
    bars.push_back(b);
  }
  return bars;
}

class FormulaEvaluatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetIndexEngine(&FormulaEngine());
    info_.priceScale = 100;
  }
  void TearDown() override { SetIndexEngine(nullptr); }

  // Every line of the formula over the bars.
  std::vector<std::vector<double>> Run(const std::string &formula, const std::vector<KLINEDATA> &bars) {
    CVxIndex index;
    SetIndexName(index.name, "T");
    EXPECT_TRUE(index.Compile(formula.c_str())) << formula << ": " << index.error.message;
    index.Calculate(nullptr, "cu1009", 7, 1, &info_, bars.data(), static_cast<uint32_t>(bars.size()), false, false);
    std::vector<std::vector<double>> lines;
    for (const CVxIndexVariable &v : index.vars) {
      lines.emplace_back();
      for (uint32_t i = 0; i < bars.size(); ++i) lines.back().push_back(v.GetValue(i));
    }
    return lines;
  }

  STKINFO info_{};
};

void ExpectNear(const std::vector<double> &got, const std::vector<double> &want, double tolerance,
                const std::string &what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], tolerance * std::max(1.0, std::fabs(want[i]))) << what << " at bar " << i;
}

TEST_F(FormulaEvaluatorTest, TextbookIndicatorsOnFiveBars) {
  const auto bars = MakeBars({{10, 9, 11, 9}, {11, 10, 12, 10}, {12, 11, 13, 11}, {13, 12, 13, 12}, {14, 13, 15, 13}},
                             100);
  struct Case {
    const char *formula;
    size_t line;
    std::vector<double> want;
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

  const auto flat = MakeBars({{10, 10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 10}}, 100);
  const auto kdj = Run("RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;", flat);
  for (size_t line = 1; line < 4; ++line) ExpectNear(kdj[line], {0, 0, 0}, 0, "flat KDJ");
}

// A function that counts its calls, bound in place of a call's own.
int g_calls = 0;
double CountingCall(IndexBarContext *, CVxIndexFunctionParam *) {
  ++g_calls;
  return 7;
}

TEST_F(FormulaEvaluatorTest, OperatorsSkipWhatTheyNeedNot) {
  const auto bars = MakeBars({{10, 9, 11, 9}, {11, 12, 12, 10}, {0, 11, 13, 0}, {13, 12, 13, 12}}, 100);
  struct Case {
    const char *formula;
    std::vector<double> want;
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
    if (std::strcmp(f->name, "IF") == 0) f = f->args->next->functions[0].get();
    for (const auto &g : e.functions)
      if (std::strcmp(g->name, "ABS") == 0) f = g.get();
    ASSERT_STREQ(f->name, "ABS") << c.formula;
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
  index.Calculate(nullptr, "X", 7, 1, &info_, bars.data(), 2, true, false);
  EXPECT_EQ(index.computed, 2u);
  EXPECT_EQ(index.next->vars[0].GetValue(1), 10);
  index.Calculate(nullptr, "X", 7, 1, nullptr, bars.data(), 2, true, false);
  EXPECT_EQ(index.computed, 0u);
  EXPECT_EQ(index.next->computed, 2u);  // the chain is left as it was
}

}  // namespace
