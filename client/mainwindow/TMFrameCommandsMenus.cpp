// The menu items of the two hot-key dialogs: the editor, modal, and the
// description window, modeless and toggled.
#include "mainwindow/TMFrame.h"
#include "quotelists/TSetHotkeyDlg.h"
#include "quotelists/Thotkeydlg.h"

void TMFrame::N35Click(TObject *) {
  HotKeysSuspended = 1;
  SetDialogShowing(true);
  const int result = RunHotKeyEditor(this);
  HotKeysSuspended = 0;
  SetDialogShowing(false);
  if (result == mrOk) SetMenuHotkeyCaptions();
}

void TMFrame::N47Click(TObject *) {
  ToggleHotKeyHelp(this, HotKeyHelp);
  if (HotKeyHelp) HotKeyHelp->OpenEditor = [this] { N35Click(N35); };
}
