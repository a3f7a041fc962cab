// Block transfers, blending and gradients.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdi/tests/Canvas.h"

using platform::gdi::testing::Canvas;
using platform::gdi::testing::Selected;

namespace {

// The channels differ within each colour, so swapped channels would show. `kP` is the exact
// complement of `kS`, which keeps pattern and source results apart.
constexpr COLORREF kD = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kS = RGB(0xF0, 0x0F, 0x55);
constexpr COLORREF kP = RGB(0x0F, 0xF0, 0xAA);
// Inverting a COLORREF also sets its unused top byte; the mask clears it for the comparison.
constexpr COLORREF kMask = 0xFFFFFF;

// The name only labels a failure, since the operation codes say little when printed.
struct RopCase {
  const char *name;
  DWORD rop;
  COLORREF expected;
};

class RasterOps : public ::testing::TestWithParam<int> {};  // destination format: 0 (32-bit), 24, 32

TEST_P(RasterOps, EachOperationOnEveryFormat) {
  const RopCase cases[] = {
      {"SRCCOPY", SRCCOPY, kS},
      {"SRCINVERT", SRCINVERT, kS ^ kD},
      {"SRCAND", SRCAND, kS & kD},
      {"SRCPAINT", SRCPAINT, kS | kD},
      {"NOTSRCCOPY", NOTSRCCOPY, ~kS & kMask},
      {"PATCOPY", PATCOPY, kP},
      {"PATINVERT", PATINVERT, kP ^ kD},
      {"DSTINVERT", DSTINVERT, ~kD & kMask},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, kMask},
  };
  for (const RopCase &k : cases) {
    // Fresh canvases for each operation, because the expected values assume an untouched `kD`
    // under the blit. SRCINVERT, for example, must give RGB(0xE2, 0x3B, 0x03).
    Canvas dst(12, 8, kD, GetParam());
    Canvas src(12, 8, kS);
    Selected brush(dst.dc(), CreateSolidBrush(kP));
    EXPECT_TRUE(BitBlt(dst.dc(), 2, 1, 5, 4, src.dc(), 0, 0, k.rop)) << k.name;
    EXPECT_EQ(dst.At(3, 2), k.expected) << k.name;
    // Each expected colour differs from `kD`, so the box of changed pixels is exactly the target:
    // 5 by 4 at (2, 1) ends at (7, 5). This catches writes outside it.
    EXPECT_EQ(dst.Box(), (RECT{2, 1, 7, 5})) << k.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RasterOps, ::testing::Values(0, 24, 32));

TEST(BitBlt, SourceOutsideItsSurfaceLeavesTheDestination) {
  Canvas dst(20, 20);
  Canvas src(10, 10, RGB(255, 0, 0));
  // From (5, 5) the 10 by 10 source has only 5 by 5 pixels left. The rest of the requested 20 by
  // 20 must keep its background.
  BitBlt(dst.dc(), 0, 0, 20, 20, src.dc(), 5, 5, SRCCOPY);
  EXPECT_EQ(dst.Box(), (RECT{0, 0, 5, 5}));
  // SRCCOPY reads a source, so a null source context is an error.
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
  // A pattern-only operation needs no source.
  EXPECT_TRUE(PatBlt(dst.dc(), 10, 10, 2, 2, BLACKNESS));
  EXPECT_EQ(dst.At(11, 11), RGB(0, 0, 0));
}

TEST(BitBlt, OverlappingCopyWithinOneSurface) {
  Canvas c(10, 3);
  for (int x = 0; x < 10; ++x) SetPixel(c.dc(), x, 1, RGB(x * 20, 0, 0));
  // Source and target overlap. Copying left to right without care would read pixels already
  // overwritten and smear the first one along the row; the copy back has the same hazard in the
  // other direction.
  BitBlt(c.dc(), 1, 0, 9, 3, c.dc(), 0, 0, SRCCOPY);  // one to the right
  for (int x = 1; x < 10; ++x) EXPECT_EQ(c.At(x, 1), RGB((x - 1) * 20, 0, 0)) << x;
  BitBlt(c.dc(), 0, 0, 9, 3, c.dc(), 1, 0, SRCCOPY);  // and back
  for (int x = 0; x < 9; ++x) EXPECT_EQ(c.At(x, 1), RGB(x * 20, 0, 0)) << x;
}

TEST(BitBlt, StraightCopiesBetween24And32BitSurfaces) {
  const int formats[] = {24, 32};
  for (int from : formats)
    for (int to : formats) {
      // 13 pixels: four-pixel steps, a tail and the row's last pixel.
      Canvas src(13, 3, RGB(0, 0, 0), from);
      // Thirteen distinct colours, each channel staying within a byte (12 * 19 = 228), so a
      // shifted or repeated pixel is noticed.
      for (int x = 0; x < 13; ++x) SetPixel(src.dc(), x, 2, RGB(x * 19, 255 - x, x * 7));
      // The copy covers columns 2 to 14, which leaves columns 1 and 15 as guards against writing
      // too far at either end.
      Canvas dst(16, 4, kD, to);
      EXPECT_TRUE(BitBlt(dst.dc(), 2, 1, 13, 3, src.dc(), 0, 0, SRCCOPY));
      // The blit starts at row 1, so source row 2 lands on row 3.
      for (int x = 0; x < 13; ++x) EXPECT_EQ(dst.At(x + 2, 3), RGB(x * 19, 255 - x, x * 7)) << from << to << x;
      EXPECT_EQ(dst.At(1, 3), kD);
      EXPECT_EQ(dst.At(15, 3), kD);
      // Fills of a grey and of a colour.
      for (COLORREF fill : {RGB(9, 9, 9), RGB(1, 2, 3)}) {
        // Row 0 was not touched by the copy. The right edge is exclusive: column 13 is filled and
        // column 14 keeps `kD`.
        const RECT r{3, 0, 14, 1};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dst.dc(), &r, brush);
        DeleteObject(brush);
        EXPECT_EQ(dst.At(3, 0), fill);
        EXPECT_EQ(dst.At(13, 0), fill);
        EXPECT_EQ(dst.At(14, 0), kD);
      }
    }
}

TEST(StretchBlt, EnlargeShrinkAndMirror) {
  Canvas src(2, 2);
  const COLORREF q[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)};
  for (int i = 0; i < 4; ++i) SetPixel(src.dc(), i % 2, i / 2, q[i]);
  Canvas big(4, 4);
  SetStretchBltMode(big.dc(), COLORONCOLOR);
  StretchBlt(big.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
  // Each source pixel becomes a 2 by 2 block: (3, 1) gives index 0 * 2 + 1, the green one.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(big.At(x, y), q[(y / 2) * 2 + x / 2]) << x << "," << y;
  Canvas small(1, 1);
  // The centre of the 4 by 4 source is (2, 2), which lies in the lower right block.
  StretchBlt(small.dc(), 0, 0, 1, 1, big.dc(), 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(small.At(0, 0), q[3]);  // the pixel under the centre
  Canvas mirror(2, 2);
  // A negative width runs leftward from column 1, so the source's left column lands on the right.
  StretchBlt(mirror.dc(), 1, 0, -2, 2, src.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(mirror.At(0, 0), q[1]);
  EXPECT_EQ(mirror.At(1, 0), q[0]);
}

TEST(TransparentBlt, KeyColourLeavesTheDestination) {
  const COLORREF key = RGB(255, 0, 255);
  Canvas src(4, 1, key);
  SetPixel(src.dc(), 1, 0, RGB(1, 2, 3));
  Canvas dst(8, 2, RGB(50, 50, 50));
  EXPECT_TRUE(TransparentBlt(dst.dc(), 0, 0, 8, 2, src.dc(), 0, 0, 4, 1, key));
  // The picture is doubled both ways, so its one pixel that is not the key covers 2 by 2 of the 16
  // target pixels, and the other 12 keep their colour.
  EXPECT_EQ(dst.Count(RGB(1, 2, 3)), 4);
  EXPECT_EQ(dst.Count(RGB(50, 50, 50)), 12);
  EXPECT_EQ(dst.Count(key), 0);
}

TEST(AlphaBlend, ConstantAlphaWithinOnePerChannel) {
  const COLORREF dsts[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(10, 200, 77), RGB(123, 45, 250)};
  const COLORREF srcs[] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(200, 10, 33), RGB(64, 128, 192)};
  for (int alpha : {85, 72, 0, 255, 1, 254}) {
    for (COLORREF d : dsts) {
      for (COLORREF s : srcs) {
        Canvas dst(4, 4, d);
        Canvas src(4, 4, s);
        BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
        ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, bf));
        COLORREF got = dst.At(2, 2);
        // The unrounded blend. With alpha 85, a third of 255, white over black gives 85. One step
        // of difference is tolerated, so the test does not prescribe a way of rounding.
        auto exact = [&](int sc, int dc) { return (sc * alpha + dc * (255 - alpha)) / 255.0; };
        EXPECT_LE(std::fabs(GetRValue(got) - exact(GetRValue(s), GetRValue(d))), 1.0) << alpha;
        EXPECT_LE(std::fabs(GetGValue(got) - exact(GetGValue(s), GetGValue(d))), 1.0) << alpha;
        EXPECT_LE(std::fabs(GetBValue(got) - exact(GetBValue(s), GetBValue(d))), 1.0) << alpha;
        // At the two ends no tolerance applies: alpha 0 must leave the target and alpha 255 must
        // copy the source exactly.
        if (alpha == 0) {
          EXPECT_EQ(got, d);
        }
        if (alpha == 255) {
          EXPECT_EQ(got, s);
        }
      }
    }
  }
  Canvas a(2, 2), b(2, 2);
  // Only a constant alpha is supported, so a request for per-pixel alpha has to fail.
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_FALSE(AlphaBlend(a.dc(), 0, 0, 2, 2, b.dc(), 0, 0, 2, 2, perPixel));
}

TEST(GradientFill, HorizontalAndVerticalRectangles) {
  // Vertex channels have 16 bits and the high byte is the visible one: 0x8000 shows as 0x80 and
  // 0xFF00 as 0xFF.
  TRIVERTEX v[2] = {{2, 1, 0x0000, 0x8000, 0xFF00, 0}, {12, 5, 0xFF00, 0x8000, 0x0000, 0}};
  GRADIENT_RECT r{0, 1};
  for (ULONG mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
    Canvas c(16, 8, RGB(1, 1, 1));
    ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, mode));
    EXPECT_EQ(c.Box(), (RECT{2, 1, 12, 5}));
    EXPECT_EQ(c.At(2, 1), RGB(0, 0x80, 0xFF));
    // The number of pixels along the gradient: 10 columns or 4 rows.
    int steps = mode == GRADIENT_FILL_RECT_H ? 10 : 4;
    COLORREF last = mode == GRADIENT_FILL_RECT_H ? c.At(11, 1) : c.At(2, 4);
    // The second vertex lies on the exclusive edge, so the last pixel stops one step short of its
    // colour: 255 * 9 / 10 = 229 across, 255 * 3 / 4 = 191 down.
    EXPECT_EQ(GetRValue(last), 0xFF * (steps - 1) / steps);
    EXPECT_EQ(GetGValue(last), 0x80);
    // Along the gradient red rises and blue falls; across it nothing changes.
    for (int k = 1; k < steps; ++k) {
      COLORREF a = mode == GRADIENT_FILL_RECT_H ? c.At(2 + k - 1, 3) : c.At(5, 1 + k - 1);
      COLORREF b = mode == GRADIENT_FILL_RECT_H ? c.At(2 + k, 3) : c.At(5, 1 + k);
      EXPECT_GT(GetRValue(b), GetRValue(a));
      EXPECT_LT(GetBValue(b), GetBValue(a));
    }
    if (mode == GRADIENT_FILL_RECT_H) {
      EXPECT_EQ(c.At(6, 1), c.At(6, 4));
    } else {
      EXPECT_EQ(c.At(3, 2), c.At(10, 2));
    }
  }
  Canvas c(4, 4);
  // Vertex index 5 does not exist in an array of two, so the call must fail.
  GRADIENT_RECT bad{0, 5};
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_TRIANGLE));
}

}  // namespace
