// "网络设置": the list of quote servers with their speed test, and the
// proxy and relay settings.
#pragma once

#include <vector>

#include "controls/TXPEdit.h"
#include "controls/TXPListBox.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "controls/XPRadioButton.h"
#include "netclient/ServerList.h"
#include "netclient/SpeedTestSession.h"
#include "platform/vcl/vcl.h"

class TQuoteNetworkDlg : public TForm {
 public:
  explicit TQuoteNetworkDlg(TComponent *AOwner);
  ~TQuoteNetworkDlg() override;
  // The row selected when the dialog opens, and the one chosen when it closed.
  void SetSelectedServer(int index);
  int GetSelectedServer() const;

  TGroupBox *GroupBox1;  // " 行情服务器 "
  vexon::controls::TXPListBox *ListBox1;
  vexon::controls::TXPButton *XPButton3;  // "添加"
  vexon::controls::TXPButton *XPButton1;  // "修改"
  vexon::controls::TXPButton *XPButton5;  // "删除"
  vexon::controls::TXPButton *XPButton4;  // "测速" / "停止"

  TGroupBox *GroupBox2;  // " 代理服务器 "
  vexon::controls::TXPCheckBox *CheckBox3;  // "使用代理服务器"
  vexon::controls::TXPCheckBox *XPCheckBox1;  // "使用绿色通道"
  vexon::controls::TXPRadioButton *XPRadioButton2;  // "HTTP"
  vexon::controls::TXPRadioButton *XPRadioButton3;  // "SOCKS 5"
  vexon::controls::TXPRadioButton *XPRadioButton4;  // "SOCKS 4"
  TLabel *Label1, *Label2, *Label3, *Label4;
  vexon::controls::TXPEdit *Edit_proxy_add, *Edit_proxy_port;
  vexon::controls::TXPCheckBox *CheckBox2;  // "代理需要身份验证"
  vexon::controls::TXPEdit *Edit_Proxy_user, *Edit_Proxy_Pass;

  vexon::controls::TXPButton *XPButton2;  // "确定"
  vexon::controls::TXPButton *XPButton6;  // "取消"
  TTimer *Timer1;

  void FormCreate(TObject *Sender);
  void FormShow(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void N2Click(TObject *Sender);        // add a server
  void XPButton1Click(TObject *Sender);  // change the selected server
  void N3Click(TObject *Sender);        // remove the selected server
  void XPButton4Click(TObject *Sender);  // start or stop the speed test
  void XPButton2Click(TObject *Sender);  // save and close
  void CheckBox3Click(TObject *Sender);
  void CheckBox2Click(TObject *Sender);
  void XPRadioButton4Click(TObject *Sender);
  void Timer1Timer(TObject *Sender);

  const std::vector<ServerEntry> &Servers() const { return servers_; }
  bool Testing() const { return session_.Testing(); }

  void WndProc(TMessage &message) override;

 private:
  void StartTest();
  void StopTest();
  void OnSpeedResult(int ms, int index);
  void ShowLines(int select);
  void ShowLine(int index);
  void ShowRelayChoice();

  std::vector<ServerEntry> servers_;
  SpeedTestSession session_;
  int selected_ = -1;
};
