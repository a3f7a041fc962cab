#include "platform/win/WinTime.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

class TimerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window_ = Create(WS_POPUP);
  }

  // The WM_TIMER ids that come out of the queue now.
  std::vector<UINT_PTR> Fired() {
    std::vector<UINT_PTR> ids;
    MSG msg;
    for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++i) {
      ids.push_back(msg.wParam);
      DispatchMessageA(&msg);
    }
    return ids;
  }

  platform::ManualClock clock_{5000};
  platform::ScopedClock useClock_{clock_};
  HWND window_ = nullptr;
};

using Ids = std::vector<UINT_PTR>;

TEST_F(TimerTest, FiresWhenDueAndOncePerWaitHoweverLong) {
  EXPECT_EQ(SetTimer(window_, 7, 100, nullptr), 7u);
  clock_.Advance(99);
  EXPECT_EQ(Fired(), Ids{});
  clock_.Advance(1);
  EXPECT_EQ(Fired(), Ids{7});
  EXPECT_EQ(Fired(), Ids{});
  // Ten periods pass while the thread is busy: one WM_TIMER, and the next
  // period starts when it is taken.
  clock_.Advance(1000);
  EXPECT_EQ(Fired(), Ids{7});
  clock_.Advance(99);
  EXPECT_EQ(Fired(), Ids{});
  clock_.Advance(1);
  EXPECT_EQ(Fired(), Ids{7});
  auto timer = Last(window_, WM_TIMER);
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->wParam, 7u);
  EXPECT_EQ(timer->lParam, 0);
}

TEST_F(TimerTest, SettingAgainReplacesKillingStops) {
  SetTimer(window_, 1, 100, nullptr);
  SetTimer(window_, 1, 500, nullptr);  // replaces the period
  SetTimer(window_, 2, 1, nullptr);    // below the minimum of 10 ms
  clock_.Advance(1);
  EXPECT_EQ(Fired(), Ids{});
  clock_.Advance(9);
  EXPECT_EQ(Fired(), Ids{2});
  clock_.Advance(90);
  EXPECT_EQ(Fired(), Ids{2});
  EXPECT_TRUE(KillTimer(window_, 2));
  EXPECT_FALSE(KillTimer(window_, 2));
  clock_.Advance(400);
  EXPECT_EQ(Fired(), Ids{1});
  // Earliest due first when several are due.
  SetTimer(window_, 3, 50, nullptr);
  clock_.Advance(500);
  EXPECT_EQ(Fired(), (Ids{3, 1}));
  // A destroyed window's timers go with it.
  DestroyWindow(window_);
  clock_.Advance(1000);
  EXPECT_EQ(Fired(), Ids{});
  EXPECT_EQ(SetTimer(window_, 4, 10, nullptr), 0u);
}

std::vector<std::pair<HWND, UINT_PTR>> g_calls;
void OnTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  g_calls.emplace_back(hwnd, id);
}
void NeverCalled(HWND, UINT, UINT_PTR, DWORD) { ADD_FAILURE() << "a forged timer procedure ran"; }

TEST_F(TimerTest, TimerProcedureIsCalledByDispatchOnly) {
  g_calls.clear();
  UINT_PTR id = SetTimer(nullptr, 0, 50, OnTimer);
  ASSERT_NE(id, 0u);
  EXPECT_NE(SetTimer(nullptr, 0, 50, OnTimer), id);  // each thread timer gets its own id
  KillTimer(nullptr, id + 1);
  SetTimer(window_, 9, 50, OnTimer);
  clock_.Advance(50);
  Fired();
  std::vector<std::pair<HWND, UINT_PTR>> expected{{nullptr, id}, {window_, 9}};
  std::sort(g_calls.begin(), g_calls.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(Sequence(window_, {WM_TIMER}), std::vector<UINT>{});  // the procedure, not the window
  KillTimer(nullptr, id);
  KillTimer(window_, 9);
  // A posted WM_TIMER cannot name a procedure that was never set.
  PostMessageA(window_, WM_TIMER, 9, reinterpret_cast<LPARAM>(NeverCalled));
  Pump();
}

TEST_F(TimerTest, BlockingWaitMovesAManualClockToTheNextTimer) {
  SetTimer(window_, 5, 3000, nullptr);
  SetTimer(window_, 6, 8000, nullptr);
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);  // returns at once instead of waiting 3 s
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(clock_.MonotonicMs(), 5000u + 3000u);
  EXPECT_EQ(msg.time, 8000u);
  // A filtered wait only runs to the timers it takes.
  ASSERT_EQ(GetMessageA(&msg, nullptr, WM_TIMER, WM_TIMER), TRUE);
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(clock_.MonotonicMs(), 11000u);
  WaitMessage();
  EXPECT_EQ(clock_.MonotonicMs(), 13000u);  // timer 6, first due at 13000
  KillTimer(window_, 5);
  KillTimer(window_, 6);
}

}  // namespace
