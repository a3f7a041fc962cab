/*
 * Drives three speed buttons with mouse messages and reads back which of them are down. SetUp puts
 * them in one group on a borderless form before each test. The messages go to the form's window,
 * so a button is picked by its position there.
 */
#include "platform/vcl/Buttons.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

class SpeedButtonTest : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(50, 50, 300, 100);
    for (int i = 0; i < 3; ++i) {
      buttons_[i] = new TSpeedButton(form_);
      buttons_[i]->SetBounds(i * 30, 0, 23, 22);
      buttons_[i]->SetGroupIndex(1);
      buttons_[i]->SetParent(form_);
      buttons_[i]->OnClick = [this](TObject *) { ++clicks_; };
    }
    form_->Show();
    Pump();
  }
  void Click(int i) {
    // Buttons are 23 wide and start 30 pixels apart, so button 1 spans 30 to 53 and is hit at x =
    // 35.
    const POINT p{i * 30 + 5, 5};
    platform::InjectMouse(form_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(form_->Handle(), WM_LBUTTONUP, 0, p);
    Pump();
    // Keeps the next click on the same button from counting as a double click.
    clock_.Advance(1000);
  }
  int DownMask() const {
    int m = 0;
    // Bit i stands for button i: button 1 alone gives 0b010.
    for (int i = 0; i < 3; ++i) m |= buttons_[i]->Down() ? 1 << i : 0;
    return m;
  }
  TForm *form_ = nullptr;
  TSpeedButton *buttons_[3] = {};
  int clicks_ = 0;
};

}  // namespace

TEST_F(SpeedButtonTest, OneButtonOfAGroupIsDownAndStaysDownUnlessAllUpIsAllowed) {
  Click(0);
  EXPECT_EQ(DownMask(), 0b001);
  Click(1);
  EXPECT_EQ(DownMask(), 0b010);
  Click(1);  // clicking the down one again keeps it down
  EXPECT_EQ(DownMask(), 0b010);
  buttons_[1]->SetDown(false);  // nor does code let the last one up
  EXPECT_EQ(DownMask(), 0b010);
  // The click that changed no state still counted; SetDown added none.
  EXPECT_EQ(clicks_, 3);

  for (TSpeedButton *b : buttons_) b->AllowAllUp = true;
  Click(1);
  EXPECT_EQ(DownMask(), 0);
  buttons_[2]->SetDown(true);
  EXPECT_EQ(DownMask(), 0b100);
}

TEST_F(SpeedButtonTest, WithoutAGroupAButtonNeverStaysDown) {
  buttons_[0]->SetGroupIndex(0);
  Click(0);
  EXPECT_FALSE(buttons_[0]->Down());
  buttons_[0]->SetDown(true);
  EXPECT_FALSE(buttons_[0]->Down());
  EXPECT_EQ(clicks_, 1);
  // Leaving a group lets a down button up.
  buttons_[1]->SetDown(true);
  buttons_[1]->SetGroupIndex(0);
  EXPECT_FALSE(buttons_[1]->Down());
}
