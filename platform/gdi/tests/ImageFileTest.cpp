// BMP and PNG files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/ImageFile.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/testing/TempDir.h"
#include "platform/win/Encoding.h"

using platform::gdi::testing::Canvas;
using platform::gdi::testing::Selected;
using platform::testing::TempDir;

namespace {

// Checks the image readers and writers by round trip and by hand-built input. A varied picture is
// drawn on a canvas, saved, loaded again and compared pixel by pixel, so flipped rows or swapped
// channels would show. Palette bitmaps are assembled in memory and decoded directly, first intact
// at several depths, then with one field damaged at a time. Loaded bitmaps are read through a
// temporary memory context and belong to the test, which deletes them after comparing.
void Scene(Canvas &c) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) SetPixel(c.dc(), x, y, RGB(x * 7, y * 11, (x ^ y) * 5));
  Selected brush(c.dc(), CreateSolidBrush(RGB(250, 1, 128)));
  Rectangle(c.dc(), 3, 2, 17, 9);
}

// Returns the pixels row by row from the top, the order the snapshots are compared in. The bitmap
// must not be selected elsewhere, since it can be in only one context at a time.
std::vector<COLORREF> PixelsOf(HBITMAP b) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  BITMAP bm{};
  GetObject(b, sizeof(bm), &bm);
  std::vector<COLORREF> out;
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) out.push_back(GetPixel(dc, x, y));
  // The old bitmap goes back first, which frees b so that the caller can delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

TEST(Png, WrittenAndReadBackEqualsTheSurface) {
  TempDir dir;
  for (int bits : {0, 24}) {
    // An odd width matters at 24 bits: 21 pixels take 63 bytes, and a row is padded to 64.
    Canvas c(21, 13, RGB(0, 0, 0), bits);
    Scene(c);
    ASSERT_TRUE(platform::SavePngFile(c.bitmap(), ".\\图表.png"));
    HBITMAP back = platform::LoadPngFile(".\\图表.png");
    ASSERT_NE(back, nullptr);
    BITMAP bm{};
    GetObject(back, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 21);
    EXPECT_EQ(bm.bmHeight, 13);
    EXPECT_EQ(PixelsOf(back), c.Snapshot()) << bits;
    DeleteObject(back);
  }
  EXPECT_TRUE(TempDir::Exists(platform::GbkToUtf8("图表.png")));  // a UTF-8 name on the host
  EXPECT_EQ(platform::LoadPngFile(".\\missing.png"), nullptr);
  // The signature is right but what follows is not, so the refusal has to come from parsing the
  // content.
  TempDir::Write("bad.png", "\x89PNG\r\n\x1a\n garbage");
  EXPECT_EQ(platform::LoadPngFile(".\\bad.png"), nullptr);
  Canvas c(2, 2);
  EXPECT_FALSE(platform::SavePngFile(c.bitmap(), ".\\no\\such\\folder\\x.png"));
}

TEST(Bmp, WrittenAs24BitBottomUpAndReadBack) {
  TempDir dir;
  Canvas c(5, 3);
  Scene(c);
  ASSERT_TRUE(platform::SaveBmpFile(c.bitmap(), ".\\shot.bmp"));
  std::string bytes = TempDir::Read("shot.bmp");
  // The headers take 14 + 40 = 54 bytes. Five pixels of three bytes make 15, padded to 16 per row.
  ASSERT_EQ(bytes.size(), 54u + 16 * 3);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // Offset 10 holds where the pixels start and offset 28 the bits per pixel; both values fit in
  // the low byte.
  EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 54);
  EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);
  // The first row in the file is the picture's bottom row.
  COLORREF bottomLeft = c.At(0, 2);
  // A pixel is stored blue, green, red, so red is two bytes after blue.
  EXPECT_EQ(static_cast<uint8_t>(bytes[54]), GetBValue(bottomLeft));
  EXPECT_EQ(static_cast<uint8_t>(bytes[56]), GetRValue(bottomLeft));
  HBITMAP back = platform::LoadBmpFile(".\\SHOT.BMP");  // names are found without regard to case
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(PixelsOf(back), c.Snapshot());
  DeleteObject(back);
}

// A BMP with a palette, built byte by byte.
std::string PaletteBmp(int bpp, int width, int height, const std::vector<uint32_t> &palette,
                       const std::vector<std::string> &rows) {
  auto put32 = [](std::string &s, uint32_t v) {
    // Low byte first, whatever the host's byte order.
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
  };
  auto put16 = [](std::string &s, uint16_t v) {
    s += static_cast<char>(v);
    s += static_cast<char>(v >> 8);
  };
  std::string s = "BM";
  // The pixels follow the headers and the palette; four colours put them at 54 + 16 = 70.
  uint32_t off = 54 + 4 * static_cast<uint32_t>(palette.size());
  put32(s, 0);
  put32(s, 0);
  put32(s, off);
  put32(s, 40);
  put32(s, static_cast<uint32_t>(width));
  // A positive height means the rows are stored bottom first.
  put32(s, static_cast<uint32_t>(height));
  put16(s, 1);
  put16(s, static_cast<uint16_t>(bpp));
  put32(s, BI_RGB);
  for (int i = 0; i < 3; ++i) put32(s, 0);
  put32(s, static_cast<uint32_t>(palette.size()));
  put32(s, 0);
  for (uint32_t c : palette) put32(s, c);  // blue, green, red, 0
  // The rows are appended as they are, so the caller has to pack them and pad them to four bytes.
  for (const std::string &r : rows) s += r;
  return s;
}

TEST(Bmp, PalettisedRowsOfEveryDepth) {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};  // as BGR0 words
  struct Case {
    int bpp;
    std::vector<std::string> rows;  // file order: bottom row first
  } cases[] = {
      {8, {std::string("\x00\x01\x02\x03", 4), std::string("\x03\x02\x01\x09", 4)}},
      {4, {std::string("\x01\x23\x00\x00", 4), std::string("\x32\x19\x00\x00", 4)}},
      {1, {std::string("\x50\x00\x00\x00", 4), std::string("\xA0\x00\x00\x00", 4)}},
  };
  for (const Case &k : cases) {
    std::string file = PaletteBmp(k.bpp, 4, 2, palette, k.rows);
    HBITMAP b = platform::DecodeBmp(file.data(), file.size());
    ASSERT_NE(b, nullptr) << k.bpp;
    std::vector<COLORREF> px = PixelsOf(b);
    DeleteObject(b);
    auto color = [&](uint32_t index) -> COLORREF {
      if (index >= palette.size()) return 0;  // beyond the palette: black
      uint32_t p = palette[index];
      // The palette word has red on top while a COLORREF has it at the bottom, so the channels are
      // swapped here.
      return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    // One bit can select only colours 0 and 1, so this depth has its own expectations; px[4]
    // starts the second row of four.
    if (k.bpp == 1) {
      // Top row bits 1010, bottom row 0101.
      EXPECT_EQ(px[0], color(1));
      EXPECT_EQ(px[1], color(0));
      EXPECT_EQ(px[4], color(0));
      EXPECT_EQ(px[5], color(1));
    } else {
      // Index 9 is past the four colours and must come out black.
      const uint32_t top[] = {3, 2, 1, 9};
      const uint32_t bottom[] = {0, 1, 2, 3};
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(px[x], color(top[x])) << k.bpp << " x " << x;
        EXPECT_EQ(px[4 + x], color(bottom[x])) << k.bpp << " x " << x;
      }
    }
  }
}

TEST(Bmp, DamagedFilesGiveNothing) {
  const std::vector<uint32_t> palette = {0, 0xFFFFFF};
  std::string good = PaletteBmp(8, 4, 2, palette, {std::string(4, '\1'), std::string(4, '\0')});
  // The undamaged file has to decode, or the failures below would prove nothing.
  ASSERT_NE(platform::DecodeBmp(good.data(), good.size()), nullptr);
  // Overwrites bytes in a copy without changing its length. The replacements that hold zero bytes
  // are given with explicit lengths, because a plain literal would end at the first zero.
  auto patched = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // The good file is 54 + 2 * 4 + 2 * 4 = 70 bytes, so 255 palette entries, 1020 bytes, cannot fit
  // in it.
  const std::string cases[] = {
      "",
      "BM",
      patched(0, "XX"),
      good.substr(0, good.size() - 1),                      // pixel rows cut short
      patched(14, std::string("\xFF\xFF\xFF\x7F", 4)),      // header larger than the file
      patched(18, std::string("\0\0\0\0", 4)),              // width 0
      patched(18, std::string("\xFF\xFF\xFF\x7F", 4)),      // absurd width
      patched(22, std::string("\0\0\0\x80", 4)),            // most negative height
      patched(28, std::string("\x10\x00", 2)),              // 16 bits per pixel
      patched(30, std::string("\x01\0\0\0", 4)),            // run-length compressed
      patched(46, std::string("\xFF\0\0\0", 4)),            // palette beyond the file
      patched(10, std::string("\xFF\xFF\0\0", 4)),          // pixels beyond the file
  };
  for (const std::string &c : cases) EXPECT_EQ(platform::DecodeBmp(c.data(), c.size()), nullptr);
  // The claimed size is not zero, so the null pointer itself has to be noticed before anything is
  // read.
  EXPECT_EQ(platform::DecodeBmp(nullptr, 100), nullptr);
  EXPECT_EQ(platform::LoadBmpFile(".\\missing.bmp"), nullptr);
}

}  // namespace
