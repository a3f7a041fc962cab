/*
 * Drives an up-down control through mouse messages and checks three things: the state it reports,
 * the pixels it shows and the value it steps. Expected faces are written as text pictures, one
 * string per pixel row, and a legend turns colours into letters, so one picture serves both hot
 * and pressed halves. The fixture's two mouse helpers differ on purpose. One injects input and
 * then pumps, so queued paints and leave notices are done; the other sends straight to the window,
 * so a pixel read next shows what the handler itself painted. Each test that uses a picture must
 * first give the control that picture's exact size.
 */
#include "controls/TXPUpDown.h"

#include "controls/tests/PaintProbe.h"
#include "platform/win/WinCtlStd.h"

using namespace controltest;
using vexon::controls::TXPUpDown;
namespace palette = vexon::controls::palette;

namespace {

using Rows = std::vector<std::string>;

// Letters of the pictures: the frame, the normal face, the arrows, and the
// outline and inside of a hot or pressed half.
const std::vector<std::pair<COLORREF, char>> kNormalLegend = {
    {palette::FlatFrame, 'F'}, {palette::DropNormal, '.'}, {palette::Arrow, 'A'}};

std::vector<std::pair<COLORREF, char>> Legend(COLORREF outline, COLORREF fill) {
  auto legend = kNormalLegend;
  legend.emplace_back(outline, 'o');
  legend.emplace_back(fill, 'i');
  return legend;
}

// The frame runs along the top, right and bottom only; column 0 belongs to the face. Between the
// frame rows, rows 1 to 5 are the upper half and 6 to 10 the lower.
const Rows kNormal9x12 = {
    "FFFFFFFFF", "........F", "....A...F", "...AAA..F", "..AAAAA.F", ".AAA.AAAF",
    ".AAA.AAAF", "..AAAAA.F", "...AAA..F", "....A...F", "........F", "FFFFFFFFF",
};
// The arrow is painted over the outline: in row 5 the outline shows only at columns 0 and 4, where
// the arrow leaves gaps. The lower half stays as in the normal picture.
const Rows kUpper9x12 = {
    "FFFFFFFFF", "ooooooooF", "oiiiAiioF", "oiiAAAioF", "oiAAAAAoF", "oAAAoAAAF",
    ".AAA.AAAF", "..AAAAA.F", "...AAA..F", "....A...F", "........F", "FFFFFFFFF",
};
const Rows kLower9x12 = {
    "FFFFFFFFF", "........F", "....A...F", "...AAA..F", "..AAAAA.F", ".AAA.AAAF",
    "oAAAoAAAF", "oiAAAAAoF", "oiiAAAioF", "oiiiAiioF", "ooooooooF", "FFFFFFFFF",
};
// The arrows mirror each other about row 10, the middle of 21, taking rows 4 to 7 and 13 to 16.
const Rows kNormal17x21 = {
    "FFFFFFFFFFFFFFFFF", "................F", "................F", "................F",
    "........A.......F", ".......AAA......F", "......AAAAA.....F", ".....AAA.AAA....F",
    "................F", "................F", "................F", "................F",
    "................F", ".....AAA.AAA....F", "......AAAAA.....F", ".......AAA......F",
    "........A.......F", "................F", "................F", "................F",
    "FFFFFFFFFFFFFFFFF",
};

class XPUpDownTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    edit_ = new TEdit(form_);
    edit_->SetBounds(10, 10, 80, 21);
    edit_->SetParent(form_);
    updown_ = new TXPUpDown(form_);
    updown_->SetParent(form_);
    updown_->SetMax(50);
    updown_->SetAssociate(edit_);
    ShowForm();
  }
  void Resize(int w, int h) {
    // These bounds keep the control clear of the edit, which ends at x = 90, whatever place the
    // association gave it.
    updown_->SetBounds(200, 100, w, h);
    Pump();
  }
  // Mouse input as the user gives it, delivered.
  void Mouse(UINT msg, WPARAM keys, POINT p) {
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(platform::InjectMouse(updown_->Handle(), msg, keys, p));
    Pump();
  }
  // A message handled now, with no paint pending afterwards.
  void Send(UINT msg, WPARAM keys, POINT p) {
    SendMessageA(updown_->Handle(), msg, keys, MAKELPARAM(p.x, p.y));
  }
  TEdit *edit_ = nullptr;
  TXPUpDown *updown_ = nullptr;
};

TEST_F(XPUpDownTest, NormalFaceFrameAndArrowsAtSeveralSizes) {
  Resize(9, 12);
  EXPECT_EQ(Picture(updown_, kNormalLegend), kNormal9x12);
  Resize(17, 21);
  EXPECT_EQ(Picture(updown_, kNormalLegend), kNormal17x21);
}

TEST_F(XPUpDownTest, HotAndPressedHalves) {
  struct Case {
    WPARAM keys;
    int y;
    int state;
    const Rows *picture;
    COLORREF outline, fill;
  };
  // At 12 rows the halves meet between y = 5 and y = 6, so 2 and 9 fall well inside them. The
  // pressed cases send no button-down: the MK_LBUTTON flag of the move alone makes the half
  // pressed. The cases share one control, so each picture also proves that the half lit before has
  // gone back to normal.
  const Case cases[] = {
      {0, 2, TXPUpDown::stUpHot, &kUpper9x12, palette::DropHotFrame, palette::DropHot},
      {0, 9, TXPUpDown::stDownHot, &kLower9x12, palette::DropHotFrame, palette::DropHot},
      {MK_LBUTTON, 2, TXPUpDown::stUpPressed, &kUpper9x12, palette::DropPressedFrame, palette::DropPressed},
      {MK_LBUTTON, 9, TXPUpDown::stDownPressed, &kLower9x12, palette::DropPressedFrame, palette::DropPressed},
  };
  Resize(9, 12);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    Mouse(WM_MOUSEMOVE, c.keys, {4, c.y});
    EXPECT_EQ(updown_->PartStateValue(), c.state);
    EXPECT_EQ(Picture(updown_, Legend(c.outline, c.fill)), *c.picture);
  }
}

TEST_F(XPUpDownTest, MovesRepaintAtOnceWhenTheStateChanges) {
  Resize(17, 21);
  Send(WM_MOUSEMOVE, 0, {5, 3});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpHot);
  // Painted by the time the move returns: no pump in between.
  EXPECT_EQ(ClientPixel(updown_, 1, 2), palette::DropHot);
  EXPECT_EQ(ClientPixel(updown_, 0, 1), palette::DropHotFrame);
  // No update region is left, so the paint was finished inside the handler and not merely
  // requested.
  EXPECT_FALSE(GetUpdateRect(updown_->Handle(), nullptr, FALSE));

  // A move within the same half changes nothing and paints nothing.
  Smear(updown_, RGB(1, 2, 3));
  // The smeared colour survives only if this move causes no paint.
  Send(WM_MOUSEMOVE, 0, {6, 4});
  EXPECT_EQ(ClientPixel(updown_, 1, 2), RGB(1, 2, 3));
  // Crossing to the other half changes both: the lower one is filled as pressed, and the upper one
  // loses its smear to the normal face.
  Send(WM_MOUSEMOVE, MK_LBUTTON, {6, 17});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stDownPressed);
  EXPECT_EQ(ClientPixel(updown_, 1, 12), palette::DropPressed);
  EXPECT_EQ(ClientPixel(updown_, 1, 2), palette::DropNormal);
}

TEST_F(XPUpDownTest, OddHeightMiddleRowBelongsToNeitherHalf) {
  Resize(17, 21);  // rows 0-9 upper, row 10 the middle, 11-20 lower
  Mouse(WM_MOUSEMOVE, 0, {5, 10});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stNone);
  EXPECT_EQ(Picture(updown_, kNormalLegend), kNormal17x21);
  // A press on the middle row must not pick a half either.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, {5, 10});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stNone);
  Mouse(WM_LBUTTONUP, 0, {5, 10});
  EXPECT_EQ(Picture(updown_, kNormalLegend), kNormal17x21);
  Mouse(WM_MOUSEMOVE, 0, {5, 9});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpHot);
  Mouse(WM_MOUSEMOVE, 0, {5, 11});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stDownHot);
}

TEST_F(XPUpDownTest, PressReleaseAndLeave) {
  Resize(17, 21);
  Mouse(WM_MOUSEMOVE, 0, {5, 15});
  EXPECT_TRUE(updown_->Hovered());
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, {5, 15});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stDownPressed);
  EXPECT_EQ(ClientPixel(updown_, 1, 12), palette::DropPressed);  // the base's repaint shows it
  // Released inside: the released half stays hot.
  Mouse(WM_LBUTTONUP, 0, {5, 15});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stDownHot);
  EXPECT_EQ(ClientPixel(updown_, 1, 12), palette::DropHot);

  // Released outside: nothing is hot.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, {5, 3});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpPressed);
  // Sent directly, the release reaches the control although y = 30 lies below its 21 rows.
  Send(WM_LBUTTONUP, 0, {5, 30});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stNone);

  // The pointer leaves: hover and state go, painted at once.
  Mouse(WM_MOUSEMOVE, 0, {5, 3});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpHot);
  // Input over the form, well away from the control, is what brings on the leave; the pump lets it
  // arrive before the checks.
  ASSERT_TRUE(platform::InjectMouse(form_->Handle(), WM_MOUSEMOVE, 0, {300, 250}));
  Pump();
  EXPECT_FALSE(updown_->Hovered());
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stNone);
  EXPECT_EQ(Picture(updown_, kNormalLegend), kNormal17x21);
}

TEST_F(XPUpDownTest, DragOutAndBackInWithTheButtonHeld) {
  Resize(17, 21);
  Mouse(WM_MOUSEMOVE, 0, {5, 3});
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, {5, 3});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpPressed);
  // Out to the side: the leave clears the pressed half.
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, {40, 3});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stNone);
  EXPECT_EQ(ClientPixel(updown_, 1, 2), palette::DropNormal);
  // Back in with the button still held: pressed again.
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, {5, 3});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpPressed);
  EXPECT_EQ(ClientPixel(updown_, 1, 2), palette::DropPressed);
  Mouse(WM_LBUTTONUP, 0, {5, 3});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpHot);
}

TEST_F(XPUpDownTest, DoubleClickIsASecondPress) {
  Resize(17, 21);
  int doubles = 0, downs = 0;
  updown_->OnDblClick = [&](TObject *) { ++doubles; };
  updown_->OnMouseDown = [&](TObject *, TMouseButton, TShiftState s, int, int) {
    ++downs;
    // The second press has to look like an ordinary one, without the double-click flag in its
    // shift state.
    EXPECT_FALSE(s.Contains(ssDouble));
  };
  updown_->SetPosition(10);
  // Two presses on the upper half step 10 to 11 and then 12, and the associated edit follows. Were
  // the double-click message not taken as a press, the value would stop at 11.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, {5, 3});
  Send(WM_LBUTTONUP, 0, {5, 3});
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, {5, 3});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpPressed);
  Send(WM_LBUTTONUP, 0, {5, 3});
  EXPECT_EQ(updown_->Position(), 12);
  EXPECT_EQ(edit_->Text(), "12");
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(doubles, 0);
}

TEST_F(XPUpDownTest, NeverErasesAndPaintsItsWholeFace) {
  Resize(17, 21);
  // A result of 1 tells Windows the background is dealt with, so it is not erased before the
  // paint.
  EXPECT_EQ(SendMessageA(updown_->Handle(), WM_ERASEBKGND, 0, 0), 1);
  Smear(updown_, RGB(1, 2, 3));
  // With no erase to help, a pixel the paint missed would keep the smear and spoil the picture.
  RedrawWindow(updown_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(Picture(updown_, kNormalLegend), kNormal17x21);
}

// The horizontal control keeps the standard class's drawing and splits its
// halves by x.
TEST_F(XPUpDownTest, HorizontalKeepsTheStandardLookAndSplitsByX) {
  updown_->SetOrientation(udHorizontal);
  updown_->SetBounds(200, 100, 30, 15);
  auto *plain = new TUpDown(form_);
  plain->SetParent(form_);
  plain->SetOrientation(udHorizontal);
  plain->SetBounds(200, 150, 30, 15);
  Pump();
  // Compared before the pointer touches either control, so both are in their normal look.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(ClientPixel(updown_, x, y), ClientPixel(plain, x, y)) << x << "," << y;
  // y = 7 is the middle row of 15, which a split by y would give to neither half; only x, on
  // either side of 15, can yield these states. The left half reports the "up" state.
  Mouse(WM_MOUSEMOVE, 0, {3, 7});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stUpHot);
  Mouse(WM_MOUSEMOVE, 0, {25, 7});
  EXPECT_EQ(updown_->PartStateValue(), TXPUpDown::stDownHot);
}

}  // namespace
