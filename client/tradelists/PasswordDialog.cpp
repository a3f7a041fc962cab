/*
 * Builds a small modal form with a masked edit and hands what is typed to the plug-in's check. The
 * form itself turns away empty text; AskFundsPassword then copies the text, wipes the edit and
 * calls the plug-in. A plug-in without the check counts as kNotInitialised and is reported like
 * any refusal.
 */
#include "tradelists/PasswordDialog.h"

#include <cstdio>
#include <string>

#include "foundation/WipeText.h"
#include "netclient/login/PlaceControl.h"
#include "shared/TraderInterface.h"
#include "trading/TraderApi.h"

using namespace vexon::controls;

TIOfundsValidateDiag::TIOfundsValidateDiag(TComponent *AOwner) : TForm(AOwner) {
  Name = "IOfundsValidateDiag";
  SetUpDialog(this, 260, 96);
  SetCaption("出入金密码验证");
  Label1 = Put(new TLabel(this), this, 16, 22, 76, 14, "出入金密码:");
  XPEdit1 = Put(new TXPEdit(this), this, 96, 18, 144, 20);
  XPEdit1->SetPasswordChar('*');
  XPEdit1->SetMaxLength(40);
  XPButton1 = Put(new TXPButton(this), this, 96, 56, 72, 25, "确定");
  XPButton1->Default = true;
  XPButton1->ModalResult = mrOk;
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
}

void TIOfundsValidateDiag::XPButton1Click(TObject *) {
  if (!XPEdit1->Text().empty()) return;
  // The button's mrOk is already on the form when its OnClick runs; mrNone takes it back, so
  // ShowModal goes on.
  ModalResult = mrNone;
  MessageBoxA(HandleAllocated() ? Handle() : nullptr, "请输入出入金密码。  ", "错误", MB_OK);
}

bool AskFundsPassword(TComponent *owner) {
  TIOfundsValidateDiag dialog(owner);
  const bool ok = dialog.ShowModal() == mrOk && !dialog.XPEdit1->Text().empty();
  std::string password = ok ? dialog.XPEdit1->Text().substr(0, 63) : std::string();
  // Stands before the early return, so the edit is wiped after a cancel too.
  WipeEdit(dialog.XPEdit1);
  if (!ok) return false;
  // The plug-in of this system has no check of its own: nothing opens.
  const int32_t result = TraderApi.IOfundPwdValidate ? TraderApi.IOfundPwdValidate(password.c_str())
                                                       : trader::kNotInitialised;
  WipeString(password);
  if (result == 0) return true;
  char text[64];
  std::snprintf(text, sizeof text, "密码验证失败 (%i) 。  ", result);
  MessageBoxA(nullptr, text, "错误", MB_ICONERROR);
  return false;
}
