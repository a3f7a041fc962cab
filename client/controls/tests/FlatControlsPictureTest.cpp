// A form with the flat edits, the combo box in its three looks, the date
// field and the framed lists and text boxes, written as a picture into the
// build folder for a person to look at.
#include "controls/StyledLook.h"
#include "controls/TXPComboBox.h"
#include "controls/TXPDateTimePicker.h"
#include "controls/TXPEdit.h"
#include "controls/TXPEditEx.h"
#include "controls/TXPListBox.h"
#include "controls/TXPListView.h"
#include "controls/TXPMemo.h"
#include "controls/TXPRichEdit.h"
#include "controls/TXPTreeView.h"
#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinInput.h"

using namespace vcltest;
using namespace vexon::controls;

namespace {

// The parent is passed as owner too, and in the VCL an owner frees its components, so callers keep
// the returned pointer only to set further properties.
template <class T>
T *Put(TWinControl *parent, int left, int top, int width, int height) {
  auto *c = new T(parent);
  c->SetBounds(left, top, width, height);
  c->SetParent(parent);
  return c;
}

void Caption(TWinControl *parent, int left, int top, const char *text) {
  auto *label = new TLabel(parent);
  label->SetBounds(left, top, 150, 16);
  label->SetParent(parent);
  label->SetCaption(text);
}

}  // namespace

// The checks cover the three combo box states and the saving of the screenshot; how the controls
// look is left to whoever opens the picture.
TEST_F(VclTest, FlatControlsInEveryLookAreWrittenToAPicture) {
  auto *form = new TForm(Application);
  form->SetCaption("样式控件：编辑框、组合框、列表");
  form->SetBounds(30, 30, 660, 430);
  form->SetColor(clWhite);

  Caption(form, 12, 8, "编辑框");
  Put<TXPEdit>(form, 12, 26, 140, 21)->SetText("600000");
  auto *disabled = Put<TXPEdit>(form, 12, 52, 140, 21);
  disabled->SetText("不可用");
  disabled->SetEnabled(false);
  auto *tinted = Put<TXPEdit>(form, 12, 78, 140, 21);
  tinted->SetColor(static_cast<TColor>(RGB(255, 250, 205)));
  tinted->SetText("12.50");
  auto *number = Put<TXPEditEx>(form, 12, 104, 140, 21);
  number->SetAlignment(taRightJustify);
  number->SetText("100");

  Caption(form, 170, 8, "组合框：普通、热、按下");
  TXPComboBox *combos[3];
  // The boxes stand 26 pixels apart, at y = 26, 52 and 78. They are built alike here and get their
  // different looks only from the mouse messages near the end.
  for (int i = 0; i < 3; ++i) {
    combos[i] = Put<TXPComboBox>(form, 170, 26 + 26 * i, 150, 21);
    combos[i]->Items()->Add("上海证券交易所");
    combos[i]->Items()->Add("深圳证券交易所");
    combos[i]->SetItemIndex(i == 2 ? 1 : 0);
  }
  combos[1]->SetStyle(csDropDownList);

  Caption(form, 170, 110, "日期");
  auto *date = Put<TXPDateTimePicker>(form, 170, 128, 150, 22);

  Caption(form, 340, 8, "列表框");
  auto *list = Put<TXPListBox>(form, 340, 26, 140, 110);
  for (const char *s : {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份"}) list->Items()->Add(s);
  list->SetItemIndex(1);

  Caption(form, 496, 8, "树");
  auto *tree = Put<TXPTreeView>(form, 496, 26, 140, 110);
  TTreeNode *root = tree->Items()->Add(nullptr, "自选股");
  tree->Items()->AddChild(root, "600000");
  tree->Items()->AddChild(root, "000001");
  root->Expand();

  Caption(form, 12, 160, "列表视图");
  auto *view = Put<TXPListView>(form, 12, 178, 400, 130);
  view->SetViewStyle(vsReport);
  // Only the first entry names std::pair, as the element type of the list is deduced from it. The
  // last title is long for its 100 pixels, which shows how the header treats text that does not
  // fit.
  for (auto [title, width] : {std::pair{"代码", 80}, {"名称", 100}, {"最新价", 90}, {"一个很长很长的列标题", 100}}) {
    TListColumn *c = view->Columns()->Add();
    c->SetCaption(title);
    c->SetWidth(width);
  }
  const char *rows[][3] = {{"600000", "浦发银行", "8.52"}, {"600004", "白云机场", "13.08"}, {"600006", "东风汽车", "5.61"}};
  for (auto &row : rows) {
    // The first column is the item's own caption and the next two are sub-items, so the fourth
    // column stays empty.
    TListItem *item = view->Items()->Add();
    item->SetCaption(row[0]);
    item->SubItems()->Add(row[1]);
    item->SubItems()->Add(row[2]);
  }

  Caption(form, 430, 160, "多行编辑框、带框与无框的富文本");
  auto *memo = Put<TXPMemo>(form, 430, 178, 206, 60);
  memo->SetText("第一行\r\n第二行");
  Put<TXPRichEdit>(form, 430, 246, 100, 62)->SetText("带框");
  auto *bare = Put<TXPRichEdit>(form, 536, 246, 100, 62);
  bare->SetBorderStyle(bsNone);
  bare->SetText("无框");

  form->Show();
  Pump();
  // Written straight into the field's edit window once the form is shown, which puts a fixed date
  // into the picture.
  SetWindowTextA(date->EditWindow(), "2018-04-24");
  // The hot and the pressed look, shown at once and kept while nothing pumps
  // the leave notices.
  POINT p{5, 5};
  ClientToScreen(combos[1]->Handle(), &p);
  // The real pointer is moved over the second box as well, so its position agrees with the move
  // message sent next.
  SetCursorPos(p.x, p.y);
  SendMessageA(combos[1]->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  // The button flag in the move message is what asks for the pressed look; no button-down message
  // is sent, and the pointer itself stays over the second box.
  SendMessageA(combos[2]->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  // Has pending painting done directly, without running the message queue.
  UpdateWindow(form->Handle());
  EXPECT_EQ(combos[0]->State(), TXPComboBox::bsNormal);
  EXPECT_EQ(combos[1]->State(), TXPComboBox::bsHot);
  EXPECT_EQ(combos[2]->State(), TXPComboBox::bsPressed);
  // The states are checked before the picture is taken, so a wrong look is reported by name and
  // not just visible in the file.
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(form->Handle(), "styled_flat_controls.png"));
}
