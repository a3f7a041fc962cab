/*
 * Lays out one label and edit per parameter, checks the texts on OK and can put the defaults back.
 * The constructor creates all the rows, fits the used ones to their names, hides the rest and
 * pulls the controls below up under the last used row. The indicator is held by reference and only
 * read, so it must outlive the dialog; the result is the text left in the edits.
 */
#include "indicators/TIndexParamDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"

using namespace vexon::controls;

namespace {

constexpr int kRowTop = 12;
constexpr int kRowStep = 28;

}  // namespace

// Fifteen digits hide the binary rounding of a double: 0.1 shows as "0.1", not
// 0.10000000000000001.
std::string IndexNumberText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

const char *IndexPeriodName(int periodCode) {
  static const char *const names[] = {"即时", "1分",  "3分",  "任意分", "5分",  "15分",   "30分", "60分",
                                      "日线", "周线", "月线", "季线",   "任意天", "120分", "240分"};
  return periodCode >= 0 && periodCode < 15 ? names[periodCode] : "";
}

// The clamp keeps a stored count outside the table from indexing past Labels, Edits or params.
TIndexParamDlg::TIndexParamDlg(TComponent *owner, const CVxIndex &index, int periodCode)
    : TForm(owner), index_(index), count_(std::clamp<int>(index.paramCount, 0, kIndexMaxParams)) {
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientSize(324, 412);
  char caption[96];
  std::snprintf(caption, sizeof caption, "%.15s 指标参数（%s）", index.name, IndexPeriodName(periodCode));
  SetCaption(caption);
  for (int k = 0; k < kIndexMaxParams; ++k) {
    const bool left = k % 2 == 0;
    // Two parameters share a row, the even index on the left: k = 5 goes right in row 2, at top 12
    // + 2 * 28 = 68, labelled "P6:".
    const int top = kRowTop + (k / 2) * kRowStep;
    char label[8];
    std::snprintf(label, sizeof label, "P%d:", k + 1);
    Labels[k] = Put(new TLabel(this), this, left ? 14 : 182, top + 3, 56, 14, label);
    Edits[k] = Put(new TXPEdit(this), this, left ? 74 : 242, top, 70, 20);
    Edits[k]->SetMaxLength(63);
  }
  CheckBox1 = Put(new TXPCheckBox(this), this, 14, 250, 150, 17, "应用到所有周期");
  Memo1 = Put(new TXPMemo(this), this, 14, 276, 296, 90);
  Memo1->SetReadOnly(true);
  Button3 = Put(new TXPButton(this), this, 14, 374, 90, 23, "恢复默认值");
  // No ModalResult here, unlike Button2: Button1Click sets it once the values have passed.
  Button1 = Put(new TXPButton(this), this, 150, 374, 75, 23, "确定");
  Button1->Default = true;
  Button2 = Put(new TXPButton(this), this, 235, 374, 75, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };

  TCanvas &canvas = *Canvas();
  // TextWidth must measure in the form's font, or the label widths would not fit the text shown.
  canvas.Font()->Assign(Font());
  int widest = 0;
  for (int i = 0; i < count_; ++i) {
    char label[40];
    std::snprintf(label, sizeof label, "%.31s:", index.params[i].name);
    Labels[i]->SetCaption(label);
    widest = std::max(widest, canvas.TextWidth(label));
    Edits[i]->SetText(IndexNumberText(index.params[i].value));
  }
  // Edits start 3 pixels right of the widest label and keep their right edge.
  const int d = Edits[0]->Left() - (Labels[0]->Left() + widest + 3);
  for (int i = 0; i < count_; ++i) {
    Edits[i]->SetBounds(Edits[i]->Left() - d, Edits[i]->Top(), Edits[i]->Width() + d, Edits[i]->Height());
    Labels[i]->SetWidth(widest);
  }
  for (int i = count_; i < kIndexMaxParams; ++i) {
    Labels[i]->Hide();
    Edits[i]->Hide();
  }
  if (count_ > 0) {
    Memo1->SetText(index.help);
    // The left edit of the last used row: 5 and 6 parameters both give Edits[4]. Its top of 68
    // puts the check box at 68 + 20 + 11 = 99 and the memo at 126.
    const TXPEdit *last = Edits[2 * ((count_ - 1) / 2)];
    CheckBox1->SetTop(last->Top() + last->Height() + 11);
    Memo1->SetTop(CheckBox1->Top() + 27);
    const int buttons = Memo1->Top() + Memo1->Height() + 8;
    for (TXPButton *b : {Button1, Button2, Button3}) b->SetTop(buttons);
    SetClientHeight(buttons + Button1->Height() + 40);
  } else {
    Labels[0]->SetCaption("此指标无需设置参数。");
    Labels[0]->SetWidth(200);
    // The loop above hid this label too, as count_ is 0; it now carries the message, with only the
    // OK button below it.
    Labels[0]->Show();
    for (TControl *c : std::initializer_list<TControl *>{CheckBox1, Memo1, Button2, Button3}) c->Hide();
    Button1->SetBounds(ClientWidth() / 2 - Button1->Width() / 2, Labels[0]->Top() + Labels[0]->Height() + 8,
                       Button1->Width(), Button1->Height());
    Button1->SetTabOrder(0);
    SetClientHeight(Button1->Top() + Button1->Height() + 40);
  }
}

void TIndexParamDlg::Button1Click(TObject *) {
  for (int i = 0; i < count_; ++i) {
    const std::string text = Edits[i]->Text();
    if (text.empty()) {
      // mrNone keeps the dialog open so the user can fill the field.
      ModalResult = mrNone;
      MessageBoxA(Handle(), "参数值不能留空。  ", "错误", MB_ICONERROR);
      Edits[i]->SetFocus();
      return;
    }
    const CVxIndexParam &param = index_.params[i];
    const double v = std::strtod(text.c_str(), nullptr);
    if (!(v >= param.minimum && v <= param.maximum)) {  // NaN too
      char message[160];
      std::snprintf(message, sizeof message, "参数 %d 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。",
                    i + 1);
      if (MessageBoxA(Handle(), message, "警告", MB_ICONWARNING | MB_YESNO) == IDYES) {
        ModalResult = mrNone;
        Edits[i]->SetFocus();
        return;
      }
      // On "No" the nearer limit replaces the text: with a range of 1 to 100, 250 becomes 100 and
      // 0 becomes 1. NaN is not below the minimum, so it becomes the maximum. Corrections made
      // here stay in the edits even if a later field stops the loop.
      Edits[i]->SetText(IndexNumberText(v < param.minimum ? param.minimum : param.maximum));
    }
  }
  ModalResult = mrOk;
}

void TIndexParamDlg::Button3Click(TObject *) {
  // Only the texts change; the indicator keeps its current values.
  for (int i = 0; i < count_; ++i) Edits[i]->SetText(IndexNumberText(index_.params[i].defaultValue));
}
