// The output lines of an indicator in a pane, by style, with the price
// marks, selection marks, order and position lines, and the hit test.
#include <string>
#include <vector>

#include "indicators/tests/IndexPaintFixture.h"
#include "netclient/LocalLink.h"
#include "platform/gdi/DrawRecorder.h"

namespace paintfix {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;

// Bar k's slot: 6k+1 .. 6k+6 (right edge excluded), its centre 6k+3.
int XL(int k) { return 6 * k + 1; }
int XC(int k) { return 6 * k + 3; }

TEST_F(IndexPaintTest, CandlesByTheirDirection) {
  // A rising and a falling bar, then a doji.
  SetBars({{10, 14, 8, 12, 1}, {12, 13, 9, 10, 1}, {11, 12, 10, 11, 1}});
  Make("K: C, KSTICK;");
  const double low = 0, high = 20;
  Plot(View(low, high));
  // Rising body filled in the rising colour, falling in the falling colour.
  EXPECT_EQ(At(XL(0) + 1, Y(11, low, high)), kRising);
  EXPECT_EQ(At(XL(1) + 1, Y(11, low, high)), kFalling);
  // Wicks at the slot's centre (xL + xR) / 2, up to y(high), down to y(low).
  EXPECT_EQ(At((XL(0) + XL(0) + 5) / 2, Y(13.5, low, high)), kRising);
  EXPECT_EQ(At((XL(0) + XL(0) + 5) / 2, Y(8.5, low, high)), kRising);
  EXPECT_EQ(At(XL(0) + 1, Y(13.5, low, high)), kBack);
  // The doji: one row in the flat colour, the inverse of the background.
  EXPECT_EQ(At(XL(2) + 1, Y(11, low, high)), RGB(255, 255, 255));

  // KLineMode: the rising body framed, the falling one filled.
  Clear();
  CVxIndexView hollow = View(low, high);
  hollow.hollowRising = true;
  Plot(hollow);
  EXPECT_EQ(At(XL(0), Y(11, low, high)), kRising);
  EXPECT_EQ(At(XL(0) + 2, Y(11, low, high)), kBack);
  EXPECT_EQ(At(XL(1) + 2, Y(11, low, high)), kFalling);
}

TEST_F(IndexPaintTest, CandleBodiesOneRowOnePixelAndInverted) {
  // Over [0, 103] a value unit is one pixel.
  SetBars({{50.2, 50.6, 50.2, 50.6, 1}, {10, 20, 10, 20, 1}, {60, 80, 60, 80, 1}});
  Make("K: C, KSTICK;");
  Plot(View(0, 103));
  // A one-row body is a line across the slot in the rising pen.
  for (int x = XL(0); x < XL(0) + 5; ++x) EXPECT_EQ(At(x, 70), kRising) << x;
  EXPECT_EQ(At(XL(0) + 5, 70), kBack);
  EXPECT_EQ(At(XL(1) + 1, 110), kRising);
  EXPECT_EQ(At(XL(1) + 1, 99), kBack);
  // Inverted, the body's rectangle lies a row higher.
  Clear();
  CVxIndexView inverted = View(0, 103);
  inverted.reversed = true;
  Plot(inverted);
  EXPECT_EQ(At(XL(1) + 1, 26), kRising);
  EXPECT_EQ(At(XL(1) + 1, 37), kBack);
  // A slot one pixel wide: a vertical line.
  Clear();
  CVxIndexView narrow = View(0, 103);
  narrow.barWidth = 1;
  Plot(narrow);
  EXPECT_EQ(At(2 * 1 + 1, 105), kRising);  // bar 1 at x = 2 + 1
  EXPECT_EQ(At(2 * 1 + 2, 105), kBack);
}

TEST_F(IndexPaintTest, AZeroSpanPaintsNothing) {
  SetCloses({5, 5, 5});
  Make("A: C, COLORFFFFFF; B: C, COLORSTICK;");
  Plot(View(5, 5));
  EXPECT_EQ(Count(kBack), kW * kH);
  EXPECT_FALSE(index_->HitTest(View(5, 5), POINT{XC(1), 60}));
}

TEST_F(IndexPaintTest, VolumeAtPriceHistogramBehindTheLine) {
  std::vector<double> closes;
  for (int i = 0; i < 10; ++i) closes.push_back(10 + i);
  SetCloses(closes);
  Make("A: C, SSL_VEXOINTERNAL, COLORFFFFFF;");
  Plot(View(10, 20));
  // Six bins of 15 rows (103 / 15), each bin's bar 10 rows from 6 below
  // its top, blended at 72 of 255 over the black picture.
  const COLORREF histogram = At(150, PaneTitleHeight + 6 + 2);
  EXPECT_NE(histogram, kBack);
  EXPECT_LT(GetRValue(histogram), GetRValue(ThemeColors[4]));
  EXPECT_EQ(At(150, PaneTitleHeight + 3), kBack);
  EXPECT_EQ(At(150, PaneTitleHeight + 6 + 11), kBack);
  EXPECT_EQ(At(XC(1), Y(11, 10, 20)), kWhite);
}

TEST_F(IndexPaintTest, BarsTowersSticksAndDots) {
  SetBars({{10, 14, 8, 12, 50}, {12, 13, 9, 10, 80}, {11, 12, 10, 11, 20}});
  const double low = 0, high = 20;
  // BARSTICK: the high-low line at m, the open tick left of it, the close tick to xR.
  Make("K: C, BARSTICK;");
  Plot(View(low, high));
  const int m = (XL(0) + XL(0) + 5) / 2, t = (m - XL(0)) * 3 / 5;
  EXPECT_EQ(At(m, Y(13, low, high)), kRising);
  EXPECT_EQ(At(m - t, Y(10, low, high)), kRising);
  EXPECT_EQ(At(m - t - 1, Y(10, low, high)), kBack);
  EXPECT_EQ(At(XL(0) + 4, Y(12, low, high)), kRising);

  // VOLSTICK and COLORSTICK from the base clamped into the range.
  Clear();
  Make("V: VOL, VOLSTICK;");
  Plot(View(10, 100));
  EXPECT_EQ(At(XL(0) + 1, Y(30, 10, 100)), kRising);
  EXPECT_EQ(At(XL(0) + 1, kH - 1), kRising);  // from the range's bottom
  EXPECT_EQ(At(XL(1) + 1, Y(70, 10, 100)), kFalling);
  Clear();
  Make("A: C - 11, COLORSTICK;");
  Plot(View(-2, 2));
  EXPECT_EQ(At(XC(0), Y(0.5, -2, 2)), kRising);
  EXPECT_EQ(At(XC(1), Y(-0.5, -2, 2)), kFalling);

  // The dots at (xC, y(v)) in the line colour.
  Clear();
  Make("A: C, CIRCLEDOT, COLORFFFFFF; B: C + 4, CROSSDOT, COLOR00FFFF; D: C + 8, POINTDOT, LINETHICK3, COLORFF0000;");
  Plot(View(0, 30));
  const int y = Y(12, 0, 30);
  EXPECT_EQ(At(XC(0), y - 2), RGB(255, 255, 255));  // the ring's top
  EXPECT_EQ(At(XC(0), y), kBack);                    // its hollow centre
  EXPECT_EQ(At(XC(0) + 1, Y(16, 0, 30) + 1), RGB(255, 255, 0));
  EXPECT_EQ(At(XC(0), Y(20, 0, 30)), RGB(0, 0, 255));
}

TEST_F(IndexPaintTest, TowerBlocksAndTheirHits) {
  // Rising, then a drop below the block: a rising and a falling block.
  SetBars({{10, 12, 9, 11, 1}, {11, 13, 10, 12, 1}, {12, 12, 8, 9, 1}});
  Make("T: C, TOWERSTICK;");
  Plot(View(0, 20));
  const CVxTowerRecord *r = index_->vars[0].TowerRecords();
  ASSERT_NE(r, nullptr);
  ASSERT_GT(r[2].kind, 2);
  const int yc = Y(r[2].c / 100.0, 0, 20);
  EXPECT_EQ(At(XL(2) + 2, yc), kFalling);
  EXPECT_EQ(At(XL(1) + 2, Y(11.5, 0, 20)), kRising);
  for (POINT p : {POINT{XL(2) + 2, yc}, POINT{XL(1) + 2, Y(11.5, 0, 20)}})
    EXPECT_TRUE(index_->HitTest(View(0, 20), p)) << p.y;
  EXPECT_FALSE(index_->HitTest(View(0, 20), POINT{XL(2) + 2, 30}));
}

TEST_F(IndexPaintTest, LinesBreakWhereAChartBarHasNoDataBar) {
  SetCloses({10, 11, 12, 13, 14});
  Make("A: C, COLORFFFFFF;");
  // The chart has a sixth time between bars 2 and 3 that the indicator lacks.
  std::vector<uint32_t> axis{times_[0], times_[1], times_[2], times_[2] + 1, times_[3], times_[4]};
  CVxIndexView view = View(0, 20);
  view.timeAxis = axis.data();
  view.timeCount = view.visible = 6;
  Plot(view);
  EXPECT_EQ(At(XC(1), Y(11, 0, 20)), RGB(255, 255, 255));
  EXPECT_EQ(At(XC(4), Y(13, 0, 20)), RGB(255, 255, 255));
  // Nothing over the gap between chart bars 2 and 4.
  EXPECT_EQ(Count(RGB(255, 255, 255), RECT{XC(2) + 1, 0, XC(4), kH}), 0);
  // A value that is not finite ends a run and draws nothing.
  Clear();
  Make("A: C, COLORFFFFFF;");
  index_->vars[0].values[2] = NAN;
  Plot(View(0, 20));
  EXPECT_EQ(Count(RGB(255, 255, 255), RECT{XC(1) + 1, 0, XC(3), kH}), 0);
}

TEST_F(IndexPaintTest, AntiAliasedOnlyAtThicknessOneWhenAllowed) {
  SetCloses({10, 13, 11});
  struct Case {
    const char *formula;
    bool allowed, smooth;
  } cases[] = {{"A: C, COLORFFFFFF;", true, true},
               {"A: C, COLORFFFFFF;", false, false},
               {"A: C, COLORFFFFFF, LINETHICK2;", true, false}};
  for (const Case &c : cases) {
    Clear();
    Make(c.formula);
    CVxIndexView view = View(0, 20);
    view.antialias = c.allowed;
    Plot(view);
    int blended = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = XC(0); x < XC(1); ++x) {
        const COLORREF p = At(x, y);
        blended += p != kBack && p != RGB(255, 255, 255);
      }
    EXPECT_EQ(blended > 0, c.smooth) << c.formula << c.allowed;
  }
}

TEST_F(IndexPaintTest, HiddenLinesAreNeitherDrawnNorHit) {
  SetCloses({10, 10, 10});
  Make("A: C, COLORSYSCOLOR00;");
  Plot(View(0, 20));
  EXPECT_EQ(Count(kBack), kW * kH);
  EXPECT_FALSE(index_->HitTest(View(0, 20), POINT{XC(1), Y(10, 0, 20)}));
}

TEST_F(IndexPaintTest, HitTestAtEachStylesTolerance) {
  SetBars({{10, 14, 8, 12, 50}, {12, 13, 9, 10, 80}, {11, 12, 10, 11, 20}});
  struct Case {
    const char *formula;
    double low, high;
    POINT in, out;
  } cases[] = {
      {"K: C, KSTICK;", 0, 20, {XL(0) - 1, Y(14, 0, 20) - 1}, {XL(0) - 2, Y(12, 0, 20)}},
      {"A: C - 11, COLORSTICK;", -2, 2, {XC(0) + 1, Y(0.5, -2, 2)}, {XC(0) + 2, Y(0.5, -2, 2)}},
      {"V: VOL, VOLSTICK;", 0, 100, {XL(0) + 5, Y(40, 0, 100)}, {XL(0) + 2, Y(50, 0, 100) - 2}},
      {"A: C, CIRCLEDOT;", 0, 20, {XC(1) + 3, Y(10, 0, 20) - 3}, {XC(1) + 4, Y(10, 0, 20)}},
      {"A: C;", 0, 20, {XC(0) + 3, (Y(12, 0, 20) + Y(10, 0, 20)) / 2 + 2}, {XC(0) + 3, 30}},
  };
  for (const Case &c : cases) {
    Make(c.formula);
    EXPECT_TRUE(index_->HitTest(View(c.low, c.high), c.in)) << c.formula;
    EXPECT_FALSE(index_->HitTest(View(c.low, c.high), c.out)) << c.formula;
  }
}

TEST_F(IndexPaintTest, SelectionMarksInvertAndPaintingTwiceRestores) {
  std::vector<double> closes;
  for (int i = 0; i < 30; ++i) closes.push_back(10);
  SetCloses(closes);
  Make("A: C, COLORFFFFFF;");
  auto picture = [&] {
    std::vector<COLORREF> v;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) v.push_back(At(x, y));
    return v;
  };
  Plot(View(0, 20));
  const std::vector<COLORREF> plain = picture();
  index_->selected = true;
  Plot(View(0, 20));
  const int y = Y(10, 0, 20);
  // Marks at the first point and then at least 70 pixels on: x 3, 75, 147.
  EXPECT_EQ(At(XC(0) - 2, y + 2), RGB(255, 255, 255));
  EXPECT_EQ(At(XC(12) - 2, y + 2), RGB(255, 255, 255));
  EXPECT_EQ(At(XC(11), y + 2), kBack);
  EXPECT_EQ(At(XC(24), y + 2), RGB(255, 255, 255));
  // The line's own row is inverted to black under a mark.
  EXPECT_EQ(At(XC(0) + 1, y), kBack);
  // XOR: the picture differs from the plain one only in the marks' squares,
  // each of its pixels inverted there.
  const std::vector<COLORREF> marked = picture();
  for (int yy = 0; yy < kH; ++yy)
    for (int xx = 0; xx < kW; ++xx) {
      const size_t k = static_cast<size_t>(yy * kW + xx);
      bool inMark = false;
      for (int c : {XC(0), XC(12), XC(24)}) inMark = inMark || (std::abs(xx - c) <= 2 && std::abs(yy - y) <= 2);
      EXPECT_EQ(marked[k], inMark ? plain[k] ^ 0xFFFFFF : plain[k]) << xx << "," << yy;
    }
}

TEST_F(IndexPaintTest, HighestAndLowestPriceMarks) {
  SetBars({{10, 12, 9, 11, 1}, {11, 15.5, 10, 14, 1}, {14, 14, 6.25, 7, 1}, {7, 9, 7, 8, 1}});
  Make("K: C, KSTICK;");
  DrawRecorder log;
  CVxIndexView view = View(0, 20);
  view.factor = 2;
  {
    ScopedDrawRecording on(log);
    Plot(view);
  }
  const auto *high = log.FindText("31.00");
  const auto *low = log.FindText("12.50");
  ASSERT_NE(high, nullptr) << log.Dump();
  ASSERT_NE(low, nullptr) << log.Dump();
  EXPECT_EQ(high->textColor, ThemeColors[42]);
  // Bar 1's centre m = 9 leaves no room on the left: the text is on the right.
  const int m = (XL(1) + XL(1) + 5) / 2;
  EXPECT_EQ(high->points[0].x, m + 13);
  EXPECT_EQ(At(m + 1, Y(15.5, 0, 20)), kText);
  EXPECT_EQ(At(m + 11, Y(15.5, 0, 20)), kText);
  // A line with its own colour has none.
  Make("K: C, KSTICK, COLORFFFFFF;");
  log.Clear();
  {
    ScopedDrawRecording on(log);
    Plot(view);
  }
  EXPECT_EQ(log.FindText("31.00"), nullptr);
}

LinkPosition Position(char direction, int32_t volume, int32_t price1000, double multiplier) {
  LinkPosition p{};
  p.detail[0] = static_cast<uint8_t>(direction);
  std::memcpy(p.detail + 4, &volume, 4);
  std::memcpy(p.detail + 8, &price1000, 4);
  std::memcpy(p.detail + 12, &multiplier, 8);
  return p;
}
LinkPosition Order(char direction, char offset, int32_t volume, int32_t price1000) {
  LinkPosition p{};
  p.detail[4] = static_cast<uint8_t>(direction);
  p.detail[5] = static_cast<uint8_t>(offset);
  std::memcpy(p.detail + 8, &volume, 4);
  std::memcpy(p.detail + 16, &price1000, 4);
  return p;
}

TEST_F(IndexPaintTest, OrderAndPositionLabels) {
  info_.decimals = 0;
  SetCloses({3490, 3500, 3530});
  Make("A: C;");
  struct Case {
    char direction;
    double last;
    const char *profit;
    COLORREF colour;
  } cases[] = {{'0', 3510, "盈200", kRising}, {'1', 3510, "亏200", kFalling}, {'0', 0, "盈0", kRising}};
  for (const Case &c : cases) {
    LinkPosition positions[4] = {Position(c.direction, 2, 3500000, 10)};
    LinkPosition orders[4] = {Order('0', '0', 5, 3520000), Order('1', '3', 1, 3525000)};
    CVxPlotMarks marks;
    marks.positions = positions;
    marks.positionCount = 4;
    marks.orders = orders;
    marks.orderCount = 4;
    marks.latestPrice = c.last;
    DrawRecorder log;
    {
      ScopedDrawRecording on(log);
      Plot(View(3480, 3540), marks);
    }
    std::vector<std::string> texts;
    for (const auto *t : log.Texts())
      if (t->face == "Tahoma") texts.push_back(t->text);
    const std::string position = c.direction == '0' ? "3500 买2手" : "3500 卖2手";
    EXPECT_EQ(texts, (std::vector<std::string>{"3520 买订5手", "3525 卖转今1手", position, c.profit})) << c.profit;
    const auto *profit = log.FindText(c.profit);
    ASSERT_NE(profit, nullptr);
    EXPECT_EQ(profit->textColor, c.colour);
    EXPECT_EQ(profit->fontHeight, -12);
  }
}

TEST_F(IndexPaintTest, ALabelBoxNearTheTitleStripGoesBelowItsLine) {
  info_.decimals = 0;
  SetCloses({3490, 3500, 3530});
  Make("A: C;");
  LinkPosition orders[4] = {Order('0', '0', 5, 3539000), Order('0', '0', 5, 3500000)};
  CVxPlotMarks marks;
  marks.orders = orders;
  marks.orderCount = 4;
  DrawRecorder log;
  {
    ScopedDrawRecording on(log);
    Plot(View(3480, 3540), marks);
  }
  const auto *nearTop = log.FindText("3539 买订5手");
  const auto *lower = log.FindText("3500 买订5手");
  ASSERT_NE(nearTop, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(nearTop->points[0].y, Y(3539, 3480, 3540));
  EXPECT_EQ(lower->points[0].y, Y(3500, 3480, 3540) - 15);
  // The walk stops at the count it is given.
  LinkPosition many[2] = {Order('0', '0', 5, 3500000), Order('0', '0', 7, 3510000)};
  marks.orders = many;
  marks.orderCount = 1;
  log.Clear();
  {
    ScopedDrawRecording on(log);
    Plot(View(3480, 3540), marks);
  }
  EXPECT_EQ(log.FindText("3510 买订7手"), nullptr);
}

}  // namespace
}  // namespace paintfix
