// The start-up load of the data centres and the status-bar instruments:
// 2736 (0) before and (1) after the option data; each slot from its
// setting, an incomplete one left empty; the release at shutdown.
#include <gtest/gtest.h>

#include "analytics/CalcCenter.h"
#include "analytics/DataCenter.h"
#include "analytics/SBStockDataCenter.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/LoginHost.h"
#include "platform/win/tests/WindowTestSupport.h"

using platform::testing::TempDir;

namespace {

// The settings name 600036 first while the name table holds it second, so a slot number and a
// table index cannot be mistaken for one another.
class DataCenters : public wintest::WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    // A slot's fields are label, market, code and display choice, separated by commas. Stock3
    // lacks the last one.
    TempDir::Write("../cfg/Setting.ini", fixtures::IniText({"[StatusBar]", "Stock1=沪,1000,600036,0",
                                                            "Stock2=深,1000,600000,1", "Stock3=300,1000,600000"}));
    fixtures::WriteNameTable("SH", {fixtures::MakeStock(0, "600000", "A"), fixtures::MakeStock(0, "600036", "B")});
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{10, "A", {}}})});
  }
  void TearDown() override {
    // The centres are released while the market table still exists: table_ and dir_ are members,
    // destroyed only after TearDown, and the slots point into the table's records.
    DataCenter::ReleaseAll();
    WindowTest::TearDown();
  }
  TempDir dir_;
  fixtures::MarketTableScope table_;
};

}  // namespace

TEST_F(DataCenters, InitTellsTheWindowAndLoadsTheStatusBarSlots) {
  HWND window = Create(WS_POPUP);
  DataCenter::Init(window);
  Pump();
  std::vector<WPARAM> steps;
  // The log can hold messages of other windows and kinds, so only this window's start-up steps are
  // collected, in the order they came.
  for (const wintest::Logged &l : wintest::Log())
    if (l.hwnd == window && l.message == WM_LOGIN_DATA_INIT) steps.push_back(l.wParam);
  EXPECT_EQ(steps, (std::vector<WPARAM>{0, 1}));

  auto *bar = static_cast<SBStockDataCenter *>(DataCenter::GetDataCenter(2));
  ASSERT_NE(bar, nullptr);
  // Slot 0 is 600036, the second name in the table, hence stockInfo[1].
  EXPECT_EQ(bar->GetStockRecord(0), &MarketDataList[0]->stockInfo[1]);
  EXPECT_EQ(bar->GetLabel(0), "沪");
  // The setting's last field picks the column: 0 gives column 7 here, and 1 gives column 59 in the
  // next slot.
  EXPECT_EQ(bar->GetDisplayColumn(0), 7);
  EXPECT_EQ(bar->GetStockRecord(1), &MarketDataList[0]->stockInfo[0]);
  EXPECT_EQ(bar->GetDisplayColumn(1), 59);
  EXPECT_EQ(bar->GetStockRecord(2), nullptr) << "three fields leave the slot empty";
  EXPECT_EQ(bar->GetStockRecord(3), nullptr);
  EXPECT_EQ(bar->GetStockRecord(-1), nullptr);
  EXPECT_EQ(bar->GetStockRecord(4), nullptr);

  // Released at shutdown; asked again, a new centre is made.
  DataCenter::ReleaseAll();
  CalcCenter::Instance()->ReleaseAll();
  auto *again = static_cast<SBStockDataCenter *>(DataCenter::GetDataCenter(2));
  ASSERT_NE(again, nullptr);
  // Making a centre does not load it; its slots stay empty because Init has not run again.
  EXPECT_EQ(again->GetStockRecord(0), nullptr);
  EXPECT_NE(CalcCenter::Instance()->GetCalculator(0), nullptr);
}
