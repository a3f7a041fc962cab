// Which part of an object lies under the mouse.
#include <memory>

#include "drawing/tests/PaneHost.h"

using panehost::PaneHost;

namespace {

class LineHit : public PaneHost {};

// HitTest gives the anchor's index for a marker, 0 here, and -1 for a miss.
TEST_F(LineHit, MarkersAreHitInsideTheirBoxes) {
  // Left and top edges inside, right and bottom edges outside.
  struct Case {
    int kind, left, right, top, bottom;
  };
  // Offsets from the anchor. Kind 16 at (150, 150) is hit for x 146 to 153 and y 141 to 152.
  const Case cases[] = {{16, -4, 4, -9, 3}, {17, -4, 4, -3, 9}, {20, -6, 4, -6, 4},
                        {21, -4, 6, -6, 4}, {22, -6, 4, -4, 6}, {23, -4, 6, -4, 6}};
  const POINT a{150, 150};
  for (const Case &c : cases) {
    auto marker = AtPixels(c.kind, a);
    EXPECT_EQ(marker->HitTest({a.x + c.left, a.y + c.top}), 0) << c.kind;
    EXPECT_EQ(marker->HitTest({a.x + c.right - 1, a.y + c.bottom - 1}), 0) << c.kind;
    EXPECT_EQ(marker->HitTest({a.x + c.right, a.y}), -1) << c.kind;
    EXPECT_EQ(marker->HitTest({a.x, a.y + c.bottom}), -1) << c.kind;
    EXPECT_EQ(marker->HitTest({a.x + c.left - 1, a.y}), -1) << c.kind;
  }
  auto text = AtPixels(15, a);
  // The label's box starts at its anchor: 30 by 12 covers x 150 to 179 and y 150 to 161.
  text->labelWidth = 30, text->labelHeight = 12;
  EXPECT_EQ(text->HitTest({179, 161}), 0);
  EXPECT_EQ(text->HitTest({180, 150}), -1);
  // Not yet placed: nothing is hit.
  text->state = 0;
  EXPECT_EQ(text->HitTest({151, 151}), -1);
}

// Results 0 and 1 name the anchor under the mouse, 256 the body, -1 nothing.
TEST_F(LineHit, AnchorsComeBeforeTheBody) {
  auto line = AtPixels(2, {100, 100}, {200, 200});
  line->points[0].x = 100, line->points[0].y = 100, line->points[1].x = 200, line->points[1].y = 200;
  // Three pixels off in both directions still counts as the anchor, though the body ends there
  // too.
  EXPECT_EQ(line->HitTest({103, 97}), 0);
  EXPECT_EQ(line->HitTest({198, 202}), 1);
  EXPECT_EQ(line->HitTest({150, 151}), 256);
  EXPECT_EQ(line->HitTest({150, 160}), -1);
}

TEST_F(LineHit, AHorizontalLineIsHitTwoPixelsAwayButNotThree) {
  auto line = AtPixels(24, {100, 150});
  EXPECT_EQ(line->HitTest({300, 152}), 256);
  EXPECT_EQ(line->HitTest({300, 153}), -1);
  // The same height that missed the line at x 300 hits here, because an anchor reaches three
  // pixels and the line two.
  EXPECT_EQ(line->HitTest({102, 153}), 0);  // near its anchor
  EXPECT_EQ(line->HitTest({30, 150}), -1);  // left of the pane
}

TEST_F(LineHit, FiguresDrawnBackwardsAreHitOnlyAtTheirAnchors) {
  for (int kind : {9, 12, 13, 14}) {
    // The first anchor lies right of the second.
    auto line = Make(kind, {221, 100}, {101, 200});
    line->PaintSelected(dc, false);
    EXPECT_EQ(line->HitTest({line->anchors[0].x, line->anchors[0].y}), 0) << kind;
    EXPECT_EQ(line->HitTest({line->anchors[1].x + 1, line->anchors[1].y}), 1) << kind;
    const POINT middle{(line->anchors[0].x + line->anchors[1].x) / 2, (line->anchors[0].y + line->anchors[1].y) / 2};
    EXPECT_EQ(line->HitTest(middle), -1) << kind;
    // The same drawn forwards is hit on its body.
    auto forwards = Make(kind, {101, 200}, {221, 100});
    forwards->PaintSelected(dc, false);
    bool body = false;
    // Searches the pane between the anchors for one body pixel, since each kind has its body
    // elsewhere.
    for (int x = 110; x < 215 && !body; ++x)
      for (int y = 20; y < 280 && !body; ++y) body = forwards->HitTest({x, y}) == 256;
    EXPECT_TRUE(body) << kind;
  }
}

}  // namespace
