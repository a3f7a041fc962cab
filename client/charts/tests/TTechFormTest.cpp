// The K-line chart made from its pane data, and what it does with the
// notifications and window messages it takes itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/ChartGraphics.h"

#include "charts/OverlappedStock.h"
#include "controls/ToolTip.h"
#include "drawing/TLine.h"
#include "charts/tests/TTechFormFixture.h"
#include "views/FrameMessages.h"
#include "marketdata/DataAgent.h"
#include "quotelists/PagingKey.h"

namespace techfix {
namespace {

// Each case saves a list of pane names and checks the names kept, the indicator chain of the main
// pane, the checked layout item and the selected pane. The lookup ignores case: a saved "k" stays
// "k" among the names yet gives the chain of "K". Without the user right, JZBD falls back to K on
// the main pane and to VOL on a sub-pane. MA follows K but not BAR.
TEST_F(TechFormTest, PaneNamesFromThePaneData) {
  struct Case {
    std::vector<const char *> saved;
    bool right;
    std::vector<std::string> names;
    std::vector<std::string> mainChain;
    int checked;  // layout item, 0-based
  } cases[] = {
      {{}, false, {"K"}, {"K", "MA"}, 0},  // no saved count: one pane
      {{"jzbd", "VOL", "Jzbd"}, false, {"K", "VOL", "VOL"}, {"K", "MA"}, 2},
      {{"K", "VOL", "JZBD"}, true, {"K", "VOL", "JZBD"}, {"K", "MA"}, 2},
      {{"k", "VOL"}, false, {"k", "VOL"}, {"K", "MA"}, 1},
      {{"BAR", "VOL"}, false, {"BAR", "VOL"}, {"BAR"}, 1},
      {{"NOPE", "NOPE"}, false, {"K", "VOL"}, {"K", "MA"}, 1},  // unknown: "K" and "VOL" once more
      {{"K", "VOL", "MACD", "AMOUNT", "RSI", "DMA", "VOL", "VOL", "VOL"}, false, {}, {"K", "MA"}, 5},
  };
  for (const Case &c : cases) {
    // Bit 0x08 of this shared block is the right that keeps JZBD. Every case sets or clears it, so
    // none runs with the right left by the case before.
    UserRightsBlock[2] = c.right ? 0x08 : 0;
    MVCDATA_16 *data = PaneData(c.saved);
    // The pane count is stored apart from the names, so both extremes are set by hand: 0 still
    // opens one pane, and 9 is cut to six.
    if (c.saved.empty()) data->chartPanes = 0;
    if (c.saved.size() > 6) data->chartPanes = 9;  // beyond the six slots
    TestTechForm *chart = OpenChart(data, false);
    if (c.saved.size() > 6) {
      EXPECT_EQ(chart->PaneCount(), 6);
    } else {
      EXPECT_EQ(PaneNames(*chart), c.names) << c.names.size();
    }
    EXPECT_EQ(Chain(chart->paneIndex[0]), c.mainChain);
    // Layout items count from 0, so the checked one is the pane count less one: three panes check
    // item 2. The same number is the selected pane, which is therefore the last.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(chart->layoutItems[i]->Checked, i == c.checked) << i;
    EXPECT_EQ(chart->selectedPane, chart->PaneCount() > 1 ? chart->PaneCount() - 1 : 0);
  }
}

// Only the shares before the last pane are read; the last pane takes what is left, here 1 - 0.5 -
// 0.2 = 0.3 in place of the saved 0.9. The tolerance is needed because the shares are saved as
// float and kept as double.
TEST_F(TechFormTest, PaneSharesSavedOrFromTheTable) {
  MVCDATA_16 *saved = PaneData({"K", "VOL", "MACD"});
  saved->ratios[0] = 0.5f;
  saved->ratios[1] = 0.2f;
  saved->ratios[2] = 0.9f;  // beyond the panes: not read
  TestTechForm *a = OpenChart(saved, false);
  EXPECT_NEAR(a->paneRatio[0], 0.5, 1e-6);
  EXPECT_NEAR(a->paneRatio[1], 0.2, 1e-6);
  EXPECT_NEAR(a->paneRatio[2], 0.3, 1e-6);
  EXPECT_EQ(a->savedPaneRatio[2], a->paneRatio[2]);

  MVCDATA_16 *table = PaneData({"K", "VOL", "MACD"});
  table->ratios[1] = 0.2f;  // share 0 is 0: the table
  TestTechForm *b = OpenChart(table, false);
  EXPECT_DOUBLE_EQ(b->paneRatio[0], 0.6);
  // The saved 0.2 is ignored as well: a zero first share rejects the whole set, so saved and table
  // shares are not mixed. The last share is again the rest, 1 - 0.6 - 0.16 = 0.24.
  EXPECT_DOUBLE_EQ(b->paneRatio[1], 0.16);
  EXPECT_NEAR(b->paneRatio[2], 0.24, 1e-12);
}

// The pane data can bring back either further main indicators or overlays, and a valid overlay
// wins: the second chart saves MA too, but its chain stays BAR alone. An unknown name is skipped
// without ending the list, so EXPMA after GONE is still chained.
TEST_F(TechFormTest, ChainedMainIndicatorsOnlyWithoutSavedOverlays) {
  // A first key of a market beyond the table saves no overlay (and adds none).
  MVCDATA_16 *none = PaneData({"BAR"});
  none->overlays[0] = KeyBytes{200, 0, 0};
  none->overlays[1] = KeyBytes{255, 255, 0xFFFF};
  std::strcpy(none->mainIndicators[0], "MA");
  std::strcpy(none->mainIndicators[1], "GONE");  // not in the library: dropped
  std::strcpy(none->mainIndicators[2], "EXPMA");
  TestTechForm *a = OpenChart(none, false);
  EXPECT_EQ(Chain(a->paneIndex[0]), (std::vector<std::string>{"BAR", "MA", "EXPMA"}));
  EXPECT_EQ(a->overlays, nullptr);

  MVCDATA_16 *two = PaneData({"BAR"});
  two->overlays[0] = drawfix::Bytes(Key(kFut, 1));
  two->overlays[1] = drawfix::Bytes(Key(kFut, 0));
  // This key ends the saved list, so two overlays are made and the third link is null.
  two->overlays[2] = KeyBytes{255, 255, 0xFFFF};
  std::strcpy(two->mainIndicators[0], "MA");
  TestTechForm *b = OpenChart(two, false);
  EXPECT_EQ(Chain(b->paneIndex[0]), std::vector<std::string>{"BAR"});
  ASSERT_NE(b->overlays, nullptr);
  ASSERT_NE(b->overlays->next, nullptr);
  EXPECT_EQ(b->overlays->next->next, nullptr);
  // Each overlay has the day bars of the chart's period.
  EXPECT_EQ(b->log, (std::vector<std::string>{"S7/1=10", "S7/1=11"}));
  // Slots are handed out from 10 upwards. The log holds the two overlay subscriptions alone, so
  // the overlays come before the chart's own quote, tick and bar slots, and the head of the list
  // has the first one.
  EXPECT_EQ(b->overlays->barSlot, 10);
  EXPECT_FALSE(b->InArbitrage());
  // The unary plus compares a promoted copy of the mode instead of binding a reference to the
  // field.
  EXPECT_EQ(+b->overlays->mode, 0);

  // A mode byte without the arbitrage flag puts the overlays in relative
  // coordinates.
  MVCDATA_16 *relative = PaneData({"BAR"});
  relative->overlays[0] = drawfix::Bytes(Key(kFut, 1));
  relative->overlays[1] = KeyBytes{255, 255, 0xFFFF};
  relative->overlayShown = 1;
  TestTechForm *r = OpenChart(relative, false);
  EXPECT_FALSE(r->InArbitrage());
  ASSERT_NE(r->overlays, nullptr);
  EXPECT_EQ(+r->overlays->mode, 1);

  MVCDATA_16 *leg = PaneData({"K", "VOL"});
  leg->overlays[0] = drawfix::Bytes(Key(kFut, 1));
  // The arbitrage flag changes how the overlay is restored: the main pane gets the arbitrage
  // indicator instead of K, and the saved setting 3 becomes the overlay's data item. The saved
  // pane name stays in the attributes.
  leg->arbitrageMode = 1;
  leg->arbitrageSetting = 3;
  leg->overlayShown = 2;
  TestTechForm *c = OpenChart(leg, false);
  ASSERT_TRUE(c->InArbitrage());
  EXPECT_STREQ(c->paneIndex[0]->name, "套利分析");
  EXPECT_EQ(c->paneIndex[0]->flags, 8u | 2u);
  EXPECT_EQ(c->paneIndex[0]->formula, "0;0;");
  EXPECT_EQ(c->overlays->dataItem, 3);
  EXPECT_STREQ(c->Attr.paneIndicators[0], "K");  // kept for the end of the arbitrage
  EXPECT_TRUE(c->V1->Checked);
}

TEST_F(TechFormTest, OnlyTheFirstChartReadsTheSharedOptions) {
  Shipped("clrfont.ini", "[Parameter]\nReverseSub=0\nKLineMode=2\nMaOnK=0\nZoomLevel=40\n");
  // The manager is initialised after the file is written and before the first chart opens, so that
  // the chart finds these values.
  ConfigureMgr::Instance()->Init();
  TestTechForm *first = OpenChart(PaneData({"K"}), false);
  EXPECT_FALSE(ReverseSub);
  EXPECT_EQ(KLineMode, 2);
  EXPECT_EQ(Chain(first->paneIndex[0]), std::vector<std::string>{"K"});  // MaOnK 0
  EXPECT_EQ(first->zoomLevel, 16);  // 40 is beyond the tables
  // The file still says 0, so a second reading would turn the option back to false and show up
  // below.
  ReverseSub = true;
  OpenChart(PaneData({"K"}), false);
  EXPECT_TRUE(ReverseSub);  // not read again
}

TEST_F(TechFormTest, NotifyAnswersZeroAndActsOnItsCodes) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  for (int code : {0, 1, 2, 8, 10, 14, 15, 17, 18, 99})
    EXPECT_EQ(chart->Notify(code, Key(kFut, 0), code == 8 ? 2 : 1, 0), 0) << code;
  // The loop above has already sent code 15, which posts keys. Posted takes messages off the
  // queue, so this call empties it and the count of four below belongs to the next two
  // notifications alone.
  Posted(chart->Handle(), WM_KEYFIRST, WM_KEYLAST);

  // The instrument shown already: nothing.
  chart->log.clear();
  chart->Notify(1, Key(kFut, 0), 0, 0);
  EXPECT_TRUE(chart->log.empty());

  // Code 15 turns a step into key presses: 1 posts Up and -1 posts Down, two messages for each
  // call.
  chart->Notify(15, Key(kFut, 0), 1, 0);
  chart->Notify(15, Key(kFut, 0), -1, 0);
  std::vector<MSG> keys = Posted(chart->Handle(), WM_KEYFIRST, WM_KEYLAST);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_UP));
  EXPECT_EQ(keys[2].wParam, static_cast<WPARAM>(VK_DOWN));

  // Another instrument: its data, the linked views and the subscriptions.
  Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);
  chart->Active = true;
  frame_.Log.clear();
  chart->Notify(1, Key(kFut, 1), 7, 0);
  EXPECT_EQ(chart->Attr.stock.index, 1);
  EXPECT_EQ(chart->Attr.currentBlock, 7);
  EXPECT_STREQ(chart->instrumentCode, "CD12");
  EXPECT_EQ(frame_.Log, std::vector<std::string>{"Contract1"});
  EXPECT_EQ(Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).size(), 1u);

  // While PageUp or PageDown pages through instruments, the key's release
  // rebuilds instead.
  PagingKeyHeld = true;
  chart->Notify(1, Key(kFut, 0), 7, 0);
  // The flag is shared by the whole program, so it is cleared before the checks and does not reach
  // later charts.
  PagingKeyHeld = false;
  EXPECT_EQ(chart->Attr.stock.index, 0);
  EXPECT_TRUE(Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).empty());
}

// Follows one bar slot through the stages of an update. The message's first parameter is the
// progress and its second the slot: 57 only moves the progress, while 0 reports an incremental
// change. Such a change runs the main indicator at once and leaves two pending flags; the timer
// notification, code 8 with value 3, then runs the rest and clears them.
TEST_F(TechFormTest, AgentDataOnTheBarSlotRunsOnlyTheMainIndicatorUntilTheTimer) {
  MVCDATA_16 *data = PaneData({"K", "VOL", "FULL"});
  TestTechForm *chart = OpenChart(data, false);
  // The bars are put in before Reload so that the load finds them. Closes rise by one from 100, so
  // bar 99 closes at 199, the value the last pane must show.
  FillBars(12, 100);  // the bar slot: quote 10, latest ticks 11, bars 12
  chart->Reload();
  ASSERT_EQ(chart->barSlot, 12);
  ASSERT_EQ(chart->barCache.barCount(), 100u);
  EXPECT_EQ(chart->paneIndex[2]->vars[0].values[99], 199);

  // Progress only.
  engine_.runs.clear();
  const int paints = chart->paints;
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 57, 12);
  EXPECT_EQ(chart->loadProgress, 57);
  EXPECT_TRUE(engine_.runs.empty());
  EXPECT_EQ(chart->paints, paints);

  // The forming bar moved: the main indicator alone, from two bars back.
  series_.Of(12).back().close = 500;
  series_.Changed(12, 99);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, 12);
  EXPECT_EQ(chart->loadProgress, 100);
  EXPECT_TRUE(chart->pendingCalc);
  EXPECT_TRUE(chart->pendingFullCalc);
  ASSERT_EQ(engine_.runs.size(), 1u);
  EXPECT_EQ(engine_.runs[0].name, "K");
  // The changed record is 99 and the run starts one before it, at 98, so the last two of the 100
  // bars are calculated again.
  EXPECT_EQ(engine_.runs[0].from, 98u);
  EXPECT_EQ(chart->paneIndex[0]->vars[0].values[99], 500);

  // The timer: the chain and the sub-panes from two bars back, 0x400 in full.
  engine_.runs.clear();
  const int before = chart->paints;
  chart->Notify(8, Key(kFut, 0), 3, 0);
  ASSERT_EQ(engine_.Names(), (std::vector<std::string>{"MA", "VOL", "FULL"}));
  // No new data came with the timer, so the start at 98 has to be remembered from the message
  // before.
  EXPECT_EQ(engine_.runs[0].from, 98u);
  EXPECT_EQ(engine_.runs[1].from, 98u);
  EXPECT_EQ(engine_.runs[2].from, 0u);
  EXPECT_EQ(chart->paints, before + 1);
  EXPECT_FALSE(chart->pendingCalc || chart->pendingFullCalc);

  engine_.runs.clear();
  chart->Notify(8, Key(kFut, 0), 3, 0);
  EXPECT_TRUE(engine_.runs.empty());
  EXPECT_EQ(chart->paints, before + 1);  // nothing ran, nothing painted

  // Records shifted (the oldest dropped): an incremental message still
  // calculates everything the copy replaced.
  series_.Of(12).erase(series_.Of(12).begin());
  series_.Of(12).push_back(klinefixtures::Bar(klinefixtures::Day(2001, 1, 1), 900));
  // One bar went and one came, so the count is still 100, but every remaining record moved down by
  // one. A run from 98 would leave the values of bars 0 to 97 one bar off. After a full run the
  // first value is 101, the close of the former second bar.
  series_.Shifted(12);
  engine_.runs.clear();
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, 12);
  ASSERT_EQ(engine_.runs.size(), 1u);
  EXPECT_EQ(engine_.runs[0].from, 0u);
  EXPECT_EQ(chart->paneIndex[0]->vars[0].values[0], 101);
}

// The message carries the sending chart and a period. Period 0 applies to this chart whatever it
// shows, 8 is its own period and 9 is not. Its own message is ignored, since the sender is
// compared by address; the other chart serves only as that address.
TEST_F(TechFormTest, ParameterChangesOfOtherChartsForThisPeriod) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  TestTechForm *other = OpenChart(PaneData({"K"}));
  struct Case {
    WPARAM from;
    LPARAM period;
    bool runs;
  } cases[] = {{reinterpret_cast<WPARAM>(other), 0, true},
               {reinterpret_cast<WPARAM>(other), 8, true},
               {reinterpret_cast<WPARAM>(other), 9, false},
               {reinterpret_cast<WPARAM>(chart), 0, false}};
  for (const Case &c : cases) {
    engine_.runs.clear();
    SendMessageA(chart->Handle(), WM_INDICATOR_PARAMS_CHANGED, c.from, c.period);
    EXPECT_EQ(engine_.Names(), c.runs ? (std::vector<std::string>{"K", "MA", "VOL"}) : std::vector<std::string>{})
        << c.period;
  }
  chart->StartArbitrage(Key(kFut, 1), 3, 1, true);
  // Cleared after the arbitrage starts, so that only runs caused by the message count. The same
  // message ran three indicators in the first case.
  engine_.runs.clear();
  SendMessageA(chart->Handle(), WM_INDICATOR_PARAMS_CHANGED, reinterpret_cast<WPARAM>(other), 0);
  EXPECT_TRUE(engine_.runs.empty());
}

TEST_F(TechFormTest, RedefinedIndicatorReloadsEveryPaneShowingIt) {
  TestTechForm *chart = OpenChart(PaneData({"K", "MACD", "VOL", "MACD"}));
  const int paints = chart->paints;
  engine_.runs.clear();
  // The name as the sender keeps it: 16 bytes, not terminated.
  auto *name = new char[16];
  // The spaces after the terminator must not become part of the name. Both MACD panes run again,
  // but the chart paints once.
  std::memset(name, ' ', 16);
  std::memcpy(name, "MACD", 4);
  name[4] = 0;
  SendMessageA(chart->Handle(), WM_INDICATOR_CHANGED, reinterpret_cast<WPARAM>(name), 0);
  EXPECT_EQ(engine_.Names(), (std::vector<std::string>{"MACD", "MACD"}));
  EXPECT_EQ(chart->paints, paints + 1);

  // The array is exactly 16 bytes, so looking for a terminator beyond them would read outside the
  // allocation. Reusing the buffer also relies on the chart not having freed it: the name belongs
  // to the sender, and SendMessageA returns only once the chart has handled it.
  std::memcpy(name, "ABCDEFGHIJKLMNOP", 16);  // no terminator within the 16
  engine_.runs.clear();
  SendMessageA(chart->Handle(), WM_INDICATOR_CHANGED, reinterpret_cast<WPARAM>(name), 0);
  EXPECT_TRUE(engine_.runs.empty());
  EXPECT_EQ(chart->paints, paints + 1);
  delete[] name;
}

TEST_F(TechFormTest, HoverTipsOverExRightsMarksAndDrawnLines) {
  klinefixtures::LoadExRightsMarkets();  // market 0 now "sh": 600000 of class code 20
  WEIGHTREC w = klinefixtures::Weight(klinefixtures::Day(2000, 1, 3));
  w.bonus = 100000;
  // The record has to be on disk before Reload, which is when the chart picks it up here.
  klinefixtures::WriteWeights("sh", "600000", klinefixtures::WeightImage({w}));
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}), false);
  FillBars(12, 10);  // 2000-01-01 to 2000-01-10
  chart->Reload();
  ASSERT_EQ(chart->barCache.weightCount(), 1u);
  ASSERT_EQ(chart->barCache.timeCount(), 10u);

  // Over the third bar, 5 pixels above the main pane's bottom.
  const double step = ZoomBarStep(chart->zoomLevel);
  const int left = chart->plotRect.left + chart->axisWidth;
  const uint32_t first = chart->barCache.FirstVisibleBar(chart->Viewport());
  // Bars start on 1 January, so the event of the 3rd is at index 2; the extra pixel puts the mouse
  // just inside that bar. The subtraction is unsigned and holds only while the first visible bar
  // is 0, 1 or 2.
  const POINT at{left + static_cast<LONG>((2 - first) * step + 1), chart->paneRect[0].bottom - 5};
  chart->hoverPending = 1;
  SendMessageA(chart->Handle(), WM_MOUSEHOVER, 0, MAKELPARAM(at.x, at.y));
  vexon::controls::EToolTip *tip = ChartHoverTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_NE(std::string(tip->GetText()).find("2000"), std::string::npos) << tip->GetText();
  RECT placed{};
  GetWindowRect(tip->GetHandle(), &placed);
  // The tip's rectangle is in screen coordinates and the mouse point in client ones, so the point
  // is converted before the two are compared.
  POINT mouse = at;
  ClientToScreen(chart->Handle(), &mouse);
  EXPECT_EQ(placed.top, mouse.y + 21);
  EXPECT_EQ(chart->tipPoint.x, at.x);

  // Not pending: nothing; a horizontal line under the mouse: its name and value.
  chart->paneRange[0][0] = 10;
  chart->paneRange[0][1] = 20;
  TLine *line = CreateLineByKind(24);
  line->state = 1;
  line->anchors[0].x = 0;
  line->anchors[0].y = 200;
  line->context.pane = chart->paneRect[0];
  chart->lines[chart->lineCount++] = line;
  chart->hoverPending = 1;
  SendMessageA(chart->Handle(), WM_MOUSEHOVER, 0, MAKELPARAM(300, 201));
  const RECT &pane = chart->paneRect[0];
  // The value is taken at the mouse's y of 201, not at the line's 200. The pane less its top 20
  // pixels spans the range 10 to 20. With a pane from 0 to 420 that is 400 / 10 = 40 pixels a
  // unit, and 10 + (420 - 201 - 3) / 40 = 15.4.
  const double value = 10 + (pane.bottom - 201 - 3) / ((pane.bottom - (pane.top + 20)) / 10.0);
  char expected[128];
  // The clamp matters at its lower end too: printf takes a negative precision as none given and
  // would print six decimals.
  std::snprintf(expected, sizeof expected, "横线（点击右键修改属性）\r\n%.*f", std::clamp(GetDecimalDigits(20), 0, 4),
                value);
  EXPECT_EQ(std::string(tip->GetText()), expected);

  // Nothing under the mouse: the tip goes.
  chart->hoverPending = 1;
  SendMessageA(chart->Handle(), WM_MOUSEHOVER, 0, MAKELPARAM(300, 40));
  EXPECT_EQ(chart->tipPoint.x, -1);
  EXPECT_FALSE(IsWindowVisible(tip->GetHandle()));
}

// Opens the chart with no ex-rights record, so switching modes leaves the prices alone, and then
// lets the file arrive. Forward has to be the last mode picked, because the halved prices below
// depend on it.
TEST_F(TechFormTest, ArrivedExRightsFileAdjustsTheShownBars) {
  klinefixtures::LoadExRightsMarkets();
  TestTechForm *chart = OpenChart(PaneData({"K"}), false);
  FillBars(12, 10);
  chart->Reload();
  ASSERT_EQ(chart->barCache.weightCount(), 0u);
  // The menu's items, as a user picks them.
  chart->N28->Click();
  EXPECT_TRUE(chart->AdjustChecked(ChartAdjust::Backward));
  chart->N25->Click();
  EXPECT_TRUE(chart->AdjustChecked(ChartAdjust::None));
  chart->N27->Click();
  EXPECT_TRUE(chart->AdjustChecked(ChartAdjust::Forward));
  EXPECT_FALSE(chart->AdjustChecked(ChartAdjust::None));
  EXPECT_EQ(chart->barCache.bars()[0].close, 100);

  WEIGHTREC w = klinefixtures::Weight(klinefixtures::Day(2000, 1, 5));
  w.bonus = 100000;  // 10 per 10: earlier prices halve
  klinefixtures::WriteWeights("sh", "600000", klinefixtures::WeightImage({w}));
  // Writing the file changes nothing by itself; the chart waits for code 17 with its own
  // instrument's key.
  chart->Notify(17, Key(0, 1), 0, 0);  // another instrument's file: nothing
  EXPECT_EQ(chart->barCache.weightCount(), 0u);
  engine_.runs.clear();
  chart->Notify(17, Key(0, 0), 0, 0);
  EXPECT_EQ(chart->barCache.weightCount(), 1u);
  EXPECT_EQ(chart->barCache.bars()[0].close, 50);
  // With 10 new shares for 10 old ones, 100 becomes 100 * 10 / 20 = 50. Bar 4 is the event day
  // itself, 5 January, and keeps its close of 104.
  EXPECT_EQ(chart->barCache.bars()[4].close, 104);
  EXPECT_EQ(chart->paneIndex[0]->vars[0].values[0], 50);  // calculated again in full
  ASSERT_FALSE(engine_.runs.empty());
  EXPECT_EQ(engine_.runs[0].from, 0u);
}

}  // namespace
}  // namespace techfix
