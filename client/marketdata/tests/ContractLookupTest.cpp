#include <gtest/gtest.h>

#include "marketdata/ContractLookup.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "MarketFixtures.h"
#include "platform/testing/TempDir.h"

using fixtures::IniText;
using fixtures::MakeMarket;
using fixtures::MakeStock;
using platform::testing::TempDir;

namespace {

TEST(ContractCodes, ShortYearNeedsTheExactLengthDifference) {
  struct Case {
    const char *a;
    const char *b;
    int shortLength;
    bool same;
  } cases[] = {
      {"IF1005", "IF005", 3, true}, {"if005", "IF1005", 3, true},  // either may be the longer
      {"cu1005", "cu05", 2, true},  {"cu1005", "cu005", 2, false},  // a difference of 1 under rule 2
      {"cu1005", "cu05", 3, false}, {"IF1005", "IF1005", 3, false},
      {"1005", "005", 3, true},     {"ab", "a", 3, false},          // too short to hold a month
      {"IF1005", "IG005", 3, false},
  };
  for (const Case &c : cases) EXPECT_EQ(SameCodeWithShortYear(c.a, c.b, 4, c.shortLength), c.same) << c.a << " " << c.b;
  EXPECT_TRUE(MatchContractCode("cu1005", "CU05", {0, 2}));
  EXPECT_FALSE(MatchContractCode("cu1005", "CU05", {0, 1, 7}));
  EXPECT_FALSE(MatchContractCode("cu1005", "cu1005", {}));
}

class ContractLookupTest : public ::testing::Test {
 protected:
  // Two contract markets with the same trading codes, so that the rules
  // decide; a stock market without trading codes.
  void Load(std::initializer_list<const char *> trading) {
    TempDir::Write("../cfg/Trading.ini", IniText(trading));
    fixtures::WriteNameTable("ZS", {MakeStock(0, "IF1005", "A"), MakeStock(0, "IF1006", "B"), MakeStock(0, "cu05", "C")});
    fixtures::WriteTradingCodes("ZS", {"if1005", "IF006", "xx"});
    fixtures::WriteNameTable("ZJ", {MakeStock(0, "IF1005", "D"), MakeStock(0, "IF1006", "E"), MakeStock(0, "IF1007", "F")});
    fixtures::WriteTradingCodes("ZJ", {"zz", "IF006", "IF1005"});
    fixtures::WriteNameTable("SH", {MakeStock(0, "600000", "F")});
    fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{10, "A", {}}}),
                           MakeMarket(2200, 1, "ZS", 8, 4, 900, 1500, {{100, "A", {}}}),
                           MakeMarket(2300, 1, "ZJ", 8, 4, 900, 1500, {{100, "A", {}}})});
  }
  STKINFO *Entry(int market, int index) { return &MarketDataList[market]->stockInfo[index]; }

  TempDir dir_;
  fixtures::MarketTableScope table_;
};

TEST_F(ContractLookupTest, DefaultRulesAllowThreeDigitMonthsOnlyForMarkets2200And2201) {
  Load({"[Option]"});
  EXPECT_EQ(FindContractByTradeCode("IF1005", 1), Entry(1, 0));  // rule 0, any case
  EXPECT_EQ(FindContractByTradeCode("IF1006", 1), Entry(1, 1));  // rule 1
  EXPECT_EQ(FindContractByTradeCode("IF1006", 2), nullptr);      // rule 0 only
  EXPECT_EQ(FindContractByTradeCode("IF006", 2), Entry(2, 1));
  EXPECT_EQ(FindContractByTradeCode("600000", 0), nullptr);  // no trading codes
  EXPECT_EQ(FindContractByTradeCode("IF1005", 3), nullptr);
  EXPECT_EQ(FindContractByTradeCode("", 1), nullptr);
  EXPECT_EQ(FindContractByTradeCode(nullptr, 1), nullptr);
  EXPECT_EQ(FindContractInAllMarkets("IF006"), Entry(1, 1));
  EXPECT_EQ(FindContractInAllMarkets("if1099"), nullptr);
}

TEST_F(ContractLookupTest, RulesMappingAndInstrumentCodesFromTheSettings) {
  Load({"[MarketCodeMapRule]", "2300=9, x, 1", "2200=2", "[CodeMapping]", "BRK6=IF1006",
        "[Option]", "ContractMapByVXCode=22001,2300"});
  EXPECT_EQ(FindContractByTradeCode("IF1006", 2), Entry(2, 1));  // rule 1 from the setting
  EXPECT_EQ(FindContractByTradeCode("BRK6", 2), Entry(2, 1));    // mapped first
  // Market 2300 also matches instrument codes; the first instrument that
  // matches either way wins (the third's trading code would match too).
  EXPECT_EQ(FindContractByTradeCode("if005", 2), Entry(2, 0));
  // 2200 is not in the list ("22001" is another item) and has rule 2 only.
  EXPECT_EQ(FindContractByTradeCode("IF1005", 1), nullptr);
  EXPECT_EQ(FindContractByTradeCode("cu1005", 1), nullptr);
}

}  // namespace
