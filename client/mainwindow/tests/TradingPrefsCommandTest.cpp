// The trading function tree's "参数设置" on the main window as WinMain makes
// it, logged in to the test plug-in: the dialog shows modally, its OK
// reaches the order panels, the order-entry mode and the investor's file,
// the trade log takes the settings' snapshot, and the tree stays where it
// was.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/UserPath.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/Path.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"
#include "trading/TradingPrefsDialog.h"

using namespace frametest;

namespace {

class TradingPrefsCommand : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    UseTestTraderSeat();
    // A statement that waits for the user's confirmation keeps the session
    // logged in at its first step (the stand-in lists no contract a market
    // knows, which would end it).
    platform::testing::TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=一号\r\nLoginState=10\r\n");
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
  }
  void TearDown() override {
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
  }
  // Logged in as 8001: the plug-in then names the investor.
  TradingPanel *LogIn() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    TradingPanel *trading = frame->Trading;
    trading->AccountCombo->SetText("8001");
    trading->PasswordEdit->SetText("pw1234");
    trading->ThirdEdit->SetText(trading->VerifyCode());
    trading->XPButton5->Click();
    PumpUntil([&] { return platform::testing::TempDir::Read(journal_).find("post 9") != std::string::npos; });
    return trading;
  }
  static void Press(TWinControl *c) {
    const POINT p{c->Width() / 2, c->Height() / 2};
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
    Application->ProcessMessages();
  }
  std::string journal_;
};

TEST_F(TradingPrefsCommand, TheTreesCommandShowsTheDialogAndItsOkReachesTheTradingArea) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  ASSERT_EQ(frame_->tradingHost_->OpenTradeLog("8001", 20261228), 1);
  TTreeView *tree = trading->XPTreeView1;
  TTreeNode *first = tree->Items()->Item(0), *prefs = tree->Items()->Item(6);
  tree->SetSelected(first);
  ASSERT_EQ(prefs->Text(), "参数设置");
  platform::HeadlessMessageBoxes().Clear();

  bool shown = false;
  platform::testing::ModalScript script(Application);
  script.Run(frame_->Handle(),
             {[&] {
               TOptionDlg *d = platform::testing::ShownForm<TOptionDlg>();
               ASSERT_NE(d, nullptr);
               shown = true;
               EXPECT_EQ(d->Caption(), "交易参数设置");
               EXPECT_EQ(d->ClientWidth(), 648);
               EXPECT_EQ(d->ClientHeight(), 443);
               EXPECT_EQ(d->XPComboBox4->ItemIndex(), 0) << "the panes the caller set";
               EXPECT_EQ(d->XPComboBox6->ItemIndex(), 1);
               EXPECT_FALSE(d->XPComboBox5->Visible()) << "the quick-order mode's only";
               d->XPComboBoxF5->SetItemIndex(1);
               d->XPCheckBox30->SetChecked(true);
               Press(d->XPButton1);
             }},
             [&] { tree->SetSelected(prefs); });
  ASSERT_TRUE(shown);
  EXPECT_EQ(tree->Selected(), first) << "a dialog, not a page";
  EXPECT_EQ(Prefs.DefaultPrice, 1);
  EXPECT_EQ(OrderEntryMode, 1);
  EXPECT_EQ(trading->XPEdit1002->Text(), "挂单价");
  EXPECT_EQ(trading->XPEdit2->Text(), "挂单价");
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_EQ(boxes[0].text, "您已启用“键盘下单”。当下单区域激活时，按下“1”至“6”中任一按键委托将立即发出。  ");
  const std::string log =
      platform::testing::TempDir::Read(platform::HostPath(std::string(UserPath) + "8001\\tradelog\\20261228.phl"));
  // The whole settings record, 34 fields: the queue price chosen (8), the
  // hedge flag's character (10), the unused fields 0.
  //                    1 2 3 4 5 6 7 8 9 10  12  14  16  18  20  22  24  26  28  30  32  34
  EXPECT_NE(log.find("3004|0|1|0|1|0|0|0|1|0|1|0|0|5|1|0|0|2|0|0|5|1|0|1|1|0|0|5|1|0|1|0|0|0|0|\n"),
            std::string::npos)
      << log;
  // The next login reads what OK stored.
  Prefs = TradingPrefs{};
  OrderEntryMode = 0;
  LoadTradingPrefs();
  LoadOrderEntryMode();
  EXPECT_EQ(Prefs.DefaultPrice, 1);
  EXPECT_EQ(OrderEntryMode, 1);
  CloseFrame();
}

}  // namespace
