/*
 * Checks how a contract's last trading day is derived from its market id, its code and an option
 * flag, and how an instrument's class decides which price of a bar is used. The fixture writes a
 * holiday file and loads four markets, so the same rule can be tried with a market's holidays and,
 * through ids that are not loaded, with weekends alone. The second test replaces those markets
 * with one whose classes lie on the edges of the futures ranges.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "marketdata/ContractExpiry.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "MarketFixtures.h"
#include "platform/testing/TempDir.h"

using fixtures::IniText;
using fixtures::MakeMarket;
using fixtures::MakeStock;
using platform::testing::TempDir;

namespace {

class ContractExpiryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A section joins a market's short name and a year, and each key is a month with its days off.
    // ZJ belongs to id 2301, so 2300 does not see the holiday on 18 June.
    TempDir::Write("../cfg/holiday.ini",
                   IniText({"[DL-2011]", "05=2,3,4", "[SQ-2010]", "05=17", "[ZJ-2010]", "06=18"}));
    fixtures::LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 1, 900, 1500, {}), MakeMarket(2100, 1, "DL", 8, 1, 900, 1500, {}),
                           MakeMarket(2200, 1, "ZS", 8, 1, 900, 1500, {}), MakeMarket(2301, 1, "ZJ", 8, 1, 900, 1500, {})});
  }
  TempDir dir_;
  fixtures::MarketTableScope table_;
};

TEST_F(ContractExpiryTest, LastTradingDayByExchangeRule) {
  // Some rules count trading days. For m1105 at 2100 the tenth in May 2011 is the 18th, as 2 to 4
  // May are off; at 2101 it is the 13th. TC1109 takes the fifth of September, the 7th, and SR1109
  // the tenth, the 14th.
  struct Case {
    uint16_t market;
    const char *code;
    bool option;
    // 0 stands for a code without a usable contract month. A month out of range, such as 0 or 13,
    // is returned as it was read, so a nonzero result need not be a valid date.
    PackedDateTime expected;
  } cases[] = {
      {2300, "IF1006", false, MakePackedDateTime(2010, 6, 18, 0, 0)},  // third Friday
      {2301, "IF1006", false, MakePackedDateTime(2010, 6, 21, 0, 0)},  // a holiday there: next trading day
      {2300, "TF1012", false, MakePackedDateTime(2010, 12, 10, 0, 0)}, // second Friday
      {2300, "io2105-C-5000", true, MakePackedDateTime(2021, 5, 21, 0, 0)},
      {2300, "IF2105-C-5000", true, MakePackedDateTime(2021, 4, 30, 0, 0)},  // an option of another prefix
      {2300, "XX1006", false, MakePackedDateTime(2010, 5, 31, 0, 0)},  // on or after 31 May, a Monday
      {2300, "XX1008", false, MakePackedDateTime(2010, 8, 2, 0, 0)},   // 31 July is a Saturday
      {2000, "cu1003", false, MakePackedDateTime(2010, 3, 15, 0, 0)},
      {2000, "cu1005", false, MakePackedDateTime(2010, 5, 18, 0, 0)},  // 15th a Saturday, 17th a holiday
      {2000, "fu1009", false, MakePackedDateTime(2010, 8, 31, 0, 0)},
      {2000, "FU1008", false, MakePackedDateTime(2010, 7, 30, 0, 0)},
      {2001, "cu1006", true, MakePackedDateTime(2010, 5, 25, 0, 0)},   // 5th trading day back from 1 June
      {2100, "m1105", false, MakePackedDateTime(2011, 5, 18, 0, 0)},   // 2-4 May holidays
      {2101, "m1105", false, MakePackedDateTime(2011, 5, 13, 0, 0)},   // a market of no table: weekdays
      {2100, "m1105-C-2800", true, MakePackedDateTime(2011, 4, 21, 0, 0)},  // 15th of April
      {2200, "TC1109", false, MakePackedDateTime(2011, 9, 7, 0, 0)},
      {2200, "SR1109", false, MakePackedDateTime(2011, 9, 14, 0, 0)},
      {2201, "SR1109", true, MakePackedDateTime(2011, 7, 29, 0, 0)},   // last before 1 August
      {1000, "600000", false, MakePackedDateTime(2060, 0, 1, 0, 0)},   // month 0, unadjusted
      {2300, "IF1013", false, MakePackedDateTime(2010, 13, 1, 0, 0)},
      {3000, "ab1006", false, MakePackedDateTime(2010, 6, 1, 0, 0)},   // no rule: the first of the month
      {2300, "IF1", false, MakePackedDateTime(2001, 0, 1, 0, 0)},      // too short for a month
      {2300, "abc1006", false, 0},  // first digit at position 3
      {2300, "abcdef", false, 0},
      {2300, "", false, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(GetContractExpiry(c.market, c.code, c.option), c.expected) << c.market << " " << c.code;
  // A null code is accepted and gives 0, like an empty one.
  EXPECT_EQ(GetContractExpiry(2300, nullptr, false), 0u);
}

TEST_F(ContractExpiryTest, FuturesClassAndBarReferencePrice) {
  fixtures::WriteNameTable("QH", {MakeStock(0, "a", "A"), MakeStock(1, "b", "B"), MakeStock(2, "c", "C"),
                                  MakeStock(3, "d", "D"), MakeStock(4, "e", "E"), MakeStock(5, "f", "F"),
                                  MakeStock(9, "g", "G")});
  // Loading again replaces the fixture's markets, so QH is now at position 0.
  fixtures::LoadMarkets({MakeMarket(2000, 1, "QH", 8, 8, 900, 1500,
                                    {{99, "A", {}}, {100, "B", {}}, {130, "C", {}}, {199, "D", {}}, {200, "E", {}},
                                     {204, "F", {}}})});
  const STKINFO *stocks = MarketDataList[0]->stockInfo;
  // From 100 to 199 classes count as futures, except 130, and so does 204; 99 and 200 lie just
  // outside. The last instrument names class 9, which this market does not have, and is no future.
  bool expected[] = {false, true, false, true, false, true, false};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(IsFuturesClass(&stocks[i]), expected[i]) << i;
  EXPECT_FALSE(IsFuturesClass(nullptr));

  KLINEDATA bar{};
  bar.close = 3500;
  const KLINEDATA *record = &bar;
  // The settlement is still 0 here, so even a future falls back to the close.
  EXPECT_EQ(GetBarReferencePrice(record, &stocks[1]), 3500);
  bar.settle = 3480;
  // Once a settlement is set, futures use it, while the instrument of class 99 keeps the close of
  // 3500. Without an instrument the price is 0.
  EXPECT_EQ(GetBarReferencePrice(record, &stocks[1]), 3480);
  EXPECT_EQ(GetBarReferencePrice(record, &stocks[0]), 3500);
  EXPECT_EQ(GetBarReferencePrice(record, nullptr), 0);
}

}  // namespace
