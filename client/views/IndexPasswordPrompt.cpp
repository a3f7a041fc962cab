/*
 * Shows one dialog in a loop and clears its text before acting on each answer.
 */
#include "views/IndexPasswordPrompt.h"

#include <string>

#include "foundation/WipeText.h"
#include "indicators/IndexPassword.h"
#include "netclient/LoginHost.h"
#include "views/TInputTextDlg.h"

bool AskIndexPassword(TComponent *owner, const char (&stored)[32], const std::function<int(TForm &)> &run) {
  TInputTextDlg dialog(owner);
  dialog.Setup("输入密码", "请输入指标公式的密码:", nullptr, TInputTextDlg::kPassword, 31);
  for (;;) {
    // The dialog is reused, so the previous round's result must go first.
    dialog.ModalResult = mrNone;
    const int result = run ? run(dialog) : ShowModalFlagged(&dialog);
    std::string entered = result == mrOk ? dialog.Edit1->Text() : std::string();
    // The entry has been copied out by now; that copy is wiped after the comparison.
    dialog.WipeText();
    if (result != mrOk) return false;
    const bool same = CheckIndexPassword(stored, entered);
    WipeString(entered);
    if (same) return true;
  }
}
