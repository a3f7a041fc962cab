#include <string>

#include "platform/display/Display.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

class ExtCtrlsTest : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(50, 50, 400, 200);
  }
  // Takes the form as it shows on screen, for PixelAt.
  void Snap() {
    UpdateWindow(form_->Handle());
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(form_->Handle(), "extctrls_shot.png"));
    EXPECT_TRUE(shot_.LoadFromFile("extctrls_shot.png"));
  }
  COLORREF PixelAt(POINT p) { return shot_.Canvas()->Pixel(p.x, p.y); }
  TBitmap shot_;
  void Drag(TWinControl *c, int fromX, int toX) {
    platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, {fromX, 5});
    Pump();  // the press takes the capture that routes the rest
    platform::InjectMouse(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, {toX, 5});
    platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, {toX, 5});
    Pump();
    clock_.Advance(1000);
  }
  platform::testing::TempDir dir_;
  TForm *form_ = nullptr;
};

}  // namespace

TEST_F(ExtCtrlsTest, SplitterResizesItsControlWithinMinSizeOnBothSides) {
  auto *left = new TPanel(form_);
  left->SetAlign(alLeft);
  left->SetWidth(100);
  left->SetParent(form_);
  auto *splitter = new TSplitter(form_);
  splitter->SetLeft(100);
  splitter->SetAlign(alLeft);
  splitter->SetParent(form_);
  auto *rest = new TPanel(form_);
  rest->SetAlign(alClient);
  rest->SetParent(form_);
  splitter->MinSize = 40;
  int moved = 0;
  splitter->OnMoved = [&](TObject *) { ++moved; };
  form_->Show();
  Pump();
  ASSERT_EQ(splitter->Left(), 100);

  struct Case {
    int by;
    int width;
    int moves;
  };
  const Case cases[] = {
      {50, 150, 1},
      {0, 150, 1},             // a click without a move is no move
      {1000, 400 - 3 - 40, 2}, // the rest keeps MinSize
      {-1000, 40, 3},          // and so does the control
  };
  for (const Case &c : cases) {
    Drag(splitter, 1, 1 + c.by);
    EXPECT_EQ(left->Width(), c.width) << c.by;
    EXPECT_EQ(splitter->Left(), c.width) << c.by;
    EXPECT_EQ(moved, c.moves) << c.by;
  }
}

// A bottom area under its splitter above a status row: dragged up or
// down it keeps its bottom edge, and the status row stays the last.
TEST_F(ExtCtrlsTest, ABottomSplitterKeepsItsControlAboveTheRowsBelowIt) {
  auto *status = new TPanel(form_);
  status->SetAlign(alBottom);
  status->SetHeight(30);
  status->SetParent(form_);
  auto *area = new TPanel(form_);
  area->SetAlign(alBottom);
  area->SetHeight(60);
  area->SetParent(form_);
  auto *splitter = new TSplitter(form_);
  splitter->SetAlign(alBottom);
  splitter->SetHeight(3);
  splitter->SetParent(form_);
  auto *rest = new TPanel(form_);
  rest->SetAlign(alClient);
  rest->SetParent(form_);
  // The order by position, as a form's designer leaves it.
  splitter->SetTop(4000);
  area->SetTop(5000);
  status->SetTop(10000);
  form_->Show();
  Pump();
  ASSERT_EQ(status->Top(), 170);
  ASSERT_EQ(area->Top(), 110);
  for (const int by : {-40, 30}) {
    const int before = area->Height();
    platform::InjectMouse(splitter->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, {5, 1});
    Pump();
    platform::InjectMouse(splitter->Handle(), WM_MOUSEMOVE, MK_LBUTTON, {5, 1 + by});
    platform::InjectMouse(splitter->Handle(), WM_LBUTTONUP, 0, {5, 1 + by});
    Pump();
    clock_.Advance(1000);
    EXPECT_EQ(area->Height(), before - by) << by;
    EXPECT_EQ(area->Top() + area->Height(), 170) << by;
    EXPECT_EQ(status->Top(), 170) << by;
    EXPECT_EQ(splitter->Top() + splitter->Height(), area->Top()) << by;
  }
}

TEST_F(ExtCtrlsTest, PanelDrawsBothBevelsAndPlacesItsCaption) {
  auto *panel = new TPanel(form_);
  panel->SetBounds(0, 0, 200, 40);
  panel->BevelOuter = bvRaised;
  panel->BevelInner = bvLowered;
  panel->BevelWidth = 2;
  panel->Alignment = taLeftJustify;
  panel->SetCaption("W");
  panel->SetParent(form_);
  form_->Show();
  Pump();
  Snap();
  const COLORREF light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  EXPECT_EQ(PixelAt({0, 20}), light);
  EXPECT_EQ(PixelAt({1, 20}), light);   // two pixels wide
  EXPECT_EQ(PixelAt({199, 20}), dark);
  EXPECT_EQ(PixelAt({2, 20}), dark);    // the lowered inner bevel inside it
  EXPECT_EQ(PixelAt({197, 20}), light);
  // A left-justified caption starts at the inner edge, not in the middle.
  bool inkLeft = false, inkMiddle = false;
  for (int x = 4; x < 30; ++x)
    for (int y = 10; y < 30; ++y) inkLeft |= PixelAt({x, y}) == ColorToRGB(clWindowText);
  for (int x = 90; x < 110; ++x) inkMiddle |= PixelAt({x, 20}) == ColorToRGB(clWindowText);
  EXPECT_TRUE(inkLeft);
  EXPECT_FALSE(inkMiddle);
}

TEST_F(ExtCtrlsTest, PaintBoxPaintsThroughItsEventAndImageStretches) {
  auto *box = new TPaintBox(form_);
  box->SetBounds(0, 0, 50, 50);
  box->SetParent(form_);
  box->OnPaint = [box](TObject *) {
    box->Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(255, 0, 0)));
    box->Canvas()->FillRect(RECT{0, 0, 10, 10});
  };
  auto *image = new TImage(form_);
  image->SetBounds(100, 0, 40, 40);
  image->Stretch = true;
  image->Picture()->Bitmap()->SetSize(2, 2);
  image->Picture()->Bitmap()->Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(0, 0, 255)));
  image->Picture()->Bitmap()->Canvas()->FillRect(RECT{0, 0, 2, 2});
  image->SetParent(form_);
  form_->Show();
  Pump();
  Snap();
  EXPECT_EQ(PixelAt({5, 5}), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt({138, 38}), RGB(0, 0, 255));  // the 2 x 2 picture fills 40 x 40
}

// A box's repaint paints that box, not its neighbours: a page that
// repaints another from its own paint must not start a loop.
TEST_F(ExtCtrlsTest, RepaintingOneBoxLeavesItsNeighboursAlone) {
  int upper = 0, lower = 0;
  auto *top = new TPaintBox(form_);
  top->SetBounds(0, 0, 100, 40);
  top->SetParent(form_);
  auto *bottom = new TPaintBox(form_);
  bottom->SetBounds(0, 40, 100, 40);
  bottom->SetParent(form_);
  top->OnPaint = [&](TObject *) { ++upper; };
  bottom->OnPaint = [&](TObject *) {
    ++lower;
    if (lower < 5) top->Invalidate();
  };
  form_->Show();
  Pump();
  EXPECT_EQ(upper, 2);  // the first paint, then the one the bottom box asked for
  EXPECT_EQ(lower, 1);
}

TEST_F(ExtCtrlsTest, GroupBoxSetsItsChildrenBelowTheCaptionAndStaticTextAligns) {
  auto *group = new TGroupBox(form_);
  group->SetBounds(0, 0, 200, 100);
  group->SetCaption("委托");
  group->SetParent(form_);
  auto *inner = new TPanel(form_);
  inner->SetAlign(alClient);
  inner->SetParent(group);
  auto *text = new TStaticText(form_);
  text->SetBounds(0, 120, 200, 17);
  text->Alignment = taRightJustify;
  text->SetCaption("W");
  text->Font()->SetColor(static_cast<TColor>(RGB(255, 0, 0)));
  text->SetParent(form_);
  form_->Show();
  Pump();
  EXPECT_GT(inner->Top(), 0);  // not over the caption
  EXPECT_EQ(inner->Top() + inner->Height(), 98);
  Snap();
  bool inkRight = false, inkLeft = false;
  for (int x = 0; x < 200; ++x)
    for (int y = 120; y < 137; ++y)
      if (PixelAt({x, y}) == RGB(255, 0, 0)) (x >= 180 ? inkRight : inkLeft) = true;
  EXPECT_TRUE(inkRight);
  EXPECT_FALSE(inkLeft);
}
