// The login check list end to end: the main window built as the program's
// start builds it, the built plug-in with the broker's component stand-in
// and the broker server stand-in on loopback. The trade login walks the
// orders, trades and positions pages; with a stop kept from an earlier
// login for the account's holding it ends on the check list with the
// automatic orders off, and "确认" dumps the stop and switches them on; with
// nothing kept it is logged in at once.
#include <filesystem>

#include "autoorders/StopOrder.h"
#include "mainwindow/tests/TraxilTradeFixture.h"

using namespace traxiltest;
using platform::testing::TempDir;

namespace {

// The step and the login panel's text as each trade event is taken, until
// the login has ended.
inline TradingPanel *watched = nullptr;
inline std::vector<std::pair<int, std::string>> walk;
inline LRESULT CALLBACK WatchSteps(int code, WPARAM wParam, LPARAM lParam) {
  const MSG *m = reinterpret_cast<const MSG *>(lParam);
  if (code >= 0 && wParam == PM_REMOVE && m->message == WM_TRADE_EVENT && watched) {
    const std::pair<int, std::string> now{watched->LoginStep(), watched->Label10->Caption()};
    if (walk.empty() || walk.back() != now) walk.push_back(now);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class TraxilCheckList : public TraxilTrade {
 public:
  void TearDown() override {
    watched = nullptr;
    TraxilTrade::TearDown();
  }
  // Logged in as the trader does (the account's investor is "F8001").
  TMFrame *LogInWatching() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    PumpUntil([frame] { return frame->DataIO != nullptr; }, 15000);
    TradingPanel *t = frame->Trading;
    watched = t;
    walk.clear();
    const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchSteps, nullptr, GetCurrentThreadId());
    t->AccountCombo->SetText("8001");
    t->PasswordEdit->SetText("secret");
    t->ThirdEdit->SetText(t->VerifyCode());
    t->XPButton5->Click();
    PumpUntil([&] { return t->LoginStep() == 9 || t->LoginStep() == 12; }, 15000);
    PumpUntil([] { return false; }, 300);
    UnhookWindowsHookEx(hook);
    watched = nullptr;
    walk_ = walk;
    walk_.push_back({t->LoginStep(), t->Label10->Caption()});
    return frame;
  }
  // The login's list pages in the order they came, each with whether the
  // login panel showed its text there.
  std::vector<std::pair<int, bool>> ListSteps() const {
    static const char *const kTexts[] = {"正在查询当日委托...", "正在查询当日成交...", "正在查询持仓..."};
    std::vector<std::pair<int, bool>> out;
    for (const auto &[step, text] : walk_) {
      if (step < 3 || step > 5) continue;
      if (out.empty() || out.back().first != step) out.push_back({step, false});
      out.back().second = out.back().second || text.rfind(kTexts[step - 3], 0) == 0;
    }
    return out;
  }
  static std::string TradeLog() {
    std::string all;
    for (const auto &file : std::filesystem::directory_iterator("../user/F8001/tradelog"))
      all += TempDir::Read(file.path().string());
    return all;
  }
  std::vector<std::pair<int, std::string>> walk_;
};

const std::vector<std::pair<int, bool>> kListSteps = {{3, true}, {4, true}, {5, true}};

TEST_F(TraxilCheckList, AKeptStopEndsTheLoginOnTheCheckListAndConfirmSwitchesItOn) {
  StartBroker();
  // The stop of the account's short aluminium from an earlier login.
  StopOrder r{};
  r.volume = 3;
  r.stopPrice = 19100;
  std::filesystem::create_directories("../user/F8001/stoporder");
  TempDir::Write("../user/F8001/stoporder/al240931.sto",
                 std::string("vxstop2", 8) + std::string(reinterpret_cast<const char *>(&r), sizeof r));
  TMFrame *frame = LogInWatching();
  ASSERT_NE(frame, nullptr);
  TradingPanel *t = frame->Trading;
  EXPECT_EQ(ListSteps(), kListSteps);
  {
    const Account broker = BrokerAccount(), lists = Lists();
    EXPECT_EQ(lists.positions, broker.positions);
    EXPECT_EQ(lists.orders, broker.orders);
    EXPECT_EQ(lists.trades, broker.trades);
  }

  ASSERT_EQ(t->LoginStep(), 9) << t->Status();
  EXPECT_TRUE(t->Panel21->Visible());
  EXPECT_EQ(frame->AutoOrderSwitch, 0);
  ASSERT_EQ(t->XPListView5->Items()->Count(), 1);
  TListItem *row = t->XPListView5->Items()->Item(0);
  EXPECT_EQ(row->Caption(), "止损止盈");
  EXPECT_EQ(row->SubItems()->Strings(0), "al2409");
  EXPECT_EQ(row->SubItems()->Strings(1), "3");
  EXPECT_EQ(row->SubItems()->Strings(2).rfind("止损: 19100.000", 0), 0u);
  EXPECT_EQ(TradeLog().find("3009|4|"), std::string::npos) << "not confirmed yet";

  t->XPButton50->Click();
  EXPECT_EQ(t->LoginStep(), 12);
  EXPECT_EQ(frame->AutoOrderSwitch, 1);
  const std::string log = TradeLog();
  EXPECT_NE(log.find("3009|4|"), std::string::npos);
  const size_t dump = log.find("\n3006|");
  ASSERT_NE(dump, std::string::npos);
  EXPECT_NE(log.substr(dump, log.find('\n', dump + 1) - dump).find("19100"), std::string::npos);
  CloseFrame();
  ExpectNoBlockOut();
}

TEST_F(TraxilCheckList, NothingKeptLogsInAtOnce) {
  StartBroker();
  TMFrame *frame = LogInWatching();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(ListSteps(), kListSteps);
  for (const auto &[step, text] : walk_) EXPECT_NE(step, 9) << "no check list";
  EXPECT_EQ(frame->Trading->LoginStep(), 12) << frame->Trading->Status();
  EXPECT_EQ(frame->AutoOrderSwitch, 1);
  EXPECT_NE(TradeLog().find("3010|4|"), std::string::npos);
  CloseFrame();
  ExpectNoBlockOut();
}

}  // namespace
