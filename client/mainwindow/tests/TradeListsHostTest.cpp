// The main window built as the program's start builds it owns the trading
// lists over its trading panel's list views and today's trading arrays,
// and what the trade events call reaches them through it.
#include <cstring>

#include "autoorders/OrderTasks.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/OrderCommands.h"
#include "trading/TradeLists.h"
#include "trading/TradingArea.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

using namespace frametest;

namespace {

class TradeListsHost : public FrameTest {
 public:
  void TearDown() override {
    FrameTest::TearDown();
    OrderList.Clear();
    TradeList.Clear();
    PositionList.Clear();
  }
  static CVexoOrderField Order(const char *ref, char status) {
    CVexoOrderField o;
    std::memset(&o, 0, sizeof o);
    std::strcpy(o.OrderRef, ref);
    std::strcpy(o.ContractID, "cu2406");
    o.Direction = '1';
    o.OffsetFlag = '1';
    o.HedgeFlag = '1';
    o.Volume = 2;
    o.OrderStatus = status;
    o.SubmitStatus = '3';
    return o;
  }
};

TEST_F(TradeListsHost, TheTradeEventsCallsReachTheListsOfTheTradingPanel) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->Trading, nullptr);
  ASSERT_NE(frame->Lists, nullptr);
  TListView *orders = frame->Trading->XPListView1;
  EXPECT_EQ(frame->Lists->XPListView1, orders);
  EXPECT_EQ(orders->Columns()->Items(8)->Caption(), "状态");
  // Every set-up lays the columns out again for the bound plug-in.
  frame->Trading->XPListView3->Columns()->Items(4)->SetCaption("x");
  frame->SetupTradePanel(0);
  EXPECT_EQ(frame->Trading->XPListView3->Columns()->Items(4)->Caption(), "可转") << "no plug-in name";

  OrderList.Add(Order("1", '3'));
  OrderList.Add(Order("2", '0'));
  frame->OnOrderRadioClick(nullptr);
  ASSERT_EQ(orders->Items()->Count(), 1) << "\"可撤\" first: the filled order is left out";
  frame->Lists->XPPushRadioButton4->SetChecked(true);  // "全部" pressed
  ASSERT_EQ(orders->Items()->Count(), 2);
  EXPECT_EQ(orders->Items()->Item(0)->SubItems()->Strings(7), "已成交");

  InvestorPosition_Lite p{};
  std::strcpy(p.ContractId, "cu2406");
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.Volume = 5;
  p.Key = 0xFFFFFFFFu;
  PositionList.Add(p);
  frame->XPPushRadioButton1Click(nullptr);
  frame->RecalcFrozenVolumes();
  ASSERT_EQ(frame->Trading->XPListView3->Items()->Count(), 1);
  EXPECT_EQ(frame->Trading->XPListView3->Items()->Item(0)->SubItems()->Strings(3), "3") << "可用";
  char number[33] = "none";
  EXPECT_EQ(frame->FindOrderNumber("9", number), nullptr);
  EXPECT_FALSE(frame->HasPendingOpenOrders());
  frame->SetSettlementMode('0');
  EXPECT_EQ(frame->Lists->SettlementMode, '0');

  // Choosing a row puts its contract into the order panel of the mode.
  OrderEntryMode = 0;
  orders->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(frame->Trading->ComboBox1001->Text(), "cu2406");
  OrderEntryMode = 1;
  orders->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(frame->Trading->ComboBox1->Text(), "cu2406");
  // The fast panel selects the contract's item; a contract missing from
  // the table leaves the volume as it was.
  OrderEntryMode = 2;
  auto *fast = static_cast<TComboBox *>(frame->Trading->XPComboBoxF1);
  fast->Items()->Add("a1405");
  fast->Items()->Add("cu2406");
  frame->Trading->XPEditF19->SetText("7");
  frame->Trading->XPListView3->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(fast->ItemIndex(), 1);
  EXPECT_EQ(frame->Trading->XPEditF19->Text(), "7");
  OrderEntryMode = 0;
  CloseFrame();
}

// The lists' command buttons are the main window's: a lock queues its
// order task in the automated orders' queue, and the panel's "改单" and
// the orders page's "撤单" answer an empty selection.
TEST_F(TradeListsHost, TheListCommandButtonsReachTheOrderTasks) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->ListCommands, nullptr);
  OrderTasks.Clear();
  InvestorPosition_Lite p{};
  std::strcpy(p.ContractId, "cu2406");
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.Volume = 5;
  p.FrozenVolume = 2;
  p.Key = 0xFFFFFFFFu;
  PositionList.Add(p);
  frame->XPPushRadioButton1Click(nullptr);
  frame->Trading->XPListView3->Items()->Item(0)->SetSelected(true);
  frame->ListCommands->XPButton24->Click();
  // The runner took it at once: its task log names the task (the contract
  // is not in the contract table, so it goes no further).
  ASSERT_NE(frame->Trading->XPRichEdit1, nullptr);
  EXPECT_NE(frame->Trading->XPRichEdit1->Text().find("对 cu2406(买) 快捷锁仓"), std::string::npos)
      << frame->Trading->XPRichEdit1->Text();

  platform::HeadlessMessageBoxes().Clear();
  frame->Trading->XPButton30->Click();
  frame->ListCommands->XPButton1->Click();
  const auto shown = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "请先选择需要修改的委托。  ");
  EXPECT_EQ(shown[1].text, "请先选择需要撤单的委托。  ");
  platform::HeadlessMessageBoxes().Clear();
  OrderTasks.Clear();

  // The key hook's "全部撤单" of the trading area is the lists' command: a
  // local opening-trigger order is flagged (and dropped), never sent.
  CVexoOrderField local = Order("10000001", 'p');
  OrderList.Add(local);
  ASSERT_NE(GetTradingArea(), nullptr);
  GetTradingArea()->OnOrderCancelAllClick();
  for (int32_t i = 0; i < OrderList.GetCount(); ++i) EXPECT_EQ(OrderList.GetAt(i).SubmitStatus, '1');
  CloseFrame();
}

}  // namespace
