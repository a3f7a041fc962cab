// "程序运行出现错误": tells the user that the program must close after a
// fatal error and where the crash dump was written.
#pragma once

#include <string>

#include "controls/TXPMemo.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"

class TGlobalErrRptDlg : public TForm {
 public:
  explicit TGlobalErrRptDlg(TComponent *AOwner);

  TLabel *Label1, *Label2, *Label3;
  vexon::controls::TXPMemo *Memo1;      // the dump's path
  vexon::controls::TXPButton *XPButton1;  // "发送报告", never enabled
  vexon::controls::TXPButton *XPButton2;  // "关闭程序"

  // The dump's path; empty when none could be written.
  void SetReportPath(const std::string &path);
  std::string ReportPath() { return Memo1->Text(); }
  void XPButton2Click(TObject *Sender);

 protected:
  // A window of its own: a fatal error may come while any form is up.
  void CreateParams(TCreateParams &params) override;
};
