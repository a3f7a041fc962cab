// The start-up binds the built trading plug-in from the program's folder:
// every slot but the four names it does not export, version 28, no box.
// With the broker's component stand-in beside it and the broker server
// stand-in on loopback, the plug-in logs in through the host's binding and
// through the trading panel's login button.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/tests/FrameFixture.h"
#include "platform/win/WinMessageBox.h"
#include "shared/TradeFields.h"
#include "tools/broker/BrokerServer.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"

using namespace frametest;

namespace {

class TraxilBind : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    std::filesystem::copy_file(VEXON_TRAXIL, "Traxil.so");
    for (const char *file : {"Orbkernel.so", "vxlogger.so"})
      std::filesystem::create_symlink(std::filesystem::path(VEXON_TRADE_STAND_INS_DIR) / file, file);
    platform::testing::TempDir::Write("../cfg/TraderSeat.ini", "[SeatList]\r\nS1=talvora,期货席位,Traxil.dll\r\n");
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    FrameTest::TearDown();
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    if (broker_) broker_->Stop();
  }
  // The component in the program's folder and the broker at a free port of
  // 127.0.0.1, server 1 of "..\CFG\Consign.ini".
  void StartBroker() {
    std::filesystem::create_symlink(VEXON_TRADECOM, "TradeCOM.so");
    // A chosen seat without a consign file of its own keeps the shared one.
    platform::testing::TempDir::Write("../cfg/TraderSeat.ini",
                                      "[SeatList]\r\nS1=talvora,期货席位,Traxil.dll\r\n[User]\r\nSelectSeat=talvora\r\n");
    broker::Options options;
    options.accounts = {{"8001", "secret", "F8001"}};
    options.sysDate = "20240603";
    broker_ = std::make_unique<broker::Server>(options);
    ASSERT_TRUE(broker_->Start(0));
    platform::testing::TempDir::Write("../cfg/consign.ini",
                                      "[TALVORA]\r\nGroup1=主站\r\nGroup1s1=127.0.0.1\r\nGroup1s1Port=" +
                                          std::to_string(broker_->Port()) + "\r\n");
  }
  std::unique_ptr<broker::Server> broker_;
};

TEST_F(TraxilBind, TheStartBindsThePluginsExportsIntoEverySlotItHas) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->TradingBound());
  for (int i = 0; i < kTraderSlotCount; ++i) {
    FARPROC p;
    std::memcpy(&p, reinterpret_cast<const char *>(&TraderApi) + i * sizeof(FARPROC), sizeof p);
    EXPECT_EQ(p != nullptr, i != 0 && i != 26 && i != 27 && i != 31) << "slot " << i;
  }
  ASSERT_NE(TraderApi.GetTraderDllVersion, nullptr);
  EXPECT_EQ(TraderApi.GetTraderDllVersion(), 28);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  CloseFrame();
}

TEST_F(TraxilBind, TheBoundPluginLogsInOverLoopbackPostsEventNineToTheWindowAndLogsInAgain) {
  StartBroker();
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(TraderApi.TradeInitialize, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(TraderApi.TradeInitialize(frame->Handle(), WM_TRADE_EVENT, 0, "8001", "secret", "",
                                        "..\\user\\Consign.ini"),
              0);
    MSG event;
    ASSERT_TRUE(PeekMessageA(&event, frame->Handle(), WM_TRADE_EVENT, WM_TRADE_EVENT, PM_REMOVE));
    EXPECT_EQ(event.wParam, static_cast<WPARAM>(9));
    const auto *login = reinterpret_cast<const CVexoLoginField *>(event.lParam);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(std::string(login->LoginState, 2), "01");
    EXPECT_STREQ(login->MessageFile, ".\\F8001.txt");
    char investor[16] = {}, date[9] = {};
    TraderApi.GetInvestor(nullptr, investor, nullptr);
    TraderApi.GetTradeDate(date);
    EXPECT_STREQ(investor, "F8001");
    EXPECT_STREQ(date, "20240603");
    TraderApi.TraderDllFree(reinterpret_cast<void *>(event.lParam));
    TraderApi.TradeFinalize();
    EXPECT_EQ(TraderApi.QueryContract(), 0x7ffffffa) << "closed";
  }
  EXPECT_EQ(broker_->Connections(), 2);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  CloseFrame();
}

// The trade events the main window's queue hands out.
std::vector<WPARAM> tradeEvents;
// The investor the plug-in names when event 9 is taken, before the
// handler's steps go on, and the status line of the login page then.
std::string investorAtLogin;
TradingPanel *watchedPanel = nullptr;
std::string statusAtLogin;
TColor statusColourAtLogin = clNone;
// The status line as each trade event is taken.
std::vector<std::string> statusAtEvent;
LRESULT CALLBACK WatchTradeEvents(int code, WPARAM wParam, LPARAM lParam) {
  const MSG *m = reinterpret_cast<const MSG *>(lParam);
  if (code >= 0 && wParam == PM_REMOVE && m->message == WM_TRADE_EVENT) {
    tradeEvents.push_back(m->wParam);
    if (watchedPanel) statusAtEvent.push_back(watchedPanel->Status());
    if (m->wParam == 9) {
      char investor[16] = {};
      TraderApi.GetInvestor(nullptr, investor, nullptr);
      investorAtLogin = investor;
      if (watchedPanel) {
        statusAtLogin = watchedPanel->Status();
        statusColourAtLogin = watchedPanel->Label10->Font()->Color();
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The login button of the trading panel: message 2824 of the main window
// calls the plug-in, which logs in through the component and the broker;
// event 9 reaches the main window's trade-event handler.
TEST_F(TraxilBind, TheLoginButtonLogsInThroughTheComponentAndTheBroker) {
  tradeEvents.clear();
  investorAtLogin.clear();
  statusAtLogin.clear();
  statusAtEvent.clear();
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchTradeEvents, nullptr, GetCurrentThreadId());
  StartBroker();
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  TradingPanel *trading = frame->Trading;
  ASSERT_NE(trading, nullptr);
  watchedPanel = trading;
  ASSERT_EQ(trading->XPListBox1->Items()->Count(), 1);
  EXPECT_EQ(trading->XPListBox1->Items()->Strings(0), "主站");
  trading->AccountCombo->SetText("8001");
  trading->PasswordEdit->SetText("secret");
  trading->ThirdEdit->SetText(trading->VerifyCode());
  trading->XPButton5->Click();
  PumpUntil([&] { return !tradeEvents.empty(); });
  ASSERT_FALSE(tradeEvents.empty());
  EXPECT_EQ(tradeEvents[0], 9u);
  EXPECT_EQ(investorAtLogin, "F8001") << "the broker's account id";
  // The plug-in's login returned 0 before its event 9 was taken.
  EXPECT_EQ(statusAtLogin, "正在连接服务器...");
  EXPECT_EQ(statusColourAtLogin, clBlue);
  bool loggedIn = false;
  for (const std::string &line : broker_->Journal()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    loggedIn |= line.find("FirmID=\"F8001\"") != std::string::npos;
  }
  // The trade-event handler took event 9 and walked the confirmation
  // steps: the broker's notice (28) and the statement's confirmation (5).
  PumpUntil([&] { return tradeEvents.size() >= 3; });
  EXPECT_EQ(std::vector<WPARAM>(tradeEvents.begin(), tradeEvents.begin() + std::min<size_t>(3, tradeEvents.size())),
            (std::vector<WPARAM>{9, 28, 5}));
  EXPECT_TRUE(loggedIn);
  // The status line through the chain: the notice asked for after event
  // 9, the contract list asked for after the statement's confirmation;
  // the broker stand-in lists no contract the market data knows, so the
  // list ends the session with its text.
  PumpUntil([&] { return trading->Status() == "没有可以交易的商品。"; });
  UnhookWindowsHookEx(hook);
  ASSERT_GE(statusAtEvent.size(), 3u);
  EXPECT_EQ(statusAtEvent[1], "正在查询系统通知...") << "as event 28 is taken";
  EXPECT_NE(std::find(statusAtEvent.begin(), statusAtEvent.end(), "更新商品列表..."), statusAtEvent.end());
  EXPECT_EQ(trading->Status(), "没有可以交易的商品。");
  watchedPanel = nullptr;
  CloseFrame();
  for (int i = 0; i < 300 && broker_->OpenConnections() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(broker_->OpenConnections(), 0) << "the close finalised the plug-in";
}

// A password the broker refuses: the plug-in's box with the broker's text,
// the login page's status in red and the page usable again; nothing posted.
TEST_F(TraxilBind, ARefusedLoginShowsTheBrokersTextAndTheStatusOfAFailedLogin) {
  tradeEvents.clear();
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchTradeEvents, nullptr, GetCurrentThreadId());
  StartBroker();
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  TradingPanel *trading = frame->Trading;
  ASSERT_NE(trading, nullptr);
  trading->AccountCombo->SetText("8001");
  trading->PasswordEdit->SetText("wrong");
  trading->ThirdEdit->SetText(trading->VerifyCode());
  platform::HeadlessMessageBoxes().Clear();
  trading->XPButton5->Click();
  PumpUntil([&] { return !platform::HeadlessMessageBoxes().Boxes().empty() && trading->Status() != ""; });
  UnhookWindowsHookEx(hook);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "资金帐号或密码错误");
  EXPECT_EQ(boxes[0].caption, "交易登录失败");
  EXPECT_EQ(boxes[0].owner, frame->Handle());
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT{MB_ICONERROR});
  EXPECT_TRUE(boxes[0].type & MB_TOPMOST);
  EXPECT_EQ(trading->Status(), "登录失败。");
  EXPECT_EQ(trading->Label10->Font()->Color(), clRed);
  EXPECT_TRUE(trading->XPButton5->Enabled()) << "the login page usable again";
  EXPECT_TRUE(tradeEvents.empty());
  EXPECT_EQ(TraderApi.QueryContract(), 0x7ffffffa) << "the plug-in finalised itself";
  CloseFrame();
}

}  // namespace
