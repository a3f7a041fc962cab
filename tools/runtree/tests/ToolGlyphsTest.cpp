// The generated skin's tool bar pictures: a glyph a button that a user can
// tell from the others, drawn in strokes on the mask colour, never a mere
// block of colour.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/runtree/ToolGlyphs.h"

namespace {

using namespace runtree;

TEST(ToolGlyphs, EachButtonHasAGlyphOfItsOwn) {
  HBITMAP strip = MakeToolGlyphStrip();
  ASSERT_NE(strip, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  std::set<std::vector<COLORREF>> seen;
  for (int i = 0; i < kToolGlyphCount; ++i) {
    SCOPED_TRACE(i);
    std::vector<COLORREF> cell;
    int drawn = 0, left = kToolGlyphSize, right = -1, top = kToolGlyphSize, bottom = -1;
    for (int y = 0; y < kToolGlyphSize; ++y)
      for (int x = 0; x < kToolGlyphSize; ++x) {
        const COLORREF c = GetPixel(dc, kToolGlyphSize * i + x, y);
        cell.push_back(c);
        if (c == kToolGlyphMask) continue;
        ++drawn;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    ASSERT_GE(drawn, 12);
    // Strokes, not a filled block: the mask shows through the figure's box.
    EXPECT_LT(drawn, (right - left + 1) * (bottom - top + 1) * 4 / 5);
    EXPECT_GE(right - left, 8);
    EXPECT_GE(bottom - top, 8);
    EXPECT_TRUE(seen.insert(cell).second) << "the same as an earlier one";
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(strip);
}

}  // namespace
