// Cross-instrument references through the data agents of a loaded futures
// market: the referenced bar at or before each bar's time, the agent held
// across a full calculation, the instruments an indicator names.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/PackedDateTime.h"
#include "indicators/FormulaEngine.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/BarMenuState.h"
#include "marketdata/DataAgent.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/DataFixtures.h"
#include "platform/testing/TempDir.h"

using namespace fixtures;

namespace {

PackedDateTime Day(int d) { return MakePackedDateTime(2010, 3, static_cast<uint32_t>(d), 0, 0); }

class FormulaReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    market_ = LoadFuturesMarket();
    ASSERT_NE(market_, nullptr);
    BarsFromHistoryOnly = true;
    SetIndexEngine(&FormulaEngine());
    // The chart's own series (cu1005) and the other instrument's, which
    // starts on the 3rd and has no bar on the 9th.
    for (int d : {1, 2, 3, 4, 5, 8, 9}) chart_.push_back(Bar(Day(d), 3300 + d, 3400 + d, 3200 + d, 3350 + d, 100, 0, 7000 + d));
    WriteBarFile("SQ", "day", "cu1005.da2", chart_);
    std::vector<KLINEDATA> other;
    for (int d : {3, 4, 5, 8}) other.push_back(Bar(Day(d), 1000 + d, 1100 + d, 900 + d, 1050 + d, 10));
    WriteBarFile("SQ", "day", "al1005.da2", other);
  }
  void TearDown() override {
    SetIndexEngine(nullptr);
    BarsFromHistoryOnly = false;
  }
  void Calculate(CVxIndex &index) {
    index.Calculate(window_, "cu1005", 7, 1, &market_->stockInfo[0], chart_.data(),
                    static_cast<uint32_t>(chart_.size()), false, false);
  }

  platform::testing::TempDir dir_;
  MarketTableScope table_;
  TMarketData *market_ = nullptr;
  std::vector<KLINEDATA> chart_;
  HWND window_ = reinterpret_cast<HWND>(0x100001);
};

TEST_F(FormulaReferenceTest, TheOtherSeriesAtOrBeforeEachBar) {
  CVxIndex index;
  SetIndexName(index.name, "R");
  ASSERT_TRUE(index.Compile("A:\"al1005$CLOSE\";B:\"CU1005$C\"-C;D:AMOUNT;E:MAX(\"AL1005$H\",0);"));
  Calculate(index);
  const double want[] = {0, 0, 10.53, 10.54, 10.55, 10.58, 10.58};  // nothing before the 3rd; the 8th for the 9th
  for (uint32_t i = 0; i < chart_.size(); ++i) {
    EXPECT_DOUBLE_EQ(index.vars[0].GetValue(i), want[i]) << i;
    EXPECT_EQ(index.vars[1].GetValue(i), 0) << i;  // the chart's own series is its plain field
    EXPECT_EQ(index.vars[2].GetValue(i), 7000 + (i < 5 ? i + 1 : i + 3)) << i;  // a futures market's open interest
  }
  EXPECT_DOUBLE_EQ(index.vars[3].GetValue(6), 11.08);

  // Two references, one in an argument: both instruments are named.
  EXPECT_TRUE(index.UsesInstrument(STKPTR(&market_->stockInfo[1]), false));
  EXPECT_TRUE(index.UsesInstrument(STKPTR(&market_->stockInfo[0]), false));
  CVxIndex plain;
  SetIndexName(plain.name, "P");
  ASSERT_TRUE(plain.Compile("A:MA(C,3);"));
  plain.next = new CVxIndex;
  SetIndexName(plain.next->name, "Q");
  ASSERT_TRUE(plain.next->Compile("A:MA(\"AL1005$C\",3);"));
  Calculate(plain);
  plain.next->Calculate(window_, "cu1005", 7, 1, &market_->stockInfo[0], chart_.data(), 7, false, false);
  EXPECT_FALSE(plain.UsesInstrument(STKPTR(&market_->stockInfo[1]), false));
  EXPECT_TRUE(plain.UsesInstrument(STKPTR(&market_->stockInfo[1]), true));
  EXPECT_DOUBLE_EQ(plain.next->vars[0].GetValue(6), (10.55 + 10.58 + 10.58) / 3);
}

TEST_F(FormulaReferenceTest, AFullCalculationKeepsTheAgentItShares) {
  int agent = -1;
  {
    CVxIndex index;
    SetIndexName(index.name, "R");
    ASSERT_TRUE(index.Compile("A:\"AL1005$CLOSE\";"));
    Calculate(index);
    agent = index.vars[0].expression->references[0]->agent;
    ASSERT_GE(agent, 0);
    const uint32_t serial = GetDataAgent(agent)->serial;
    Calculate(index);  // the new subscription comes before the old one goes
    EXPECT_EQ(index.vars[0].expression->references[0]->agent, agent);
    EXPECT_EQ(GetDataAgent(agent)->serial, serial);
    EXPECT_EQ(GetDataAgent(agent)->windowCount, 1u);
  }
  EXPECT_FALSE(GetDataAgent(agent)->InUse());  // given up with the indicator
}

}  // namespace
