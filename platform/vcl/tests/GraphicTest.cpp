#include <fstream>

#include "platform/testing/TempDir.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

// A bitmap of `w` x `h` filled with one colour.
void Fill(TBitmap &b, int w, int h, TColor colour) {
  b.SetSize(w, h);
  b.Canvas()->Brush()->SetColor(colour);
  b.Canvas()->FillRect(RECT{0, 0, w, h});
}

// A target bitmap filled with `background`, on which a test draws.
struct Target {
  explicit Target(TColor background, int w = 40, int h = 20) { Fill(bitmap, w, h, background); }
  COLORREF At(int x, int y) { return bitmap.Canvas()->Pixel(x, y); }
  TCanvas *Canvas() { return bitmap.Canvas(); }
  TBitmap bitmap;
};

}  // namespace

TEST_F(VclTest, BitmapCanvasKeepsThePictureAcrossResizesAndCopies) {
  TBitmap b;
  int changes = 0;
  b.OnChange = [&](TObject *) { ++changes; };
  Fill(b, 4, 3, clRed);
  b.Canvas()->SetPixel(1, 1, clBlue);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 3);
  EXPECT_GE(changes, 1);

  // Growing keeps the old picture in the corner; the new area is white.
  b.SetSize(6, 5);
  EXPECT_EQ(b.Canvas()->Pixel(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(b.Canvas()->Pixel(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(b.Canvas()->Pixel(5, 4), RGB(255, 255, 255));

  TBitmap copy;
  copy.Assign(&b);
  b.Canvas()->SetPixel(1, 1, clLime);  // the copy is a picture of its own
  EXPECT_EQ(copy.Width(), 6);
  EXPECT_EQ(copy.Canvas()->Pixel(1, 1), RGB(0, 0, 255));

  // Drawn on another canvas, opaque.
  Target t(clWhite);
  t.Canvas()->Draw(10, 5, &copy);
  EXPECT_EQ(t.At(11, 6), RGB(0, 0, 255));
  EXPECT_EQ(t.At(10, 5), RGB(255, 0, 0));

  // Width and then Height, one at a time, make the picture.
  TBitmap sized;
  sized.SetWidth(8);
  EXPECT_TRUE(sized.Empty());
  sized.SetHeight(2);
  EXPECT_FALSE(sized.Empty());
  EXPECT_EQ(sized.Width(), 8);
  EXPECT_EQ(sized.Height(), 2);

  // Handing the handle out empties the bitmap; the caller owns it.
  HBITMAP h = b.ReleaseHandle();
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Width(), 0);
  DeleteObject(h);
}

TEST_F(VclTest, TransparentBitmapLeavesItsTransparentColourOut) {
  struct Case {
    const char *name;
    TColor transparent;
    TColor corner;   // the bottom-left pixel
    TColor body;     // the rest
    COLORREF atCorner, atBody;
  };
  const Case cases[] = {
      // clDefault takes the bottom-left pixel's colour.
      {"bottom-left", clDefault, clLime, clRed, RGB(0, 0, 128), RGB(255, 0, 0)},
      {"named", clRed, clLime, clRed, RGB(0, 255, 0), RGB(0, 0, 128)},
  };
  for (const Case &c : cases) {
    TBitmap b;
    Fill(b, 4, 4, c.body);
    b.Canvas()->SetPixel(0, 3, c.corner);
    b.Transparent = true;
    b.TransparentColor = c.transparent;
    Target t(clNavy);
    t.Canvas()->Draw(2, 2, &b);
    EXPECT_EQ(t.At(2, 5), c.atCorner) << c.name;
    EXPECT_EQ(t.At(4, 3), c.atBody) << c.name;
  }
}

TEST_F(VclTest, BitmapFilesLoadAndSave) {
  platform::testing::TempDir dir;
  TBitmap b;
  Fill(b, 5, 3, clYellow);
  b.Canvas()->SetPixel(4, 0, clBlue);
  ASSERT_TRUE(b.SaveToFile("pic.bmp"));
  // Drawing after the save still works: the bitmap goes back on its canvas.
  b.Canvas()->SetPixel(0, 0, clRed);
  EXPECT_EQ(b.Canvas()->Pixel(0, 0), RGB(255, 0, 0));

  TBitmap loaded;
  ASSERT_TRUE(loaded.LoadFromFile("PIC.BMP"));  // file names ignore case
  EXPECT_EQ(loaded.Width(), 5);
  EXPECT_EQ(loaded.Height(), 3);
  EXPECT_EQ(loaded.Canvas()->Pixel(4, 0), RGB(0, 0, 255));
  EXPECT_EQ(loaded.Canvas()->Pixel(0, 0), RGB(255, 255, 0));

  // A missing or damaged file changes nothing; an empty bitmap saves nothing.
  std::ofstream("bad.bmp") << "BM not a picture";
  EXPECT_FALSE(loaded.LoadFromFile("bad.bmp"));
  EXPECT_FALSE(loaded.LoadFromFile("none.bmp"));
  EXPECT_EQ(loaded.Width(), 5);
  TBitmap empty;
  EXPECT_FALSE(empty.SaveToFile("empty.bmp"));

  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject *) { ++changes; };
  ASSERT_TRUE(picture.LoadFromFile("pic.bmp"));
  EXPECT_EQ(picture.Width(), 5);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(picture.LoadFromFile("bad.bmp"));
  EXPECT_EQ(picture.Width(), 5);  // the old picture stays
  EXPECT_EQ(changes, 1);
}

TEST_F(VclTest, PictureHoldsACopyOfWhatItIsGiven) {
  TBitmap b;
  Fill(b, 3, 2, clGreen);
  TIcon icon;
  Fill(*icon.Image(), 8, 8, clRed);

  TPicture p;
  p.Assign(&b);
  ASSERT_NE(dynamic_cast<TBitmap *>(p.Graphic()), nullptr);
  EXPECT_NE(p.Graphic(), &b);
  EXPECT_EQ(p.Bitmap()->Canvas()->Pixel(1, 1), RGB(0, 128, 0));

  p.Assign(&icon);
  ASSERT_NE(dynamic_cast<TIcon *>(p.Graphic()), nullptr);
  EXPECT_EQ(p.Width(), 8);
  // Asking for a bitmap of an icon picture gives a new, empty one.
  EXPECT_TRUE(p.Bitmap()->Empty());

  TPicture other;
  other.Assign(&b);
  p.Assign(&other);
  EXPECT_EQ(p.Width(), 3);
  TPicture none;
  p.Assign(&none);
  EXPECT_EQ(p.Graphic(), nullptr);
  p.Assign(&p);  // itself: nothing happens
}

TEST_F(VclTest, IconDrawsWithWhiteLeftOut) {
  TIcon icon;
  Fill(*icon.Image(), 4, 4, clWhite);
  icon.Image()->Canvas()->SetPixel(1, 1, clRed);
  TIcon copy;
  copy.Assign(&icon);
  Target t(clNavy);
  t.Canvas()->Draw(0, 0, &copy);
  EXPECT_EQ(t.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(t.At(0, 0), RGB(0, 0, 128));
  EXPECT_EQ(t.At(3, 3), RGB(0, 0, 128));
}

namespace {

// A strip of `n` 4 x 4 images: image i is the colour colours[i] with a
// white top-left pixel.
void Strip(TBitmap &b, const std::vector<TColor> &colours) {
  Fill(b, static_cast<int>(colours.size()) * 4, 4, clWhite);
  for (size_t i = 0; i < colours.size(); ++i) {
    b.Canvas()->Brush()->SetColor(colours[i]);
    b.Canvas()->FillRect(RECT{static_cast<int>(i) * 4, 0, static_cast<int>(i) * 4 + 4, 4});
    b.Canvas()->SetPixel(static_cast<int>(i) * 4, 0, clWhite);
  }
}

}  // namespace

TEST_F(VclTest, ImageListCutsStripsAndDrawsWithWhiteTransparent) {
  TImageList list(nullptr);
  list.Width = 4;
  list.Height = 4;
  TBitmap strip;
  Strip(strip, {clRed, clLime, clBlue});
  EXPECT_EQ(list.Add(&strip, nullptr), 0);
  TBitmap one;
  Strip(one, {clYellow});
  EXPECT_EQ(list.Add(&one, nullptr), 3);
  EXPECT_EQ(list.Count(), 4);
  TBitmap empty;
  EXPECT_EQ(list.Add(&empty, nullptr), -1);
  EXPECT_EQ(list.Add(nullptr, nullptr), -1);

  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  for (int i = 0; i < 4; ++i) {
    Target t(clNavy);
    list.Draw(t.Canvas(), 10, 5, i);
    EXPECT_EQ(t.At(12, 7), colours[i]) << i;
    EXPECT_EQ(t.At(10, 5), RGB(0, 0, 128)) << i;  // white is left out
    EXPECT_EQ(t.At(14, 7), RGB(0, 0, 128)) << i;  // nothing beyond the image
  }

  // Disabled: grey, lighter than the picture, white still left out.
  Target t(clNavy);
  list.Draw(t.Canvas(), 0, 0, 2, false);
  const COLORREF grey = t.At(2, 2);
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  EXPECT_GE(GetRValue(grey), 128);
  EXPECT_LT(GetRValue(grey), 255);
  EXPECT_EQ(t.At(0, 0), RGB(0, 0, 128));

  // Out of range: nothing drawn, nothing copied.
  Target untouched(clNavy);
  list.Draw(untouched.Canvas(), 0, 0, 4);
  list.Draw(untouched.Canvas(), 0, 0, -1);
  EXPECT_EQ(untouched.At(2, 2), RGB(0, 0, 128));
  TBitmap out;
  EXPECT_FALSE(list.GetBitmap(4, &out));

  // Deleting moves the later images down.
  list.Delete(0);
  ASSERT_EQ(list.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(list.GetBitmap(i, &out));
    EXPECT_EQ(out.Width(), 4);
    EXPECT_EQ(out.Canvas()->Pixel(2, 2), colours[i + 1]) << i;
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.GetBitmap(0, &out));
}

TEST_F(VclTest, ImageListChangeLinksFollowTheirList) {
  auto *first = new TImageList(nullptr);
  TImageList second(nullptr);
  TBitmap strip;
  Strip(strip, {clRed});
  first->Width = first->Height = second.Width = second.Height = 4;

  int seenFirst = 0, seenSecond = 0;
  TChangeLink a, b;
  a.OnChange = [&](TObject *sender) { seenFirst += sender == first; };
  b.OnChange = [&](TObject *sender) { seenSecond += sender == &second; };
  first->RegisterChanges(&a);
  first->RegisterChanges(&a);  // once only
  first->RegisterChanges(&b);
  first->Add(&strip, nullptr);
  EXPECT_EQ(seenFirst, 1);
  EXPECT_EQ(seenSecond, 0);

  // Registered with another list, a link leaves the first.
  second.RegisterChanges(&b);
  EXPECT_EQ(b.Sender, &second);
  first->Delete(0);
  second.Add(&strip, nullptr);
  EXPECT_EQ(seenFirst, 2);
  EXPECT_EQ(seenSecond, 1);

  // A link destroyed first unregisters itself; a list destroyed first
  // forgets its links.
  {
    TChangeLink shortLived;
    shortLived.OnChange = [](TObject *) { FAIL() << "a destroyed link was called"; };
    second.RegisterChanges(&shortLived);
  }
  second.Clear();
  delete first;
  EXPECT_EQ(a.Sender, nullptr);

  // A handler that unregisters a later link during a change: that link is
  // not called.
  TChangeLink c;
  int seenC = 0;
  c.OnChange = [&](TObject *) { ++seenC; };
  b.OnChange = [&](TObject *) { second.UnRegisterChanges(&c); };
  second.RegisterChanges(&c);
  second.Add(&strip, nullptr);
  EXPECT_EQ(seenC, 0);
  EXPECT_EQ(c.Sender, nullptr);
}
