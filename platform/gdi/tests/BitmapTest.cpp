// Bitmaps, DIB sections with direct pixel access, and the object rules of
// device contexts (selection, stock objects, deletion, saved states).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/tests/Canvas.h"

using platform::gdi::testing::Canvas;
using platform::gdi::testing::Selected;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

struct DibCase {
  int bits;
  bool topDown;
};

class DibSections : public ::testing::TestWithParam<DibCase> {};

TEST_P(DibSections, RowsStridesAndPixelOrder) {
  DibCase k = GetParam();
  Canvas c(10, 6, RGB(0, 0, 0), k.bits, k.topDown);
  ASSERT_NE(c.bits(), nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(c.bitmap(), sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  // DIB rows are padded to a multiple of four bytes; at 32 bits the 40 bytes of ten pixels already
  // are one.
  const int stride = k.bits == 24 ? 32 : 40;  // 30 bytes padded to 32
  EXPECT_EQ(bm.bmWidthBytes, stride);
  EXPECT_EQ(bm.bmBitsPixel, k.bits);
  EXPECT_EQ(bm.bmBits, c.bits());
  auto *bytes = static_cast<uint8_t *>(c.bits());
  // Maps a picture position to its byte offset. In a bottom-up 24-bit section row 0 is stored
  // last, so (0, 0) lies at 5 * 32 = 160 and (3, 2) at 3 * 32 + 9 = 105.
  auto offset = [&](int x, int y) { return (k.topDown ? y : 6 - y - 1) * stride + x * (k.bits / 8); };

  // Drawn through the context, read straight from memory: blue, green, red.
  SetPixel(c.dc(), 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(bytes[offset(0, 0)], 0);
  EXPECT_EQ(bytes[offset(0, 0) + 1], 0);
  EXPECT_EQ(bytes[offset(0, 0) + 2], 255);
  // Written to memory, read through the context.
  uint8_t *p = bytes + offset(3, 2);
  p[0] = 0x30;
  p[1] = 0x20;
  p[2] = 0x10;
  EXPECT_EQ(c.At(3, 2), RGB(0x10, 0x20, 0x30));
  // Figures land on the same pixels as on a compatible bitmap.
  Canvas ref(10, 6, RGB(0, 0, 0));
  for (Canvas *t : {&c, &ref}) {
    // Both canvases start clean, which removes the two pixels written to `c` above. The pen and
    // brush are put back and deleted at the end of each pass.
    t->Clear();
    Selected pen(t->dc(), CreatePen(PS_SOLID, 2, kBlue));
    Selected brush(t->dc(), CreateSolidBrush(kRed));
    Rectangle(t->dc(), 1, 1, 8, 5);
    MoveToEx(t->dc(), 0, 5, nullptr);
    LineTo(t->dc(), 9, 0);
  }
  // Snapshots hold colours read through the context, so differences in stride, depth and row order
  // do not enter the comparison.
  EXPECT_EQ(c.Snapshot(), ref.Snapshot());
}

INSTANTIATE_TEST_SUITE_P(Layouts, DibSections,
                         ::testing::Values(DibCase{24, false}, DibCase{24, true}, DibCase{32, false},
                                           DibCase{32, true}));

TEST(DibSections, RefusesWhatItCannotHold) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
  // Starts as a non-null value, so the null check below proves that the failing call cleared it.
  void *bits = reinterpret_cast<void *>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  // A depth that is accepted elsewhere in these tests leaves the zero width as the reason for the
  // refusal.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biWidth = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // At 24 bits this would need 300000 * 100000 bytes, about 30 billion, which no longer fits in a
  // 32-bit size.
  info.bmiHeader.biWidth = 100000;
  info.bmiHeader.biHeight = 100000;  // far beyond what a surface may take
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GetDIBits, DescribesAndCopiesRowsInEitherOrder) {
  Canvas c(3, 4);
  // Red encodes the column, green the row, and blue is constant, so swapped rows, columns or
  // channels show up in the bytes.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(c.dc(), x, y, RGB(x * 10, y * 10, 7));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // A null buffer asks only for the bitmap's description, which is written to the header.
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), 4);
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  EXPECT_EQ(info.bmiHeader.biHeight, 4);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);

  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // Three 24-bit pixels take 9 bytes, padded to 12 per row. The filler value makes it visible
  // whether the padding was written.
  std::vector<uint8_t> rows(12 * 4, 0xEE);
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 4, rows.data(), &info, DIB_RGB_COLORS), 4);
  // Bottom-up: the first row in memory is the picture's last.
  EXPECT_EQ(rows[0], 7);
  // The height left by the query is positive, so the first row in memory is picture row 3, whose
  // green is 3 * 10.
  EXPECT_EQ(rows[1], 30);
  EXPECT_EQ(rows[2], 0);
  EXPECT_EQ(rows[3 * 2 + 2], 20);  // x = 2: red 20
  EXPECT_EQ(rows[9], 0);           // row padding cleared

  info.bmiHeader.biBitCount = 32;
  // A negative height asks for top-down rows. At 32 bits three pixels fill 12 bytes without
  // padding.
  info.bmiHeader.biHeight = -4;
  std::vector<uint8_t> top(12 * 2);
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 1, 2, top.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(top[1], 10);  // scan line 1 is picture row 1
  EXPECT_EQ(top[12 + 1], 20);
}

TEST(Bitmaps, SizesAndFormats) {
  // A zero extent gives a 1 by 1 bitmap instead of a failure, and the requested height of 5 is
  // dropped too; a negative extent, tried below, is refused.
  HBITMAP one = CreateCompatibleBitmap(nullptr, 0, 5);
  BITMAP bm{};
  ASSERT_NE(one, nullptr);
  GetObject(one, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  // Bitmaps that are not DIB sections expose no pixel memory.
  EXPECT_EQ(bm.bmBits, nullptr);
  DeleteObject(one);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
  EXPECT_EQ(CreateBitmap(8, 8, 1, 1, nullptr), nullptr);  // monochrome bitmaps are not kept

  // Each pixel is blue, green, red and an unused byte, top row first: {1, 2, 3, 0} reads back as
  // RGB(3, 2, 1).
  const uint8_t pixels[2 * 4] = {1, 2, 3, 0, 4, 5, 6, 0};
  HBITMAP b = CreateBitmap(1, 2, 1, 32, pixels);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(3, 2, 1));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(6, 5, 4));
  // The bitmap has to leave the context first, since a selected bitmap is not deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(b);
}

TEST(Objects, SelectionStockObjectsAndDeletion) {
  Canvas c;
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ first = SelectObject(c.dc(), red);
  // Selecting returns the object it replaces, and a new context starts with the stock black pen.
  EXPECT_EQ(first, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(c.dc(), first), reinterpret_cast<HGDIOBJ>(red));
  EXPECT_EQ(GetObjectType(red), OBJ_PEN);
  EXPECT_EQ(GetObjectType(c.dc()), OBJ_MEMDC);

  // Deleting a selected pen leaves the context drawing with it.
  SelectObject(c.dc(), red);
  EXPECT_TRUE(DeleteObject(red));
  // The handle stops being valid at once, although the context goes on using the pen.
  EXPECT_EQ(GetObjectType(red), 0u);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 5, 0);
  EXPECT_EQ(c.At(2, 0), kRed);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));

  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  LOGBRUSH lb{};
  GetObject(GetStockObject(LTGRAY_BRUSH), sizeof(lb), &lb);
  EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
  // System brushes are created once and kept, so repeated calls return the same handle.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
  // They are marked as stock, so deletion reports success and the brush stays usable.
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(GetObjectType(GetSysColorBrush(COLOR_BTNFACE)), OBJ_BRUSH);

  // A bitmap is selected into one context at a time and is not deleted
  // while it is.
  HDC other = CreateCompatibleDC(nullptr);
  // The canvas still has the bitmap selected, so the second context is refused.
  EXPECT_EQ(SelectObject(other, c.bitmap()), nullptr);
  EXPECT_FALSE(DeleteObject(c.bitmap()));
  DeleteDC(other);
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteDC(nullptr));
  // A value that does not name an object makes the selection fail.
  EXPECT_EQ(SelectObject(c.dc(), reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(0x1234))), nullptr);
}

TEST(Objects, LogicalObjectsReadBack) {
  HFONT font = CreateFont(-12, 0, 900, 900, FW_BOLD, TRUE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, 0,
                          "一个很长很长很长的字体名字超过三十一个字节");
  LOGFONTA lf{};
  // The return value is the number of bytes written, so the whole structure has been filled in.
  ASSERT_EQ(GetObject(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  // Cut at a whole double-byte character within the 31 bytes.
  EXPECT_EQ(std::strlen(lf.lfFaceName), 30u);
  DeleteObject(font);

  HPEN pen = CreatePen(PS_DOT, 0, kBlue);
  LOGPEN lp{};
  GetObject(pen, sizeof(lp), &lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnColor, kBlue);
  DeleteObject(pen);
}

TEST(SavedStates, RestoreBringsBackObjectsModesAndClip) {
  Canvas c;
  HDC dc = c.dc();
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  int level = SaveDC(dc);
  // SaveDC returns the number of the saved level, counted from 1.
  EXPECT_EQ(level, 1);
  SelectObject(dc, red);
  SetTextColor(dc, kBlue);
  SetBkMode(dc, TRANSPARENT);
  SetROP2(dc, R2_XORPEN);
  SetViewportOrgEx(dc, 5, 5, nullptr);
  IntersectClipRect(dc, 0, 0, 3, 3);
  // The second level captures the changed state, blue text included.
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, kRed);
  // A negative argument counts back from the newest save, so -1 restores level 2: the red set
  // after it is lost and the blue returns.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), kBlue);
  // A positive argument names the level itself; this one was saved before any of the changes
  // above.
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  POINT org;
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, c.width(), c.height()}));
  // Restoring a level also removes it, so level 1 cannot be restored twice.
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  DeleteObject(red);
}

}  // namespace
