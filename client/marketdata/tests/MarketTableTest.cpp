/*
 * Checks how the market table is loaded from ../cfg/mkinfo.cfg and then searched by index, id,
 * name and class key. The cases write their configuration first and then load, either with
 * LoadMarketInfo, which fills MarketInfo and MarketCount, or through the LoadMarkets fixture where
 * MarketDataList is needed as well. Those tables are globals, so each case holds a scope object
 * for them beside its temporary directory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "MarketFixtures.h"
#include "platform/testing/TempDir.h"

using fixtures::ClassSpec;
using fixtures::IniText;
using fixtures::MakeMarket;
using platform::testing::TempDir;

namespace {

// Times are given as HHMM, and hours past 24 carry a night session beyond midnight: 2630 is 02:30
// on the following day.
std::vector<MKTINFO> ThreeMarkets() {
  return {
      MakeMarket(1000, 0, "SH", 8, 10, 930, 1500, {{10, "ZS", {{930, 1130}, {1300, 1500}}}, {20, "AG", {}}}),
      MakeMarket(2100, 1, "DL", 8, 10, 2100, 2630, {{100, "QH", {{2100, 2630}, {900, 1015}}}}),
      MakeMarket(2300, 1, "ZJ", 8, 10, 915, 1515, {{100, "QH", {{915, 1130}}}}),
  };
}

class MarketTableTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // Declared after dir_, so it is destroyed first, while the directory object still exists.
  fixtures::MarketTableScope table_;
};

TEST_F(MarketTableTest, LoadsRecordsAndConvertsTimesToMinutes) {
  fixtures::WriteMarketFile(ThreeMarkets(), 3);
  ASSERT_TRUE(LoadMarketInfo());
  ASSERT_EQ(MarketCount, 3);
  // The unary plus makes an int copy, since EXPECT_EQ takes its arguments by reference and should
  // not bind to a field of a packed record. 930 becomes 9 * 60 + 30 = 570.
  EXPECT_EQ(+MarketInfo[0].openTime, 570);
  EXPECT_EQ(+MarketInfo[0].closeTime, 900);
  EXPECT_EQ(+MarketInfo[0].classes[0].sessionStart[1], 780);
  EXPECT_EQ(+MarketInfo[1].openTime, 1260);
  // 26 * 60 + 30 = 1590: the hour is not wrapped at 24, so the close stays later than the open at
  // 1260.
  EXPECT_EQ(+MarketInfo[1].closeTime, 1590);
  EXPECT_EQ(+MarketInfo[1].classes[0].sessionEnd[0], 1590);
  EXPECT_EQ(+MarketInfo[1].classes[0].sessionStart[1], 540);
  EXPECT_STREQ(MarketInfo[2].folder, "ZJ");
  // Unused session slots keep what the file held.
  EXPECT_EQ(+MarketInfo[2].classes[0].sessionStart[1], 0);
}

TEST_F(MarketTableTest, CountFieldKeepsItsLowByteButAFullTableIsCutTo255) {
  std::vector<MKTINFO> many;
  for (int i = 0; i < 256; ++i) many.push_back(MakeMarket(static_cast<uint16_t>(3000 + i), 0, "M", 8, 1, 900, 1500, {}));
  struct Case {
    // The low byte of 256 is 0, yet the expected count is 255, so a full table must not come out
    // empty.
    uint16_t field;
    int count;
  } cases[] = {{3, 3}, {0, 0}, {255, 255}, {256, 255}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    fixtures::WriteMarketFile(many, c.field);
    ASSERT_TRUE(LoadMarketInfo());
    EXPECT_EQ(MarketCount, c.count);
  }
  EXPECT_EQ(GetMarketId(254), 3254);
  // 255 is the answer for an id that is not found, which is why it cannot also be the index of a
  // market.
  EXPECT_EQ(GetMarketIndex(3255), 255);  // the 256th record is not a market
}

TEST_F(MarketTableTest, MissingOrShortFileLoadsNothing) {
  EXPECT_FALSE(LoadMarketInfo());
  std::string image = fixtures::MarketFileImage(ThreeMarkets(), 3);
  // The cut leaves 10 + 2 * 1743 = 3496 bytes while the count still says three. The load must fail
  // as a whole instead of keeping the first two markets.
  TempDir::Write("../cfg/mkinfo.cfg", image.substr(0, 10 + 2 * 1743));
  EXPECT_FALSE(LoadMarketInfo());
  EXPECT_EQ(MarketCount, 0);
  TempDir::Write("../cfg/mkinfo.cfg", image.substr(0, image.size() - 1));
  EXPECT_FALSE(LoadMarketInfo());
  EXPECT_EQ(MarketCount, 0);
}

TEST_F(MarketTableTest, ClassAndSessionCountsBeyondTheRecordAreClamped) {
  MKTINFO damaged = MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500, {{100, "QH", {{900, 1015}}}});
  // Both counts are set past their arrays, which have 32 class slots and 4 session slots.
  damaged.classCount = 200;
  damaged.classes[0].sessionCount = 9;
  damaged.classes[0].sessionStart[3] = 1330;
  damaged.classes[0].sessionEnd[3] = 1500;
  damaged.classes[31].sessionCount = 250;
  std::memset(damaged.folder, 'X', sizeof(damaged.folder));  // no terminator
  fixtures::WriteMarketFile({damaged}, 1);
  ASSERT_TRUE(LoadMarketInfo());
  EXPECT_EQ(+MarketInfo[0].classCount, 32);
  EXPECT_EQ(+MarketInfo[0].classes[0].sessionCount, 4);
  EXPECT_EQ(+MarketInfo[0].classes[0].sessionEnd[3], 900);  // the fourth session was converted too
  EXPECT_EQ(+MarketInfo[0].classes[31].sessionCount, 4);
  // Without a terminator put in by the load, strlen would run on into the fields after the folder.
  EXPECT_EQ(std::strlen(MarketInfo[0].folder), 8u);
  // Everything that walks the classes stays inside the record.
  EXPECT_EQ(FindClassByKey(0, "nothing"), -1);
  TMarketData market(0, MarketInfo[0]);
  EXPECT_EQ(market.error, 0);
  // 09:00 to 10:15 gives 75 minutes and 13:30 to 15:00 gives 90. The two empty sessions between
  // them add nothing.
  EXPECT_EQ(market.ClassMinutesPerDay(0), 75 + 90);
}

TEST_F(MarketTableTest, LookupsByIndexIdNameAndClassKey) {
  fixtures::LoadMarkets(ThreeMarkets());
  ASSERT_EQ(MarketCount, 3);
  EXPECT_EQ(GetMarketData(1), MarketDataList[1]);
  // A bad index falls back to the first market, whereas a lookup by id or name answers null.
  EXPECT_EQ(GetMarketData(255), MarketDataList[0]);
  EXPECT_EQ(GetMarketData(3), MarketDataList[0]);
  EXPECT_EQ(GetMarketId(2), 2300);
  EXPECT_EQ(GetMarketId(255), 0);
  EXPECT_EQ(GetMarketIndex(2300), 2);
  EXPECT_EQ(GetMarketIndex(4242), 255);
  EXPECT_EQ(GetMarketDataById(2100), MarketDataList[1]);
  EXPECT_EQ(GetMarketDataById(4242), nullptr);
  EXPECT_EQ(FindMarketByName("dl"), MarketDataList[1]);
  EXPECT_EQ(FindMarketByName(""), nullptr);
  EXPECT_EQ(FindMarketByName("XX"), nullptr);
  EXPECT_EQ(FindClassByKey(0, "ag"), 1);
  EXPECT_EQ(FindClassByKey(3, "ZS"), -1);
  EXPECT_EQ(FindClassByKey(0, ""), -1);
  EXPECT_TRUE(IsMainIndexCode(0, "000300"));
  EXPECT_FALSE(IsMainIndexCode(0, "399001"));
  EXPECT_FALSE(IsMainIndexCode(1, "000001"));
}

TEST_F(MarketTableTest, AnEmptyClassKeyMatchesAnEmptyText) {
  fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 1, 930, 1500, {{10, "ZS", {}}, {20, "", {}}})});
  EXPECT_EQ(FindClassByKey(0, ""), 1);
}

TEST_F(MarketTableTest, FuturesListPutsContractMapPriorityFirst) {
  // -1 and 9999 match no market and the second 2000 is a repeat, so none of them takes a place.
  // The listed markets come first in the order given, then 2100 and 2300 in table order.
  TempDir::Write("../cfg/Trading.ini", IniText({"[Option]", "ContractMapPriority=2000, -1, 9999,2000,1000"}));
  fixtures::LoadMarkets({
      MakeMarket(1000, 0, "SH", 8, 1, 930, 1500, {}),
      MakeMarket(2100, 1, "DL", 8, 1, 900, 1500, {}),
      MakeMarket(2000, 5, "SQ", 8, 1, 900, 1500, {}),
      MakeMarket(2300, 1, "ZJ", 8, 1, 900, 1500, {}),
  });
  ASSERT_EQ(GetFuturesMarketCount(), 4);
  EXPECT_EQ(GetFuturesMarketIndex(0), 2);  // 2000, though not a futures market
  EXPECT_EQ(GetFuturesMarketIndex(1), 0);  // 1000
  EXPECT_EQ(GetFuturesMarketIndex(2), 1);
  EXPECT_EQ(GetFuturesMarketIndex(3), 3);
  EXPECT_EQ(GetFuturesMarketIndex(4), 0);
  // Listed markets get trading codes whatever their kind.
  EXPECT_NE(MarketDataList[0]->stockExInfo, nullptr);
  EXPECT_NE(MarketDataList[2]->stockExInfo, nullptr);
  // Market 1 is already in the list, so its existing position comes back and no second entry is
  // made.
  EXPECT_EQ(RegisterFuturesMarket(1), 2);
}

}  // namespace
