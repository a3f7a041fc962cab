/*
 * Checks EDibBitmap's memory layout, clipping and sharing of pixels with a device context. Pixels
 * are examined both through its own methods and directly in the buffer, so layout and coordinates
 * are tested apart.
 */
#include <gtest/gtest.h>

#include "foundation/EDibBitmap.h"

// A pixel takes three bytes and a row is padded to a multiple of four: width 10 needs 30 and gets
// 32. Width 0 is raised to 1, giving 3 bytes padded to 4.
TEST(EDibBitmap, StrideAndSizeFollowTheWidth) {
  HDC dc = CreateCompatibleDC(nullptr);
  EDibBitmap dib;
  EXPECT_EQ(dib.GetHandle(), nullptr);
  struct {
    int width, height, stride;
  } cases[] = {{0, 5, 4}, {1, 1, 4}, {10, 3, 32}, {4, 2, 12}};
  for (const auto &c : cases) {
    dib.Create(dc, c.width, c.height);
    ASSERT_NE(dib.GetBits(), nullptr);
    EXPECT_EQ(dib.GetWidth(), c.width < 1 ? 1 : c.width);
    EXPECT_EQ(dib.GetStride(), c.stride) << c.width;
    EXPECT_EQ(dib.GetSize(), c.stride * c.height);
  }
  // The same size keeps the bitmap and its pixels.
  dib.SetPixel(1, 1, RGB(9, 8, 7));
  uint8_t *bits = dib.GetBits();
  dib.Create(dc, 4, 2);
  EXPECT_EQ(dib.GetBits(), bits);
  EXPECT_EQ(dib.GetPixel(1, 1), RGB(9, 8, 7));
  dib.Delete();
  EXPECT_EQ(dib.GetHandle(), nullptr);
  EXPECT_EQ(dib.GetWidth(), 0);
  DeleteDC(dc);
}

TEST(EDibBitmap, PixelsAreBlueGreenRedWithRowsBottomUp) {
  HDC dc = CreateCompatibleDC(nullptr);
  EDibBitmap dib;
  dib.Create(dc, 10, 4);
  const uint8_t *bits = dib.GetBits();
  dib.SetPixel(0, 0, 0x000000FF);
  // Row 0 of four is stored last, after three rows of 32 bytes.
  const uint8_t *top = bits + 3 * 32;  // the last row in memory
  EXPECT_EQ(top[0], 0);
  EXPECT_EQ(top[1], 0);
  EXPECT_EQ(top[2], 255);
  EXPECT_EQ(dib.GetPixel(0, 0), RGB(255, 0, 0));
  // Row 3 is the first in memory, so column 2 starts at byte 2 * 3 = 6, blue first.
  dib.SetPixel(2, 3, RGB(1, 2, 3));
  EXPECT_EQ(bits[6], 3);
  EXPECT_EQ(bits[7], 2);
  EXPECT_EQ(bits[8], 1);

  // Selected into a context, the same pixels are the context's.
  HGDIOBJ previous = dib.Select(dc);
  EXPECT_EQ(dib.GetDC(), dc);
  EXPECT_EQ(GetPixel(dc, 2, 3), RGB(1, 2, 3));
  SetPixel(dc, 5, 1, RGB(40, 50, 60));
  EXPECT_EQ(dib.GetPixel(5, 1), RGB(40, 50, 60));
  dib.Deselect(previous);
  EXPECT_EQ(dib.GetDC(), nullptr);
  DeleteDC(dc);
}

TEST(EDibBitmap, OutsideIsIgnoredAndReadsBlack) {
  HDC dc = CreateCompatibleDC(nullptr);
  EDibBitmap dib;
  dib.SetPixel(0, 0, RGB(255, 255, 255));  // empty: nothing happens
  EXPECT_EQ(dib.GetPixel(0, 0), RGB(0, 0, 0));
  dib.Create(dc, 10, 4);
  std::vector<uint8_t> before(dib.GetBits(), dib.GetBits() + dib.GetSize());
  // (10, 1) and (-1, 2) would land on a neighbouring row or its padding.
  for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{10, 1}, POINT{-1, 2}, POINT{0, 4}, POINT{10, 0}}) {
    dib.SetPixel(p.x, p.y, RGB(255, 255, 255));
    EXPECT_EQ(dib.GetPixel(p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
  }
  // Row 9 lies below the four rows, so the whole line must be skipped; clipping the columns alone
  // would not be enough.
  dib.DottedHLine(-5, 30, 9, RGB(255, 255, 255));
  EXPECT_EQ(std::vector<uint8_t>(dib.GetBits(), dib.GetBits() + dib.GetSize()), before);
  DeleteDC(dc);
}

TEST(EDibBitmap, DottedLineSetsOddColumnsOnly) {
  HDC dc = CreateCompatibleDC(nullptr);
  EDibBitmap dib;
  dib.Create(dc, 10, 2);
  // The right end is exclusive: columns 3 and 5 are set, but 7 is not.
  dib.DottedHLine(2, 7, 1, RGB(0, 0, 255));
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(dib.GetPixel(x, 1), (x == 3 || x == 5) ? RGB(0, 0, 255) : RGB(0, 0, 0)) << x;
  dib.DottedHLine(-3, 20, 0, RGB(0, 255, 0));  // held to the row
  for (int x = 0; x < 10; ++x) EXPECT_EQ(dib.GetPixel(x, 0), (x % 2) ? RGB(0, 255, 0) : RGB(0, 0, 0)) << x;
  DeleteDC(dc);
}
