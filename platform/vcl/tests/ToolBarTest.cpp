// The tool bar on a form: layout, clicks and the custom-draw events.
#include <vector>

#include "platform/display/Display.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/ToolBar.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

class ToolBarTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(0, 0, 200, 100);
    bar_ = new TToolBar(form_);
    bar_->SetParent(form_);
    bar_->SetBounds(0, 0, 200, 50);
    bar_->SetColor(clWhite);
    // The order fixes the indices the tests use: 0 and 3 are plain buttons, 1 is the separator and
    // 2 the check button.
    for (TToolButtonStyle style : {tbsButton, tbsSeparator, tbsCheck, tbsButton}) {
      auto *b = new TToolButton(form_);
      b->SetStyle(style);
      b->SetParent(bar_);
      b->OnClick = [this, b](TObject *) { clicks_.push_back(b); };
      buttons_.push_back(b);
    }
    // Wrap ends the row after the check button, so the last button starts a second row.
    buttons_[2]->SetWrap(true);
    form_->Show();
    Pump();
  }

  // Repaints the bar, saves the form's window as a picture and reads the colour from that. The
  // form has no border and the bar sits at its origin, so bar coordinates fit the picture. Each
  // call also runs the custom-draw handlers.
  COLORREF Pixel(int x, int y) {
    bar_->Repaint();
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(form_->Handle(), "toolbar_shot.png"));
    TBitmap shot;
    EXPECT_TRUE(shot.LoadFromFile("toolbar_shot.png"));
    return shot.Canvas()->Pixel(x, y);
  }

  // Press and release have separate points, so that a test can let go away from the button it
  // pressed.
  void ClickAt(POINT p, POINT release) {
    platform::InjectMouse(bar_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(bar_->Handle(), WM_LBUTTONUP, 0, release);
    Pump();
  }

  platform::testing::TempDir dir_;  // the screenshots land here
  TForm *form_ = nullptr;
  TToolBar *bar_ = nullptr;
  std::vector<TToolButton *> buttons_;
  std::vector<TToolButton *> clicks_;
};

TEST_F(ToolBarTest, ButtonsRunInRowsThatWrapEnds) {
  ASSERT_EQ(bar_->ButtonCount(), 4);
  // Buttons are 23 x 22 and the separator is 8 wide, so the first row has its edges at 0, 23, 31
  // and 54, and the second starts at y = 22.
  const RECT expected[] = {{0, 0, 23, 22}, {23, 0, 31, 22}, {31, 0, 54, 22}, {0, 22, 23, 44}};
  for (int i = 0; i < 4; ++i) {
    const RECT r = bar_->Buttons(i)->BoundsRect();
    EXPECT_EQ(r.left, expected[i].left) << i;
    EXPECT_EQ(r.top, expected[i].top) << i;
    EXPECT_EQ(r.right, expected[i].right) << i;
    EXPECT_EQ(r.bottom, expected[i].bottom) << i;
  }
  buttons_[2]->SetWrap(false);
  buttons_[0]->SetVisible(false);
  // A hidden button takes no room: the separator moves to 0 and the check button to 8, which ends
  // at 31. Without the wrap the last button follows there in the same row.
  EXPECT_EQ(buttons_[3]->Left(), 31);
  EXPECT_EQ(buttons_[3]->Top(), 0);
}

TEST_F(ToolBarTest, ReleaseOnTheButtonClicksAndACheckButtonTogglesDown) {
  ClickAt({5, 5}, {6, 6});
  ClickAt({25, 5}, {25, 5});    // separator
  ClickAt({35, 5}, {35, 5});    // check: down
  ClickAt({5, 30}, {100, 45});  // released off the button
  // Neither the separator nor the press released elsewhere leaves an entry.
  EXPECT_EQ(clicks_, (std::vector<TToolButton *>{buttons_[0], buttons_[2]}));
  EXPECT_TRUE(buttons_[2]->Down());
  ClickAt({35, 5}, {35, 5});
  EXPECT_FALSE(buttons_[2]->Down());
}

TEST_F(ToolBarTest, CustomDrawAtPrePaintCanReplaceTheDefaultDrawing) {
  std::vector<TToolButton *> drawn;
  std::vector<uint16_t> states;
  int barDraws = 0;
  bool barDefault = true;
  bar_->OnAdvancedCustomDraw = [&](TToolBar *sender, const RECT &r, TCustomDrawStage stage, bool &def) {
    EXPECT_EQ(stage, cdPrePaint);
    EXPECT_EQ(r.right, 200);
    ++barDraws;
    sender->Canvas()->Brush()->SetColor(clYellow);
    sender->Canvas()->FillRect(r);
    def = barDefault;
  };
  bar_->OnAdvancedCustomDrawButton = [&](TToolBar *sender, TToolButton *b, TCustomDrawState s,
                                         TCustomDrawStage stage, bool &def) {
    EXPECT_EQ(stage, cdPrePaint);
    drawn.push_back(b);
    states.push_back(s.bits);
    if (b == buttons_[0]) {
      sender->Canvas()->Brush()->SetColor(clRed);
      sender->Canvas()->FillRect(b->BoundsRect());
      def = false;
    }
  };
  buttons_[2]->SetDown(true);
  // y = 30 is in the second row, so the pointer rests on the last button and makes it the hot one.
  platform::InjectMouse(bar_->Handle(), WM_MOUSEMOVE, 0, POINT{5, 30});
  Pump();
  // Drops what was recorded while the states were set up, so that the lists begin with the repaint
  // made by Pixel.
  drawn.clear();
  states.clear();
  EXPECT_EQ(Pixel(10, 10), RGB(255, 0, 0));    // drawn by the handler
  // x = 100 is to the right of the last button in the row, which ends at 54, so the bar's own
  // background shows.
  EXPECT_EQ(Pixel(100, 10), RGB(255, 255, 0));  // the bar's handler, default drawing kept
  ASSERT_GE(barDraws, 1);
  // Each button but the separator, with its state.
  ASSERT_GE(drawn.size(), 3u);
  // The two Pixel calls repaint at least twice, so only the first pass over the buttons is kept
  // for comparison.
  drawn.resize(3);
  states.resize(3);
  EXPECT_EQ(drawn, (std::vector<TToolButton *>{buttons_[0], buttons_[2], buttons_[3]}));
  EXPECT_EQ(states, (std::vector<uint16_t>{0, cdsChecked, cdsHot}));

  barDefault = false;
  drawn.clear();
  // Called just for its repaint: once the bar's handler turns the default drawing off, the buttons
  // get no draw event.
  Pixel(0, 0);
  EXPECT_TRUE(drawn.empty());
}

}  // namespace
