// The program's five cursor pictures: each a picture of its own, visible on
// dark and light charts alike, with its hot spot on the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "charts/ProgramCursors.h"

namespace {

using platform::CursorObject;

// Opaque pixels as a string, '#' black, '.' white, ' ' clear.
std::string Shape(const CursorObject &c) {
  std::string s;
  for (uint32_t p : c.argb) s += (p >> 24) < 128 ? ' ' : (p & 0xFFFFFF) == 0 ? '#' : '.';
  return s;
}

TEST(ProgramCursors, FivePicturesOfTheirOwn) {
  std::vector<std::string> shapes;
  for (const char *name : kProgramCursorNames) {
    auto c = DrawProgramCursor(name);
    ASSERT_TRUE(c) << name;
    ASSERT_EQ(c->width, 32);
    ASSERT_EQ(c->height, 32);
    ASSERT_EQ(c->argb.size(), 32u * 32u);
    EXPECT_EQ(c->systemId, 0);
    const std::string shape = Shape(*c);
    // Black and white both, so that it shows on either background.
    EXPECT_GE(std::count(shape.begin(), shape.end(), '#'), 20) << name;
    EXPECT_GE(std::count(shape.begin(), shape.end(), '.'), 20) << name;
    EXPECT_GE(std::count(shape.begin(), shape.end(), ' '), 300) << name;
    // The hot spot lies on the picture or, for the cross, in its open centre.
    ASSERT_TRUE(c->hotspot.x >= 0 && c->hotspot.x < 32 && c->hotspot.y >= 0 && c->hotspot.y < 32) << name;
    const char at = shape[c->hotspot.y * 32 + c->hotspot.x];
    if (std::strcmp(name, "IDC_CROSS") == 0) {
      EXPECT_EQ(at, ' ');
      EXPECT_EQ(shape[15 * 32 + 5], '#');   // the arms
      EXPECT_EQ(shape[5 * 32 + 15], '#');
      EXPECT_EQ(shape[20 * 32 + 20], ' ');  // and nothing between them
    } else {
      EXPECT_NE(at, ' ') << name;
    }
    for (const std::string &earlier : shapes) EXPECT_NE(shape, earlier) << name;
    shapes.push_back(shape);
  }
  EXPECT_EQ(DrawProgramCursor("IDC_ARROW"), nullptr);
  EXPECT_EQ(DrawProgramCursor(nullptr), nullptr);
}

}  // namespace
