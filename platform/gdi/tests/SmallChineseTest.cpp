// Chinese text below the sizes the installed face has bitmaps for: every
// stroke of a character drawn, none run into its neighbour. A character
// made of straight strokes shows it in its shape: the number of separate
// pieces and of closed counters.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi/tests/Canvas.h"
#include "platform/win/Encoding.h"

using platform::gdi::testing::Canvas;
using platform::gdi::testing::Selected;

namespace {

struct Shape {
  int pieces = 0;    // ink, joined across corners
  int counters = 0;  // paper closed in by ink, joined only side by side
};

// Labels the 4- or 8-connected regions of cells equal to `ink`; returns
// the regions, with those touching the edge counted apart.
int Regions(const std::vector<char> &cells, int w, int h, char ink, bool diagonal, int *touchingEdge) {
  std::vector<char> seen(cells.size(), 0);
  int regions = 0;
  *touchingEdge = 0;
  for (int start = 0; start < w * h; ++start) {
    if (seen[start] || cells[start] != ink) continue;
    ++regions;
    bool edge = false;
    std::vector<int> todo{start};
    seen[start] = 1;
    while (!todo.empty()) {
      int at = todo.back();
      todo.pop_back();
      int x = at % w, y = at / w;
      edge = edge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if ((!dx && !dy) || (!diagonal && dx && dy)) continue;
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          int n = ny * w + nx;
          if (seen[n] || cells[n] != ink) continue;
          seen[n] = 1;
          todo.push_back(n);
        }
    }
    *touchingEdge += edge;
  }
  return regions;
}

Shape ShapeOf(const Canvas &c) {
  std::vector<char> cells;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) cells.push_back(c.Set(x, y) ? 1 : 0);
  int edge = 0;
  Shape s;
  s.pieces = Regions(cells, c.width(), c.height(), 1, true, &edge);
  s.counters = Regions(cells, c.width(), c.height(), 0, false, &edge) - edge;
  return s;
}

struct Character {
  const char *text;  // GBK
  Shape shape;
};

const Character kCharacters[] = {
    {"口", {1, 1}}, {"日", {1, 2}}, {"目", {1, 3}}, {"田", {1, 4}}, {"中", {1, 2}}, {"三", {3, 0}},
};

struct SmallSize {
  const char *face;
  int height;
  int weight;
};

void PrintTo(const SmallSize &p, std::ostream *os) { *os << platform::GbkToUtf8(p.face) << " " << p.height << " " << p.weight; }

class SmallChinese : public ::testing::TestWithParam<SmallSize> {};

TEST_P(SmallChinese, EveryStrokeDrawn) {
  const SmallSize &p = GetParam();
  for (const Character &ch : kCharacters) {
    Canvas c(20, 20);
    Selected font(c.dc(), CreateFont(p.height, 0, 0, 0, p.weight, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, p.face));
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutA(c.dc(), 3, 3, ch.text, 2);
    Shape s = ShapeOf(c);
    EXPECT_EQ(s.pieces, ch.shape.pieces) << platform::GbkToUtf8(ch.text) << "\n" << c.Picture(c.Box());
    EXPECT_EQ(s.counters, ch.shape.counters) << platform::GbkToUtf8(ch.text) << "\n" << c.Picture(c.Box());
  }
}

std::string Name(const ::testing::TestParamInfo<SmallSize> &info) {
  const SmallSize &p = info.param;
  std::string face = (static_cast<unsigned char>(p.face[0]) & 0x80) ? "Song" : p.face;
  return face + std::to_string(-p.height) + (p.weight >= FW_BOLD ? "Bold" : "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallChinese,
                         ::testing::Values(SmallSize{"宋体", -9, FW_NORMAL}, SmallSize{"宋体", -10, FW_NORMAL},
                                           SmallSize{"宋体", -11, FW_NORMAL}, SmallSize{"宋体", -12, FW_NORMAL},
                                           SmallSize{"宋体", -9, FW_BOLD}, SmallSize{"宋体", -10, FW_BOLD},
                                           SmallSize{"宋体", -11, FW_BOLD}, SmallSize{"Tahoma", -9, FW_NORMAL},
                                           SmallSize{"Tahoma", -11, FW_NORMAL}),
                         Name);

}  // namespace
