// A form with the styled buttons, check boxes and radio buttons in each of
// their looks, saved as "styled_buttons.png" beside the test program for a
// person to look at. Drawn with the real fonts, not the test font.
#include <filesystem>
#include <string>

#include "client/controls/tests/StyledTestSupport.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "controls/XPCheckListBox.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"
#include "platform/display/Display.h"

using namespace styledtest;
using namespace vexon::controls;

namespace {

std::filesystem::path BesideTheProgram(const char *name) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(name) : exe.parent_path() / name;
}

// The look-setting messages as the window system sends them: the hover and
// the press by the pointer, without the focus a real press would take.
void Hover(TWinControl *c) { SendMessageA(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2)); }
void Hold(TWinControl *c) { SendMessageA(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2)); }

}  // namespace

TEST_F(StyledTest, ScreenshotOfEveryLook) {
  platform::gdi::SetTestFontDefault(false);  // restored by the fixture
  form_->SetBounds(20, 20, 640, 400);
  Pump();

  // Push buttons.
  TXPButton *buttons[10];
  const char *names[10] = {"正常", "默认", "热点", "按下", "禁用", "焦点", "平面色", "平面热点", "低", "小"};
  for (int i = 0; i < 10; ++i) {
    buttons[i] = new TXPButton(form_);
    buttons[i]->SetCaption(names[i]);
    buttons[i]->SetBounds(8 + (i % 8) * 78, i < 8 ? 8 : 40, 75, 23);
    buttons[i]->SetParent(form_);
  }
  buttons[1]->Default = true;
  buttons[4]->SetEnabled(false);
  buttons[6]->SetFaceColor(RGB(198, 214, 236));
  buttons[7]->SetFaceColor(RGB(198, 214, 236));
  buttons[8]->SetBounds(8, 40, 75, 10);
  buttons[9]->SetBounds(90, 40, 11, 11);
  TImageList *images = MakeImages(form_, {{200, 60, 60}, {60, 160, 60}, {60, 60, 200}, {150, 150, 150}});
  auto *imaged = Place(new TXPButton(form_), 110, 40, 40, 20);
  imaged->SetImages(images);
  imaged->SetImageHover(1);
  imaged->SetImageDown(2);
  imaged->SetImageDisable(3);

  // Check boxes.
  TXPCheckBox *boxes[7];
  const char *boxNames[7] = {"未选", "选中", "热点选中", "按下", "热点", "禁用选中", "灰色"};
  for (int i = 0; i < 7; ++i) {
    boxes[i] = new TXPCheckBox(form_);
    boxes[i]->SetCaption(boxNames[i]);
    boxes[i]->SetBounds(8 + i * 88, 80, 84, 17);
    boxes[i]->SetParent(form_);
  }
  boxes[1]->SetChecked(true);
  boxes[2]->SetChecked(true);
  boxes[5]->SetChecked(true);
  boxes[5]->SetEnabled(false);
  boxes[6]->SetState(cbGrayed);

  // Radio buttons, on the form and on a dark panel.
  auto *dark = Place(new TPanel(form_), 8, 150, 624, 60);
  dark->BevelOuter = bvNone;
  dark->SetColor(RGB(40, 44, 60));
  TXPRadioButton *radios[12];
  const char *radioNames[6] = {"正常", "选中", "热点", "按下", "禁用选中", "热点选中"};
  for (int i = 0; i < 12; ++i) {
    // A group of its own each, so that several can be checked.
    auto *group = Place(new TPanel(form_), 8 + (i % 6) * 100, i < 6 ? 120 : 20, 96, 17,
                        i < 6 ? static_cast<TWinControl *>(form_) : dark);
    group->BevelOuter = bvNone;
    group->SetParentColor(true);
    radios[i] = Place(new TXPRadioButton(form_), 0, 0, 96, 17, group);
    radios[i]->SetCaption(radioNames[i % 6]);
    if (i >= 6) radios[i]->Font()->SetColor(clWhite);
  }
  for (int i : {1, 4, 5, 7, 10, 11}) radios[i]->SetChecked(true);
  radios[4]->SetEnabled(false);
  radios[10]->SetEnabled(false);

  // Push radio buttons, the main window's four filters.
  auto *filters = Place(new TPanel(form_), 8, 220, 300, 30);
  filters->BevelOuter = bvNone;
  TXPPushRadioButton *pushes[4];
  const char *pushNames[4] = {"可撤", "全部", "持仓", "套利"};
  for (int i = 0; i < 4; ++i) {
    pushes[i] = new TXPPushRadioButton(form_);
    pushes[i]->SetCaption(pushNames[i]);
    pushes[i]->SetBounds(i * 62, 2, 60, 23);
    pushes[i]->SetParent(filters);
  }
  pushes[1]->SetChecked(true);
  pushes[3]->SetEnabled(false);

  auto *list = Place(new TXPCheckListBox(form_), 8, 260, 200, 120);
  for (const char *item : {"上海", "深圳", "中金所", "上期所"}) list->Items()->Add(item);
  list->SetChecked(1, true);
  Pump();

  // The focus first, then the hovers and presses, painted at once and not
  // pumped away by their leave notices.
  buttons[5]->SetFocus();
  Pump();
  for (TWinControl *c : std::initializer_list<TWinControl *>{buttons[2], buttons[7], imaged, boxes[2], boxes[4],
                                                              radios[2], radios[5], radios[8], radios[11], pushes[2]})
    Hover(c);
  for (TWinControl *c : std::initializer_list<TWinControl *>{buttons[3], boxes[3], radios[3], radios[9]}) Hold(c);

  const std::filesystem::path path = BesideTheProgram("styled_buttons.png");
  std::filesystem::remove(path);
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(form_->Handle(), path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  // A sample of what it shows: the hot button's row 2.
  EXPECT_EQ(Pixel(buttons[2], 37, 2), Rgb(255, 240, 207));
}
