// The factory, the object's defaults and the conversions between anchors
// and the pane's pixels.
#include <cmath>
#include <memory>

#include "drawing/LineKinds.h"
#include "drawing/tests/PaneHost.h"

using panehost::Day;
using panehost::PaneHost;

namespace {

class LineModel : public PaneHost {};

// The counts fix how many anchors a kind needs and how many derived points its builder may write,
// so a changed figure must change both the factory and this table.
TEST_F(LineModel, TheFactoryMakesEveryKindWithItsCounts) {
  struct Row {
    int kind, anchors, points;
  };
  const Row rows[] = {{1, 2, 3},  {2, 2, 3},  {3, 2, 6},  {4, 2, 0},  {5, 2, 14}, {6, 2, 10}, {7, 2, 0},
                      {8, 2, 4},  {9, 2, 18}, {10, 1, 0}, {11, 2, 0}, {12, 2, 6}, {13, 2, 6}, {14, 2, 9},
                      {15, 1, 0}, {16, 1, 0}, {17, 1, 0}, {20, 1, 0}, {21, 1, 0}, {22, 1, 0}, {23, 1, 0},
                      {24, 1, 0}, {25, 1, 0}, {26, 1, 0}, {27, 1, 0}, {29, 2, 22}};
  // Two different theme colours, so that the mixed default colour below differs from either of
  // them.
  ThemeColors[0] = RGB(10, 20, 30);
  ThemeColors[34] = RGB(200, 100, 50);
  for (const Row &r : rows) {
    std::unique_ptr<TLine> line(CreateLineByKind(r.kind));
    ASSERT_NE(line, nullptr) << r.kind;
    EXPECT_EQ(line->kind, r.kind);
    EXPECT_EQ(line->anchorCount, r.anchors) << r.kind;
    EXPECT_EQ(line->pointCount, r.points) << r.kind;
    // A kind without derived points has no array at all; code reading points has to look at
    // pointCount or the kind first.
    EXPECT_EQ(line->points == nullptr, r.points == 0) << r.kind;
    EXPECT_EQ(AnchorCountOfKind(r.kind), r.anchors);
    EXPECT_EQ(line->state, 0);
    // The last anchor in use starts unplaced, like the object itself.
    EXPECT_EQ(line->anchors[r.anchors - 1].state, 0);
    EXPECT_EQ(line->fontHeight, 15);
    EXPECT_STREQ(line->fontFace, "Tahoma");
    // The default colour is stored already mixed with the background: (200, 100, 50) with (10, 20,
    // 30) gives (194, 112, 44). Mixing once more, as GetDrawColour(true) does, brings (200, 100,
    // 50) back.
    EXPECT_EQ(line->colour, RGB(200, 100, 50) ^ RGB(10, 20, 30)) << r.kind;
    EXPECT_EQ(line->GetDrawColour(true), RGB(200, 100, 50)) << r.kind;
    // For kinds 1 and 2 the third point starts at -1, off the picture.
    if (r.kind <= 2) {
      EXPECT_EQ(line->points[2].x, -1);
    }
  }
  EXPECT_NE(dynamic_cast<AngularBisectorDown *>(std::unique_ptr<TLine>(CreateLineByKind(27)).get()), nullptr);
  // The factory answers null for a number without an object, so a caller must test the result. 18,
  // 19 and 28 are palette buttons that act without drawing a new object.
  for (int kind : {0, 18, 19, 28, 30, -1}) EXPECT_EQ(CreateLineByKind(kind), nullptr) << kind;
}

// Bars stand 8 pixels apart with bar 0 centred on x 45, so a place is 45 + 8 * bar, also for
// places outside the bars.
TEST_F(LineModel, AnAnchorTakesItsBarOrTheNextOrAPlaceBesideTheBars) {
  struct Case {
    uint32_t time;
    int x;
  };
  const uint32_t between = Day(3) + 1;  // 00:01 of the fourth day
  const Case cases[] = {
      {Day(0), 45},                   // its own bar
      {between, 45 + 8 * 4},          // the later of the two around it
      {Day(0) - (1u << 11), 45 - 8},  // before the first: bar -1
      {Day(39) + 1, 45 + 8 * 40},     // after the last: the place right of it
  };
  for (const Case &c : cases) {
    LinePoint p;
    p.time = c.time;
    p.value = 150;
    EXPECT_TRUE(AnchorToPixel(p, context));
    EXPECT_EQ(p.x, c.x) << c.time;
    // 100 to 200 spans 260 pixels, 2.6 for each unit: value 150 lies 130 above the bottom at 280,
    // on y 150.
    EXPECT_EQ(p.y, 280 - static_cast<int>(2.6 * 50 + 0.5));
  }
  // Without bar times the conversion fails and gives -1 for both coordinates.
  context.barTimeCount = 0;
  LinePoint p;
  EXPECT_FALSE(AnchorToPixel(p, context));
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(p.y, -1);
}

TEST_F(LineModel, APixelTakesAVisibleBarAndSnapsOnlyInsideThem) {
  // Bar 2 (x 61): high 162, low 142, at the heights the snap measures.
  const double scale = 260.0 / 100;
  // Cut to whole pixels: 280 - 161.2 gives 118 for the high, and 280 - 109.2 gives 170 for the
  // low.
  const int highY = static_cast<int>(280 - (162 - 100) * scale);
  const int lowY = static_cast<int>(280 - (142 - 100) * scale);
  struct Case {
    int x, y;
    bool snap;
    uint32_t time;
    float value;
  };
  // Ten pixels under the high is y 128, which reads as 152 / 2.6 + 100, about 158.46.
  const float under9 = static_cast<float>((280 - (highY + 10)) / 2.6 + 100);
  const Case cases[] = {
      {62, highY + 9, true, Day(2), 162},                                         // 9 pixels: the high
      {62, highY + 10, true, Day(2), under9},                                     // 10: the mouse's value
      {62, lowY - 9, true, Day(2), 142},                                          // the low
      {62, highY + 9, false, Day(2), static_cast<float>((280 - (highY + 9)) / 2.6 + 100)},
      {10, 280 - static_cast<int>((160 - 100) * 2.6), true, Day(0), static_cast<float>((280 - 124) / 2.6 + 100)},
      {390, 200, true, Day(39), static_cast<float>(80 / 2.6 + 100)},              // right of the bars
  };
  for (const Case &c : cases) {
    LinePoint p;
    p.x = c.x, p.y = c.y;
    ASSERT_TRUE(PixelToAnchor(p, context, c.snap));
    EXPECT_EQ(p.time, c.time) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(p.value, c.value) << c.x << "," << c.y;
    // Only time and value are taken from the bar; the pixel stays where the mouse was and is not
    // moved to the bar's centre.
    EXPECT_EQ(p.x, c.x);
  }
  // High and low both near: the high wins.
  bars[2].low = bars[2].high - 2;
  // The low is now 160, near y 124, so the mouse at y 120 is within reach of both.
  LinePoint p;
  p.x = 62, p.y = highY + 2;
  ASSERT_TRUE(PixelToAnchor(p, context, true));
  EXPECT_EQ(p.value, 162);
  // No bar times: the point stays as it was.
  context.barTimeCount = 0;
  // A failed conversion must leave value and time untouched, so the values set here are checked
  // afterwards.
  LinePoint q;
  q.x = 62, q.y = 100, q.value = 7;
  EXPECT_FALSE(PixelToAnchor(q, context, true));
  EXPECT_EQ(q.value, 7);
  EXPECT_EQ(q.time, 0u);
}

// The time can only be a bar's, so the height is read on the line at that bar's centre; keeping
// the mouse's height would tilt the line.
TEST_F(LineModel, TheSecondPointOfALineKeepsItsDirectionAtTheBarCentre) {
  LinePoint other;
  other.x = 45, other.y = 200;
  LinePoint p;
  // From (45, 200), slope -1 reaches y 144 at x 101, one pixel above the mouse.
  p.x = 100, p.y = 145;  // slope -1; bar 7 has its centre at 101
  ASSERT_TRUE(PixelToAnchorOnLine(p, context, other, false));
  EXPECT_EQ(p.time, Day(7));
  EXPECT_FLOAT_EQ(p.value, static_cast<float>((280 - 144.0) / 2.6 + 100));
  // Straight above the other anchor: the point's own height.
  p.x = 45, p.y = 120;
  // Equal x leaves no slope to follow, so the division is avoided.
  ASSERT_TRUE(PixelToAnchorOnLine(p, context, other, false));
  EXPECT_FLOAT_EQ(p.value, static_cast<float>((280 - 120) / 2.6 + 100));
}

// With valueMin equal to valueMax there is no scale to divide by. Both directions still succeed,
// but keep the value and height the point already has.
TEST_F(LineModel, AFlatRangeKeepsTheAnchorsOwnValueAndHeight) {
  context.valueMin = context.valueMax = 150;
  LinePoint p;
  p.x = 62, p.y = 77, p.value = 151, p.time = Day(2);
  ASSERT_TRUE(AnchorToPixel(p, context));
  EXPECT_EQ(p.y, 77);
  ASSERT_TRUE(PixelToAnchor(p, context, true));
  EXPECT_EQ(p.value, 151);
  LinePoint other = p;
  ASSERT_TRUE(PixelToAnchorOnLine(p, context, other, true));
  EXPECT_EQ(p.value, 151);
}

// The result tells whether the point lay outside; the flag decides whether it is moved as well.
TEST_F(LineModel, ClampToPaneTestsBottomTopRightLeftInThatOrder) {
  std::unique_ptr<TLine> line(CreateLineByKind(1));
  line->context = context;
  struct Case {
    POINT in, moved;
    bool outside;
  };
  // The right limit is the last shown bar's centre, 357.
  const Case cases[] = {
      {{100, 290}, {100, 280}, true}, {{100, 5}, {100, 20}, true},   {{358, 100}, {357, 100}, true},
      {{30, 100}, {40, 100}, true},   {{400, 300}, {357, 280}, true}, {{40, 280}, {40, 280}, false},
  };
  // Tests first without moving, then with. (400, 300) is corrected on both axes, to (357, 280),
  // while (40, 280) on the left and bottom edges counts as inside.
  for (const Case &c : cases) {
    POINT p = c.in;
    EXPECT_EQ(line->ClampToPane(p, false), c.outside);
    EXPECT_EQ(p.x, c.in.x);
    EXPECT_EQ(p.y, c.in.y);
    EXPECT_EQ(line->ClampToPane(p, true), c.outside);
    EXPECT_EQ(p.x, c.moved.x) << c.in.x;
    EXPECT_EQ(p.y, c.moved.y) << c.in.y;
  }
}

// Exactly three pixels is still near; four in either coordinate alone is too far.
TEST_F(LineModel, NearMeansThreePixelsInBothCoordinates) {
  EXPECT_TRUE(IsNearPoint(10, 10, 13, 7));
  EXPECT_FALSE(IsNearPoint(10, 10, 14, 10));
  EXPECT_FALSE(IsNearPoint(10, 10, 10, 6));
}

}  // namespace
