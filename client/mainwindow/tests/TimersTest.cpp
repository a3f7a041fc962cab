// The timers, login and reconnection against the stand-ins: twelve
// attempts on the schedule after a lost line, then the question; the
// watchdog that ends an attempt stuck for 4 s; a re-login once the
// stand-ins come back; the wheel debounce; the lamp; the heartbeat.
#include "mainwindow/tests/FrameFixture.h"
#include "netclient/LoginThread.h"
#include "netclient/NetMessages.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RealDataClnt.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "quotelists/TReport.h"

using namespace frametest;

namespace {

// Timer1 stays off and TickCounter starts at 0, so the first Tick of a test is number 1 and
// pumping messages adds no ticks of its own.
class Timers : public LiveFrame {
 public:
  void SetUp() override {
    LiveFrame::SetUp();
    // Ticks are stepped by hand.
    frame_->Timer1->SetEnabled(false);
    TickCounter = 0;
  }
  // SendMessageA returns only after the window has handled the message, so the state can be
  // checked at once. A failed ASSERT here leaves just this helper, and the calling test runs on.
  void LoseTheLine() {
    SendMessageA(frame_->Handle(), WM_CONNECTION_STATE, 0, 1);
    ASSERT_EQ(frame_->GetNetClientState(), 0);
  }
  void Tick() { frame_->Timer1Timer(frame_->Timer1); }
};

}  // namespace

// With both servers down, attempts fall on tick 1 and then on each multiple of 5 up to 55, which
// makes twelve. The loop runs to 61 to show that no thirteenth follows.
TEST_F(Timers, TwelveAttemptsOnTheScheduleThenTheQuestion) {
  server_.Stop();
  real_.Stop();
  LoseTheLine();
  EXPECT_EQ(frame_->ReconnectCounter, 12) << "2527 (0) leaves the counter armed";
  std::vector<uint32_t> attemptTicks;
  platform::HeadlessMessageBoxes().Clear();
  // The answer is queued before the ticks because the question comes up while the loop or the wait
  // after it is pumping.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  for (int t = 1; t <= 61; ++t) {
    // Comparing the attempt count around a single Tick ties an attempt to the tick that started
    // it. TickCounter is read after the handler has raised it, so the first entry is 1.
    const int before = frame_->ReconnectAttempts;
    Tick();
    if (frame_->ReconnectAttempts != before) {
      attemptTicks.push_back(TickCounter);
      EXPECT_TRUE(frame_->Timer3->Enabled());
      EXPECT_EQ(frame_->Timer3->Interval(), 4000u);
    }
    Pump();
  }
  EXPECT_EQ(attemptTicks, (std::vector<uint32_t>{1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}));
  EXPECT_EQ(frame_->ReconnectCounter, -1);
  EXPECT_EQ(frame_->ReLogin, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !platform::HeadlessMessageBoxes().Boxes().empty(); }, 1000));
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  EXPECT_EQ(boxes.back().text, "网络故障，与服务器的连接已断开。是否重新连接？  ");
  EXPECT_EQ(boxes.back().caption, "错误");
  EXPECT_EQ(frame_->LampPanel->Hint, "未联机");
}

TEST_F(Timers, TheWatchdogEndsAnAttemptThatHangsForFourSeconds) {
  platform::ManualClock clock(GetTickCount64());
  platform::ScopedClock scope(clock);
  // The port must be changed before the tick, because the attempt started there is the one that
  // has to stay unanswered.
  Write(kServerIni, "Server", "Port", std::to_string(silent_.Port()));
  LoseTheLine();
  Tick();
  ASSERT_NE(frame_->ReLogin, nullptr);
  clock.Advance(3990);
  Pump();
  EXPECT_NE(frame_->ReLogin, nullptr);
  // 3990 + 20 = 4010 ms, just past Timer3's 4000. The check before this step shows the attempt was
  // not ended early.
  clock.Advance(20);
  PumpUntil([&] { return frame_->ReLogin == nullptr; }, 3000);
  EXPECT_EQ(frame_->ReLogin, nullptr);
  EXPECT_FALSE(frame_->Timer3->Enabled());
  EXPECT_EQ(frame_->GetNetClientState(), 0);
}

TEST_F(Timers, AReLoginAfterTheStandInsDropTheLine) {
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  // The ports are kept because the servers must come back on the same ones for the client's
  // unchanged settings to reach them.
  const uint16_t infoPort = server_.Port(), realPort = real_.Port();
  server_.Stop();
  real_.Stop();
  // The clients see their sockets close and tell the main window.
  ASSERT_TRUE(PumpUntil([&] { return frame_->GetNetClientState() == 0; }, 5000));
  ASSERT_TRUE(server_.Start({"127.0.0.1"}, infoPort));
  ASSERT_TRUE(real_.Start({"127.0.0.1"}, realPort));
  Tick();
  // State 3 alone is not enough: the wait also needs the counter back at 12, armed for the next
  // lost line.
  ASSERT_TRUE(PumpUntil([&] { return frame_->GetNetClientState() == 3 && frame_->ReconnectCounter == 12; }, 10000));
  EXPECT_FALSE(frame_->Timer3->Enabled());
  EXPECT_EQ(frame_->ReconnectAttempts, 1);
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  EXPECT_EQ(real_.LoginUser(), "alice");
  // The views are subscribed again, whole.
  EXPECT_GT(view_->collects, 0);
}

TEST_F(Timers, TwoWheelStampsTwoHundredMillisecondsApartGiveOneRebuild) {
  platform::ManualClock clock(GetTickCount64());
  platform::ScopedClock scope(clock);
  // Timer2 counts from now on the manual clock.
  frame_->Timer2->SetEnabled(false);
  frame_->Timer2->SetEnabled(true);
  const int before = view_->collects;
  frame_->SubscriptionStamp = GetTickCount();
  // Twenty steps of 10 ms put the second stamp 200 ms after the first. A rebuild timed from the
  // first stamp would show about 150 ms after the second and fail the lower bound of 350.
  for (int ms = 0; ms < 200; ms += 10) {
    clock.Advance(10);
    Pump();
  }
  frame_->SubscriptionStamp = GetTickCount();
  TReport::SetScrollInProgress(true);  // as the wheel leaves it
  const uint32_t second = GetTickCount();
  std::vector<uint32_t> rebuilds;
  for (int ms = 0; ms < 1000; ms += 10) {
    clock.Advance(10);
    // The count is read between the clock step and the pump, so a rebuild is dated to the 10 ms
    // step that caused it.
    const int seen = view_->collects;
    Pump();
    if (view_->collects != seen) rebuilds.push_back(GetTickCount() - second);
  }
  ASSERT_EQ(rebuilds.size(), 1u);
  EXPECT_GE(rebuilds[0], 350u);
  EXPECT_LT(rebuilds[0], 350u + 40u);
  EXPECT_EQ(view_->collects, before + 1);
  EXPECT_EQ(frame_->SubscriptionStamp, 0u);
  EXPECT_FALSE(TReport::ScrollInProgress()) << "cleared with the stamp";
}

TEST_F(Timers, TheLampCountsUpAndWrapsAtTheTitleLength) {
  const int limit = static_cast<int>(frame_->TitleText.size()) + 1;
  frame_->LampTag = 0;
  Tick();
  EXPECT_EQ(frame_->LampTag, 1);
  EXPECT_EQ(frame_->LampPanel->Hint, "已联机，网络正常");
  // With a title length of 10, limit is 11: the first tick gave 1, nine more reach 10, and the
  // tenth would make 11 and wraps to 1.
  for (int i = 1; i < limit; ++i) Tick();
  EXPECT_EQ(frame_->LampTag, 1) << "+(title length + 1) wraps to 1";
  // A negative tag moves away from zero in the same way: with limit 11 it starts at -10, and the
  // step to -11 wraps to -1.
  frame_->LampTag = -(limit - 1);
  frame_->UpdateLamp(true);
  EXPECT_EQ(frame_->LampTag, -1);
}

TEST_F(Timers, TheHeartbeatGoesWhenDueAndOnEveryFiftySeventhTick) {
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  auto heartbeats = [&] {
    int n = 0;
    for (const auto &f : real_.Received()) n += f.type == kRealHeartbeatType;
    return n;
  };
  TickCounter = 55;
  Tick();  // 56: not due, not the 57th
  // The condition is never true, so this pumps for the full 50 ms. A heartbeat sent by mistake
  // gets time to arrive before the zero is checked.
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(heartbeats(), 0);
  Tick();  // 57
  ASSERT_TRUE(PumpUntil([&] { return heartbeats() == 1; }, 2000));
}

TEST_F(Timers, TheConnectCommandDisconnectsAndConnectsAgain) {
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  auto &boxes = platform::HeadlessMessageBoxes();
  boxes.Clear();
  boxes.QueueAnswer(IDYES);
  frame_->C1->Click();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "断开与服务器的连接？  ");
  EXPECT_EQ(frame_->GetNetClientState(), 0);
  // A disconnect the user asked for sets the counter to -1, while a lost line leaves it at 12.
  EXPECT_EQ(frame_->ReconnectCounter, -1);
  EXPECT_EQ(frame_->LampPanel->Hint, "未联机");
  // No client: the login window in re-login mode, then the real-time login.
  LoginDriver login(1);
  // The driver has to exist before the click, because the login runs inside it: state 3 is checked
  // right afterwards without pumping.
  frame_->C1->Click();
  EXPECT_TRUE(login.flagsWhileShown);
  EXPECT_EQ(frame_->GetNetClientState(), 3);
  EXPECT_EQ(frame_->ReconnectCounter, 12);
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
}
