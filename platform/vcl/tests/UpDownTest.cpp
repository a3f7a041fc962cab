/*
 * Drives an up-down control beside an edit, and a track bar, with injected clicks and keys, and
 * checks the position, the text written to the edit and the events raised. The fixture leaves the
 * up-down unattached; a test that needs the edit calls SetAssociate itself, which moves the
 * control and fills in the text. Arrow then sends a whole click, pumps the queue and moves the
 * manual clock on, so each step has finished before the checks that follow.
 */
#include <string>

#include "platform/vcl/ComCtrlsBasic.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinCtlStd.h"

using namespace vcltest;

namespace {

class UpDownTest : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(50, 50, 300, 200);
    edit_ = new TEdit(form_);
    edit_->SetBounds(10, 10, 80, 21);
    edit_->SetParent(form_);
    updown_ = new TUpDown(form_);
    updown_->SetParent(form_);
    form_->Show();
  }
  // A press and release on the upper (+1) or lower (-1) arrow.
  void Arrow(int dir) {
    // Beside the 21 pixel high edit the control splits near y = 10, so 3 falls in the upper half
    // and 17 in the lower.
    const POINT p{5, dir > 0 ? 3 : 17};
    platform::InjectMouse(updown_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(updown_->Handle(), WM_LBUTTONUP, 0, p);
    Pump();
    clock_.Advance(1000);
  }
  TForm *form_ = nullptr;
  TEdit *edit_ = nullptr;
  TUpDown *updown_ = nullptr;
};

}  // namespace

TEST_F(UpDownTest, StepsItsAssociatedEditAndSitsAtItsRightEdge) {
  updown_->SetMin(1);
  updown_->SetMax(20);
  updown_->SetAssociate(edit_);
  // The 17 pixel wide control takes its room from the edit: it starts at 73 and ends at 90, where
  // the edit ended before.
  EXPECT_EQ(updown_->Left(), 10 + 80 - 17);
  EXPECT_EQ(edit_->Width(), 80 - 17);
  EXPECT_EQ(updown_->Height(), 21);
  EXPECT_EQ(edit_->Text(), "1");  // the position, clamped into the range

  std::string clicks;
  updown_->OnClick = [&](TObject *, TUDBtnType b) { clicks += b == btNext ? "+" : "-"; };
  Arrow(1);
  Arrow(1);
  EXPECT_EQ(edit_->Text(), "3");
  EXPECT_EQ(updown_->Position(), 3);
  Arrow(-1);
  EXPECT_EQ(edit_->Text(), "2");
  EXPECT_EQ(clicks, "++-");

  // A number typed into the edit is where the next step starts.
  edit_->SetText("15");
  Arrow(1);
  EXPECT_EQ(edit_->Text(), "16");
  updown_->SetPosition(99);
  EXPECT_EQ(edit_->Text(), "20");
}

TEST_F(UpDownTest, WrapThousandsAndIncrement) {
  updown_->SetMax(5000);
  updown_->SetIncrement(500);
  updown_->SetAssociate(edit_);
  updown_->SetPosition(600);
  Arrow(1);
  EXPECT_EQ(edit_->Text(), "1,100");
  updown_->SetThousands(false);
  updown_->SetPosition(4800);
  EXPECT_EQ(edit_->Text(), "4800");
  // 4800 + 500 would be 5300, so the step is cut short at 5000 instead of being refused.
  Arrow(1);
  EXPECT_EQ(edit_->Text(), "5000");  // stops at Max
  std::string clicks;
  updown_->OnClick = [&](TObject *, TUDBtnType b) { clicks += b == btNext ? "+" : "-"; };
  updown_->SetWrap(true);
  Arrow(1);
  EXPECT_EQ(edit_->Text(), "0");
  EXPECT_EQ(clicks, "+");  // the up arrow, though the number fell
}

TEST_F(UpDownTest, ChangingHandlersMayRefuseAStepAndSeeItsDirection) {
  updown_->SetAssociate(edit_);
  updown_->SetPosition(5);
  bool allow = true;
  int seenValue = -1;
  TUpDownDirection seenDirection = updNone;
  updown_->OnChanging = [&](TObject *, bool &a) { a = allow; };
  // Runs even for a step OnChanging has refused, and gets the proposed value: 6 below, while the
  // position stays 5.
  updown_->OnChangingEx = [&](TObject *, bool &a, int value, TUpDownDirection d) {
    seenValue = value;
    seenDirection = d;
    EXPECT_EQ(a, allow);  // after OnChanging
  };
  allow = false;
  Arrow(1);
  EXPECT_EQ(edit_->Text(), "5");
  EXPECT_EQ(updown_->Position(), 5);
  EXPECT_EQ(seenValue, 6);
  EXPECT_EQ(seenDirection, updUp);
  allow = true;
  Arrow(-1);
  EXPECT_EQ(edit_->Text(), "4");
  EXPECT_EQ(seenDirection, updDown);
}

TEST_F(UpDownTest, AFreedAssociateIsLetGo) {
  updown_->SetAssociate(edit_);
  // The owning form lives on, so the up-down must drop its pointer when the edit goes, not when
  // the form does.
  delete edit_;
  EXPECT_EQ(updown_->Associate(), nullptr);
  Arrow(1);  // no window to write into: the step still counts
  EXPECT_EQ(updown_->Position(), 1);
}

TEST_F(UpDownTest, TrackBarMovesByKeysPagesAndDragAndReportsEachChange) {
  auto *track = new TTrackBar(form_);
  track->SetBounds(0, 50, 116, 30);  // a channel of 100 pixels from x = 8
  track->SetMax(100);
  track->SetPageSize(10);
  track->SetParent(form_);
  int changes = 0;
  track->OnChange = [&](TObject *) { ++changes; };
  track->SetFocus();
  Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(track->Position(), 1);
  Key(VK_END);
  Pump();
  EXPECT_EQ(track->Position(), 100);
  auto mouse = [&](UINT m, int x) {
    platform::InjectMouse(track->Handle(), m, m == WM_LBUTTONUP ? 0 : MK_LBUTTON, POINT{x, 15});
    Pump();
    clock_.Advance(1000);
  };
  mouse(WM_LBUTTONDOWN, 20);  // left of the thumb: a page down the range
  mouse(WM_LBUTTONUP, 20);
  EXPECT_EQ(track->Position(), 90);
  // One pixel is one unit here, so position 90 puts the thumb at 8 + 90 = 98, and dragging to 58
  // gives 50.
  mouse(WM_LBUTTONDOWN, 98);  // on the thumb, then dragged
  mouse(WM_MOUSEMOVE, 58);
  EXPECT_EQ(track->Position(), 50);
  mouse(WM_MOUSEMOVE, -300);
  mouse(WM_LBUTTONUP, -300);
  EXPECT_EQ(track->Position(), 0);
  // Right, End, the page click and the two drag moves make five; releasing the button adds none.
  EXPECT_EQ(changes, 5);
  track->SetPosition(500);  // clamped into the range
  EXPECT_EQ(track->Position(), 100);
  EXPECT_EQ(SendMessageA(track->Handle(), TBM_GETPOS, 0, 0), 100);
}
