// The main window built as the program's start builds it opens the
// stop-order dialog from the positions list's stop cell, with its modal
// flags set while it is shown, and passes fills on to it.
#include <cstring>

#include "autoorders/StopOrderDialog.h"
#include "autoorders/TradeReturn.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/DataFixtures.h"
#include "netclient/LoginHost.h"
#include "netclient/LoginInfo.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/windows.h"
#include "tradelists/OrderCommands.h"
#include "trading/ContractTable.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"

using namespace frametest;

namespace {

class StopDialogHost : public FrameTest {
 public:
  // The test's own contract table is not the frame's to free at its close.
  void TearDown() override {
    ContractTable = nullptr;
    ContractCount = 0;
    UserRightsBlock[2] = 0;
    PositionList.Clear();
    FrameTest::TearDown();
  }
};

TEST_F(StopDialogHost, TheStopCellOpensTheDialogWithTheModalFlags) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->ListCommands, nullptr);
  // The frame's own markets give way to the test's futures market.
  fixtures::MarketTableScope::DeleteMarkets();
  fixtures::MarketTableScope scope;
  ASSERT_NE(fixtures::LoadFuturesMarket(), nullptr);
  const uint32_t key = static_cast<uint32_t>(STKPTR(FindStockByCode("cu1005", 0)));
  CContractInfo contract{};
  std::strcpy(contract.ContractId, "cu1005");
  contract.PriceTick = 10;
  contract.Key = key;
  ContractTable = &contract;
  ContractCount = 1;
  UserRightsBlock[2] = 0x04;
  InvestorPosition_Lite p{};
  std::strcpy(p.ContractId, "cu1005");
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.Volume = 4;
  p.Key = key;
  PositionList.Add(p);
  frame->XPPushRadioButton1Click(nullptr);
  TListView *list = frame->Trading->XPListView3;
  ASSERT_EQ(list->Items()->Count(), 1);
  const auto header = reinterpret_cast<HWND>(SendMessageA(list->Handle(), LVM_GETHEADER, 0, 0));
  RECT cell{}, row{};
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&cell)));
  ASSERT_TRUE(SendMessageA(list->Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
  const int x = static_cast<int>(cell.left + cell.right) / 2 - GetScrollPos(list->Handle(), SB_HORZ);
  const int y = static_cast<int>(row.top + row.bottom) / 2;

  platform::testing::ModalScript script(Application);
  bool flags = false, open = false, refreshed = false;
  std::string lots;
  script.Run(frame->Handle(),
             {[&] {
               TSetStopOrderDlg *d = OpenStopOrderDialog();
               open = d != nullptr && StopDialogOpenFor(key, '2', '1');
               flags = HotKeysSuspended == 1 && ModalDialogOpen == 1;
               if (!d) return;
               lots = d->XPListView1->Items()->Item(0)->SubItems()->Strings(0);
               // A fill of the row reaches the open dialog: the row's lots
               // halved, the offered row follows.
               PositionList.GetAt(0).Volume = 2;
               GetTradeReturnLink().refreshDialog(PositionList.GetAt(0), nullptr);
               refreshed = d->XPListView1->Items()->Item(0)->SubItems()->Strings(0) == "2";
               d->XPButton2->Click();
             }},
             [&] { frame->ListCommands->XPListView3MouseDown(mbLeft, x, y); });
  EXPECT_TRUE(open);
  EXPECT_TRUE(flags);
  EXPECT_EQ(lots, "4");
  EXPECT_TRUE(refreshed);
  EXPECT_EQ(OpenStopOrderDialog(), nullptr);
  EXPECT_EQ(HotKeysSuspended, 0);
  EXPECT_EQ(ModalDialogOpen, 0);
  EXPECT_EQ(PositionList.GetAt(0).Stops, nullptr);
}

}  // namespace
