// The screen capture over a synthetic screen: a red window on the desktop.
#include <gtest/gtest.h>

#include <cstdio>
// jpeglib.h needs FILE declared first.
#include <gif_lib.h>
#include <jpeglib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/AntialiasedText.h"
#include "mainwindow/TCaptureDlg.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinPaint.h"

namespace {

// The frame spans x 10 to 50 and y 10 to 40, and an edge catches the cursor up to 4 pixels to
// either side: y 6 and 14 catch the top, y 5 does not. The corner (10, 10) belongs to no edge,
// while (12, 12) is near both top and left and goes to the top, which is tested first.
TEST(CaptureRules, EdgesAreCaughtInOrderWithTheirCursors) {
  const CaptureFrame f{10, 10, 50, 40};
  struct Case {
    int x, y, edge;
    TCursor cursor;
  } cases[] = {
      {30, 6, kEdgeTop, crSizeNS},    {30, 14, kEdgeTop, crSizeNS},   {30, 44, kEdgeBottom, crSizeNS},
      {6, 20, kEdgeLeft, crSizeWE},   {54, 20, kEdgeRight, crSizeWE}, {30, 5, -1, crCross},
      {30, 25, -1, crSizeAll},        {10, 10, -1, crCross},          {12, 12, kEdgeTop, crSizeNS},
  };
  for (const Case &c : cases) {
    const CaptureHit hit = HitCaptureFrame(f, c.x, c.y);
    EXPECT_EQ(hit.edge, c.edge) << c.x << "," << c.y;
    EXPECT_EQ(hit.cursor, c.cursor) << c.x << "," << c.y;
  }
  // A thin frame: top is tested before bottom.
  EXPECT_EQ(HitCaptureFrame(CaptureFrame{10, 10, 50, 14}, 30, 12).edge, kEdgeTop);
}

// The panel gives way when the cursor is in the quarter it occupies: on a 200 x 100 screen (10,
// 10) sends it from the top left and (150, 80) sends it back.
TEST(CaptureRules, PanelCornerNamesAndBitmap) {
  EXPECT_FALSE(StatusPanelAtTopLeft(true, 10, 10, 200, 100));
  EXPECT_TRUE(StatusPanelAtTopLeft(true, 150, 10, 200, 100));
  EXPECT_TRUE(StatusPanelAtTopLeft(false, 150, 80, 200, 100));
  EXPECT_FALSE(StatusPanelAtTopLeft(false, 10, 10, 200, 100));
  EXPECT_EQ(WithExtension("shot", ".png"), "shot.png");
  EXPECT_EQ(WithExtension("shot.png", ".png"), "shot.png");
  EXPECT_EQ(WithExtension("SHOT.PNG", ".png"), "SHOT.PNG");
  // The extension is compared without regard to case, and a different one is kept and added to,
  // not replaced.
  EXPECT_EQ(WithExtension("shot.bmp", ".png"), "shot.bmp.png");
  for (auto [display, bits] : {std::pair{1, 1}, {4, 4}, {8, 8}, {16, 24}, {32, 24}})
    EXPECT_EQ(PictureBitsPerPixel(display), bits);
  // Three pixels of 3 bytes make 9, padded to 12 for a row; two rows give the 24 bytes.
  const uint8_t pixels[24] = {};
  const std::vector<uint8_t> b = BmpFileBytes(3, 2, 24, pixels, sizeof pixels);
  ASSERT_EQ(b.size(), 54u + 24u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  // Reads a little-endian field byte by byte, so alignment does not matter; the top byte is
  // widened first because shifting an int by 24 could reach its sign bit.
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  // The whole file: 14 bytes of file header, 40 of info header and 24 of pixels. The pixels
  // therefore start at 54.
  EXPECT_EQ(u32(2), 78u);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 3u);
  EXPECT_EQ(u32(22), 2u);  // positive: bottom-up
  EXPECT_EQ(b[26], 1);
  EXPECT_EQ(b[28], 24);
  EXPECT_EQ(u32(30), 0u);
}

// The saved-file tests count on this depth: a 32-bit display is written as 24 bits, 3 bytes to a
// pixel.
TEST(CaptureRules, TheDisplayIs32BitsInOnePlane) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  ReleaseDC(nullptr, screen);
}

// Each test gets an 800 x 600 screen with a red window over x 20 to 59 and y 120 to 149, so the
// expected colour at any point follows from its coordinates. The screen size, the helper and the
// headless queues are shared by the process, hence the resets on both sides.
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize(800, 600);
    const AntialiasHelper absent;  // BMP only unless a test binds a converter
    SetAntialiasHelper(&absent);
    red_ = new TForm(nullptr);
    red_->SetBorderStyle(bsNone);
    red_->SetBounds(20, 120, 40, 30);
    red_->SetColor(clRed);
    red_->Show();
    // Paints at once: a dialog takes its snapshot when constructed, and the red must be on the
    // screen by then.
    red_->Update();
    platform::HeadlessMessageBoxes().Clear();
    platform::HeadlessDialogs().Clear();
  }
  void TearDown() override {
    delete red_;
    platform::SetScreenSize(1920, 1080);
    SetAntialiasHelper(nullptr);
  }
  // Reads the dialog's window, band included; SnapAt reads the untouched snapshot. Comparing the
  // two at one point tells whether a line is drawn there.
  static COLORREF At(TCaptureDlg &d, int x, int y) {
    HDC dc = GetDC(d.Handle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(d.Handle(), dc);
    return c;
  }
  static COLORREF SnapAt(TCaptureDlg &d, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, d.Snapshot());
    const COLORREF c = GetPixel(dc, x, y);
    // The bitmap belongs to the dialog and must be out of this DC before the DC goes, as a bitmap
    // can be selected into only one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
  // Calls the handlers directly, without the message queue. The stop halfway draws a first band
  // that the next move has to erase.
  static void Drag(TCaptureDlg &d, int x0, int y0, int x1, int y1) {
    d.FormMouseDown(&d, mbLeft, TShiftState{ssLeft}, x0, y0);
    d.FormMouseMove(&d, TShiftState{ssLeft}, (x0 + x1) / 2, (y0 + y1) / 2);
    d.FormMouseMove(&d, TShiftState{ssLeft}, x1, y1);
    d.FormMouseUp(&d, mbLeft, TShiftState{}, x1, y1);
  }
  // The file saved when `typed` is given to the save dialog.
  std::vector<uint8_t> Saved(int x0, int y0, int x1, int y1, const char *typed, const char *saved) {
    TCaptureDlg d(nullptr);
    d.Show();
    d.Update();
    Drag(d, x0, y0, x1, y1);
    // The name has to be queued before the double click, which runs the save dialog and finishes
    // within the call.
    platform::HeadlessDialogs().QueueFileName(typed);
    d.FormDblClick(&d);
    EXPECT_EQ(d.ModalResult, mrOk);
    std::ifstream in(saved, std::ios::binary);
    // A file that was not written gives an empty vector, so the callers check the size before they
    // index.
    return {std::istreambuf_iterator<char>(in), {}};
  }

  platform::testing::TempDir dir_;
  TForm *red_ = nullptr;
};

TEST_F(CaptureTest, TheSnapshotIsTheScreenAndTheBandInvertsOnlyItsLines) {
  TCaptureDlg d(nullptr);
  EXPECT_EQ(SnapAt(d, 30, 130), RGB(255, 0, 0));
  d.Show();
  d.Update();
  EXPECT_EQ(At(d, 30, 130), RGB(255, 0, 0));  // the window shows the snapshot
  d.FormMouseDown(&d, mbLeft, TShiftState{ssLeft}, 25, 125);
  d.FormMouseMove(&d, TShiftState{ssLeft}, 40, 140);
  // (30, 125) is on the top side of the band from (25, 125) to (40, 140); red inverted is cyan.
  EXPECT_EQ(At(d, 30, 125), RGB(0, 255, 255));  // on the band: inverted
  EXPECT_EQ(At(d, 30, 130), RGB(255, 0, 0));
  d.FormMouseMove(&d, TShiftState{ssLeft}, 50, 145);
  // The first band is gone: its bottom and right sides are the snapshot
  // again; (25, 140) lies on the second band's left side.
  for (int x = 26; x <= 40; ++x) EXPECT_EQ(At(d, x, 140), SnapAt(d, x, 140)) << x;
  // Starts at 126 because (40, 125) also lies on the second band's top side and is rightly
  // inverted.
  for (int y = 126; y < 140; ++y) EXPECT_EQ(At(d, 40, y), SnapAt(d, 40, y)) << y;
  EXPECT_EQ(At(d, 25, 140), RGB(0, 255, 255));
  EXPECT_EQ(At(d, 50, 130), RGB(0, 255, 255));
  // The panel leaves the top-left quarter the cursor entered.
  EXPECT_FALSE(d.PanelAtTopLeft());
  d.FormMouseUp(&d, mbLeft, TShiftState{}, 50, 145);
  ASSERT_TRUE(d.HasFrame());
  // Adjusting: the bottom edge caught within 4 pixels, then dragged.
  d.FormMouseMove(&d, TShiftState{}, 30, 147);
  EXPECT_EQ(d.Edge(), kEdgeBottom);
  EXPECT_EQ(d.Cursor, crSizeNS);
  // No button press comes first: the edge found by the hover above is the one this move drags.
  d.FormMouseMove(&d, TShiftState{ssLeft}, 30, 160);
  EXPECT_EQ(d.Frame().bottom, 160);  // the cursor's row
  EXPECT_EQ(At(d, 30, 145), SnapAt(d, 30, 145));
  // Row 160 is below the red window, so the expected value is derived from the snapshot's desktop
  // colour instead of a fixed one.
  EXPECT_EQ(At(d, 30, 160), SnapAt(d, 30, 160) ^ 0xFFFFFF);
}

TEST_F(CaptureTest, AnEdgeDraggedPastTheOppositeOneIsFoundOnTheNormalisedFrame) {
  TCaptureDlg d(nullptr);
  d.Show();
  Drag(d, 25, 125, 50, 145);
  d.FormMouseMove(&d, TShiftState{}, 30, 147);
  ASSERT_EQ(d.Edge(), kEdgeBottom);
  d.FormMouseMove(&d, TShiftState{ssLeft}, 30, 100);  // the bottom above the top
  d.FormMouseUp(&d, mbLeft, TShiftState{}, 30, 100);
  // Releasing the button leaves the frame as dragged, with top 125 and bottom 100; hit testing has
  // to order the sides for itself.
  EXPECT_EQ(d.Frame().bottom, 100);
  // Over the left edge of the frame from y 100 to 125.
  d.FormMouseMove(&d, TShiftState{}, 26, 110);
  // y 110 is between the sides only once they are ordered as 100 and 125.
  EXPECT_EQ(d.Edge(), kEdgeLeft);
  EXPECT_EQ(d.Cursor, crSizeWE);
  d.FormMouseMove(&d, TShiftState{}, 35, 112);
  EXPECT_EQ(d.Cursor, crSizeAll);
  // The next drag step normalises the frame first.
  d.FormMouseMove(&d, TShiftState{}, 30, 127);
  // y 127 is near 125, stored as the top but the lower side on the screen, so it counts as the
  // bottom.
  ASSERT_EQ(d.Edge(), kEdgeBottom);
  d.FormMouseMove(&d, TShiftState{ssLeft}, 30, 130);
  // Ordering first gives 100 to 125, then the drag moves 125 to 130. Without that step the 100
  // would be overwritten and the frame would run from 125 to 130.
  EXPECT_EQ(d.Frame().top, 100);
  EXPECT_EQ(d.Frame().bottom, 130);
}

TEST_F(CaptureTest, FramesDrawnEitherWaySaveTheSameInside) {
  const std::vector<uint8_t> a = Saved(15, 115, 45, 135, "a.bmp", "a.bmp");
  const std::vector<uint8_t> b = Saved(45, 135, 15, 115, "b", "b.bmp");
  // A row is 87 bytes padded to 88, so the file has 54 + 19 x 88 = 1726 bytes.
  ASSERT_EQ(a.size(), 54u + 19u * ((29u * 3 + 3) / 4 * 4));  // 29 x 19 inside, rows padded
  EXPECT_EQ(a, b);  // "b" got its ".bmp"
  // Bottom-up rows from (16, 116): the first row in the file is y 134. The
  // outline (x 15 and 45, y 115 and 135) is not part of the picture.
  const size_t row = (29 * 3 + 3) / 4 * 4;
  auto pixel = [&](int x, int y) {
    // For example (20, 134) is in the file's first row, at 54 + 4 x 3 = 66. The bytes are stored
    // blue, green, red, hence the reversed order below.
    const size_t at = 54 + static_cast<size_t>(134 - y) * row + static_cast<size_t>(x - 16) * 3;
    return RGB(a[at + 2], a[at + 1], a[at]);
  };
  const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  EXPECT_EQ(pixel(20, 134), RGB(255, 0, 0));
  // x 44 is the last column inside the outline and y 120 the first red row; the desktop points
  // below lie just left of or above the red window.
  EXPECT_EQ(pixel(44, 120), RGB(255, 0, 0));
  EXPECT_EQ(pixel(16, 134), desktop);
  EXPECT_EQ(pixel(20, 116), desktop);
  EXPECT_EQ(pixel(16, 116), desktop);
  // With no converter bound, BMP is the only type offered.
  EXPECT_EQ(platform::HeadlessDialogs().FileRequests().at(0).filters.size(), 1u);
}

TEST_F(CaptureTest, AThinFrameKeepsTheDialogAndOverwriteAsksAgain) {
  {
    // The block ends the first dialog before the second one is constructed and takes its snapshot.
    TCaptureDlg d(nullptr);
    d.Show();
    Drag(d, 15, 215, 16, 140);  // a pixel wide: nothing inside
    d.FormDblClick(&d);
    EXPECT_EQ(d.ModalResult, mrNone);
    EXPECT_TRUE(platform::HeadlessDialogs().Shown().empty());
    EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  }
  std::ofstream("x.bmp") << "old";
  TCaptureDlg d(nullptr);
  d.Show();
  Drag(d, 15, 215, 45, 135);
  platform::HeadlessDialogs().QueueFileName("x.bmp");
  platform::HeadlessDialogs().QueueFileName("y.bmp");
  // The refusal applies to "x.bmp", which exists, and brings the save dialog back for "y.bmp".
  // That name is new, so only one question is expected.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  d.FormDblClick(&d);
  EXPECT_EQ(d.ModalResult, mrOk);
  EXPECT_EQ(platform::HeadlessDialogs().Shown().size(), 2u);
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].caption, "确认");
  EXPECT_TRUE(std::ifstream("y.bmp").good());
}

std::string g_converted;  // the source the library was given

// Copies the source behind a marker, so the target proves both that the converter ran and what it
// was given.
BOOL WINAPI FakeConvert(const char *source, const char *target) {
  g_converted = source;
  std::ifstream in(source, std::ios::binary);
  std::ofstream out(target, std::ios::binary);
  out << "converted:" << in.rdbuf();
  return TRUE;
}

// Width, height and the colour at (x, y) from the top of a picture read
// back with the library that wrote it.
struct ReadBack {
  // The zeros stay when a file cannot be read, and the size checks then fail.
  int width = 0, height = 0;
  COLORREF at = 0;
};

ReadBack ReadJpeg(const char *path, int x, int y) {
  ReadBack r;
  std::FILE *file = std::fopen(path, "rb");
  if (!file) return r;
  jpeg_decompress_struct c;
  jpeg_error_mgr error;
  c.err = jpeg_std_error(&error);
  jpeg_create_decompress(&c);
  jpeg_stdio_src(&c, file);
  if (jpeg_read_header(&c, TRUE) == JPEG_HEADER_OK) {
    // Set after the header is read, which fills in the defaults, and before decompression starts;
    // it guarantees the 3 bytes per pixel that the row buffer assumes.
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    r.width = static_cast<int>(c.output_width);
    r.height = static_cast<int>(c.output_height);
    std::vector<uint8_t> row(static_cast<size_t>(r.width) * 3);
    while (c.output_scanline < c.output_height) {
      // Taken before the read, which advances output_scanline. The loop runs through the last row
      // even after y is found, because jpeg_finish_decompress expects all rows to be read.
      const int line = static_cast<int>(c.output_scanline);
      JSAMPROW rows[1] = {row.data()};
      jpeg_read_scanlines(&c, rows, 1);
      if (line == y) r.at = RGB(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    jpeg_finish_decompress(&c);
  }
  jpeg_destroy_decompress(&c);
  std::fclose(file);
  return r;
}

ReadBack ReadGif(const char *path, int x, int y) {
  ReadBack r;
  int error = 0;
  GifFileType *gif = DGifOpenFileName(path, &error);
  if (!gif) return r;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SColorMap) {
    r.width = gif->SWidth;
    r.height = gif->SHeight;
    // The raster holds palette indexes. The colour is copied out here because closing the file
    // frees the palette.
    const GifColorType c = gif->SColorMap->Colors[gif->SavedImages[0].RasterBits[y * r.width + x]];
    r.at = RGB(c.Red, c.Green, c.Blue);
  }
  DGifCloseFile(gif, &error);
  return r;
}

// JPEG is lossy, so each channel may be off by up to 23.
bool Near(COLORREF a, COLORREF b) {
  auto d = [](int p, int q) { return p > q ? p - q : q - p; };
  return d(GetRValue(a), GetRValue(b)) < 24 && d(GetGValue(a), GetGValue(b)) < 24 && d(GetBValue(a), GetBValue(b)) < 24;
}

// The layer's own writers: JPG and GIF are offered and read back as the
// framed part, the red window at its place.
TEST_F(CaptureTest, JpgAndGifAreWrittenByTheLayerAndReadBack) {
  // The frame's size, from its BMP.
  const std::vector<uint8_t> bmp = Saved(15, 115, 45, 135, "frame.bmp", "frame.bmp");
  ASSERT_GT(bmp.size(), 26u);
  const int width = bmp[18] | bmp[19] << 8, height = bmp[22] | bmp[23] << 8;
  // Null brings in the layer's own writers, in place of the fixture's helper that leaves BMP only.
  SetAntialiasHelper(nullptr);
  struct Case {
    int filter;
    const char *file;
    ReadBack (*read)(const char *, int, int);
  } cases[] = {{2, "shot.jpg", ReadJpeg}, {4, "shot.gif", ReadGif}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    platform::HeadlessMessageBoxes().Clear();
    TCaptureDlg d(nullptr);
    d.Show();
    d.Update();
    Drag(d, 15, 115, 45, 135);
    platform::HeadlessDialogs().QueueFileName("shot", c.filter);
    d.FormDblClick(&d);
    EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty()) << "no \"保存图片失败。\"";
    // The red window starts at (20, 120): inside the frame from (16, 116).
    const ReadBack r = c.read(c.file, width - 2, height - 2);
    EXPECT_EQ(r.width, width);
    EXPECT_EQ(r.height, height);
    EXPECT_TRUE(Near(r.at, RGB(255, 0, 0))) << std::hex << r.at;
    EXPECT_FALSE(Near(c.read(c.file, 0, 0).at, RGB(255, 0, 0))) << "the desktop above and left of it";
  }
}

TEST_F(CaptureTest, WithTheDrawingLibraryPngIsOfferedFirstAndConverted) {
  AntialiasHelper helper;
  helper.convertBitmap = FakeConvert;
  SetAntialiasHelper(&helper);
  TCaptureDlg d(nullptr);
  d.Show();
  Drag(d, 15, 215, 45, 135);
  platform::HeadlessDialogs().QueueFileName("shot", 1);
  d.FormDblClick(&d);
  ASSERT_EQ(platform::HeadlessDialogs().FileRequests().at(0).filters.size(), 4u);
  std::ifstream in("shot.png");
  // Ten characters of marker plus the "BM" that opens a bitmap file.
  std::string head(12, 0);
  in.read(head.data(), 12);
  EXPECT_EQ(head, "converted:BM");  // the library read the temporary BMP
  EXPECT_FALSE(g_converted.empty());
  EXPECT_FALSE(std::ifstream(g_converted).good());  // and it is deleted
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
}

}  // namespace
