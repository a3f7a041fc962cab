// The derived points of the kinds that have them.
#include <cstdlib>
#include <memory>

#include "drawing/tests/PaneHost.h"

using panehost::PaneHost;

namespace {

class LineGeometry : public PaneHost {
 protected:
  static POINT P(const LinePoint &p) { return POINT{p.x, p.y}; }
};

TEST_F(LineGeometry, AStraightLineLevelOrUprightSpansThePane) {
  auto level = AtPixels(1, {100, 150}, {200, 150});
  level->ExtendToPane();
  EXPECT_EQ(level->points[0].x, 40);
  EXPECT_EQ(level->points[1].x, 360);
  auto upright = AtPixels(1, {100, 150}, {100, 60});
  upright->ExtendToPane();
  EXPECT_EQ(upright->points[0].y, 20);
  EXPECT_EQ(upright->points[1].y, 280);
  // A slope leaving through the top ends on it.
  auto steep = AtPixels(1, {100, 150}, {110, 100});
  steep->ExtendToPane();
  EXPECT_EQ(steep->points[1].y, 20);
  EXPECT_EQ(steep->points[1].x, 126);
}

TEST_F(LineGeometry, RatioLinesLieAtTheirFractions) {
  auto golden = AtPixels(5, {100, 300}, {200, 200});
  golden->BuildGoldenLines();
  const int goldenY[7] = {300, 200, 261, 250, 238, 138, 38};
  const float ratios[7] = {0, 1, 0.382f, 0.5f, 0.618f, 1.618f, 2.618f};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(golden->points[2 * i].y, goldenY[i]) << i;
    EXPECT_EQ(golden->points[2 * i + 1].y, goldenY[i]) << i;
    EXPECT_EQ(golden->points[2 * i].x, 40);
    EXPECT_EQ(golden->points[2 * i + 1].x, 360);
    // The value from the height before it was cut to a pixel.
    const float y = 300.0f + -100.0f * ratios[i];
    EXPECT_EQ(golden->points[2 * i].value, static_cast<float>(200 - (y - 20.0) * 100 / 260)) << i;
  }
  EXPECT_EQ(golden->anchors[0].y, 300);
  EXPECT_EQ(golden->anchors[1].y, 200);

  auto percent = AtPixels(6, {100, 100}, {200, 103});
  percent->BuildPercentLines();
  const int percentY[5] = {100, 100, 101, 102, 103};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(percent->points[2 * i].y, percentY[i]) << i;

  auto eighths = AtPixels(29, {100, 100}, {200, 180});
  eighths->BuildEighthLines();
  const int eighthY[11] = {100, 110, 120, 130, 140, 150, 160, 170, 180, 126, 153};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(eighths->points[2 * i].y, eighthY[i]) << i;
  EXPECT_EQ(eighths->anchors[1].y, 180);
}

TEST_F(LineGeometry, ParallelLinesLieAboveAndBelowByTheAnchorsRise) {
  auto lines = AtPixels(3, {100, 200}, {200, 150});
  lines->BuildParallelLines(lines->anchors[0], lines->anchors[1]);
  const LinePoint *p = lines->points;
  EXPECT_EQ(p[4].x, 40);
  EXPECT_EQ(p[4].y, 230);
  EXPECT_EQ(p[5].x, 360);
  EXPECT_EQ(p[5].y, 70);
  for (int end = 0; end < 2; ++end) {
    EXPECT_EQ(p[end].x, p[4 + end].x);
    EXPECT_EQ(p[end].y, p[4 + end].y + 50);
    EXPECT_EQ(p[2 + end].x, p[4 + end].x);
    EXPECT_EQ(p[2 + end].y, p[4 + end].y - 50);
  }
  // An end pushed past the pane is clamped and read on its own line, from
  // the middle line's end before its clamp.
  auto steep = AtPixels(3, {100, 150}, {200, 50});
  steep->BuildParallelLines(steep->anchors[0], steep->anchors[1]);
  EXPECT_EQ(steep->points[5].y, 20);
  EXPECT_EQ(steep->points[3].y, 20);
  EXPECT_EQ(steep->points[3].x, 130);  // on the line through (100, 50)
  EXPECT_EQ(steep->points[1].y, 20);
  EXPECT_EQ(steep->points[1].x, 330);  // on the line through (200, 150)
}

TEST_F(LineGeometry, AGannFanWithoutWholeFifthsSendsItsFirstRaysUpright) {
  for (int d : {150, 250}) {
    auto fan = AtPixels(9, {100, 200}, {104, d});
    fan->BuildGannFan(fan->anchors[0], fan->anchors[1]);
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(fan->points[2 * j].x, 100);
      EXPECT_EQ(fan->points[2 * j + 1].x, 100) << j;
      EXPECT_EQ(fan->points[2 * j + 1].y, d < 200 ? 20 : 280) << j;
    }
    // Ray 4 runs through the second anchor.
    EXPECT_EQ(fan->points[9].x, d < 200 ? 114 : 106);
  }
  // A fan to the left keeps its old points.
  auto left = AtPixels(9, {100, 200}, {90, 150});
  left->points[1].x = 77;
  left->BuildGannFan(left->anchors[0], left->anchors[1]);
  EXPECT_EQ(left->points[1].x, 77);
}

TEST_F(LineGeometry, FanRaysThatWouldDivideByZeroEndOnTheEdgeReached) {
  // Scrolled right of the pane: the upright rays stay where they met the top.
  auto right = AtPixels(9, {400, 200}, {404, 150});
  right->BuildGannFan(right->anchors[0], right->anchors[1]);
  EXPECT_EQ(right->points[1].x, 400);
  EXPECT_EQ(right->points[1].y, 20);
  // Above the pane with no whole fifth of rise: the flat rays end at the right edge.
  auto above = AtPixels(9, {100, 10}, {200, 8});
  above->BuildGannFan(above->anchors[0], above->anchors[1]);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(above->points[11 + 2 * k].x, 360) << k;
    EXPECT_EQ(above->points[11 + 2 * k].y, 10) << k;
  }
}

TEST_F(LineGeometry, ARegressionOverTwoBarsIsNotBuilt) {
  auto band = Make(13, {69, 100}, {77, 100});  // bars 3 and 4
  band->points[4].x = 5;
  band->BuildRegressionBand();
  EXPECT_EQ(band->points[4].x, 5);
}

TEST_F(LineGeometry, ARegressionChannelIsClippedTopFirstAndMeetsTheRightEdge) {
  // Closes falling from far above the pane to far below it.
  for (int i = 0; i < 40; ++i) {
    bars[i].close = 300 - 8 * i;
    bars[i].high = bars[i].close + 5;
    bars[i].low = bars[i].close - 5;
  }
  auto channel = Make(14, {61, 100}, {285, 100});  // bars 2 and 30
  channel->BuildRegressionChannel();
  const LinePoint *p = channel->points;
  EXPECT_EQ(p[4].y, 20);
  EXPECT_EQ(p[5].y, 279);
  EXPECT_GT(p[4].x, 61);
  EXPECT_LT(p[5].x, 285);
  EXPECT_EQ(channel->anchors[0].y, p[4].y);
  EXPECT_EQ(channel->anchors[1].y, p[5].y);
  // Each line's end where it leaves the pane toward the right: the bottom here.
  for (int end : {6, 7, 8}) {
    EXPECT_EQ(p[end].y, 280) << end;
    EXPECT_LE(p[end].x, 360) << end;
    EXPECT_GE(p[end].x, 40) << end;
  }
  // The channel's lines are clipped as the regression line is.
  for (int i : {0, 1, 2, 3}) {
    EXPECT_GE(p[i].y, 20) << i;
    EXPECT_LT(p[i].y, 280) << i;
  }
}

}  // namespace
