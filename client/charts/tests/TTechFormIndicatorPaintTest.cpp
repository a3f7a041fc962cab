// The K-line chart painted by the program's formula engine with the
// shipped indicator library: candles with their moving averages, volume
// bars and MACD, and a picture of it for a person to look at.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "charts/tests/TTechFormPaintFixture.h"
#include "indicators/FormulaEngine.h"
#include "indicators/IndexPane.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/testing/TempDir.h"

namespace kpaintfix {
namespace {

using drawfix::Key;
using drawfix::kFut;

const std::filesystem::path g_buildFolder = std::filesystem::current_path();

constexpr COLORREF kUp = RGB(255, 60, 60), kDown = RGB(0, 220, 120);

class TechIndicatorPaintTest : public TechPaintTest {
 protected:
  void SetUp() override {
    TechPaintTest::SetUp();
    ThemeColors[1] = kDown;
    ThemeColors[2] = kUp;
    ThemeColors[11] = RGB(120, 0, 0);
    ThemeColors[12] = RGB(192, 192, 192);
    ThemeColors[28] = RGB(160, 160, 160);
    SetIndexEngine(&FormulaEngine());
    IndexManager.Clear();
    std::filesystem::create_directories(folder_.Root() / "cfg");
    std::filesystem::copy_file(VEXON_SYSTEM_LIBRARY, folder_.Root() / "cfg" / "VxIndexS.dat");
    // With the installation's setting that holds the files' key.
    std::filesystem::copy_file(VEXON_SYSTEM_SETTINGS, folder_.Root() / "cfg" / "Setting.ini");
    // The files as Load reads them, without marking the library loaded: a
    // later test's save would write them from its thread.
    IndexManager.LoadIndexFiles();
    ASSERT_NE(IndexManager.FindIndex("MACD"), nullptr);
  }
  // Swinging day bars, as on the chart's own screenshot.
  static std::vector<KLINEDATA> Swinging(int n) {
    std::vector<KLINEDATA> bars = DayBars(n);
    for (size_t i = 0; i < bars.size(); ++i) {
      const int32_t open = 10000 + static_cast<int32_t>(900 * std::sin((i - 1) / 25.0)) + static_cast<int32_t>(i % 7) * 20;
      const int32_t close =
          10000 + static_cast<int32_t>(900 * std::sin(i / 25.0)) + static_cast<int32_t>((i * 3) % 7) * 20;
      bars[i].open = open;
      bars[i].close = close;
      bars[i].high = std::max(open, close) + 40;
      bars[i].low = std::min(open, close) - 40;
      bars[i].volume = 1000 + 600 * std::abs(std::sin(i / 9.0));
    }
    return bars;
  }
  // The y of a value in pane p as the chart's range places it.
  static int Y(const TTechForm &chart, int p, double v) {
    const CVxIndexView view = chart.PaneView(p, nullptr, 0);
    const double low = chart.paneRange[p][0], high = chart.paneRange[p][1];
    const int h = view.area.bottom - view.area.top - PaneTitleHeight;
    return view.area.bottom - static_cast<int>((v - low) * (h / (high - low)));
  }

  platform::testing::TempDir folder_;
};

TEST_F(TechIndicatorPaintTest, CandlesVolumeAndMacdFromTheLibrary) {
  const std::vector<KLINEDATA> bars = Swinging(300);
  PaintTechForm *chart = Open(Key(kFut, 0), {"K", "VOL", "MACD"}, bars, 1200, 480);
  ASSERT_NE(chart->paneIndex[0], nullptr);
  ASSERT_TRUE(IndexNameIs(chart->paneIndex[2], "MACD"));
  platform::gdi::DrawRecorder log;
  {
    platform::gdi::ScopedDrawRecording on(log);
    chart->PaintChart();
  }
  const CVxIndexView view = chart->PaneView(0, nullptr, 0);
  const uint32_t last = std::min(view.first + view.visible, view.timeCount) - 1;
  // A rising and a falling candle's bodies, by their middles.
  int rising = -1, falling = -1;
  for (uint32_t i = view.first; i <= last; ++i) {
    const KLINEDATA &b = bars[i];
    if (b.close - b.open > 100 && rising < 0) rising = static_cast<int>(i);
    if (b.open - b.close > 100 && falling < 0) falling = static_cast<int>(i);
  }
  ASSERT_GE(rising, 0);
  ASSERT_GE(falling, 0);
  for (auto [bar, colour] : {std::pair{rising, kUp}, std::pair{falling, kDown}}) {
    const KLINEDATA &b = bars[static_cast<size_t>(bar)];
    const int x = chart->BarCentre(static_cast<uint32_t>(bar));
    EXPECT_EQ(At(*chart, x, Y(*chart, 0, (b.open + b.close) / 200.0)), colour) << bar;
  }
  // The last visible bar's volume from y(volume) to the pane's bottom.
  const CVxIndexView vol = chart->PaneView(1, nullptr, 0);
  const int x = chart->BarCentre(last);
  const COLORREF volColour = bars[last].open <= bars[last].close ? kUp : kDown;
  // (Its moving averages may cross the bar here and there.)
  const int top = Y(*chart, 1, bars[last].volume);
  int filled = 0;
  for (int y = top; y < vol.area.bottom; ++y) filled += At(*chart, x, y) == volColour;
  EXPECT_GE(filled, (vol.area.bottom - top) * 9 / 10);
  EXPECT_EQ(At(*chart, x, vol.area.bottom - 1), volColour);
  EXPECT_NE(At(*chart, x, top - 2), volColour);
  // DIF and DEA at the last bar's centre, and the MACD sticks either way
  // from the zero line.
  const CVxIndex *macd = chart->paneIndex[2];
  ASSERT_GE(macd->vars.size(), 3u);
  // The last bar whose DIF and DEA points the MACD stick does not cover.
  uint32_t bar = last;
  auto clear = [&](uint32_t i) {
    const int yDif = Y(*chart, 2, macd->vars[0].GetValue(i)), yDea = Y(*chart, 2, macd->vars[1].GetValue(i));
    const int y0 = Y(*chart, 2, 0), yMacd = Y(*chart, 2, macd->vars[2].GetValue(i));
    auto off = [&](int y) { return y < std::min(y0, yMacd) - 2 || y > std::max(y0, yMacd) + 2; };
    return off(yDif) && off(yDea) && std::abs(yDif - yDea) > 2;
  };
  while (bar > view.first && !clear(bar)) --bar;
  ASSERT_TRUE(clear(bar));
  for (int line = 0; line < 2; ++line)
    EXPECT_EQ(At(*chart, chart->BarCentre(bar), Y(*chart, 2, macd->vars[line].GetValue(bar))),
              macd->vars[line].LineColour())
        << line << " at " << bar;
  bool up = false, down = false;
  const int zero = Y(*chart, 2, 0);
  for (uint32_t i = view.first; i <= last; ++i) {
    const double v = macd->vars[2].GetValue(i);
    const int cx = chart->BarCentre(i);
    if (v > 0.5 && At(*chart, cx, zero - 2) == kUp) up = true;
    if (v < -0.5 && At(*chart, cx, zero + 2) == kDown) down = true;
  }
  EXPECT_TRUE(up);
  EXPECT_TRUE(down);

  // The pane's title: DIF and DEA at the last bar as their definitions give
  // them, each in its line's colour.
  auto ema = [&](const std::vector<double> &x, int n) {
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = i == 0 ? x[0] : (2 * x[i] + (n - 1) * y[i - 1]) / (n + 1);
    return y;
  };
  std::vector<double> close;
  for (const KLINEDATA &b : bars) close.push_back(b.close / 100.0);
  const std::vector<double> fast = ema(close, 12), slow = ema(close, 26);
  std::vector<double> dif(close.size());
  for (size_t i = 0; i < close.size(); ++i) dif[i] = fast[i] - slow[i];
  const std::vector<double> dea = ema(dif, 9);
  for (auto [line, value] : {std::pair{0, dif.back()}, std::pair{1, dea.back()}}) {
    char text[64];
    std::snprintf(text, sizeof text, "%s:%.4f ", line == 0 ? "DIF" : "DEA", value);
    const auto *title = log.FindText(text);
    ASSERT_NE(title, nullptr) << text << "\n" << log.Dump();
    EXPECT_EQ(title->textColor, macd->vars[line].LineColour()) << text;
  }
}

// For a person to look at: the library's K, VOL and MACD over swinging bars.
TEST_F(TechIndicatorPaintTest, Screenshot) {
  platform::gdi::SetTestFontDefault(false);
  for (int i = 0; i < kThemeFontCount; ++i) ThemeFonts[i] = FontEntry{0, "宋体", 12};
  // The lines' colours of a dark theme.
  const COLORREF lines[] = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0),
                            RGB(0, 160, 255),   RGB(255, 128, 0), RGB(128, 128, 255), RGB(200, 200, 200)};
  for (int i = 3; i <= 10; ++i) ThemeColors[i] = lines[i - 3];
  ThemeColors[42] = RGB(255, 255, 255);  // the highest and lowest prices
  PaintTechForm *chart = Open(Key(kFut, 0), {"K", "VOL", "MACD"}, Swinging(300), 1200, 480);
  chart->PaintChart();
  chart->UpdateScreen(true);
  const std::filesystem::path shot = g_buildFolder / "kline_indicators.png";
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(GetAncestor(chart->Handle(), GA_ROOT), shot.string()));
}

}  // namespace
}  // namespace kpaintfix
