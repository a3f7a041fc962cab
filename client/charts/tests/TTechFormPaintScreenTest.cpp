// The K-line chart's screen: the picture with the drawn objects, cursor
// labels, cross-hair, rubber band, loading bar and the selected pane.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "charts/tests/TTechFormPaintFixture.h"
#include "platform/vcl/Menus.h"

namespace kpaintfix {
namespace {

using drawfix::Key;
using drawfix::kFut;
using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;

// Taken before any test moves into its private folder: the screenshot goes
// to the build folder.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

class TechScreenTest : public TechPaintTest {
 protected:
  // The window's pixels of a rectangle, row by row.
  static std::vector<COLORREF> Grab(TTechForm &chart, const RECT &r) {
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(OnScreen(chart, x, y));
    return out;
  }
  PaintTechForm *OpenWithCursor(POINT at) {
    PaintTechForm *chart = Open(Key(kFut, 0), {"K", "VOL"}, DayBars(60));
    chart->firstBar = 0;
    chart->cursorMode = 1;
    chart->lastMousePoint = chart->cursorPoint = at;
    chart->PaintChart();
    return chart;
  }
};

TEST_F(TechScreenTest, CursorLabelsByTheDarknessOfTheBackground) {
  const COLORREF blue = RGB(0, 97, 255), white = RGB(255, 255, 255);
  struct Case {
    COLORREF background, fill, ink;
  } cases[] = {{RGB(0, 0, 0), blue, white}, {RGB(250, 250, 250), white, blue}};
  for (const Case &c : cases) {
    ThemeColors[0] = c.background;
    PaintTechForm *chart = OpenWithCursor(POINT{200, 150});
    DrawRecorder log;
    {
      ScopedDrawRecording on(log);
      chart->UpdateScreen(true);
    }
    const RECT v = chart->valueLabelRect, d = chart->dateLabelRect;
    ASSERT_LT(v.left, v.right);
    ASSERT_LT(d.left, d.right);
    // The value box right-aligned at the value area's right, bottom at the
    // cursor; the date box from the time row's top at the cursor's x.
    EXPECT_EQ(v.right, chart->plotRect.right);
    EXPECT_EQ(v.bottom, 150);
    EXPECT_EQ(d.left, 200);
    EXPECT_EQ(d.top, chart->plotRect.bottom - 16);
    for (const RECT &r : {v, d}) {
      EXPECT_EQ(OnScreen(*chart, r.left, r.top), c.ink);
      EXPECT_EQ(OnScreen(*chart, r.left + 1, r.bottom - 2), c.fill);
    }
    const uint32_t t = chart->barCache.timeAxis()[chart->cursorBar];
    char date[32];
    std::snprintf(date, sizeof date, "%u-%02u-%02u(", PackedYear(t), PackedMonth(t), PackedDay(t));
    bool found = false;
    for (const auto *r : log.Texts())
      if (r->text.rfind(date, 0) == 0 && r->textColor == c.ink) found = true;
    EXPECT_TRUE(found) << date << "\n" << log.Dump();
  }
}

TEST_F(TechScreenTest, XorLayersDrawnTwiceRestoreTheScreen) {
  PaintTechForm *chart = OpenWithCursor(POINT{200, 150});
  chart->cursorMode = 0;
  chart->UpdateScreen(true);
  const RECT all = chart->plotRect;
  const std::vector<COLORREF> before = Grab(*chart, all);
  chart->cursorMode = 1;
  chart->DrawCursorLines(nullptr);
  EXPECT_EQ(OnScreen(*chart, 100, 150), before[150 * (all.right - all.left) + 100] ^ kCursorLine);
  chart->DrawCursorLines(nullptr);
  EXPECT_EQ(Grab(*chart, all), before);

  chart->rangeSelecting = 1;
  chart->rangeStart = POINT{120, 60};
  chart->rangeEnd = POINT{260, 200};
  chart->DrawSelectionRect(nullptr);
  EXPECT_EQ(chart->rubberBandDrawn, 1);
  EXPECT_NE(Grab(*chart, all), before);
  chart->DrawSelectionRect(nullptr);
  EXPECT_EQ(Grab(*chart, all), before);
}

// The mouse leaving the chart takes the cross-hair and both cursor labels
// with it: nothing stays on the screen for the next move to leave behind.
TEST_F(TechScreenTest, LeavingTheChartTakesTheCrossHairAndTheLabelsOff) {
  PaintTechForm *chart = OpenWithCursor(POINT{200, 150});
  chart->cursorMode = 0;
  chart->cursorPoint = POINT{-1, -1};
  chart->UpdateScreen(true);
  const RECT all = chart->plotRect;
  const std::vector<COLORREF> bare = Grab(*chart, all);
  chart->cursorMode = 1;
  chart->FormMouseMove(chart, TShiftState(), 200, 150);
  ASSERT_EQ(chart->mouseTracking, 1);
  ASSERT_LT(chart->valueLabelRect.left, chart->valueLabelRect.right);
  ASSERT_NE(Grab(*chart, all), bare);
  SendMessageA(chart->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Grab(*chart, all), bare);
  EXPECT_EQ(chart->cursorPoint.x, -1);
  // The next move draws them afresh and leaves no ghost of the old
  // cross-hair on its row.
  chart->FormMouseMove(chart, TShiftState(), 260, 120);
  const RECT row{all.left + chart->axisWidth + 2, 150, 250, 151};
  const int w = all.right - all.left;
  const std::vector<COLORREF> bareRow(bare.begin() + 150 * w + row.left, bare.begin() + 150 * w + row.right);
  EXPECT_EQ(Grab(*chart, row), bareRow);
}

TEST_F(TechScreenTest, ErasingTheValueLabelRestoresAnObjectCrossingIt) {
  PaintTechForm *chart = OpenWithCursor(POINT{200, 150});
  // A horizontal line through the value box's middle.
  TestLine *line = AddLine(*chart, POINT{chart->plotRect.left + 70, 142}, POINT{chart->plotRect.right, 142});
  chart->UpdateScreen(true);
  const RECT v = chart->valueLabelRect;
  ASSERT_TRUE(v.top < 142 && v.bottom > 142);
  EXPECT_NE(OnScreen(*chart, v.left + 1, 142), line->colour);  // under the label
  EXPECT_EQ(lineLog_, (std::vector<std::string>{"PaintSelected-"}));
  lineLog_.clear();
  chart->DrawCursorLabels(nullptr, true);
  for (int x = v.left; x < v.right; ++x) EXPECT_EQ(OnScreen(*chart, x, 142), line->colour) << x;
  EXPECT_EQ(OnScreen(*chart, v.left + 1, 141), At(*chart, v.left + 1, 141));
  EXPECT_EQ(chart->valueLabelRect.right, 0);
  EXPECT_EQ(chart->dateLabelRect.right, 0);

  // The paint handler shows no selection; an object being drawn is painted plainly.
  line->highlighted = 1;
  AddLine(*chart, POINT{0, 0}, POINT{1, 1}, 0);
  lineLog_.clear();
  chart->UpdateScreen(true);
  chart->FormPaint(chart);
  EXPECT_EQ(lineLog_, (std::vector<std::string>{"PaintSelected+", "Paint", "PaintSelected-", "Paint"}));
}

TEST_F(TechScreenTest, LoadingBarAndSelectedPaneFrame) {
  PaintTechForm *chart = OpenWithCursor(POINT{-1, -1});
  const COLORREF bar = ThemeColors[32];
  struct Case {
    int percent;
    const char *text;  // null: no bar
    int filled;        // pixels of the bar
  } cases[] = {{100, nullptr, 0}, {0, "0%", 0}, {50, "50%", 300}};
  for (const Case &c : cases) {
    chart->loadProgress = c.percent;
    DrawRecorder log;
    {
      ScopedDrawRecording on(log);
      chart->UpdateScreen(true);
    }
    const auto *text = log.FindText("0%");
    if (c.percent == 50) text = log.FindText("50%");
    EXPECT_EQ(text != nullptr, c.text != nullptr) << c.percent;
    if (text) {
      EXPECT_EQ(text->textColor, kBackground);
    }
    EXPECT_EQ(OnScreen(*chart, 0, 17) == bar, c.filled > 0) << c.percent;
    if (c.filled) {
      EXPECT_NE(OnScreen(*chart, c.filled, 17), bar);
    }
  }

  chart->selectedPane = 1;
  chart->UpdateScreen(true);
  const RECT pane = chart->paneRect[1];
  EXPECT_EQ(OnScreen(*chart, pane.left, pane.top + 10), kSelectedFrame);
  EXPECT_EQ(OnScreen(*chart, pane.left + chart->axisWidth - 1, pane.top + 10), kSelectedFrame);
  chart->Attr.uiFlags |= 0x20;  // no axis: no frame
  chart->PaintChart();
  chart->UpdateScreen(true);
  EXPECT_NE(OnScreen(*chart, pane.left, pane.top + 10), kSelectedFrame);
}

// A screen update moves the chart's frame once: the picture straight to the
// window, the cross-hair and labels drawn over it there, inside the chart.
TEST_F(TechScreenTest, TheScreenMovesThePictureOnce) {
  PaintTechForm *chart = OpenWithCursor(POINT{200, 150});
  DrawRecorder log;
  {
    ScopedDrawRecording on(log);
    chart->UpdateScreen(true);
  }
  const RECT plot = chart->plotRect;
  int frames = 0;
  for (const auto &r : log.records)
    if (r.op == "BitBlt" && r.rect.right - r.rect.left == plot.right - plot.left &&
        r.rect.bottom - r.rect.top == plot.bottom - plot.top)
      ++frames;
  EXPECT_EQ(frames, 1) << log.Dump();
  EXPECT_EQ(OnScreen(*chart, 100, 150), chart->offscreen.GetPixel(100, 150) ^ kCursorLine);
}

// For a person to look at: two panes of swinging candles, a zone, the
// cursor with its labels, the system's fonts.
TEST_F(TechScreenTest, Screenshot) {
  platform::gdi::SetTestFontDefault(false);
  for (int i = 0; i < kThemeFontCount; ++i) ThemeFonts[i] = FontEntry{0, "宋体", 12};
  ThemeColors[12] = RGB(192, 192, 192);  // the pane titles
  std::vector<KLINEDATA> bars = DayBars(300);
  for (size_t i = 0; i < bars.size(); ++i) {
    const int32_t open = 10000 + static_cast<int32_t>(900 * std::sin((i - 1) / 25.0)) + static_cast<int32_t>(i % 7) * 20;
    const int32_t close = 10000 + static_cast<int32_t>(900 * std::sin(i / 25.0)) + static_cast<int32_t>((i * 3) % 7) * 20;
    bars[i].open = open;
    bars[i].close = close;
    bars[i].high = std::max(open, close) + 40;
    bars[i].low = std::min(open, close) - 40;
  }
  PaintTechForm *chart = Open(Key(kFut, 0), {"K", "VOL"}, bars, 1200, 480);
  const uint32_t first = chart->barCache.timeAxis()[200], last = chart->barCache.timeAxis()[240];
  chart->zoneFirstTime = &first;
  chart->zoneLastTime = &last;
  chart->cursorMode = 1;
  chart->lastMousePoint = chart->cursorPoint = POINT{900, 200};
  chart->PaintChart();
  chart->UpdateScreen(true);
  const std::filesystem::path shot = g_buildFolder / "kline_chart.png";
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(GetAncestor(chart->Handle(), GA_ROOT), shot.string()));
  chart->zoneFirstTime = chart->zoneLastTime = nullptr;
}

}  // namespace
}  // namespace kpaintfix

