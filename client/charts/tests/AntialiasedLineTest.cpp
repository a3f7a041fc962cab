/*
 * Checks the antialiased line drawing against a plain second implementation. Reference works out
 * the expected picture in a vector; the fixture holds a bitmap of the same size and background,
 * and Pixels copies it out row by row so that the two compare as a whole. The first test sends a
 * table of lines through both the bitmap and the device-context function. The second compares
 * shades and a pixel count with fixed numbers, which do not depend on Reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/AntialiasedLine.h"
#include "foundation/EDibBitmap.h"

namespace {

constexpr int kW = 40, kH = 30;

// The picture a line is drawn over: columns of light and dark, so that both
// sides of the luminance test are met.
COLORREF Background(int x, int y) {
  return (x / 3) % 2 ? RGB(250, 240, 10 + y) : RGB(20 + x, 30, 60);
}

// The line worked out step by step on plain pixels, as the drawing rules say.
struct Reference {
  std::vector<COLORREF> px = std::vector<COLORREF>(kW * kH);
  Reference() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) px[y * kW + x] = Background(x, y);
  }
  // Off the picture Get gives 0 and Set does nothing, so a line through the edges steps on as
  // usual and changes only the pixels inside.
  COLORREF Get(int x, int y) const { return x < 0 || y < 0 || x >= kW || y >= kH ? 0 : px[y * kW + x]; }
  void Set(int x, int y, COLORREF c) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) px[y * kW + x] = c;
  }
  // The weights add up to 1000 and the sum is not divided, so no rounding enters the comparison.
  static int Lum(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); }
  void Blend(int x, int y, COLORREF line, int weight) {
    const COLORREF bg = Get(x, y);
    const double r = weight / 255.0;
    auto ch = [r](int l, int b) { return l < b ? static_cast<int>(l + r * (b - l)) : static_cast<int>(b + r * (l - b)); };
    Set(x, y, RGB(ch(GetRValue(line), GetRValue(bg)), ch(GetGValue(line), GetGValue(bg)), ch(GetBValue(line), GetBValue(bg))));
  }
  void Line(int x0, int y0, int x1, int y1, COLORREF c) {
    // After the swap y does not decrease from start to end, so a sloping line gives the same
    // pixels from either end.
    if (y1 < y0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    Set(x0, y0, c);
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, xdir = x1 >= x0 ? 1 : -1, dy = y1 - y0;
    if (dy == 0 || dx == 0 || dx == dy) {
      const int n = dx > dy ? dx : dy;
      for (int i = 1; i <= n; ++i) Set(x0 + (dx ? i * xdir : 0), y0 + (dy ? i : 0), c);
      return;
    }
    const int lum = Lum(c);
    uint16_t acc = 0;
    int x = x0, y = y0;
    const bool yMajor = dx < dy;
    // The move along the minor axis for each step, in 65536ths of a pixel: 4 across and 1 down
    // gives 65536 / 4 = 16384. It fits 16 bits because the minor length is the smaller one.
    const uint16_t adj = static_cast<uint16_t>(yMajor ? (dx * 65536) / dy : (dy * 65536) / dx);
    // One step fewer than the major length, since both end points are set solid.
    for (int i = 0; i < (yMajor ? dy : dx) - 1; ++i) {
      const uint16_t old = acc;
      acc = static_cast<uint16_t>(acc + adj);
      // A sum that is not larger has passed 65535 and wrapped, so the line moves a whole pixel on
      // the minor axis.
      const bool wrap = acc <= old;
      if (yMajor) {
        x += wrap ? xdir : 0;
        ++y;
      } else {
        y += wrap ? 1 : 0;
        x += xdir;
      }
      const int w = acc / 256;
      const int x2 = yMajor ? x + xdir : x, y2 = yMajor ? y : y + 1;
      // Blend counts from dark to light, so the weights are turned round for a line at least as
      // light as the background. After one step of 16384 w is 64: black on white gives 64 here and
      // 255 - 64 = 191 in the pixel beside it.
      Blend(x, y, c, lum >= Lum(Get(x, y)) ? 255 - w : w);
      Blend(x2, y2, c, lum >= Lum(Get(x2, y2)) ? w : 255 - w);
    }
    Set(x1, y1, c);
  }
};

class AntialiasedLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    dib_.Create(dc_, kW, kH);
    ASSERT_NE(dib_.GetBits(), nullptr);
    Fill();
  }
  void TearDown() override {
    dib_.Delete();
    DeleteDC(dc_);
  }
  void Fill() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) dib_.SetPixel(x, y, Background(x, y));
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> out(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out[y * kW + x] = dib_.GetPixel(x, y);
    return out;
  }
  HDC dc_ = nullptr;
  EDibBitmap dib_;
};

struct LineCase {
  int x0, y0, x1, y1;
  COLORREF color;
};
const LineCase kLines[] = {
    {2, 3, 35, 11, RGB(0, 0, 0)},          // x-major, right
    {37, 1, 5, 20, RGB(255, 255, 255)},    // x-major, left
    {4, 2, 13, 28, RGB(200, 30, 90)},      // y-major, right
    {30, 28, 22, 0, RGB(10, 200, 250)},    // y-major, drawn upwards and left
    {3, 5, 30, 5, RGB(1, 2, 3)},           // solid cases
    {7, 25, 7, 2, RGB(1, 2, 3)},
    {20, 20, 8, 8, RGB(1, 2, 3)},
    {10, 20, 10, 20, RGB(1, 2, 3)},
    {-10, -4, 50, 25, RGB(128, 128, 128)},  // through the edges
    {0, 0, 39, 1, RGB(90, 10, 10)},          // the accumulator barely moves
};

TEST_F(AntialiasedLineTest, MatchesTheStepsOnADibAndOnADeviceContext) {
  for (const LineCase &c : kLines) {
    SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    Reference want;
    want.Line(c.x0, c.y0, c.x1, c.y1, c.color);
    Fill();
    DrawAntialiasedLineOnDib(&dib_, c.x0, c.y0, c.x1, c.y1, c.color);
    EXPECT_EQ(Pixels(), want.px);
    // Blending depends on the pixels already there, so each drawing needs a fresh background.
    Fill();
    HGDIOBJ old = dib_.Select(dc_);
    DrawAntialiasedLine(dc_, c.x0, c.y0, c.x1, c.y1, c.color);
    dib_.Deselect(old);
    EXPECT_EQ(Pixels(), want.px);
    // Drawn from its other end, the same line.
    Fill();
    DrawAntialiasedLineOnDib(&dib_, c.x1, c.y1, c.x0, c.y0, c.color);
    EXPECT_EQ(Pixels(), want.px);
  }
}

TEST_F(AntialiasedLineTest, ShadesAndSolidPixelsByHand) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) dib_.SetPixel(x, y, RGB(255, 255, 255));
  // Black over white, 4 across and 1 down: a quarter step each column, the
  // upper pixel darkest first.
  DrawAntialiasedLineOnDib(&dib_, 0, 0, 4, 1, RGB(0, 0, 0));
  const struct {
    int x, y, grey;
  } shades[] = {{0, 0, 0}, {1, 0, 64}, {1, 1, 191}, {2, 0, 128}, {2, 1, 127},
                {3, 0, 192}, {3, 1, 63}, {4, 1, 0}, {4, 0, 255}, {0, 1, 255}};
  for (const auto &s : shades) EXPECT_EQ(dib_.GetPixel(s.x, s.y), RGB(s.grey, s.grey, s.grey)) << s.x << "," << s.y;

  // One point is one pixel; a solid line holds both end points and nothing
  // beside them.
  Fill();
  DrawAntialiasedLineOnDib(&dib_, 10, 20, 10, 20, RGB(1, 2, 3));
  DrawAntialiasedLineOnDib(&dib_, 20, 5, 24, 5, RGB(1, 2, 3));
  int set = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) set += dib_.GetPixel(x, y) == RGB(1, 2, 3);
  // One pixel from the point and five from columns 20 to 24. Red is at least 20 everywhere in the
  // background, so none of its pixels are counted.
  EXPECT_EQ(set, 6);
  EXPECT_EQ(dib_.GetPixel(10, 20), RGB(1, 2, 3));
  EXPECT_EQ(dib_.GetPixel(24, 5), RGB(1, 2, 3));
}

}  // namespace
