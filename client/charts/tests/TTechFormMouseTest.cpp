/*
 * Drives the chart's own mouse handling, apart from drawn lines: dragging pane borders and the
 * time axis, selecting a range of bars, choosing panes and indicators, and double clicks. Each
 * gesture is a series of injected messages, with the pointer's confinement checked while the
 * button is down and after it is up. Expected positions are worked out from the chart's live pane
 * rectangles and bar pitch, so they are read before the step that changes them.
 */
#include <cmath>

#include "charts/OverlappedStock.h"
#include "charts/tests/TTechFormMouseFixture.h"
#include "indicators/VxIndex.h"
#include "platform/vcl/ExtCtrls.h"

using drawfix::Key;
using drawfix::kFut;
using mousefix::MouseChart;
using mousefix::MouseTest;

namespace {

POINT ClientCursor(TTechForm *chart) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(chart->Handle(), &p);
  return p;
}

// Hits the plotted lines of the indicator named `hit`.
class HitEngine : public techfix::RecordingEngine {
 public:
  bool HitTest(const CVxIndex &index, const CVxIndexView &where, POINT) override {
    // Logs the area of each query before answering, so a test can see which panes were tried, also
    // when nothing was hit.
    areas.push_back(where);
    return hit == index.name;
  }
  std::string hit;
  std::vector<CVxIndexView> areas;
};

}  // namespace

TEST_F(MouseTest, BorderDragsKeepBothPanes32PixelsAndRecomputeTheShares) {
  MouseChart *chart = Chart({"K", "VOL", "MACD"});
  const int x = 300;
  struct Case {
    int pane;
    bool lowerEdge;  // pressed on the pane's bottom row, else its top row
    int border;
    bool down;  // pulled far down, else far up
  };
  for (const Case &c : {Case{0, true, 1, true}, Case{1, false, 1, false}, Case{1, true, 2, false},
                        Case{2, false, 2, true}}) {
    const RECT &pressed = chart->paneRect[c.pane];
    // The bottom edge is exclusive, so bottom - 1 is the pane's last row. Pressing there and
    // pressing the next pane's top row grab the same border.
    const int y = c.lowerEdge ? pressed.bottom - 1 : pressed.top;
    const RECT values = chart->ValueArea(c.pane);
    Mouse(chart, WM_LBUTTONDOWN, {x, y}, MK_LBUTTON);
    ASSERT_EQ(chart->draggedBorder, c.border) << c.pane << "," << y;
    // Copies, not references: the drag rewrites paneRect, and the limits depend on the layout
    // before it. The next case starts from the layout this one leaves.
    const RECT upper = chart->paneRect[c.border - 1], lower = chart->paneRect[c.border];
    // The max keeps the rectangle from turning upside down when the two panes together are less
    // than 64 pixels high.
    EXPECT_EQ(Clip(), ScreenRect(chart, {values.left, upper.top + 32, values.right,
                                         std::max(upper.top + 32, lower.bottom - 32)}));

    Mouse(chart, WM_MOUSEMOVE, {x, c.down ? 299 : 0}, MK_LBUTTON);
    const int held = ClientCursor(chart).y;
    // The clip's bottom is exclusive, so the lowest row the pointer reaches is lower.bottom - 33,
    // while upper.top + 32 itself can be reached.
    EXPECT_EQ(held, c.down ? lower.bottom - 33 : upper.top + 32);
    Mouse(chart, WM_LBUTTONUP, {x, held});
    EXPECT_EQ(chart->draggedBorder, 0);
    EXPECT_TRUE(Unclipped());
    EXPECT_EQ(chart->paneRect[c.border - 1].bottom, held);
    EXPECT_EQ(chart->paneRect[c.border].top, held);
    double total = 0;
    for (int i = 0; i < 3; ++i) total += chart->paneRect[i].bottom - chart->paneRect[i].top;
    for (int i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(chart->paneRatio[i], (chart->paneRect[i].bottom - chart->paneRect[i].top) / total);
    clock_.Advance(1000);
  }
}

TEST_F(MouseTest, TimeAxisDragsPinTheNewestViewThenScrollByWholeBars) {
  MouseChart *chart = Chart({"K"}, 600);
  const double pitch = ZoomBarStep(chart->zoomLevel);
  const int32_t e = static_cast<int32_t>(chart->EndPosition());
  // The steps below go back from e by up to two bars, so e must be well above zero.
  ASSERT_GT(e, 10);
  const int y = chart->plotRect.bottom - 8;
  auto by = [&](double bars) { return static_cast<int>(std::lround(bars * pitch)); };
  const int x = 200;
  Mouse(chart, WM_LBUTTONDOWN, {x, y}, MK_LBUTTON);
  ASSERT_TRUE(chart->timeAxisDrag);

  const int paints = chart->paints;
  // Half a bar is not a whole step: firstBar stays -1, which stands for following the newest bars,
  // and nothing is painted.
  Mouse(chart, WM_MOUSEMOVE, {x + by(0.5), y}, MK_LBUTTON);
  EXPECT_EQ(chart->firstBar, -1);
  EXPECT_EQ(chart->paints, paints);
  struct Step {
    double bars;  // from the drag's anchor
    int32_t firstBar;
  };
  // The first whole-bar drag just pins the view at e, though it covers three bars. Then 2.5 bars
  // right scroll back two to e - 2, 1.5 left come forward one to e - 1, and 5.5 left would pass e,
  // so the view follows the newest bars again.
  for (const Step &s : {Step{3.5, e}, Step{2.5, e - 2}, Step{-1.5, e - 1}, Step{-5.5, -1}}) {
    const int anchor = chart->cursorPoint.x;
    Mouse(chart, WM_MOUSEMOVE, {anchor + by(s.bars), y}, MK_LBUTTON);
    EXPECT_EQ(chart->firstBar, s.firstBar) << s.bars;
    // The anchor advances by the whole bars used, so the leftover half bar counts towards the next
    // move.
    EXPECT_EQ(chart->cursorPoint.x, anchor + static_cast<int>(std::trunc(std::trunc(s.bars) * pitch))) << s.bars;
  }
  Mouse(chart, WM_LBUTTONUP, {chart->cursorPoint.x, y});
  EXPECT_FALSE(chart->timeAxisDrag);
  EXPECT_EQ(chart->cursorPoint.x, -1);
}

TEST_F(MouseTest, RangeSelectionsZoomOrOfferZoneStatistics) {
  struct Case {
    const char *what;
    double bars;
    bool band;      // the mouse moved with the button down
    bool overlay;
    std::initializer_list<int> keys;
    std::vector<std::string> menu;  // empty: none offered
    bool zoomed;
    bool zone;
  };
  const std::vector<std::string> both = {"区间放大 (&Z)", "区间统计 (&S)"};
  const Case cases[] = {
      {"four bars", 4, true, false, {}, {}, false, false},
      {"no band", 10, false, false, {}, {}, true, false},
      {"zoom chosen", 10, true, false, {VK_DOWN, VK_RETURN}, both, true, false},
      {"statistics", 10, true, false, {VK_DOWN, VK_DOWN, VK_RETURN}, both, false, true},
      {"dismissed", 10, true, false, {VK_ESCAPE}, both, false, false},
      {"with overlays", 10, true, true, {VK_ESCAPE}, {"区间放大 (&Z)"}, false, false},
  };
  for (const Case &c : cases) {
    MouseChart *chart = Chart({"K", "VOL"}, 300);
    if (c.overlay) {
      ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), true, true));
    }
    const double pitch = ZoomBarStep(chart->zoomLevel);
    const int from = chart->PlotLeft() + 20, to = from + static_cast<int>(std::lround(c.bars * pitch));
    const int y = chart->paneRect[0].top + 60;
    const int level = chart->zoomLevel;
    // Read before the release, because zooming changes which bar lies at this x.
    const uint32_t first = chart->BarAtX(from);
    Menus().clear();
    Mouse(chart, WM_LBUTTONDOWN, {from, y}, MK_LBUTTON);
    EXPECT_EQ(Clip(), ScreenRect(chart, chart->PanePlot(0))) << c.what;
    // Without a move there is no band, and the release then zooms at once instead of offering the
    // menu.
    if (c.band) Mouse(chart, WM_MOUSEMOVE, {to, y}, MK_LBUTTON);
    // Set after the move, since Mouse sends waiting keys with the next message and the menu opens
    // on the release.
    Keys(c.keys);
    Mouse(chart, WM_LBUTTONUP, {to, y});
    clock_.Advance(1000);

    EXPECT_TRUE(Unclipped()) << c.what;
    EXPECT_FALSE(chart->rangeSelecting);
    if (c.menu.empty()) {
      EXPECT_TRUE(Menus().empty()) << c.what;
    } else {
      ASSERT_EQ(Menus().size(), 1u) << c.what;
      EXPECT_EQ(Texts(Menus()[0]), c.menu) << c.what;
    }
    if (c.zoomed) {
      // The highest level whose bar position fits the range's bars across the plot.
      const double wanted = (chart->plotRect.right - chart->plotRect.left - chart->axisWidth) / c.bars;
      const int z = chart->zoomLevel;
      EXPECT_LE(kZoomBarWidth[z] + kZoomBarGap[z], wanted) << c.what;
      // At the top level there is no higher one to compare with, and the tables must not be read
      // past their end.
      if (z + 1 < kZoomLevelCount) {
        EXPECT_GT(kZoomBarWidth[z + 1] + kZoomBarGap[z + 1], wanted) << c.what;
      }
      EXPECT_GT(z, level);
      EXPECT_EQ(chart->firstBar, static_cast<int32_t>(first)) << c.what;
    } else {
      EXPECT_EQ(chart->zoomLevel, level) << c.what;
      // Neither a dismissed menu nor the statistics may move the view, so it still follows the
      // newest bars.
      EXPECT_EQ(chart->firstBar, -1) << c.what;
    }
    if (c.zone) EXPECT_EQ(chart->zones, (std::vector<std::pair<int, int>>{{first, chart->BarAtX(to)}}));
    else EXPECT_TRUE(chart->zones.empty()) << c.what;
  }
}

TEST_F(MouseTest, ARangeTooNarrowForLevelOneZoomsToLevelZero) {
  MouseChart *chart = Chart({"K"}, 1000);
  chart->zoomLevel = 0;
  const int y = chart->paneRect[0].top + 60;
  const int from = chart->PlotLeft() + 1, to = chart->plotRect.right - 2;
  // Confirms the setup: the pixels per bar for this range must be below the step of level 1, or
  // the test would not reach the lowest level.
  ASSERT_LT((chart->plotRect.right - chart->axisWidth) / ((to - from) / ZoomBarStep(0)), ZoomBarStep(1));
  Keys({VK_DOWN, VK_RETURN});
  Drag(chart, {from, y}, {{to, y}});
  EXPECT_EQ(chart->zoomLevel, 0);
}

TEST_F(MouseTest, ClicksSelectSubPanesTitlesAndPlottedLines) {
  // Static because the engine is installed globally and the charts may still use it while they
  // close.
  static HitEngine hits;  // outlives the charts, which TearDown closes
  hits.hit.clear();
  SetIndexEngine(&hits);
  MouseChart *chart = Chart({"K", "VOL", "MACD"});
  ASSERT_EQ(chart->selectedPane, 2);
  CVxIndex *k = chart->paneIndex[0], *vol = chart->paneIndex[1], *macd = chart->paneIndex[2];

  // The main pane never becomes the selected pane.
  Click(chart, {300, chart->paneRect[0].top + 60});
  EXPECT_EQ(chart->selectedPane, 2);

  // A sub-pane's axis strip selects the pane and leaves the indicators be.
  k->selected = true;
  Click(chart, {chart->axisWidth / 2, chart->paneRect[1].top + 30});
  EXPECT_EQ(chart->selectedPane, 1);
  EXPECT_TRUE(k->selected);

  // A title selects its indicator and clears the others.
  const LONG top = chart->paneRect[2].top;
  // The title's place is set by hand, so the click does not depend on what was painted.
  macd->titleRect = RECT{200, top, 260, top + 17};
  Click(chart, {210, top + 5});
  EXPECT_EQ(chart->selectedPane, 2);
  EXPECT_TRUE(macd->selected);
  EXPECT_FALSE(k->selected);

  // A plotted line under the click, tried over the pane's value area.
  hits.hit = "VOL";
  hits.areas.clear();
  Click(chart, {300, chart->paneRect[1].top + 30});
  EXPECT_TRUE(vol->selected);
  EXPECT_FALSE(macd->selected);
  // One query means that the clicked pane alone was tried.
  ASSERT_EQ(hits.areas.size(), 1u);
  EXPECT_EQ(hits.areas[0].area.bottom, chart->paneRect[1].bottom - 3);
  EXPECT_EQ(hits.areas[0].bars, chart->barCache.bars());
}

TEST_F(MouseTest, DoubleClicksMaximiseASubPaneOrSwitchTheCrossHair) {
  MouseChart *chart = Chart({"K", "VOL", "MACD"});
  double shares[kMaxChartPanes];
  // Maximising overwrites the shares, so they are kept here to check that the second double click
  // restores them.
  std::memcpy(shares, chart->paneRatio, sizeof shares);
  const RECT main = chart->paneRect[0];

  DoubleClick(chart, {300, chart->paneRect[2].top + 20});
  EXPECT_TRUE(chart->paneMaximised);
  EXPECT_EQ(chart->paneRect[0].bottom, main.bottom);
  // The sub-pane not chosen shrinks to zero height, while the main pane keeps its size.
  EXPECT_EQ(chart->paneRect[1].top, chart->paneRect[1].bottom);
  EXPECT_EQ(chart->paneRect[2].top, main.bottom);
  EXPECT_EQ(chart->paneRect[2].bottom, chart->plotRect.bottom - 16);

  // Above the main pane or on the time axis lies no sub-pane: nothing.
  for (int y : {5, chart->plotRect.bottom - 8}) {
    DoubleClick(chart, {300, y});
    EXPECT_TRUE(chart->paneMaximised) << y;
  }

  DoubleClick(chart, {300, chart->paneRect[2].top + 20});
  EXPECT_FALSE(chart->paneMaximised);
  for (int i = 0; i < kMaxChartPanes; ++i) EXPECT_DOUBLE_EQ(chart->paneRatio[i], shares[i]);
  EXPECT_EQ(chart->paneRect[1].top, main.bottom);

  const POINT at{300, main.top + 60};
  DoubleClick(chart, at);
  EXPECT_TRUE(chart->cursorMode);
  EXPECT_TRUE(chart->Panel2->Visible());
  // The cross-hair starts on the bar under the double click, and switching it off sets the bar
  // back to -1.
  EXPECT_EQ(chart->cursorBar, static_cast<int32_t>(chart->BarAtX(at.x)));
  DoubleClick(chart, at);
  EXPECT_FALSE(chart->cursorMode);
  EXPECT_FALSE(chart->Panel2->Visible());
  EXPECT_EQ(chart->cursorBar, -1);
}
