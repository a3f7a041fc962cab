// The main window built as the program's start builds it holds the
// condition-order page in the trading area's tab control; the order
// panels' "条件单" checks what the panel holds, opens the dialog with the
// modal flags set and, on OK, shows the page with the new order, whose
// buttons then pause and delete it.
#include <cstring>

#include "autoorders/ConditionOrderDialog.h"
#include "autoorders/ConditionOrderPage.h"
#include "autoorders/ConditionOrders.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/DataFixtures.h"
#include "netclient/LoginHost.h"
#include "netclient/LoginInfo.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

using namespace frametest;

namespace {

// Follows a condition order from the panel's button through the modal dialog to the page. Both
// tests point ContractTable at a local variable and change global rights and entry mode, so
// TearDown has to undo these.
class ConditionOrderHost : public FrameTest {
 public:
  void TearDown() override {
    ConditionOrders.Clear();
    // The contract was a local of the test body and is already gone, so the pointer is dropped
    // before the base tear-down and, unlike a heap table, not freed.
    ContractTable = nullptr;
    ContractCount = 0;
    UserRightsBlock[2] = 0;
    ::OrderEntryMode = 0;
    FrameTest::TearDown();
  }
  // Returns the boxes as caption|text and clears the record, so successive checks do not see each
  // other's boxes.
  static std::vector<std::string> Shown() {
    std::vector<std::string> boxes;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) boxes.push_back(b.caption + "|" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return boxes;
  }
};

TEST_F(ConditionOrderHost, TheButtonOpensTheDialogAndThePageShowsTheNewOrder) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->Trading, nullptr);
  ConditionOrderPage *page = frame->ConditionPage.get();
  ASSERT_NE(page, nullptr);
  TradingPanel &t = *frame->Trading;
  EXPECT_EQ(page->PanelConditionOrder->Parent(), t.XPTabControl4);
  EXPECT_EQ(GetConditionOrderPage(), page);
  // The frame's own markets give way to the test's futures market.
  fixtures::MarketTableScope::DeleteMarkets();
  fixtures::MarketTableScope scope;
  ASSERT_NE(fixtures::LoadFuturesMarket(), nullptr);
  // Looked up after the market is loaded, because the key is derived from the stock's place in it.
  const uint32_t key = static_cast<uint32_t>(STKPTR(FindStockByCode("cu1005", 0)));
  CContractInfo contract{};
  std::strcpy(contract.ContractId, "cu1005");
  std::strcpy(contract.ExchangeId, "SHFE");
  contract.PriceTick = 10;
  contract.Key = key;
  ContractTable = &contract;
  ContractCount = 1;
  RebuildConditionIndex();
  ::OrderEntryMode = 0;

  // Without the right nothing opens.
  UserRightsBlock[2] = 0x04;
  // Bit 0x04 alone is refused and 0x0C below passes, so 0x08 is the bit that grants the right.
  t.XPButton128->Click();
  EXPECT_EQ(Shown(), std::vector<std::string>{"警告|您没有使用条件单的权限。  "});
  UserRightsBlock[2] = 0x0C;
  // What the panel holds is checked first.
  char offGrid[400];
  // The tick is printed with the stock's own number of decimals, so the expected text follows the
  // fixture: 2 decimals would give 10.00.
  std::snprintf(offGrid, sizeof offGrid, "提示|下单价格应为 %.*f 的倍数。  ", GetStockInfo(STKPTR(key))->decimals, 10.0);
  // With tick 10, 3010 is 301 ticks and passes, while 3005 is 300.5 ticks and is refused. Each row
  // has a single fault, so its box names the check that stopped it.
  struct Case {
    const char *contract, *price, *box;
  } cases[] = {
      {"", "3010", "提示|请先选择商品。  "},
      {"cu1005", "最新价", "提示|请填入正确的下单价格。  "},
      {"zz999", "3010", "提示|指定的商品不存在或不可交易。  "},
      {"cu1005", "3005", offGrid},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    t.ComboBox1001->SetText(c.contract);
    t.XPEdit1002->SetText(c.price);
    t.XPButton128->Click();
    EXPECT_EQ(Shown(), std::vector<std::string>{c.box});
  }
  EXPECT_EQ(ConditionOrders.GetCount(), 0);

  // A sell hint: the buy button is off.
  t.ComboBox1001->SetText("cu1005");
  t.XPEdit1001->SetText("3");
  t.XPEdit1002->SetText("3010");
  // With buying disabled the dialog should open with its sell choice checked.
  t.XPButton1032->SetEnabled(false);
  platform::testing::ModalScript script(Application);
  bool flags = false, sell = false;
  std::string volume;
  // The click does not return until the dialog closes, so the step runs while it is open and
  // stores what it sees in locals, which are compared afterwards. The flags in particular can only
  // be seen set from inside.
  script.Run(frame->Handle(),
             {[&] {
               TSetConditionOrderDlg *d = OpenConditionOrderDialogForm();
               ASSERT_NE(d, nullptr);
               flags = HotKeysSuspended == 1 && ModalDialogOpen == 1;
               sell = d->XPRadioButton2->Checked();
               volume = d->XPEdit3->Text();
               d->XPPriceEdit2->SetText("3000");
               d->XPButton1->Click();
               // If OK was refused the dialog is still open; cancelling ends the modal loop, so
               // the test fails on the checks below instead of hanging.
               if (d->ModalResult != mrOk) d->XPButton2->Click();
             }},
             [&] { t.XPButton128->Click(); });
  EXPECT_TRUE(flags);
  EXPECT_TRUE(sell);
  EXPECT_EQ(volume, "3");
  EXPECT_EQ(HotKeysSuspended, 0);
  EXPECT_EQ(ModalDialogOpen, 0);
  // Asserted, not just expected, because the following lines read order 0.
  ASSERT_EQ(ConditionOrders.GetCount(), 1);
  EXPECT_EQ(ConditionOrders.GetAt(0).Direction, '1');
  // The order keeps the panel's 3010; the 3000 typed into the dialog's second price box does not
  // replace it.
  EXPECT_EQ(ConditionOrders.GetAt(0).OrderPrice, 3010);
  EXPECT_TRUE(t.XPButton1032->Enabled()) << "the panel's buttons back on";
  // The page: the trading area shows it with the new order.
  EXPECT_EQ(t.LoginStep(), 22);
  EXPECT_EQ(t.XPTabControl4->TabIndex(), 0);
  TListItems *rows = page->XPListViewConditionOrder->Items();
  ASSERT_EQ(rows->Count(), 1);
  EXPECT_EQ(rows->Item(0)->Caption(), "正常");
  // Direction and volume come from the panel: sell from the disabled buy button, 3 from its volume
  // box.
  EXPECT_EQ(rows->Item(0)->SubItems()->Strings(2), "卖订立 3手");

  // The area's "F5 条件单" tab shows the page again, filled by its change handler.
  t.SetLoginStep(12);
  // Emptied first, so the row found below must have been put there by the tab's change handler.
  rows->Clear();
  // Tab indexes start at 0, so 4 is the fifth tab. The handler is then called directly.
  t.XPTabControl1->SetTabIndex(4);
  t.XPTabControl1->OnChange(t.XPTabControl1);
  EXPECT_EQ(t.LoginStep(), 22);
  ASSERT_EQ(rows->Count(), 1);

  // Its buttons, clicked.
  rows->Item(0)->SetSelected(true);
  page->XPButtonCOPause->Click();
  // Pausing shows in three places: the order's flag becomes 1, the row's caption changes, and the
  // button now offers to enable the order again.
  EXPECT_EQ(ConditionOrders.GetAt(0).Flags, 1);
  EXPECT_EQ(rows->Item(0)->Caption(), "暂停");
  EXPECT_EQ(page->XPButtonCOPause->Caption(), "启用");
  // The answer must be queued before the click, since the confirmation is asked inside it.
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  page->Button5->Click();
  EXPECT_EQ(ConditionOrders.GetCount(), 0);
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"提示|删除选中的条件单？  "});
}

// Entry mode 1 uses a separate set of controls and its own button. Cancelling the dialog must
// leave neither an order nor a switch to the page.
TEST_F(ConditionOrderHost, TheKeyboardPanelsButtonReadsItsOwnControls) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->Trading, nullptr);
  TradingPanel &t = *frame->Trading;
  fixtures::MarketTableScope::DeleteMarkets();
  fixtures::MarketTableScope scope;
  ASSERT_NE(fixtures::LoadFuturesMarket(), nullptr);
  CContractInfo contract{};
  std::strcpy(contract.ContractId, "cu1005");
  contract.PriceTick = 10;
  contract.Key = static_cast<uint32_t>(STKPTR(FindStockByCode("cu1005", 0)));
  ContractTable = &contract;
  ContractCount = 1;
  UserRightsBlock[2] = 0x08;
  ::OrderEntryMode = 1;
  t.ComboBox1->SetText("cu1005");
  t.XPEdit1->SetText("2");
  // A price word is accepted here and reaches the dialog unchanged, whereas the standard panel
  // refused 最新价 in the test above.
  t.XPEdit2->SetText("对手价");
  // Only the closing buttons on: a close.
  for (TWinControl *b : {t.XPButton32, t.XPButton33, t.XPButton34, t.XPButton2}) b->SetEnabled(false);
  platform::testing::ModalScript script(Application);
  bool close = false;
  std::string price;
  script.Run(frame->Handle(),
             {[&] {
               TSetConditionOrderDlg *d = OpenConditionOrderDialogForm();
               ASSERT_NE(d, nullptr);
               close = d->XPRadioButton5->Checked();
               price = d->XPPriceEdit1->Text();
               // Cancels after the values are read; this also ends the modal loop so that Run can
               // return.
               d->XPButton2->Click();
             }},
             [&] { t.XPButton58->Click(); });
  EXPECT_TRUE(close);
  EXPECT_EQ(price, "对手价");
  EXPECT_EQ(ConditionOrders.GetCount(), 0);
  EXPECT_NE(t.LoginStep(), 22) << "cancelled: no page";
}

}  // namespace
