/*
 * Checks the global rights tables through HasMarketRight and HasFeatureRight. The fixture fills
 * three market slots, because a market right is asked for by slot index while the rights table is
 * keyed by market id.
 */
#include <gtest/gtest.h>

#include "marketdata/MarketTable.h"
#include "netclient/MarketRights.h"
#include "netclient/TNormalClnt.h"

namespace {

class RightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMarketTable();
    MarketCount = 3;
    MarketInfo[0].id = 1000;
    MarketInfo[1].id = 1001;
    MarketInfo[2].id = 7000;
    ClearRights();
  }
  void TearDown() override {
    ClearMarketTable();
    ClearRights();
  }
};

}  // namespace

// Slot 2 holds id 7000, so {2, 31} is answered by the second entry, whose mask 0x00000001 is class
// 31. Indexes and classes out of range get 0.
TEST_F(RightsTest, MasksAndFeaturesAreReadMostSignificantBitFirst) {
  MarketRightsTable[0] = {1000, 0x80000000};  // class 0 only
  MarketRightsTable[1] = {7000, 0x00000001};  // class 31 only
  MarketRightsTable[2] = {1001, 0x40000000};
  MarketRightsTable[3] = {1000, 0xFFFFFFFF};  // a second entry of a market does not count
  struct Case {
    int market, cls, granted;
  };
  const Case cases[] = {
      {0, 0, 1}, {0, 1, 0}, {0, 31, 0}, {2, 31, 1}, {2, 30, 0}, {1, 1, 1}, {1, 0, 0},
      {0, 32, 0}, {0, -1, 0}, {256, 0, 0}, {-1, 0, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(HasMarketRight(c.market, c.cls), c.granted) << c.market << "/" << c.cls;

  FeatureRightsMap[0] = 0x81;  // features 1 and 8
  FeatureRightsMap[1] = 0x80;  // feature 9
  FeatureRightsMap[15] = 0x01; // feature 128
  const int granted[] = {1, 8, 9, 128};
  // Feature n sits in byte (n - 1) / 8 under mask 0x80 >> (n - 1) % 8: feature 9 is byte 1, mask
  // 0x80.
  for (int n = -1; n <= 130; ++n) {
    const bool want = std::find(std::begin(granted), std::end(granted), n) != std::end(granted);
    EXPECT_EQ(HasFeatureRight(n), want ? 1 : 0) << "feature " << n;
  }
}

TEST_F(RightsTest, ANewClientStartsWithNoRights) {
  MarketRightsTable[0] = {1000, 0xFFFFFFFF};
  FeatureRightsMap[0] = 0xFF;
  // The tables are global, so constructing a client has to clear what was left in them.
  TNormalClnt client;
  for (int market = 0; market < 4; ++market)
    for (int cls = 0; cls < 32; ++cls) EXPECT_EQ(HasMarketRight(market, cls), 0);
  for (int n = 1; n <= 128; ++n) EXPECT_EQ(HasFeatureRight(n), 0);
}
