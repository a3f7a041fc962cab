// The K-line chart's own state: the ex-rights items of its menu, grouped
// periods of adjusted stocks, the paging list a page hands over, the N of
// the any-periods, the quote-box items of a new instrument, damaged saved
// pane shares, the indicator list of the context menu and the smaller
// rules of its messages and keys.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "charts/OverlappedStock.h"
#include "charts/ProgramCursors.h"
#include "charts/kline/KLineZoom.h"
#include "charts/tests/TTechFormFixture.h"
#include "controls/ToolTip.h"
#include "drawing/TLine.h"
#include "marketdata/DetailItems.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "views/PagingList.h"

namespace techfix {
namespace {

using drawfix::kIdx;
using klinefixtures::Day;

// Market 0 "sh": "600000" of class code 20 (a stock with ex-rights
// records); a bonus of 10 shares per 10 on 5 January 2000.
void WriteBonus() {
  klinefixtures::LoadExRightsMarkets();
  WEIGHTREC w = klinefixtures::Weight(Day(2000, 1, 5));
  w.bonus = 100000;
  klinefixtures::WriteWeights("sh", "600000", klinefixtures::WeightImage({w}));
}

TEST_F(TechFormTest, TheExRightsItemsOfTheChartMenuSwitchTheMode) {
  WriteBonus();
  TestTechForm *chart = OpenChart(PaneData({"K"}), false);
  FillBars(12, 10);  // 2000-01-01 to 2000-01-10, closes 100 to 109
  chart->Reload();
  ASSERT_EQ(chart->barCache.weightCount(), 1u);
  chart->Panel2->SetVisible(true);
  chart->cursorBar = 0;
  chart->UpdateDataWindow();
  const std::string unadjusted = chart->dataLabels[14]->Caption();

  chart->N27->Click();
  EXPECT_TRUE(chart->N27->Checked);
  EXPECT_FALSE(chart->N25->Checked);
  EXPECT_EQ(chart->barCache.bars()[0].close, 50);
  // The data window shows the adjusted close at once.
  EXPECT_NE(chart->dataLabels[14]->Caption(), unadjusted);
  chart->N28->Click();
  EXPECT_TRUE(chart->AdjustChecked(ChartAdjust::Backward));
  EXPECT_EQ(chart->barCache.bars()[4].close, 208);
  chart->N25->Click();
  EXPECT_TRUE(chart->AdjustChecked(ChartAdjust::None));
  EXPECT_EQ(chart->barCache.bars()[0].close, 100);
  EXPECT_EQ(chart->dataLabels[14]->Caption(), unadjusted);
}

TEST_F(TechFormTest, AdjustedWeeksOfAStockComeFromItsDayBars) {
  WriteBonus();
  TestTechForm *chart = OpenChart(PaneData({"K"}), false);
  chart->Attr.period = 9;
  chart->Reload();
  // Quote 10, latest ticks 11, the weeks 12, the day bars 13.
  ASSERT_GE(chart->daySlot, 0);
  EXPECT_EQ(chart->log.back(), "S7/1=" + std::to_string(chart->daySlot));
  // Monday 3 to Friday 7 January 2000, the event on Wednesday.
  auto &days = series_.Of(chart->daySlot);
  for (uint32_t d = 3; d <= 7; ++d) days.push_back(klinefixtures::Bar(Day(2000, 1, d), d == 4 ? 240 : 100));
  series_.Shifted(chart->daySlot);
  series_.Of(12) = {klinefixtures::Bar(Day(2000, 1, 7), 100)};
  series_.Of(12)[0].high = 240;  // the agent's week of unadjusted days
  series_.Shifted(12);
  chart->N27->Click();
  ASSERT_TRUE(chart->barCache.GroupsDays());
  ASSERT_EQ(chart->barCache.barCount(), 1u);
  EXPECT_EQ(chart->barCache.bars()[0].high, 120);  // Tuesday's 240 halved, not kept
  EXPECT_EQ(chart->barCache.bars()[0].open, 50);

  // While grouping, the weeks' messages load nothing; the days' do.
  days.back().close = 110;
  series_.Changed(chart->daySlot, 4);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, 12);
  EXPECT_EQ(chart->barCache.bars()[0].close, 100);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, chart->daySlot);
  EXPECT_EQ(chart->barCache.bars()[0].close, 110);
}

// A linked chart told of an instrument with the attributes the page sent
// keeps the paging list the page put beside them, and pages through it.
TEST_F(TechFormTest, ALinkedChartPagesThroughTheListThePageHandedOver) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  PagingList *list = NewPagingList(3);
  ASSERT_NE(list, nullptr);
  list->entries[0] = Key(kFut, 1);
  list->entries[1] = Key(kFut, 0);
  list->entries[2] = Key(kFut, 1);
  AddPagingReference(list);  // the page's hand-over
  chart->Paging = PagingRef{0, list};
  VIEW_ATTR_15 attr;
  attr.stock = drawfix::Bytes(Key(kFut, 1));
  chart->Notify(1, Key(kFut, 1), 0, reinterpret_cast<intptr_t>(&attr));
  ASSERT_EQ(chart->Paging.list, list);
  EXPECT_EQ(list->references, 1);
  SendMessageA(chart->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(chart->Paging.position, 1);
  EXPECT_EQ(chart->Attr.stock.index, 0);
  SendMessageA(chart->Handle(), WM_KEYUP, VK_NEXT, 0);

  // Without attributes nothing is handed over: the chart gives its list up.
  AddPagingReference(list);  // kept alive for the check
  chart->Notify(1, Key(kFut, 1), 0, 0);
  EXPECT_EQ(chart->Paging.list, nullptr);
  EXPECT_EQ(list->references, 1);
  ReleasePagingList(list);
}

TEST_F(TechFormTest, TheNOfTheAnyPeriodsIsKeptInTheAttributes) {
  VIEW_ATTR_15 attr;
  attr.kind = kViewKLine;
  attr.stock = drawfix::Bytes(Key(kFut, 0));
  attr.period = 3;  // 任意分
  attr.topRow = 7;
  slots_.emplace_back();
  auto *chart = new TestTechForm(page_, attr, PaneData({"K"}), &series_, &slots_.back());
  techCharts_.push_back(chart);
  chart->SetParent(page_);
  chart->Show();
  chart->Reload();
  EXPECT_EQ(chart->periodN, 7);
  EXPECT_NE(std::find(chart->log.begin(), chart->log.end(), "S6/7=12"), chart->log.end());
  // A damaged N counts as 1.
  attr.topRow = -4;
  slots_.emplace_back();
  auto *damaged = new TestTechForm(page_, attr, PaneData({"K"}), &series_, &slots_.back());
  techCharts_.push_back(damaged);
  EXPECT_EQ(damaged->periodN, 1);
  EXPECT_EQ(damaged->Attr.topRow, 1);
}

TEST_F(TechFormTest, ANewInstrumentBringsTheQuoteBoxItemsOfItsKind) {
  const uint8_t indexItems[kDetailItemCount] = {5, 6, 7};
  SaveDetailItemsByKind(GetDetailItemKind(Key(kIdx, 0)), indexItems);
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  uint8_t futures[kDetailItemCount] = {}, index[kDetailItemCount] = {};
  LoadDetailItems(Key(kFut, 0), futures, 0);
  LoadDetailItems(Key(kIdx, 0), index, 0);
  ASSERT_NE(std::memcmp(futures, index, sizeof index), 0);
  ASSERT_EQ(std::memcmp(chart->Attr.infoItems, futures, sizeof futures), 0);
  chart->Notify(1, Key(kIdx, 0), 0, 0);
  EXPECT_EQ(std::memcmp(chart->Attr.infoItems, index, sizeof index), 0);
}

TEST_F(TechFormTest, DamagedSavedPaneSharesGiveTheDefaults) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char *name;
    float first, second;
  } cases[] = {{"not a number", nan, 0.2f}, {"infinite", 0.5f, inf}, {"negative", 0.5f, -0.1f},
               {"above 1", 1.5f, 0.2f},     {"1 itself", 1.0f, 0.2f}, {"nothing left", 0.6f, 0.4f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MVCDATA_16 *data = PaneData({"K", "VOL", "MACD"});
    data->ratios[0] = c.first;
    data->ratios[1] = c.second;
    TestTechForm *chart = OpenChart(data);
    EXPECT_DOUBLE_EQ(chart->paneRatio[0], 0.6);
    EXPECT_DOUBLE_EQ(chart->paneRatio[1], 0.16);
    // Every pane inside the plot, in order.
    for (int i = 0; i < chart->PaneCount(); ++i) {
      EXPECT_GE(chart->paneRect[i].top, chart->plotRect.top);
      EXPECT_LE(chart->paneRect[i].bottom, chart->plotRect.bottom);
      EXPECT_LE(chart->paneRect[i].top, chart->paneRect[i].bottom);
    }
  }
  // Sound shares are taken, also for a layout of one pane whose share is not read.
  MVCDATA_16 *sound = PaneData({"K", "VOL", "MACD"});
  sound->ratios[0] = 0.5f;
  sound->ratios[1] = 0.3f;
  EXPECT_NEAR(OpenChart(sound)->paneRatio[2], 0.2, 1e-6);
}

// 删除指标 is offered for a selected indicator other than the main pane's
// first; 技术分析 lists the library's indicators by group, and an item
// puts its indicator into the selected pane.
TEST_F(TechFormTest, TheContextMenuListsTheLibraryAndOffersDeletingAnIndicator) {
  IndexManager.FindIndex("MACD")->description = "平滑异同移动平均线";
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_FALSE(chart->EraseIdx->Visible);
  chart->paneIndex[0]->selected = true;
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_FALSE(chart->EraseIdx->Visible);
  chart->paneIndex[0]->selected = false;
  chart->paneIndex[1]->selected = true;
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_TRUE(chart->EraseIdx->Visible);

  // The groups after the last line, each with its indicators; made again,
  // not added to, at the next popup.
  std::vector<std::string> groups;
  TMenuItem *macd = nullptr;
  auto read = [&] {
    groups.clear();
    int line = -1;
    for (int i = 0; i < chart->Nanaly->Count(); ++i)
      if (chart->Nanaly->Items(i)->IsLine()) line = i;
    for (int i = line + 1; i < chart->Nanaly->Count(); ++i) {
      TMenuItem *group = chart->Nanaly->Items(i);
      groups.push_back(group->Caption);
      for (int j = 0; j < group->Count(); ++j)
        if (group->Items(j)->Caption.rfind("MACD ", 0) == 0) macd = group->Items(j);
    }
  };
  read();
  chart->PopupMenu1Popup(chart->PopupMenu1);
  read();
  EXPECT_EQ(groups, (std::vector<std::string>{"主图", "副图"}));
  ASSERT_NE(macd, nullptr);
  EXPECT_EQ(macd->Caption, std::string("MACD") + std::string(12, ' ') + "平滑异同移动平均线");
  chart->selectedPane = 1;
  macd->Click();
  EXPECT_EQ(PaneNames(*chart), (std::vector<std::string>{"K", "MACD"}));
}

TEST_F(TechFormTest, EscLeavesTheCursorWithTheNewestBarsTitles) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  FillBars(12, 20);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 100, 12);
  chart->Panel2->SetVisible(true);
  chart->cursorMode = 1;
  chart->cursorBar = 3;
  platform::gdi::DrawRecorder log;
  {
    platform::gdi::ScopedDrawRecording on(log);
    SendMessageA(chart->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  }
  EXPECT_EQ(chart->cursorMode, 0);
  EXPECT_FALSE(chart->Panel2->Visible());
  // The titles drawn again carry the newest bar's close, 119.
  bool newest = false;
  for (const auto *r : log.Texts()) newest = newest || r->text.find("119") != std::string::npos;
  EXPECT_TRUE(newest) << log.Dump();
}

// An overlay with newer bars than the shown instrument's lengthens the
// axis: the ex-rights tip is found over those newest positions too.
TEST_F(TechFormTest, TheExRightsTipReachesTheNewestPositionsOfTheAxis) {
  klinefixtures::LoadExRightsMarkets();
  WEIGHTREC w = klinefixtures::Weight(Day(2000, 1, 18));
  w.bonus = 100000;
  klinefixtures::WriteWeights("sh", "600000", klinefixtures::WeightImage({w}));
  TestTechForm *chart = OpenChart(PaneData({"K"}), false);
  FillBars(12, 10);  // 2000-01-01 to 2000-01-10
  chart->Reload();
  ASSERT_TRUE(chart->AddOverlay(Key(0, 1), true, true));
  const int slot = chart->overlays->barSlot;
  auto &longer = series_.Of(slot);
  for (uint32_t d = 1; d <= 20; ++d) longer.push_back(klinefixtures::Bar(Day(2000, 1, d), 100));
  series_.Shifted(slot);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 100, slot);
  ASSERT_EQ(chart->barCache.timeCount(), 20u);
  ASSERT_EQ(chart->barCache.barCount(), 10u);

  const double step = ZoomBarStep(chart->zoomLevel);
  const int left = chart->plotRect.left + chart->axisWidth;
  const uint32_t first = chart->barCache.FirstVisibleBar(chart->Viewport());
  const POINT at{left + static_cast<LONG>((17 - first) * step + 1), chart->paneRect[0].bottom - 5};  // 18 January
  chart->hoverPending = 1;
  SendMessageA(chart->Handle(), WM_MOUSEHOVER, 0, MAKELPARAM(at.x, at.y));
  vexon::controls::EToolTip *tip = ChartHoverTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_NE(std::string(tip->GetText()).find("2000-01-18"), std::string::npos) << tip->GetText();
  EXPECT_EQ(chart->tipPoint.x, at.x);
}

// The drawn-line tip waits only while a line is being edited, not while a
// drawing tool is chosen.
TEST_F(TechFormTest, TheDrawnLineTipFollowsTheEditStateNotTheTool) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  chart->paneRange[0][0] = 10;
  chart->paneRange[0][1] = 20;
  TLine *line = CreateLineByKind(24);
  line->state = 1;
  line->anchors[0].x = 0;
  line->anchors[0].y = 200;
  line->context.pane = chart->paneRect[0];
  chart->lines[chart->lineCount++] = line;
  struct Case {
    int tool, editState;
    bool tip;
  } cases[] = {{5, 0, true}, {-1, 2, false}};
  for (const Case &c : cases) {
    chart->lineTool = c.tool;
    chart->lineEditState = c.editState;
    chart->tipPoint = POINT{-1, -1};
    chart->hoverPending = 1;
    SendMessageA(chart->Handle(), WM_MOUSEHOVER, 0, MAKELPARAM(300, 201));
    EXPECT_EQ(chart->tipPoint.x != -1, c.tip) << c.tool;
  }
  chart->lineEditState = 0;
}

// A tick on the tick-list slot brings the title's quote line up to date.
TEST_F(TechFormTest, ATickRedrawsTheQuoteLine) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_EQ(chart->tickSlot, -1);
  platform::gdi::DrawRecorder log;
  {
    platform::gdi::ScopedDrawRecording on(log);
    SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, chart->latestTickSlot);
  }
  bool quoteLine = false;
  for (const auto *r : log.Texts()) quoteLine = quoteLine || r->text.find("最新:") != std::string::npos;
  EXPECT_TRUE(quoteLine) << log.Dump();
}

TEST_F(TechFormTest, SettingsColourTheBarGridAndTheValueLabels) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  chart->Panel2->SetVisible(true);
  chart->UpdateDataWindow();  // the labels made
  ThemeColors[0] = RGB(1, 2, 3);
  ThemeColors[33] = RGB(4, 5, 6);
  chart->ApplySettings();
  EXPECT_EQ(chart->DrawGrid1->Color(), static_cast<TColor>(RGB(1, 2, 3)));
  EXPECT_EQ(chart->DrawGrid1->FixedColor, static_cast<TColor>(RGB(4, 5, 6)));
  EXPECT_EQ(chart->dataLabels[11]->Font()->Color(), static_cast<TColor>(RGB(1, 2, 3) ^ 0xFFFFFF));
  EXPECT_EQ(chart->dataLabels[20]->Font()->Color(), static_cast<TColor>(RGB(1, 2, 3) ^ 0xFFFFFF));
}

}  // namespace
}  // namespace techfix

namespace techfix {
namespace {

// An overlay's indicator runs again from its own series' first change: two
// bars back for a forming bar, from the first after its records shifted.
TEST_F(TechFormTest, AnOverlaysIndicatorRunsFromItsSeriesFirstChange) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  FillBars(12, 30);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 100, 12);
  ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), true, true));
  const int slot = chart->overlays->barSlot;
  FillBars(slot, 30);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 100, slot);
  auto overlayRuns = [&] {
    std::vector<uint32_t> from;
    for (const techfix::Run &r : engine_.runs)
      if (r.count == 30 && r.name == "K") from.push_back(r.from);
    return from;
  };
  series_.Of(slot).back().close = 700;
  series_.Changed(slot, 29);
  engine_.runs.clear();
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, slot);
  EXPECT_EQ(overlayRuns(), std::vector<uint32_t>{28});
  // The overlay's records shifted: an incremental message runs it whole.
  series_.Of(slot).erase(series_.Of(slot).begin());
  series_.Of(slot).push_back(klinefixtures::Bar(klinefixtures::Day(2001, 1, 1), 900));
  series_.Shifted(slot);
  engine_.runs.clear();
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, slot);
  EXPECT_EQ(overlayRuns(), std::vector<uint32_t>{0});
  EXPECT_EQ(static_cast<CVxIndex *>(chart->overlays->index)->vars[0].values[0], 101);
}

// The mouse states show cursors of their own, not the arrow: the program's
// pictures registered at start-up for the five of the program.
TEST_F(TechFormTest, EveryMouseStateHasACursorOfItsOwn) {
  RegisterProgramCursors();
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  const HCURSOR arrow = chart->cursors[0];
  for (int state : {1, 2, 3, 4, 5, 6, 7, 8}) EXPECT_NE(chart->cursors[state], arrow) << state;
  const std::pair<int, const char *> own[] = {
      {1, "IDC_CROSS"}, {2, "IDC_HAND"}, {3, "IDC_HAND2"}, {5, "IDC_RUBBER"}, {6, "IDC_DRAG"}};
  for (const auto &[state, name] : own) {
    EXPECT_EQ(chart->cursors[state], LoadCursorA(GetModuleHandleA(nullptr), name)) << name;
    auto picture = platform::LookupCursor(chart->cursors[state]);
    ASSERT_TRUE(picture) << name;
    EXPECT_EQ(picture->systemId, 0) << name;
    EXPECT_EQ(picture->argb, DrawProgramCursor(name)->argb) << name;
    for (const auto &[other, otherName] : own) {
      if (other != state) {
        EXPECT_NE(chart->cursors[state], chart->cursors[other]) << name << " " << otherName;
      }
    }
  }
  EXPECT_EQ(chart->cursors[4], LoadCursorA(nullptr, IDC_SIZENS));
}

}  // namespace
}  // namespace techfix
