// The indicator manager dialog "指标管理"; its lists and editing come with
// the indicator library's dialogs.
#pragma once

#include "platform/vcl/vcl.h"

class TIndexManagerDlg : public TForm {
 public:
  TIndexManagerDlg(TComponent *owner, bool pickMode) : TForm(owner), PickMode(pickMode) { SetCaption("指标管理"); }
  bool PickMode;
};
