// The main window's start-up against the stand-ins: the whole order after
// an online login, the early end after a quit, the offline start, and the
// deferred messages.
#include "controls/MenuBar.h"
#include "foundation/UtilData.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "netclient/LoginHost.h"
#include "netclient/MainWindowLink.h"
#include "netclient/RealDataClnt.h"

using namespace frametest;

namespace {

std::vector<int> Steps(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST_F(FrameTest, AnOnlineLoginRunsEveryStepInOrderAndLogsTheRealTimeClientIn) {
  std::vector<std::string> log;
  TMFrame *frame = nullptr;
  {
    // The deferred messages are seen through the hooks they call.
    OnlineSrvMode = 0;
    frame = MakeFrame(1);
  }
  frame->Hooks.tradeButton = [&] { log.push_back("2129"); };
  frame->Hooks.onlineService = [&] { log.push_back("2531"); };
  EXPECT_EQ(frame->StartupSteps, Steps(1, 40));
  EXPECT_EQ(GetLoginHost(), frame);
  EXPECT_EQ(GetMainWindowHandle(), frame->Handle());
  EXPECT_EQ(frame->AccountUserName(), "alice");
  EXPECT_EQ(frame->ReconnectCounter, 12);
  EXPECT_EQ(frame->GetNetClientState(), 3);
  EXPECT_NE(frame->BlockGroup, nullptr);
  EXPECT_NE(Alarm, nullptr);
  EXPECT_EQ(MarketCount, 2);
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  EXPECT_EQ(real_.LoginUser(), "alice");
  // The password is not kept once the real-time login is done.
  EXPECT_EQ(std::string(frame->AccountPassword, 16), std::string(16, '\0'));
  // The menu bar's window fills its panel.
  ASSERT_NE(frame->MenuBar->GetHandle(), nullptr);
  EXPECT_EQ(frame->MenuBar->GetClientWidth(), frame->Panel9->ClientWidth());
  PumpUntil([&] { return log.size() >= 2; }, 500);
  EXPECT_EQ(log, (std::vector<std::string>{"2129", "2531"}));
  OnlineSrvMode = 3;
}

TEST_F(FrameTest, AQuitLoginEndsTheStartUpAndClosesWithoutTheQuestion) {
  TMFrame *frame = MakeFrame(2);
  EXPECT_EQ(frame->StartupSteps, Steps(1, 15));
  EXPECT_EQ(frame->CloseWithoutQuestion, 1);
  EXPECT_FALSE(frame->Timer1->Enabled());
  bool can = false;
  frame->FormCloseQuery(frame, can);
  EXPECT_TRUE(can);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
}
