// The intraday chart's keys and mouse, through the window's own input: the
// cross-hair and the K-line chart from Enter, Escape by mode, paging keys,
// the tick chart's zoom, the pane border and the sideways drag.
#include <gtest/gtest.h>

#include "TRendFormInputFixture.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/DisplayInput.h"
#include "charts/OverlappedStock.h"
#include "foundation/CDateTime.h"
#include "marketdata/StockLookup.h"
#include "views/PagingList.h"
#include "views/ViewMessages.h"

using namespace rendtest;

namespace {

// Drives the intraday view through injected keys and mouse messages, then checks the outcome in
// two places: the view's own fields and the messages it has posted to the page or the main window.
// Reading the posted messages also takes them off the queue, so each count covers only what was
// posted since the last read. Tests therefore read once to discard earlier posts before the step
// they measure. The instrument's three minutes are written during set-up because a view loads them
// when it is opened.
class RendKeysTest : public RendInputTest {
 protected:
  void SetUp() override {
    RendInputTest::SetUp();
    intraday_test::SetTraded(Key(0, 0), 10000, 9800, 10200);
    WriteMinutes("SH", "600000", {10000, 10010, 10020}, 10000);
  }
};

TEST_F(RendKeysTest, EnterTogglesTheCrossHairOrOpensTheKLineChart) {
  TestRend *cycling = Open(Key(0, 0));
  Press(cycling, VK_RETURN);
  EXPECT_EQ(PagePosts(kPaneMsgShowKLine), 1);
  EXPECT_EQ(cycling->crossHairOn, 0);

  TestRend *toggling = Open(Key(0, 0));
  // The flag is set on the open view, so the same key now takes the other branch: the cross-hair
  // instead of the K-line message.
  toggling->Attr.uiFlags |= 0x200;
  Press(toggling, VK_RETURN);
  EXPECT_EQ(toggling->crossHairOn, 1);
  Press(toggling, VK_RETURN);
  EXPECT_EQ(toggling->crossHairOn, 0);
  // The count of 1 above removed the first view's message, so zero here speaks for the second
  // view's two presses alone.
  EXPECT_EQ(PagePosts(kPaneMsgShowKLine), 0);

  // A double click toggles it too.
  for (uint8_t expected : {1, 0}) {
    // Moves past the previous pair of clicks, so that only the two presses injected below, with no
    // time between them, form a double click.
    clock_.Advance(1000);
    for (int click = 0; click < 2; ++click) {
      platform::InjectMouse(toggling->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{100, 100});
      platform::InjectMouse(toggling->Handle(), WM_LBUTTONUP, 0, POINT{100, 100});
    }
    RunInput();
    EXPECT_EQ(toggling->crossHairOn, expected);
  }
}

// Escape undoes one layer per press: first the page laid over the chart, then the cross-hair, and
// only when neither is left does it ask the page to go back.
TEST_F(RendKeysTest, EscapeLeavesAPageClearsTheCrossHairElseGoesBack) {
  TestRend *fromTicks = Open(Key(0, 0));
  fromTicks->Attr.flags = ModeTickChart | ModeDetailPage;
  fromTicks->tick.firstTick = 5;
  Press(fromTicks, VK_ESCAPE);
  // Comparing the whole flag word shows that only the page bit went and the tick chart mode
  // stayed.
  EXPECT_EQ(fromTicks->Attr.flags, ModeTickChart);
  EXPECT_FALSE(fromTicks->Panel2->Visible());
  EXPECT_EQ(fromTicks->tick.endTick, fromTicks->tick.tickCount);  // at the newest ticks

  TestRend *fromTrend = Open(Key(0, 0));
  // The overlay must exist first, or the null check after Escape would prove nothing.
  ASSERT_TRUE(fromTrend->AddOverlay(Key(0, 2), false));
  fromTrend->Attr.flags = ModeDistributionPage;
  Press(fromTrend, VK_ESCAPE);
  EXPECT_EQ(fromTrend->Attr.flags, 0);
  EXPECT_EQ(fromTrend->overlays, nullptr);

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
  // Drops the rebuild requests that opening the view may have queued, so the counts below start
  // from zero.
  Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);
  Press(view, VK_NEXT);
  EXPECT_TRUE(PagingKeyHeld);
  // A second key-down without a release, as auto-repeat sends it, must still post no rebuild; the
  // release then posts exactly one for the whole run.
  Press(view, VK_NEXT);
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 0);
  Release(view, VK_NEXT);
  EXPECT_FALSE(PagingKeyHeld);
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 1);
}

// Below 1 the zoom doubles or halves, from 1 up it moves by whole steps, and 5 is the ceiling:
// 0.25 to 0.5 to 1 to 2, and 5 stays 5.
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
  // A window that starts at tick 0 and ends at the tick count is the whole day, here an empty one,
  // so Down has nothing more to show.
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
  // The middle of the plot keeps x out of the question: only the vertical distance to the border
  // decides the grab, up to and including 4 pixels either way.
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
  // A release at 95% of the plot height asks for a share of 0.95, which is held to 0.9. The
  // chart's ratio and the view's own fraction must both take the limited value.
  const int at95 = plot.top + (plot.bottom - plot.top) * 95 / 100;
  platform::InjectMouse(view->Handle(), WM_LBUTTONUP, 0, POINT{x, at95});
  Pump();
  EXPECT_FLOAT_EQ(view->trend.paneRatio, 0.9f);
  EXPECT_FLOAT_EQ(view->pvPriceFraction, 0.9f);
  EXPECT_FALSE(view->trend.IsSplitDragging());
}

TEST_F(RendKeysTest, PageDownWrapsThePagingList) {
  TestRend *view = Open(Key(0, 0));
  PagingList *list = NewPagingList(3);
  ASSERT_NE(list, nullptr);
  // The entries run against the instrument indexes, so position 0 holds index 2 and position 2
  // holds index 0. A mix-up of position and index would show in the checks below.
  list->entries[0] = Key(0, 2);
  list->entries[1] = Key(0, 1);
  list->entries[2] = Key(0, 0);
  AddPagingReference(list);
  view->Paging = PagingRef{2, list};
  Press(view, VK_NEXT);
  EXPECT_EQ(view->Paging.position, 0);
  EXPECT_EQ(view->Paging.list, list);  // kept: the change came from the list
  EXPECT_EQ(view->Attr.stock.index, 2);
  Press(view, VK_PRIOR);
  EXPECT_EQ(view->Paging.position, 2);
  EXPECT_EQ(view->Attr.stock.index, 0);
  Release(view, VK_PRIOR);
}

class RendTickKeysTest : public RendKeysTest {
 protected:
  // A tick chart of 1000 ticks at zoom 2 whose window starts at tick 100,
  // all of it inside the page.
  TestRend *OpenTicks() {
    // The tick file has to exist before the view opens and loads its data.
    WriteTicks("SH", "600000", 1000);
    TestRend *view = Open(Key(0, 0), 0, 0, 390, 290);
    view->tick.zoom = 2;
    view->N16Click(nullptr);
    // Set only after the switch to the tick chart, then laid out by the redraw; the checks below
    // make sure the layout kept the window at 100.
    view->tick.firstTick = 100;
    view->Redraw(false);
    EXPECT_EQ(view->tick.tickCount, 1000);
    EXPECT_EQ(view->tick.firstTick, 100);
    EXPECT_GT(view->tick.visibleCapacity, 10);
    return view;
  }
};

// With a capacity of 150 the first tick goes 100, 250, 175, 25 and then 0 instead of -125. Two
// pages back reach the start only if the capacity is at least 67, which depends on the view size
// and zoom in OpenTicks.
TEST_F(RendTickKeysTest, CtrlAndShiftPageByTheWindowAndItsHalf) {
  TestRend *view = OpenTicks();
  const int capacity = view->tick.visibleCapacity;
  PressWith(view, VK_CONTROL, VK_RIGHT);
  EXPECT_EQ(view->tick.firstTick, 100 + capacity);
  PressWith(view, VK_SHIFT, VK_LEFT);
  EXPECT_EQ(view->tick.firstTick, 100 + capacity - capacity / 2);
  PressWith(view, VK_CONTROL, VK_LEFT);
  PressWith(view, VK_CONTROL, VK_LEFT);
  EXPECT_EQ(view->tick.firstTick, 0);  // never below the first tick
}

TEST_F(RendTickKeysTest, TheCursorAtTheWindowsEdgeMovesTheWindow) {
  TestRend *view = OpenTicks();
  // The pointer on the window's first tick: the cursor follows it there.
  POINT first = view->ClientToScreen(POINT{view->tick.pricePoints[0].x, view->tick.pricePoints[0].y});
  SetCursorPos(first.x, first.y);
  Pump();
  ASSERT_EQ(view->tick.cursorTick, view->tick.firstTick);
  Press(view, VK_LEFT);
  EXPECT_EQ(view->tick.firstTick, 99);
  EXPECT_EQ(view->crossHairOn, 1);  // a cursor key shows the cross-hair
  // The pointer's move that follows is swallowed: the key's cursor stays.
  EXPECT_EQ(view->tick.cursorTick, 99);
  EXPECT_EQ(view->ignoreMouseMove, 0);
  // endTick is one past the last tick shown, so this puts the cursor on the right edge, and one
  // step right must move the window by one tick.
  view->tick.cursorTick = view->tick.endTick - 1;
  Press(view, VK_RIGHT);
  EXPECT_EQ(view->tick.firstTick, 100);
}

// At zoom 2 a tick is two pixels wide. One pixel is half a tick and moves nothing, while 11 pixels
// give 5.5, cut to 5 whole ticks: 100 becomes 105.
TEST_F(RendTickKeysTest, DraggingTheTimeStripPansByWholeTicks) {
  TestRend *view = OpenTicks();
  const RECT strip = view->tick.GetTimeStripRect();
  const int y = (strip.top + strip.bottom) / 2, x = (strip.left + strip.right) / 2;
  platform::InjectMouse(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{x, y});
  Pump();
  EXPECT_EQ(view->cursorIndex, 0);
  platform::InjectMouse(view->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{x - 1, y});
  Pump();
  EXPECT_EQ(view->tick.firstTick, 100);  // half a tick: nothing
  // The cursor changes with the first move, even though the window has not shifted yet.
  EXPECT_EQ(view->cursorIndex, 2);
  platform::InjectMouse(view->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{x - 11, y});
  Pump();
  EXPECT_EQ(view->tick.firstTick, 105);  // later ticks
  platform::InjectMouse(view->Handle(), WM_LBUTTONUP, 0, POINT{x - 11, y});
  Pump();
  EXPECT_EQ(view->tick.panning, 0);
}

// With today in view, Down adds an older trading day in front and Up drops it again, up to ten
// days. With a single recalled day the keys change that day's date instead: Up goes back, Down
// goes forward.
TEST_F(RendKeysTest, UpAndDownStepTheTrendsDays) {
  TestRend *view = Open(Key(0, 0));
  auto days = [view] { return view->trend.Days().size(); };
  auto front = [view] { return view->trend.Days().front()->tradeDay; };
  Press(view, VK_DOWN);
  ASSERT_EQ(days(), 2u);
  EXPECT_TRUE(front().IsSameDay(CDateTime(2010, 3, 9)));
  Press(view, VK_DOWN);
  Press(view, VK_DOWN);
  // Three presses from Wednesday the 10th give the 9th, the 8th and Friday the 5th, four days in
  // all, so the Up that follows leaves three.
  EXPECT_TRUE(front().IsSameDay(CDateTime(2010, 3, 5)));  // over the weekend
  Press(view, VK_UP);
  EXPECT_EQ(days(), 3u);  // the oldest dropped
  // Twelve more presses would make fifteen days; the count stops at ten.
  for (int i = 0; i < 12; ++i) Press(view, VK_DOWN);
  EXPECT_EQ(days(), 10u);

  // One recalled day steps back and on; reaching today it shows the live minutes.
  view->trend.KeepTodayOnly();
  _TickData *day = view->trend.Days().front();
  day->isHistory = 1;
  day->tradeDay = CDateTime(2010, 3, 8);
  Press(view, VK_UP);
  EXPECT_TRUE(day->tradeDay.IsSameDay(CDateTime(2010, 3, 5)));
  EXPECT_EQ(day->isHistory, 1);
  day->tradeDay = CDateTime(2010, 3, 9);
  Press(view, VK_DOWN);
  EXPECT_EQ(days(), 1u);
  EXPECT_TRUE(day->tradeDay.IsSameDay(CDateTime(2010, 3, 10)));
  EXPECT_EQ(day->isHistory, 0);
  // The three minutes written in set-up are back, so the day holds today's data and not just
  // today's date.
  EXPECT_EQ(day->MinuteCount(), 3);
}

TEST_F(RendKeysTest, TheOverlayMenuAddsOrRemovesThePickedInstrument) {
  intraday_test::SetTraded(Key(1, 0), 3000, 2900, 3100);
  WriteMinutes("CF", "IF1005", {3000, 3001}, 3000, fixtures::FileTime(2010, 3, 10, 9, 15));
  WriteMinutes("SH", "000300", {3000, 3002}, 3000);
  TestRend *view = Open(Key(1, 0));
  const RECT link{200, 2, 260, 16};
  auto pick = [&](std::initializer_list<int> keys) {
    view->overlayLinkRect = link;
    clock_.Advance(1000);
    platform::InjectMouse(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{link.left + 5, link.top + 5});
    // The keys are queued before the button press is dispatched, because the menu runs inside that
    // dispatch and would otherwise wait for input that never comes.
    for (int vk : keys) platform::InjectKey(WM_KEYDOWN, vk);
    RunInput();  // the menu's own loop takes the keys
    platform::InjectMouse(view->Handle(), WM_LBUTTONUP, 0, POINT{link.left + 5, link.top + 5});
    RunInput();
  };
  // The index-futures form: "000300" first.
  const STKPTR hs300(FindStockByCode("000300", 0));
  pick({VK_DOWN, VK_RETURN});
  EXPECT_NE(FindOverlay(view->overlays, hs300), nullptr);
  // Discards the rebuild requests from adding the overlay, so the final count belongs to its
  // removal.
  MainPosts(WM_REBUILD_SUBSCRIPTIONS);
  pick({VK_DOWN, VK_RETURN});
  EXPECT_EQ(FindOverlay(view->overlays, hs300), nullptr);
  EXPECT_FALSE(view->HasOverlays());
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 1);
}

}  // namespace
