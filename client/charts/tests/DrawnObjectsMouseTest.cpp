// The drawn objects themselves under the K-line chart's mouse: drawn with
// the palette's tool, picked, moved and put down, stored and reloaded.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "charts/kline/LineStore.h"
#include "charts/tests/TTechFormMouseFixture.h"
#include "charts/tests/TTechFormPaintFixture.h"
#include "drawing/TTextLineDlg.h"
#include "foundation/NearSegment.h"
#include "netclient/LoginHost.h"
#include "platform/display/Display.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/testing/ModalScript.h"

using mousefix::MouseChart;
using mousefix::MouseTest;

namespace {

// The tests run in a folder of their own; the picture goes beside the program.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

// Gives the mouse tests real objects, made by CreateLineByKind, and a painting engine, so that a
// click goes through the palette's tool to a line on the chart. Positions are stated as bars
// counted from the first visible one and as pixels from the pane's top, which keeps the tests
// independent of where the pane lies.
class DrawnObjects : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    // An engine with value ranges and candles, on a dark theme.
    SetIndexEngine(&paint_);
    for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(110 + i, 110 + i, 110 + i);
    ThemeColors[0] = RGB(0, 0, 0);
    ThemeColors[1] = RGB(0, 255, 255);
    ThemeColors[2] = RGB(255, 60, 60);
    ThemeColors[34] = RGB(255, 255, 0);
    TTechForm::LineMaker = CreateLineByKind;
    // Off by default so that an anchor takes the value under the click; the test about snapping
    // turns it on itself.
    palette_.palette.autoSnap = false;
  }
  kpaintfix::PaintEngine paint_;
  // The main pane's context as a new object gets it, after a real paint
  // has given the panes their value ranges.
  static CLineContext Context(TTechForm *chart) {
    // Painting comes first because it gives the pane its value range; the qualified call runs the
    // base class painting even if the test chart overrides it. The probe line only serves to
    // receive the context and is gone on return, so a copy is handed out.
    chart->TTechForm::PaintChart();
    TLine probe(1);
    chart->AssignLineContext(probe, 0);
    EXPECT_LT(probe.context.valueMin, probe.context.valueMax);
    return probe.context;
  }
  // With firstVisible at 40, bar 10 means bar 50 of the data, and x is the centre of that bar.
  static POINT AtBar(const CLineContext &c, int bar, int y) { return POINT{BarCentreX(c, c.firstVisible + bar), y}; }
  TLine *Last(TTechForm *chart) { return chart->lines[chart->lineCount - 1]; }
  // Draws an object of the kind with the palette's tool, clicking at a and b
  // (one click for one-anchor kinds).
  TLine *Draw(MouseChart *chart, int kind, POINT a, POINT b) {
    // The tool has to be chosen again for each object, because finishing one puts it back to -1.
    palette_.Choose(kind);
    const uint32_t before = chart->lineCount;
    Click(chart, a);
    EXPECT_EQ(chart->lineCount, before + 1) << kind;
    if (chart->lineCount == before) return nullptr;
    TLine *line = Last(chart);
    if (line->anchorCount == 2) {
      Mouse(chart, WM_MOUSEMOVE, b);
      Click(chart, b);
    }
    return line;
  }
  // A click handled at once, so that the dialog it opens takes the
  // script's next step (posted messages go before the mouse's).
  void SentClick(TTechForm *chart, POINT at) {
    SendMessageA(chart->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(chart->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Pump();
    clock_.Advance(1000);
  }
  static TTextLineDlg *OpenTextDialog() {
    // The dialog is created behind the click, so the tests have to find it among the open forms;
    // null means there is none.
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto *dialog = dynamic_cast<TTextLineDlg *>(Screen->Forms(i))) return dialog;
    return nullptr;
  }
  static std::string ReadFile(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(DrawnObjects, EveryKindIsDrawnAsASegmentUntilItsSecondClick) {
  MouseChart *chart = Chart({"K", "VOL"});
  const CLineContext c = Context(chart);
  const int top = c.pane.top;
  // Kind 15 is missing because it opens the text dialog and has its own test. All 25 kinds are
  // drawn from the same point, which also shows that a chosen tool starts a new object instead of
  // picking the one underneath.
  for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 29}) {
    const uint32_t before = chart->lineCount;
    const POINT a = AtBar(c, 10, top + 80), b = AtBar(c, 30, top + 30);
    palette_.Choose(kind);
    Click(chart, a);
    ASSERT_EQ(chart->lineCount, before + 1) << kind;
    TLine *line = Last(chart);
    EXPECT_EQ(line->kind, kind);
    if (line->anchorCount == 2) {
      // State 0 is an object still being drawn, and the tool stays chosen until the second click.
      // State 1, checked further down, is a finished object lying at rest.
      EXPECT_EQ(line->state, 0) << kind;
      EXPECT_EQ(palette_.tool, kind);
      platform::gdi::DrawRecorder log;
      {
        // The inner block ends the recording before the second click, so the log holds only what
        // the mouse move drew.
        platform::gdi::ScopedDrawRecording on(log);
        Mouse(chart, WM_MOUSEMOVE, b);
      }
      EXPECT_EQ(line->anchors[1].state, 2) << kind;
      bool band = false;
      for (const auto &r : log.records)
        band = band || (r.op == "LineTo" && r.points[0].x == line->anchors[0].x &&
                        r.points[0].y == line->anchors[0].y && r.points[1].x == b.x && r.points[1].y == b.y);
      EXPECT_TRUE(band) << kind << log.Dump();
      Click(chart, b);
    }
    EXPECT_EQ(line->state, 1) << kind;
    EXPECT_EQ(palette_.tool, -1) << kind;
    EXPECT_FALSE(palette_.palette.down[kind]) << kind;
    // Anchored on bars: the first click's bar, and the second's.
    const LinePoint &first = line->anchors[kind == 5 ? 1 : 0];
    EXPECT_EQ(first.time, c.barTimes[c.firstVisible + 10]) << kind;
    EXPECT_EQ(first.x, a.x) << kind;
    if (line->anchorCount == 2) {
      // The golden section runs from the second click toward the first.
      EXPECT_EQ(line->anchors[kind == 5 ? 0 : 1].time, c.barTimes[c.firstVisible + 30]) << kind;
    }
  }
  EXPECT_EQ(chart->lineCount, 25u);
}

TEST_F(DrawnObjects, APickedLineMovesWholeOrByOneAnchorAndSnapsWhenPutDown) {
  for (bool snap : {false, true}) {
    MouseChart *chart = Chart({"K", "VOL"});
    const CLineContext c = Context(chart);
    TLine *line = Draw(chart, 2, AtBar(c, 10, c.pane.top + 80), AtBar(c, 30, c.pane.top + 40));
    ASSERT_NE(line, nullptr);
    // Changed only now, after drawing, so that snapping acts on putting down alone and both passes
    // begin with a line drawn without it.
    palette_.palette.autoSnap = snap;
    const LinePoint a0 = line->anchors[0], a1 = line->anchors[1];
    const POINT middle{(a0.x + a1.x) / 2, (a0.y + a1.y) / 2};
    // 256 means the body of the line, and picking it gives editMode 2, the move of the whole
    // object. Picking the anchor further down gives editMode 1 with that anchor's index in
    // activePart.
    ASSERT_EQ(line->HitTest(middle), 256);
    Click(chart, middle);
    EXPECT_EQ(line->state, 2);
    EXPECT_EQ(line->editMode, 2);
    const POINT moved{middle.x + 30, middle.y};
    Mouse(chart, WM_MOUSEMOVE, moved);
    EXPECT_EQ(line->anchors[0].x, a0.x + 30);  // following the mouse, not yet placed
    Click(chart, moved);
    EXPECT_EQ(line->state, 1);
    EXPECT_EQ(chart->lineEditState, 0);
    // The expected anchor repeats the steps of putting down: shift the pixel by 30, turn it into a
    // time and value with the snap setting, then turn that back into a pixel. The last step
    // matters because a time belongs to a bar, so x ends on a bar centre and need not be exactly
    // 30 away.
    for (int i = 0; i < 2; ++i) {
      LinePoint expected = i ? a1 : a0;
      expected.x += 30;
      ASSERT_TRUE(PixelToAnchor(expected, c, snap));
      AnchorToPixel(expected, c);
      EXPECT_EQ(line->anchors[i].time, expected.time) << snap;
      EXPECT_EQ(line->anchors[i].value, expected.value) << snap;
      EXPECT_EQ(line->anchors[i].x, expected.x);
    }
    // 30 pixels are a whole number of bars here, or the centre rounds them.
    EXPECT_NEAR(line->anchors[0].x, a0.x + 30, c.barWidth + c.barGap);

    // By its second anchor: only that one moves.
    const LinePoint kept = line->anchors[0];
    const POINT grip{line->anchors[1].x, line->anchors[1].y};
    Click(chart, grip);
    EXPECT_EQ(line->editMode, 1);
    EXPECT_EQ(line->activePart, 1);
    const POINT to = AtBar(c, 40, c.pane.top + 20);
    Mouse(chart, WM_MOUSEMOVE, to);
    Click(chart, to);
    EXPECT_EQ(line->anchors[0].time, kept.time);
    EXPECT_EQ(line->anchors[0].value, kept.value);
    EXPECT_EQ(line->anchors[1].time, c.barTimes[c.firstVisible + 40]);
  }
}

TEST_F(DrawnObjects, AGannFanFollowsItsMovedAnchorAndMarkersMoveWhole) {
  MouseChart *chart = Chart({"K", "VOL"});
  const CLineContext c = Context(chart);
  TLine *fan = Draw(chart, 9, AtBar(c, 5, c.pane.top + 150), AtBar(c, 20, c.pane.top + 90));
  ASSERT_NE(fan, nullptr);
  const LinePoint origin = fan->anchors[0];
  Click(chart, POINT{fan->anchors[1].x, fan->anchors[1].y});
  ASSERT_EQ(fan->activePart, 1);
  const POINT to = AtBar(c, 25, c.pane.top + 60);
  Mouse(chart, WM_MOUSEMOVE, to);
  // Ray 4 runs through the mouse while it moves.
  EXPECT_EQ(fan->anchors[1].x, to.x);
  // Each ray takes two entries of points, so ray 4 lies between points 8 and 9.
  EXPECT_TRUE(IsPointNearSegment(to.x, to.y, fan->points[8].x, fan->points[8].y, fan->points[9].x, fan->points[9].y));
  Click(chart, to);
  EXPECT_EQ(fan->anchors[0].time, origin.time);
  EXPECT_EQ(fan->anchors[0].x, origin.x);
  EXPECT_EQ(fan->anchors[1].time, c.barTimes[c.firstVisible + 25]);

  // An arrow is hit in its box (result 0) and moved as a whole.
  TLine *arrow = Draw(chart, 16, AtBar(c, 30, c.pane.top + 100), {});
  ASSERT_NE(arrow, nullptr);
  const LinePoint placed = arrow->anchors[0];
  const POINT inBox{placed.x + 3, placed.y - 8};
  ASSERT_EQ(arrow->HitTest(inBox), 0);
  Click(chart, inBox);
  EXPECT_EQ(arrow->state, 2);
  // Two steps of barWidth + barGap, so the arrow goes from bar 30 to bar 32. The drop point keeps
  // the offset from the anchor at which the arrow was picked.
  const POINT drop{inBox.x + 2 * static_cast<int>(c.barWidth + c.barGap), inBox.y + 10};
  Mouse(chart, WM_MOUSEMOVE, drop);
  Click(chart, drop);
  EXPECT_EQ(arrow->state, 1);
  EXPECT_EQ(arrow->anchors[0].time, c.barTimes[c.firstVisible + 32]);
}

TEST_F(DrawnObjects, ATextLabelAsksItsTextAndGoesWhenNoneIsGiven) {
  platform::testing::ModalScript script(Application);
  MouseChart *chart = Chart({"K", "VOL"});
  const CLineContext c = Context(chart);
  const POINT at = AtBar(c, 20, c.pane.top + 50);
  struct Case {
    const char *text;  // null: cancelled
    bool kept;
  };
  // The kept label comes last, so the count is 0 after the cancelled and the empty text and 1 at
  // the end. An empty text confirmed with the button is treated like a cancel.
  for (const Case &k : {Case{nullptr, false}, Case{"", false}, Case{"高点", true}}) {
    palette_.Choose(15);
    bool flagged = false;
    // The click does not return while the dialog is open, so the step that fills it in has to be
    // handed over before the click is sent.
    script.Run(chart->Handle(),
               {[&] {
                 auto *dialog = OpenTextDialog();
                 ASSERT_NE(dialog, nullptr);
                 flagged = ModalDialogOpen == 1;
                 if (!k.text) {
                   dialog->ModalResult = mrCancel;
                   return;
                 }
                 dialog->Edit1->SetText(k.text);
                 dialog->Button1Click(dialog->Button1);
               }},
               [&] { SentClick(chart, at); });
    EXPECT_TRUE(flagged);
    EXPECT_EQ(palette_.tool, -1);
    EXPECT_EQ(chart->lineCount, k.kept ? 1u : 0u) << (k.text ? k.text : "cancelled");
  }
  TLine *label = chart->lines[0];
  EXPECT_STREQ(label->label, "高点");
  EXPECT_GT(label->labelWidth, 0);
  // Picked anywhere in its text and moved whole.
  const POINT inside{label->anchors[0].x + label->labelWidth - 1, label->anchors[0].y + 2};
  EXPECT_EQ(label->HitTest(inside), 0);
  Click(chart, inside);
  Mouse(chart, WM_MOUSEMOVE, POINT{inside.x + 40, inside.y});
  Click(chart, POINT{inside.x + 40, inside.y});
  // The label settles on a bar centre, so it may miss 40 pixels by up to one bar step.
  EXPECT_NEAR(label->anchors[0].x, at.x + 40, c.barWidth + c.barGap);
}

TEST_F(DrawnObjects, AnObjectIsStoredAndComesBackAtItsAnchors) {
  MouseChart *chart = Chart({"K", "VOL"});
  const CLineContext c = Context(chart);
  TLine *line = Draw(chart, 2, AtBar(c, 10, c.pane.top + 80), AtBar(c, 30, c.pane.top + 40));
  ASSERT_NE(line, nullptr);
  // Copied before loading, because LoadLines replaces the chart's objects and the old pointer can
  // no longer be relied on.
  const LinePoint a0 = line->anchors[0], a1 = line->anchors[1];
  const std::string file = ReadFile("../user/linerec.dat");
  // An 8-byte head that begins with VSL6, then one LKEEPER for the single line. No save call was
  // needed: putting the line down has written the file.
  ASSERT_EQ(file.size(), 8u + sizeof(LKEEPER));
  EXPECT_EQ(file.substr(0, 4), "VSL6");
  chart->LoadLines();
  chart->TTechForm::PaintChart();
  ASSERT_EQ(chart->lineCount, 1u);
  TLine *back = chart->lines[0];
  EXPECT_EQ(back->kind, 2);
  EXPECT_EQ(back->state, 1);
  chart->UpdateScreen(true);
  for (int i = 0; i < 2; ++i) {
    const LinePoint &was = i ? a1 : a0;
    EXPECT_EQ(back->anchors[i].time, was.time);
    EXPECT_EQ(back->anchors[i].value, was.value);
    EXPECT_EQ(back->anchors[i].x, was.x);
    EXPECT_EQ(back->anchors[i].y, was.y);
  }
}

TEST_F(DrawnObjects, TheSpiralCalendarShowsFromTheLastBarsDate) {
  MouseChart *chart = Chart({"K", "VOL"});
  platform::gdi::DrawRecorder log;
  chart->SetSpiralCalendar(true);
  {
    platform::gdi::ScopedDrawRecording on(log);
    chart->UpdateScreen(true);
  }
  // The last of the 100 bars is 2000-04-25; the table sits 17 pixels into the main pane.
  const auto *base = log.FindText("00-04-25");
  ASSERT_NE(base, nullptr) << log.Dump();
  EXPECT_EQ(base->points[0].y, chart->paneRect[0].top + 17 + 1);
  EXPECT_NE(log.FindText("Mer1"), nullptr);
  chart->SetSpiralCalendar(false);
  // Needed before the second recording, or the text drawn earlier would still be found.
  log.Clear();
  {
    platform::gdi::ScopedDrawRecording on(log);
    chart->UpdateScreen(true);
  }
  EXPECT_EQ(log.FindText("Mer1"), nullptr);
}

// For a person to look at: a K-line chart with an object of each kind
// drawn through the mouse.
TEST_F(DrawnObjects, Screenshot) {
  platform::testing::ModalScript script(Application);
  main_->SetBounds(0, 0, 900, 560);
  page_->SetBounds(0, 0, 900, 560);
  MouseChart *chart = Chart({"K", "VOL"}, 120);
  chart->SetBounds(0, 0, 900, 560);
  // The sizes must have taken effect before Context paints, since the pane and bar positions taken
  // from it are used for every click below.
  Pump();
  const CLineContext c = Context(chart);
  const int t = c.pane.top, h = c.pane.bottom - c.pane.top;
  // The fraction is a share of the pane's height, counted from its top: at a height of 300 pixels,
  // 0.6 lies 180 pixels down.
  auto y = [&](double f) { return t + static_cast<int>(h * f); };
  struct Shape {
    int kind, bar0;
    double y0;
    int bar1;
    double y1;
  };
  const Shape shapes[] = {{1, 2, 0.9, 20, 0.6},   {2, 5, 0.3, 25, 0.15},  {3, 30, 0.8, 45, 0.6},  {4, 50, 0.5, 58, 0.35},
                          {5, 60, 0.95, 75, 0.7}, {6, 80, 0.3, 95, 0.1},   {7, 8, 0.55, 16, 0.75}, {8, 100, 0.6, 110, 0.8},
                          {9, 2, 0.98, 10, 0.85}, {11, 40, 0.05, 44, 0.05}, {12, 62, 0.2, 72, 0.05},
                          {13, 20, 0.5, 60, 0.5}, {14, 65, 0.5, 105, 0.5}, {29, 85, 0.95, 100, 0.6}};
  for (const Shape &s : shapes) Draw(chart, s.kind, AtBar(c, s.bar0, y(s.y0)), AtBar(c, s.bar1, y(s.y1)));
  const Shape marks[] = {{10, 3, 0.02, 0, 0}, {16, 30, 0.4, 0, 0}, {17, 33, 0.4, 0, 0}, {20, 36, 0.4, 0, 0},
                         {21, 39, 0.4, 0, 0}, {22, 42, 0.4, 0, 0}, {23, 45, 0.4, 0, 0}, {24, 0, 0.45, 0, 0},
                         {25, 115, 0.5, 0, 0}, {26, 48, 0.9, 0, 0}, {27, 90, 0.5, 0, 0}};
  // The second point matters only to kinds with two anchors, so it is left empty here.
  for (const Shape &s : marks) Draw(chart, s.kind, AtBar(c, s.bar0, y(s.y0)), {});
  palette_.Choose(15);
  script.Run(chart->Handle(),
             {[&] {
               auto *dialog = OpenTextDialog();
               ASSERT_NE(dialog, nullptr);
               dialog->Edit1->SetText("Breakout");
               dialog->Button1Click(dialog->Button1);
             }},
             [&] { SentClick(chart, AtBar(c, 70, y(0.55))); });
  // 14 shapes, 11 marks and the text label make 26.
  EXPECT_EQ(chart->lineCount, 26u);
  chart->UpdateScreen(true);
  const std::filesystem::path shot = g_buildFolder / "kline_drawn_objects.png";
  // An old picture would let the last check pass although nothing was saved; removing a file that
  // does not exist is no error.
  std::filesystem::remove(shot);
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(GetAncestor(chart->Handle(), GA_ROOT), shot.string()));
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
