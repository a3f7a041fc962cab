/*
 * Builds a topmost error box around a report path. SetReportPath puts the path into the read-only
 * memo, and XPButton2 ends the modal display with mrOk; closing the program itself is left to the
 * caller.
 */
#include "mainwindow/TGlobalErrRptDlg.h"

#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

TGlobalErrRptDlg::TGlobalErrRptDlg(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("程序运行出现错误");
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  SetFormStyle(fsStayOnTop);
  Position = poScreenCenter;
  SetClientSize(511, 183);
  Label1 = Put(new TLabel(this), this, 16, 16, 480, 14,
               "Orvik 在运行期间出现了一个错误。程序无法从错误中恢复，必须关闭。");
  Label2 = Put(new TLabel(this), this, 16, 44, 480, 14, "我们已经生成了一个错误报告文件。该文件位于：");
  Memo1 = Put(new TXPMemo(this), this, 16, 64, 480, 36);
  Memo1->SetReadOnly(true);
  Label3 = Put(new TLabel(this), this, 16, 110, 480, 14,
               "您可以将它通过电子邮件等方式寄给客服人员，以便获得更快速有效的响应。");
  XPButton1 = Put(new TXPButton(this), this, 318, 144, 85, 25, "发送报告");
  XPButton1->SetEnabled(false);
  XPButton2 = Put(new TXPButton(this), this, 411, 144, 85, 25, "关闭程序");
  XPButton2->OnClick = [this](TObject *sender) { XPButton2Click(sender); };
}

void TGlobalErrRptDlg::CreateParams(TCreateParams &params) {
  TForm::CreateParams(params);
  // Cleared after the base call has filled params, so the window is created without an owner and
  // is not tied to another form's window.
  params.WndParent = nullptr;
}

void TGlobalErrRptDlg::SetReportPath(const std::string &path) { Memo1->SetText(path); }

void TGlobalErrRptDlg::XPButton2Click(TObject *) { ModalResult = mrOk; }
