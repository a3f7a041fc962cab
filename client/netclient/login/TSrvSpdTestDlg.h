// "服务器测速": tests every listed server at once and selects the fastest.
#pragma once

#include "platform/vcl/vcl.h"

class TSrvSpdTestDlg : public TForm {
 public:
  explicit TSrvSpdTestDlg(TComponent *AOwner);
  ~TSrvSpdTestDlg() override;
  void SetSelectedServer(int index);
  int GetSelectedServer() const;

 private:
  int selected_ = 0;
};
