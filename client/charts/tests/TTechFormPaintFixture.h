// The K-line chart's painting tests: an engine that draws candles for "K"
// and a 1-pixel polyline of the first line for every other indicator,
// drawn objects that record their painting and draw a line, a chart that
// really paints, the test font and a known theme.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "marketdata/FindBarByTime.h"
#include "charts/TTechForm.h"
#include "charts/tests/TTechFormFixture.h"
#include "drawing/TLine.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataFileRecords.h"
#include "platform/display/Display.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/ExtCtrls.h"

namespace kpaintfix {

struct PlotCall {
  std::string name;
  RECT area;
  double low, high;
  bool reversed;
};

class PaintEngine : public techfix::RecordingEngine {
 public:
  double unit = 100;  // the instruments' price unit

  // The first line is the close in prices (divided by the unit).
  bool Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) override {
    RecordingEngine::Evaluate(index, input, from);
    if (index.vars.empty()) return true;
    for (uint32_t i = from; i < input.count; ++i) index.vars[0].values[i] = input.bars[i].close / unit;
    return true;
  }

  bool GetViewRange(const CVxIndex &index, const CVxIndexView &view, double &low, double &high) override {
    bool found = false;
    const bool candles = IndexNameIs(&index, "K");
    const uint32_t end = std::min(view.first + view.visible, view.timeCount);
    for (uint32_t i = view.first; i < end; ++i) {
      const int b = FindBarByTime(view.bars, static_cast<int>(view.barCount), view.timeAxis[i]);
      if (b < 0) continue;
      double lo, hi;
      if (candles) {
        lo = view.bars[b].low / unit;
        hi = view.bars[b].high / unit;
      } else {
        if (index.vars.empty() || static_cast<size_t>(b) >= index.vars[0].values.size()) continue;
        lo = hi = index.vars[0].values[b];
      }
      low = found ? std::min(low, lo) : lo;
      high = found ? std::max(high, hi) : hi;
      found = true;
    }
    return found;
  }
  void PlotView(const CVxIndex &index, HDC dc, const CVxIndexView &view, const CVxPlotMarks &) override {
    plots.push_back({index.name, view.area, view.low, view.high, view.reversed});
    const bool candles = IndexNameIs(&index, "K");
    const double span = view.high - view.low;
    auto y = [&](double v) {
      const double share = span > 0 ? (v - view.low) / span : 0;
      const int h = view.area.bottom - view.area.top;
      return view.reversed ? view.area.top + static_cast<int>(share * h) : view.area.bottom - static_cast<int>(share * h);
    };
    HPEN pen = CreatePen(PS_SOLID, 1, candles ? RGB(255, 0, 0) : RGB(255, 255, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    bool started = false;
    const uint32_t end = std::min(view.first + view.visible, view.timeCount);
    for (uint32_t i = view.first; i < end; ++i) {
      const int b = FindBarByTime(view.bars, static_cast<int>(view.barCount), view.timeAxis[i]);
      if (b < 0) continue;
      const int x = view.area.left + static_cast<int>(std::trunc((i - view.first) * (view.barWidth + view.barGap) +
                                                                 view.barGap + view.barWidth / 2));
      const KLINEDATA &bar = view.bars[b];
      if (candles) {
        MoveToEx(dc, x, y(bar.high / unit), nullptr);
        LineTo(dc, x, y(bar.low / unit) + 1);
        const int half = static_cast<int>(view.barWidth / 2);
        const int top = std::min(y(bar.open / unit), y(bar.close / unit));
        const int bottom = std::max(y(bar.open / unit), y(bar.close / unit));
        Rectangle(dc, x - half, top, x + half + 1, bottom + 1);
      } else if (!index.vars.empty() && static_cast<size_t>(b) < index.vars[0].values.size()) {
        const int vy = y(index.vars[0].values[b]);
        if (started) LineTo(dc, x, vy);
        else MoveToEx(dc, x, vy, nullptr);
        started = true;
      }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  std::vector<PlotCall> plots;
};

// A drawn object: a line between its first two points, its painting logged.
class TestLine : public TLine {
 public:
  explicit TestLine(std::vector<std::string> &log) : TLine(1), log_(log) {}
  void Paint(HDC dc, bool) override {
    log_.push_back("Paint");
    Draw(dc);
  }
  void PaintSelected(HDC dc, bool selectedFlag) override {
    log_.push_back(selectedFlag ? "PaintSelected+" : "PaintSelected-");
    Draw(dc);
  }
  COLORREF colour = RGB(0, 255, 0);

 private:
  void Draw(HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    LineTo(dc, points[1].x, points[1].y);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  std::vector<std::string> &log_;
};

class PaintTechForm : public techfix::TestTechForm {
 public:
  using TestTechForm::TestTechForm;
  void PaintChart() override {
    ++paints;
    TTechForm::PaintChart();
  }
};

// The theme's colours the painters use, by key.
constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kFrame = RGB(128, 0, 0);
constexpr COLORREF kSelectedFrame = RGB(0, 128, 128);
constexpr COLORREF kCursorLine = RGB(96, 96, 96);
constexpr COLORREF kExRights = RGB(0, 200, 200);
constexpr COLORREF kTitleText = RGB(200, 200, 200);
constexpr COLORREF kZoneLine = RGB(200, 150, 0);

class TechPaintTest : public techfix::TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    SetIndexEngine(&paint_);
    // Room for the widest chart, so that no part of it is clipped away.
    main_->SetBounds(0, 0, 1300, 500);
    page_->SetBounds(0, 0, 1300, 500);
    for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(10 + i, 20 + i, 30 + i);
    ThemeColors[0] = kBackground;
    ThemeColors[13] = kFrame;
    ThemeColors[14] = kSelectedFrame;
    ThemeColors[15] = kCursorLine;
    ThemeColors[19] = kExRights;
    ThemeColors[29] = kTitleText;
    ThemeColors[32] = kZoneLine;
    ThemeColors[12] = RGB(1, 13, 13);   // COLOR13 headers
    ThemeColors[18] = RGB(0, 255, 19);  // COLOR19 falling
    ThemeColors[20] = RGB(255, 0, 21);  // COLOR21 rising
  }
  // A chart of `key` with the panes, `width` x `height`, bars in `slot`
  // given before its load; the information panel hidden unless `panel`.
  PaintTechForm *Open(STKPTR key, std::vector<const char *> panes, const std::vector<KLINEDATA> &bars,
                      int width = 600, int height = 400, bool panel = false, int period = kPeriodDay) {
    VIEW_ATTR_15 attr;
    attr.kind = kViewKLine;
    attr.stock = drawfix::Bytes(key);
    attr.period = static_cast<uint8_t>(period);
    MVCDATA_16 *data = PaneData(panes);
    data->infoPanel = panel ? 1 : 0;
    slots_.emplace_back();
    auto *chart = new PaintTechForm(page_, attr, data, &series_, &slots_.back());
    techCharts_.push_back(chart);
    // Subscriptions: quote, latest ticks, then the bars.
    series_.Of(slots_.back().nextSlot + 2) = bars;
    series_.Shifted(slots_.back().nextSlot + 2);
    chart->SetParent(page_);
    chart->SetBounds(0, 0, width, height);
    chart->Show();
    chart->Reload();
    Pump();
    return chart;
  }

  // `n` day bars from 2 January 2001, one a calendar day (months of their
  // own length), rising by a cent a bar with 1-cent wicks.
  static std::vector<KLINEDATA> DayBars(int n, int32_t start = 10000) {
    std::vector<KLINEDATA> out;
    PackedDateTime t = klinefixtures::Day(2001, 1, 2);
    for (int i = 0; i < n; ++i) {
      KLINEDATA b = klinefixtures::Bar(t, start + i);
      b.open = start + i - 1;
      b.high = start + i + 1;
      b.low = start + i - 2;
      out.push_back(b);
      t = PackedDayAfter(t);
    }
    return out;
  }

  // The colour of an off-screen pixel.
  static COLORREF At(const TTechForm &chart, int x, int y) { return chart.offscreen.GetPixel(x, y); }
  // The colour of a pixel of the window, as its top-level window's surface
  // holds it.
  static COLORREF OnScreen(TTechForm &chart, int x, int y) {
    HWND top = GetAncestor(chart.Handle(), GA_ROOT);
    RECT frame{};
    GetWindowRect(top, &frame);
    POINT p{x, y};
    ClientToScreen(chart.Handle(), &p);
    const auto surface = platform::display::WindowSurface(top);
    if (!surface) return CLR_INVALID;
    return platform::gdi::PixelToColor(surface->Get(p.x - frame.left, p.y - frame.top) & 0xFFFFFF);
  }

  // The chart frees it.
  TestLine *AddLine(TTechForm &chart, POINT a, POINT b, int state = 1) {
    auto *line = new TestLine(lineLog_);
    line->points[0].x = a.x, line->points[0].y = a.y;
    line->points[1].x = b.x, line->points[1].y = b.y;
    line->state = state;
    chart.lines[chart.lineCount++] = line;
    return line;
  }

  PaintEngine paint_;
  platform::gdi::ScopedTestFont testFont_;
  std::vector<std::string> lineLog_;
};

}  // namespace kpaintfix
