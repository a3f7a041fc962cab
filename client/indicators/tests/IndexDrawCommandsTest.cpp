// The drawing commands of a formula in a pane: their evaluation, the
// backgrounds, and the commands painted bar by bar.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "indicators/IndexDrawPictures.h"
#include "indicators/tests/IndexPaintFixture.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/testing/TempDir.h"

namespace paintfix {
namespace {

using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;

int XL(int k) { return 6 * k + 1; }
int XC(int k) { return 6 * k + 3; }
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Ten bars of closes 10 to 19.
class DrawCommandTest : public IndexPaintTest {
 protected:
  void SetUp() override {
    IndexPaintTest::SetUp();
    std::vector<double> closes;
    for (int i = 0; i < 10; ++i) closes.push_back(10 + i);
    SetCloses(closes);
  }
  const CVxIndexDraw &Draw(int i = 0) const { return *index_->draws.at(static_cast<size_t>(i)); }
  void PaintAll(const CVxIndexView &view) {
    index_->PaintDrawings(dc_, "cu1009", 7, 1, &info_, view);
    Plot(view);
  }
};

TEST_F(DrawCommandTest, DrawLinePairsItsStartsAndEnds) {
  Make("DRAWLINE(C = 13 OR C = 16, C, C = 15 OR C = 13, C + 100, 7);");
  const CVxIndexDraw &d = Draw();
  for (uint32_t j = 0; j < 10; ++j) EXPECT_EQ(d.BitAt(j), j == 3 || j == 5 || j == 6) << j;
  EXPECT_EQ(d.values[0][3], 13);
  EXPECT_EQ(d.values[0][6], 16);
  EXPECT_EQ(d.values[2][5], 115);
  EXPECT_EQ(d.values[3][5], 7);
}

TEST_F(DrawCommandTest, SticksFillOrFrameTheSlot) {
  struct Case {
    const char *formula;
    int left, right;
    bool hollow;
  } cases[] = {
      {"STICKLINE(C = 12, 11, 13, 4, 0), COLORFFFFFF;", XL(2), XL(2) + 5, false},
      {"STICKLINE(C = 12, 11, 13, 4, 1), COLORFFFFFF;", XL(2), XL(2) + 5, true},
      {"STICKLINE(C = 12, 11, 13, 2, 0), COLORFFFFFF;", XL(2) + 1, XL(2) + 3, false},
  };
  for (const Case &c : cases) {
    Clear();
    Make(c.formula);
    Plot(View(0, 20));
    const int y = Y(12, 0, 20);
    EXPECT_EQ(At(c.left, y), kWhite) << c.formula;
    EXPECT_EQ(At(c.right - 1, y), kWhite) << c.formula;
    EXPECT_EQ(At(c.right, y), kBack) << c.formula;
    EXPECT_EQ(At(c.left - 1, y), kBack) << c.formula;
    EXPECT_EQ(At(c.left + 1, y) == kBack, c.hollow) << c.formula;
    EXPECT_EQ(Count(kWhite, RECT{0, 0, XL(2) - 1, kH}), 0) << c.formula;
  }
}

TEST_F(DrawCommandTest, SelfDrawnCandlesAndBars) {
  Make("DRAWKLINE(C + 2, C - 1, C - 3, C);");
  Plot(View(0, 30));
  EXPECT_EQ(At(XL(1) + 1, Y(10.5, 0, 30)), kRising);
  EXPECT_EQ(At((XL(1) + XL(1) + 5) / 2, Y(12.5, 0, 30)), kRising);
  Clear();
  Make("DRAWKLINE(C + 2, C + 1, C - 3, C);");
  Plot(View(0, 30));
  EXPECT_EQ(At(XL(1) + 1, Y(11.5, 0, 30)), kFalling);
  Clear();
  Make("DRAWBARLINE(C + 2, C - 1, C - 3, C);");
  Plot(View(0, 30));
  const int m = (XL(1) + XL(1) + 5) / 2, t = (m - XL(1)) * 3 / 5;
  EXPECT_EQ(At(m - t, Y(10, 0, 30)), kRising);
  EXPECT_EQ(At(XL(1) + 4, Y(11, 0, 30)), kRising);
  EXPECT_EQ(At(m, Y(12.5, 0, 30)), kRising);
}

TEST_F(DrawCommandTest, PartLineAndFillStartAtTheSecondVisibleBar) {
  Make("PARTLINE(1, 15), COLORFFFFFF; FILLRGN(1, 5, 6), COLOR00FFFF;");
  CVxIndexView view = View(0, 20);
  view.first = 2;
  view.visible = 5;
  Plot(view);
  const int y = Y(15, 0, 20);
  // Chart bar 2 is the first visible at x 3: nothing before bar 3's segment starts there.
  EXPECT_EQ(At(XC(0), y), kWhite);
  EXPECT_EQ(At(XC(0) + 3, y), kWhite);
  EXPECT_EQ(At(XC(0) - 1, y), kBack);
  EXPECT_EQ(At(XC(0), Y(5.5, 0, 20)), RGB(255, 255, 0));
  EXPECT_EQ(At(XC(0) - 1, Y(5.5, 0, 20)), kBack);
}

TEST_F(DrawCommandTest, PolyLineEntersFromTheLeftAndDrawLineExtends) {
  Make("POLYLINE(C = 11 OR C = 16, 10), COLORFFFFFF;");
  CVxIndexView view = View(0, 20);
  view.first = 3;
  view.visible = 6;
  Plot(view);
  // From bar 1, before the pane, to bar 6 at x 21: the line enters at x 0.
  const int y = Y(10, 0, 20);
  EXPECT_EQ(At(0, y), kWhite);
  EXPECT_EQ(At(XC(3) - 1, y), kWhite);

  Clear();
  Make("DRAWLINE(C = 11, 10, C = 13, 12, 1), COLORFFFFFF;");
  Plot(View(0, 20));
  // Rising a value a bar from bar 1: past the end at bar 3 it runs on to
  // the pane's right edge or the plot's top, whichever it meets first.
  // It meets the top at x 71 (from (9, 69) through (21, 59)) and ends there with its mark.
  EXPECT_TRUE(Near(XC(6), Y(15, 0, 20), kWhite));
  EXPECT_EQ(At(71, PaneTitleHeight), kWhite);
  EXPECT_EQ(At(72, PaneTitleHeight + 1), kWhite);
  EXPECT_EQ(Count(kWhite, RECT{73, 0, kW, kH}), 0);
  EXPECT_EQ(At(XC(1) - 1, Y(10, 0, 20) - 1), kWhite);  // the start's 3x3 mark
}

TEST_F(DrawCommandTest, SlopedAndVerticalLines) {
  Make("DRAWSL(C = 12, 5, 1, 0, 0), COLORFFFFFF; VERTLINE(C = 17), COLOR00FFFF;");
  Plot(View(0, 20));
  // From bar 2 rightwards to the last visible bar, one value a bar.
  EXPECT_TRUE(Near(XC(5), Y(8, 0, 20), kWhite));
  EXPECT_EQ(Count(kWhite, RECT{XC(9) + 1, 0, kW, kH}), 0);
  EXPECT_EQ(At(XC(7), PaneTitleHeight), RGB(255, 255, 0));
  EXPECT_EQ(At(XC(7), kH - 1), RGB(255, 255, 0));
  EXPECT_EQ(At(XC(7), PaneTitleHeight - 1), kBack);
}

TEST_F(DrawCommandTest, GradientBackgrounds) {
  Make("DRAWGBK(1, COLORRGB(255,0,0), COLORRGB(0,0,255), 1);");
  PaintAll(View(0, 20));
  EXPECT_EQ(At(50, PaneTitleHeight), RGB(255, 0, 0));
  const COLORREF bottom = At(50, kH - 1);
  EXPECT_GT(GetBValue(bottom), 240);
  EXPECT_LT(GetRValue(bottom), 10);
  EXPECT_EQ(At(0, 60), kBack);
  EXPECT_EQ(At(50, PaneTitleHeight - 1), kBack);
  Clear();
  Make("DRAWGBK(1, COLORRGB(255,0,0), COLORRGB(0,0,255), 2);");
  PaintAll(View(0, 20));
  EXPECT_EQ(Count(kBack), kW * kH);
  // The condition is read at the last visible bar.
  Make("DRAWGBK(C = 12, COLORRGB(255,0,0), COLORRGB(0,0,255), 1);");
  PaintAll(View(0, 20));
  EXPECT_EQ(Count(kBack), kW * kH);
}

TEST_F(DrawCommandTest, TextsNumbersAndTheirPlaces) {
  Make("DRAWTEXT(C = 12, 10, '  '), COLORFFFFFF; DRAWNUMBER(C = 14, 10, 3.14159, 2), COLORFFFFFF;"
       "DRAWNUMBER(C = 15, 10, POW(10, 300), 0); DRAWNUMBER(C = 16, 10, 2.5, 400);"
       "DRAWTEXT(C = 13, 10, 'CD'), ALIGN2, VALIGN3, FONTSIZE24;");
  DrawRecorder log;
  {
    ScopedDrawRecording on(log);
    Plot(View(0, 20));
  }
  const int y = Y(10, 0, 20);
  const auto *ab = log.FindText("  ");
  ASSERT_NE(ab, nullptr) << log.Dump();
  // Centred on (x, y): 12 wide and 12 high in the test font.
  EXPECT_EQ(ab->points[0].x, XC(2) - 6);
  EXPECT_EQ(ab->points[0].y, y - 6);
  EXPECT_EQ(ab->textColor, kWhite);
  // The 3x3 dot at the anchor.
  bool dot = false;
  for (const auto &r : log.records)
    dot = dot || (r.op == "FillRect" && r.rect.left == XC(2) - 1 && r.rect.top == y - 1 && r.rect.right == XC(2) + 2 &&
                  r.rect.bottom == y + 2 && r.brushColor == kWhite);
  EXPECT_TRUE(dot) << log.Dump();
  ASSERT_NE(log.FindText("3.14"), nullptr);
  for (const auto &r : log.records)  // no dot
    EXPECT_FALSE(r.op == "FillRect" && r.rect.left == XC(4) - 1 && r.rect.top == y - 1) << log.Dump();
  // A long number is cut to the field, the decimals bounded.
  bool long300 = false;
  for (const auto *t : log.Texts()) long300 = long300 || (t->text.size() >= 200 && t->text[0] == '1');
  EXPECT_TRUE(long300);
  EXPECT_NE(log.FindText("2.5000000000"), nullptr);
  // ALIGN2 ends the text 2 pixels before x; VALIGN3 centres it between y
  // and the farther of the plot's top and the pane's bottom; FONTSIZE24 is
  // 32 pixels at 96 dots per inch.
  const auto *cd = log.FindText("CD");
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->fontHeight, -32);
  const int edge = kH - y < y - PaneTitleHeight ? PaneTitleHeight : kH;
  EXPECT_EQ(cd->points[0].y, ((y + edge) >> 1) - 6);
  EXPECT_EQ(cd->points[0].x, XC(3) - 12 - 2);
}

TEST_F(DrawCommandTest, TextPlacesByAlignAndValign) {
  // 'AB' is 12 x 12 in the test font, anchored at bar 2's centre and y(10).
  const int x = XC(2), y = Y(10, 0, 20);
  const int edge = kH - y < y - PaneTitleHeight ? PaneTitleHeight : kH;
  struct Case {
    int align, valign;
    POINT at;
  } cases[] = {{0, 0, {x + 3, y + 3}},   {1, 1, {x - 6, y - 6}}, {2, 2, {x - 14, y - 14}},
               {0, 3, {x + 3, ((y + edge) >> 1) - 6}}};
  for (const Case &c : cases) {
    Make("DRAWTEXT(C = 12, 10, 'AB'), ALIGN" + std::to_string(c.align) + ", VALIGN" + std::to_string(c.valign) + ";");
    DrawRecorder log;
    {
      ScopedDrawRecording on(log);
      Plot(View(0, 20));
    }
    const auto *t = log.FindText("AB");
    ASSERT_NE(t, nullptr) << c.align << c.valign;
    EXPECT_EQ(t->points[0].x, c.at.x) << c.align << c.valign;
    EXPECT_EQ(t->points[0].y, c.at.y) << c.align << c.valign;
  }
}

// Pictures in "..\cfg\Bmp\" and "..\cfg\Icon\" of a folder of their own.
class PictureTest : public DrawCommandTest {
 protected:
  void SetUp() override {
    DrawCommandTest::SetUp();
    std::filesystem::create_directories(root_ / "cfg" / "Bmp");
    std::filesystem::create_directories(root_ / "cfg" / "Icon");
  }
  // A 4 x 4 BMP, 24-bit or with a palette of 8 bits, whose left column is
  // magenta and the rest `colour`.
  void WriteBmp(const std::filesystem::path &file, COLORREF colour, bool palette) {
    const int w = 4, h = 4, bpp = palette ? 8 : 24;
    const int stride = ((w * bpp / 8) + 3) & ~3;
    const int colours = palette ? 2 : 0;
    const uint32_t offset = 14 + 40 + colours * 4, size = offset + stride * h;
    std::string out(size, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, size, 4);
    put(10, offset, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, bpp, 2);
    put(46, colours, 4);
    auto bgr = [](COLORREF c) { return GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16; };
    if (palette) {
      put(54, bgr(RGB(255, 0, 255)), 4);
      put(58, bgr(colour), 4);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t at = offset + y * stride + x * bpp / 8;
        if (palette)
          out[at] = static_cast<char>(x == 0 ? 0 : 1);
        else
          put(at, bgr(x == 0 ? RGB(255, 0, 255) : colour), 3);
      }
    std::ofstream(file, std::ios::binary) << out;
  }
  platform::testing::TempDir folder_;
  const std::filesystem::path root_ = folder_.Root();
};

TEST_F(PictureTest, PicturesByNameAndIconsTransparent) {
  WriteBmp(root_ / "cfg" / "Bmp" / "a.BMP", RGB(0, 0, 255), false);
  WriteBmp(root_ / "cfg" / "Bmp" / "b.bmp", RGB(0, 255, 0), true);
  WriteBmp(root_ / "cfg" / "Icon" / "Icon3.bmp", RGB(255, 255, 0), true);
  Make("DRAWBMP(C = 12, 10, 'a.BMP'), ALIGN0, VALIGN0; DRAWBMP(C = 14, 10, 'b'), ALIGN0, VALIGN0;"
       "DRAWICON(C = 16, 10, 3), ALIGN0, VALIGN0;");
  Plot(View(0, 20));
  const int y = Y(10, 0, 20);
  EXPECT_EQ(At(XC(2) + 1, y), RGB(0, 0, 255));
  EXPECT_EQ(At(XC(2), y), RGB(255, 0, 255));  // a plain copy keeps magenta
  EXPECT_EQ(At(XC(4) + 1, y + 3), RGB(0, 255, 0));
  EXPECT_EQ(At(XC(6) + 1, y), RGB(255, 255, 0));
  EXPECT_EQ(At(XC(6), y), kBack);  // an icon's magenta is transparent
}

TEST_F(PictureTest, AFailedLoadIsTriedAgainAndBackgroundsStopShortOfTheBorder) {
  Make("DRAWBKBMP(1, 'back');");
  PaintAll(View(0, 20));
  EXPECT_EQ(Count(kBack), kW * kH);
  // The copy is one column narrower than the picture, as it is than the pane.
  WriteBmp(root_ / "cfg" / "Bmp" / "back.bmp", RGB(0, 0, 255), false);
  PaintAll(View(0, 20));
  EXPECT_EQ(At(2, PaneTitleHeight), RGB(0, 0, 255));
  EXPECT_EQ(At(1, PaneTitleHeight), RGB(255, 0, 255));
  EXPECT_EQ(At(3, PaneTitleHeight + 3), RGB(0, 0, 255));
  EXPECT_EQ(At(4, PaneTitleHeight), kBack);
  EXPECT_EQ(At(0, PaneTitleHeight), kBack);
  EXPECT_EQ(At(2, PaneTitleHeight - 1), kBack);
}

TEST(PictureNames, StayInsideThePictureFolder) {
  struct Case {
    const char *name, *path;
  } cases[] = {{"a", "..\\cfg\\Bmp\\a.bmp"},
               {"x.BmP", "..\\cfg\\Bmp\\x.BmP"},
               {"sub\\k", "..\\cfg\\Bmp\\sub\\k.bmp"},
               {"..\\..\\x", ""},
               {"a\\..\\b", ""},
               {"\\etc\\passwd", ""},
               {"/etc/passwd", ""},
               {"C:\\x", ""},
               {"..", ""}};
  for (const Case &c : cases) EXPECT_EQ(PicturePath(c.name), c.path) << c.name;
  EXPECT_EQ(PicturePath(std::string(201, 'a').c_str()), "");
}

}  // namespace
}  // namespace paintfix
