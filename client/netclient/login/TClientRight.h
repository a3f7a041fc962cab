// "连接至服务器": the login window. It lists the servers of ".\SERVER.INI",
// takes the account, optionally verifies it with the account library,
// starts the login thread, shows its progress on the status line and moves
// on to another server when a login fails. Modal results: 1 online, 2 quit
// (or stay disconnected when opened to reconnect), 3 offline browsing.
#pragma once

#include <deque>
#include <string>

#include "controls/TXPImgEdit.h"
#include "controls/TXPListBox.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "netclient/AccountVerify.h"
#include "netclient/ServerList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/vcl.h"

class LoginThread;

class TClientRight : public TForm {
 public:
  TClientRight(TComponent *AOwner, bool relogin);
  ~TClientRight() override;

  // The controls of the form.
  TImage *Image2;
  TLabel *Label6;
  TLabel *LabelTest, *LabelOption, *LabelOffline, *LabelQuit;
  TLabel *Label1, *Label2;
  vexon::controls::TXPButton *Button1, *Button2, *Button3, *Button4, *Button5;
  TPanel *Panel2;
  TImage *Image1;
  vexon::controls::TXPImgEdit *Edit1, *Edit2;
  vexon::controls::TXPCheckBox *CheckBox1, *CheckBox4;
  vexon::controls::TXPListBox *ListBox1;
  vexon::controls::TXPButton *XPButton1, *XPButton2, *XPButton3, *XPButton4, *XPButton5, *XPButton6, *XPButton7;
  TTimer *Timer1, *Timer2, *Timer3;
  TImageList *ImageList[7];

  // Handlers of the form.
  void FormCreate(TObject *Sender);
  void FormShow(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void Button1Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void XPButton3Click(TObject *Sender);
  void XPButton4Click(TObject *Sender);
  void XPButton7Click(TObject *Sender);
  void LabelTestClick(TObject *Sender);
  void LabelOptionClick(TObject *Sender);
  void LabelOfflineClick(TObject *Sender);
  void LabelQuitClick(TObject *Sender);
  void Label1Click(TObject *Sender);
  void Label2Click(TObject *Sender);
  void CheckBox1Click(TObject *Sender);
  void CheckBox4Click(TObject *Sender);
  void Edit1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void ListBox1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void Image2MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Timer1Timer(TObject *Sender);
  void Timer2Timer(TObject *Sender);
  void Timer3Timer(TObject *Sender);

  void SetStatus(const std::string &text);
  void EnableControls(bool enabled);
  void SelectServer(int index);
  void BuildTryOrder(int except);
  int NextServer();
  void ReadSpeeds();
  std::string FormatServerLine(int index, int speed) const;

  bool ReloginMode() const { return relogin_; }
  int ServerCount() const { return serverCount_; }
  const ServerEntry &Server(int index) const { return servers_[index]; }
  int SelectedServer();
  const std::string &StatusText() const { return status_; }
  int DotCount() const { return dots_; }
  bool AccountLibraryLoaded() const { return library_ != nullptr; }
  bool LoginRunning() const { return thread_ != nullptr; }
  const std::deque<int> &TryQueue() const { return queue_; }

  // Marks that the next "换台" begins a new cycle of servers.
  static bool NewServerCycle;

 protected:
  void WndProc(TMessage &message) override;

 private:
  void BuildControls();
  void LoadSkin();
  void LoadSkinImages();
  void MoveAccountKeys();
  void LoadServerList();
  void DrawServerRow(TObject *Sender, HDC dc, int index, const RECT &rect, TOwnerDrawState state);
  void GiveUp();
  void NextServerStep();
  void StopThread(bool abort);
  void DropPendingFailures();
  std::string UserIni() const;

  LoginThread *thread_ = nullptr;
  bool relogin_;
  ServerEntry servers_[kMaxServers];
  int tries_[kMaxServers] = {};
  int serverCount_ = 0;
  std::deque<int> queue_;
  int firstServer_ = 0;
  char user_[32] = {};
  char password_[32] = {};
  bool remember_ = true;
  std::string status_;
  int dots_ = 0;
  HMODULE library_ = nullptr;
  AKVerifyAccountProc verify_ = nullptr;
};
