// One full chart-like frame on a 1920 x 1080 surface: background, grid,
// 2,000 candles (bodies and wicks) in four stacked panes, 200 text labels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "platform/win/WinGdi.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kPanes = 4, kCandles = 2000, kLabels = 200;

// Holds screen coordinates, not prices: the four y values are already placed within their pane,
// and a smaller one means a higher price.
struct Candle {
  int x, open, close, high, low;
};

class ChartFrame {
 public:
  // Builds the objects, candles and labels once, so that the timed Draw does nothing but draw.
  ChartFrame() {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
    // The bitmap selected before is kept, because the destructor must put it back before it can
    // delete this one.
    old_ = SelectObject(dc_, bitmap_);
    background_ = CreateSolidBrush(RGB(0, 0, 0));
    down_ = CreateSolidBrush(RGB(84, 255, 255));
    upPen_ = CreatePen(PS_SOLID, 1, RGB(255, 84, 84));
    downPen_ = CreatePen(PS_SOLID, 1, RGB(84, 255, 255));
    gridPen_ = CreatePen(PS_DOT, 1, RGB(128, 0, 0));
    framePen_ = CreatePen(PS_SOLID, 1, RGB(176, 0, 0));
    font_ = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");

    // A random walk of prices, laid out pane by pane.
    std::mt19937 rng(42);
    const int perPane = kCandles / kPanes, paneHeight = kHeight / kPanes;
    double price = 3000;
    for (int i = 0; i < kCandles; ++i) {
      int pane = i / perPane, k = i % perPane;
      // The cast comes before the subtraction because rng() is unsigned and would wrap below zero.
      // The step runs from -1000/50 to 1000/50, that is -20 to +20.
      double open = price, close = price + (static_cast<int>(rng() % 2001) - 1000) / 50.0;
      double high = std::max(open, close) + (rng() % 500) / 50.0, low = std::min(open, close) - (rng() % 500) / 50.0;
      price = close;
      // Panes are 270 high with a margin of 10 at each end, so 400 price units span 250 pixels. A
      // price of 3000 in pane 0 gives 200 * 250 / 400 = 125, so y is 135; 2800 gives 250, which
      // the remainder wraps to the top, y 10.
      auto y = [&](double p) { return pane * paneHeight + 10 + static_cast<int>((3200 - p) * (paneHeight - 20) / 400) % (paneHeight - 20); };
      // 500 candles share 1,800 pixels, 3.6 each: k = 1 lands on 63 and k = 2 on 67. The gap is
      // never under 3 pixels, the width of a body, so neighbours do not overlap.
      candles_.push_back({60 + k * (kWidth - 120) / perPane, y(open), y(close), y(high), y(low)});
    }
    for (int i = 0; i < kLabels; ++i) {
      char text[32];
      // Draw picks the pane by i % 4 as well, so the labels with Chinese text all fall into the
      // first pane.
      if (i % 4 == 0)
        std::snprintf(text, sizeof(text), "开盘 %d", 3000 + i);
      else
        std::snprintf(text, sizeof(text), "%.2f", 2900 + i * 1.25);
      labels_.emplace_back(text);
    }
  }

  ~ChartFrame() {
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(dc_, old_);
    for (HGDIOBJ o : {reinterpret_cast<HGDIOBJ>(bitmap_), reinterpret_cast<HGDIOBJ>(background_),
                      reinterpret_cast<HGDIOBJ>(down_), reinterpret_cast<HGDIOBJ>(upPen_),
                      reinterpret_cast<HGDIOBJ>(downPen_), reinterpret_cast<HGDIOBJ>(gridPen_),
                      reinterpret_cast<HGDIOBJ>(framePen_), reinterpret_cast<HGDIOBJ>(font_)})
      DeleteObject(o);
    DeleteDC(dc_);
  }

  void Draw() {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc_, &all, background_);
    const int paneHeight = kHeight / kPanes;
    SetBkMode(dc_, TRANSPARENT);
    // Frames and dotted grid lines.
    HGDIOBJ oldPen = SelectObject(dc_, framePen_);
    // With no brush, Rectangle draws just an outline. The hollow candles further down rely on this
    // selection too.
    HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    for (int p = 0; p < kPanes; ++p) Rectangle(dc_, 50, p * paneHeight, kWidth - 50, (p + 1) * paneHeight);
    SelectObject(dc_, gridPen_);
    for (int p = 0; p < kPanes; ++p) {
      for (int g = 1; g < 6; ++g) {
        int y = p * paneHeight + g * paneHeight / 6;
        MoveToEx(dc_, 51, y, nullptr);
        LineTo(dc_, kWidth - 51, y);
      }
    }
    for (int g = 1; g < 12; ++g) {
      int x = 50 + g * (kWidth - 100) / 12;
      MoveToEx(dc_, x, 0, nullptr);
      LineTo(dc_, x, kHeight);
    }
    // Candles: rising ones hollow in red, falling ones filled.
    for (const Candle &c : candles_) {
      // Equal open and close count as rising, so such a candle is drawn hollow.
      bool up = c.close <= c.open;  // screen y grows downwards
      SelectObject(dc_, up ? upPen_ : downPen_);
      MoveToEx(dc_, c.x + 1, c.high, nullptr);
      // LineTo leaves out its end point; the added 1 makes the wick include the row of the low.
      LineTo(dc_, c.x + 1, c.low + 1);
      // Rectangle and FillRect leave out the bottom edge, so the added 1 keeps the last row and
      // gives a candle with equal open and close a height of one pixel.
      int top = std::min(c.open, c.close), bottom = std::max(c.open, c.close) + 1;
      if (up) {
        Rectangle(dc_, c.x, top, c.x + 3, bottom);
      } else {
        RECT body{c.x, top, c.x + 3, bottom};
        FillRect(dc_, &body, down_);
      }
    }
    // Labels on both axes of every pane.
    HGDIOBJ oldFont = SelectObject(dc_, font_);
    SetTextColor(dc_, RGB(192, 192, 192));
    for (int i = 0; i < kLabels; ++i) {
      const std::string &t = labels_[static_cast<size_t>(i)];
      int pane = i % kPanes, row = i / kPanes;
      // Odd rows go to the right edge, even ones to the left, 20 pixels apart. The product is
      // taken before the remainder: row 26 gives 13 * 20 % 254 = 6, so the column starts again
      // near the top.
      int x = (row % 2) ? kWidth - 48 : 2, y = pane * paneHeight + 4 + (row / 2) * 20 % (paneHeight - 16);
      TextOutA(dc_, x, y, t.c_str(), static_cast<int>(t.size()));
    }
    SelectObject(dc_, oldFont);
    // The stock brush and the old pen go back, so that none of the frame's own pens is still
    // selected when the destructor deletes them.
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
  }

  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  HBRUSH background_, down_;
  HPEN upPen_, downPen_, gridPen_, framePen_;
  HFONT font_;
  std::vector<Candle> candles_;
  std::vector<std::string> labels_;
};

void BM_ChartFrame(benchmark::State &state) {
  ChartFrame frame;
  for (auto _ : state) {
    frame.Draw();
    // Reading a pixel back makes use of the drawn picture, so the frame's work has a visible
    // result.
    benchmark::DoNotOptimize(GetPixel(frame.dc(), 100, 100));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChartFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
