#include "news/AlarmWindows.h"
#include "news/MessageWindows.h"

TAlarmWin *AlarmWin = nullptr;
TAlartfm *Alartfm = nullptr;
TTidingMsgDlg *TidingMsgDlg = nullptr;
TSysMsgDlg *SysMsgDlg = nullptr;

TAlarmWin::TAlarmWin() : TForm(nullptr) {
  SetCaption("预警提示");
  SetBounds(100, 100, 360, 240);
}

TAlartfm::TAlartfm(TComponent *owner) : TForm(owner) {
  SetCaption("预警");
  SetBounds(100, 100, 480, 320);
}

TTidingMsgDlg::TTidingMsgDlg(TComponent *owner) : TForm(owner) {
  SetCaption("消息");
  SetBounds(100, 100, 400, 300);
}

TSysMsgDlg::TSysMsgDlg(TComponent *owner, char kind) : TForm(owner), Kind(kind) {
  SetCaption("系统消息");
  SetBounds(100, 100, 400, 300);
}
