// The two message windows: the pushed messages of a kind, and the system
// messages ("a" loads them, "c" shows ".\notice.txt", "u" the notices with
// ".\update.txt"). Their contents come with their part.
#pragma once

#include "platform/vcl/vcl.h"

class TTidingMsgDlg : public TForm {
 public:
  explicit TTidingMsgDlg(TComponent *owner);
  void SetMessageKind(int kind) { Kind = kind; }
  int Kind = 0;
};

class TSysMsgDlg : public TForm {
 public:
  TSysMsgDlg(TComponent *owner, char kind);
  char Kind;
  // "0" when kind "a" found no system message.
  char State = '1';
};

extern TTidingMsgDlg *TidingMsgDlg;
extern TSysMsgDlg *SysMsgDlg;
