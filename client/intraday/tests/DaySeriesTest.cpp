// The day series: intake, the session axis, extremes and the mappings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "IntradayFixture.h"
#include "charts/TrendIncrements.h"
#include "intraday/GridMapping.h"
#include "intraday/PriceDivisor.h"
#include "intraday/SessionAxis.h"
#include "intraday/TickData.h"
#include "views/FrameMessages.h"

using namespace intraday_test;

namespace {

class DaySeriesTest : public IntradayTest {};

TEST_F(DaySeriesTest, PriceDivisorAndIncrements) {
  struct Case {
    uint32_t unit;
    int decimals, divisor;
  } cases[] = {{1000, 2, 10}, {100, 2, 1}, {10000, 1, 1000}, {1, 0, 1}, {10, 3, 1}, {100000, 2, 1000}};
  for (const Case &c : cases) EXPECT_EQ(PriceDivisorOf(c.unit, c.decimals), c.divisor) << c.unit << " " << c.decimals;
  EXPECT_EQ(GetPriceDivisor(Key(0, 0)), 10);
  EXPECT_EQ(GetPriceDivisor(Key(0, 77)), 0);  // no such instrument

  std::vector<TRENDDATA> totals = Cumulative({100, 101, 102}, 10);
  totals[2].volume = 5;  // a falling total
  totals[2].amount = 1;
  TRENDDATA out[3];
  EXPECT_EQ(CopyTrendAsIncrements(Key(0, 0), totals.data(), 0, out), 0);
  ASSERT_EQ(CopyTrendAsIncrements(Key(0, 0), totals.data(), 3, out), 3);
  EXPECT_EQ(+out[0].volume, 10);
  EXPECT_EQ(+out[1].volume, 10);
  EXPECT_EQ(+out[1].amount, 20 * 101 - 10 * 100);
  EXPECT_EQ(+out[2].volume, 0);
  EXPECT_EQ(+out[2].amount, 0);
}

TEST_F(DaySeriesTest, IntakeKeepsPerMinuteAmountsAndNeverMoreThanADay) {
  _TickData day;
  std::vector<TRENDDATA> totals = Cumulative(Flat(1500, 1000), 3);
  ASSERT_TRUE(day.SetMinutes(totals.data(), static_cast<int>(totals.size()), Key(0, 0)));
  EXPECT_EQ(day.MinuteCount(), kDayMinuteCapacity);
  EXPECT_EQ(+day.Minutes()[kDayMinuteCapacity - 1].volume, 3);
  ASSERT_TRUE(day.SetOverlayMinutes(2, totals.data(), 1500, Key(1, 0)));
  EXPECT_EQ(day.overlayMinuteCount[2], kDayMinuteCapacity);
  EXPECT_EQ(day.overlayCount, 3);
  EXPECT_TRUE(day.hasOverlays);
  // A tail update takes the records before it as the base of the increments.
  totals[kDayMinuteCapacity - 1].volume += 7;
  ASSERT_TRUE(day.UpdateMinutes(totals.data(), kDayMinuteCapacity, Key(0, 0), kDayMinuteCapacity - 1));
  EXPECT_EQ(+day.Minutes()[kDayMinuteCapacity - 1].volume, 10);
  EXPECT_EQ(+day.Minutes()[kDayMinuteCapacity - 2].volume, 3);
  EXPECT_TRUE(day.SetMinutes(nullptr, 0, Key(0, 0)));
  EXPECT_EQ(day.MinuteCount(), 0);
}

TEST_F(DaySeriesTest, AxisSearches) {
  const AxisSlot axis[] = {{30, 9}, {31, 9}, {0, 10}, {30, 11}, {1, 13}};
  struct Case {
    uint32_t hour, minute;
    int slot, insert;
  } cases[] = {
      {9, 30, 0, 0}, {9, 0, -1, 0}, {9, 31, 1, 1}, {9, 45, -1, 2}, {10, 0, 2, 2},
      {11, 30, 3, 3}, {13, 1, 4, 4}, {13, 2, -1, 5}, {24, 0, -1, 5},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FindAxisSlot(axis, 5, c.minute, c.hour), c.slot) << c.hour << ":" << c.minute;
    EXPECT_EQ(FindAxisInsertPos(axis, 5, c.minute, c.hour), c.insert) << c.hour << ":" << c.minute;
  }
  EXPECT_EQ(FindAxisSlot(axis, 0, 30, 9), -1);
  EXPECT_EQ(FindAxisInsertPos(axis, 0, 30, 9), 0);
}

TEST_F(DaySeriesTest, SessionAxisOfAStockDay) {
  int32_t clock[300];
  const TMarketData &sh = *MarketDataList[0];
  ASSERT_EQ(SessionSlotCount(sh, 0), 241);
  ASSERT_EQ(SessionSlotMinutes(sh, 0, 241, 0, clock, 300), 241);
  EXPECT_EQ(clock[0], 9 * 60 + 30);
  EXPECT_EQ(clock[119], 11 * 60 + 29);
  EXPECT_EQ(clock[120], 11 * 60 + 30);  // the first afternoon slot
  EXPECT_EQ(clock[121], 13 * 60 + 1);
  EXPECT_EQ(clock[240], 15 * 60);
  for (int k : {0, 119, 120, 121, 240}) EXPECT_EQ(SessionSlotMinute(sh, 0, 241, 0, k), clock[k]) << k;
}

// Slot times of the price points after a layout with overlays.
std::vector<std::pair<int, int>> Times(const MinutePoint *points, std::initializer_list<int> slots) {
  std::vector<std::pair<int, int>> out;
  for (int k : slots) out.push_back({points[k].hour, points[k].minute});
  return out;
}

TEST_F(DaySeriesTest, OverlaysMergeOnOneAxisInTheInstrumentsTime) {
  StandInView view;
  MainWindowProbe main;
  // A stock over a contract with a night session: the stock's day moves past
  // the night (hours 24-47).
  {
    CMultiTrend trend(&view);
    SetTraded(Key(0, 0), 10000);
    SetTraded(Key(2, 0), 3000);
    std::vector<TRENDDATA> stock = Cumulative(Flat(241, 10000)), night = Cumulative(Flat(571, 3000));
    trend.SetTodayMinutes(stock.data(), 241, Attr(Key(0, 0)));
    ASSERT_TRUE(trend.SetOverlayMinutes(night.data(), 571, Key(2, 0), 0));
    ASSERT_TRUE(view.Layout(trend, Attr(Key(0, 0))));
    const _TickData &day = *trend.Days()[0];
    EXPECT_EQ(day.overlayNightShift, -1);
    EXPECT_EQ(Times(day.PricePoints(), {0, 120, 240}),
              (std::vector<std::pair<int, int>>{{33, 30}, {35, 30}, {39, 0}}));
    EXPECT_EQ(Times(day.OverlayPoints(0), {0, 330}), (std::vector<std::pair<int, int>>{{21, 0}, {26, 30}}));
    // The axis is sorted and holds each slot once; every point sits on it.
    const AxisSlot *axis = day.TimeAxis();
    for (int i = 1; i < day.TimeAxisCount(); ++i)
      ASSERT_TRUE(axis[i - 1].hour < axis[i].hour || (axis[i - 1].hour == axis[i].hour && axis[i - 1].minute < axis[i].minute));
    ASSERT_GE(FindAxisSlot(axis, day.TimeAxisCount(), 30, 33), 0);
    // 33:30 of both lines on one slot.
    EXPECT_EQ(Times(day.OverlayPoints(0), {360}), (std::vector<std::pair<int, int>>{{33, 30}}));
    EXPECT_EQ(day.PricePoints()[0].x, day.OverlayPoints(0)[360].x);
    EXPECT_LT(day.OverlayPoints(0)[0].x, day.PricePoints()[0].x);
  }
  // An overlay from another zone: London's 01:00 is 09:00 here.
  {
    CMultiTrend trend(&view);
    SetTraded(Key(1, 0), 30000);
    SetTraded(Key(3, 0), 700);
    std::vector<TRENDDATA> future = Cumulative(Flat(271, 30000)), london = Cumulative(Flat(361, 700));
    trend.SetTodayMinutes(future.data(), 271, Attr(Key(1, 0)));
    trend.SetOverlayMinutes(london.data(), 361, Key(3, 0), 0);
    ASSERT_TRUE(view.Layout(trend, Attr(Key(1, 0))));
    const _TickData &day = *trend.Days()[0];
    EXPECT_EQ(day.overlayNightShift, 0);
    EXPECT_EQ(Times(day.OverlayPoints(0), {0, 360}), (std::vector<std::pair<int, int>>{{9, 0}, {15, 0}}));
    EXPECT_EQ(day.TimeAxis()[0].hour, 9u);
    EXPECT_EQ(day.TimeAxis()[0].minute, 0u);
  }
  EXPECT_EQ(main.Take(WM_OVERLAY_ERROR), 0);
  EXPECT_EQ(view.drops, 0);
}

TEST_F(DaySeriesTest, AnAxisLongerThanADayIsRefusedAfterTheLayout) {
  StandInView view;
  MainWindowProbe main;
  CMultiTrend trend(&view);
  SetTraded(Key(0, 0), 10000);
  SetTraded(Key(2, 0), 3000);
  SetTraded(Key(4, 0), 500);
  std::vector<TRENDDATA> stock = Cumulative(Flat(241, 10000)), night = Cumulative(Flat(571, 3000)),
                         allDay = Cumulative(Flat(1441, 500));
  trend.SetTodayMinutes(stock.data(), 241, Attr(Key(0, 0)));
  trend.SetOverlayMinutes(night.data(), 571, Key(2, 0), 0);
  trend.SetOverlayMinutes(allDay.data(), 1441, Key(4, 0), 1);
  // The view learns of it only once the layout has returned, so nothing
  // re-enters the layout from inside it.
  trend.SetChartRect({0, 0, 600, 400});
  EXPECT_FALSE(trend.Layout(Attr(Key(0, 0)), 60, 50, 18, 30, 16));
  EXPECT_TRUE(trend.OverlaysRefused());
  EXPECT_EQ(view.drops, 0);
  EXPECT_FALSE(view.Layout(trend, Attr(Key(0, 0))));
  EXPECT_EQ(view.drops, 1);
  EXPECT_EQ(main.Take(WM_OVERLAY_ERROR), 2);  // once per refused layout
  EXPECT_FALSE(trend.OverlaysRefused());
  EXPECT_TRUE(view.Layout(trend, Attr(Key(0, 0))));
  EXPECT_EQ(trend.Days()[0]->overlayCount, 0);
  EXPECT_EQ(main.Take(WM_OVERLAY_ERROR), 0);
}

TEST_F(DaySeriesTest, Extremes) {
  SetTraded(Key(0, 0), 10000);
  _TickData day;
  std::vector<TRENDDATA> m = Cumulative({9000, 9500});
  day.SetMinutes(m.data(), 1, Key(0, 0));
  EXPECT_EQ(day.GetMaxPrice(10000), 9000);  // one minute: its price
  EXPECT_EQ(day.GetMinPrice(10000), 9000);
  day.SetMinutes(m.data(), 2, Key(0, 0));
  EXPECT_EQ(day.GetMaxPrice(10000), 10000);  // never below the reference
  EXPECT_EQ(day.GetMinPrice(10000), 9000);
  EXPECT_EQ(day.GetMaxPrice(0), 9500);
  _TickData empty;
  EXPECT_EQ(empty.GetMaxPrice(10000), 0);
  EXPECT_EQ(empty.GetMaxVolume(), 0);

  // A main index reaches its unweighted line (change in 1/10000 of the reference).
  std::vector<TRENDDATA> index = Cumulative({10000, 10000, 10000});
  index[1].count2 = static_cast<uint32_t>(5000);
  index[2].count2 = static_cast<uint32_t>(-5000);
  day.SetMinutes(index.data(), 3, Key(0, 1));
  EXPECT_EQ(day.GetMaxPrice(10000), 15000);
  EXPECT_EQ(day.GetMinPrice(10000), 5000);

  // Absolute overlays widen the range, in the instrument's units.
  std::vector<TRENDDATA> over = Cumulative({300, 420});  // unit 100 of "ca3m": 3.00 and 4.20
  day.SetMinutes(m.data(), 2, Key(0, 0));
  day.SetOverlayMinutes(0, over.data(), 2, Key(3, 0));
  EXPECT_EQ(day.GetMaxPrice(0), 9500);
  OverlayAxisAbsolute = true;
  EXPECT_EQ(day.GetMaxPrice(0), 9500);
  EXPECT_EQ(day.GetMinPrice(0), 3000);

  // Open-interest gaps take the minute after them, walking backwards.
  std::vector<TRENDDATA> oi = Cumulative(Flat(6, 100));
  const uint32_t interests[] = {5, 0, 0, 8, 0, 0};
  for (int i = 0; i < 6; ++i) oi[i].openInterest = interests[i];
  oi[5].openInterest = 9;
  day.SetMinutes(oi.data(), 6, Key(0, 0));
  day.FillOpenInterestGaps();
  std::vector<uint32_t> filled;
  for (int i = 0; i < 6; ++i) filled.push_back(+day.Minutes()[i].openInterest);
  EXPECT_EQ(filled, (std::vector<uint32_t>{5, 8, 8, 8, 9, 9}));
  EXPECT_EQ(day.GetMinOpenInterest(), 5u);
  EXPECT_EQ(day.GetMaxOpenInterest(), 9u);
  // A later change of the minute after a gap run reaches the whole run.
  oi[5].openInterest = 12;
  day.UpdateMinutes(oi.data(), 6, Key(0, 0), 5);
  day.FillOpenInterestGaps();
  EXPECT_EQ(+day.Minutes()[4].openInterest, 12u);
  EXPECT_EQ(+day.Minutes()[3].openInterest, 8u);
  EXPECT_EQ(day.GetMaxOpenInterest(), 12u);
}

TEST_F(DaySeriesTest, ValuesThatAreNotNumbersAreBoundedWhereTheyEnter) {
  SetTraded(Key(0, 1), 10000);
  _TickData day;
  // A damaged running total adds nothing, whole or in a tail update.
  std::vector<TRENDDATA> m = Cumulative(Flat(4, 10000), 10);
  m[0].amount = NAN;
  m[1].volume = NAN;
  m[3].volume = INFINITY;
  ASSERT_TRUE(day.SetMinutes(m.data(), 4, Key(0, 0)));
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isfinite(day.Minutes()[i].volume)) << i;
    EXPECT_TRUE(std::isfinite(day.Minutes()[i].amount)) << i;
  }
  EXPECT_EQ(+day.Minutes()[0].volume, 10);
  EXPECT_EQ(+day.Minutes()[1].volume, 0);
  EXPECT_EQ(+day.Minutes()[3].volume, 0);
  m[3].volume = NAN;
  ASSERT_TRUE(day.UpdateMinutes(m.data(), 4, Key(0, 0), 3));
  EXPECT_EQ(+day.Minutes()[3].volume, 0);
  EXPECT_EQ(day.GetMaxVolume(), 10);
  // An unweighted change past what a price holds stays a price.
  std::vector<TRENDDATA> index = Cumulative({10000, 10000});
  index[1].count2 = static_cast<uint32_t>(INT32_MAX);
  day.SetMinutes(index.data(), 2, Key(0, 1));
  EXPECT_EQ(day.GetMaxPrice(10000), INT32_MAX);
}

// Five price lines 100, 90, 80, 70, 60 at y 10, 30, 50, 70, 90.
std::vector<GridLine> Lines() {
  std::vector<GridLine> lines(5);
  for (int i = 0; i < 5; ++i) {
    lines[i].y1 = lines[i].y2 = 10 + 20 * i;
    lines[i].value = static_cast<float>(100 - 10 * i);
    lines[i].oiValue = 400 - 100 * i;
  }
  return lines;
}

TEST_F(DaySeriesTest, ValuesAndPixels) {
  const std::vector<GridLine> g = Lines();
  struct Case {
    double value;
    int32_t y;
  } toY[] = {
      {101, 11},  // above the top line
      {100, 11},  // the first interval: an offset of dy becomes dy - 1
      {95, 20}, {85, 40}, {80, 50},
      {60.5, 89},
      {60, 88},  // the last interval: an offset of 0 becomes 2
      {59, 88},  // below the bottom line
  };
  for (const Case &c : toY) EXPECT_EQ(GridValueToY(g.data(), g.data(), 5, c.value), c.y) << c.value;
  // Another scale on the same lines.
  std::vector<GridLine> other = g;
  for (GridLine &l : other) l.value /= 10;
  EXPECT_EQ(GridValueToY(g.data(), other.data(), 5, 9.5), 20);

  struct Back {
    int32_t y;
    double value;
  } toValue[] = {{9, -1}, {10, 100}, {11, 99}, {15, 97}, {30, 90}, {89, 60}, {90, 60}, {91, -1}};
  for (const Back &b : toValue) EXPECT_EQ(GridYToValue(g.data(), 5, b.y), b.value) << b.y;

  struct Interest {
    int64_t oi;
    int32_t y;
  } toOi[] = {{400, 11}, {350, 20}, {150, 60}, {0, 90}, {500, 90}, {-1, 90}};
  for (const Interest &i : toOi) EXPECT_EQ(GridInterestToY(g.data(), 5, i.oi), i.y) << i.oi;
}

}  // namespace
