// The time axis over the shown instrument and its overlays, the bar
// positions a plot shows, the zoom setting, and what a load asks of the
// chart and of the data agents.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KLineBarsFixtures.h"
#include "charts/kline/KLineBars.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"

using namespace klinefixtures;

namespace {

// Copies the axis out, so the result stays valid when a later load rebuilds it.
std::vector<uint32_t> Axis(const KLineBars &bars) {
  return std::vector<uint32_t>(bars.timeAxis(), bars.timeAxis() + bars.timeCount());
}

// One bar for each given day of March 2024. Times builds the bare time stamps of the same days, so
// an expected axis can be written with the same day numbers.
std::vector<KLINEDATA> Days(std::initializer_list<uint32_t> days) {
  std::vector<KLINEDATA> bars;
  for (uint32_t d : days) bars.push_back(Bar(Day(2024, 3, d), 100));
  return bars;
}

std::vector<uint32_t> Times(std::initializer_list<uint32_t> days) {
  std::vector<uint32_t> times;
  for (uint32_t d : days) times.push_back(Day(2024, 3, d));
  return times;
}

// The axis is the sorted union of the bar times. Days 4 and 6 occur in two series and appear once,
// while barCount stays at the chart's own 4 bars. With the arbitrage flag set, days 2 and 6 of the
// leg stay out.
TEST(KLineAxisTest, OverlaysFillTheGapsOnceAndTheArbitrageLegStaysOff) {
  FakeSeries series;
  series.Of(1) = Days({1, 4, 5, 8});
  series.Of(2) = Days({2, 4, 6});
  series.Of(3) = Days({3, 6, 9});
  KLineBars bars(&series);
  bars.SetBarSlot(1);
  ASSERT_TRUE(bars.LoadBars(false, true, 2));
  EXPECT_EQ(Axis(bars), Times({1, 4, 5, 8}));

  bars.SetOverlays({2, 3}, false);
  ASSERT_TRUE(bars.LoadBars(false, true, 2));
  EXPECT_EQ(Axis(bars), Times({1, 2, 3, 4, 5, 6, 8, 9}));
  EXPECT_EQ(bars.barCount(), 4u);

  bars.SetOverlays({2}, true);
  ASSERT_TRUE(bars.LoadBars(false, true, 2));
  EXPECT_EQ(Axis(bars), Times({1, 4, 5, 8}));

  // Growing far past the first capacity keeps the order.
  std::vector<KLINEDATA> many;
  // Odd times from 1 to 79999, none of them shared with the chart's four days: 40000 + 4 = 40004
  // entries.
  for (uint32_t i = 0; i < 40000; ++i) many.push_back(Bar(2 * i + 1, 1));
  series.Of(2) = many;
  series.Shifted(2);
  bars.SetOverlays({2}, false);
  ASSERT_TRUE(bars.LoadBars(false, true, 2));
  ASSERT_EQ(bars.timeCount(), 40004u);
  // Strictly rising, so this rules out duplicates as well as disorder.
  for (uint32_t i = 1; i < bars.timeCount(); ++i) ASSERT_LT(bars.timeAxis()[i - 1], bars.timeAxis()[i]) << i;
}

TEST(KLineAxisTest, PositionsShownAtAZoomLevel) {
  FakeSeries series;
  KLineBars bars(&series);
  bars.SetBarSlot(1);
  KLineViewport view;
  view.plotWidth = 600;
  view.axisWidth = 61;
  view.zoomLevel = 16;  // 5 + 1 pixels: 539 x 0.93 / 6 = 83.5, 539 / 6 = 89.8
  // A first bar of -1 follows the newest bar and fills 93% of the width; a scrolled view uses all
  // of it. Hence 83 bars from 100 - 83 = 17 when following, but 89 from bar 0 when scrolled. At
  // level 0, 539 x 0.93 / 0.5 gives 1002.
  struct Case {
    const char *name;
    uint32_t bars;
    int32_t firstBar;
    bool noAxis;
    int zoom;
    uint32_t first, count;
  } cases[] = {
      {"following the newest of 100", 100, -1, false, 16, 17, 83},
      {"following the newest of 50", 50, -1, false, 16, 0, 50},
      {"scrolled to the start of 100", 100, 0, false, 16, 0, 89},
      {"scrolled near the end", 100, 95, false, 16, 95, 5},
      {"without the price axis: 600 x 0.93 / 6 = 93", 100, -1, true, 16, 7, 93},
      {"level 0: half a pixel a bar", 2000, -1, false, 0, 2000 - 1002, 1002},
      {"a level outside the table counts as 16", 100, -1, false, 40, 17, 83},
      {"a stale first bar past the axis", 10, 12, false, 16, 12, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The same series is refilled for each case and loaded again, so the counts come from the new
    // bars. The last case leaves 10 of them for the checks after the loop.
    std::vector<KLINEDATA> &records = series.Of(1);
    records.clear();
    for (uint32_t i = 0; i < c.bars; ++i) records.push_back(Bar(i + 1, 1));
    series.Shifted(1);
    ASSERT_TRUE(bars.LoadBars(false, true, 2));
    view.firstBar = c.firstBar;
    view.noPriceAxis = c.noAxis;
    view.zoomLevel = c.zoom;
    EXPECT_EQ(bars.FirstVisibleBar(view), c.first);
    EXPECT_EQ(bars.VisibleBarCount(view), c.count);
  }
  // 20 - 61 is negative, which must give no bars and not a huge unsigned count. The first bar is
  // then one past the last, 10.
  view.plotWidth = 20;  // narrower than the price axis
  view.firstBar = -1;
  view.noPriceAxis = false;
  EXPECT_EQ(bars.FirstVisibleBar(view), 10u);
  EXPECT_EQ(bars.VisibleBarCount(view), 0u);
}

TEST(KLineAxisTest, StoredZoomLevelOutsideTheTableGivesTheDefault) {
  platform::testing::TempDir dir;
  std::strcpy(UserPath, "..\\user\\");
  const struct {
    // Null stands for a file without the setting. The table runs from 0 to 28, so 28 is kept and
    // 29 falls back to 16.
    const char *stored;
    int level;
  } cases[] = {{nullptr, 16}, {"0", 0}, {"28", 28}, {"29", 16}, {"-1", 16}, {"1000000", 16}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    platform::testing::TempDir::Write("../cfg/clrfont.ini",
                                      c.stored ? std::string("[Parameter]\r\nZoomLevel=") + c.stored + "\r\n" : "");
    // Has to follow the write, as the manager is a single instance that lasts through all the
    // cases.
    ConfigureMgr::Instance()->Init();
    EXPECT_EQ(ReadZoomLevel(), c.level);
  }
  EXPECT_DOUBLE_EQ(ZoomBarStep(11), 1.6);
  EXPECT_DOUBLE_EQ(ZoomBarStep(12), 2.0);
  // A level outside the table gets the step of level 16, 5 + 1 pixels.
  EXPECT_DOUBLE_EQ(ZoomBarStep(-3), 6.0);
}

// Keeps the calls in one list, so a test checks their order as well as their number.
class RecordingHost : public KLineBarsHost {
 public:
  void ResetBarPositions() override { calls.push_back("reset"); }
  void ForgetBarPositionsFrom(uint32_t timeCount) override { calls.push_back("forget " + std::to_string(timeCount)); }
  void ReloadLines() override { calls.push_back("lines"); }
  std::vector<std::string> calls;
};

TEST(KLineAxisTest, WhatALoadAsksOfTheChart) {
  FakeSeries series;
  series.Of(1) = Days({1, 2, 3});
  RecordingHost host;
  KLineBars bars(&series);
  bars.SetHost(&host);
  bars.SetBarSlot(1);
  ASSERT_TRUE(bars.LoadBars(true, true, 2));
  ASSERT_TRUE(bars.LoadBars(false, false, 2));
  // The number passed with "forget" is the length of the axis, here the three days.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"reset", "lines", "forget 3"}));

  // No agent: an empty cache, no error.
  bars.SetBarSlot(-1);
  ASSERT_TRUE(bars.LoadBars(false, false, 2));
  EXPECT_EQ(bars.barCount(), 0u);
  EXPECT_EQ(bars.timeCount(), 0u);
}

TEST(KLineAxisTest, OlderHistoryIsAskedFor) {
  FakeSeries series;
  // The chart starts on 4 March, and mode 0 asks for the overlays that start later. Series 4
  // starts the same day at 15:00: equal for period 8, later for minute bars, so it is asked for
  // with period 1 alone.
  series.Of(1) = {Bar(Day(2024, 3, 4), 1), Bar(Day(2024, 3, 5), 1)};
  series.Of(2) = {Bar(Day(2024, 3, 5), 1)};                // starts a day later
  series.Of(3) = {Bar(Day(2024, 3, 1), 1)};                // starts earlier
  series.Of(4) = {Bar(Day(2024, 3, 4, 15, 0), 1)};         // the same day, a later time
  struct Case {
    const char *name;
    int period;
    int historyMode;
    bool arbitrage;
    std::vector<int> overlays;
    std::vector<int> asked;
  } cases[] = {
      {"mode 0: overlays starting later", 8, 0, false, {2, 3, 4}, {2}},
      {"mode 0, minute bars: the time of day counts", 1, 0, false, {2, 3, 4}, {2, 4}},
      {"mode 0: the arbitrage leg too", 8, 0, true, {2}, {2}},
      {"mode 1: every series, the chart's first", 8, 1, false, {2, 3}, {1, 2, 3}},
      {"mode 2: none", 8, 2, false, {2, 3, 4}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    KLineBars bars(&series);
    bars.SetBarSlot(1);
    bars.SetPeriodCode(c.period);
    bars.SetOverlays(c.overlays, c.arbitrage);
    // The series outlives the cases while the bars are new in each, so the requests of the case
    // before must go.
    series.history.clear();
    ASSERT_TRUE(bars.LoadBars(false, true, c.historyMode));
    EXPECT_EQ(series.history, c.asked);
  }
}

}  // namespace
