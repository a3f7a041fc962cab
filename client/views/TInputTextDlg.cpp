/*
 * Builds a small fixed-size modal form in code and lets one instance serve many questions. Setup
 * prepares the texts and empties the edit, the caller shows the form modally and reads the edit
 * and check box, and WipeText then clears what was typed.
 */
#include "views/TInputTextDlg.h"

#include "foundation/WipeText.h"
#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

TInputTextDlg::TInputTextDlg(TComponent *AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(353, 102);
  Label1 = Put(new TLabel(this), this, 16, 14, 320, 14, "请输入:");
  Edit1 = Put(new TXPEdit(this), this, 16, 34, 320, 20);
  CheckBox1 = Put(new TXPCheckBox(this), this, 16, 68, 150, 17, "全部");
  CheckBox1->SetChecked(true);
  Button1 = Put(new TXPButton(this), this, 180, 66, 75, 23, "确定");
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  Button2 = Put(new TXPButton(this), this, 261, 66, 75, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  OnShow = [this](TObject *sender) { FormShow(sender); };
}

// The checked state is not reset, so a reused dialog keeps the user's last choice; it starts
// checked.
void TInputTextDlg::Setup(const char *caption, const char *prompt, const char *checkCaption, int mode,
                          int maxLength) {
  SetCaption(caption ? caption : "");
  Label1->SetCaption(prompt ? prompt : "");
  const bool check = checkCaption && *checkCaption;
  CheckBox1->SetVisible(check);
  if (check) CheckBox1->SetCaption(checkCaption);
  mode_ = mode;
  Edit1->SetText("");
  Edit1->SetPasswordChar(mode == kPassword ? '*' : 0);
  Edit1->SetMaxLength(maxLength < 0 ? 0 : maxLength);
}

void TInputTextDlg::WipeText() { WipeEdit(Edit1); }

// Runs at each showing, so a repeated question also starts in the edit.
void TInputTextDlg::FormShow(TObject *) { Edit1->SetFocus(); }
