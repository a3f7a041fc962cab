// A chart pane without a chart, for the objects' geometry and painting: a
// 400 x 300 picture, 40 day bars of pitch 8 in the pane (40, 20)-(360, 280)
// over the values 100 to 200, and objects made by the factory and placed
// at pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "drawing/TLine.h"
#include "foundation/PackedDateTime.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataFileRecords.h"
#include "platform/win/WinGdi.h"

namespace panehost {

constexpr int kWidth = 400, kHeight = 300;
constexpr RECT kPane{40, 20, 360, 280};

inline uint32_t Day(int i) {
  PackedDateTime t = MakePackedDateTime(2024, 1, 1, 0, 0);
  for (int n = 0; n < i; ++n) t = PackedDayAfter(t);
  return t;
}

class PaneHost : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(128, 128, 128);
    ThemeColors[0] = RGB(0, 0, 0);         // COLOR01, the background
    ThemeColors[1] = RGB(0, 255, 255);     // COLOR02, down arrows
    ThemeColors[2] = RGB(255, 0, 0);       // COLOR03, up arrows
    ThemeColors[34] = RGB(255, 255, 0);    // COLOR35, the default pen
    dc = CreateCompatibleDC(nullptr);
    Resize(kWidth, kHeight, kPane, 40, [](int i) { return 150 + (i % 5); });
  }
  // A picture of the size with `count` bars of the closes in the pane.
  template <class Close>
  void Resize(int width, int height, RECT pane, int count, Close close) {
    bars.clear(), times.clear();
    for (int i = 0; i < count; ++i) {
      KLINEDATA k{};
      k.time = Day(i);
      k.close = close(i);
      k.open = close(i > 0 ? i - 1 : i);
      k.high = k.close + 10;
      k.low = k.close - 10;
      bars.push_back(k);
      times.push_back(k.time);
    }
    context.Assign(0, STKPTR(static_cast<const STKINFO *>(nullptr)), times.data(), count, bars.data(), count, 0,
                   count, pane, 100, 200, 6, 2);
    if (bitmap) SelectObject(dc, old), DeleteObject(bitmap);
    width_ = width, height_ = height;
    bitmap = CreateCompatibleBitmap(dc, width, height);
    old = SelectObject(dc, bitmap);
    Fill(ThemeColors[0]);
  }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }

  void Fill(COLORREF c) {
    HBRUSH brush = CreateSolidBrush(c);
    RECT all{0, 0, width_, height_};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  // The picture's bytes, top row first.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> out(kWidth * kHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    GetDIBits(dc, bitmap, 0, kHeight, out.data(), &info, DIB_RGB_COLORS);
    return out;
  }
  COLORREF At(int x, int y) { return GetPixel(dc, x, y); }

  // A complete object of the kind with its anchors at these pixels (placed
  // on bars and values as the mouse would), laid out.
  std::unique_ptr<TLine> Make(int kind, POINT a, POINT b = POINT{0, 0}) {
    std::unique_ptr<TLine> line(CreateLineByKind(kind));
    line->context = context;
    const POINT at[2] = {a, b};
    for (int i = 0; i < line->anchorCount; ++i) {
      line->anchors[i].x = at[i].x;
      line->anchors[i].y = at[i].y;
      PixelToAnchor(line->anchors[i], context, false);
      AnchorToPixel(line->anchors[i], context);
      line->anchors[i].state = 1;
    }
    line->state = 1;
    return line;
  }
  // Anchors at exactly these pixels, with no bar behind them.
  std::unique_ptr<TLine> AtPixels(int kind, POINT a, POINT b = POINT{0, 0}) {
    std::unique_ptr<TLine> line(CreateLineByKind(kind));
    line->context = context;
    line->anchors[0].x = a.x, line->anchors[0].y = a.y;
    if (line->anchorCount > 1) line->anchors[1].x = b.x, line->anchors[1].y = b.y;
    line->state = 1;
    return line;
  }

  std::vector<uint32_t> times;
  std::vector<KLINEDATA> bars;
  CLineContext context;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  int width_ = 0, height_ = 0;
  HGDIOBJ old = nullptr;
};

}  // namespace panehost
