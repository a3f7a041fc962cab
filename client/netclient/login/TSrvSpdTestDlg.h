// "服务器测速": tests every listed server at once and selects the fastest.
// The OK button counts the seconds of the test down and is usable again
// when the count runs out or the last server has answered.
#pragma once

#include <vector>

#include "controls/TXPListBox.h"
#include "controls/XPButton.h"
#include "netclient/ServerList.h"
#include "netclient/SpeedTestSession.h"
#include "platform/vcl/vcl.h"

class TSrvSpdTestDlg : public TForm {
 public:
  explicit TSrvSpdTestDlg(TComponent *AOwner);
  ~TSrvSpdTestDlg() override;
  // The row selected when the dialog opens, and the one chosen when it closed.
  void SetSelectedServer(int index);
  int GetSelectedServer() const;

  vexon::controls::TXPListBox *ListBox1;
  TLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  vexon::controls::TXPButton *XPButton1;  // "确定"
  vexon::controls::TXPButton *XPButton2;  // "开始测速"
  TTimer *Timer1;

  void FormCreate(TObject *Sender);
  void FormShow(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void XPButton2Click(TObject *Sender);
  void Timer1Timer(TObject *Sender);

  const std::vector<ServerEntry> &Servers() const { return servers_; }
  bool Testing() const { return session_.Testing(); }
  int SecondsLeft() const { return countdown_; }

  void WndProc(TMessage &message) override;

 private:
  void StartTest();
  void StopTest();
  void OnSpeedResult(int ms, int index);
  void ShowLine(int index);

  std::vector<ServerEntry> servers_;
  SpeedTestSession session_;
  int countdown_ = 0;
  int selected_ = -1;
};
