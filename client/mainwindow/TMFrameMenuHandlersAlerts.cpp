// The alert items (settings, list, switch) and the two system-message
// items, each window a single instance kept in its process-wide pointer.
#include "mainwindow/TMFrame.h"
#include "news/AlarmWindows.h"
#include "news/MessageWindows.h"
#include "platform/win/WinMessageBox.h"

namespace {

// A switched-off alert switch may be switched on first.
void OfferAlertSwitch(TMFrame &frame) {
  if (frame.AlarmSwitch->Checked) return;
  if (MessageBoxA(frame.Handle(), "预警功能已禁用。要启用吗?  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) ==
      IDYES)
    frame.AlarmSwitch->Checked = true;
}

// A new system message dialog of the kind in place of the one there was.
TSysMsgDlg *NewSysMsgDlg(char kind) {
  delete SysMsgDlg;
  SysMsgDlg = new TSysMsgDlg(nullptr, kind);
  return SysMsgDlg;
}

}  // namespace

void TMFrame::N52Click(TObject *) {
  TSysMsgDlg *dialog = NewSysMsgDlg('a');
  if (dialog->State == '0') return;
  dialog->SetCaption("系统消息");
  dialog->Show();
  dialog->BringToFront();
}

void TMFrame::N63Click(TObject *) {
  TSysMsgDlg *dialog = NewSysMsgDlg('c');
  dialog->SetCaption("免责公告");
  dialog->Show();
  dialog->BringToFront();
}

void TMFrame::S1Click(TObject *) {
  OfferAlertSwitch(*this);
  if (!Alartfm) Alartfm = new TAlartfm(nullptr);
  Alartfm->Show();
  Alartfm->RefreshList();
}

void TMFrame::L1Click(TObject *) {
  OfferAlertSwitch(*this);
  if (AlarmWin) AlarmWin->RefreshList();
  else AlarmWin = new TAlarmWin;
  AlarmWin->Show();
}

void TMFrame::ToolButton19Click(TObject *sender) { L1Click(sender); }

void TMFrame::O1Click(TObject *) { AlarmSwitch->Checked = !AlarmSwitch->Checked; }
