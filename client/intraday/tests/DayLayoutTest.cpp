// A day's layout: panes, grids, time lines and labels, and its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IntradayFixture.h"
#include "intraday/TickData.h"

using namespace intraday_test;

namespace {

class DayLayoutTest : public IntradayTest {
 protected:
  // Today's stock day of `count` minutes laid out alone.
  const _TickData &StockDay(CMultiTrend &trend, int count, int32_t labelWidth = 30, RECT rect = {0, 0, 600, 400}) {
    // The price has to be in place before the layout: a stock not traded today gets no minutes, as
    // the end of SomeClassesDrawNoAverage shows.
    SetTraded(Key(0, 0), 10000);
    minutes_ = Cumulative(Flat(count, 10000));
    trend.SetTodayMinutes(minutes_.data(), count, Attr(Key(0, 0)));
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(view_.Layout(trend, Attr(Key(0, 0)), rect, labelWidth));
    return *trend.Days()[0];
  }
  StandInView view_;
  std::vector<TRENDDATA> minutes_;
};

TEST_F(DayLayoutTest, TimeLinesFallOnTheHalfHours) {
  CMultiTrend trend(&view_);
  const _TickData &day = StockDay(trend, 241);
  // 121 slots from 09:30 to 11:30 and 120 from 13:01 to 15:00.
  ASSERT_EQ(day.TimeAxisCount(), 241);
  std::vector<int> codes;
  std::vector<std::string> labels;
  for (int k = 0; k < day.TimeLineCount(); ++k) {
    codes.push_back(day.TimeLines()[k].timeCode);
    labels.push_back(day.TimeLabels()[k].text);
  }
  // The code is the hour times 100 plus the minutes as hundredths of an hour: 09:30 gives 900 + 50
  // = 950. There is no 1300, as 13:00 has no slot of its own.
  EXPECT_EQ(codes, (std::vector<int>{950, 1000, 1050, 1100, 1150, 1350, 1400, 1450, 1500}));
  EXPECT_EQ(labels, (std::vector<std::string>{"09:30", "10:00", "10:30", "11:00", "11:30", "13:30", "14:00", "14:30",
                                              "15:00"}));
  // The minutes carry their slot's time; 11:30 and 13:00 share slot 120.
  const MinutePoint *p = day.PricePoints();
  EXPECT_EQ(std::make_pair(p[0].hour, p[0].minute), std::make_pair(9, 30));
  EXPECT_EQ(std::make_pair(p[120].hour, p[120].minute), std::make_pair(11, 30));
  EXPECT_EQ(std::make_pair(p[240].hour, p[240].minute), std::make_pair(15, 0));
  // Lines sit on their slots (the first one a pixel to the left) and no
  // point reaches the right margin.
  EXPECT_EQ(day.TimeLines()[4].x1, p[120].x);
  EXPECT_EQ(day.TimeLines()[0].x1, p[0].x - 1);
  // The right edge is exclusive, so the last minute lands one pixel before the margin.
  EXPECT_EQ(p[240].x, day.priceRect.right - day.marginRight - 1);
  EXPECT_EQ(day.TimeLines()[0].y1, day.priceRect.top + day.marginTop);  // a day alone: both ends reach the legend
  EXPECT_EQ(day.TimeLines()[8].y1, day.priceRect.top + day.marginTop);
  // An inner line starts one top margin lower than the two end lines.
  EXPECT_EQ(day.TimeLines()[1].y1, day.priceRect.top + 2 * day.marginTop);
}

TEST_F(DayLayoutTest, LabelsThinOutByTheirWidth) {
  struct Case {
    int32_t width;
    // Indexes into the nine labels of the test above: {0, 4, 8} is 09:30, 11:30 and 15:00.
    std::vector<int> shown;
  } cases[] = {
      {30, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {60, {0, 2, 4, 6, 8}},
      {130, {0, 4, 8}},  // three apart, but 11:00 is another minute than 09:30: four
  };
  for (const Case &c : cases) {
    // A new trend for each width, so no label state carries over from the case before.
    CMultiTrend trend(&view_);
    const _TickData &day = StockDay(trend, 241, c.width);
    std::vector<int> shown;
    for (int k = 0; k < day.TimeLabelCount(); ++k)
      if (day.TimeLabels()[k].visible) shown.push_back(k);
    EXPECT_EQ(shown, c.shown) << c.width;
  }
}

// Three cases of one layout: a window too low for margins, a ratio that leaves no volume pane, and
// the normal split.
TEST_F(DayLayoutTest, PanesByTheirRoom) {
  // A small window: the margins go and the captions are hidden.
  {
    CMultiTrend trend(&view_);
    const _TickData &day = StockDay(trend, 10, 30, {0, 0, 600, 60});
    EXPECT_EQ(day.marginTop, 0);
    EXPECT_EQ(day.marginBottom, 0);
    for (int i = 0; i < 3; ++i) {
      // Negative coordinates put the captions outside the window, which is how they are hidden.
      EXPECT_EQ(day.LabelAnchors()[i].x, -16);
      EXPECT_EQ(day.LabelAnchors()[i].y, -16);
    }
    // The volume pane takes the lowest 35 pixels, from 25 to 60, and the price pane ends where it
    // begins.
    EXPECT_EQ(day.volumeRect.top, 60 - 35);
    EXPECT_EQ(day.priceRect.bottom, day.volumeRect.top);
  }
  // One pane: no volume pane.
  {
    CMultiTrend trend(&view_);
    trend.SetPaneRatio(0.95f);
    const _TickData &day = StockDay(trend, 10);
    // With a single pane the split is -10 and the volume range -1 to -1, values no real pane
    // position takes, so callers can tell the case apart.
    EXPECT_EQ(day.splitY, -10);
    EXPECT_EQ(trend.GetSplitY(), -10);
    int32_t top = 0, bottom = 0;
    day.GetVolumePlotRange(top, bottom);
    EXPECT_EQ(top, -1);
    EXPECT_EQ(bottom, -1);
  }
  // The usual two panes.
  CMultiTrend trend(&view_);
  const _TickData &day = StockDay(trend, 10);
  EXPECT_EQ(day.splitY, day.priceRect.bottom);
  // 348 pixels remain after the 36 above and the 16 below; 0.7 of them is 243.6, cut to 243, so
  // the pane ends at 279.
  EXPECT_EQ(day.priceRect.bottom, static_cast<int32_t>((400 - 36 - 16) * 0.7f) + 36);
  EXPECT_EQ(day.LabelAnchors()[1].x, 1 + 60 + 2);
  int32_t top = 0, bottom = 0;
  day.GetVolumePlotRange(top, bottom);
  EXPECT_EQ(top, day.volumeRect.top + 18);
  EXPECT_EQ(bottom, 400 - 16);
}

// Each pane hides its labels on its own. Six line pairs instead of four crowd the price pane, and
// a ratio of 0.8 instead of 0.7 leaves the volume pane too low.
TEST_F(DayLayoutTest, GridLabelsHiddenWhenLinesCrowd) {
  struct Case {
    float ratio;
    int halfLines;
    bool priceShown, volumeShown;
  } cases[] = {{0.7f, 4, true, true}, {0.7f, 6, false, true}, {0.8f, 4, true, false}};
  for (const Case &c : cases) {
    _TickData day;
    std::vector<TRENDDATA> m = Cumulative(Flat(5, 10000));
    day.SetMinutes(m.data(), 5, Key(0, 0));
    day.SetMargins(60, 50, 18, 30, 16);
    day.SetChartRect({0, 0, 600, 300});
    // Layout is called on the day itself here, without a CMultiTrend, so the test supplies the
    // range, the reference and the day's position.
    day.maxPrice = 11000;
    day.minPrice = 9000;
    day.refPrice = 10000;
    day.maxVolume = 100;
    day.dayPosition = 1;
    ASSERT_TRUE(day.Layout(Attr(Key(0, 0)), c.ratio, c.halfLines));
    // Half the lines lie above the reference and half below, plus the reference line itself: 4
    // gives 9.
    ASSERT_EQ(day.PriceGridCount(), 2 * c.halfLines + 1);
    EXPECT_EQ(day.PriceGrid()[0].visible != 0, c.priceShown) << c.ratio << " " << c.halfLines;
    EXPECT_EQ(day.VolumeGrid()[0].visible != 0, c.volumeShown) << c.ratio << " " << c.halfLines;
    // Values spread evenly between the ends, in display steps (W 10).
    EXPECT_EQ(day.PriceGrid()[0].value, 1100);
    EXPECT_EQ(day.PriceGrid()[c.halfLines].value, 1000);
    EXPECT_EQ(day.PriceGrid()[c.halfLines].kind, 2);
    EXPECT_EQ(day.PriceGrid()[2 * c.halfLines].value, 900);
    // The top line is 11000 against a reference of 10000, hence 10 percent.
    EXPECT_FLOAT_EQ(day.PriceGrid()[0].percent, 10);
  }
}

TEST_F(DayLayoutTest, ATallPaneKeepsToTheGridTables) {
  // 4,000 pixels: more line pairs than the 61 lines of a grid table hold
  // (a flat day at 10090: 101 steps down, no fixed step).
  CMultiTrend trend(&view_);
  trend.SetPaneRatio(0.5f);
  SetTraded(Key(0, 0), 10090);
  minutes_ = Cumulative(Flat(10, 10090));
  trend.SetTodayMinutes(minutes_.data(), 10, Attr(Key(0, 0)));
  ASSERT_TRUE(view_.Layout(trend, Attr(Key(0, 0)), {0, 0, 600, 4000}));
  const _TickData &day = *trend.Days()[0];
  EXPECT_EQ(day.gridStep, 0);
  // An odd capacity keeps the grid symmetric: 30 pairs and the middle line make 61, with the
  // reference at index 30.
  EXPECT_EQ(day.PriceGridCount(), kGridLineCapacity);
  EXPECT_EQ(day.VolumeGridCount(), kGridLineCapacity);
  EXPECT_EQ(day.PriceGrid()[kGridLineCapacity / 2].kind, 2);
  // The last line still sits on the pane's bottom edge, so a capped grid spreads over the whole
  // pane and isn't cut off.
  EXPECT_EQ(day.VolumeGrid()[kGridLineCapacity - 1].y1, 4000 - 16);
}

// The future has no advance and decline counts set; they come from the overlay of its basis index,
// which FindBasisOverlay must locate in slot 0.
TEST_F(DayLayoutTest, AdvanceDeclineBarsOfAnIndexFutureFromItsBasis) {
  CMultiTrend trend(&view_);
  SetTraded(Key(1, 0), 30000, 29000, 31000);
  SetTraded(Key(0, 1), 10000);
  std::vector<TRENDDATA> future = Cumulative(Flat(20, 30000)), basis = Cumulative(Flat(20, 10000));
  for (int k = 0; k < 20; ++k) {
    basis[k].count0 = static_cast<int16_t>(300 + k);  // advances
    basis[k].count1 = 100;                           // declines
  }
  trend.SetTodayMinutes(future.data(), 20, Attr(Key(1, 0)));
  trend.SetOverlayMinutes(basis.data(), 20, Key(0, 1), 0);
  ASSERT_TRUE(view_.Layout(trend, Attr(Key(1, 0))));
  const _TickData &day = *trend.Days()[0];
  ASSERT_EQ(day.FindBasisOverlay(Attr(Key(1, 0))), 0);
  ASSERT_NE(day.AdBars(), nullptr);
  ASSERT_NE(day.AvgPoints(), nullptr);  // and a line of its own
  const int32_t range = day.maxPrice - day.minPrice;
  for (int k : {0, 19}) {
    // Advances less declines, as a share of 300, scale the price range around the reference: 200 /
    // 300 of it for minute 0 and 219 / 300 for minute 19. The product comes before the integer
    // division, or the share would be cut to 0.
    const int32_t v = day.refPrice + (300 + k - 100) * range / 300;
    // Bar 0 is the base on the reference price, so minute k is found at k + 1.
    EXPECT_EQ(day.AdBars()[k + 1].value, v) << k;
    EXPECT_EQ(day.AdBars()[k + 1].y, day.PriceToY(v));  // W 1: unit 10 with one decimal
    EXPECT_EQ(day.AdBars()[k + 1].x, day.OverlayPoints(0)[k].x);
  }
  EXPECT_EQ(day.AdBars()[0].y, day.PriceToY(day.refPrice));
}

TEST_F(DayLayoutTest, AverageLineByTheMainWindowsMode) {
  // "cu1005": unit 1, contract size 5. Volumes 10, 20, 30; amounts 1000, 2000, 3000.
  SetTraded(Key(2, 0), 3000);
  std::vector<TRENDDATA> m = {Minute(3000, 10, 1000), Minute(3010, 30, 3000), Minute(3020, 60, 6000)};
  // A value none of the computed modes yields, so only the Server mode can produce it.
  m[2].average = 2999;
  struct Case {
    AverageMode mode;
    double value;
  } cases[] = {
      {AverageMode::Server, 2999},
      {AverageMode::Amount, 6000.0 / (60 * 5)},
      {AverageMode::PriceTimesVolume, (3000.0 * 10 + 3010.0 * 20 + 3020.0 * 30) * 5 / (60 * 5)},
      {AverageMode::Count, (3000.0 + 3010 + 3020) * 5 / (3 * 5)},
  };
  CMultiTrend trend(&view_);
  trend.SetTodayMinutes(m.data(), 3, Attr(Key(2, 0)));
  for (const Case &c : cases) {
    // The minutes stay the same and only the mode changes, so sums kept for one mode must not
    // serve the next. The modes give 2999, 20, about 3013.33 and 3010, far enough apart to show a
    // mix-up.
    view_.mode = c.mode;
    ASSERT_TRUE(view_.Layout(trend, Attr(Key(2, 0))));
    const _TickData &day = *trend.Days()[0];
    ASSERT_NE(day.AvgPoints(), nullptr);
    EXPECT_FLOAT_EQ(day.AvgPoints()[2].value, static_cast<float>(c.value)) << static_cast<int>(c.mode);
    EXPECT_EQ(day.AvgPoints()[2].x, day.PricePoints()[2].x);
  }
}

TEST_F(DayLayoutTest, SomeClassesDrawNoAverage) {
  struct Case {
    STKPTR key;
    bool average;
  } cases[] = {{Key(5, 0), false}, {Key(5, 1), false}, {Key(0, 2), false}, {Key(0, 1), true}, {Key(0, 0), true}};
  for (const Case &c : cases) {
    CMultiTrend trend(&view_);
    SetTraded(c.key, 10000);
    std::vector<TRENDDATA> m = Cumulative(Flat(5, 10000));
    m[3].count2 = static_cast<uint32_t>(100);
    trend.SetTodayMinutes(m.data(), 5, Attr(c.key));
    ASSERT_TRUE(view_.Layout(trend, Attr(c.key)));
    const _TickData &day = *trend.Days()[0];
    EXPECT_EQ(day.AvgPoints() != nullptr, c.average) << c.key.market << "/" << c.key.index;
    // The bars appear for exactly the classes that have the average line.
    EXPECT_EQ(day.AdBars() != nullptr, c.average);
  }
  // A main index's line is its unweighted index on the previous close.
  CMultiTrend trend(&view_);
  std::vector<TRENDDATA> m = Cumulative(Flat(5, 10000));
  // The change counts in 1/10000 of the reference: 10000 + 10000 * 5000 / 10000 = 15000.
  m[3].count2 = static_cast<uint32_t>(5000);
  trend.SetTodayMinutes(m.data(), 5, Attr(Key(0, 1)));
  ASSERT_TRUE(view_.Layout(trend, Attr(Key(0, 1))));
  EXPECT_EQ(trend.Days()[0]->AvgPoints()[3].value, 15000);
  // A day without minutes: grid and time lines, no points, no average.
  SetTraded(Key(0, 0), 10000);
  // Cleared after SetTraded, so the five records passed next are not taken as today's and the
  // count stays 0.
  Real(Key(0, 0)).last = 0;  // not traded today
  CMultiTrend empty(&view_);
  empty.SetTodayMinutes(m.data(), 5, Attr(Key(0, 0)));
  ASSERT_TRUE(view_.Layout(empty, Attr(Key(0, 0))));
  const _TickData &day = *empty.Days()[0];
  EXPECT_EQ(day.MinuteCount(), 0);
  EXPECT_GT(day.PriceGridCount(), 0);
  // The time lines come from the session and not from the minutes, so an empty day has the same
  // nine as a full one.
  EXPECT_EQ(day.TimeLineCount(), 9);
  EXPECT_EQ(day.AvgPoints(), nullptr);
}

}  // namespace
