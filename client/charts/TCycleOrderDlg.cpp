/*
 * Builds the dialog that edits the F8 period cycle and writes the result back. The constructor
 * copies PeriodOrder and PeriodVisible into the lines of a check list, and the up and down buttons
 * rearrange only those lines through MoveUp. The OK handler copies the lines back to the two
 * arrays, saves them and ends the modal loop, which ShowCycleOrderDialog reports as true.
 */
#include "charts/TCycleOrderDlg.h"

#include <cstdint>
#include <string>

#include "foundation/PeriodOrder.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"

using namespace vexon::controls;

namespace {

// The index is the item code that PeriodOrder stores, so an entry's place here must not change:
// code 12 is the any-day period and code 13 the 120 minutes.
constexpr const char *kItemTexts[kPeriodCount] = {"闪电图", "1分钟", "3分钟",  "任意分", "5分钟",
                                                  "15分钟", "30分钟", "60分钟", "日线",   "周线",
                                                  "月线",   "季线",   "任意天", "120分钟", "240分钟"};

}  // namespace

const char *CycleItemText(int code) { return code >= 0 && code < kPeriodCount ? kItemTexts[code] : nullptr; }

TCycleOrder::TCycleOrder(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("周期循环次序");
  SetUpDialog(this, 340, 392);

  // The hint in two lines: labels do not wrap.
  Label1 = Put(new TLabel(this), this, 8, 8, 324, 14, "按下 F8 键后，周期将按以下次序（由上至下）循环。");
  Label2 = Put(new TLabel(this), this, 8, 26, 324, 14, "其中未勾选的周期将被跳过。");
  XPCheckListBox1 = Put(new TXPCheckListBox(this), this, 8, 48, 236, 336);
  XPCheckListBox1->SetMultiSelect(true);
  XPCheckListBox1->SetExtendedSelect(true);
  XPCheckListBox1->SetItemHeight(18);
  XPButton1 = Put(new TXPButton(this), this, 256, 48, 76, 25, "上移");
  XPButton2 = Put(new TXPButton(this), this, 256, 80, 76, 25, "下移");
  XPButton3 = Put(new TXPButton(this), this, 256, 327, 76, 25, "确定");
  XPButton3->Default = true;
  XPButton4 = Put(new TXPButton(this), this, 256, 359, 76, 25, "取消");
  XPButton4->Cancel = true;
  XPButton4->ModalResult = mrCancel;

  for (int i = 0; i < kPeriodCount; ++i) {
    const int code = PeriodOrder[i];
    const char *text = CycleItemText(code);
    if (!text) continue;
    // The period code rides in the line's object slot, so it travels with the text when lines
    // move, and OK can read it back without parsing the caption.
    const int line = XPCheckListBox1->Items()->AddObject(text, reinterpret_cast<void *>(static_cast<intptr_t>(code)));
    XPCheckListBox1->SetChecked(line, PeriodVisible[i] != 0);
  }

  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton2->OnClick = [this](TObject *s) { XPButton2Click(s); };
  XPButton3->OnClick = [this](TObject *s) { XPButton3Click(s); };
}

// Deletes the line and inserts it again one place higher. Deleting loses the object, the check
// mark and the selection, so all are read first, and so is the selection of the line above. `from`
// must be at least 1.
void TCycleOrder::MoveUp(int from) {
  TCheckListBox *list = XPCheckListBox1;
  const std::string text = list->Items()->Strings(from);
  void *code = list->Items()->Objects(from);
  const bool checked = list->Checked(from);
  const bool selected = list->Selected(from);
  const bool aboveSelected = list->Selected(from - 1);
  list->Items()->Delete(from);
  list->Items()->Insert(from - 1, text);
  list->Items()->SetObjects(from - 1, code);
  list->SetChecked(from - 1, checked);
  list->SetSelected(from - 1, selected);
  list->SetSelected(from, aboveSelected);
}

void TCycleOrder::XPButton1Click(TObject *) {
  TCheckListBox *list = XPCheckListBox1;
  // A selected block moves as a whole; one at the top stays.
  for (int i = 1; i < list->Items()->Count(); ++i)
    if (list->Selected(i) && !list->Selected(i - 1)) MoveUp(i);
}

void TCycleOrder::XPButton2Click(TObject *) {
  TCheckListBox *list = XPCheckListBox1;
  for (int i = list->Items()->Count() - 2; i >= 0; --i)
    if (list->Selected(i) && !list->Selected(i + 1)) MoveUp(i + 1);
}

void TCycleOrder::XPButton3Click(TObject *) {
  TCheckListBox *list = XPCheckListBox1;
  const int lines = list->Items()->Count();
  int checked = 0;
  for (int i = 0; i < lines; ++i) checked += list->Checked(i);
  // Refused before anything is taken over: F8 keeps the order in force.
  if (checked < 2) {
    MessageBoxA(Handle(), "请至少勾选 2 种周期，以实现周期的循环。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  for (int i = 0; i < lines && i < kPeriodCount; ++i) {
    PeriodOrder[i] = static_cast<uint8_t>(reinterpret_cast<intptr_t>(list->Items()->Objects(i)));
    PeriodVisible[i] = list->Checked(i) ? 1 : 0;
  }
  SaveCycleOrder();
  ModalResult = mrOk;
}

bool ShowCycleOrderDialog(TComponent *owner) {
  TCycleOrder dialog(owner);
  return dialog.ShowModal() == mrOk;
}
