/*
 * Starts a speed test as soon as the dialog is shown and shows each result in the row of its
 * server. The session answers with window messages, which WndProc hands to OnSpeedResult, while a
 * timer counts countdown_ down. Whichever ends first goes through StopTest, which frees the
 * buttons again. The set of servers is not edited here; closing with OK writes back just their
 * speeds.
 */
#include "netclient/login/TSrvSpdTestDlg.h"

#include <cstdio>

#include "netclient/NetMessages.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinProfile.h"

using namespace vexon::controls;

namespace {

int TestTimeoutSeconds() {
  return static_cast<int>(GetPrivateProfileIntA("SpeedTest", "TestTimeout", 16, ".\\Server.ini"));
}

}  // namespace

TSrvSpdTestDlg::TSrvSpdTestDlg(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("服务器测速");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(330, 300);
  ListBox1 = Put(new TXPListBox(this), this, 10, 10, 310, 180);
  Label1 = Put(new TLabel(this), this, 10, 200, 50, 14, "测试需要");
  Label2 = Put(new TLabel(this), this, 60, 200, 14, 14, "８");
  Label3 = Put(new TLabel(this), this, 76, 200, 250, 14, "秒钟左右，系统会自动选择最优的行情服务器！");
  Label4 = Put(new TLabel(this), this, 10, 220, 310, 14, "用户也可以通过登录界面中的“配置”按钮随时进行自动优选或");
  Label5 = Put(new TLabel(this), this, 10, 238, 310, 14, "者手动选择。");
  XPButton2 = Put(new TXPButton(this), this, 150, 266, 80, 23, "开始测速");
  XPButton2->OnClick = [this](TObject *sender) { XPButton2Click(sender); };
  XPButton1 = Put(new TXPButton(this), this, 240, 266, 80, 23, "确定");
  XPButton1->ModalResult = mrOk;
  XPButton1->Default = true;
  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  // One tick per second, so countdown_ can be counted in seconds.
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
  OnCreate = [this](TObject *sender) { FormCreate(sender); };
  OnShow = [this](TObject *sender) { FormShow(sender); };
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
}

// Stops a test that is still running while the window handle and servers_ it was started with
// still exist.
TSrvSpdTestDlg::~TSrvSpdTestDlg() { session_.Stop(); }

void TSrvSpdTestDlg::SetSelectedServer(int index) { selected_ = index; }
int TSrvSpdTestDlg::GetSelectedServer() const { return selected_; }

void TSrvSpdTestDlg::FormCreate(TObject *) {
  servers_ = ReadServerList();
  servers_.reserve(kMaxServers);
  ListBox1->Items()->Clear();
  for (size_t i = 0; i < servers_.size(); ++i)
    ListBox1->Items()->Add(SpeedLineText(servers_[i].name, servers_[i].speed, true, servers_.size()));
}

void TSrvSpdTestDlg::FormShow(TObject *) {
  // Selected before StartTest, which passes the current row on to the session.
  if (selected_ >= 0 && selected_ < ListBox1->Items()->Count()) ListBox1->SetItemIndex(selected_);
  StartTest();
}

void TSrvSpdTestDlg::FormClose(TObject *, TCloseAction &) {
  StopTest();
  selected_ = ListBox1->ItemIndex();
  if (ModalResult == mrOk) WriteServerSpeeds(servers_);
}

void TSrvSpdTestDlg::XPButton2Click(TObject *) {
  // The button starts a test but does not stop one.
  if (!session_.Testing()) StartTest();
}

void TSrvSpdTestDlg::Timer1Timer(TObject *) {
  // With the default of 16 the caption runs from 16 down to 1, and the sixteenth tick ends the
  // test. A starting value of 0 or less ends it at the first tick.
  if (--countdown_ <= 0) {
    StopTest();
    return;
  }
  char caption[32];
  std::snprintf(caption, sizeof caption, "确定(%d)", countdown_);
  XPButton1->SetCaption(caption);
}

void TSrvSpdTestDlg::StartTest() {
  if (servers_.empty()) return;
  session_.Start(Handle(), servers_, ListBox1->ItemIndex());
  for (size_t i = 0; i < servers_.size(); ++i) ShowLine(static_cast<int>(i));
  countdown_ = TestTimeoutSeconds();
  char caption[32];
  std::snprintf(caption, sizeof caption, "确定(%d)", countdown_);
  XPButton1->SetCaption(caption);
  // OK stays disabled during the test; closing the window another way still stops it through
  // FormClose.
  XPButton1->SetEnabled(false);
  XPButton2->SetEnabled(false);
  Timer1->SetEnabled(true);
}

void TSrvSpdTestDlg::StopTest() {
  Timer1->SetEnabled(false);
  session_.Stop();
  // Back to 0, so SecondsLeft reports no time left even when the results came in before the count
  // ran out.
  countdown_ = 0;
  XPButton1->SetCaption("确定");
  XPButton1->SetEnabled(true);
  XPButton2->SetEnabled(true);
}

void TSrvSpdTestDlg::OnSpeedResult(int ms, int index) {
  // Drops a result that was still queued when the test was stopped.
  if (!session_.Testing()) return;
  const bool fastest = session_.OnResult(ms, index);
  ShowLine(index);
  if (fastest) ListBox1->SetItemIndex(index);
  // The session can end with this result; StopTest then frees the buttons without waiting for the
  // count.
  if (!session_.Testing()) StopTest();
}

void TSrvSpdTestDlg::ShowLine(int index) {
  if (index < 0 || index >= ListBox1->Items()->Count()) return;
  const ServerEntry &e = servers_[static_cast<size_t>(index)];
  // Delete and insert can lose the selection, so it is kept and set again below.
  const int selected = ListBox1->ItemIndex();
  ListBox1->Items()->Delete(index);
  ListBox1->Items()->Insert(index, SpeedLineText(e.name, e.speed, true, servers_.size()));
  if (selected >= 0) ListBox1->SetItemIndex(selected);
}

void TSrvSpdTestDlg::WndProc(TMessage &message) {
  if (message.Msg == WM_SPEED_TEST_RESULT) {
    // The cast through LONG_PTR keeps the sign of a negative result.
    OnSpeedResult(static_cast<int>(static_cast<LONG_PTR>(message.WParam)), static_cast<int>(message.LParam));
    message.Result = 0;
    return;
  }
  TForm::WndProc(message);
}
