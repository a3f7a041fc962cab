#include "charts/ChartPeriods.h"
#include "charts/tests/TTechFormMouseFixture.h"
#include "platform/vcl/ExtCtrls.h"

using drawfix::Key;
using drawfix::kFut;
using mousefix::MouseChart;
using mousefix::MouseTest;
using mousefix::StandInLine;

namespace {

// Lives at file level because MakeLine is a free function and has no test object to ask; SetUp
// resets it for the next test.
bool g_refuse = false;
TLine *MakeLine(int kind) {
  StandInLine *line = mousefix::MakeStandIn(kind);
  line->state = 0;
  line->refuse = g_refuse;
  return line;
}

}  // namespace

class MouseLines : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    g_refuse = false;
    // Has to follow the base SetUp, which installs its own maker; the base TearDown puts the real
    // one back.
    TTechForm::LineMaker = MakeLine;
  }
  StandInLine *Line(TTechForm *chart, uint32_t i) { return static_cast<StandInLine *>(chart->lines[i]); }
  // The pane's plot starts 17 pixels below the pane's top, so dx and dy count from the plot's
  // corner: (20, 20) lies 37 pixels below the pane's top.
  POINT InMain(TTechForm *chart, int dx, int dy) {
    return POINT{chart->PlotLeft() + dx, chart->paneRect[0].top + 17 + dy};
  }
};

TEST_F(MouseLines, ATwoPointLineIsSavedAndARefusedOneGoesWithItsTool) {
  for (bool refuse : {false, true}) {
    g_refuse = refuse;
    MouseChart *chart = Chart({"K", "VOL"});
    // The second round starts with the counts of the first, so the refused line is measured from
    // here.
    const int made = StandInLine::Made(), destroyed = StandInLine::Destroyed();
    palette_.Choose(1);
    const int saves = chart->lineSaves;
    const POINT a = InMain(chart, 20, 20), b = InMain(chart, 120, 60);
    Click(chart, a);
    if (refuse) {
      EXPECT_EQ(chart->lineCount, 0u);
      // A refusal undoes the whole start: the one line made is destroyed at once, the table stays
      // empty and both the button and the tool number are given up, with nothing saved.
      EXPECT_EQ(StandInLine::Made() - made, 1);
      EXPECT_EQ(StandInLine::Destroyed() - destroyed, 1);
      EXPECT_EQ(chart->mouseState, 0);
      EXPECT_FALSE(palette_.palette.down[1]);
      EXPECT_EQ(palette_.tool, -1);
      EXPECT_EQ(chart->lineSaves, saves);
      continue;
    }
    ASSERT_EQ(chart->lineCount, 1u);
    StandInLine *line = Line(chart, 0);
    EXPECT_EQ(chart->lineEditState, 1);
    EXPECT_EQ(chart->mouseState, 1);
    EXPECT_EQ(line->points[2].x, -1);  // no partner
    EXPECT_EQ(line->context.paneIndex, 0);
    EXPECT_EQ(line->context.pane.top, chart->paneRect[0].top + 17);

    Click(chart, b);
    EXPECT_EQ(line->downs.size(), 2u);
    EXPECT_EQ(chart->lineCount, 1u);
    // Two clicks give one save, as the line is stored on completion and not when it is begun.
    EXPECT_EQ(chart->lineSaves, saves + 1);
    EXPECT_EQ(chart->lineEditState, 0);
    EXPECT_EQ(chart->editLine, 1);
    EXPECT_EQ(chart->mouseState, 0);
    EXPECT_FALSE(palette_.palette.down[1]);
    EXPECT_EQ(palette_.tool, -1);
  }
}

TEST_F(MouseLines, WithAFullLineTableTheToolSelectsInstead) {
  MouseChart *chart = Chart({"K"});
  // Empty hit areas keep these lines from being picked, so the press can only meet the full table.
  for (int i = 0; i < kMaxDrawnLines; ++i) AddLine(chart, 24, RECT{});
  palette_.Choose(1);
  const int made = StandInLine::Made();
  Mouse(chart, WM_LBUTTONDOWN, InMain(chart, 20, 20), MK_LBUTTON);
  // With no room left the press falls through to range selection; no line is made and the tool
  // stays chosen.
  EXPECT_TRUE(chart->rangeSelecting);
  Mouse(chart, WM_LBUTTONUP, InMain(chart, 20, 20));
  EXPECT_EQ(StandInLine::Made(), made);
  EXPECT_EQ(chart->lineCount, static_cast<uint32_t>(kMaxDrawnLines));
  EXPECT_EQ(palette_.tool, 1);
}

TEST_F(MouseLines, RegressionToolsDrawOnlyOnAPlainMainPaneOfBars) {
  // The two trailing spaces belong to the message and are compared as well.
  const std::string mainOnly = "线性回归带和回归通道只能在主图上绘制。  ";
  const std::string barsOnly = "线性回归带和回归通道只能在非商品叠加状态下的 K 线、BAR 线和宝塔线上绘制。  ";
  struct Case {
    int tool;
    const char *main;
    bool overlay;
    int pane;
    std::string box;  // empty: the line is begun
  };
  // The cases are a sub-pane, a main pane showing MA, a main pane with an overlay, and the one
  // that passes: BAR bars in the main pane without overlay.
  for (const Case &c : {Case{13, "K", false, 1, mainOnly}, Case{14, "MA", false, 0, barsOnly},
                        Case{13, "K", true, 0, barsOnly}, Case{14, "BAR", false, 0, ""}}) {
    platform::HeadlessMessageBoxes().Clear();
    MouseChart *chart = Chart({c.main, "VOL"});
    if (c.overlay) {
      ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), true, true));
    }
    palette_.Choose(c.tool);
    Click(chart, POINT{chart->PlotLeft() + 30, chart->paneRect[c.pane].top + 40});
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.main;
      EXPECT_EQ(chart->lineCount, 1u) << c.main;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.main;
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION | MB_TOPMOST));
    EXPECT_EQ(chart->lineCount, 0u);
  }
}

TEST_F(MouseLines, AGrabbedLineMovesWithItsPartnerAndDropsAtTheNextClick) {
  struct Case {
    bool paletteOpen;
    bool autoSnap;
    bool snapped;
  };
  // With the palette closed the drop snaps even though autoSnap is off; with it open, autoSnap
  // decides.
  for (const Case &c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
    MouseChart *chart = Chart({"K"});
    palette_.made = palette_.palette.shown = c.paletteOpen;
    palette_.palette.autoSnap = c.autoSnap;
    palette_.tool = -1;
    chart->Panel2->SetVisible(true);
    chart->cursorMode = 1;
    const POINT grab = InMain(chart, 40, 40);
    // Part 0 makes this a grab by a handle, and the box reaches 3 pixels around the grab point.
    StandInLine *held = AddLine(chart, 1, RECT{grab.x - 3, grab.y - 3, grab.x + 3, grab.y + 3}, 0);
    StandInLine *partner = AddLine(chart, 1, RECT{});
    held->anchors[0].x = grab.x, held->anchors[0].y = grab.y;
    // points[2].x holds the partner's index in the line table, here 1 for the second line added;
    // -1 means no partner.
    held->points[2].x = 1;

    Click(chart, grab);
    EXPECT_EQ(chart->lineEditState, 2);
    EXPECT_EQ(chart->editLine, 0);
    EXPECT_EQ(chart->mouseState, 6);  // a handle, not the body
    EXPECT_EQ(held->activePart, 0);
    EXPECT_FALSE(chart->cursorMode);
    EXPECT_FALSE(chart->Panel2->Visible());

    // Each move confines the pointer to the pane and lets it go again.
    const POINT to = InMain(chart, 90, 70);
    // No button is held: the line stays with the pointer after the click that grabbed it and waits
    // for another click.
    Mouse(chart, WM_MOUSEMOVE, to);
    ASSERT_EQ(held->moves.size(), 1u);
    EXPECT_EQ(held->clipsDuringMove[0], ScreenRect(chart, held->context.pane));
    EXPECT_TRUE(Unclipped());
    // While the line moves its partner follows unsnapped, whatever the palette says; snapping is
    // decided at the drop.
    EXPECT_EQ(partner->snaps, std::vector<bool>{false});

    held->anchors[0].x = to.x, held->anchors[0].y = to.y;
    Click(chart, to);
    EXPECT_EQ(held->downs.size(), 2u);
    EXPECT_EQ(partner->snaps, (std::vector<bool>{false, c.snapped}));
    EXPECT_EQ(partner->anchors[0].x, to.x);
    EXPECT_EQ(chart->mouseState, 2);
  }
}

TEST_F(MouseLines, ADropThatCompletesTheLineSavesIt) {
  MouseChart *chart = Chart({"K"});
  const POINT grab = InMain(chart, 40, 40);
  StandInLine *line = AddLine(chart, 3, RECT{grab.x - 3, grab.y - 3, grab.x + 3, grab.y + 3});
  line->dropCompletes = true;
  const int saves = chart->lineSaves;
  Click(chart, grab);
  EXPECT_EQ(chart->mouseState, 3);  // the body of a finished line
  // Picking a finished line up changes nothing worth storing, so the save count moves at the drop.
  EXPECT_EQ(chart->lineSaves, saves);
  Click(chart, InMain(chart, 60, 50));
  EXPECT_EQ(chart->lineSaves, saves + 1);
  EXPECT_EQ(chart->lineEditState, 0);
  EXPECT_EQ(chart->editLine, 1);
  EXPECT_EQ(chart->mouseState, 2);
}

TEST_F(MouseLines, AWholeLineMovedStaysInsideThePane) {
  MouseChart *chart = Chart({"K"});
  const POINT anchor = InMain(chart, 40, 40);
  const POINT grab{anchor.x + 10, anchor.y + 5};
  StandInLine *line = AddLine(chart, 24, RECT{grab.x - 3, grab.y - 3, grab.x + 3, grab.y + 3});
  line->anchors[0].x = anchor.x, line->anchors[0].y = anchor.y;
  Click(chart, grab);
  ASSERT_EQ(line->editMode, 2);
  const RECT pane = line->context.pane;
  // Past the pane's corner: the pointer comes back (a move of its own).
  Mouse(chart, WM_MOUSEMOVE, POINT{pane.left + 2, pane.top + 2});
  // Without this the loop would pass on an empty log.
  ASSERT_FALSE(line->clipsDuringMove.empty());
  // The offset moves the left and top limits inwards: with the pointer at pane.left + 10 the
  // anchor sits exactly on pane.left. Right and bottom stay at the pane's edges.
  for (const RECT &clip : line->clipsDuringMove)
    EXPECT_EQ(clip, ScreenRect(chart, {pane.left + 10, pane.top + 5, pane.right, pane.bottom}));
  EXPECT_TRUE(Unclipped());
  POINT held{};
  GetCursorPos(&held);
  ScreenToClient(chart->Handle(), &held);
  EXPECT_EQ(held.x, pane.left + 10);
  EXPECT_EQ(held.y, pane.top + 5);
}

TEST_F(MouseLines, TheDeleteToolAndTheLineMenuRemoveLines) {
  MouseChart *chart = Chart({"K"});
  const POINT a = InMain(chart, 40, 40), b = InMain(chart, 140, 40);
  StandInLine *first = AddLine(chart, 24, RECT{a.x - 3, a.y - 3, a.x + 3, a.y + 3});
  AddLine(chart, 24, RECT{b.x - 3, b.y - 3, b.x + 3, b.y + 3});
  AddLine(chart, 24, RECT{});
  const int saves = chart->lineSaves;

  palette_.Choose(18);
  Click(chart, b);
  ASSERT_EQ(chart->lineCount, 2u);
  EXPECT_EQ(chart->lines[0], first);
  EXPECT_EQ(chart->lineSaves, saves + 1);
  EXPECT_FALSE(palette_.palette.down[18]);
  EXPECT_EQ(palette_.tool, -1);

  // The line menu of a right click on a line: 删除画线.
  Mouse(chart, WM_RBUTTONDOWN, a, MK_RBUTTON);
  // The menu opens on the release, so the keys are queued after the press; otherwise the press
  // would use them up. One step down reaches the first item.
  Keys({VK_DOWN, VK_RETURN});
  Mouse(chart, WM_RBUTTONUP, a);
  ASSERT_EQ(Menus().size(), 1u);
  EXPECT_EQ(Texts(Menus()[0]), (std::vector<std::string>{"删除画线", "全部删除", "画线属性"}));
  EXPECT_EQ(chart->lineCount, 1u);
  EXPECT_EQ(chart->lineSaves, saves + 2);
}

TEST_F(MouseLines, DeletingAllLinesAsksFirst) {
  MouseChart *chart = Chart({"K"});
  for (int i = 0; i < 3; ++i) AddLine(chart, 24, RECT{});
  const int saves = chart->lineSaves;
  // Answering no must leave the three lines and the save count alone; the single save expected at
  // the end belongs to the second call.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  chart->A1Click(chart->A1);
  EXPECT_EQ(chart->lineCount, 3u);
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  chart->A1Click(chart->A1);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "删除该品种当前周期上的所有自画线吗？  ");
  EXPECT_EQ(boxes[1].caption, "确认");
  EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST));
  EXPECT_EQ(chart->lineCount, 0u);
  EXPECT_EQ(StandInLine::Destroyed(), 3);
  EXPECT_EQ(chart->lineSaves, saves + 1);
  // The freed places are nulled too, so no pointer to a destroyed line remains in the table.
  for (TLine *line : chart->lines) EXPECT_EQ(line, nullptr);
}

TEST_F(MouseLines, LinePropertiesSnapTheAnchorsToTheAxis) {
  struct Case {
    int period;
    uint32_t firstAt;  // the bar the first anchor lands on
  };
  // Day periods drop the time of day; minute periods keep it, so the next bar is the first not before it.
  for (const Case &c : {Case{kPeriodDay, 3}, Case{kPeriodAnyDay, 3}, Case{1, 4}}) {
    MouseChart *chart = Chart({"K"}, 10);  // day bars 2000-01-01 to 2000-01-10
    chart->Attr.period = c.period;
    const uint32_t *axis = chart->barCache.timeAxis();
    const uint32_t count = chart->barCache.timeCount();
    ASSERT_EQ(count, 10u);
    StandInLine *line = AddLine(chart, 2, RECT{});
    // The tag carries the table index of the line the menu was opened for.
    chart->DelLine->Tag = 0;
    dialog_.answer.color = RGB(1, 2, 3);
    // The low 11 bits hold the time of day, so this is 14:35 on the day of bar 3. Cut to the day
    // it equals axis[3]; with the time kept it lies after bar 3, and bar 4 is the first not before
    // it.
    dialog_.answer.time[0] = axis[3] | 14u << 6 | 35u;
    dialog_.answer.time[1] = axis[count - 1] + (1u << 11) * 40;  // past the axis: its last bar
    dialog_.answer.value[0] = 12.5f;
    dialog_.answer.value[1] = 13.5f;
    const int saves = chart->lineSaves;
    chart->N35Click(chart->N35);
    EXPECT_TRUE(dialog_.suspendedWhileShown);
    EXPECT_FALSE(palette_.hotKeysSuspended);
    EXPECT_EQ(line->color, RGB(1, 2, 3));
    ASSERT_EQ(line->anchorsSet.size(), 2u);
    EXPECT_EQ(line->anchorsSet[0].time, axis[c.firstAt]) << c.period;
    EXPECT_EQ(line->anchorsSet[0].value, 12.5f);
    EXPECT_EQ(line->anchorsSet[1].time, axis[count - 1]);
    EXPECT_EQ(chart->lineSaves, saves + 1);
  }
}

TEST_F(MouseLines, LinePropertiesCancelledOrOfAStaleLineChangeNothing) {
  MouseChart *chart = Chart({"K"}, 10);
  StandInLine *line = AddLine(chart, 2, RECT{});
  const int saves = chart->lineSaves;
  dialog_.ok = false;
  chart->DelLine->Tag = 0;
  chart->N35Click(chart->N35);
  dialog_.ok = true;
  // Index 5 is past the only line, so the handler returns before opening the dialog and shown
  // stays at 1 from the cancelled round.
  chart->DelLine->Tag = 5;
  chart->N35Click(chart->N35);
  EXPECT_TRUE(line->anchorsSet.empty());
  EXPECT_EQ(dialog_.shown, 1);
  EXPECT_EQ(chart->lineSaves, saves);
  EXPECT_FALSE(palette_.hotKeysSuspended);
}
