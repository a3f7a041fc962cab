// The intraday chart's keys and mouse, through the window's own input: the
// cross-hair and the K-line chart from Enter, Escape by mode, paging keys,
// the tick chart's zoom, the pane border and the sideways drag.
#include <gtest/gtest.h>

#include "TRendFormFixture.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/DisplayInput.h"
#include "views/ViewMessages.h"

using namespace rendtest;

namespace {

class RendKeysTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    intraday_test::SetTraded(Key(0, 0), 10000, 9800, 10200);
    WriteMinutes("SH", "600000", {10000, 10010, 10020}, 10000);
  }
  // The keystroke runs through the window's input; what the view posts
  // stays queued for Posted.
  void Press(TestRend *view, int vk) { Stroke(view, WM_KEYDOWN, vk); }
  void Release(TestRend *view, int vk) { Stroke(view, WM_KEYUP, vk); }
  static void Stroke(TestRend *view, UINT message, int vk) {
    view->SetFocus();
    platform::InjectKey(message, vk);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  int PagePosts(UINT message) { return static_cast<int>(Posted(page_->Handle(), message, message).size()); }
};

TEST_F(RendKeysTest, EnterTogglesTheCrossHairOrOpensTheKLineChart) {
  TestRend *cycling = Open(Key(0, 0));
  Press(cycling, VK_RETURN);
  EXPECT_EQ(PagePosts(kPaneMsgShowKLine), 1);
  EXPECT_EQ(cycling->crossHairOn, 0);

  TestRend *toggling = Open(Key(0, 0));
  toggling->Attr.uiFlags |= 0x200;
  Press(toggling, VK_RETURN);
  EXPECT_EQ(toggling->crossHairOn, 1);
  Press(toggling, VK_RETURN);
  EXPECT_EQ(toggling->crossHairOn, 0);
  EXPECT_EQ(PagePosts(kPaneMsgShowKLine), 0);
}

TEST_F(RendKeysTest, EscapeLeavesAPageClearsTheCrossHairElseGoesBack) {
  TestRend *fromTicks = Open(Key(0, 0));
  fromTicks->Attr.flags = ModeTickChart | ModeDetailPage;
  fromTicks->tick.firstTick = 5;
  Press(fromTicks, VK_ESCAPE);
  EXPECT_EQ(fromTicks->Attr.flags, ModeTickChart);
  EXPECT_FALSE(fromTicks->Panel2->Visible());
  EXPECT_EQ(fromTicks->tick.endTick, fromTicks->tick.tickCount);  // at the newest ticks

  TestRend *fromTrend = Open(Key(0, 0));
  fromTrend->Attr.flags = ModeDistributionPage;
  Press(fromTrend, VK_ESCAPE);
  EXPECT_EQ(fromTrend->Attr.flags, 0);
  EXPECT_FALSE(fromTrend->HasOverlays());

  fromTrend->crossHairOn = 1;
  Press(fromTrend, VK_ESCAPE);
  EXPECT_EQ(fromTrend->crossHairOn, 0);
  EXPECT_EQ(PagePosts(kPaneMsgGoBack), 0);
  Press(fromTrend, VK_ESCAPE);
  EXPECT_EQ(PagePosts(kPaneMsgGoBack), 1);
}

TEST_F(RendKeysTest, PagingKeysHoldTheRebuildUntilTheirRelease) {
  TestRend *view = Open(Key(0, 0));
  Pump();
  Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);
  Press(view, VK_NEXT);
  EXPECT_TRUE(PagingKeyHeld);
  Press(view, VK_NEXT);
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 0);
  Release(view, VK_NEXT);
  EXPECT_FALSE(PagingKeyHeld);
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 1);
}

TEST_F(RendKeysTest, TickChartZoomSteps) {
  TestRend *view = Open(Key(0, 0));
  view->Attr.flags = ModeTickChart;
  struct Case {
    float from;
    int vk;
    float to;
  } cases[] = {{0.25f, VK_UP, 0.5f}, {0.5f, VK_UP, 1}, {1, VK_UP, 2}, {4, VK_UP, 5}, {5, VK_UP, 5},
               {3, VK_DOWN, 2},      {1, VK_DOWN, 0.5f}};
  for (const Case &c : cases) {
    view->tick.zoom = c.from;
    view->tick.firstTick = 3;  // not the whole day
    view->tick.endTick = 10;
    view->tick.tickCount = 20;
    Press(view, c.vk);
    EXPECT_FLOAT_EQ(view->tick.zoom, c.to) << c.from << " " << c.vk;
  }
  // The whole day shown: zooming out further does nothing.
  view->tick.zoom = 0.5f;
  view->tick.firstTick = 0;
  view->tick.endTick = view->tick.tickCount = 0;
  Press(view, VK_DOWN);
  EXPECT_FLOAT_EQ(view->tick.zoom, 0.5f);
}

TEST_F(RendKeysTest, TheMouseGrabsThePaneBorderAndSetsItsShare) {
  TestRend *view = Open(Key(0, 0), 0, 2);
  Pump();
  ASSERT_FALSE(view->trend.Days().empty());
  // The first press makes the pane the active one, which may lay it out anew.
  platform::InjectMouse(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{5, 2});
  platform::InjectMouse(view->Handle(), WM_LBUTTONUP, 0, POINT{5, 2});
  Pump();
  const RECT plot = view->trend.GetPlotRect();
  const int x = (plot.left + plot.right) / 2;
  struct Case {
    int dy;
    bool grabs;
  } cases[] = {{-4, true}, {4, true}, {-5, false}, {5, false}};
  for (const Case &c : cases) {
    clock_.Advance(1000);  // no press makes a double click of the one before
    // A release after a grab sets the share there: the border moves.
    const int split = view->trend.GetSplitY();
    platform::InjectMouse(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{x, split + c.dy});
    Pump();
    EXPECT_EQ(view->trend.IsSplitDragging(), c.grabs) << c.dy;
    platform::InjectMouse(view->Handle(), WM_LBUTTONUP, 0, POINT{x, split + c.dy});
    Pump();
  }
  clock_.Advance(1000);
  platform::InjectMouse(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{x, view->trend.GetSplitY()});
  Pump();
  const int at95 = plot.top + (plot.bottom - plot.top) * 95 / 100;
  platform::InjectMouse(view->Handle(), WM_LBUTTONUP, 0, POINT{x, at95});
  Pump();
  EXPECT_FLOAT_EQ(view->trend.paneRatio, 0.9f);
  EXPECT_FLOAT_EQ(view->pvPriceFraction, 0.9f);
  EXPECT_FALSE(view->trend.IsSplitDragging());
}

}  // namespace
