// The multi-day trend: days side by side, the common scale, the reference
// price and the cursor across days.
#include <gtest/gtest.h>

#include <vector>

#include "IntradayFixture.h"
#include "intraday/MultiTrend.h"

using namespace intraday_test;

namespace {

class MultiTrendTest : public IntradayTest {
 protected:
  StandInView view_;
};

TEST_F(MultiTrendTest, TenDaysShareTheWidth) {
  CMultiTrend trend(&view_);
  SetTraded(Key(0, 0), 10000);
  std::vector<TRENDDATA> m = Cumulative(Flat(241, 10000));
  trend.SetTodayMinutes(m.data(), 241, Attr(Key(0, 0)));
  for (int d = 0; d < 9; ++d) ASSERT_TRUE(trend.AddHistoryDay(m.data(), 241, Attr(Key(0, 0))));
  ASSERT_EQ(trend.Days().size(), 10u);
  EXPECT_FALSE(trend.Days().back()->isHistory);
  ASSERT_TRUE(view_.Layout(trend, Attr(Key(0, 0)), {0, 0, 1000, 400}));
  const uint32_t w = 1000 - 60 - 50;
  const std::vector<DaySpan> &spans = trend.DaySpans();
  ASSERT_EQ(spans.size(), 10u);
  EXPECT_EQ(spans[0].left, 1);
  EXPECT_EQ(spans[0].right, static_cast<int32_t>(w / 10) + 60);
  for (int i = 1; i < 9; ++i) {
    EXPECT_EQ(spans[i].left, static_cast<int32_t>(i * w / 10) + 60 + 1) << i;
    EXPECT_EQ(spans[i].right, static_cast<int32_t>((i + 1) * w / 10) + 60) << i;
  }
  EXPECT_EQ(spans[9].right, static_cast<int32_t>(w) + 60 + 50);
  std::vector<int> positions;
  for (const _TickData *d : trend.Days()) positions.push_back(d->dayPosition);
  EXPECT_EQ(positions, (std::vector<int>{2, 4, 4, 4, 4, 4, 4, 4, 4, 3}));
  for (const _TickData *d : trend.Days()) {
    ASSERT_EQ(d->TimeLineCount(), 9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(d->TimeLines()[k].visible != 0, k == 0 || k == 8) << k;
  }
  EXPECT_EQ(trend.Days()[0]->marginRight, 0);
  EXPECT_EQ(trend.Days()[4]->marginLeft, 0);
  EXPECT_EQ(trend.Days()[9]->marginRight, 50);

  // The cursor walks across the days. A narrow day puts several minutes on
  // one x: the first of them is the one at x.
  const MinutePoint *last = &trend.Days()[0]->PricePoints()[240];
  trend.SetCursorX(last->x);
  EXPECT_EQ(trend.cursorDay, 0);
  EXPECT_EQ(trend.Days()[0]->PricePoints()[trend.cursorMinute].x, last->x);
  EXPECT_LE(trend.cursorMinute, 240);
  trend.cursorMinute = 240;
  int32_t x = 0;
  const MinutePoint *p = trend.CursorNext(x);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(trend.cursorDay, 1);
  EXPECT_EQ(trend.cursorMinute, 0);
  EXPECT_EQ(x, trend.Days()[1]->PricePoints()[0].x);
  p = trend.CursorPrev(x);
  EXPECT_EQ(trend.cursorDay, 0);
  EXPECT_EQ(trend.cursorMinute, 240);
  EXPECT_EQ(p, &trend.Days()[0]->PricePoints()[240]);
  trend.cursorDay = 9;
  trend.CursorNext(x);
  EXPECT_EQ(trend.cursorDay, 9);  // the very end: it stays
  EXPECT_EQ(trend.cursorMinute, 240);
  trend.cursorDay = 11;
  x = 77;
  EXPECT_EQ(trend.CursorPrev(x), nullptr);
  EXPECT_EQ(x, 77);
  bool history = false;
  EXPECT_EQ(trend.PointAtX(trend.Days()[3]->PricePoints()[0].x, history), &trend.Days()[3]->PricePoints()[0]);
  EXPECT_TRUE(history);
  EXPECT_EQ(trend.PointAtX(-5, history), nullptr);
}

TEST_F(MultiTrendTest, ARecalledDayAloneTakesItsDayBarAndItsTrendHead) {
  // 10 March: minutes 10000-10100, the day bar 9500-10300, the previous close 9800.
  WriteBarFile("SH", "day", "600000.da2", {Bar(MakePackedDateTime(2010, 3, 10, 0, 0), 10000, 10300, 9500, 10100, 10)});
  WriteTrendFile("SH", "600000", TrendHead(FileTime(2010, 3, 10, 9, 30), 9800, 9900), {});
  CMultiTrend trend(&view_);
  std::vector<TRENDDATA> m = {Minute(10000, 1, 1), Minute(10100, 1, 1)};
  ASSERT_TRUE(trend.AddHistoryDay(m.data(), 2, Attr(Key(0, 0))));
  trend.Days()[0]->tradeDay = CDateTime(2010, 3, 10);
  ASSERT_TRUE(view_.Layout(trend, Attr(Key(0, 0))));
  EXPECT_EQ(trend.refPrice, 9800);  // not a futures class: the close
  // Mirrored on the reference: the nearer end follows the farther.
  EXPECT_EQ(trend.GetMaxPrice(), 10300);
  EXPECT_EQ(trend.GetMinPrice(), 9300);
  EXPECT_EQ(trend.Days()[0]->dayPosition, 1);
}

TEST_F(MultiTrendTest, TodayAloneTakesTheDaysLowAndHigh) {
  // Mode 2 (bit 3) centres on the ends, so they come out as step 4 left them.
  struct Case {
    std::vector<int32_t> prices;
    int32_t low, high;
    int32_t minPrice, maxPrice;
  } cases[] = {
      {{9950, 10050}, 9900, 10100, 9900, 10100},  // the real extremes widen
      {{9950, 10050}, 9990, 10010, 9950, 10050},  // inside the minutes: kept
      {{100, 50000}, 9900, 10100, 9900, 10100},   // a low above twice the minimum, a high below half the maximum
      {{9950, 10050}, 0, 0, 9950, 10050},
  };
  for (const Case &c : cases) {
    CMultiTrend trend(&view_);
    SetTraded(Key(0, 0), 10000, c.low, c.high);
    std::vector<TRENDDATA> m = Cumulative(c.prices);
    trend.SetTodayMinutes(m.data(), 2, Attr(Key(0, 0), 0x8));
    ASSERT_TRUE(view_.Layout(trend, Attr(Key(0, 0), 0x8)));
    EXPECT_EQ(trend.GetMinPrice(), c.minPrice) << c.prices[0] << " " << c.low;
    EXPECT_EQ(trend.GetMaxPrice(), c.maxPrice) << c.prices[0] << " " << c.low;
  }
}

TEST_F(MultiTrendTest, GridStepsFromThePaneHeight) {
  // Pane p = trunc((400 - 36 - 16) x 0.7) = 243: A = round(3.47) = 3, B = round(2.7) = 3, T = 3.
  // At 800 high: p = 523, A = round(7.47) = 7, B = round(5.81) = 6, T = 7.
  struct Case {
    int32_t height;
    int32_t low;  // the reference is 10000, W 10
    int halfLines, step;
  } cases[] = {
      {400, 9980, 3, 1},    // 2 steps below: within T
      {400, 9700, 3, 10},   // 30 steps: 3 lines of 10
      {400, 9800, 0, 0},    // 20 steps: no c in 3..3 divides it
      {800, 9930, 7, 1},    // 7 steps: T lines of 1
      {800, 9580, 6, 7},    // 42 steps: 6 divides first
      {800, 9510, 7, 7},    // 49 steps: 7
      {800, 9530, 0, 0},    // 47 steps: none
  };
  for (const Case &c : cases) {
    CMultiTrend trend(&view_);
    SetTraded(Key(0, 0), 10000);
    std::vector<TRENDDATA> m = Cumulative({c.low, 10000});
    trend.SetTodayMinutes(m.data(), 2, Attr(Key(0, 0)));
    ASSERT_TRUE(view_.Layout(trend, Attr(Key(0, 0)), {0, 0, 600, c.height}));
    const _TickData &day = *trend.Days()[0];
    EXPECT_EQ(day.gridStep, c.step) << c.height << " " << c.low;
    if (c.halfLines > 0) {
      EXPECT_EQ(day.PriceGridCount(), 2 * c.halfLines + 1) << c.height << " " << c.low;
      EXPECT_EQ(day.PriceGrid()[day.PriceGridCount() - 1].value, 1000 - c.halfLines * c.step);
    } else {
      EXPECT_EQ(day.PriceGridCount(), 2 * ((day.priceRect.bottom - day.priceRect.top - 36) / 60) + 1);
    }
  }
}

TEST_F(MultiTrendTest, ReferencePriceModesAndEnds) {
  struct Case {
    uint32_t uiFlags;
    int32_t reference, open;
    std::vector<int32_t> prices;
    int32_t ref, minPrice, maxPrice;
  } cases[] = {
      // A flat day: reference +- 10 %.
      {0, 10000, 0, {10000, 10000}, 10000, 9000, 11000},
      // Mode 1 keeps the reference and mirrors the nearer end.
      {0, 10000, 0, {9800, 10100}, 10000, 9800, 10200},
      // Mode 2 (bit 3): the middle, rounded up only from half a step (W 10).
      {0x8, 10000, 0, {9800, 10111}, 9960, 9800, 10120},
      {0x8, 10000, 0, {9800, 10106}, 9953, 9800, 10110},
      // Mode 3 (bit 1): the opening price.
      {0x2, 10000, 10050, {9800, 10100}, 10050, 9800, 10300},
      {0xA, 10000, 0, {9800, 10100}, 10000, 9800, 10200},
      // No reference: the middle; a narrow range opens to 0.0001 of it.
      {0, 0, 0, {100000, 100001}, 100000, 99990, 100010},
  };
  for (const Case &c : cases) {
    CMultiTrend trend(&view_);
    SetTraded(Key(0, 0), c.reference);
    Real(Key(0, 0)).last = 1;
    Real(Key(0, 0)).open = c.open;
    std::vector<TRENDDATA> m = Cumulative(c.prices);
    trend.SetTodayMinutes(m.data(), static_cast<int>(m.size()), Attr(Key(0, 0), c.uiFlags));
    ASSERT_TRUE(view_.Layout(trend, Attr(Key(0, 0), c.uiFlags)));
    EXPECT_EQ(trend.refPrice, c.ref) << c.uiFlags << " " << c.prices[1];
    EXPECT_EQ(trend.GetMinPrice(), c.minPrice) << c.uiFlags << " " << c.prices[1];
    EXPECT_EQ(trend.GetMaxPrice(), c.maxPrice) << c.uiFlags << " " << c.prices[1];
  }
}

TEST_F(MultiTrendTest, VolumeAndOpenInterestScales) {
  // v = 400 - 243 - 16 - 54 = 87: c = 2.
  struct Case {
    STKPTR key;
    double volume;
    double top;
  } cases[] = {
      {Key(0, 0), 1, 200},    // shares: c x 100
      {Key(0, 1), 1, 200},    // an index class too
      {Key(1, 0), 1, 2},      // futures: c
      {Key(1, 0), 7, 8},      // rounded up to a multiple of c
      {Key(0, 0), 1001, 1002},
  };
  for (const Case &c : cases) {
    CMultiTrend trend(&view_);
    SetTraded(c.key, 10000);
    std::vector<TRENDDATA> m = Cumulative({10000, 10000}, c.volume);
    trend.SetTodayMinutes(m.data(), 2, Attr(c.key));
    ASSERT_TRUE(view_.Layout(trend, Attr(c.key)));
    EXPECT_EQ(trend.maxVolume, c.top) << c.key.market << " " << c.volume;
    EXPECT_EQ(trend.Days()[0]->VolumeGrid()[0].value, c.top);
  }
  // Open interest: a narrow range widens to whole steps of h = c / 2 = 1...
  // at 800 high: v = 800 - 523 - 70 = 207, c = 6, h = 3.
  CMultiTrend trend(&view_);
  SetTraded(Key(1, 0), 30000);
  std::vector<TRENDDATA> m = Cumulative({30000, 30000, 30000}, 1);
  m[0].openInterest = 100;
  m[1].openInterest = 0;  // a gap: the minute after fills it
  m[2].openInterest = 101;
  trend.SetTodayMinutes(m.data(), 3, Attr(Key(1, 0)));
  ASSERT_TRUE(view_.Layout(trend, Attr(Key(1, 0)), {0, 0, 600, 800}));
  EXPECT_EQ(trend.minOpenInterest, 100u);
  EXPECT_EQ(trend.maxOpenInterest, 103u);
  const _TickData &day = *trend.Days()[0];
  EXPECT_EQ(day.VolumeGrid()[0].oiValue, 103);
  EXPECT_EQ(day.VolumeGrid()[3].oiValue, 100);
  EXPECT_EQ(day.OiPoints()[0].y, day.OpenInterestToY(100));
}

TEST_F(MultiTrendTest, DaysComeAndGo) {
  CMultiTrend trend(&view_);
  SetTraded(Key(0, 0), 10000);
  std::vector<TRENDDATA> m = Cumulative(Flat(5, 10000));
  trend.SetTodayMinutes(m.data(), 5, Attr(Key(0, 0)));
  trend.AddHistoryDay(m.data(), 3, Attr(Key(0, 0)));
  trend.AddHistoryDay(m.data(), 4, Attr(Key(0, 0)));
  ASSERT_EQ(trend.Days().size(), 3u);
  EXPECT_EQ(trend.Days()[0]->MinuteCount(), 4);
  trend.DropOldestDay();
  EXPECT_EQ(trend.Days()[0]->MinuteCount(), 3);
  trend.KeepTodayOnly();
  ASSERT_EQ(trend.Days().size(), 1u);
  EXPECT_EQ(trend.Days()[0]->MinuteCount(), 5);
  // With recalled days only, today's minutes only name the instrument.
  trend.ClearDays();
  trend.AddHistoryDay(m.data(), 3, Attr(Key(0, 0)));
  trend.SetTodayMinutes(m.data(), 5, Attr(Key(0, 1)));
  ASSERT_EQ(trend.Days().size(), 1u);
  EXPECT_EQ(trend.Days()[0]->stock.index, 1);
  EXPECT_FALSE(trend.SetOverlayMinutes(m.data(), 5, Key(3, 0), 2));
  EXPECT_EQ(trend.Days()[0]->overlayCount, 3);
  EXPECT_EQ(trend.GetPaneRatio(), 0.7f);
  CMultiTrend none(&view_);
  EXPECT_EQ(none.YToPrice(10), -1);
  EXPECT_EQ(none.GetSplitY(), 0);
}

}  // namespace
