// The intraday chart view: construction from attributes, first load,
// subscriptions, the agents' messages and the redraw timer, notifications,
// refresh, the trend's layout and the overlays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TRendFormFixture.h"
#include "charts/OverlappedStock.h"
#include "foundation/CDateTime.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "views/FrameMessages.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "views/PageSession.h"
#include "views/TMultiViewMain.h"
#include "views/ViewCommands.h"
#include "views/ViewMessages.h"

using namespace rendtest;

namespace {

const STKPTR kStock = Key(0, 0);  // SH 600000
const STKPTR kIndex = Key(0, 1);  // SH 000300

// The stock's four minutes are the series the tests below count and change; the last one has index
// 3.
class RendFormTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    intraday_test::SetTraded(kStock, 10000, 9800, 10200);
    WriteMinutes("SH", "600000", {10000, 10010, 10020, 10030}, 10000);
  }
};

TEST_F(RendFormTest, PaneLayoutAndModeComeFromTheSavedView) {
  // An even saved value opens two panes with 0.7 of the height for the first, an odd one a single
  // pane with all of it. The menu's check marks and the tick chart's ratio must agree with that
  // choice.
  struct Case {
    uint32_t saved;
    STKPTR shown;
    int32_t flags;
    uint32_t panes;
    double share;
    int32_t flagsAfter;
    bool detailShown;
  } cases[] = {
      {0, kStock, 0, 2, 0.7, 0, false},
      {2, kStock, 0, 2, 0.7, 0, false},
      {1, kStock, 0, 1, 1.0, 0, false},
      {3, kStock, 0, 1, 1.0, 0, false},
      {0, kIndex, ModeTickChart, 2, 0.7, 0, false},   // an index has the minute trend only
      {0, kIndex, ModeDetailPage, 2, 0.7, 0, false},
      {0, kStock, ModeDetailPage, 2, 0.7, ModeDetailPage, true},
  };
  for (const Case &c : cases) {
    TestRend *view = Open(c.shown, c.flags, c.saved);
    SCOPED_TRACE(c.saved);
    EXPECT_EQ(view->Attr.paneCount, c.panes);
    EXPECT_DOUBLE_EQ(view->paneRatios[0], c.share);
    EXPECT_EQ(view->N8->Checked, c.panes == 2);
    EXPECT_EQ(view->N7->Checked, c.panes == 1);
    EXPECT_FLOAT_EQ(view->tick.paneRatio, static_cast<float>(c.share));
    EXPECT_EQ(view->Attr.flags, c.flagsAfter);
    EXPECT_EQ(view->Panel2->Visible(), c.detailShown);
  }
}

TEST_F(RendFormTest, ASavedTickChartOpensAsATrendAndAsksToSwitch) {
  TestRend *view = Open(kStock, ModeTickChart);
  EXPECT_EQ(view->Attr.flags, 0);  // laid out as a minute trend
  ASSERT_FALSE(view->trend.Days().empty());
  // Posted takes the matching messages off the window's queue, so a later call sees only what was
  // sent since.
  std::vector<MSG> asked = Posted(page_->Handle(), kPaneMsgShowTickChart, kPaneMsgShowTickChart);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].lParam, reinterpret_cast<LPARAM>(view));
  // A slot of -1 means no subscription. The all-ticks series is subscribed only when the switch
  // really happens.
  EXPECT_EQ(view->tickSlot, -1);

  // The command is a toggle: the first call goes to the tick chart and the second back to the
  // trend. The item that removes overlays is hidden while the tick chart is shown.
  view->N16Click(nullptr);  // the page window's answer
  EXPECT_EQ(view->Attr.flags, ModeTickChart);
  EXPECT_EQ(KindOf(view->tickSlot), 1);
  EXPECT_FALSE(view->N15->Visible);
  view->N16Click(nullptr);
  EXPECT_EQ(view->Attr.flags, 0);
  EXPECT_TRUE(view->N15->Visible);
  // Switching by command must not post the request again, or the page's answer would toggle the
  // chart back.
  Pump();
  EXPECT_TRUE(Posted(page_->Handle(), kPaneMsgShowTickChart, kPaneMsgShowTickChart).empty());
}

TEST_F(RendFormTest, AFailedFirstLayoutLeavesTheViewWithoutInput) {
  // A view that opens properly has its handlers, which shows that the null ones below come from
  // the failed layout.
  TestRend *good = Open(kStock, ModeTickChart);
  EXPECT_TRUE(good->OnMouseMove != nullptr);
  // Discards the first view's request, so that the final check speaks for the failed view alone.
  Posted(page_->Handle(), kPaneMsgShowTickChart, kPaneMsgShowTickChart);
  TestRend *view = Open(Key(0, 77), ModeTickChart);  // no such instrument
  EXPECT_TRUE(view->OnMouseMove == nullptr);
  EXPECT_TRUE(view->OnMouseDown == nullptr);
  EXPECT_TRUE(view->OnKeyDown == nullptr);
  EXPECT_TRUE(view->OnDblClick == nullptr);
  EXPECT_TRUE(Posted(page_->Handle(), kPaneMsgShowTickChart, kPaneMsgShowTickChart).empty());
}

TEST_F(RendFormTest, SubscriptionsAreReleasedBeforeTheyAreMadeAgain) {
  TestRend *view = Open(kStock);
  // The kinds seen here are 1 for all ticks, 2 for the latest ticks and 3 for the minute trend
  // with its quote. An overlay uses kind 3 as well.
  EXPECT_EQ(KindOf(view->quoteSlot), 3);
  EXPECT_EQ(KindOf(view->latestTickSlot), 2);
  EXPECT_EQ(view->tickSlot, -1);  // no big orders, no page, no tick chart
  EXPECT_STREQ(view->stockCode, "600000");
  ASSERT_TRUE(view->AddOverlay(Key(0, 2), false));
  // Subscribing twice more must leave one window on each agent. If the old subscription were not
  // released first, the count would grow with every call.
  view->SubscribeSeries(0);
  view->SubscribeSeries(0);
  EXPECT_EQ(Windows(view->quoteSlot), 1);
  EXPECT_EQ(Windows(view->latestTickSlot), 1);
  ASSERT_NE(view->overlays, nullptr);
  EXPECT_EQ(KindOf(view->overlays->trendSlot), 3);
  EXPECT_EQ(Windows(view->overlays->trendSlot), 1);

  TestRend *detail = Open(kStock, ModeDetailPage);
  EXPECT_EQ(KindOf(detail->tickSlot), 1);
  detail->SubscribeSeries(0);
  EXPECT_EQ(Windows(detail->tickSlot), 1);

  // The slots are saved first because closing deletes the overlays. Both views show the same stock
  // and share its quote agent, so one window remains there, while the overlay's agent has none
  // left.
  const int overlaySlot = view->overlays->trendSlot, quote = view->quoteSlot;
  // Starts with another value, so that caFree can only have come from the handler.
  TCloseAction action = caHide;
  view->OnClose(view, action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(Windows(overlaySlot), 0);
  EXPECT_EQ(Windows(quote), 1);  // the detail view's
  EXPECT_EQ(view->overlays, nullptr);
}

TEST_F(RendFormTest, AgentMessagesRedrawOnceByTheTimer) {
  TestRend *view = Open(kStock);
  Pump();
  const HWND window = view->Handle();
  // Opening the view draws it too, so the count starts again from here.
  view->redraws = 0;
  // A percentage below 100 updates the progress and nothing else; no redraw is scheduled for a
  // series still loading.
  SendMessageA(window, WM_AGENT_DATA, 37, view->quoteSlot);
  EXPECT_EQ(view->progress, 37);
  EXPECT_EQ(view->redrawPending, 0);
  EXPECT_EQ(view->redraws, 0);

  // Zero in wParam means the data is complete, which sets the progress to 100. Three messages
  // leave a single pending mark, so the timer draws once for all of them.
  for (int i = 0; i < 3; ++i) SendMessageA(window, WM_AGENT_DATA, 0, view->quoteSlot);
  EXPECT_EQ(view->progress, 100);
  EXPECT_EQ(view->redrawPending, 1);
  EXPECT_EQ(view->redraws, 0);
  clock_.Advance(260);
  Pump();
  EXPECT_EQ(view->redraws, 1);
  EXPECT_EQ(view->redrawPending, 0);
  // Another period without a message draws nothing, because the redraw cleared the mark.
  clock_.Advance(260);
  Pump();
  EXPECT_EQ(view->redraws, 1);

  // An overlay reload holds the timer's redraw back.
  view->reloading = 1;
  SendMessageA(window, WM_AGENT_DATA, 0, view->quoteSlot);
  clock_.Advance(260);
  Pump();
  EXPECT_EQ(view->redraws, 1);
  // The held redraw stays pending and is not lost: once the reload ends, the next timer tick draws
  // it without a new message.
  view->reloading = 0;
  clock_.Advance(260);
  Pump();
  EXPECT_EQ(view->redraws, 2);

  // A reloaded all-ticks series makes the tick chart follow the end.
  view->N16Click(view->Tickfm);
  ASSERT_NE(view->tickSlot, -1);
  // A position in the middle of the ticks. New data announced with 0 must leave it alone, while
  // 100 moves it to the end, written as -1.
  view->tick.firstTick = 5;
  SendMessageA(window, WM_AGENT_DATA, 0, view->tickSlot);
  EXPECT_EQ(view->tick.firstTick, 5);
  SendMessageA(window, WM_AGENT_DATA, 100, view->tickSlot);
  EXPECT_EQ(view->tick.firstTick, -1);

  // The trade-detail page is redrawn at once.
  view->ShowDataPage(28);
  view->redraws = 0;
  view->redrawPending = 0;
  // The clock is not advanced here, so the one redraw can only come from the message handler
  // itself, and nothing may be left pending for the timer.
  SendMessageA(window, WM_AGENT_DATA, 0, view->quoteSlot);
  EXPECT_EQ(view->redraws, 1);
  EXPECT_EQ(view->redrawPending, 0);
}

TEST_F(RendFormTest, TheTimerRedrawTakesTheAgentsNewMinutes) {
  TestRend *view = Open(kStock);
  ASSERT_EQ(view->trend.Days().back()->MinuteCount(), 4);
  CDataAgent *agent = GetDataAgent(view->quoteSlot);
  ASSERT_NE(agent, nullptr);
  // The agent keeps its records as raw memory, and for the quote slot they are minute records.
  // Writing here changes the agent's data only; the view's day takes it over at a redraw.
  auto *minutes = reinterpret_cast<TRENDDATA *>(agent->records);
  minutes[3].price = 10090;
  // The index of the changed record is noted before the message is sent. The message merely leaves
  // a redraw pending, so the clock has to move before the view can show 10090.
  NoteAgentChange(view->quoteSlot, 3);
  SendMessageA(view->Handle(), WM_AGENT_DATA, 0, view->quoteSlot);
  clock_.Advance(260);
  Pump();
  EXPECT_EQ(view->trend.Days().back()->Minutes()[3].price, 10090);
}

TEST_F(RendFormTest, NotificationsPostKeysOrNothingAndAlwaysAnswerZero) {
  TestRend *view = Open(kStock);
  Pump();
  struct Case {
    // Code 8 pages down with a full press and release, but only for parameter 0. Code 15 sends a
    // single key-down, up for 1 and down for -1, and ignores other values.
    int code, parameter;
    std::vector<std::pair<UINT, WPARAM>> posted;
  } cases[] = {
      {8, 0, {{WM_KEYDOWN, VK_NEXT}, {WM_KEYUP, VK_NEXT}}},
      {8, 3, {}},
      {15, 1, {{WM_KEYDOWN, VK_UP}}},
      {15, -1, {{WM_KEYDOWN, VK_DOWN}}},
      {15, 2, {}},
      {14, 0, {}},
      {17, 0, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(view->Notify(c.code, kStock, c.parameter, 0), 0);
    std::vector<std::pair<UINT, WPARAM>> got;
    // The keys are taken from the queue before the window can handle them, so no case leaks into
    // the next one.
    for (const MSG &m : Posted(view->Handle(), WM_KEYDOWN, WM_KEYUP)) got.push_back({m.message, m.wParam});
    EXPECT_EQ(got, c.posted) << c.code << "," << c.parameter;
  }
}

TEST_F(RendFormTest, AnInstrumentChangeKeepsThePagingListOnlyWhenTheViewPagedItself) {
  TestRend *view = Open(kStock);
  // Throws away what opening the view posted, so that the counts below start from zero.
  MainPosts(WM_REBUILD_SUBSCRIPTIONS);
  PagingList *list = NewPagingList(2);
  AddPagingReference(list);
  view->Paging = PagingRef{1, list};

  EXPECT_EQ(view->Notify(1, kStock, 0, 0), 0);  // the shown one: nothing
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 0);

  // This flag says that the view itself moved through its list. The notification uses it up: the
  // list is kept this once, and the next change, coming from outside, drops it.
  view->pagingMoved = true;
  view->Notify(1, Key(0, 2), 5, 0);
  EXPECT_EQ(view->Paging.list, list);
  EXPECT_FALSE(view->pagingMoved);
  EXPECT_EQ(view->Attr.stock.index, 2);
  EXPECT_EQ(view->Attr.currentBlock, 5);
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 1);

  PagingKeyHeld = true;  // its release rebuilds once
  view->Notify(1, kStock, 0, 0);
  EXPECT_EQ(view->Paging.list, nullptr);
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 0);
  // Only the rebuild of the page waits for the key. The view itself already shows the new code and
  // holds its subscription.
  EXPECT_STREQ(view->stockCode, "600000");
  EXPECT_EQ(Windows(view->quoteSlot), 1);

  // An index has no tick chart, so changing to one falls back to the minute trend.
  view->Attr.flags = ModeTickChart;
  view->Notify(1, kIndex, 0, 0);
  EXPECT_EQ(view->Attr.flags, 0);
}

TEST_F(RendFormTest, AHistoryDayIsFoundByItsDateWhateverItsTime) {
  TestRend *view = Open(kStock);
  _TickData *day = view->trend.Days().back();
  ASSERT_EQ(day->MinuteCount(), 4);
  day->isHistory = 1;  // a recalled day: it does not follow the agent
  view->redraws = 0;
  // 11 March is not among the view's days, so the notification neither touches the day nor
  // redraws.
  view->Notify(18, kStock, static_cast<int>(CDateTime(2010, 3, 11, 9, 30, 0).ToPacked()), 0);
  EXPECT_EQ(day->MinuteCount(), 4);
  EXPECT_EQ(view->redraws, 0);
  // The time of 14:59 differs from the day's own, yet the day is found, since only the date is
  // compared.
  view->Notify(18, kStock, static_cast<int>(CDateTime(2010, 3, 10, 14, 59, 0).ToPacked()), 0);
  EXPECT_EQ(day->MinuteCount(), 0);  // read again from the store (nothing there)
  EXPECT_EQ(view->redraws, 1);
}

TEST_F(RendFormTest, RefreshDeletesTheCachedFilesOnceInTwoSeconds) {
  TestRend *view = Open(kStock);
  TestRend *other = Open(Key(1, 0));
  MainPosts(WM_REBUILD_SUBSCRIPTIONS);
  view->RefreshData();
  const std::vector<std::string> files = {"..\\data\\SH\\tick\\600000.tk1", "..\\data\\SH\\htrend\\600000.ot4",
                                          "..\\data\\SH\\trend\\600000.tr4", "..\\data\\SH\\tick\\600000.nt2"};
  EXPECT_EQ(view->deleted, files);
  WPARAM w = 0;
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS, &w), 1);
  EXPECT_EQ(w, 1u);
  EXPECT_EQ(Windows(view->quoteSlot), 1);  // released before it was made again

  // One millisecond short of the two seconds, so this refresh is held back: no deletion and no
  // rebuild.
  clock_.Advance(1999);
  view->RefreshData();
  EXPECT_EQ(view->deleted.size(), 4u);
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 0);
  other->RefreshData();  // another instrument is not held back
  EXPECT_EQ(other->deleted.size(), 4u);
  // Only the instrument refreshed last is remembered. The other view's refresh took that place, so
  // this one goes through although no time has passed.
  view->RefreshData();   // nor is the first one after it
  EXPECT_EQ(view->deleted.size(), 8u);

  // Without the information client it only remembers; a code that is not a
  // plain name deletes nothing.
  clock_.Advance(2000);
  view->infoClient = false;
  view->RefreshData();
  EXPECT_EQ(view->deleted.size(), 8u);
  clock_.Advance(2000);
  view->infoClient = true;
  // The code becomes part of the file path. With separators and parent directories in it the
  // deletion would reach outside the data folder, so the view leaves the files alone.
  std::strcpy(GetStockInfo(kStock)->code, "..\\..\\x");
  view->RefreshData();
  EXPECT_EQ(view->deleted.size(), 8u);
  // The four are the other view's refresh, this view's right after it, the one without the
  // information client and the one with the bad code. The first was already taken above.
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 4);  // every refresh that was not held back
}

// Measures with a font built here, so the expected margins follow the fonts of the machine instead
// of fixed numbers. The negative height asks for character height rather than cell height.
int TextWidth(const char *text, int size) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-size, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FF_SWISS, "宋体");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE s{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
  // The old font goes back first, because an object still selected into a device context must not
  // be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return s.cx;
}

TEST_F(RendFormTest, TheTrendsMarginsComeFromTheAxisTexts) {
  for (int size : {12, 20}) {
    ThemeFonts[5].size = size;
    const int left = TextWidth("88888.88", size), right = TextWidth("-100.00%", size);
    // The last two widths lie on either side of the limit of left + right + 10. At 9 more the
    // right axis shrinks to 2 pixels; at 11 more it keeps its full width.
    for (int width : {600, left + right + 9, left + right + 11}) {
      TestRend *view = Open(kStock, 0, 0, width);
      SCOPED_TRACE(std::to_string(size) + " " + std::to_string(width));
      ASSERT_TRUE(view->LayoutTrend());
      // The left margin never falls below 61, even when the price text is narrower.
      EXPECT_EQ(view->trend.marginLeft, left > 60 ? left : 61);
      EXPECT_EQ(view->trend.marginRight, left + right >= width - 10 ? 2 : right);
      EXPECT_EQ(view->rightAxisWidth, view->trend.marginRight);
      EXPECT_EQ(view->trend.marginTop, 18);
      EXPECT_EQ(view->trend.marginBottom, 16);
      // The time label is measured at size 12 whatever size the axis font has.
      EXPECT_EQ(view->trend.timeLabelWidth, TextWidth("88:88", 12));
      // The pair the price-volume box's painter reads.
      const TDrawView &base = *view;
      // Read through the base type, as the painter does. A member of the same name in the derived
      // view would otherwise be compared instead.
      EXPECT_EQ(base.pvPriceHigh, view->trend.GetMaxPrice());
      EXPECT_EQ(base.pvPriceLow, view->trend.GetMinPrice());
      EXPECT_NE(base.pvPriceHigh, base.pvPriceLow);
    }
  }
}

TEST_F(RendFormTest, TheChartAreaLeavesRoomForThePanel) {
  TestRend *view = Open(kStock, 0, 2, 700, 400, true);
  ASSERT_TRUE(view->Panel1->Visible());
  const int panel = view->Panel1->Width();
  EXPECT_EQ(view->chartArea.right, 700 - panel);
  EXPECT_EQ(view->paneRects[0].top, 18);
  // The title strip takes 18 pixels and the time axis 16, which leaves 366 of 400. The first pane
  // gets 256, cut down from 256.2, and so ends at 274; the second runs on to 384.
  EXPECT_EQ(view->paneRects[0].bottom, 18 + static_cast<int>((400 - 34) * 0.7));
  EXPECT_EQ(view->paneRects[1].bottom, 400 - 16);
  view->N5Click(view->N5);  // hide the panel
  EXPECT_FALSE(view->Panel1->Visible());
  // Hiding the panel must lay the chart out again at once, or the panes would keep the narrower
  // width.
  EXPECT_EQ(view->chartArea.right, 700);
  EXPECT_EQ(view->paneRects[1].right, 700);
  view->N7Click(view->N7);
  EXPECT_EQ(view->Attr.paneCount, 1u);
  EXPECT_FLOAT_EQ(view->trend.GetPaneRatio(), 1.0f);
}

TEST_F(RendFormTest, TheMainWindowsCommandsReachTheView) {
  TestRend *view = Open(kStock, 0, 2, 700, 400, true);
  TMultiViewChild *pane = view;
  // The pane is known only by its base type here, so the command interfaces are reached by a cast
  // across the object. It gives null if the view does not implement them, hence the assertions.
  ChartCommands *chart = dynamic_cast<ChartCommands *>(pane);
  ChartMenuCommands *menu = dynamic_cast<ChartMenuCommands *>(pane);
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(menu, nullptr);
  chart->RunCommand(ChartCommand::InfoWindow);
  EXPECT_FALSE(view->Panel1->Visible());
  EXPECT_EQ(view->chartArea.right, 700);
  chart->RunCommand(ChartCommand::PriceVolume);
  EXPECT_EQ(view->Attr.flags, ModeDistributionPage);
  EXPECT_TRUE(view->Panel3->Visible());
  menu->RefreshData();
  EXPECT_EQ(view->deleted.size(), 4u);
}

TEST_F(RendFormTest, OverlaysRefuseTheShownADuplicateAndAnEighth) {
  TestRend *view = Open(kStock);
  EXPECT_FALSE(view->AddOverlay(kStock, false));
  // Seven different instruments from several markets, an index among them, fill the list to its
  // limit.
  const STKPTR others[] = {Key(0, 2), Key(1, 0), Key(2, 0), Key(3, 0), Key(5, 0), Key(5, 1), Key(0, 1)};
  for (const STKPTR &k : others) EXPECT_TRUE(view->AddOverlay(k, false));
  EXPECT_EQ(view->OverlayCount(), 7);
  // This one is not in the list yet, so only the limit can refuse it.
  EXPECT_FALSE(view->AddOverlay(Key(4, 0), false));
  EXPECT_FALSE(view->AddOverlay(Key(1, 0), false));
  EXPECT_EQ(view->OverlayCount(), 7);
  EXPECT_TRUE(view->HasOverlays());

  view->N15Click(nullptr);
  EXPECT_FALSE(view->HasOverlays());
  EXPECT_EQ(view->overlays, nullptr);
}

TEST_F(RendFormTest, AnAxisLongerThanADayDropsTheOverlaysOnceAfterTheLayout) {
  intraday_test::MainWindowProbe probe;
  intraday_test::SetTraded(Key(2, 0), 3000);
  intraday_test::SetTraded(Key(4, 0), 500);
  // This series starts at 21:00 the evening before, and the next covers midnight to midnight with
  // 1441 minutes, both ends counted. Either fits in a day, but together they need 27 hours.
  WriteMinutes("SQ", "cu1005", intraday_test::Flat(571, 3000), 3000, fixtures::FileTime(2010, 3, 9, 21, 0));
  WriteMinutes("DAY", "all", intraday_test::Flat(1441, 500), 500, fixtures::FileTime(2010, 3, 10, 0, 0));
  TestRend *view = Open(kStock);
  MainPosts(WM_REBUILD_SUBSCRIPTIONS);
  ASSERT_TRUE(view->AddOverlay(Key(2, 0), true));
  ASSERT_EQ(view->OverlayCount(), 1);
  EXPECT_EQ(MainPosts(WM_REBUILD_SUBSCRIPTIONS), 1);
  // Kept now because the overlays object is deleted below, and its subscription must be gone with
  // it.
  const int slot = view->overlays->trendSlot;

  view->redraws = 0;
  // Adding still succeeds. The axis turns out too long only once the layout has been made, and
  // then all overlays are dropped, not just the new one.
  EXPECT_TRUE(view->AddOverlay(Key(4, 0), true));
  EXPECT_EQ(view->overlays, nullptr);
  EXPECT_FALSE(view->HasOverlays());
  EXPECT_EQ(Windows(slot), 0);
  EXPECT_EQ(probe.Take(WM_OVERLAY_ERROR), 1);
  EXPECT_EQ(view->redraws, 2);  // the refused one and the one without overlays
  // The reload mark must be cleared and the timer running again, or later agent messages would
  // never be drawn.
  EXPECT_EQ(view->reloading, 0);
  EXPECT_TRUE(view->Timer1->Enabled());
  EXPECT_EQ(view->trend.Days().back()->overlayCount, 0);
}

}  // namespace

// The page keeps the information panel as the user left it, and the pane
// layout, when it saves the pane or replaces the view.
TEST_F(RendFormTest, ThePageCollectsTheInformationPanelAndThePanes) {
  TMultiViewMain window(main_, kPageEmptyPane, "");
  TestRend *view = Open(kStock, 0, 1, 600, 400, true);
  ASSERT_TRUE(view->Panel1->Visible());
  view->N5Click(view->N5);
  // The panel's state reaches the saved data through this call, so it is repeated after each
  // click, and both directions of the toggle are checked.
  window.CollectPaneState(view);
  // The unary plus passes a plain value, because EXPECT_EQ takes its arguments by reference and a
  // packed field may not allow that.
  EXPECT_EQ(+view->Data->infoPanel, 0);
  EXPECT_EQ(+view->Data->intradayPanes, 1u);
  view->N5Click(view->N5);
  window.CollectPaneState(view);
  EXPECT_EQ(+view->Data->infoPanel, 1);
}
