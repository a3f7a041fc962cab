#include <string>

#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

class StdButtons : public VclTest {
 public:
  TForm *MakeForm() {
    auto *form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(50, 50, 300, 200);
    form->Show();
    return form;
  }
  static void Press(TWinControl *c, POINT p) {
    platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    Pump();
  }
  // The release lands at `p` in the client coordinates of `c`'s form.
  static void ReleaseOn(TWinControl *form, POINT p) {
    platform::InjectMouse(form->Handle(), WM_LBUTTONUP, 0, p);
    Pump();
  }
};

}  // namespace

TEST_F(StdButtons, ButtonClicksOnReleaseInsideOnlyAndGivesItsModalResultFirst) {
  TForm *form = MakeForm();
  auto *button = new TButton(form);
  button->SetBounds(10, 10, 80, 25);
  button->SetParent(form);
  button->ModalResult = mrOk;
  std::string log;
  button->OnClick = [&](TObject *) { log += form->ModalResult == mrOk ? "click(ok) " : "click "; };

  Press(button, {5, 5});
  EXPECT_EQ(log, "");  // nothing on the press
  EXPECT_EQ(GetCapture(), button->Handle());
  ReleaseOn(form, {200, 150});  // dragged off: no click
  EXPECT_EQ(log, "");
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(form->ModalResult, mrNone);

  // A later release over the button without a press of its own clicks nothing.
  platform::InjectMouse(button->Handle(), WM_LBUTTONUP, 0, {5, 5});
  Pump();
  EXPECT_EQ(log, "");

  Press(button, {5, 5});
  ReleaseOn(form, {20, 20});
  EXPECT_EQ(log, "click(ok) ");
}

TEST_F(StdButtons, CheckBoxStepsItsStatesByMouseSpaceAndCode) {
  TForm *form = MakeForm();
  auto *box = new TCheckBox(form);
  box->SetBounds(10, 10, 120, 17);
  box->SetCaption("成交回报");
  box->SetParent(form);
  std::string log;
  box->OnClick = [&](TObject *) { log += std::to_string(box->State()); };
  auto click = [&] {
    Press(box, {3, 3});
    ReleaseOn(form, {13, 13});
  };

  click();
  EXPECT_TRUE(box->Checked());
  click();
  EXPECT_EQ(box->State(), cbUnchecked);
  EXPECT_EQ(log, "10");

  // Grayed from code is left by a click to checked; with AllowGrayed a
  // click steps through all three.
  box->SetState(cbGrayed);
  click();
  EXPECT_EQ(box->State(), cbChecked);
  box->AllowGrayed = true;
  click();
  EXPECT_EQ(box->State(), cbGrayed);
  box->SetFocus();
  Key(VK_SPACE);
  Pump();
  EXPECT_EQ(box->State(), cbUnchecked);
  EXPECT_EQ(log, "102120");

  // Setting the same state again is no change and no click.
  box->SetChecked(false);
  EXPECT_EQ(log, "102120");

  // Released off the box: no toggle.
  Press(box, {3, 3});
  ReleaseOn(form, {250, 150});
  EXPECT_EQ(box->State(), cbUnchecked);
}

TEST_F(StdButtons, CheckingARadioButtonUnchecksItsSiblingsOnly) {
  TForm *form = MakeForm();
  auto *panel = new TPanel(form);
  panel->SetBounds(0, 100, 300, 100);
  panel->SetParent(form);
  TRadioButton *radios[3];
  for (int i = 0; i < 3; ++i) {
    radios[i] = new TRadioButton(form);
    radios[i]->SetBounds(10, 10 + i * 20, 100, 17);
    radios[i]->SetParent(form);
  }
  auto *other = new TRadioButton(form);  // another group, in the panel
  other->SetParent(panel);
  other->SetChecked(true);
  int clicks = 0;
  radios[1]->OnClick = [&](TObject *) { ++clicks; };

  radios[0]->SetChecked(true);
  Press(radios[1], {3, 3});
  ReleaseOn(form, {13, 33});
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_FALSE(radios[2]->Checked());
  EXPECT_TRUE(other->Checked());
  EXPECT_EQ(clicks, 1);

  // A click on the checked one changes nothing and fires nothing.
  Press(radios[1], {3, 3});
  ReleaseOn(form, {13, 33});
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_EQ(clicks, 1);

  radios[2]->SetChecked(true);
  EXPECT_FALSE(radios[1]->Checked());
  EXPECT_EQ(clicks, 1);  // unchecked by a sibling: no click of its own
}
