/*
 * Checks how the two instrument keys are built, packed and compared. The fixture fills a name
 * table for the first market, leaves the second without one, and loads both into the global market
 * table. A key looks up its class there while it is constructed, so the markets have to be loaded
 * before the first key is made.
 */
#include <gtest/gtest.h>

#include <map>

#include "marketdata/MarketTable.h"
#include "marketdata/StockKeys.h"
#include "MarketFixtures.h"
#include "platform/testing/TempDir.h"

using fixtures::MakeMarket;
using fixtures::MakeStock;
using platform::testing::TempDir;

namespace {

class StockKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The classes 0, 2, 1 differ from the positions 0, 1, 2 in two entries, so a class taken from
    // the index would be noticed.
    fixtures::WriteNameTable("SQ", {MakeStock(0, "cu1005", "铜"), MakeStock(2, "al1005", "铝"), MakeStock(1, "zn1005", "锌")});
    fixtures::LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 5, 900, 1500, {{100, "A", {}}, {101, "B", {}}, {102, "C", {}}}),
                           MakeMarket(2100, 1, "DL", 8, 5, 900, 1500, {{100, "A", {}}})});
  }
  TempDir dir_;
  fixtures::MarketTableScope table_;
};

TEST_F(StockKeysTest, ClassComesFromTheMarketTableNeverFromTheCaller) {
  struct Case {
    uint8_t market;
    uint8_t cls;
    uint16_t index;
    uint8_t expected;
  } cases[] = {
      {0, 7, 1, 2},    // the class argument is ignored
      {0, 0, 2, 1},
      {0, 0, 3, 255},  // index equal to the loaded count
      {1, 0, 0, 255},  // a market without instruments
      {2, 0, 0, 255},  // market index equal to the market count
  };
  for (const Case &c : cases) {
    STKPTR key(c.market, c.cls, c.index);
    EXPECT_EQ(key.cls, c.expected);
    EXPECT_EQ(key.market, c.market);
    EXPECT_EQ(key.index, c.index);
  }
  STKPTR copy = STKPTR(0, 0, 1);
  EXPECT_EQ(copy.cls, 2);
  STKPTR fromEntry(&MarketDataList[0]->stockInfo[2]);
  EXPECT_EQ(fromEntry.market, 0);
  EXPECT_EQ(fromEntry.index, 2);
  EXPECT_EQ(fromEntry.cls, 1);
  STKPTR none(static_cast<const STKINFO *>(nullptr));
  EXPECT_EQ(none.cls, 255);
}

TEST_F(StockKeysTest, PackedValueRoundTripsAndOrdersAsSigned) {
  STKPTR key(0, 0, 1);
  uint32_t packed = key;
  EXPECT_EQ(packed, 0x00010200u);
  STKPTR back(packed);
  EXPECT_EQ(static_cast<uint32_t>(back), packed);
  // Bits 8-15 of a packed value are recomputed, not taken.
  EXPECT_EQ(STKPTR(0x0001FF00u).cls, 2);

  // The index fills the upper 16 bits: 40000 is 0x9C40, which sets the sign bit, so the packed
  // value is negative and sorts before index 5.
  STKPTR high(0, 0, 40000), low(0, 0, 5);
  EXPECT_TRUE(high < low);
  EXPECT_FALSE(low < high);
  std::map<STKPTR, int> ordered{{low, 1}, {high, 2}};
  EXPECT_EQ(ordered.begin()->second, 2);
}

TEST_F(StockKeysTest, SubscriptionKeyWidensTheMarketWithoutSign) {
  STKPTR key(200, 0, 17);
  STKMS ms(key);
  EXPECT_EQ(ms.market, 200);
  EXPECT_EQ(ms.index, 17);
  // Both markets end in the byte 0x05; they differ because this key keeps more than eight bits of
  // the market.
  EXPECT_NE(STKMS(0x0105, 3), STKMS(0x0005, 3));
  EXPECT_EQ(STKMS(5, 3), STKMS(STKPTR(5, 0, 3)));
}

}  // namespace
