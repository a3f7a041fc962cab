// The tick chart's paint: time labels, grid, titles, the average switch and
// the volume colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TRendFormPaintFixture.h"
#include "foundation/FencedHeap.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "platform/win/WinInput.h"
#include "quotelists/QuoteOptions.h"

using namespace painttest;
using rendtest::TestRend;

namespace {

// Paints the tick chart of an index future from a short made-up list of ticks and checks its
// labels, lines and colours in the recorded calls. TickView opens the view, turns it to the tick
// chart and hands it the ticks, after which a test redraws and compares the calls with the points
// laid out in view->tick. The last test fills the data agent behind the view instead, to see when
// a redraw takes its ticks from there. The shared ticks_ list is timed so that some labels fall
// too close together to be shown.
const STKPTR kFuture = rendtest::Key(1, 0);  // CF IF1005: unit 10, 1 decimal

// Builds a tick of 10 March; side becomes its direction, which later picks the bar's colour. The
// last two values are the same for all ticks.
TICKREC Tick(int hour, int minute, int second, int32_t price, uint8_t side) {
  return TICKREC{MakePackedTickTime(3, 10, static_cast<uint32_t>(hour), static_cast<uint32_t>(minute),
                                    static_cast<uint32_t>(second)),
                 side, price, 2.0, 1000};
}

// Writes the future's minutes and builds the list of 15 ticks that the tests share.
class RendTickPaintTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    fixtures::WriteTrendFile("CF", "IF1005",
                             fixtures::TrendHead(fixtures::FileTime(2010, 3, 10, 9, 15), 30000, 30000),
                             intraday_test::Cumulative({30000, 30100}));
    intraday_test::SetTraded(kFuture, 30000, 29900, 30500);
    // 10:10 labelled; the same minute and 10:20 two ticks on are too near;
    // 10:30 twelve ticks on is far enough.
    ticks_ = {Tick(10, 9, 0, 30000, 1), Tick(10, 10, 0, 30010, 2), Tick(10, 10, 30, 30020, 1),
              Tick(10, 20, 0, 30030, 2)};
    // Nine ticks inside minute 10:21 put distance between 10:20 and 10:30 without asking for a
    // label. Their directions take turns, 1 then 2.
    for (int i = 0; i < 9; ++i) ticks_.push_back(Tick(10, 21, i, 30000 + i * 10, static_cast<uint8_t>(1 + i % 2)));
    ticks_.push_back(Tick(10, 30, 0, 30050, 1));
    ticks_.push_back(Tick(10, 31, 0, 30040, 2));
  }
  // Returns a view showing the shared ticks under the given flags. The saved flags go back to 0
  // right after opening, so they do not reach the next view.
  TestRend *TickView(uint32_t flags) {
    SavePropertyFlags(flags);  // the views take them when they are made
    TestRend *view = Open(kFuture, 0, 2);
    SavePropertyFlags(0);
    view->Attr.flags = ModeTickChart;
    // The zoom is set before the ticks are handed over, so that it is in place when they are
    // taken.
    view->tick.zoom = 4;
    EXPECT_TRUE(view->tick.SetTicks(ticks_.data(), static_cast<int>(ticks_.size()), view->Attr));
    return view;
  }
  std::vector<TICKREC> ticks_;
};

TEST_F(RendTickPaintTest, TimeLabelsComeEveryTenMinutesALabelsWidthApart) {
  TestRend *view = TickView(0);
  DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(false)); });
  const _Tick &t = view->tick;
  ASSERT_EQ(t.pointCount, static_cast<int>(ticks_.size()));
  // Index 1 is 10:10, 3 is 10:20 and 13 is 10:30. These two checks confirm the distances on which
  // the expected labels rest.
  ASSERT_LE(t.pricePoints[3].x - t.pricePoints[1].x, 30);   // "00:00" is 30 pixels wide
  ASSERT_GT(t.pricePoints[13].x - t.pricePoints[1].x, 30);
  const int row = t.volumeRect.bottom - t.marginBottom + 1;
  std::vector<std::string> labels;
  for (const DrawRecord *d : TextsIn(r, Colour(30)))
    if (d->points[0].y == row) labels.push_back(d->text);
  // 10:20 would overlap the label before it and 10:31 is not on a ten-minute mark, so two labels
  // remain.
  EXPECT_EQ(labels, (std::vector<std::string>{"10:10", "10:30"}));

  // No overlay link or legend; the quote line from x = 103.
  EXPECT_EQ(r.FindText("商品叠加"), nullptr);
  EXPECT_EQ(r.FindText("叠加"), nullptr);
  const DrawRecord *quote = nullptr;
  // The quote line is the first text that begins with a bracket.
  for (const DrawRecord *d : r.Texts())
    if (!quote && d->text.rfind("[", 0) == 0) quote = d;
  ASSERT_NE(quote, nullptr) << r.Dump();
  EXPECT_EQ(quote->points[0].x, view->chartArea.left + 103);

  // The last price line is the area's thick bottom; labels stand a pixel
  // before the lines.
  const GridLine &last = t.priceGrid[t.priceGridCount - 1];
  bool bottom = false;
  for (const DrawRecord *d : Lines(r, Colour(14), 2))
    bottom |= d->points[0].x == view->chartArea.left && d->points[1].x == view->chartArea.right &&
              d->points[0].y == last.y1 && d->points[1].y == last.y1;
  EXPECT_TRUE(bottom) << r.Dump();
  int labelled = 0;
  // The last line is left out, being the thick bottom checked above.
  for (int g = 0; g + 1 < t.priceGridCount; ++g) {
    const GridLine &line = t.priceGrid[g];
    if (!line.visible) continue;
    for (const DrawRecord *d : r.Texts())
      if (d->points[0].y == line.y1 - 5 && d->textBox.right == line.x1 - 1) ++labelled;
  }
  EXPECT_GT(labelled, 1);
  // The redraw hands the pointer to the mouse-move handler, so the cursor
  // information follows the new picture.
  POINT mouse{};
  GetCursorPos(&mouse);
  ScreenToClient(view->Handle(), &mouse);
  EXPECT_EQ(view->lastMouseX, mouse.x);
}

TEST_F(RendTickPaintTest, FlagsHideTheAverageAndColourTheVolume) {
  struct Case {
    uint32_t flags;
    bool average;
    bool coloured;
  } cases[] = {{0, true, false}, {kFlagNoTickAverage, false, false}, {kFlagRedGreenVolume, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    TestRend *view = TickView(c.flags);
    DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(false)); });
    EXPECT_EQ(r.FindText("均线") != nullptr, c.average);
    // COLOR45 is the average's line, so hiding the average must remove both its title and its
    // strokes.
    EXPECT_EQ(Lines(r, Colour(45)).empty(), !c.average);
    EXPECT_NE(r.FindText("闪电走势"), nullptr);
    EXPECT_NE(r.FindText("持仓量"), nullptr);
    const _Tick &t = view->tick;
    const int baseline = t.volumeRect.bottom - t.marginBottom;
    int bars = 0;
    for (int i = 0; i < t.pointCount; ++i)
      for (const DrawRecord &d : r.records)
        if (d.op == "LineTo" && d.points[0].x == t.volumePoints[i].x && d.points[0].y == baseline - 2 &&
            d.points[1].y == t.volumePoints[i].y) {
          // Without the flag the bars have one colour; with it direction 1 gives COLOR21 and the
          // other direction COLOR19.
          const COLORREF expected = !c.coloured ? Colour(33) : ticks_[i].direction == 1 ? Colour(21) : Colour(19);
          EXPECT_EQ(d.penColor, expected) << i;
          ++bars;
          break;
        }
    // The colours are compared only for bars that were found, so the count makes sure that no tick
    // went without one.
    EXPECT_EQ(bars, t.pointCount);
  }
}

}  // namespace

namespace {

TEST_F(RendTickPaintTest, AKindFourMarketWithADisplayUnitTakesItsTicksAtEveryRedraw) {
  TestRend *view = TickView(0);
  view->SubscribeSeries(0);  // the tick chart's all-ticks series
  ASSERT_NE(view->tickSlot, -1);
  CDataAgent *agent = GetDataAgent(view->tickSlot);
  // The agent's block is replaced by one from the same allocator, and its record size and count
  // are set to match the 15 ticks.
  MemFree(agent->records);
  agent->records = static_cast<uint8_t *>(MemAlloc(sizeof(TICKREC) * ticks_.size()));
  std::memcpy(agent->records, ticks_.data(), sizeof(TICKREC) * ticks_.size());
  agent->recordSize = sizeof(TICKREC);
  agent->count = static_cast<int32_t>(ticks_.size());
  const int all = static_cast<int>(ticks_.size());
  // This is a reference into the shared market table, so the old kind is kept and put back at the
  // end; otherwise later tests would see the last case's kind.
  uint8_t &kind = MarketInfo[kFuture.market].kind;
  const uint8_t saved = kind;
  struct Case {
    int kind;
    const char *unit;
    bool taken;
  } cases[] = {{1, "克", false}, {4, "", false}, {4, "克", true}};
  for (const Case &c : cases) {
    kind = static_cast<uint8_t>(c.kind);
    std::strcpy(view->displayUnit, c.unit);
    // Each case starts from two ticks, so the count after the redraw tells whether the agent's 15
    // were taken.
    ASSERT_TRUE(view->tick.SetTicks(ticks_.data(), 2, view->Attr));
    ASSERT_TRUE(view->Redraw(false));
    // Kind 4 with the unit 克 takes all 15; kind 1 with the same unit stays at 2.
    EXPECT_EQ(view->tick.tickCount, c.taken ? all : 2) << c.kind << " " << c.unit;
  }
  kind = saved;
  view->displayUnit[0] = 0;
}

}  // namespace
