// The indicator painting tests: a 200 x 120 pane on an off-screen picture
// with a known theme and the test font, formulas compiled and calculated
// by the program's engine over day bars, and the pane's view.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/EDibBitmap.h"
#include "foundation/ThemeSettings.h"
#include "indicators/FormulaEngine.h"
#include "indicators/IndexPane.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "platform/gdi/TestFont.h"

namespace paintfix {

constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kFalling = RGB(0, 200, 0);
constexpr COLORREF kRising = RGB(220, 0, 0);
constexpr COLORREF kText = RGB(200, 200, 200);
constexpr int kW = 200, kH = 120;

struct Bar {
  double open, high, low, close, volume;
};

class IndexPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetIndexEngine(&FormulaEngine());
    for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(40 + i, 50 + i, 60 + i);
    ThemeColors[0] = kBack;
    ThemeColors[1] = kFalling;
    ThemeColors[2] = kRising;
    ThemeColors[12] = kText;
    for (int i = 0; i < kThemeFontCount; ++i) ThemeFonts[i] = FontEntry{0, "VexonTest", 12};
    info_.priceScale = 100;
    info_.decimals = 2;
    dc_ = CreateCompatibleDC(nullptr);
    picture_.Create(dc_, kW, kH);
    old_ = picture_.Select(dc_);
    Clear();
  }
  void TearDown() override {
    picture_.Deselect(old_);
    picture_.Delete();
    DeleteDC(dc_);
    SetIndexEngine(nullptr);
  }
  void Clear() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) picture_.SetPixel(x, y, kBack);
  }

  // Day bars from the quotes, prices in cents.
  void SetBars(const std::vector<Bar> &quotes) {
    bars_.clear();
    times_.clear();
    for (size_t i = 0; i < quotes.size(); ++i) {
      KLINEDATA b{};
      b.time = MakeTime(static_cast<int>(i));
      b.open = static_cast<int32_t>(std::lround(quotes[i].open * 100));
      b.high = static_cast<int32_t>(std::lround(quotes[i].high * 100));
      b.low = static_cast<int32_t>(std::lround(quotes[i].low * 100));
      b.close = static_cast<int32_t>(std::lround(quotes[i].close * 100));
      b.volume = quotes[i].volume;
      bars_.push_back(b);
      times_.push_back(b.time);
    }
  }
  // Closes only, each bar's open a step below.
  void SetCloses(const std::vector<double> &closes) {
    std::vector<Bar> q;
    for (double c : closes) q.push_back({c - 1, c + 1, c - 2, c, 100});
    SetBars(q);
  }
  static uint32_t MakeTime(int day) { return (2010u << 20) | ((1u + day / 28) << 16) | ((1u + day % 28) << 11); }

  CVxIndex &Make(const std::string &formula, uint32_t flags = 0) {
    index_ = std::make_unique<CVxIndex>();
    SetIndexName(index_->name, "T");
    index_->flags = flags;
    EXPECT_TRUE(index_->Compile(formula.c_str())) << formula << ": " << index_->error.message;
    index_->Calculate(nullptr, "cu1009", 7, 1, &info_, bars_.data(), static_cast<uint32_t>(bars_.size()), true, false);
    return *index_;
  }

  // Bars of width 5 with a gap of 1: bar k's slot is 6k+1 to 6k+6, its centre 6k+3.
  CVxIndexView View(double low, double high) {
    CVxIndexView v;
    v.area = RECT{0, 0, kW, kH};
    v.first = 0;
    v.visible = static_cast<uint32_t>(times_.size());
    v.timeAxis = times_.data();
    v.timeCount = static_cast<uint32_t>(times_.size());
    v.bars = bars_.data();
    v.barCount = static_cast<uint32_t>(bars_.size());
    v.barWidth = 5;
    v.barGap = 1;
    v.low = low;
    v.high = high;
    v.picture = &picture_;
    return v;
  }
  void Plot(const CVxIndexView &view, const CVxPlotMarks &marks = CVxPlotMarks{}) {
    index_->Plot(dc_, view, marks);
  }
  COLORREF At(int x, int y) const { return picture_.GetPixel(x, y); }
  // The y of a value in a pane of height 103 over [low, high].
  static int Y(double v, double low, double high) {
    return kH - static_cast<int>((v - low) * (kH - PaneTitleHeight) / (high - low));
  }
  // Whether column x holds the colour within one row of y (a sloped line's
  // rounding).
  bool Near(int x, int y, COLORREF c) const { return At(x, y - 1) == c || At(x, y) == c || At(x, y + 1) == c; }
  int Count(COLORREF c, RECT r = RECT{0, 0, kW, kH}) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
    return n;
  }

  platform::gdi::ScopedTestFont font_;
  STKINFO info_{};
  HDC dc_ = nullptr;
  EDibBitmap picture_;
  HGDIOBJ old_ = nullptr;
  std::vector<KLINEDATA> bars_;
  std::vector<uint32_t> times_;
  std::unique_ptr<CVxIndex> index_;
};

}  // namespace paintfix
