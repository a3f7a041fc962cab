// The K-line chart's panes: the layout commands, the pane rectangles, the
// drawn lines of removed panes and putting an indicator into a pane.
#include <gtest/gtest.h>

#include <filesystem>

#include "charts/kline/LineStore.h"
#include "charts/tests/TTechFormFixture.h"
#include "drawing/TLine.h"
#include "views/ViewMessages.h"

namespace techfix {
namespace {

// The commands sit in layoutItems from index 0, so a layout of 4 panes clicks layoutItems[3].
// N7Click gets that item as its sender, as a menu click would pass it.
void Layout(TTechForm &chart, int panes) {
  TMenuItem *item = chart.layoutItems[panes - 1];
  chart.N7Click(item);
}

// Appends a line straight to the chart's array, without any mouse drawing. The pointer is returned
// so that a test can find the same object again after the array has been compacted.
TLine *LineIn(TTechForm &chart, int pane) {
  TLine *line = CreateLineByKind(24);
  line->context.paneIndex = pane;
  chart.lines[chart.lineCount++] = line;
  return line;
}

TEST_F(TechFormTest, LayoutCommandsAddDefaultPanesAndDropLines) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_EQ(chart->selectedPane, 0);
  Layout(*chart, 4);
  EXPECT_EQ(PaneNames(*chart), (std::vector<std::string>{"K", "VOL", "MACD", "AMOUNT"}));
  // The main pane gives up 0.16 to each of the three added panes, which leaves 0.52 of the whole.
  const double shares[] = {0.52, 0.16, 0.16, 0.16};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(chart->paneRatio[i], shares[i], 1e-12) << i;
  EXPECT_EQ(chart->selectedPane, 3);
  EXPECT_TRUE(chart->layoutItems[3]->Checked);

  // The panes are deliberately out of order: going down to two panes must drop array entries 1 and
  // 3 and move the line of pane 1 from entry 2 to entry 1.
  LineIn(*chart, 0);
  LineIn(*chart, 2);
  TLine *kept = LineIn(*chart, 1);
  LineIn(*chart, 3);
  // The layout change below writes the remaining lines under ../user, so the folder has to exist
  // before the command runs.
  std::filesystem::create_directories("../user");
  Layout(*chart, 2);
  EXPECT_EQ(chart->PaneCount(), 2);
  EXPECT_EQ(chart->paneIndex[2], nullptr);
  EXPECT_EQ(chart->paneIndex[3], nullptr);
  ASSERT_EQ(chart->lineCount, 2u);
  EXPECT_EQ(chart->lines[1], kept);
  // The freed slot must be cleared as well; a pointer left behind the new count would still name a
  // line of a removed pane.
  EXPECT_EQ(chart->lines[2], nullptr);
  // The lines left are stored with their panes' indicators.
  std::vector<LKEEPER> stored;
  ASSERT_TRUE(ParseLineStore(platform::testing::TempDir::Read("../user/linerec.dat"), stored));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_STREQ(stored[0].paneIndicator, "K");
  EXPECT_STREQ(stored[1].paneIndicator, "VOL");
  EXPECT_DOUBLE_EQ(chart->paneRatio[0], 0.7);
  EXPECT_NEAR(chart->paneRatio[1], 0.3, 1e-12);
  EXPECT_EQ(chart->selectedPane, 1);
}

TEST_F(TechFormTest, SelectedPaneFollowsTheLayout) {
  // The selection moves to the last pane when it was on the main pane or its pane is gone: 6 to 3
  // panes with pane 5 selected gives 2, and 3 to 3 with pane 0 gives 2. A sub-chart pane that
  // still exists stays selected, as pane 1 does from 3 to 4.
  struct Case {
    int from, selected, to, expected;
  } cases[] = {{6, 5, 3, 2}, {1, 0, 2, 1}, {3, 1, 4, 1}, {3, 0, 3, 2}};
  for (const Case &c : cases) {
    std::vector<const char *> names(static_cast<size_t>(c.from), "VOL");
    names[0] = "K";
    TestTechForm *chart = OpenChart(PaneData(names));
    chart->selectedPane = c.selected;
    Layout(*chart, c.to);
    EXPECT_EQ(chart->selectedPane, c.expected) << c.from << "->" << c.to;
  }
}

TEST_F(TechFormTest, PaneRectanglesSplitThePlot) {
  // The panes share the 366 pixels from 18 to 384. Pane 0 ends at 274.2 cut to 274, and pane 1
  // takes the remaining 110, so no gap opens between them.
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}), true, 600, 400);
  EXPECT_EQ(chart->plotRect.bottom, 400);
  EXPECT_EQ(chart->paneRect[0].top, 18);
  EXPECT_EQ(chart->paneRect[0].bottom, 274);  // trunc(18 + 366 x 0.7)
  EXPECT_EQ(chart->paneRect[1].top, 274);
  EXPECT_EQ(chart->paneRect[1].bottom, 384);
  // The ratios are now taken back from the pixel rectangles, so the truncation shows: 256 / 366 is
  // about 0.6995, no longer 0.7.
  chart->RecomputePaneRatios();
  EXPECT_NEAR(chart->paneRatio[0], 256.0 / 366.0, 1e-12);
}

TEST_F(TechFormTest, SetIndicatorByKind) {
  TestTechForm *chart = OpenChart(PaneData({"K"}), true, 600, 400);
  // Takes out what opening the chart posted, so that the count further down covers SetIndicator
  // alone.
  Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);

  // A sub-chart indicator on the main pane alone: a second pane of 40 %.
  chart->SetIndicator("macd", 1);
  // The pane keeps the name as it was typed, in lower case; the next step relies on that.
  EXPECT_EQ(PaneNames(*chart), (std::vector<std::string>{"K", "macd"}));
  EXPECT_EQ(chart->selectedPane, 1);
  EXPECT_DOUBLE_EQ(chart->paneRatio[0], 0.6);
  EXPECT_DOUBLE_EQ(chart->paneRatio[1], 0.4);
  EXPECT_EQ(chart->paneRect[0].bottom, 18 + 219);  // trunc(366 x 0.6)
  EXPECT_EQ(chart->paneRect[1].bottom, 384);
  EXPECT_EQ(Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).size(), 1u);

  // The same indicator again leaves the pane alone, another replaces it.
  engine_.runs.clear();
  // Differs from the pane's name only in case, so it counts as the same indicator and the engine
  // must not calculate again.
  chart->SetIndicator("MACD", 1);
  EXPECT_TRUE(engine_.runs.empty());
  chart->SetIndicator("RSI", 1);
  EXPECT_STREQ(chart->paneIndex[1]->name, "RSI");
  EXPECT_EQ(engine_.Names(), std::vector<std::string>{"RSI"});

  // Over the main chart: added once.
  chart->SetIndicator("EXPMA", 1);
  // The second call must find EXPMA already in the chain of pane 0, although pane 1 is the
  // selected one.
  chart->SetIndicator("EXPMA", 1);
  EXPECT_EQ(Chain(chart->paneIndex[0]), (std::vector<std::string>{"K", "MA", "EXPMA"}));

  // The main chart: its chain stays; back on "K" the averages return.
  chart->SetIndicator("BAR", 1);
  EXPECT_EQ(Chain(chart->paneIndex[0]), (std::vector<std::string>{"BAR", "MA", "EXPMA"}));
  // The saved attributes have to follow the live chain, since the page is stored from them.
  EXPECT_STREQ(chart->Attr.paneIndicators[0], "BAR");

  // Restricted without the right: the warning, nothing else.
  Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);
  platform::HeadlessMessageBoxes().Clear();
  chart->SetIndicator("jzbd", 1);
  auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "您没有使用此指标的权限。  ");
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_STREQ(chart->paneIndex[1]->name, "RSI");
  EXPECT_TRUE(Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).empty());
  // Not in the library: nothing at all.
  chart->SetIndicator("NOPE", 1);
  EXPECT_TRUE(Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).empty());
  // This bit grants the right to the restricted indicator. The refusal above used the lower-case
  // name, so the check has to ignore case.
  UserRightsBlock[2] = 0x08;
  chart->SetIndicator("JZBD", 1);
  EXPECT_STREQ(chart->paneIndex[1]->name, "JZBD");
}

TEST_F(TechFormTest, MaOverKTurnsTheOptionOn) {
  // The option must be off before the chart is opened, because the main pane's chain is built
  // then: with it on, the chain would start as K and MA.
  Shipped("clrfont.ini", "[Parameter]\nMaOnK=0\n");
  ConfigureMgr::Instance()->Init();
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_EQ(MaOnK, 0);
  EXPECT_EQ(Chain(chart->paneIndex[0]), std::vector<std::string>{"K"});
  chart->SetIndicator("MA", 1);
  EXPECT_EQ(MaOnK, 1);
  // The default passed here is 0, so reading 1 proves that the option was written to the
  // configuration and not just set in memory.
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(5, "Parameter", "MaOnK", 0), 1);
}

}  // namespace
}  // namespace techfix
