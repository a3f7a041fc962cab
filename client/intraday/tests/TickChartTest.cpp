// The tick chart's series: zoom, the window of ticks, the price grid search,
// the volume and open-interest grids, the average line, the cursor, the
// buffers and the small panes. A futures market of two contracts: "cu" with
// unit 100 and 2 decimals (divisor 1), "au" with unit 1000 (divisor 10).
#include <gtest/gtest.h>

#include <vector>

#include "foundation/FencedHeap.h"
#include "intraday/TickChart.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/DataFixtures.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/win/WinHeap.h"
#include "platform/win/WinMessageBox.h"
#include "views/ViewAttr.h"

using platform::testing::TempDir;

namespace {

class TickChart : public ::testing::Test {
 public:
  void SetUp() override {
    fixtures::WriteNameTable("SF", {fixtures::MakeStock(0, "cu", "Cu"), fixtures::MakeStock(0, "au", "Au", 1000)});
    fixtures::LoadMarkets(
        {fixtures::MakeMarket(3000, 1, "SF", 8, 4, 900, 1500, {{100, "F", {{900, 1130}, {1330, 1500}}}})});
    SetReference(0, 1000);
    SetReference(1, 12340);
    platform::HeadlessMessageBoxes().Clear();
  }

  static void SetReference(uint16_t index, int32_t settle) {
    STKREAL *real = GetStockRealData(STKPTR(0, 0, index));
    ASSERT_NE(real, nullptr);
    real->preSettle = settle;
  }

  static VIEW_ATTR_15 Attr(uint16_t index = 0) {
    VIEW_ATTR_15 attr;
    attr.kind = kViewIntraday;
    attr.stock = KeyBytes{0, 0, index};
    attr.uiFlags = 0;
    return attr;
  }

  // 100 pixels of plot at 1 pixel a tick: a capacity of 100, 90 following.
  void Lay(_Tick &tick, int height = 300, float ratio = 0.7f, uint16_t index = 0) {
    tick.zoom = 1.0f;
    tick.paneRatio = ratio;
    tick.SetGeometry(RECT{0, 0, 160, height}, 40, 20, 18, 16);
    ASSERT_TRUE(tick.Layout(Attr(index)));
  }

  static std::vector<TICKREC> Ticks(int count, int32_t price = 1000, double volume = 1, uint32_t interest = 0) {
    std::vector<TICKREC> ticks;
    for (int i = 0; i < count; ++i) ticks.push_back(fixtures::Tick(0, 1, price, volume, interest));
    return ticks;
  }

  TempDir dir_;
  fixtures::MarketTableScope table_;
};

TEST_F(TickChart, ZoomLevelsFromTheSettings) {
  struct Case {
    int level;
    float zoom;
  };
  for (Case c : {Case{0, 0.25f}, Case{1, 0.5f}, Case{2, 1.0f}, Case{5, 4.0f}, Case{7, 6.0f}, Case{-3, 4.0f}})
    EXPECT_EQ(TickZoomFromLevel(c.level), c.zoom) << c.level;

  EXPECT_EQ(_Tick().zoom, 4.0f) << "no setting: level 5";
  TempDir::Write("../cfg/clrfont.ini", fixtures::IniText({"[Parameter]", "TickZoomLevel=1"}));
  _Tick tick;
  EXPECT_EQ(tick.zoom, 0.5f);
  EXPECT_EQ(tick.firstTick, -1);
  EXPECT_EQ(tick.splitY, -1);
  EXPECT_EQ(tick.followEnd, 1);
}

TEST_F(TickChart, WindowStaysNineTenthsFullAndFollowsAgainNearIt) {
  _Tick tick;
  std::vector<TICKREC> ticks = Ticks(200);
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 200, Attr()));
  Lay(tick);
  EXPECT_EQ(tick.visibleCapacity, 100);
  EXPECT_EQ(tick.firstTick, 110);
  EXPECT_EQ(tick.endTick, 200);
  EXPECT_EQ(tick.pointCount, 90);
  EXPECT_EQ(tick.followEnd, 1);

  struct Case {
    int first;        // set by the view before the layout
    int wantFirst;    // after the layout
    int wantEnd;
    int secondFirst;  // after one more layout
  };
  const Case cases[] = {
      {50, 50, 150, 50},      // scrolled back: a full window, stays
      {150, 110, 200, 110},   // too close to the end: back to nine tenths
      {109, 110, 200, 110},   // a window of 91: follows again
      {111, 110, 200, 110},   // 89 likewise
      {108, 108, 200, 108},   // 92 is not within one of 90
      {500, 110, 200, 110},   // past the ticks (the day was reloaded shorter)
      {-7, 0, 100, 0},        // never before the first tick
  };
  for (const Case &c : cases) {
    tick.firstTick = c.first;
    Lay(tick);
    EXPECT_EQ(tick.firstTick, c.wantFirst) << c.first;
    EXPECT_EQ(tick.endTick, c.wantEnd) << c.first;
    EXPECT_EQ(tick.pointCount, c.wantEnd - c.wantFirst) << c.first;
    Lay(tick);
    EXPECT_EQ(tick.firstTick, c.secondFirst) << c.first;
  }

  // Following, new ticks move the window on.
  tick.firstTick = -1;
  Lay(tick);
  std::vector<TICKREC> more = Ticks(205);
  ASSERT_TRUE(tick.SetTicks(more.data(), 205, Attr()));
  Lay(tick);
  EXPECT_EQ(tick.firstTick, 115);
  EXPECT_EQ(tick.endTick, 205);

  // Scrolled back far enough that the rest no longer fits: no longer following.
  tick.firstTick = 10;
  Lay(tick);
  EXPECT_EQ(tick.followEnd, 0);
  EXPECT_EQ(tick.endTick, 110);
}

TEST_F(TickChart, PanesGridAndReferenceWithoutTicks) {
  _Tick tick;
  ASSERT_TRUE(tick.SetTicks(nullptr, 0, Attr()));  // the instrument's unit and decimals
  EXPECT_EQ(tick.priceUnit, 100u);
  EXPECT_EQ(tick.decimals, 2);
  Lay(tick);
  // Price pane: (300 - 36 - 16) x 0.7 + 36 = 209; the volume pane below.
  EXPECT_EQ(tick.priceRect.bottom, 209);
  EXPECT_EQ(tick.volumeRect.top, 209);
  EXPECT_EQ(tick.splitY, 209);
  EXPECT_EQ(tick.frameLines[0].y1, 18);
  EXPECT_EQ(tick.labelAnchors[1].x, 43);
  EXPECT_EQ(tick.labelAnchors[1].y, 22);
  EXPECT_EQ(tick.labelAnchors[2].y, 213);

  // No ticks: the reference 1000 plus and minus two price units of 100.
  EXPECT_EQ(tick.maxPrice, 1200);
  EXPECT_EQ(tick.minPrice, 800);
  ASSERT_EQ(tick.priceGridCount, 5);
  const float values[] = {1200, 1100, 1000, 900, 800};
  const int ys[] = {36, 79, 122, 165, 209};
  const uint8_t kinds[] = {1, 1, 1, 3, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tick.priceGrid[i].value, values[i]) << i;
    EXPECT_EQ(tick.priceGrid[i].y1, ys[i]) << i;
    EXPECT_EQ(tick.priceGrid[i].kind, kinds[i]) << i;
    EXPECT_EQ(tick.priceGrid[i].x1, 40);
    EXPECT_EQ(tick.priceGrid[i].x2, 140);
    EXPECT_EQ(tick.priceGrid[i].visible, 1);
  }
  EXPECT_FLOAT_EQ(tick.priceGrid[0].percent, 20.0f);
  EXPECT_FLOAT_EQ(tick.priceGrid[4].percent, -20.0f);
  EXPECT_EQ(tick.refLine.y1, 122);
  EXPECT_EQ(tick.refLine.x1, 40);
  EXPECT_EQ(tick.refLine.x2, 140);
  EXPECT_EQ(tick.pointCount, 0);

  // Beyond the ends of the scale.
  EXPECT_EQ(tick.PriceToY(1300, 1), 37);
  EXPECT_EQ(tick.PriceToY(700, 1), 207);
  EXPECT_EQ(tick.YToPrice(122, false), 1000);
  EXPECT_EQ(tick.YToPrice(100, false), 1000 + 22 * 100 / 43);
  EXPECT_EQ(tick.YToPrice(10, false), -1);

  // Less than 18 pixels between lines: the grid is not shown.
  Lay(tick, 100);
  for (int i = 0; i < tick.priceGridCount; ++i) EXPECT_EQ(tick.priceGrid[i].visible, 0);
}

TEST_F(TickChart, PriceGridSearch) {
  struct Case {
    int plotHeight;  // of the price pane, without its margins
    int32_t low, high;
    uint16_t instrument;
    int32_t wantMax, wantMin;
    int wantLines;
  };
  const Case cases[] = {
      {173, 1234, 1234, 0, 1236, 1232, 5},        // one price: four intervals around it
      {173, 12340, 12349, 1, 12360, 12320, 5},    // the same in steps of the divisor 10
      {173, 1000, 1003, 0, 1003, 999, 5},         // three steps: widened by one, the odd one down
      {173, 1000, 1010, 0, 1012, 1000, 5},        // remainder 0 of 5: four lines, raised by 4 - 2
      {173, 1000, 1007, 0, 1010, 1000, 6},        // remainder 2 of 5 is kept: raised to 10
      {600, 1000, 1010, 0, 1013, 997, 5},         // 21 shrinks to 11 > 10: widened, then 6 -> 4, cut by 3
      {600, 1000, 1005, 0, 1008, 1000, 5},        // 21 shrinks to 5
  };
  for (const Case &c : cases) {
    _Tick tick;
    std::vector<TICKREC> ticks = {fixtures::Tick(0, 1, c.low, 1), fixtures::Tick(0, 2, c.high, 1)};
    ASSERT_TRUE(tick.SetTicks(ticks.data(), 2, Attr(c.instrument)));
    Lay(tick, c.plotHeight + 52, 1.0f, c.instrument);
    EXPECT_EQ(tick.maxPrice, c.wantMax) << c.low << ".." << c.high;
    EXPECT_EQ(tick.minPrice, c.wantMin) << c.low << ".." << c.high;
    EXPECT_EQ(tick.priceGridCount, c.wantLines) << c.low << ".." << c.high;
    EXPECT_EQ(tick.splitY, -10);
    // Every line a whole number of steps, falling evenly.
    const int g = tick.priceGridCount - 1;
    const int divisor = c.instrument == 1 ? 10 : 1;
    const float step = (c.wantMax - c.wantMin) / divisor / static_cast<float>(g);
    for (int i = 0; i <= g; ++i) EXPECT_EQ(tick.priceGrid[i].value, c.wantMax / divisor - step * i) << i;
  }
}

TEST_F(TickChart, VolumeAndOpenInterestGrids) {
  _Tick tick;
  std::vector<TICKREC> ticks = {fixtures::Tick(0, 1, 1000, 7, 5000), fixtures::Tick(0, 2, 1001, 3, 0),
                                fixtures::Tick(0, 3, 1000, 2, 5010)};
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 3, Attr()));
  Lay(tick);
  // e = 91 - 18 - 16 = 57: two intervals; the volume 7 rounds up to 8.
  ASSERT_EQ(tick.volumeGridCount, 3);
  EXPECT_EQ(tick.maxVolume, 8);
  EXPECT_EQ(tick.volumeGrid[0].y1, 227);
  EXPECT_EQ(tick.volumeGrid[1].y1, 255);
  EXPECT_EQ(tick.volumeGrid[2].y1, 284);
  EXPECT_EQ(tick.volumeGrid[1].value, 4);
  EXPECT_EQ(tick.volumeGrid[1].percent, 50);
  EXPECT_EQ(tick.volumeGrid[0].x1, 40);
  EXPECT_EQ(tick.volumeGrid[2].x1, 0) << "the last line spans the pane";
  EXPECT_EQ(tick.volumeGrid[2].x2, 160);
  // Bars from the plot bottom 284, 55 / 8 pixels a unit; the side rides along.
  EXPECT_EQ(tick.volumePoints[0].y, 235);
  EXPECT_EQ(tick.volumePoints[0].rawPrice, 1);
  EXPECT_EQ(tick.volumePoints[2].rawPrice, 3);
  EXPECT_EQ(tick.volumePoints[1].x, tick.pricePoints[1].x);
  EXPECT_EQ(tick.YToVolume(255), 4);
  EXPECT_EQ(tick.YToVolume(300), -1);
  // The gap of 0 takes the next tick's interest; 5000..5010 is a multiple of 1.
  EXPECT_EQ(+tick.ticks[1].openInterest, 5010u);
  EXPECT_EQ(tick.minOpenInterest, 5000u);
  EXPECT_EQ(tick.maxOpenInterest, 5010u);
  EXPECT_EQ(tick.volumeGrid[0].oiValue, 5010);
  EXPECT_EQ(tick.volumeGrid[1].oiValue, 5000);
  ASSERT_NE(tick.oiPoints, nullptr);
  EXPECT_EQ(tick.oiPoints[0].y, 255);
  EXPECT_EQ(tick.oiPoints[1].y, 228) << "the top of the first interval is one lower";

  // A tall pane: the grid stops at 61 lines; a range of 10 widened to 30 whole labels.
  Lay(tick, 7000);
  ASSERT_EQ(tick.volumeGridCount, 61);
  EXPECT_EQ(tick.minOpenInterest, 4990u);
  EXPECT_EQ(tick.maxOpenInterest, 5020u);
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(tick.volumeGrid[i].oiValue, 4990 + 30 - i) << i;
}

TEST(OpenInterestRange, WidenedToWholeLabels) {
  struct Case {
    uint32_t low, high, h, wantLow, wantHigh;
  };
  const Case cases[] = {
      {0, 0, 4, 0, 4},                                   // nothing below 0: all above
      {5000, 5010, 30, 4990, 5020},                      // half of what is missing below
      {5000, 5040, 30, 5000, 5060},                      // wide enough: raised to a multiple
      {1, 2, 10, 0, 10},                                 // only 1 below, the other 8 above
      {0, 7, 4, 0, 8},                                   // wide enough: only rounded
      {UINT32_MAX - 1, UINT32_MAX, 4, UINT32_MAX - 4, UINT32_MAX},  // kept under the top
      {7, 9, 0, 7, 9},
  };
  for (const Case &c : cases) {
    uint32_t low = c.low, high = c.high;
    FitOpenInterestRange(low, high, c.h);
    EXPECT_EQ(low, c.wantLow) << c.low << ".." << c.high;
    EXPECT_EQ(high, c.wantHigh) << c.low << ".." << c.high;
  }
}

TEST_F(TickChart, AverageLineWidensTheScaleOnlyWhenDrawn) {
  // 100 heavy ticks at 2000 before the window, then 100 light ones at 1000.
  std::vector<TICKREC> ticks = Ticks(100, 2000, 100);
  for (const TICKREC &t : Ticks(100, 1000, 1)) ticks.push_back(t);
  _Tick tick;
  tick.showAverage = 1;
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 200, Attr()));
  Lay(tick);
  ASSERT_EQ(tick.firstTick, 110);
  ASSERT_NE(tick.avgPoints, nullptr);
  const double first = (100 * 2000.0 * 100 + 11 * 1000.0) / (100 * 100 + 11);
  const double last = (100 * 2000.0 * 100 + 100 * 1000.0) / (100 * 100 + 100);
  EXPECT_FLOAT_EQ(tick.avgPoints[0].value, static_cast<float>(first));
  EXPECT_FLOAT_EQ(tick.avgPoints[89].value, static_cast<float>(last));
  EXPECT_GE(tick.maxPrice, static_cast<int>(first) + 1) << "the scale reaches the average";
  EXPECT_EQ(tick.avgPoints[0].y, tick.PriceToY(first, 1));
  EXPECT_EQ(tick.AvgValueAtX(tick.avgPoints[5].x), static_cast<int>(tick.avgPoints[5].value));
  EXPECT_EQ(tick.AvgValueAtX(1000), 0);

  // Average off: the scale is the window's own.
  tick.showAverage = 0;
  tick.firstTick = -1;
  Lay(tick);
  EXPECT_LT(tick.maxPrice, 1100);
  EXPECT_NE(tick.avgPoints, nullptr) << "the points are kept for the data window";

  // No tick with volume: no average line, and nothing widened for it.
  std::vector<TICKREC> still = Ticks(100, 2000, 0);
  for (const TICKREC &t : Ticks(100, 1000, 0.0005)) still.push_back(t);
  tick.showAverage = 1;
  ASSERT_TRUE(tick.SetTicks(still.data(), 200, Attr()));
  tick.firstTick = -1;
  Lay(tick);
  EXPECT_EQ(tick.avgPoints, nullptr);
  EXPECT_LT(tick.maxPrice, 1100);
}

TEST_F(TickChart, CursorFindsAndStepsThroughTheWindow) {
  std::vector<TICKREC> ticks;
  for (int i = 0; i < 10; ++i) ticks.push_back(fixtures::Tick(0, 1, 1000 + i, 1));
  _Tick tick;
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 10, Attr()));
  tick.SetGeometry(RECT{0, 0, 160, 300}, 40, 20, 18, 16);
  tick.zoom = 4.0f;  // points at x = 41, 45, 49, ...
  ASSERT_TRUE(tick.Layout(Attr()));
  ASSERT_EQ(tick.pointCount, 10);
  EXPECT_EQ(tick.pricePoints[2].x, 49);

  EXPECT_EQ(tick.TickAtX(49), &tick.ticks[2]);
  EXPECT_EQ(tick.cursorTick, 2);
  EXPECT_EQ(tick.TickAtX(50), &tick.ticks[3]) << "the first point right of x";
  EXPECT_EQ(tick.cursorX, 53);
  EXPECT_EQ(tick.TickAtX(40), nullptr) << "left of the first point";
  EXPECT_EQ(tick.TickAtX(200), nullptr);
  EXPECT_EQ(tick.cursorTick, 3);
  EXPECT_EQ(tick.YToPrice(0, true), 1003);

  int x = 0, y = 0;
  EXPECT_EQ(tick.CursorNext(x, y), &tick.ticks[4]);
  EXPECT_EQ(x, 57);
  EXPECT_EQ(y, tick.pricePoints[4].y);
  EXPECT_EQ(tick.cursorY, y);
  tick.cursorTick = 9;
  EXPECT_EQ(tick.CursorNext(x, y), &tick.ticks[9]) << "not past the window";
  tick.cursorTick = 0;
  EXPECT_EQ(tick.CursorPrev(x, y), &tick.ticks[0]);
  tick.cursorTick = 40;  // left from beyond the ticks
  EXPECT_EQ(tick.CursorPrev(x, y), &tick.ticks[9]);
  tick.cursorTick = -5;
  EXPECT_EQ(tick.CursorNext(x, y), &tick.ticks[0]);
  EXPECT_EQ(tick.cursorTick, 0);

  ASSERT_TRUE(tick.SetTicks(nullptr, 0, Attr()));
  ASSERT_TRUE(tick.Layout(Attr()));
  x = y = -1;
  EXPECT_EQ(tick.CursorNext(x, y), nullptr);
  EXPECT_EQ(x, tick.cursorX);
  EXPECT_EQ(tick.TickAtX(41), nullptr);
  EXPECT_EQ(tick.YToPrice(0, true), 0) << "the cursor tick is gone";
}

TEST_F(TickChart, BuffersGrowWithHeadroomAndAreReused) {
  _Tick tick;
  std::vector<TICKREC> ticks = Ticks(200);
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 10, Attr()));
  EXPECT_EQ(MemSize(tick.ticks), 120 * sizeof(TICKREC));
  const TICKREC *small = tick.ticks;
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 120, Attr()));
  EXPECT_EQ(tick.ticks, small);
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 200, Attr()));
  EXPECT_EQ(MemSize(tick.ticks), 266 * sizeof(TICKREC));
  Lay(tick);
  EXPECT_EQ(MemSize(tick.pricePoints), 266 * sizeof(MinutePoint));
  const MinutePoint *points = tick.pricePoints;
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 150, Attr()));
  Lay(tick);
  EXPECT_EQ(tick.pricePoints, points);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());

  std::vector<TICKREC> more = Ticks(500);
  {
    platform::ScopedHeapRefusal refusal;
    ASSERT_TRUE(tick.SetTicks(more.data(), 300, Attr()));
    platform::RefuseNextHeapRequests(1);  // the price points, now too small
    tick.SetGeometry(RECT{0, 0, 160, 300}, 40, 20, 18, 16);
    EXPECT_FALSE(tick.Layout(Attr()));
    EXPECT_EQ(tick.pricePoints, nullptr);
    EXPECT_NE(tick.volumePoints, nullptr) << "only the price line is left out";
    EXPECT_EQ(tick.TickAtX(41), nullptr);

    platform::RefuseNextHeapRequests(1);
    EXPECT_FALSE(tick.SetTicks(more.data(), 500, Attr()));
    EXPECT_EQ(tick.tickCount, 0);
  }
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "内存不足，图形无法显示。");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_TRUE(boxes[0].type & MB_TOPMOST);

  // Memory back: the chart lays out again.
  ASSERT_TRUE(tick.SetTicks(more.data(), 500, Attr()));
  Lay(tick);
  EXPECT_NE(tick.pricePoints, nullptr);
}

TEST_F(TickChart, SmallPanesDropTheirMargins) {
  _Tick tick;
  std::vector<TICKREC> ticks = Ticks(5);
  ASSERT_TRUE(tick.SetTicks(ticks.data(), 5, Attr()));

  // 60 pixels at 0.7: the volume pane is too small and takes 35 at the bottom.
  Lay(tick, 60);
  EXPECT_EQ(tick.volumeRect.top, 25);
  EXPECT_EQ(tick.priceRect.bottom, 25);
  EXPECT_EQ(tick.marginTop, 0);
  EXPECT_EQ(tick.marginBottom, 0);
  EXPECT_EQ(tick.volumeGridCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tick.labelAnchors[i].x, kHiddenLabel.x) << i;
    EXPECT_EQ(tick.labelAnchors[i].y, kHiddenLabel.y) << i;
  }

  // 60 pixels at 0.1: the price pane is too small and keeps 37 at the top.
  tick.SetGeometry(RECT{0, 0, 160, 60}, 40, 20, 18, 16);
  tick.paneRatio = 0.1f;
  ASSERT_TRUE(tick.Layout(Attr()));
  EXPECT_EQ(tick.priceRect.bottom, 37);
  EXPECT_EQ(tick.volumeRect.top, 37);
  EXPECT_EQ(tick.marginTop, 18);
  EXPECT_EQ(tick.marginBottom, 0);
  EXPECT_EQ(tick.volumeGridCount, 3);
  EXPECT_EQ(tick.labelAnchors[0].x, kHiddenLabel.x);
  EXPECT_EQ(tick.labelAnchors[2].x, kHiddenLabel.x);

  // A longer day in a pane without room for volume bars: the old, shorter
  // volume buffer is not left to be read past the window.
  std::vector<TICKREC> day = Ticks(400);
  ASSERT_TRUE(tick.SetTicks(day.data(), 400, Attr()));
  tick.SetGeometry(RECT{0, 0, 560, 300}, 40, 20, 18, 16);
  tick.paneRatio = 1.0f;
  ASSERT_TRUE(tick.Layout(Attr()));
  ASSERT_EQ(tick.pointCount, 400);
  EXPECT_EQ(tick.volumeGridCount, 0);
  EXPECT_EQ(tick.volumePoints, nullptr);
  EXPECT_GE(MemSize(tick.pricePoints), 400 * sizeof(MinutePoint));

  // No room at all: nothing laid out past the chart, nothing read past the ticks.
  tick.SetGeometry(RECT{0, 0, 0, 0}, 40, 20, 18, 16);
  tick.paneRatio = 0.7f;
  tick.Layout(Attr());
  EXPECT_EQ(tick.visibleCapacity, 0);
  EXPECT_EQ(tick.pointCount, 0);
}

}  // namespace
