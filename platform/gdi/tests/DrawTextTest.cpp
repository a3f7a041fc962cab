// DrawText with the test font, so every position can be asserted.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/gdi/tests/Canvas.h"

using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;
using platform::gdi::ScopedTestFont;
using platform::gdi::testing::Canvas;
using platform::gdi::testing::Selected;

namespace {

class DrawTextTest : public ::testing::Test {
 protected:
  DrawTextTest() : canvas_(100, 60), recording_(recorder_) { SetBkMode(canvas_.dc(), TRANSPARENT); }

  // Draws and returns where the characters went.
  RECT Draw(const char *text, RECT r, UINT format, int *result = nullptr) {
    recorder_.Clear();
    int h = DrawTextA(canvas_.dc(), text, -1, &r, format);
    if (result) *result = h;
    return recorder_.records.empty() ? RECT{0, 0, 0, 0} : recorder_.records.back().textBox;
  }
  RECT Measure(const char *text, RECT r, UINT format) {
    DrawTextA(canvas_.dc(), text, -1, &r, format | DT_CALCRECT);
    return r;
  }

  ScopedTestFont font_;
  Canvas canvas_;
  DrawRecorder recorder_;
  ScopedDrawRecording recording_;
};

TEST_F(DrawTextTest, AlignmentInTheRectangle) {
  const RECT r{10, 5, 70, 35};  // 60 x 30; "ABCD" is 24 x 12
  struct Case {
    UINT format;
    LONG x, y;
    int result;
  } cases[] = {
      {DT_LEFT | DT_TOP, 10, 5, 12},
      {DT_CENTER, 28, 5, 12},
      {DT_RIGHT, 46, 5, 12},
      {DT_SINGLELINE | DT_VCENTER, 10, 14, 21},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 46, 23, 30},
      {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 28, 14, 21},
      {DT_VCENTER, 10, 5, 12},  // vertical placement needs a single line
  };
  for (const Case &k : cases) {
    canvas_.Clear();
    int result = 0;
    RECT box = Draw("ABCD", r, k.format, &result);
    EXPECT_EQ(box, (RECT{k.x, k.y, k.x + 24, k.y + 12})) << k.format;
    EXPECT_EQ(result, k.result) << k.format;
    // The boxes of the four characters: columns x .. x + 22, rows y + 2 .. y + 9.
    EXPECT_EQ(canvas_.Box(), (RECT{k.x, k.y + 2, k.x + 23, k.y + 10})) << k.format;
  }
}

TEST_F(DrawTextTest, CalcRectMeasuresLinesAndWordBreaks) {
  EXPECT_EQ(Measure("ABCD", RECT{5, 5, 6, 6}, DT_SINGLELINE), (RECT{5, 5, 29, 17}));
  EXPECT_EQ(Measure("AB\r\nCDEF\nG", RECT{0, 0, 100, 0}, 0), (RECT{0, 0, 24, 36}));
  EXPECT_EQ(Measure("AB\nCD", RECT{0, 0, 100, 0}, DT_SINGLELINE).bottom, 12);
  // Words move to the next line at spaces; the spaces at a break go.
  EXPECT_EQ(Measure("aaa bbb ccc", RECT{0, 0, 40, 0}, DT_WORDBREAK), (RECT{0, 0, 18, 36}));
  EXPECT_EQ(Measure("aaa bbb ccc", RECT{0, 0, 42, 0}, DT_WORDBREAK), (RECT{0, 0, 42, 24}));
  // Chinese text breaks between any two characters.
  EXPECT_EQ(Measure("提示提示提示", RECT{0, 0, 30, 0}, DT_WORDBREAK), (RECT{0, 0, 24, 36}));
  // A word longer than the line stays whole.
  EXPECT_EQ(Measure("abcdefghij x", RECT{0, 0, 30, 0}, DT_WORDBREAK), (RECT{0, 0, 60, 24}));
  EXPECT_EQ(Measure("", RECT{3, 3, 50, 50}, 0), (RECT{3, 3, 3, 15}));
  // Nothing is drawn while measuring.
  EXPECT_TRUE(canvas_.Changed().empty());
}

TEST_F(DrawTextTest, EndEllipsisCutsALongTextToFit) {
  const RECT r{0, 0, 40, 20};
  RECT box = Draw("ABCDEFGHIJ", r, DT_SINGLELINE | DT_END_ELLIPSIS);
  // Three characters and "..." (6 x 6 = 36) are all that fit in 40.
  EXPECT_EQ(box, (RECT{0, 0, 36, 12}));
  EXPECT_EQ(canvas_.Box(), (RECT{0, 2, 35, 10}));
  EXPECT_EQ(Measure("ABCDEFGHIJ", r, DT_SINGLELINE | DT_END_ELLIPSIS).right, 36);
  // A text that fits is left alone; a double-byte character is never split.
  EXPECT_EQ(Draw("ABC", r, DT_SINGLELINE | DT_END_ELLIPSIS).right, 18);
  EXPECT_EQ(Draw("提示提示", RECT{0, 0, 40, 20}, DT_SINGLELINE | DT_END_ELLIPSIS).right, 12 + 18);
}

TEST(DrawTextFonts, EndEllipsisFitsAChineseTextWithoutClipping) {
  // No clipping: only the cut keeps the pixels inside.
  Canvas c(200, 30);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  Selected f(c.dc(), font);
  SetBkMode(c.dc(), TRANSPARENT);
  const char *text = "这是一段很长很长的提示文字";
  SIZE full{};
  GetTextExtentPoint32A(c.dc(), text, static_cast<int>(std::strlen(text)), &full);
  RECT r{10, 5, 80, 25};
  ASSERT_GT(full.cx, r.right - r.left);
  DrawTextA(c.dc(), text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
  RECT box = c.Box();
  EXPECT_GE(box.left, r.left);
  EXPECT_LE(box.right, r.right);
  EXPECT_GT(box.right - box.left, 40);
}

TEST_F(DrawTextTest, PrefixUnderlinesAndNoPrefix) {
  RECT box = Draw("&File", RECT{0, 0, 100, 20}, DT_SINGLELINE);
  EXPECT_EQ(box.right, 24);
  for (int x = 0; x < 30; ++x) EXPECT_EQ(canvas_.Set(x, 11), x < 6) << x;  // under 'F' only
  canvas_.Clear();
  EXPECT_EQ(Draw("&File", RECT{0, 0, 100, 20}, DT_SINGLELINE | DT_NOPREFIX).right, 30);
  EXPECT_FALSE(canvas_.Set(2, 11));
  EXPECT_EQ(Measure("A&&B", RECT{0, 0, 100, 20}, DT_SINGLELINE).right, 18);
  EXPECT_EQ(Measure("AB&", RECT{0, 0, 100, 20}, DT_SINGLELINE).right, 12);
  canvas_.Clear();
  Draw("&File", RECT{0, 0, 100, 20}, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_FALSE(canvas_.Set(2, 11));
}

TEST_F(DrawTextTest, ClippedToTheRectangleUnlessNoClip) {
  const RECT r{10, 10, 30, 30};
  Draw("ABCDEFGH", r, DT_SINGLELINE);
  EXPECT_EQ(canvas_.Box(), (RECT{10, 12, 30, 20}));
  canvas_.Clear();
  Draw("ABCDEFGH", r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(canvas_.Box(), (RECT{10, 12, 57, 20}));
}

TEST_F(DrawTextTest, OpaqueBackgroundBehindEachLine) {
  SetBkMode(canvas_.dc(), OPAQUE);
  SetBkColor(canvas_.dc(), RGB(0, 0, 255));
  Draw("AB\nC", RECT{0, 0, 50, 50}, 0);
  EXPECT_EQ(canvas_.Count(RGB(0, 0, 255)), 12 * 12 - 80 + 6 * 12 - 40);
  EXPECT_EQ(canvas_.Box(), (RECT{0, 0, 12, 24}));
}

}  // namespace
