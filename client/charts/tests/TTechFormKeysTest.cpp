// The K-line chart's keys, pressed as the keyboard reports them: the
// keyboard cursor, scrolling and zooming, Enter and Esc, paging through
// instruments and Delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "charts/OverlappedStock.h"
#include "charts/kline/KLineZoom.h"
#include "charts/kline/LineStore.h"
#include "charts/tests/TTechFormFixture.h"
#include "drawing/TLine.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "views/FrameMessages.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinInput.h"
#include "views/PagingList.h"
#include "views/ViewMessages.h"

namespace techfix {
namespace {

using drawfix::kBnd;
using drawfix::kIdx;
using drawfix::kOpt;

// Tells the keys of the separate cursor block: VK_PRIOR to VK_DOWN run without a gap through
// paging, End, Home and the arrows, and Delete lies outside that run. Windows marks these with the
// extended-key flag; without it the same codes mean the numeric keypad. Enter is not included, so
// it is sent as the main keyboard's.
bool Extended(int vk) { return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_DELETE; }

// Sends keys through the real input queue and observes three things: the chart's own fields, the
// system pointer, and the messages posted to the page and main windows. Those messages are
// dispatched by the same Pump that delivers a key, so a test must read them with Taken instead of
// peeking at the queue.
class TechFormKeysTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    // The messages the keys post are dispatched by the pumps that deliver
    // the keys: they are recorded on their way.
    Application->OnMessage = [this](MSG &msg, bool &) {
      // Only copies the message. The handled argument is left alone, so the window still receives
      // it.
      if (msg.message >= 2000 && msg.message < 3000) seen_.push_back(msg);
    };
  }
  // The messages `message` to `hwnd` dispatched or still queued, taken.
  std::vector<MSG> Taken(HWND hwnd, UINT message) {
    // Removing what it returns makes each call cover only the messages since the last one. Several
    // tests call it and drop the result, to clear what their setup posted before they count.
    std::vector<MSG> out;
    for (auto it = seen_.begin(); it != seen_.end();)
      if (it->hwnd == hwnd && it->message == message) {
        out.push_back(*it);
        // The erase yields the next position, so the iterator is advanced by hand only when
        // nothing was removed.
        it = seen_.erase(it);
      } else {
        ++it;
      }
    for (const MSG &m : Posted(hwnd, message, message)) out.push_back(m);
    return out;
  }
  // A day chart of `n` bars, the bar slot 12.
  TestTechForm *ChartWithBars(uint32_t n, std::vector<const char *> panes = {"K", "VOL"}) {
    TestTechForm *chart = OpenChart(PaneData(panes), false);
    // The order matters: Reload fills the chart's bar cache from the slot, so the bars must be
    // there first. The Pump then works off what opening and loading left in the queue, ahead of
    // the first key.
    FillBars(12, n);
    chart->Reload();
    Pump();
    return chart;
  }
  // Injected keys go to the window with the focus, so that is set first. The modifiers go down
  // before the key, so that they are already held when the key arrives.
  static void Down(TTechForm &chart, int vk, std::initializer_list<int> mods = {}) {
    ::SetFocus(chart.Handle());
    for (int m : mods) platform::InjectKeyEvent(m, true, false);
    platform::InjectKeyEvent(vk, true, Extended(vk));
    Pump();
  }
  // Releases in the opposite order to Down, key before modifiers, so the key-up is still seen with
  // its modifiers held.
  static void Up(int vk, std::initializer_list<int> mods = {}) {
    platform::InjectKeyEvent(vk, false, Extended(vk));
    for (int m : mods) platform::InjectKeyEvent(m, false, false);
    Pump();
  }
  // Down pumps before Up is injected, so the key-down has been fully handled, pointer moves
  // included, when the release comes.
  static void Press(TTechForm &chart, int vk, std::initializer_list<int> mods = {}) {
    Down(chart, vk, mods);
    Up(vk, mods);
  }
  std::vector<MSG> seen_;
  // The system pointer in the chart's client coordinates, read afresh because the keys move the
  // real pointer.
  static POINT Pointer(TTechForm &chart) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(chart.Handle(), &p);
    return p;
  }
  static void PointerTo(TTechForm &chart, POINT p) {
    ClientToScreen(chart.Handle(), &p);
    SetCursorPos(p.x, p.y);
  }
  // Asks the cache instead of reading firstBar, which is -1 while the view follows the newest bar
  // and so is no usable index.
  static int First(TTechForm &chart) { return static_cast<int>(chart.barCache.FirstVisibleBar(chart.Viewport())); }
  static double Width(TTechForm &chart) { return kZoomBarWidth[chart.zoomLevel]; }
  static double Gap(TTechForm &chart) { return kZoomBarGap[chart.zoomLevel]; }
  // Whole bars that fit beside the axis: the free width over the pitch of bar plus gap, cut down.
  // With 1000 pixels free and a pitch of 7 that is 142, not 143.
  static int Capacity(TTechForm &chart) {
    return static_cast<int>((chart.plotRect.right - chart.plotRect.left - chart.axisWidth) /
                            (Width(chart) + Gap(chart)));
  }
  // The centre of bar b, where the keyboard puts the pointer.
  static int Centre(TTechForm &chart, int bar) {
    // Truncates once, after adding the whole offset, so fractional widths do not add up to a
    // drift. With width 5 and gap 2, the third bar after the first visible one lies at 2.5 + 2 +
    // 21 = 25.5, so 25 pixels past the axis. First is read at each call, so after a scroll the
    // same bar gives another x.
    const double w = Width(chart), g = Gap(chart);
    return chart.paneRect[0].left + chart.axisWidth +
           static_cast<int>(std::trunc(w / 2 + g + (w + g) * (bar - First(chart))));
  }
  // What the mouse-move handler does with the pointer the keys moved.
  static void Follow(TTechForm &chart, int bar) {
    chart.cursorBar = bar;
    chart.lastMousePoint = Pointer(chart);
  }
};

// The handlers are called directly because the key is passed by reference: a zero on return is how
// a VCL handler reports a key as used up. The steps are then tested with real presses.
TEST_F(TechFormKeysTest, EveryKeyIsSwallowedAndCtrlWinsOverShift) {
  TestTechForm *chart = ChartWithBars(400);
  for (WORD vk : {WORD('A'), WORD(VK_F3), WORD(VK_HOME), WORD(VK_UP)}) {
    WORD key = vk;
    chart->FormKeyDown(nullptr, key, TShiftState{});
    EXPECT_EQ(key, 0) << vk;
    key = vk;
    chart->FormKeyUp(nullptr, key, TShiftState{});
    EXPECT_EQ(key, 0) << vk;
  }
  const int s = Capacity(*chart);
  // Keeps the Ctrl step of s - 5 at two bars or more, so a key that does nothing cannot pass.
  ASSERT_GT(s, 6);
  struct Case {
    std::initializer_list<int> mods;
    int step;
  } cases[] = {{{VK_CONTROL}, s - 5}, {{VK_SHIFT}, s / 2}, {{VK_CONTROL, VK_SHIFT}, s - 5}};
  for (const Case &c : cases) {
    // With a capacity of 100, Ctrl goes from 200 to 105 and Shift to 150. Both together must give
    // 105, and Right has to undo each step exactly.
    chart->firstBar = 200;
    Press(*chart, VK_LEFT, c.mods);
    EXPECT_EQ(chart->firstBar, 200 - c.step);
    Press(*chart, VK_RIGHT, c.mods);
    EXPECT_EQ(chart->firstBar, 200);
  }
  // No step to the left ran past the oldest bar, which would have asked for more history.
  EXPECT_TRUE(series_.history.empty());
}

TEST_F(TechFormKeysTest, WithTheBarGridShownOnlyEscActs) {
  TestTechForm *chart = ChartWithBars(50);
  chart->ShowDataPage(28);
  ASSERT_TRUE(chart->DrawGrid1->Visible());
  // Fifty bars and a heading row.
  EXPECT_EQ(chart->DrawGrid1->RowCount(), 51);
  EXPECT_EQ(chart->Attr.flags & 0x2, 0x2);
  // Every low bit is set, so that the value after Esc shows exactly which ones closing the grid
  // clears.
  chart->Attr.flags = 0xFF;
  chart->firstBar = 10;
  const int zoom = chart->zoomLevel;
  for (WORD vk : {WORD(VK_LEFT), WORD(VK_UP), WORD(VK_DELETE)}) {
    WORD key = vk;
    chart->FormKeyDown(nullptr, key, TShiftState{});
    // The key must keep its value here; zeroed, it would never reach the grid.
    EXPECT_EQ(key, vk) << "left to the grid";
  }
  EXPECT_EQ(chart->firstBar, 10);
  EXPECT_EQ(chart->zoomLevel, zoom);
  const int paints = chart->paints;
  WORD esc = VK_ESCAPE;
  chart->FormKeyDown(nullptr, esc, TShiftState{});
  EXPECT_FALSE(chart->DrawGrid1->Visible());
  EXPECT_EQ(chart->DrawGrid1->RowCount(), 2);
  // 0xFF becomes 0xD: bit 0x2, which showing the grid had set, goes, and so do the upper four
  // bits.
  EXPECT_EQ(chart->Attr.flags, 0xD);
  EXPECT_EQ(chart->paints, paints + 1);
}

TEST_F(TechFormKeysTest, EnterOpensTheBarsDayOrTheQuoteListOrActsAsADoubleClick) {
  struct Case {
    int period;
    uint32_t uiFlags;
    UINT posted;  // 0: nothing
  } cases[] = {{kPeriodDay, 0x200, kPaneMsgShowIntraday},
               {12, 0, kPaneMsgShowIntraday},
               {1, 0, kPaneMsgShowQuoteList},
               {1, 0x200, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.period);
    TestTechForm *chart = ChartWithBars(60);
    // Changed only after loading: the bars stay those of slot 12, and just the choice made by
    // Enter sees the new period.
    chart->Attr.period = static_cast<uint8_t>(c.period);
    chart->Attr.uiFlags = c.uiFlags;
    chart->cursorMode = 1;
    const int bar = First(*chart) + 3;
    // Puts the pointer on the fourth visible bar, inside the main pane, so that the posted time
    // can be traced to one known bar.
    PointerTo(*chart, POINT{Centre(*chart, bar), chart->paneRect[0].top + 40});
    Press(*chart, VK_RETURN);
    const auto day = Taken(page_->Handle(), kPaneMsgShowIntraday);
    const auto list = Taken(page_->Handle(), kPaneMsgShowQuoteList);
    if (c.posted == kPaneMsgShowIntraday) {
      ASSERT_EQ(day.size(), 1u);
      EXPECT_EQ(day[0].wParam, chart->barCache.timeAxis()[bar]);
      // The cast to the base comes first because the message carries that pointer as a plain
      // number; with several bases its address can differ from the chart's own.
      EXPECT_EQ(day[0].lParam, reinterpret_cast<LPARAM>(static_cast<TMultiViewChild *>(chart)));
    } else {
      EXPECT_TRUE(day.empty());
    }
    EXPECT_EQ(list.size(), c.posted == kPaneMsgShowQuoteList ? 1u : 0u);
  }
}

// Each Esc undoes one layer only. The checks after each press therefore also look at the next
// layer, which must still be untouched.
TEST_F(TechFormKeysTest, EscLeavesTheDataWindowThenTheOverlaysThenGoesBack) {
  TestTechForm *chart = ChartWithBars(30);
  chart->Panel2->SetVisible(true);
  chart->cursorMode = 1;
  chart->cursorBar = 5;
  ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), false, true));
  // Drops whatever adding the overlay posted, so that the count below belongs to its removal
  // alone.
  Taken(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS);

  Press(*chart, VK_ESCAPE);
  EXPECT_FALSE(chart->Panel2->Visible());
  EXPECT_EQ(chart->cursorMode, 0);
  EXPECT_EQ(chart->cursorBar, -1);
  EXPECT_NE(chart->overlays, nullptr);

  Press(*chart, VK_ESCAPE);
  EXPECT_EQ(chart->overlays, nullptr);
  EXPECT_EQ(Taken(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS).size(), 1u);
  EXPECT_TRUE(Taken(page_->Handle(), kPaneMsgGoBack).empty());

  Press(*chart, VK_ESCAPE);
  const auto back = Taken(page_->Handle(), kPaneMsgGoBack);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].wParam, 0u);
}

// The position wraps at both ends: in a list of three, Page Up from 0 shows entry 2 and Page Down
// from 2 shows entry 0. A list of one leads back to its own entry, which still replaces the first
// future the chart opened with. An empty list changes nothing.
TEST_F(TechFormKeysTest, PagingWrapsThroughTheListAndLoadsOnlyOnRelease) {
  const STKPTR entries[3] = {Key(kFut, 1), Key(kOpt, 2), Key(kBnd, 3)};
  struct Case {
    int count, position, key;
    int entry;  // the list's entry shown afterwards; -1 the first future still
  } cases[] = {{0, 0, VK_PRIOR, -1}, {1, 0, VK_PRIOR, 0}, {1, 0, VK_NEXT, 0}, {3, 0, VK_PRIOR, 2},
               {3, 2, VK_NEXT, 0},   {3, 1, VK_NEXT, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.position << " " << c.key);
    TestTechForm *chart = ChartWithBars(20);
    PagingList *list = NewPagingList(c.count);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < c.count; ++i) list->entries[i] = entries[i];
    // Counted by hand because the test writes the chart's Paging field directly.
    AddPagingReference(list);
    chart->Paging = PagingRef{c.position, list};
    chart->Active = true;
    // Cleared after the setup, so that what the logs hold below comes from the key alone.
    frame_.Log.clear();
    chart->log.clear();
    const int paints = chart->paints;
    Taken(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS);

    // Held down without the release, to see the state between the two: the instrument has changed,
    // but nothing is loaded or painted.
    Down(*chart, c.key);
    const STKPTR shown = c.entry < 0 ? Key(kFut, 0) : entries[c.entry];
    EXPECT_EQ(chart->Attr.stock.market, shown.market);
    EXPECT_EQ(chart->Attr.stock.index, shown.index);
    EXPECT_TRUE(chart->log.empty()) << "nothing is loaded while the key is held";
    EXPECT_EQ(chart->paints, paints);
    EXPECT_EQ(std::count(frame_.Log.begin(), frame_.Log.end(), "Contract1"), c.count ? 1 : 0);
    Up(c.key);
    // This holds for the empty list too: the release loads and paints once even though the
    // instrument stayed the same.
    EXPECT_FALSE(chart->log.empty()) << "the release subscribes the shown instrument";
    EXPECT_EQ(chart->paints, paints + 1);
    EXPECT_EQ(Taken(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS).size(), 1u);
  }
}

// The fixture's market wraps after index 1, so two steps forward return to 0 and one step back
// from there gives 1.
TEST_F(TechFormKeysTest, PagingWithoutAListStepsThroughTheMarketWrapping) {
  TestTechForm *chart = ChartWithBars(20);
  Press(*chart, VK_NEXT);
  EXPECT_EQ(chart->Attr.stock.index, 1);
  Press(*chart, VK_NEXT);
  EXPECT_EQ(chart->Attr.stock.index, 0);
  Press(*chart, VK_PRIOR);
  EXPECT_EQ(chart->Attr.stock.index, 1);
}

TEST_F(TechFormKeysTest, ArrowsMoveThePointerBarByBar) {
  TestTechForm *chart = ChartWithBars(300);
  chart->cursorMode = 1;
  const int f = First(*chart), s = Capacity(*chart);
  // The screen may have room for more bars than there are, hence the limit of 300.
  const int last = std::min(f + s, 300) - 1;

  // From nowhere to the screen's last bar. Until the pointer's own move
  // arrives, the state marks a keyboard move, and the mouse-move handler run
  // with no sender has put the cursor on that bar.
  WORD key = VK_LEFT;
  // Called directly and not through Press, whose Pump would deliver the pointer's move and end the
  // state checked here.
  chart->FormKeyDown(nullptr, key, TShiftState());
  EXPECT_EQ(Pointer(*chart).x, Centre(*chart, last));
  EXPECT_EQ(chart->mouseState, 8);
  EXPECT_EQ(chart->cursorBar, last);
  Pump();
  Follow(*chart, last);
  Press(*chart, VK_LEFT);
  EXPECT_EQ(Pointer(*chart).x, Centre(*chart, last - 1));
  // Moving within the screen does not pin the view: -1 still means that it follows the newest bar.
  EXPECT_EQ(chart->firstBar, -1);

  // Off the screen's left edge: the view scrolls one bar.
  PointerTo(*chart, POINT{Centre(*chart, f), 100});
  Follow(*chart, f);
  Press(*chart, VK_LEFT);
  EXPECT_EQ(chart->firstBar, f - 1);
  // Centre now counts from the scrolled view, so bar f - 1 has taken the screen column that bar f
  // held.
  EXPECT_EQ(Pointer(*chart).x, Centre(*chart, f - 1));

  // Right on the newest bar: back to following it, nothing else.
  chart->cursorBar = 299;
  const POINT before = Pointer(*chart);
  Press(*chart, VK_RIGHT);
  EXPECT_EQ(chart->firstBar, -1);
  EXPECT_EQ(Pointer(*chart).x, before.x);
  // A second press finds the view already following and must change nothing.
  Press(*chart, VK_RIGHT);
  EXPECT_EQ(chart->firstBar, -1);
  EXPECT_EQ(Pointer(*chart).x, before.x);

  // Left on the oldest bar: nothing.
  chart->firstBar = 0;
  chart->cursorBar = 0;
  Press(*chart, VK_LEFT);
  EXPECT_EQ(chart->firstBar, 0);
  EXPECT_EQ(Pointer(*chart).x, before.x);
}

// At this zoom the next bar's centre can be the pixel the pointer is already on. Setting the
// pointer there would not move it, so the key has to push it one pixel further in its own
// direction.
TEST_F(TechFormKeysTest, BarsSharingAPixelColumnStillMoveTheCursor) {
  TestTechForm *chart = ChartWithBars(1500);
  chart->zoomLevel = 0;  // half a pixel a bar: bars 100 and 101 share a column
  chart->cursorMode = 1;
  for (auto [key, offset] : {std::pair{VK_RIGHT, 100}, std::pair{VK_LEFT, 101}}) {
    const int bar = First(*chart) + offset;
    PointerTo(*chart, POINT{Centre(*chart, bar), 100});
    Follow(*chart, bar);
    const int x = Pointer(*chart).x;
    Press(*chart, key);
    EXPECT_EQ(Pointer(*chart).x, x + (key == VK_RIGHT ? 1 : -1));
  }
}

TEST_F(TechFormKeysTest, HomeAndEndOnlyInCursorMode) {
  TestTechForm *chart = ChartWithBars(300);
  chart->firstBar = 100;
  // A spot that no bar's centre would give, so any move by the keys shows.
  PointerTo(*chart, POINT{3, 3});
  for (int key : {VK_HOME, VK_END}) {
    Press(*chart, key);
    Press(*chart, key, {VK_CONTROL});
  }
  EXPECT_EQ(chart->firstBar, 100);
  EXPECT_EQ(Pointer(*chart).x, 3);
  EXPECT_EQ(chart->mouseState, 0);

  chart->cursorMode = 1;
  WORD home = VK_HOME;
  chart->FormKeyDown(nullptr, home, TShiftState());
  // Plain Home goes to the first bar on the screen, which is 100 here, and not to the oldest bar.
  // Shift or Ctrl below reach the ends of the data.
  EXPECT_EQ(Pointer(*chart).x, Centre(*chart, 100));
  EXPECT_EQ(chart->mouseState, 8);  // until the pointer's own move arrives
  Pump();
  Press(*chart, VK_END);
  EXPECT_EQ(Pointer(*chart).x, Centre(*chart, std::min(100 + Capacity(*chart), 300) - 1));
  Press(*chart, VK_HOME, {VK_SHIFT});
  EXPECT_EQ(chart->firstBar, 0);
  Press(*chart, VK_END, {VK_CONTROL});
  EXPECT_EQ(chart->firstBar, -1);
}

TEST_F(TechFormKeysTest, ScrollingPastTheOldestBarAsksForHistory) {
  TestTechForm *chart = ChartWithBars(300);
  chart->firstBar = 2;
  Press(*chart, VK_LEFT, {VK_CONTROL});
  // From bar 2 the Ctrl step would end below zero. The view stops at 0, and the slot is asked for
  // exactly once.
  EXPECT_EQ(series_.history, (std::vector<int>{12}));
  EXPECT_EQ(chart->firstBar, 0);
  // To the right, the end position follows the newest bar again.
  for (int i = 0; i < 100 && chart->firstBar != -1; ++i) Press(*chart, VK_RIGHT, {VK_SHIFT});
  // The loop gives up after 100 presses, so a view that never reaches its end fails here instead
  // of hanging.
  EXPECT_EQ(chart->firstBar, -1);
}

// Levels 0 and 28 are the ends of the zoom range, and without bars neither key acts. In the last
// case the 20 bars leave room on the screen after zooming out, so older ones are requested.
TEST_F(TechFormKeysTest, UpAndDownZoomWithinTheTables) {
  struct Case {
    uint32_t bars;
    int from, key, to;
    bool history;
  } cases[] = {{300, 28, VK_UP, 28, false}, {300, 0, VK_DOWN, 0, false}, {0, 10, VK_UP, 10, false},
               {0, 10, VK_DOWN, 10, false}, {300, 16, VK_UP, 17, false}, {300, 16, VK_DOWN, 15, false},
               {20, 16, VK_DOWN, 15, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bars << " " << c.from << " " << c.key);
    // Cleared before the chart opens, so a request made while loading would count against the case
    // as well.
    series_.history.clear();
    TestTechForm *chart = ChartWithBars(c.bars);
    chart->zoomLevel = c.from;
    Press(*chart, c.key);
    EXPECT_EQ(chart->zoomLevel, c.to);
    EXPECT_EQ(!series_.history.empty(), c.history);
  }
}

TEST_F(TechFormKeysTest, DeleteTakesTheLineUnderTheMouseBeforeAnySelection) {
  TestTechForm *chart = ChartWithBars(30, {"K", "VOL"});
  // If the line were missed, this selected pane would be next in turn and would bring up a
  // question; the empty list of message boxes at the end rules that out.
  chart->paneIndex[1]->selected = true;
  TLine *other = CreateLineByKind(24);
  TLine *hit = CreateLineByKind(24);
  for (TLine *l : {other, hit}) {
    l->state = 1;
    l->context.pane = chart->paneRect[0];
    chart->lines[chart->lineCount++] = l;
  }
  other->anchors[0].y = 40;
  hit->anchors[0].y = 100;
  // The line is looked up from this remembered point, not from the system pointer, which the test
  // leaves where it is. At 101 it is one pixel from the anchor of `hit` and 61 from that of
  // `other`.
  chart->lastMousePoint = POINT{200, 101};
  chart->mouseState = 3;
  // Deleting a line writes the store, which needs its folder.
  std::filesystem::create_directories("../user");
  Press(*chart, VK_DELETE);
  ASSERT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->lines[0], other);
  // The slot freed at the end is cleared, not just left outside the count.
  EXPECT_EQ(chart->lines[1], nullptr);
  // The store holds the line left.
  std::vector<LKEEPER> stored;
  ASSERT_TRUE(ParseLineStore(platform::testing::TempDir::Read("../user/linerec.dat"), stored));
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_EQ(chart->mouseState, 0);
  EXPECT_EQ(chart->PaneCount(), 2);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
}

TEST_F(TechFormKeysTest, DeleteASelectedOverlayRecoloursTheRest) {
  TestTechForm *chart = ChartWithBars(30);
  ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), false, true));
  ASSERT_TRUE(chart->AddOverlay(Key(kOpt, 0), false, true));
  ASSERT_TRUE(chart->AddOverlay(Key(kIdx, 0), false, true));
  static_cast<CVxIndex *>(chart->overlays->index)->selected = true;
  chart->paneIndex[0]->selected = true;  // the overlay goes first
  Taken(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS);
  Press(*chart, VK_DELETE);
  ASSERT_NE(chart->overlays, nullptr);
  // The second overlay has become the head of the list.
  EXPECT_EQ(chart->overlays->stkptr.market, kOpt);
  ASSERT_NE(chart->overlays->next, nullptr);
  EXPECT_EQ(chart->overlays->next->next, nullptr);
  // Colours follow the place in the list, starting at entry 4: the two overlays left must now have
  // entries 4 and 5.
  int k = 4;
  for (COverlappedStock *o = chart->overlays; o; o = o->next, ++k)
    for (const CVxIndexVariable &v : static_cast<CVxIndex *>(o->index)->vars) {
      EXPECT_EQ(v.color, ThemeColors[k]);
      EXPECT_TRUE(v.flags & kVarOwnColour);
    }
  EXPECT_EQ(Taken(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS).size(), 1u);
  EXPECT_EQ(chart->paneIndex[0]->name, std::string("K"));
}

TEST_F(TechFormKeysTest, DeleteTheArbitrageLegOrAChainedMainIndicator) {
  TestTechForm *chart = ChartWithBars(30);
  ASSERT_TRUE(chart->StartArbitrage(Key(kFut, 1), 3, 1, true));
  // The main indicator is selected as well, yet Delete takes the arbitrage leg first; the chain
  // checked below still begins with K.
  chart->paneIndex[0]->selected = true;
  Press(*chart, VK_DELETE);
  EXPECT_FALSE(chart->InArbitrage());
  EXPECT_EQ(chart->overlays, nullptr);

  // "MA" over "K": the option goes off with it; the selected first stays.
  chart->SetIndicator("MA", 1);
  chart->SetIndicator("EXPMA", 1);
  ASSERT_EQ(Chain(chart->paneIndex[0]), (std::vector<std::string>{"K", "MA", "EXPMA"}));
  ASSERT_EQ(MaOnK, 1);
  chart->paneIndex[0]->selected = true;
  chart->paneIndex[0]->next->selected = true;
  Press(*chart, VK_DELETE);
  // With both K and MA selected the first one found is K, which cannot be deleted, and the key
  // does not go on to MA.
  EXPECT_EQ(Chain(chart->paneIndex[0]), (std::vector<std::string>{"K", "MA", "EXPMA"}));
  chart->paneIndex[0]->selected = false;
  Press(*chart, VK_DELETE);
  // MA is taken out of the middle, and EXPMA is linked to K again.
  EXPECT_EQ(Chain(chart->paneIndex[0]), (std::vector<std::string>{"K", "EXPMA"}));
  EXPECT_EQ(MaOnK, 0);
  // The default of -1 tells a stored 0 from an entry that was never written.
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(5, "Parameter", "MaOnK", -1), 0);
}

TEST_F(TechFormKeysTest, DeletingASubPaneAsksAndMovesTheLaterPanesUp) {
  TestTechForm *chart = ChartWithBars(30, {"K", "VOL", "MACD", "RSI"});
  auto line = [&](int pane) {
    TLine *l = CreateLineByKind(24);
    l->context.paneIndex = pane;
    chart->lines[chart->lineCount++] = l;
    return l;
  };
  // One line above the pane to be deleted, one in it and one below: the first must stay as it is,
  // the second go, the third move with its pane.
  TLine *inMain = line(0), *inDeleted = line(2), *below = line(3);
  (void)inDeleted;
  chart->paneIndex[2]->selected = true;
  chart->selectedPane = 3;
  // Copies, because the deletion changes the chart's own rectangles.
  const RECT main = chart->paneRect[0], vol = chart->paneRect[1], rsi = chart->paneRect[3];
  const int h = chart->paneRect[2].bottom - chart->paneRect[2].top;
  CVxIndex *rsiIndex = chart->paneIndex[3];

  // Queued before the press, since the question is asked and answered while the key is being
  // handled.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  Press(*chart, VK_DELETE);
  auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "删除副图？  ");
  EXPECT_EQ(boxes[0].caption, "确认");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
  EXPECT_EQ(PaneNames(*chart), (std::vector<std::string>{"K", "VOL", "MACD", "RSI"}));
  EXPECT_EQ(chart->lineCount, 3u);

  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  Press(*chart, VK_DELETE);
  EXPECT_EQ(PaneNames(*chart), (std::vector<std::string>{"K", "VOL", "RSI"}));
  // The same object in its new place: the later pane's indicator is moved, not built again.
  EXPECT_EQ(chart->paneIndex[2], rsiIndex);
  EXPECT_EQ(chart->paneIndex[3], nullptr);
  EXPECT_EQ(chart->Attr.paneIndicators[3][0], 0);
  // The main pane takes over the freed height. With h = 100 its bottom drops by 100 and VOL slides
  // down by 100, while RSI, now pane 2, stays where it was on the screen.
  EXPECT_EQ(chart->paneRect[0].bottom, main.bottom + h);
  EXPECT_EQ(chart->paneRect[1].top, vol.top + h);
  EXPECT_EQ(chart->paneRect[2].top, rsi.top);
  ASSERT_EQ(chart->lineCount, 2u);
  EXPECT_EQ(chart->lines[0], inMain);
  EXPECT_EQ(chart->lines[1], below);
  // Lines refer to their pane by number, so those of later panes have to be renumbered, here from
  // 3 to 2; otherwise they would point at a pane that is gone. The selected pane follows in the
  // same way.
  EXPECT_EQ(below->context.paneIndex, 2);
  EXPECT_EQ(chart->selectedPane, 2);
  EXPECT_TRUE(chart->layoutItems[2]->Checked);
}

}  // namespace
}  // namespace techfix
