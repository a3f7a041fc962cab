// The main window's start-up against the stand-ins: the whole order after
// an online login, the early end after a quit, the offline start, and the
// deferred messages.
#include "controls/MenuBar.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UtilData.h"
#include "indicators/VxIndexManager.h"
#include "marketdata/BlockTables.h"
#include "netclient/ESockWnd.h"
#include "netclient/RankingReply.h"
#include "platform/win/WinMessageBox.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "netclient/LoginHost.h"
#include "netclient/MainWindowLink.h"
#include "netclient/RealDataClnt.h"

using namespace frametest;

namespace {

// The steps that do work, up to `to`: 1 and 2 wait for the trading area.
std::vector<int> Steps(int to) {
  std::vector<int> v;
  // Counting starts at 3, so Steps(40) is {3, ..., 40}, 38 values, and Steps(14) is {3, ..., 14},
  // 12 values. A `to` below 3 gives an empty list.
  for (int i = 3; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace

// The argument of MakeFrame chooses how the login window ends: 1 logs in online, 2 quits, 3 starts
// offline. The checks up to the market count hold as soon as MakeFrame returns; the real-time
// login and the deferred message need the message loop and are pumped for.
TEST_F(FrameTest, AnOnlineLoginRunsEveryStepInOrderAndLogsTheRealTimeClientIn) {
  std::vector<std::string> log;
  TMFrame *frame = nullptr;
  {
    // 2129 is seen through the trading button's hook; 2531 starts the
    // online-support client (ProgramFrameTest.cpp).
    OnlineSrvMode = 0;
    frame = MakeFrame(1);
  }
  // Hooked only after MakeFrame has returned: 2129 is still waiting in the queue then and is
  // handled by the pumping further down.
  frame->Hooks.tradeButton = [&] { log.push_back("2129"); };
  EXPECT_EQ(frame->StartupSteps, Steps(40));
  EXPECT_TRUE(loginFlagsWhileShown_) << "hot keys suspended and the modal flag set while the login window shows";
  EXPECT_EQ(HotKeysSuspended, 0);
  EXPECT_EQ(ModalDialogOpen, 0);
  EXPECT_EQ(GetLoginHost(), frame);
  EXPECT_EQ(GetMainWindowHandle(), frame->Handle());
  EXPECT_EQ(frame->AccountUserName(), "alice");
  EXPECT_EQ(frame->ReconnectCounter, 12);
  EXPECT_EQ(frame->GetNetClientState(), 3);
  EXPECT_NE(frame->BlockGroup, nullptr);
  EXPECT_NE(Alarm, nullptr);
  EXPECT_EQ(MarketCount, 2);
  // The real-time login completes only while messages run. This is an ASSERT because the password
  // check below means something only after that login.
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  EXPECT_EQ(real_.LoginUser(), "alice");
  // The password is not kept once the real-time login is done.
  EXPECT_EQ(std::string(frame->AccountPassword, 16), std::string(16, '\0'));
  // The menu bar's window fills its panel.
  ASSERT_NE(frame->MenuBar->GetHandle(), nullptr);
  EXPECT_EQ(frame->MenuBar->GetClientWidth(), frame->Panel9->ClientWidth());
  EXPECT_EQ(frame->Panel9->Top(), 0) << "the menu bar above the tool bar";
  EXPECT_GE(frame->ToolPanel->Top(), frame->Panel9->Height());
  // A wider window: the bar follows its panel.
  frame->SetBounds(0, 0, 1300, 700);
  // Width is checked twice, on the real window through GetClientRect and on the control through
  // GetClientWidth, so a control that notes the new size without moving its window would fail.
  RECT bar{};
  GetClientRect(frame->MenuBar->GetHandle(), &bar);
  EXPECT_EQ(bar.right, frame->Panel9->ClientWidth());
  EXPECT_EQ(frame->MenuBar->GetClientWidth(), frame->Panel9->ClientWidth());
  // The result is not looked at, since the comparison of the whole log that follows fails both on
  // a missing entry and on a second one.
  PumpUntil([&] { return log.size() >= 1; }, 500);
  EXPECT_EQ(log, (std::vector<std::string>{"2129"}));
  // The mode is a global, so it is set back to 3 and does not reach the tests that follow.
  OnlineSrvMode = 3;
}

TEST_F(FrameTest, AQuitLoginEndsTheStartUpAndClosesWithoutTheQuestion) {
  TMFrame *frame = MakeFrame(2);
  // The quit ends the order at step 14, so the steps from 15 on, the socket window's among them,
  // leave no entry.
  EXPECT_EQ(frame->StartupSteps, Steps(14));
  EXPECT_EQ(frame->CloseWithoutQuestion, 1);
  EXPECT_FALSE(frame->Timer1->Enabled());
  // Starts as false, so that a true afterwards can only come from FormCloseQuery. The empty list
  // of message boxes then shows that no question was asked on the way.
  bool can = false;
  frame->FormCloseQuery(frame, can);
  EXPECT_TRUE(can);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
}

TEST_F(FrameTest, TheBindingsOfTheStartUp) {
  TMFrame *frame = MakeFrame(1);
  EXPECT_NE(TempFolderPath[0], '\0') << "step 10";
  EXPECT_NE(GetSocketWindow(), nullptr) << "step 15";
  EXPECT_EQ(frame->BlockTreeTemplate, nullptr) << "the template item is gone after step 18";
  // An ASSERT, because the next line indexes with Count() - 1, which would be -1 for an empty
  // menu.
  ASSERT_GT(frame->BlockMenu->Count(), 0);
  EXPECT_TRUE(frame->BlockMenu->Items(frame->BlockMenu->Count() - 1)->IsLine());
  EXPECT_FALSE(frame->TradeMenu->Visible) << "no plug-in bound: only the two standard items";
  EXPECT_TRUE(frame->Timer1->Enabled());
  EXPECT_TRUE(frame->TrendFirstItem->Checked);
  EXPECT_EQ(frame->StartupSteps.back(), 40);
  // Step 5 read the installation's system indicators.
  std::vector<std::string> groups;
  for (const CVxIndexManager::Group &g : IndexManager.Groups()) groups.push_back(g.name);
  EXPECT_EQ(groups, (std::vector<std::string>{"主图指标", "趋势指标", "超买超卖", "成交量指标"}));
  // Has to stop the test on failure, as the next line dereferences the index found.
  ASSERT_NE(IndexManager.FindIndex("macd"), nullptr);
  EXPECT_EQ(IndexManager.FindIndex("macd")->paramCount, 3);
  EXPECT_TRUE(IndexManager.Loaded());
}

TEST_F(FrameTest, TheSavedWindowPositionIsUsedOnlyWhenItFits) {
  TMFrame *frame = MakeFrame(1);
  struct Case {
    const char *value;
    bool restored;
  };
  // The value reads as a flag, left, top, width and height: "0,100,100,800,600" gives a window at
  // (100, 100) of 800 by 600. Each refused value breaks one thing: a flag of 2 or 1, a width of
  // 200, a height of 260, an origin of 5000 that is off the screen, or text that is no list of
  // numbers.
  for (const Case c : {Case{"2,0,0,800,600", false}, Case{"1,10,10,800,600", false}, Case{"0,100,100,200,600", false},
                       Case{"0,100,100,800,260", false}, Case{"0,5000,5000,800,600", false}, Case{"junk", false},
                       Case{"0,100,100,800,600", true}}) {
    SCOPED_TRACE(c.value);
    // Maximized again before each case, so that a refused value shows as a state left unchanged
    // and an accepted one as a state that is no longer maximized.
    frame->SetWindowState(wsMaximized);
    ConfigureMgr::Instance()->WriteString(0, "Parameter", "WndPos", c.value);
    frame->ApplyWindowPosition();
    EXPECT_EQ(frame->WindowState() == wsMaximized, !c.restored);
    if (!c.restored) continue;
    RECT r{};
    GetWindowRect(frame->Handle(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600);
    EXPECT_TRUE(IsWindowVisible(frame->Handle()));
  }
}

TEST_F(FrameTest, OnlyOnlineServiceModeZeroStartsTheSupportClient) {
  std::vector<std::string> log;
  OnlineSrvMode = 3;
  TMFrame *frame = MakeFrame(1);
  frame->Hooks.tradeButton = [&] { log.push_back("2129"); };
  // The condition is never true, so messages run until the limit of 100 is used up. That gives a
  // repeated 2129 the time to show as a second entry.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(log, std::vector<std::string>{"2129"});
  EXPECT_FALSE(frame->OnlineServiceItem->Visible) << "mode 3 hides the item";
}

TEST_F(FrameTest, SystemBlockMenusBreakIntoColumnsOfSixteen) {
  // The block tables are global. They are emptied first so that the menu counts below depend on
  // this test's categories alone, and emptied again at the end.
  ClearBlockTables(true);
  // Adds one category with `blocks` blocks named after it and numbered from 0. The category refers
  // to its blocks by id, so each block is allocated first and its id appended to blockIds, with
  // blockCount as the next free place.
  auto category = [](uint32_t kind, const char *name, int blocks, uint8_t blockKind) {
    BLOCKTYPE *type = AddBlockType(kind, name);
    for (int i = 0; i < blocks; ++i) {
      BLOCK *b = AllocBlock();
      std::snprintf(b->name, sizeof b->name, "%s%d", name, i);
      b->kind = blockKind;
      type->blockIds[type->blockCount++] = b->id;
    }
  };
  category(kCategoryBlockType, "行业", 40, kBlockSector);
  category(kCategoryBlockType, "概念", 3, kBlockTitle);  // none of kind 2: no submenu
  // The frame is built directly and not by MakeFrame, so BlockMenu holds just what
  // BuildSystemBlockMenus puts there and the count of 2 is exact.
  frame_ = new TMFrame(Application);
  frame_->BuildSystemBlockMenus();
  ASSERT_EQ(frame_->BlockMenu->Count(), 2) << "one submenu and a separator";
  TMenuItem *sub = frame_->BlockMenu->Items(0);
  EXPECT_EQ(sub->Caption, "行业");
  ASSERT_EQ(sub->Count(), 40);
  std::vector<int> breaks;
  // Positions are noted counting from 1. With 40 items the breaks fall on the 17th and the 33rd,
  // which gives columns of 16, 16 and 8.
  for (int i = 0; i < sub->Count(); ++i)
    if (sub->Items(i)->Break == mbBarBreak) breaks.push_back(i + 1);
  EXPECT_EQ(breaks, (std::vector<int>{17, 33}));
  EXPECT_TRUE(frame_->BlockMenu->Items(1)->IsLine());

  // Only a category without matching blocks: nothing at all.
  ClearBlockTables(true);
  category(kCategoryBlockType, "概念", 3, kBlockTitle);
  // Takes away the submenu and separator of the first half, so that a count of 0 means the second
  // call added nothing, not even the separator.
  frame_->BlockMenu->Clear();
  frame_->BuildSystemBlockMenus();
  EXPECT_EQ(frame_->BlockMenu->Count(), 0);
  ClearBlockTables(true);
}

TEST_F(FrameTest, AnOfflineStartLoadsTheLocalDataWithoutRealTime) {
  // An online start first leaves the local data behind.
  MakeFrame(1);
  // The first frame and both of its network clients go before the second start, so that the state
  // read later cannot come from the online session. The closed flag and the message boxes are
  // reset for the same reason: boxes[0] has to be the offline warning.
  DestroyFrame();
  ReplaceRealDataClnt(nullptr);
  ReplaceNormalClnt(nullptr);
  closed_ = false;
  platform::HeadlessMessageBoxes().Clear();
  TMFrame *frame = MakeFrame(3);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "脱机浏览时不会显示即时数据。  ");
  EXPECT_EQ(boxes[0].caption, "警告");
  // An offline start runs the same steps as an online one. It differs in its results: client state
  // 0 instead of 3 and a reconnect counter of -1 instead of 12, while both markets are still there
  // from the local data.
  EXPECT_EQ(frame->StartupSteps, Steps(40));
  EXPECT_EQ(frame->GetNetClientState(), 0);
  EXPECT_EQ(frame->ReconnectCounter, -1);
  EXPECT_EQ(MarketCount, 2);
}
