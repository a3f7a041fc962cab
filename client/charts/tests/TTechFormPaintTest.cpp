// The K-line chart's off-screen picture: frame, title, marks, zone band,
// time labels and the value ranges of its panes.
#include <cstring>
#include <string>
#include <vector>

#include "charts/tests/TTechFormPaintFixture.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"

namespace kpaintfix {
namespace {

using drawfix::Key;
using drawfix::kFut;
using drawfix::kOpt;
using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;

std::vector<std::string> TextsAt(const DrawRecorder &log, int y) {
  std::vector<std::string> out;
  for (const auto *r : log.Texts())
    if (r->points.size() == 1 && r->points[0].y == y) out.push_back(r->text);
  return out;
}

TEST_F(TechPaintTest, FrameLinesAndTitleOfTwoPanes) {
  PaintTechForm *chart = Open(Key(kFut, 0), {"K", "VOL"}, DayBars(30));
  const RECT plot = chart->plotRect;
  const int axisX = plot.left + chart->axisWidth;
  // Away from the lines drawn over them.
  EXPECT_EQ(At(*chart, plot.right - 3, plot.top + 18), kFrame);
  EXPECT_EQ(At(*chart, plot.right - 3, plot.bottom - 16), kFrame);
  EXPECT_EQ(At(*chart, plot.right - 3, chart->paneRect[0].bottom), kFrame);
  EXPECT_EQ(At(*chart, axisX, plot.bottom - 2), kFrame);
  EXPECT_NE(At(*chart, plot.right - 3, plot.top + 17), kFrame);
  EXPECT_NE(At(*chart, plot.right - 3, plot.bottom - 15), kFrame);

  struct Case {
    STKPTR key;
    TMenuItem *TTechForm::*adjust;
    const char *title;
  } cases[] = {
      {Key(kFut, 0), nullptr, "甲(ab1205)<日线>"},
      {Key(kFut, 0), &TTechForm::N27, "甲(ab1205)<日线 前复权>"},
      {Key(kFut, 1), &TTechForm::N28, "乙(cd12)<日线 后复权>"},
      {Key(kOpt, 0), nullptr, "O1<日线>"},  // class 110: the code alone
  };
  for (const Case &c : cases) {
    chart->Attr.stock = drawfix::Bytes(c.key);
    chart->N25->Checked = c.adjust == nullptr;
    chart->N27->Checked = c.adjust == &TTechForm::N27;
    chart->N28->Checked = c.adjust == &TTechForm::N28;
    DrawRecorder log;
    {
      ScopedDrawRecording on(log);
      chart->PaintChart();
    }
    const auto *title = log.FindText(c.title);
    ASSERT_NE(title, nullptr) << c.title << "\n" << log.Dump();
    EXPECT_EQ(title->points[0].x, plot.left + 2);
    EXPECT_EQ(title->points[0].y, 3);
    EXPECT_EQ(title->textColor, kTitleText);
  }
}

TEST_F(TechPaintTest, NothingButTheBackgroundWithoutAnInstrumentOrWithTheBarGrid) {
  PaintTechForm *chart = Open(Key(kFut, 0), {"K", "VOL"}, DayBars(30));
  const RECT plot = chart->plotRect;
  chart->Attr.stock.index = 99;  // not in the name table
  chart->PaintChart();
  for (int y = plot.top; y < plot.bottom; y += 7)
    for (int x = plot.left; x < plot.right; x += 5) ASSERT_EQ(At(*chart, x, y), kBackground) << x << "," << y;

  // The bar list page: the picture is left alone, the grid takes the bars.
  chart->Attr.stock.index = 0;
  chart->offscreen.SetPixel(10, 10, RGB(1, 2, 3));
  chart->DrawGrid1->SetVisible(true);
  chart->PaintChart();
  EXPECT_EQ(At(*chart, 10, 10), RGB(1, 2, 3));
  EXPECT_EQ(chart->DrawGrid1->RowCount(), 31);
  EXPECT_EQ(chart->DrawGrid1->FixedRows(), 1);
  EXPECT_EQ(chart->DrawGrid1->Row(), 30);
}

TEST_F(TechPaintTest, ExRightsMarkUnderItsBar) {
  klinefixtures::LoadExRightsMarkets();
  WEIGHTREC w = klinefixtures::Weight(klinefixtures::Day(2001, 1, 5));
  w.bonus = 100000;
  klinefixtures::WriteWeights("sh", "600000", klinefixtures::WeightImage({w}));
  // 2, 3, 4, then 8 January: the record of the 5th falls to the 8th.
  std::vector<KLINEDATA> bars = DayBars(3);
  bars.push_back(klinefixtures::Bar(klinefixtures::Day(2001, 1, 8), 10005));
  PaintTechForm *chart = Open(Key(0, 0), {"K", "VOL"}, bars);
  ASSERT_EQ(chart->barCache.weightCount(), 1u);
  chart->firstBar = 0;
  chart->PaintChart();
  const int bottom = chart->paneRect[0].bottom;
  const int x = chart->BarCentre(3);
  const int heights[7] = {1, 3, 5, 6, 5, 3, 1};
  for (int dx = -3; dx <= 3; ++dx) {
    for (int h = 0; h < heights[dx + 3]; ++h)
      EXPECT_EQ(At(*chart, x + dx, bottom - 3 - h), kExRights) << dx << " " << h;
    EXPECT_NE(At(*chart, x + dx, bottom - 3 - heights[dx + 3]), kExRights) << dx;
  }
  for (uint32_t i = 0; i < 3; ++i) EXPECT_NE(At(*chart, chart->BarCentre(i), bottom - 3), kExRights) << i;
}

TEST_F(TechPaintTest, ZoneBandOnlyInATallEnoughMainPane) {
  struct Case {
    COLORREF background;
    int height;  // of the chart
    COLORREF band;
  } cases[] = {
      {RGB(0, 0, 0), 400, RGB(0, 0, 85)},
      {RGB(255, 255, 255), 400, RGB(255, 255, 170)},
      {RGB(40, 40, 40), 400, RGB(27, 27, 112)},
      {RGB(0, 0, 0), 18 + 16 + 41, RGB(0, 0, 0)},  // a main pane of 41 pixels
  };
  for (const Case &c : cases) {
    ThemeColors[0] = c.background;
    PaintTechForm *chart = Open(Key(kFut, 0), {"K"}, DayBars(40), 600, c.height);
    chart->firstBar = 0;
    const uint32_t first = chart->barCache.timeAxis()[5], last = chart->barCache.timeAxis()[15];
    chart->zoneFirstTime = &first;
    chart->zoneLastTime = &last;
    chart->PaintChart();
    const RECT pane = chart->paneRect[0];
    const int x1 = chart->BarCentre(5), x2 = chart->BarCentre(15);
    for (int shift : {0, 8, 16}) {
      if (shift && c.height < 400) break;  // the candles fill a small pane
      const COLORREF inside = At(*chart, x1 + 2 + shift, pane.top + 27 + shift);
      EXPECT_NEAR(GetRValue(inside), GetRValue(c.band), 1) << c.height << " " << shift;
      EXPECT_NEAR(GetGValue(inside), GetGValue(c.band), 1) << c.height << " " << shift;
      EXPECT_NEAR(GetBValue(inside), GetBValue(c.band), 1) << c.height << " " << shift;
    }
    if (c.height == 400) {
      EXPECT_EQ(At(*chart, x1, pane.top + 26), kZoneLine);
      EXPECT_EQ(At(*chart, x2, pane.top + 26), kZoneLine);
      EXPECT_NE(At(*chart, x1, pane.bottom - 15), kZoneLine);
      EXPECT_EQ(At(*chart, x1 + 2, pane.top + 25), c.background);
    }
  }
}

TEST_F(TechPaintTest, TimeLabelsSpacedAndShortened) {
  // Day chart: each new month labelled by its month, a new year by year and
  // month, the first drawn label in full; never on the first position.
  PaintTechForm *chart = Open(Key(kFut, 0), {"K"}, DayBars(400), 1200, 400);
  chart->firstBar = 20;  // 22 January 2001
  DrawRecorder log;
  {
    ScopedDrawRecording on(log);
    chart->PaintChart();
  }
  const int y = chart->plotRect.bottom - 14;
  std::vector<std::string> labels = TextsAt(log, y);
  ASSERT_FALSE(labels.empty()) << log.Dump();
  labels.erase(labels.begin());  // the period caption by the axis
  // 180 visible positions at 6 pixels: months of about 180 pixels.
  EXPECT_EQ(labels, (std::vector<std::string>{"200102", "03", "04", "05", "06", "07"}));

  // Minute bars every 10 minutes over day boundaries: days closer than 70
  // pixels show only the first.
  std::vector<KLINEDATA> minutes;
  for (int d = 0; d < 6; ++d)
    for (int m = 0; m < 8; ++m)
      minutes.push_back(klinefixtures::Bar(klinefixtures::Day(2001, 1 + d / 3, 26 + d % 3, 10, m * 5), 100 + m));
  PaintTechForm *minuteChart = Open(Key(kFut, 0), {"K"}, minutes, 600, 400, false, 4);
  minuteChart->firstBar = 0;
  DrawRecorder minuteLog;
  {
    ScopedDrawRecording on(minuteLog);
    minuteChart->PaintChart();
  }
  labels = TextsAt(minuteLog, minuteChart->plotRect.bottom - 14);
  ASSERT_FALSE(labels.empty());
  labels.erase(labels.begin());
  // Days of 48 pixels from 26 January: 27 Jan at 48, 28 Jan skipped (96 is
  // not 70 right of 48), 26 Feb at 144 with its month, 27 Feb skipped, 28
  // Feb in the same month.
  EXPECT_EQ(labels, (std::vector<std::string>{"0127", "0226", "28"}));
}

TEST_F(TechPaintTest, MarginsOfTheMainPaneAndEmptyRanges) {
  PaintTechForm *chart = Open(Key(kFut, 0), {"K", "VOL"}, DayBars(20), 600, 400);
  chart->firstBar = 0;
  struct Case {
    bool reversed;
    double highShare, lowShare;
  } cases[] = {{false, 0.02, 0.03}, {true, 0.03, 0.02}};
  for (const Case &c : cases) {
    chart->N37->Checked = c.reversed;
    chart->PaintChart();
    const RECT pane = chart->paneRect[0];
    const double h = pane.bottom - 3 - (pane.top + 17);
    auto share = [h](double part, int pixels) { return part * h < pixels ? pixels / h : part; };
    const double hs = c.reversed ? share(c.highShare, 14) : share(c.highShare, 7);
    const double ls = c.reversed ? share(c.lowShare, 7) : share(c.lowShare, 14);
    // Lows from 98 cents, highs to 120: the visible bars' extremes.
    const double low = 99.98, high = 100.20;
    const double span = (high - low) / (1 - hs - ls);
    EXPECT_NEAR(chart->paneRange[0][0], low - ls * span, 1e-9) << c.reversed;
    EXPECT_NEAR(chart->paneRange[0][1], high + hs * span, 1e-9) << c.reversed;
    // The sub-pane keeps its range unwidened.
    EXPECT_DOUBLE_EQ(chart->paneRange[1][0], 100.00);
    EXPECT_DOUBLE_EQ(chart->paneRange[1][1], 100.19);
    ASSERT_FALSE(paint_.plots.empty());
    EXPECT_EQ(paint_.plots.back().reversed, c.reversed && ReverseSub);
  }

  // No bars in view: 0 .. 0.0001.
  chart->firstBar = 500;
  chart->PaintChart();
  EXPECT_DOUBLE_EQ(chart->paneRange[0][0], 0);
  EXPECT_DOUBLE_EQ(chart->paneRange[0][1], 0.0001);
  EXPECT_DOUBLE_EQ(chart->paneRange[1][0], 0);
  EXPECT_DOUBLE_EQ(chart->paneRange[1][1], 0.0001);
}

}  // namespace
}  // namespace kpaintfix
