// Fonts and single-line text: the test font's exact layout, alignment,
// backgrounds, decorations and escapement, and Chinese glyphs from the
// installed fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/win/Encoding.h"

using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;
using platform::gdi::ScopedTestFont;
using platform::gdi::testing::Canvas;
using platform::gdi::testing::Selected;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);

HFONT Font(const char *face, int height, int weight = FW_NORMAL, bool italic = false, bool underline = false,
           bool strike = false, int escapement = 0) {
  return CreateFont(height, 0, escapement, escapement, weight, italic, underline, strike, GB2312_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

SIZE Extent(HDC dc, const char *text) {
  SIZE s{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
  return s;
}

TEST(TestFont, ExactWidthsAndMetrics) {
  Canvas c;
  Selected font(c.dc(), Font("VexonTest", -20, FW_BOLD));
  SIZE s = Extent(c.dc(), "AB");
  EXPECT_EQ(s.cx, 12);
  EXPECT_EQ(s.cy, 12);
  EXPECT_EQ(Extent(c.dc(), "提示").cx, 24);
  EXPECT_EQ(Extent(c.dc(), "A提 9").cx, 30);
  EXPECT_EQ(Extent(c.dc(), "").cx, 0);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 12);
  EXPECT_EQ(tm.tmAscent, 10);
  EXPECT_EQ(tm.tmDescent, 2);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

TEST(TestFont, StandsInForEveryFaceWhileSwitchedOn) {
  Canvas c;
  Selected font(c.dc(), Font("宋体", -16));
  {
    ScopedTestFont on;
    EXPECT_EQ(Extent(c.dc(), "提示").cx, 24);
  }
  EXPECT_NE(Extent(c.dc(), "提示").cy, 12);
}

TEST(TextOut, AlignmentPlacesTheTextExactly) {
  ScopedTestFont on;
  // "AB" draws the boxes of columns 0-4 and 6-10, rows 2-9 of its cell.
  struct Case {
    UINT align;
    RECT box;
  } cases[] = {
      {TA_LEFT | TA_TOP, {20, 17, 31, 25}},   {TA_RIGHT | TA_TOP, {8, 17, 19, 25}},
      {TA_CENTER | TA_TOP, {14, 17, 25, 25}}, {TA_LEFT | TA_BASELINE, {20, 7, 31, 15}},
      {TA_LEFT | TA_BOTTOM, {20, 5, 31, 13}}, {TA_RIGHT | TA_BASELINE, {8, 7, 19, 15}},
  };
  for (const Case &k : cases) {
    Canvas c;
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextAlign(c.dc(), k.align);
    ASSERT_TRUE(TextOutA(c.dc(), 20, 15, "AB", 2));
    EXPECT_EQ(c.Box(), k.box) << "align " << k.align;
  }
  Canvas c;
  SetTextAlign(c.dc(), TA_UPDATECP);
  MoveToEx(c.dc(), 3, 4, nullptr);
  TextOutA(c.dc(), 0, 0, "ABC", 3);
  TextOutA(c.dc(), 0, 0, "提", 2);
  POINT cp;
  GetCurrentPositionEx(c.dc(), &cp);
  EXPECT_EQ(cp.x, 3 + 18 + 12);
  EXPECT_EQ(cp.y, 4);
}

TEST(TextOut, BackgroundOpaqueRectangleAndClipping) {
  ScopedTestFont on;
  Canvas c;
  SetTextColor(c.dc(), kRed);
  SetBkColor(c.dc(), kGreen);
  // Opaque mode fills the whole cell behind the text.
  TextOutA(c.dc(), 2, 3, "A B", 3);
  EXPECT_EQ(c.Box(), (RECT{2, 3, 20, 15}));
  EXPECT_EQ(c.Count(kRed), 2 * 5 * 8);
  EXPECT_EQ(c.Count(kGreen), 18 * 12 - 80);

  // ETO_OPAQUE with no text paints the rectangle: the solid-fill idiom.
  c.Clear();
  RECT r{5, 5, 15, 9};
  SetBkColor(c.dc(), RGB(1, 2, 3));
  ASSERT_TRUE(ExtTextOutA(c.dc(), 0, 0, ETO_OPAQUE, &r, "", 0, nullptr));
  EXPECT_EQ(c.Box(), r);
  EXPECT_EQ(c.Count(RGB(1, 2, 3)), 40);

  // ETO_CLIPPED keeps the glyphs inside the rectangle.
  c.Clear();
  SetBkMode(c.dc(), TRANSPARENT);
  RECT cut{0, 0, 9, 30};
  ExtTextOutA(c.dc(), 2, 3, ETO_CLIPPED, &cut, "ABC", 3, nullptr);
  EXPECT_EQ(c.Box(), (RECT{2, 5, 9, 13}));

  // Explicit advances move the characters.
  c.Clear();
  const INT dx[] = {10, 10};
  ExtTextOutA(c.dc(), 0, 0, 0, nullptr, "AB", 2, dx);
  EXPECT_TRUE(c.Set(10, 5));
  EXPECT_FALSE(c.Set(6, 5));
}

TEST(TextOut, UnderlineStrikeOutAndEscapement) {
  ScopedTestFont on;
  Canvas c;
  SetBkMode(c.dc(), TRANSPARENT);
  {
    Selected font(c.dc(), Font("VexonTest", -12, FW_NORMAL, false, true, true));
    TextOutA(c.dc(), 4, 2, "A B", 3);
    for (int x = 4; x < 22; ++x) {
      EXPECT_TRUE(c.Set(x, 2 + 11)) << x;  // underline
      EXPECT_TRUE(c.Set(x, 2 + 6)) << x;   // strike-out
    }
    EXPECT_FALSE(c.Set(22, 13));
  }
  // Turned 90 degrees the text runs upwards from its reference point, its
  // top to the left.
  c.Clear();
  Selected up(c.dc(), Font("VexonTest", -12, FW_NORMAL, false, false, false, 900));
  TextOutA(c.dc(), 10, 28, "AB", 2);
  EXPECT_EQ(c.Box(), (RECT{12, 17, 20, 28}));
  EXPECT_FALSE(c.Set(15, 22));  // the gap between the two characters
  EXPECT_TRUE(c.Set(15, 21));
  EXPECT_TRUE(c.Set(15, 23));
}

// The installed faces that the program names: each draws "提示" with
// glyph pixels, all inside the measured extent.
class ChineseText : public ::testing::TestWithParam<const char *> {};

TEST_P(ChineseText, GlyphsStayInsideTheMeasuredExtent) {
  Canvas c(80, 40);
  Selected font(c.dc(), Font(GetParam(), -14));
  SetBkMode(c.dc(), TRANSPARENT);
  SIZE s = Extent(c.dc(), "提示");
  ASSERT_GT(s.cx, 16);
  ASSERT_GE(s.cy, 14);
  TextOutA(c.dc(), 10, 10, "提示", 4);
  RECT extent{10, 10, 10 + s.cx, 10 + s.cy};
  int left = 0, right = 0;
  for (POINT p : c.Changed()) {
    ASSERT_TRUE(p.x >= extent.left && p.x < extent.right && p.y >= extent.top && p.y < extent.bottom)
        << platform::GbkToUtf8(GetParam()) << ": pixel " << p.x << "," << p.y << " outside " << extent;
    (p.x < 10 + s.cx / 2 ? left : right)++;
  }
  EXPECT_GT(left, 15) << platform::GbkToUtf8(GetParam());  // both characters drawn
  EXPECT_GT(right, 15) << platform::GbkToUtf8(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Faces, ChineseText,
                         ::testing::Values("宋体", "黑体", "隶书", "楷体_GB2312", "Tahoma", "Arial", "MS Sans Serif",
                                           "System", "Fixedsys", "Courier", "Courier New", "Verdana", ""));

// Arial's widths: the status bar's clock of 36 pixels, drawn from x = 1,
// holds "88:88" at height 16 only in a face of Arial's metrics (36 pixels of
// advance, the last one the side bearing): every inked pixel lies inside.
TEST(Fonts, ArialKeepsArialsWidths) {
  Canvas c(120, 40);
  Selected f(c.dc(), Font("Arial", 16));
  SetBkMode(c.dc(), TRANSPARENT);
  EXPECT_LE(Extent(c.dc(), "88:88").cx, 36);
  TextOutA(c.dc(), 1, 0, "88:88", 5);
  LONG right = 0;
  for (POINT p : c.Changed()) right = std::max(right, p.x);
  EXPECT_GT(right, 20);
  EXPECT_LT(right, 36);
}

TEST(Fonts, HeightsWeightsAndStyles) {
  Canvas c(120, 40);
  TEXTMETRICA tm{};
  {
    Selected f(c.dc(), Font("宋体", -12));
    GetTextMetricsA(c.dc(), &tm);
    EXPECT_EQ(tm.tmHeight, 12);  // a Chinese face's cell is its em square
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(Extent(c.dc(), "提示").cx, 24);
  }
  {
    Selected f(c.dc(), Font("宋体", 16));
    GetTextMetricsA(c.dc(), &tm);
    EXPECT_EQ(tm.tmHeight, 16);
  }
  {
    Selected f(c.dc(), Font("Arial", -12));
    GetTextMetricsA(c.dc(), &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);  // negative: the character height
  }
  {
    Selected f(c.dc(), Font("Arial", 20));
    GetTextMetricsA(c.dc(), &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);  // positive: the cell height
  }
  // Bold is wider (a simulated bold adds a pixel per character) and darker.
  for (const char *face : {"宋体", "Arial"}) {
    int normalPixels, boldPixels;
    LONG normalWidth, boldWidth;
    {
      Selected f(c.dc(), Font(face, -14));
      normalWidth = Extent(c.dc(), "提示ab").cx;
      c.Clear();
      TextOutA(c.dc(), 0, 0, "提示ab", 6);
      normalPixels = c.Count(kBlack);
    }
    {
      Selected f(c.dc(), Font(face, -14, FW_BOLD));
      boldWidth = Extent(c.dc(), "提示ab").cx;
      c.Clear();
      TextOutA(c.dc(), 0, 0, "提示ab", 6);
      boldPixels = c.Count(kBlack);
    }
    EXPECT_GT(boldWidth, normalWidth) << platform::GbkToUtf8(face);
    EXPECT_GT(boldPixels, normalPixels) << platform::GbkToUtf8(face);
  }
  // Italic draws different pixels in the same cell.
  std::vector<COLORREF> upright;
  for (bool italic : {false, true}) {
    Selected f(c.dc(), Font("Arial", -14, FW_NORMAL, italic));
    c.Clear();
    TextOutA(c.dc(), 2, 2, "Hello", 5);
    if (!italic)
      upright = c.Snapshot();
    else
      EXPECT_NE(c.Snapshot(), upright);
  }
}

// A Chinese face without a bold design is made bold from its regular
// glyphs: each stroke doubled a pixel to the right, each character a pixel
// wider, nothing moved up or down. Sizes with hand-made bitmaps (12-16) and
// outline sizes alike.
TEST(Fonts, BoldChineseIsTheRegularGlyphsMadeHeavier) {
  const char *text = "网络设置";
  for (const char *face : {"宋体", "黑体"})
    for (int height : {-12, -14, -16, -20, -24}) {
      SCOPED_TRACE(testing::Message() << platform::GbkToUtf8(face) << " " << height);
      Canvas regular(160, 40), bold(160, 40);
      {
        Selected f(regular.dc(), Font(face, height));
        SetBkMode(regular.dc(), TRANSPARENT);
        int x = 2;
        for (int i = 0; text[i]; i += 2) {
          TextOutA(regular.dc(), x, 4, text + i, 2);
          x += Extent(regular.dc(), "网").cx + 1;
        }
      }
      {
        Selected f(bold.dc(), Font(face, height, FW_BOLD));
        SetBkMode(bold.dc(), TRANSPARENT);
        TextOutA(bold.dc(), 2, 4, text, 8);
      }
      std::string want, got;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 160; ++x) {
          want += regular.Set(x, y) || (x > 0 && regular.Set(x - 1, y)) ? '#' : '.';
          got += bold.Set(x, y) ? '#' : '.';
        }
        want += '\n';
        got += '\n';
      }
      EXPECT_EQ(got, want);
    }
}

TEST(Recording, TextCallsWithPositionsFontColoursAndClip) {
  ScopedTestFont on;
  Canvas c;
  DrawRecorder recorder;
  {
    ScopedDrawRecording recording(recorder);
    Selected f(c.dc(), Font("黑体", -12, FW_BOLD));
    SetTextColor(c.dc(), kRed);
    IntersectClipRect(c.dc(), 0, 0, 30, 20);
    TextOutA(c.dc(), 3, 4, "提示", 4);
    RECT r{0, 0, 40, 30};
    DrawTextA(c.dc(), "AB", -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    RECT f2{1, 1, 5, 5};
    FillRect(c.dc(), &f2, static_cast<HBRUSH>(static_cast<void *>(GetStockObject(BLACK_BRUSH))));
  }
  TextOutA(c.dc(), 0, 0, "not recorded", 12);
  ASSERT_EQ(recorder.records.size(), 3u) << recorder.Dump();
  const auto *t = recorder.FindText("提示");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->op, "TextOut");
  EXPECT_EQ(t->points[0].x, 3);
  EXPECT_EQ(t->textBox, (RECT{3, 4, 27, 16}));
  EXPECT_EQ(t->face, "黑体");
  EXPECT_EQ(t->fontWeight, FW_BOLD);
  EXPECT_EQ(t->textColor, kRed);
  EXPECT_TRUE(t->clipped);
  EXPECT_EQ(t->clipBox, (RECT{0, 0, 30, 20}));
  const auto *d = recorder.FindText("AB");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->op, "DrawText");
  EXPECT_EQ(d->textBox, (RECT{14, 9, 26, 21}));
  EXPECT_EQ(d->flags, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  EXPECT_EQ(recorder.records[2].op, "FillRect");
  EXPECT_EQ(recorder.Texts().size(), 2u);
}

}  // namespace
