/*
 * Collects and checks a password change but does not carry it out. SetAccount has to run before
 * showing, because FormShow copies the name from the account into its disabled edit. Button1Click
 * either goes through Refuse, which keeps the dialog open, or sets mrOk with the new password
 * still in the edits. The passwords stay there and in the account until WipePasswords runs, at the
 * latest in the destructor.
 */
#include "mainwindow/TChangeDiag.h"

#include <cstring>

#include "foundation/WipeText.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"

using namespace vexon::controls;

// GetModuleHandleA only looks up a module already in the process; it neither loads the library nor
// adds a reference.
bool AccountLibraryLoaded() { return GetModuleHandleA(".\\Acctkit.dll") != nullptr; }

namespace {

// Null counts as empty. strncpy zero-fills after a shorter text, so nothing of a longer earlier
// value remains; the 17th byte ends a text of 16 bytes or more.
void Copy16(char (&dest)[17], const char *text) {
  std::strncpy(dest, text ? text : "", 16);
  dest[16] = 0;
}

}  // namespace

TChangeDiag::TChangeDiag(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("更改登录密码");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(234, 248);
  Label1 = Put(new TLabel(this), this, 16, 12, 200, 14, "用户名:");
  Edit1 = Put(new TXPEdit(this), this, 16, 30, 202, 20);
  Edit1->SetReadOnly(true);
  Edit1->SetEnabled(false);
  Label2 = Put(new TLabel(this), this, 16, 60, 200, 14, "当前密码:");
  Edit2 = Put(new TXPEdit(this), this, 16, 78, 202, 20);
  Edit2->SetPasswordChar('*');
  Label3 = Put(new TLabel(this), this, 16, 108, 200, 14, "新密码（不少于6位）:");
  Edit3 = Put(new TXPEdit(this), this, 16, 126, 202, 20);
  Edit3->SetPasswordChar('*');
  Edit3->SetMaxLength(11);
  Label4 = Put(new TLabel(this), this, 16, 156, 200, 14, "新密码确认:");
  Edit4 = Put(new TXPEdit(this), this, 16, 174, 202, 20);
  Edit4->SetPasswordChar('*');
  Edit4->SetMaxLength(11);
  Button1 = Put(new TXPButton(this), this, 62, 212, 75, 23, "确定");
  Button1->Default = true;
  Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
  Button2 = Put(new TXPButton(this), this, 143, 212, 75, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  OnShow = [this](TObject *sender) { FormShow(sender); };
}

TChangeDiag::~TChangeDiag() { WipePasswords(); }

void TChangeDiag::SetAccount(const char *user, const char *password) {
  Copy16(account.user, user);
  Copy16(account.password, password);
}

void TChangeDiag::FormShow(TObject *) { Edit1->SetText(account.user); }

void TChangeDiag::Refuse(const char *text, TXPEdit *clear, TXPEdit *clearToo) {
  MessageBoxA(Handle(), text, "提示", MB_OK | MB_ICONWARNING | MB_TOPMOST);
  WipeEdit(clear);
  WipeEdit(clearToo);
  clear->SetFocus();
  // mrNone keeps the modal loop running, so the user can type again.
  ModalResult = mrNone;
}

void TChangeDiag::Button1Click(TObject *) {
  // With the library loaded its own change checks the current password.
  if (!AccountLibraryLoaded()) {
    std::string current = Edit2->Text();
    const bool same = current == account.password;
    WipeString(current);
    if (!same) return Refuse("输入的“当前密码”不正确，请重新输入。  ", Edit2, nullptr);
  }
  std::string first = Edit3->Text(), second = Edit4->Text();
  const bool same = first == second;
  // Taken before the wipe. Lengths 6 to 11 pass: 5 is refused as too short, 12 as too long.
  const size_t length = first.size();
  WipeString(first);
  WipeString(second);
  if (!same) return Refuse("两次输入的“新密码”不相同，请重新输入。  ", Edit3, Edit4);
  if (length <= 5) return Refuse("输入的“新密码”太短，请重新输入。  ", Edit3, Edit4);
  if (length >= 12) return Refuse("输入的“新密码”太长，请重新输入。  ", Edit3, Edit4);
  ModalResult = mrOk;
}

void TChangeDiag::WipePasswords() {
  WipeEdit(Edit2);
  WipeEdit(Edit3);
  WipeEdit(Edit4);
  // volatile keeps the compiler from dropping these writes as dead stores during destruction.
  volatile char *p = account.password;
  for (size_t i = 0; i < sizeof account.password; ++i) p[i] = 0;
}
