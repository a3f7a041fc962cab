#include "charts/ProgramCursors.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/win/WinInput.h"

namespace {

constexpr int kSize = 32;

// A 32 x 32 picture in two layers: bodies (white with a black rim) and ink
// (black with a white halo), so that each shows on a dark and a light chart.
struct Canvas {
  std::vector<char> body = std::vector<char>(kSize * kSize, 0);
  std::vector<char> ink = std::vector<char>(kSize * kSize, 0);

  static bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize; }
  void Box(int x0, int y0, int x1, int y1) {  // inclusive corners
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (Inside(x, y)) body[y * kSize + x] = 1;
  }
  // A convex polygon of body, corners in order.
  void Polygon(std::initializer_list<POINT> corners) {
    const std::vector<POINT> p(corners);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        bool left = false, right = false;
        for (size_t i = 0; i < p.size(); ++i) {
          const POINT a = p[i], b = p[(i + 1) % p.size()];
          const long cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
          left = left || cross < 0;
          right = right || cross > 0;
        }
        if (!(left && right)) body[y * kSize + x] = 1;
      }
  }
  void Line(int x0, int y0, int x1, int y1) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = x0 + (steps ? (x1 - x0) * i / steps : 0), y = y0 + (steps ? (y1 - y0) * i / steps : 0);
      if (Inside(x, y)) ink[y * kSize + x] = 1;
    }
  }

  std::shared_ptr<platform::CursorObject> Finish(POINT hotspot) const {
    auto c = std::make_shared<platform::CursorObject>();
    c->width = c->height = kSize;
    c->hotspot = hotspot;
    c->argb.assign(kSize * kSize, 0);
    auto at = [](const std::vector<char> &layer, int x, int y) { return Inside(x, y) && layer[y * kSize + x]; };
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        bool rim = false, halo = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            rim = rim || !at(body, x + dx, y + dy);
            halo = halo || at(ink, x + dx, y + dy);
          }
        uint32_t &p = c->argb[y * kSize + x];
        if (at(ink, x, y) || (at(body, x, y) && rim)) p = 0xFF000000;
        else if (at(body, x, y) || halo) p = 0xFFFFFFFF;
      }
    return c;
  }
};

// A thin cross with an open centre: the drawing tools' point.
std::shared_ptr<platform::CursorObject> Cross() {
  Canvas c;
  c.Line(15, 3, 15, 12), c.Line(15, 18, 15, 27);
  c.Line(3, 15, 12, 15), c.Line(18, 15, 27, 15);
  return c.Finish({15, 15});
}

// A hand pointing up with its forefinger.
std::shared_ptr<platform::CursorObject> PointingHand() {
  Canvas c;
  c.Box(11, 2, 15, 16);                  // forefinger
  c.Box(15, 10, 18, 16), c.Box(18, 11, 21, 16), c.Box(21, 12, 24, 17);  // folded fingers
  c.Box(11, 15, 24, 26);                                                // palm
  c.Polygon({{5, 15}, {8, 14}, {12, 20}, {12, 25}});                    // thumb
  c.Line(15, 11, 15, 16), c.Line(18, 12, 18, 16), c.Line(21, 13, 21, 16);  // between the fingers
  return c.Finish({13, 2});
}

// An open hand, fingers spread: the whole line can be taken and moved.
std::shared_ptr<platform::CursorObject> OpenHand() {
  Canvas c;
  c.Box(7, 6, 10, 18), c.Box(12, 3, 15, 18), c.Box(17, 4, 20, 18), c.Box(22, 7, 25, 19);  // fingers
  c.Box(7, 16, 25, 27);                                                                    // palm
  c.Polygon({{1, 14}, {4, 12}, {9, 19}, {8, 25}});                                         // thumb
  return c.Finish({15, 15});
}

// An eraser, slanted, its rubber end at the bottom left.
std::shared_ptr<platform::CursorObject> Rubber() {
  Canvas c;
  c.Polygon({{3, 22}, {18, 7}, {28, 17}, {13, 32}});
  c.Line(8, 17, 18, 27);  // where the rubber meets the sleeve
  c.Line(9, 17, 19, 27);
  return c.Finish({5, 24});
}

// A pen, its nib at the top left: a point of the line is reshaped.
std::shared_ptr<platform::CursorObject> Pen() {
  Canvas c;
  c.Polygon({{6, 10}, {10, 6}, {29, 25}, {25, 29}});
  c.Polygon({{1, 1}, {10, 6}, {6, 10}});
  c.Line(1, 1, 6, 6);
  return c.Finish({1, 1});
}

}  // namespace

std::shared_ptr<platform::CursorObject> DrawProgramCursor(const char *name) {
  if (!name) return nullptr;
  using Draw = std::shared_ptr<platform::CursorObject> (*)();
  static const Draw draws[] = {Cross, PointingHand, OpenHand, Rubber, Pen};
  for (size_t i = 0; i < std::size(kProgramCursorNames); ++i)
    if (std::strcmp(name, kProgramCursorNames[i]) == 0) return draws[i]();
  return nullptr;
}

void RegisterProgramCursors() {
  for (const char *name : kProgramCursorNames) platform::RegisterProgramCursor(name, DrawProgramCursor(name));
}
