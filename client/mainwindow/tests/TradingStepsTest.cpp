// Timer1's trading steps against a stand-in trading panel on the injected
// clock: the idle lock counts real input only, so the focus keeper's own
// clicks never keep the panel from locking; each condition of either step
// holds it back.
#include <functional>
#include <optional>

#include "trading/TradingArea.h"
#include "trading/TradingPanel.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinTime.h"

using namespace frametest;

namespace {

class StandInTrading : public TradingPanelLink {
 public:
  int LoginState() override { return loginState; }
  bool Locked() override { return locked; }
  void Lock() override {
    locked = true;
    ++locks;
  }
  bool Folded() override { return folded; }
  int OrderEntryMode() override { return mode; }
  HWND OrderPanel() override { return order; }
  bool OrderAreaVisible() override { return orderVisible; }
  int AutoLockMinutes() override { return autoLock; }
  int FocusInputSeconds() override { return focusSeconds; }
  bool ExpressOrder() override { return express; }

  int loginState = 12, mode = 1, autoLock = 1, focusSeconds = 2, locks = 0;
  bool locked = false, folded = false, orderVisible = true, express = true;
  HWND order = nullptr;
};

class TradingSteps : public LiveFrame {
 public:
  void SetUp() override {
    LiveFrame::SetUp();
    frame_->Timer1->SetEnabled(false);
    frame_->TradePanel->SetVisible(true);
    // The stand-in's windows take the trading area's place.
    if (frame_->Trading) frame_->Trading->Panel7->SetVisible(false);
    frame_->Show();
    SetActiveWindow(frame_->Handle());
    trading_.order = Create(WS_CHILD | WS_VISIBLE, frame_->TradePanel->Handle(), {10, 10, 110, 60});
    other_ = Create(WS_CHILD | WS_VISIBLE, frame_->TradePanel->Handle(), {200, 10, 300, 60});
    SetFocus(other_);
    SetTradingPanelLink(&trading_);
    Pump();
    clock_.SetMonotonic(GetTickCount64());
    scope_.emplace(clock_);
  }
  void TearDown() override {
    SetTradingPanelLink(nullptr);
    scope_.reset();
    LiveFrame::TearDown();
  }
  // One second on the clock, then a tick.
  void Second() {
    clock_.Advance(1000);
    frame_->Timer1Timer(frame_->Timer1);
  }
  int Clicks() {
    int n = 0;
    for (const wintest::Logged &l : wintest::Log()) n += l.hwnd == trading_.order && l.message == WM_LBUTTONDOWN;
    return n;
  }
  // Real input: a key the user presses.
  void UserInput() {
    platform::InjectKeyEvent(VK_SHIFT, true, false);
    platform::InjectKeyEvent(VK_SHIFT, false, false);
    Pump();
  }

  // Installed once logged in: the login runs on the real clock.
  platform::ManualClock clock_;
  std::optional<platform::ScopedClock> scope_;
  StandInTrading trading_;
  HWND other_ = nullptr;
};

}  // namespace

TEST_F(TradingSteps, TheIdleLockCountsRealInputOnlyNotTheKeepersClicks) {
  ASSERT_EQ(GetActiveWindow(), frame_->Handle());
  UserInput();
  POINT before{};
  GetCursorPos(&before);
  std::vector<int> clickSeconds;
  int lockedAt = 0;
  for (int s = 1; s <= 100 && !lockedAt; ++s) {
    const int seen = Clicks();
    Second();
    if (trading_.locked) lockedAt = s;
    Pump();
    if (Clicks() != seen) clickSeconds.push_back(s);
    if (s == 30) UserInput();
  }
  EXPECT_EQ(trading_.locks, 1);
  // A minute after the real input at second 30, though the keeper clicked
  // on every second it waited out: 2 to 30 and 32 to 89.
  EXPECT_EQ(lockedAt, 90);
  EXPECT_EQ(clickSeconds.size(), 29u + 58u);
  ASSERT_FALSE(clickSeconds.empty());
  EXPECT_EQ(clickSeconds.front(), 2);
  EXPECT_EQ(clickSeconds.back(), 89) << "the locking tick clicks no more";
  // One pixel inside the order panel's corner; the cursor back where it was.
  const auto press = Last(trading_.order, WM_LBUTTONDOWN);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->lParam, MAKELPARAM(1, 1));
  ASSERT_TRUE(Last(trading_.order, WM_LBUTTONUP));
  POINT after{};
  GetCursorPos(&after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
}

TEST_F(TradingSteps, EachConditionHoldsTheStepsBack) {
  struct Case {
    const char *name;
    std::function<void(TradingSteps &)> change;
    bool clicks, locks;
  };
  const std::vector<Case> cases = {
      {"all met", [](TradingSteps &) {}, true, true},
      {"not logged in", [](TradingSteps &t) { t.trading_.loginState = 11; }, true, false},
      {"already locked", [](TradingSteps &t) { t.trading_.locked = true; }, true, false},
      {"no lock time", [](TradingSteps &t) { t.trading_.autoLock = 0; }, true, false},
      {"a negative lock time", [](TradingSteps &t) { t.trading_.autoLock = -5; }, true, false},
      {"standard order entry", [](TradingSteps &t) { t.trading_.mode = 0; }, false, true},
      {"no express order", [](TradingSteps &t) { t.trading_.express = false; }, false, true},
      {"folded", [](TradingSteps &t) { t.trading_.folded = true; }, false, true},
      {"order area hidden", [](TradingSteps &t) { t.trading_.orderVisible = false; }, false, true},
      {"trading area hidden", [](TradingSteps &t) { t.frame_->TradePanel->SetVisible(false); }, false, true},
      {"focus in the order panel", [](TradingSteps &t) { SetFocus(t.trading_.order); }, false, true},
      {"another window active",
       [](TradingSteps &t) { SetActiveWindow(t.Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 50, 50})); }, false,
       true},
      {"not bound", [](TradingSteps &) { SetTradingPanelLink(nullptr); }, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const HWND order = trading_.order;
    trading_ = StandInTrading{};
    trading_.order = order;
    wintest::Log().clear();
    frame_->TradePanel->SetVisible(true);
    SetActiveWindow(frame_->Handle());
    SetFocus(other_);
    SetTradingPanelLink(&trading_);
    c.change(*this);
    UserInput();
    // Two seconds wait out the keeper, not the lock.
    Second();
    Second();
    Pump();
    EXPECT_EQ(Clicks() > 0, c.clicks);
    EXPECT_EQ(trading_.locks, 0);
    for (int s = 0; s < 58; ++s) Second();
    Pump();
    EXPECT_EQ(trading_.locks, c.locks ? 1 : 0);
  }
}
