/*
 * Checks the antialias helper layer through its public functions: converting bitmap files and
 * drawing text, both with the real helper and with bindings supplied by the test. The chosen
 * binding outlasts a single call, so the fixture resets it around each test. Source pictures are
 * written to disk first and the results judged from the files that appear or stay absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "controls/AntialiasedText.h"
#include "platform/gdi/ImageFile.h"
#include "platform/testing/TempDir.h"

namespace {

class AntialiasedTextTest : public ::testing::Test {
 protected:
  // Reset on both sides, so neither a binding from earlier code nor one set in a test affects the
  // next.
  void SetUp() override { SetAntialiasHelper(nullptr); }
  void TearDown() override { SetAntialiasHelper(nullptr); }
  // A 24-bit BMP of 5 x 3 with a few distinct pixels.
  static void WriteBmp(const char *name) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 5;
    info.bmiHeader.biHeight = 3;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The fifteen pixels all differ, from RGB(0, 0, 7) to RGB(160, 160, 7), so a swapped row,
    // column or channel would show up in the comparison.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) SetPixel(dc, x, y, RGB(40 * x, 80 * y, 7));
    // The bitmap must leave the context before it can be deleted.
    SelectObject(dc, old);
    ASSERT_TRUE(platform::SaveBmpFile(bitmap, name));
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  static COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
  platform::testing::TempDir dir_;
};

TEST_F(AntialiasedTextTest, TheLayerConvertsToPngJpgAndGifAtFirstUse) {
  EXPECT_FALSE(IsAntialiasHelperLoaded());  // nothing at start-up
  WriteBmp("shot.bmp");
  // The mixed-case target names also check that the extension is recognised whatever its case.
  ASSERT_TRUE(ConvertBitmapFile("shot.bmp", "Shot.PNG"));
  EXPECT_TRUE(IsAntialiasHelperLoaded());
  HBITMAP png = platform::LoadPngFile("Shot.PNG");
  ASSERT_NE(png, nullptr);
  // PNG loses nothing, so each pixel must match exactly; for JPG and GIF only a non-empty file is
  // required.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelOf(png, x, y), RGB(40 * x, 80 * y, 7)) << x << "," << y;
  DeleteObject(png);
  for (const char *target : {"shot.jpg", "SHOT.GIF"}) {
    EXPECT_TRUE(ConvertBitmapFile("shot.bmp", target)) << target;
    EXPECT_GT(std::filesystem::file_size(target), 0u) << target;
  }

  // Formats the layer does not write, and sources that are no picture, fail
  // and leave no target.
  std::ofstream("broken.bmp") << "BM not a picture";
  const struct {
    const char *source, *target;
  } refused[] = {{"shot.bmp", "shot.tif"}, {"missing.bmp", "m.jpg"}, {"missing.bmp", "m.png"}, {"broken.bmp", "b.png"}};
  for (const auto &r : refused) {
    EXPECT_FALSE(ConvertBitmapFile(r.source, r.target)) << r.target;
    EXPECT_FALSE(std::filesystem::exists(r.target)) << r.target;
  }
}

TEST_F(AntialiasedTextTest, ABindingChosenByATestStays) {
  // A helper with no functions set counts as not loaded, and LoadAntialiasHelper must leave it in
  // place instead of binding the real one.
  const AntialiasHelper absent;
  SetAntialiasHelper(&absent);
  LoadAntialiasHelper();
  EXPECT_FALSE(IsAntialiasHelperLoaded());
  WriteBmp("shot.bmp");
  EXPECT_FALSE(ConvertBitmapFile("shot.bmp", "shot.png"));
  EXPECT_FALSE(std::filesystem::exists("shot.png"));

  // Static, so the lambda can count without a capture; set to 0 separately because a static keeps
  // its value if the test runs again in the same process.
  static int calls;
  calls = 0;
  AntialiasHelper text;
  text.textOut = [](HDC, int, int, const char *, int) -> BOOL { return ++calls; };
  SetAntialiasHelper(&text);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(TextOutAntialiased(dc, 1, 2, "abc", 3), 1);
  EXPECT_EQ(TextOutAntialiased(dc, 1, 2, "abc", 0), FALSE);  // nothing to draw
  EXPECT_EQ(calls, 1);
  // The source file exists since the step above, so the refusal comes from the binding, which has
  // a text function but no converter.
  EXPECT_FALSE(ConvertBitmapFile("shot.bmp", "shot.png"));  // text only
  SetAntialiasHelper(nullptr);
  EXPECT_NE(TextOutAntialiased(dc, 1, 2, "abc", 3), FALSE);  // TextOutA
  EXPECT_EQ(calls, 1);
  DeleteDC(dc);
}

}  // namespace
