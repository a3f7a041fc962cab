/*
 * Builds the address dialog and, on OK, copies the edit's text into Url for the caller to read
 * after the dialog closes.
 */
#include "views/TTSetNewsUrlForm.h"

#include <cstring>

#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

TTSetNewsUrlForm *OpenNewsUrlForm = nullptr;

TTSetNewsUrlForm::TTSetNewsUrlForm(TComponent *AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetCaption("Web页面");
  SetClientSize(353, 92);
  Label1 = Put(new TLabel(this), this, 16, 14, 320, 14, "网址:");
  Edit1 = Put(new TXPEdit(this), this, 16, 32, 320, 20);
  // One byte of Url is kept for the terminator.
  Edit1->SetMaxLength(sizeof Url - 1);
  Button1 = Put(new TXPButton(this), this, 180, 60, 75, 23, "确定");
  Button1->Default = true;
  Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
  Button2 = Put(new TXPButton(this), this, 261, 60, 75, 23, "取消");
  Button2->Cancel = true;
  // Cancel needs no handler: the modal result closes the dialog and Url stays untouched.
  Button2->ModalResult = mrCancel;
}

void TTSetNewsUrlForm::Button1Click(TObject *) {
  // The edit's limit holds typing only; a text set otherwise is cut here.
  const std::string text = Edit1->Text();
  // Zeroing first supplies the terminator: of 130 characters, 127 are copied and the last byte
  // stays 0.
  std::memset(Url, 0, sizeof Url);
  std::memcpy(Url, text.data(), text.size() < sizeof Url - 1 ? text.size() : sizeof Url - 1);
  ModalResult = mrOk;
}
