/*
 * Constructs the two message windows, each with its title and the same starting rectangle; the
 * system one also stores its kind.
 */
#include "news/MessageWindows.h"

TTidingMsgDlg *TidingMsgDlg = nullptr;
TSysMsgDlg *SysMsgDlg = nullptr;

TTidingMsgDlg::TTidingMsgDlg(TComponent *owner) : TForm(owner) {
  SetCaption("消息");
  SetBounds(100, 100, 400, 300);
}

TSysMsgDlg::TSysMsgDlg(TComponent *owner, char kind) : TForm(owner), Kind(kind) {
  SetCaption("系统消息");
  SetBounds(100, 100, 400, 300);
}
