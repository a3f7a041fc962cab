/*
 * Checks the pop-up menu behind the chart's overlay link: which instruments it lists for an
 * index-futures chart and for another one, and what picking an item does. SetUp writes name tables
 * and loads four small markets, PressLink then opens the menu with its keys already waiting. The
 * outcome is read from the recorded menu, the chart's overlays list and the count of rebuild
 * messages.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "charts/OverlappedStock.h"
#include "charts/tests/TTechFormMouseFixture.h"

using mousefix::MouseChart;
using mousefix::MouseTest;

namespace {

// The values are market indexes and must follow the order of the LoadMarkets list in SetUp.
enum : uint8_t { kIndexes, kFirstFutures, kSecondFutures, kOther };
constexpr int kFirstCount = 25;  // more than the menu's old table of 20 held

}  // namespace

// The index "000300" in the first market, two index-futures markets (21004
// with 25 instruments of class 0 and one of class 1, 2300 with two) and a
// plain futures market.
class OverlayMenu : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    fixtures::WriteNameTable("ix", {MakeStock(0, "000001", "上证"), MakeStock(0, "000300", "沪深300")});
    std::vector<STKINFO> first;
    for (int i = 0; i < kFirstCount; ++i)
      first.push_back(MakeStock(0, ("IF" + std::to_string(2401 + i)).c_str(), ("期指" + std::to_string(i)).c_str()));
    // An instrument of class 1 in the same market, there to show that the menu leaves it out.
    first.push_back(MakeStock(1, "IO2401", "期权"));
    fixtures::WriteNameTable("cfa", first);
    fixtures::WriteNameTable("cfb", {MakeStock(0, "IH2401", "上证50"), MakeStock(0, "IC2401", "中证500")});
    fixtures::WriteNameTable("fut", {MakeStock(0, "ab1205", "甲"), MakeStock(0, "cd12", "乙")});
    fixtures::LoadMarkets({MakeMarket(1000, 0, "ix", 8, 10, 930, 1500, {ClassSpec{10, "I", day}}),
                           MakeMarket(21004, 1, "cfa", 8, 40, 930, 1500,
                                      {ClassSpec{100, "F", day}, ClassSpec{110, "O", day}}),
                           MakeMarket(2300, 1, "cfb", 8, 10, 930, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(2200, 1, "fut", 8, 10, 900, 1500, {ClassSpec{100, "F", day}})});
    ASSERT_EQ(MarketCount, 4);
  }

  // Presses the link with the keys for the menu it opens.
  void PressLink(MouseChart *chart, std::vector<int> keys) {
    // The link's place is set by hand so that the press at (120, 8) falls inside it.
    chart->overlayLinkRect = RECT{100, 2, 150, 16};
    Menus().clear();
    PendingKeys() = keys;
    Mouse(chart, WM_LBUTTONDOWN, {120, 8}, MK_LBUTTON);
    Mouse(chart, WM_LBUTTONUP, {120, 8});
    clock_.Advance(1000);
  }
  // Keyboard steps pass over separators, so n counts the selectable items from 1.
  static std::vector<int> Down(int n) {
    std::vector<int> keys(static_cast<size_t>(n), VK_DOWN);
    keys.push_back(VK_RETURN);
    return keys;
  }
};

TEST_F(OverlayMenu, AnIndexFuturesChartListsTheIndexThenBothMarketsAndToggles) {
  MouseChart *chart = Chart({"K"}, 50, STKPTR(kFirstFutures, 0, 3));
  Pump();
  // Loading may post rebuilds of its own; from here on the count covers the two picks alone.
  Rebuilds() = 0;
  std::vector<std::string> expected = {"沪深300"};
  for (int i = 0; i < kFirstCount; ++i) expected.push_back("期指" + std::to_string(i));
  expected.insert(expected.end(), {"上证50", "中证500", "", "选择商品 (&S)", "取消叠加 (&C)"});

  // The last instrument of the second market lies beyond the first 20 items.
  const int last = kFirstCount + 3;
  PressLink(chart, Down(last));
  ASSERT_EQ(Menus().size(), 1u);
  EXPECT_EQ(Texts(Menus()[0]), expected);
  EXPECT_TRUE(Menus()[0].back().state & MF_GRAYED);
  ASSERT_NE(chart->overlays, nullptr);
  EXPECT_EQ(chart->overlays->stkptr.market, kSecondFutures);
  EXPECT_EQ(chart->overlays->stkptr.index, 1);
  // Noted while the overlay exists, as the second pick destroys it and the log is searched for the
  // end of this slot's subscription.
  const int slot = chart->overlays->barSlot;

  // Checked now, and picking it again takes it off with its series.
  auto &log = slots_.back().log;
  PressLink(chart, Down(last));
  ASSERT_EQ(Menus().size(), 1u);
  EXPECT_TRUE(Menus()[0][last - 1].state & MF_CHECKED);
  EXPECT_FALSE(Menus()[0][1].state & MF_CHECKED);
  EXPECT_FALSE(Menus()[0].back().state & MF_GRAYED);
  EXPECT_EQ(chart->overlays, nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "U" + std::to_string(slot)), log.end());
  // One rebuild for putting the overlay on and one for taking it off.
  EXPECT_EQ(Rebuilds(), 2);
}

TEST_F(OverlayMenu, OtherChartsListTheirOverlaysAndCancelThem) {
  MouseChart *chart = Chart({"K"}, 50, STKPTR(kOther, 0, 0));
  PressLink(chart, {VK_ESCAPE});
  ASSERT_EQ(Menus().size(), 1u);
  EXPECT_EQ(Texts(Menus()[0]), (std::vector<std::string>{"选择商品 (&S)", "取消叠加 (&C)"}));
  EXPECT_TRUE(Menus()[0][1].state & MF_GRAYED);

  ASSERT_TRUE(chart->AddOverlay(STKPTR(kOther, 0, 1), true, true));
  Pump();
  Rebuilds() = 0;
  // The third selectable item is the cancel entry: 乙, then the choice of an instrument, then
  // cancel, with the separator skipped.
  PressLink(chart, Down(3));
  ASSERT_EQ(Menus().size(), 1u);
  EXPECT_EQ(Texts(Menus()[0]), (std::vector<std::string>{"乙", "", "选择商品 (&S)", "取消叠加 (&C)"}));
  EXPECT_TRUE(Menus()[0][0].state & MF_CHECKED);
  EXPECT_EQ(chart->overlays, nullptr);
  EXPECT_EQ(Rebuilds(), 1);
}

TEST_F(OverlayMenu, TakingTheArbitrageLegOffBringsTheMainIndicatorBack) {
  MouseChart *chart = Chart({"K"}, 50, STKPTR(kOther, 0, 0));
  ASSERT_TRUE(chart->StartArbitrage(STKPTR(kOther, 0, 1), 3, 0, true));
  ASSERT_TRUE(chart->InArbitrage());
  // The leg is listed first and already overlaid, so picking it takes it off and ends the
  // arbitrage view.
  PressLink(chart, Down(1));
  ASSERT_EQ(Menus().size(), 1u);
  EXPECT_EQ(Texts(Menus()[0])[0], "乙");
  EXPECT_EQ(chart->overlays, nullptr);
  EXPECT_STREQ(chart->paneIndex[0]->name, "K");
}
