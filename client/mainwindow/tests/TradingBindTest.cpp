// The start-up binds the seat's trading plug-in: with the trading stand-ins
// in the program's folder and a seat that names the test plug-in, the
// trading items show; the close logs the plug-in out and clears the seats.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mainwindow/tests/FrameFixture.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TraderSeat.h"
#include "trading/TradingPanel.h"

using namespace frametest;

namespace {

class TradingBind : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    UseTestTraderSeat();
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
  }
  void TearDown() override {
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
  }
  std::string journal_;
};

TEST_F(TradingBind, TheStartBindsTheSeatsPluginAfterOrbkernelAndTheLogger) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->TradingBound());
  EXPECT_TRUE(frame->TradeFirstItem->Visible);
  EXPECT_EQ(TraderSeatMgr::Instance()->Count(), 1);
  const std::string journal = platform::testing::TempDir::Read(journal_);
  const size_t logger = journal.find("vxlogger GetDllVersion"), orbkernel = journal.find("Orbkernel load"),
               plugin = journal.find("TestTrader load"), version = journal.find("TestTrader GetTraderDllVersion");
  ASSERT_NE(logger, std::string::npos) << journal;
  ASSERT_NE(orbkernel, std::string::npos) << journal;
  ASSERT_NE(version, std::string::npos) << journal;
  EXPECT_LT(logger, orbkernel);
  EXPECT_LT(orbkernel, plugin);
  EXPECT_EQ(journal.find("TestTrader GetTraderDllVersion", version + 1), std::string::npos) << "once";
  CloseFrame();
  EXPECT_NE(platform::testing::TempDir::Read(journal_).find("TestTrader TradeFinalize"), std::string::npos);
  EXPECT_EQ(TraderSeatMgr::Instance()->Count(), 0);
}

// The creation sets the trading panel up on its login page before the help
// settings reach it; its login button goes through message 2824 of the
// main window to the plug-in, whose events come back as 2566.
TEST_F(TradingBind, TheLoginButtonReachesThePluginThroughTheMainWindow) {
  platform::testing::TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=一号\r\nServer2=二号\r\n");
  // The online-support client the login completion starts.
  std::filesystem::create_directories("../Kindlink");
  std::filesystem::copy_file(VEXON_OUTSIDE, "../Kindlink/Kindlink.exe");
  const std::string outside = std::filesystem::absolute("../outside.log").string();
  setenv("VEXON_OUTSIDE_LOG", outside.c_str(), 1);
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  TradingPanel *trading = frame->Trading;
  ASSERT_NE(trading, nullptr);
  EXPECT_EQ(GetTradingArea(), trading);
  EXPECT_EQ(GetTradingPanelLink(), trading);
  EXPECT_EQ(trading->LabelHelpUrl->Caption(), frame->Contact.helpUrl) << "the help settings' contact page";
  EXPECT_FALSE(frame->Contact.helpUrl.empty());
  EXPECT_EQ(trading->XPListBox1->Items()->Count(), 2);
  EXPECT_EQ(trading->LoginStep(), 0);
  EXPECT_TRUE(trading->Panel11->Visible());
  // "清空" reads the panel's trade system and empties its account box.
  ASSERT_TRUE(frame->Commands.tradeSystemShortName);
  EXPECT_EQ(frame->Commands.tradeSystemShortName(), "TALVORA");
  trading->AccountCombo->Items()->Add("7007");
  trading->AccountCombo->SetText("7007");
  frame->Commands.clearAccountBox();
  EXPECT_EQ(trading->AccountCombo->Items()->Count(), 0);
  EXPECT_EQ(trading->AccountCombo->Text(), "");
  trading->AccountCombo->SetText("8001");
  trading->PasswordEdit->SetText("pw1234");
  trading->ThirdEdit->SetText(trading->VerifyCode());
  trading->XPButton5->Click();
  const auto journal = [this] { return platform::testing::TempDir::Read(journal_); };
  EXPECT_EQ(journal().find("TradeInitialize"), std::string::npos) << "not before message 2824";
  PumpUntil([&] { return journal().find("post 9") != std::string::npos; });
  EXPECT_NE(journal().find("TestTrader TradeInitialize server=0 investor=8001 password=6 third=0"), std::string::npos)
      << journal();
  EXPECT_NE(journal().find("post 9"), std::string::npos) << "to the main window with 2566";
  EXPECT_EQ(journal().find("pw1234"), std::string::npos);
  // The window hands 2566 to the panel: the chain asks for the contracts,
  // of which the scenario has none, and logs out.
  PumpUntil([&] { return journal().find("TestTrader TradeFinalize") != std::string::npos; });
  EXPECT_NE(journal().find("TestTrader QueryContract"), std::string::npos) << journal();
  EXPECT_EQ(trading->Status(), "没有可以交易的商品。");
  // Started from its argument vector, in its own folder.
  const std::string folder = std::filesystem::canonical("../Kindlink").string();
  auto started = [&] { return platform::testing::TempDir::Read(outside); };
  PumpUntil([&] { return started().find("end\n") != std::string::npos; });
  EXPECT_NE(started().find("folder " + folder + "\n" + folder + "/Kindlink.exe\n-HIDE-8001\n2\nend\n"), std::string::npos)
      << started();
  // The password edit's focus leaving for the account box hides the keypad.
  trading->ImageSoftKeyClick();
  SendMessageA(frame->Handle(), WM_ORDER_PANEL_FOCUS, 0, reinterpret_cast<LPARAM>(trading->PasswordEdit->Handle()));
  EXPECT_FALSE(trading->PanelSoftKey->Visible());
  CloseFrame();
  unsetenv("VEXON_OUTSIDE_LOG");
}

}  // namespace
