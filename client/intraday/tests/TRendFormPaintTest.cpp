// The minute trend's paint: trade marks, panes and frames, time lines,
// recalled days, the line rules, the volume pane and the futures' boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "TRendFormPaintFixture.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "quotelists/QuoteOptions.h"

using namespace painttest;
using rendtest::TestRend;

namespace {

// Paints the minute trend of an index future and a stock and checks the recorded drawing calls,
// and in places the pixels of the back buffer. A test writes the minutes and the traded prices
// first, opens a view on them, and then calls Redraw(true) inside Record. Most expected positions
// come from the view's own layout, such as PricePoints, the grids and the pane rectangles, so they
// are read after the redraw that computes them. Colours are compared as theme numbers through
// Colour, and text widths rest on the fixture's test font.
const STKPTR kFuture = rendtest::Key(1, 0);  // CF (id 2300) IF1005: 1 decimal
const STKPTR kStock = rendtest::Key(0, 0);   // SH (id 1000) 600000: unit 1000, 2 decimals

// Looks up a text and prints the whole recording if it is missing. The failure does not stop the
// test and the result may be null, so callers assert on the pointer before they read through it.
const DrawRecord *Expect(const DrawRecorder &r, const char *text) {
  const DrawRecord *d = r.FindText(text);
  EXPECT_NE(d, nullptr) << text << "\n" << r.Dump();
  return d;
}

class RendPaintTest : public PaintTest {
 protected:
  // Writes the future's minutes from 9:15 on 10 March 2010, the day the fixture sets as market
  // time. It has to run before the view is opened.
  void FutureMinutes(const std::vector<int32_t> &prices, int32_t reference, uint32_t interest = 0) {
    fixtures::WriteTrendFile("CF", "IF1005", fixtures::TrendHead(fixtures::FileTime(2010, 3, 10, 9, 15), reference, reference),
                             intraday_test::Cumulative(prices, 10, interest));
  }
};

TEST_F(RendPaintTest, TradeMarksStandAtTheirPricesWithTheirBoxes) {
  // A price unit other than 1000 must map orders and value positions alike.
  struct Case {
    uint32_t unit;
    int minutes;  // few: the boxes go right; past the middle: left
  } cases[] = {{1000, 20}, {100, 200}, {10, 20}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.unit);
    STKINFO *entry = GetStockInfo(kFuture);
    entry->priceScale = c.unit;
    const int32_t u = static_cast<int32_t>(c.unit);
    // The first two minutes lie at the prices of the order and the positions, so their points give
    // the heights at which the marks' lines are expected.
    std::vector<int32_t> prices = {3500 * u, 3490 * u};
    // The other minutes swing between 3520 and 3480, which keeps 3500 and 3490 inside the grid.
    for (int i = 2; i < c.minutes; ++i) prices.push_back((i % 2 ? 3480 : 3520) * u);
    FutureMinutes(prices, 3500 * u);
    intraday_test::SetTraded(kFuture, 3500 * u, 3480 * u, 3520 * u);
    // The last price sets the profit: (3510 - 3490) x 3 lots x 300 = 18000, a gain for the bought
    // position and the same loss for the sold one.
    intraday_test::Real(kFuture).last = 3510 * u;
    TestRend *view = Open(kFuture, 0, 2);
    // Marks carry their prices in thousandths whatever the instrument's unit is, so 3500000 is
    // 3500.0 in each case.
    view->orderMarks[0] = OrderRecord('0', '1', 2, 3500000);
    view->orderMarks[1] = OrderRecord('1', '3', 1, 99999000);  // above the grid
    view->positionMarks[0] = PositionRecord('0', 3, 3490000, 300);
    view->positionMarks[1] = PositionRecord('1', 3, 3490000, 300);
    // A quantity of 0 ends the list, so the record after it must not be drawn although it is
    // filled in.
    view->positionMarks[2] = PositionRecord('0', 0, 3000000, 300);  // ends the list
    view->positionMarks[3] = PositionRecord('0', 5, 3000000, 300);
    DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
    const _TickData &day = *view->trend.Days().back();
    ASSERT_EQ(day.MinuteCount(), c.minutes);
    const int y3500 = day.PricePoints()[0].y, y3490 = day.PricePoints()[1].y;
    // With equal heights the order's line and the positions' line could not be told apart.
    ASSERT_NE(y3500, y3490);

    const RECT &pane = view->paneRects[0];
    const int left = view->trend.chartRect.left + view->trend.marginLeft + 1;
    const int right = view->trend.chartRect.right - view->trend.marginRight;
    // The boxes change sides once the last minute is past the middle of the pane, so that they
    // keep clear of the newest prices.
    const bool boxesLeft = day.PricePoints()[c.minutes - 1].x > (pane.left + pane.right) / 2;
    EXPECT_EQ(boxesLeft, c.minutes == 200);
    // Test font: 6 pixels a narrow character, 12 a wide one.
    auto boxLeft = [&](int textWidth) {
      return boxesLeft ? pane.left + view->trend.marginLeft : pane.right - textWidth - view->trend.marginRight - 7;
    };

    // Seven narrow characters, two wide ones, a digit and a wide one: 42 + 24 + 6 + 12 = 84
    // pixels, the width used below.
    const DrawRecord *order = Expect(r, "3500.0 买转2手");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->textColor, Colour(44));
    EXPECT_EQ(order->face, "Tahoma");
    EXPECT_EQ(order->points[0].y, y3500 - 15);  // above its line
    EXPECT_EQ(order->points[0].x, boxLeft(84) + 4);
    bool dotted = false;
    // The line must be dotted and run exactly from the inside of the left margin to the right
    // margin at the order's price.
    for (const DrawRecord *d : Lines(r, Colour(44)))
      dotted |= d->penStyle == PS_DOT && d->points[0].y == y3500 && d->points[0].x == left && d->points[1].x == right;
    EXPECT_TRUE(dotted) << r.Dump();

    // Above the top grid line the order lies a pixel under it and its box
    // flips below the line.
    const DrawRecord *high = Expect(r, "99999.0 卖转今1手");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->points[0].y, day.PriceGrid()[0].y1 + 1);

    // Positions: 2 pixels of COLOR45, the profit in currency in COLOR03 or COLOR02.
    const DrawRecord *longText = Expect(r, "3490.0 买3手");
    const DrawRecord *profit = Expect(r, "盈18000");
    const DrawRecord *loss = Expect(r, "亏18000");
    ASSERT_TRUE(longText && profit && loss);
    EXPECT_EQ(longText->textColor, Colour(45));
    EXPECT_EQ(profit->textColor, Colour(3));
    EXPECT_EQ(loss->textColor, Colour(2));
    // The profit follows its label in the same box: the label is 72 pixels wide and the profit 12
    // + 5 x 6 = 42, which gives 114 for the box's text.
    EXPECT_EQ(profit->points[0].x, longText->points[0].x + 72);
    EXPECT_EQ(longText->points[0].x, boxLeft(72 + 42) + 4);
    EXPECT_EQ(r.FindText("5000.0 买5手"), nullptr);
    EXPECT_EQ(r.FindText("3000.0 买5手"), nullptr);
    bool thick = false;
    for (const DrawRecord *d : Lines(r, Colour(45), 2)) thick |= d->points[0].y == y3490 && d->points[1].x == right;
    EXPECT_TRUE(thick);
    // On the long day the price curve has passed the middle and could cover the line there, so the
    // pixels are counted on the short days only.
    if (!boxesLeft) {
      const int mid = (left + right) / 2;
      int rows = 0;
      for (int y = y3490 - 2; y <= y3490 + 2; ++y) rows += Pixel(view, mid, y) == Colour(45);
      // Two of the five rows around the price have the colour, which is the pen's width of 2.
      EXPECT_EQ(rows, 2);
    }
    for (const DrawRecord &d : r.records)
      if (d.op == "Rectangle" && d.penColor == Colour(44) && d.rect.top < y3500 && d.rect.bottom > y3500 - 20) {
        // The box reaches from 16 pixels above the line to just past it, and is the text's 84
        // pixels plus 4 on either side, 92 in all.
        EXPECT_EQ(d.rect.top, y3500 - 16);
        EXPECT_EQ(d.rect.bottom, y3500 + 1);
        EXPECT_EQ(d.rect.right - d.rect.left, 84 + 8);
        EXPECT_EQ(d.brushColor, Colour(1));
      }
    Close(view);  // the next case's minutes load afresh
  }
}

// Draws the same view with the order marks hidden and then shown. The second redraw proves that
// the flag, and not a mark without a place, kept the text away.
TEST_F(RendPaintTest, HiddenMarksAndRecalledDaysDrawNoTradeMarks) {
  FutureMinutes({30000, 30100}, 30000);
  intraday_test::SetTraded(kFuture, 30000, 29900, 30500);
  TestRend *view = Open(kFuture, 0, 2);
  // 3000000 thousandths is 3000.0, the same price as the first minute's 30000 at this future's
  // unit of 10.
  view->orderMarks[0] = OrderRecord('0', '1', 2, 3000000);
  view->Attr.uiFlags |= kFlagNoOrderLines;
  DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
  EXPECT_EQ(r.FindText("3000.0 买转2手"), nullptr);
  view->Attr.uiFlags &= ~kFlagNoOrderLines;
  r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
  EXPECT_NE(r.FindText("3000.0 买转2手"), nullptr);
}

TEST_F(RendPaintTest, OnePaneHasNoVolumePaneAndAThinBottomFrame) {
  WriteMinutes("SH", "600000", {10000, 10100, 10050}, 10000);
  intraday_test::SetTraded(kStock, 10000, 9800, 10200);
  for (uint32_t panes : {1u, 2u}) {
    SCOPED_TRACE(panes);
    TestRend *view = Open(kStock, 0, panes);
    DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
    EXPECT_EQ(r.FindText("成交量") != nullptr, panes == 2);
    EXPECT_NE(r.FindText("分时走势"), nullptr);
    // This line closes the price pane at its bottom, and it is crossed at its middle by the column
    // of pixels counted below.
    const FrameLine &bottom = view->trend.Days()[0]->frameLines[1];
    const int x = (bottom.x1 + bottom.x2) / 2;
    int rows = 0;
    for (int y = bottom.y1 - 3; y <= bottom.y1 + 3; ++y) rows += Pixel(view, x, y) == Colour(14);
    // The frame is one pixel thick with one pane and two with two, so the count of rows equals the
    // number of panes.
    EXPECT_EQ(rows, static_cast<int>(panes));
    bool volumeBars = false;
    for (const DrawRecord *d : Lines(r, Colour(33))) volumeBars = true, (void)d;
    // Lines in COLOR33 are the volume bars, which need the second pane.
    EXPECT_EQ(volumeBars, panes == 2);
  }
}

TEST_F(RendPaintTest, TimeLinesAlternateAndSeveralDaysShowTheirDates) {
  WriteMinutes("SH", "600000", {10000, 10100, 10050}, 10000);
  intraday_test::SetTraded(kStock, 10000, 9800, 10200);
  FutureMinutes({30000, 30100}, 30000);
  intraday_test::SetTraded(kFuture, 30000, 29900, 30500);
  struct Case {
    STKPTR key;
    // The style of the first line depends on the market: the stock begins solid, the future
    // dotted.
    int firstStyle;  // of the first visible line
    int days;
  } cases[] = {{kStock, PS_SOLID, 1}, {kFuture, PS_DOT, 1}, {kStock, PS_SOLID, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.days);
    TestRend *view = Open(c.key, 0, 2, 1400);
    if (c.days == 2) {
      std::vector<TRENDDATA> earlier = intraday_test::Cumulative({10000, 10020});
      ASSERT_TRUE(view->trend.AddHistoryDay(earlier.data(), 2, view->Attr));
      // The added day stands in front of today's, so it gets the date before, and the two date
      // texts differ.
      view->trend.Days()[0]->tradeDay = CDateTime(2010, 3, 9);
    }
    DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
    ASSERT_EQ(view->trend.Days().size(), static_cast<size_t>(c.days));
    for (const _TickData *day : view->trend.Days()) {
      // The first stroke at each visible line, in order: by turns. The
      // first and the last line are drawn again solid.
      std::vector<int> visible;
      for (int t = 0; t < day->TimeLineCount(); ++t)
        if (day->TimeLines()[t].visible) visible.push_back(t);
      // The styles take turns over the visible lines only; a hidden line does not use up a turn.
      int expected = c.firstStyle, seen = 0;
      for (int t : visible) {
        const TimeLine &line = day->TimeLines()[t];
        const bool end = t == visible.front() || t == visible.back();
        for (const DrawRecord &d : r.records) {
          // The first and last lines are left unchecked because a second, solid stroke covers
          // them, but they still count as a turn in the alternation.
          if (end) break;
          // A stroke belongs to the line if it is vertical at its x and starts at its top. The
          // search stops at the first match, since later strokes may lie over it.
          if (d.op == "LineTo" && d.penColor == Colour(12) && d.points[0].x == line.x1 && d.points[1].x == line.x1 &&
              d.points[0].y == line.y1) {
            EXPECT_EQ(d.penStyle, expected) << t;
            ++seen;
            break;
          }
        }
        expected = expected == PS_SOLID ? PS_DOT : PS_SOLID;
      }
      // Among several days only each day's ends are shown.
      EXPECT_TRUE(c.days > 1 || seen >= 2) << seen;
    }
    if (c.days == 2) {
      EXPECT_NE(r.FindText("pf(600000) 最近2日"), nullptr) << r.Dump();
      EXPECT_EQ(r.FindText("10:30"), nullptr);  // the dates stand instead
      for (const _TickData *day : view->trend.Days()) EXPECT_NE(r.FindText(day->dateText), nullptr) << day->dateText;
    }
  }
}

TEST_F(RendPaintTest, ARecalledDayIsTitledWithItsDateOnItsOwnBackground) {
  WriteMinutes("SH", "600000", {10000, 10100, 10050}, 10000);
  intraday_test::SetTraded(kStock, 10000, 9800, 10200);
  TestRend *view = Open(kStock, 0, 2);
  // Today's minutes are removed first, so the recalled day is the only one in the view and decides
  // the title.
  view->trend.ClearDays();
  std::vector<TRENDDATA> recalled = intraday_test::Cumulative({10000, 10100, 10000, 9900});
  ASSERT_TRUE(view->trend.AddHistoryDay(recalled.data(), 4, view->Attr));
  // The date differs from the fixture's market day, 10 March, so the title must come from the day
  // itself.
  view->trend.Days()[0]->tradeDay = CDateTime(2010, 3, 5);
  DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
  const DrawRecord *title = Expect(r, "pf(600000) 2010年3月5日");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->textColor, Colour(30));
  const _TickData &day = *view->trend.Days()[0];
  // Most of a column through either pane is the recalled day's colour.
  const int x = (day.priceRect.left + day.priceRect.right) / 2 + 3;
  int32_t top = 0, bottom = 0;
  day.GetVolumePlotRange(top, bottom);
  for (auto [from, to] : {std::pair{day.priceRect.top + 40, day.priceRect.bottom}, std::pair{top + 1, bottom}}) {
    int shaded = 0;
    for (int y = from; y < to; ++y) shaded += Pixel(view, x, y) == Colour(61);
    // Four fifths is enough, as grid lines and texts may cross the column.
    EXPECT_GT(shaded, (to - from) * 8 / 10) << from;
  }
  // The legend and links begin no nearer than 195 pixels.
  EXPECT_GE(view->legendX, 195);
}

TEST_F(RendPaintTest, LinesEndOnePixelLongerAndStepOverMissingMinutesWithOverlays) {
  // Through the midday break: 121 morning minutes, then the afternoon.
  std::vector<int32_t> prices;
  // The morning ends at 10000 for minute 120 and the afternoon begins at 10200 - 30 = 10170, so
  // the heights on the two sides of the break differ.
  for (int i = 0; i < 130; ++i) prices.push_back(i < 121 ? 10000 + (i % 5) * 20 : 10200 - (i % 3) * 30);
  // Repeating the last price makes the final stroke level, so the extra pixel at its end has the
  // same height as the last point.
  prices.push_back(prices.back());
  WriteMinutes("SH", "600000", prices, 10000);
  intraday_test::SetTraded(kStock, 10000, 9800, 10300);
  WriteMinutes("SH", "000999", intraday_test::Flat(130, 5000), 5000);
  intraday_test::SetTraded(rendtest::Key(0, 2), 5000);
  for (bool overlay : {false, true}) {
    SCOPED_TRACE(overlay);
    TestRend *view = Open(kStock, 0, 2);
    if (overlay) {
      ASSERT_TRUE(view->AddOverlay(rendtest::Key(0, 2), true));
    }
    DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
    const _TickData &day = *view->trend.Days().back();
    const MinutePoint *p = day.PricePoints();
    const int n = day.MinuteCount();
    ASSERT_GT(n, 122);
    int gap = -1;
    // The gap is the first minute whose clock time is not one more than that of the minute before.
    for (int i = 1; i < n && gap < 0; ++i)
      if (p[i].hour * 60 + p[i].minute != p[i - 1].hour * 60 + p[i - 1].minute + 1) gap = i;
    ASSERT_GT(gap, 0);
    // Without a difference in height a level stroke over the break would look the same as a direct
    // one.
    ASSERT_NE(p[gap].y, p[gap - 1].y);
    bool step = false, flatEnd = false;
    for (const DrawRecord *d : Lines(r, Colour(44))) {
      // A step keeps the height of the last morning minute all the way to the x of the first
      // afternoon minute.
      step |= d->points[0].x == p[gap - 1].x && d->points[0].y == p[gap - 1].y && d->points[1].x == p[gap].x &&
              d->points[1].y == p[gap - 1].y;
      // LineTo leaves out its end pixel, so the stroke goes to x + 1 to colour the last minute
      // itself.
      flatEnd |= d->points[1].x == p[n - 1].x + 1 && d->points[1].y == p[n - 1].y;
    }
    // The step appears when another instrument is laid over; alone, the line goes straight to the
    // next point.
    EXPECT_EQ(step, overlay);
    EXPECT_TRUE(flatEnd);
    if (overlay) {
      EXPECT_FALSE(Lines(r, Colour(6)).empty());
    }
  }
}

TEST_F(RendPaintTest, VolumeColoursAndOpenInterestLabelsFollowTheFlags) {
  // The prices rise, fall, stay and rise again. With the colour flag COLOR21 marks a rise and
  // COLOR19 everything else, so both the first minute, equal to the reference 30000, and the
  // unchanged 30050 get COLOR19.
  FutureMinutes({30000, 30100, 30050, 30050, 30200}, 30000, 1200);
  intraday_test::SetTraded(kFuture, 30000, 29900, 30500);
  struct Case {
    uint32_t flags;
    std::vector<COLORREF> bars;  // of the minutes in order
    bool allInterestLabels;
  } cases[] = {
      {0, {Colour(33), Colour(33), Colour(33), Colour(33), Colour(33)}, false},
      // Each bar against the minute before; the first against the reference.
      {kFlagRedGreenVolume, {Colour(19), Colour(21), Colour(19), Colour(19), Colour(21)}, false},
      {kFlagFlatInterest, {Colour(33), Colour(33), Colour(33), Colour(33), Colour(33)}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    TestRend *view = Open(kFuture, 0, 2, 600, 800);
    // The flags are set on the open view, before the redraw that uses them.
    view->Attr.uiFlags = c.flags;
    DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
    const _TickData &day = *view->trend.Days().back();
    int32_t top = 0, bottom = 0;
    day.GetVolumePlotRange(top, bottom);
    std::vector<COLORREF> bars;
    // A minute's bar is the stroke that starts two pixels above the plot's bottom at the minute's
    // x and ends at its volume point. A missing bar makes the list shorter and fails the
    // comparison.
    for (int i = 0; i < day.MinuteCount(); ++i)
      for (const DrawRecord &d : r.records)
        if (d.op == "LineTo" && d.points[0].x == day.VolumePoints()[i].x && d.points[0].y == bottom - 2 &&
            d.points[1].y == day.VolumePoints()[i].y) {
          bars.push_back(d.penColor);
          break;
        }
    EXPECT_EQ(bars, c.bars);
    // The open-interest scale on the right of the volume grid.
    std::vector<int> labelled, visible;
    const int count = day.VolumeGridCount();
    // The last grid line is the bottom of the pane and has no label here.
    for (int g = 0; g + 1 < count; ++g) {
      const GridLine &line = day.VolumeGrid()[g];
      if (!line.visible) continue;
      visible.push_back(g);
      for (const DrawRecord *d : TextsIn(r, Colour(51)))
        if (d->points[0].x == line.x2 + 2 && d->points[0].y == line.y1 - 5) labelled.push_back(g);
    }
    std::vector<int> expected;
    for (int g : visible)
      if (c.allInterestLabels || g <= count / 2) expected.push_back(g);
    EXPECT_EQ(labelled, expected);
    // Makes sure that the default case really leaves labels out, for otherwise both rules would
    // give the same list. With the flag the bound is one higher, so equal sizes pass.
    EXPECT_LT(expected.size(), c.allInterestLabels ? visible.size() + 1 : visible.size());
    EXPECT_NE(r.FindText("持仓量"), nullptr);
  }
}

TEST_F(RendPaintTest, IndexFuturesShowTheBasisAndTheEstimatedDelivery) {
  STKINFO *entry = GetStockInfo(kFuture);  // unit 10, 1 decimal
  // Seven bytes copy the six digits and the closing zero.
  std::memcpy(entry->code, "040105", 7);
  FutureMinutes({30000, 30100, 30050}, 30000);
  intraday_test::SetTraded(kFuture, 30000, 29900, 30500);
  STKREAL &future = intraday_test::Real(kFuture);
  // At a unit of 10 this is 3010.0, while the index below has a unit of 1000, so the basis needs
  // both prices brought to the same scale.
  future.last = 30100;
  future.settle = 30155;  // 3015.5: not a multiple of 100
  const STKPTR index = rendtest::Key(0, 1);  // 000300, unit 1000
  intraday_test::SetTraded(index, 3000000);
  intraday_test::Real(index).last = 3020500;

  TestRend *view = Open(kFuture, 0, 2);
  DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
  const DrawRecord *title = Expect(r, "if(040105)");
  const DrawRecord *caption = Expect(r, "基差: ");
  const DrawRecord *basis = Expect(r, "10.5");  // 3020.5 - 3010.0
  ASSERT_TRUE(title && caption && basis);
  EXPECT_FALSE(caption->underline);
  EXPECT_EQ(basis->textColor, Colour(21));
  // The figure is placed after the caption's measured end, and the legend then starts 6 pixels
  // after the figure but not before 106.
  EXPECT_EQ(basis->points[0].x, caption->textBox.right + 1);
  EXPECT_EQ(view->legendX, std::max(basis->textBox.right + 6, 106));

  const DrawRecord *box = Expect(r, "交割(估)");
  // The settlement shows two decimals although the instrument has one.
  const DrawRecord *price = Expect(r, "3015.50");
  ASSERT_TRUE(box && price);
  EXPECT_EQ(box->face, "Tahoma");
  EXPECT_EQ(box->textColor, Colour(45));
  const int x = view->trend.chartRect.right - view->trend.marginRight + 4;
  EXPECT_EQ(box->points[0].x, x);
  EXPECT_EQ(price->points[0].x, x);
  // The price stands one text height of 12 and one pixel below the heading.
  EXPECT_EQ(price->points[0].y - box->points[0].y, 12 + 1);

  // A settlement of whole hundreds, or another code, draws no box.
  future.settle = 30100;
  r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
  EXPECT_EQ(r.FindText("交割(估)"), nullptr);
  // An index below the future: a negative basis in COLOR19.
  intraday_test::Real(index).last = 3000000;
  r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
  const DrawRecord *negative = Expect(r, "-10.0");
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->textColor, Colour(19));
}

}  // namespace
