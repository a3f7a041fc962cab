// The tools menu's screen capture and the password change of the
// market-data account.
#include <string>

#include "foundation/UserPath.h"
#include "mainwindow/PasswordChange.h"
#include "mainwindow/TCaptureDlg.h"
#include "mainwindow/TChangeDiag.h"
#include "mainwindow/TMFrame.h"
#include "foundation/WipeText.h"
#include "netclient/SavedPassword.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"

namespace {

// Both flags for as long as the dialog and what follows it last.
struct ModalFlags {
  TMFrame &frame;
  explicit ModalFlags(TMFrame &f) : frame(f) {
    frame.SetHotKeysSuspended(true);
    frame.SetDialogShowing(true);
  }
  ~ModalFlags() {
    frame.SetDialogShowing(false);
    frame.SetHotKeysSuspended(false);
  }
};

}  // namespace

void TMFrame::N71Click(TObject *) {
  Sleep(500);  // the menu leaves the screen first
  Repaint();
  TCaptureDlg *dialog = new TCaptureDlg(this);
  {
    ModalFlags flags(*this);
    dialog->ShowModal();
  }
  delete dialog;
}

void TMFrame::N73Click(TObject *) {
  if (GetNetClientState() == 0) {
    MessageBoxA(Handle(), "登录成功后才能修改密码。  ", "提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  TChangeDiag *dialog = new TChangeDiag(this);
  // The main window keeps no clear password: the saved one is read from
  // its protected store for the dialog's check alone.
  const std::string userIni = std::string(UserPath) + "SERVER.INI";
  std::string saved = ReadSavedPassword("Server", "Password", userIni.c_str());
  dialog->SetAccount(AccountUser, saved.c_str());
  WipeString(saved);
  {
    ModalFlags flags(*this);
    if (dialog->ShowModal() == mrOk && (GetNetClientState() & 1)) {
      std::string current = dialog->Edit2->Text(), fresh = dialog->Edit3->Text();
      ChangeAccountPassword(Handle(), dialog->account.user, current.c_str(), fresh.c_str());
      WipeString(current);
      WipeString(fresh);
    }
    delete dialog;  // wipes its edits and the held password
  }
}
