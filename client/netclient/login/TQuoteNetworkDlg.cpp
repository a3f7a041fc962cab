/*
 * Edits a working copy of the quote server list together with the proxy settings, and writes both
 * back on OK. FormCreate loads them; the add, change and remove handlers alter servers_ and redraw
 * the list box, where row i always has to show servers_[i]. A speed test runs in session_ and
 * reports through window messages that WndProc passes to OnSpeedResult. Since results name a row
 * by its index, the test is stopped before the list changes. XPButton2Click saves the list and the
 * proxy keys, and FormClose adds the speeds after an OK.
 */
#include "netclient/login/TQuoteNetworkDlg.h"

#include <string>

#include "foundation/UserPath.h"
#include "netclient/NetMessages.h"
#include "netclient/SavedPassword.h"
#include "netclient/login/PlaceControl.h"
#include "netclient/login/TForm_AddSrv.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinProtect.h"

using namespace vexon::controls;

namespace {

constexpr const char *kProxy = "ProxyServer";
// Longest address, user name or password that is saved: an address of 200 characters is stored as
// its first 127.
constexpr size_t kMaxProxyText = 127;

// The proxy keys live in the user folder's Server.ini, while the test timeout is read from the
// Server.ini of the current directory.
std::string UserServerIni() { return std::string(UserPath) + "Server.ini"; }

std::string ReadText(const char *key, const std::string &file) {
  char buffer[256];
  // The return value is the number of characters copied, without the terminator, so it serves as
  // the string's length. A missing key gives an empty string, and the buffer limits a value to 255
  // characters.
  const DWORD n = GetPrivateProfileStringA(kProxy, key, "", buffer, sizeof buffer, file.c_str());
  return std::string(buffer, n);
}

std::string Cut(const std::string &text) { return text.substr(0, kMaxProxyText); }

}  // namespace

// Builds the controls and connects the handlers, except those of the proxy switches, which
// FormCreate connects once it has loaded their state.
TQuoteNetworkDlg::TQuoteNetworkDlg(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("网络设置");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(420, 432);

  GroupBox1 = Put(new TGroupBox(this), this, 10, 8, 400, 196, " 行情服务器 ");
  ListBox1 = Put(new TXPListBox(this), GroupBox1, 10, 20, 300, 150);
  XPButton3 = Put(new TXPButton(this), GroupBox1, 318, 20, 72, 23, "添加");
  XPButton1 = Put(new TXPButton(this), GroupBox1, 318, 50, 72, 23, "修改");
  XPButton5 = Put(new TXPButton(this), GroupBox1, 318, 80, 72, 23, "删除");
  XPButton4 = Put(new TXPButton(this), GroupBox1, 318, 147, 72, 23, "测速");

  GroupBox2 = Put(new TGroupBox(this), this, 10, 212, 400, 176, " 代理服务器 ");
  CheckBox3 = Put(new TXPCheckBox(this), GroupBox2, 10, 20, 130, 17, "使用代理服务器");
  XPCheckBox1 = Put(new TXPCheckBox(this), GroupBox2, 250, 20, 130, 17, "使用绿色通道");
  XPRadioButton2 = Put(new TXPRadioButton(this), GroupBox2, 10, 46, 80, 17, "HTTP");
  XPRadioButton3 = Put(new TXPRadioButton(this), GroupBox2, 100, 46, 80, 17, "SOCKS 5");
  XPRadioButton4 = Put(new TXPRadioButton(this), GroupBox2, 190, 46, 80, 17, "SOCKS 4");
  Label1 = Put(new TLabel(this), GroupBox2, 10, 75, 50, 14, "地址：");
  Edit_proxy_add = Put(new TXPEdit(this), GroupBox2, 60, 72, 200, 20);
  Edit_proxy_add->SetMaxLength(253);
  Label2 = Put(new TLabel(this), GroupBox2, 270, 75, 40, 14, "端口：");
  Edit_proxy_port = Put(new TXPEdit(this), GroupBox2, 310, 72, 70, 20);
  // Five digits are enough for the highest port, 65535.
  Edit_proxy_port->SetMaxLength(5);
  CheckBox2 = Put(new TXPCheckBox(this), GroupBox2, 10, 102, 150, 17, "代理需要身份验证");
  Label3 = Put(new TLabel(this), GroupBox2, 10, 131, 50, 14, "用户：");
  Edit_Proxy_user = Put(new TXPEdit(this), GroupBox2, 60, 128, 120, 20);
  Edit_Proxy_user->SetMaxLength(32);
  Label4 = Put(new TLabel(this), GroupBox2, 190, 131, 50, 14, "密码：");
  Edit_Proxy_Pass = Put(new TXPEdit(this), GroupBox2, 240, 128, 140, 20);
  Edit_Proxy_Pass->SetMaxLength(32);
  Edit_Proxy_Pass->SetPasswordChar('*');

  XPButton2 = Put(new TXPButton(this), this, 250, 400, 75, 23, "确定");
  XPButton2->Default = true;
  XPButton6 = Put(new TXPButton(this), this, 335, 400, 75, 23, "取消");
  XPButton6->Cancel = true;
  // Cancel needs no handler: the button hands this result to the form, and FormClose then skips
  // the speeds.
  XPButton6->ModalResult = mrCancel;
  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);

  XPButton3->OnClick = [this](TObject *s) { N2Click(s); };
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton5->OnClick = [this](TObject *s) { N3Click(s); };
  XPButton4->OnClick = [this](TObject *s) { XPButton4Click(s); };
  XPButton2->OnClick = [this](TObject *s) { XPButton2Click(s); };
  Timer1->OnTimer = [this](TObject *s) { Timer1Timer(s); };
  OnCreate = [this](TObject *s) { FormCreate(s); };
  OnShow = [this](TObject *s) { FormShow(s); };
  OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
}

// The session was started with this window's handle and servers_, so it is stopped while both
// still exist, even if the dialog is destroyed without being closed.
TQuoteNetworkDlg::~TQuoteNetworkDlg() { session_.Stop(); }

// Takes effect at the next FormShow, so it has to be called before the dialog is shown.
void TQuoteNetworkDlg::SetSelectedServer(int index) { selected_ = index; }
int TQuoteNetworkDlg::GetSelectedServer() const { return selected_; }

void TQuoteNetworkDlg::FormCreate(TObject *) {
  const int timeout = static_cast<int>(GetPrivateProfileIntA("SpeedTest", "TestTimeout", 16, ".\\Server.ini"));
  // The setting is in seconds and the timer wants milliseconds: 16 becomes 16000. Zero or a
  // negative value is replaced by 16.
  Timer1->SetInterval(static_cast<unsigned>(timeout > 0 ? timeout : 16) * 1000u);

  servers_ = ReadServerList();
  // Room for kMaxServers entries, so that adding servers up to that limit does not move the
  // vector's storage.
  servers_.reserve(kMaxServers);
  ShowLines(-1);

  const std::string file = UserServerIni();
  Edit_proxy_add->SetText(ReadText("Address", file));
  Edit_proxy_port->SetText(std::to_string(GetPrivateProfileIntA(kProxy, "Port", 1080, file.c_str())));
  Edit_Proxy_user->SetText(ReadText("UserName", file));
  Edit_Proxy_Pass->SetText(ReadSavedPassword(kProxy, "Password", file.c_str()));
  // A missing key counts as 1, so the box starts ticked on a new installation.
  CheckBox2->SetChecked(GetPrivateProfileIntA(kProxy, "CertUser", 1, file.c_str()) != 0);
  // The fields start disabled; the CheckBox3Click call at the end enables those that the loaded
  // settings allow.
  for (TWinControl *c : std::initializer_list<TWinControl *>{CheckBox2, Edit_proxy_add, Edit_proxy_port,
                                                              XPRadioButton2, XPRadioButton3, XPRadioButton4,
                                                              Edit_Proxy_user, Edit_Proxy_Pass})
    c->SetEnabled(false);
  // 0 is no proxy, 1 is SOCKS 5, 2 is SOCKS 4, and any other value is taken as HTTP, which
  // XPButton2Click saves as 3. With 0 no radio button is chosen here.
  const int kind = static_cast<int>(GetPrivateProfileIntA(kProxy, "UseProxy", 0, file.c_str()));
  if (kind != 0) {
    (kind == 1 ? XPRadioButton3 : kind == 2 ? XPRadioButton4 : XPRadioButton2)->SetChecked(true);
    CheckBox3->SetChecked(true);
  }
  XPCheckBox1->SetChecked(GetPrivateProfileIntA(kProxy, "GreenWay", 0, file.c_str()) != 0);
  // Set after the state, so that the handlers see a whole form.
  CheckBox3->OnClick = [this](TObject *s) { CheckBox3Click(s); };
  CheckBox2->OnClick = [this](TObject *s) { CheckBox2Click(s); };
  for (TXPRadioButton *r : {XPRadioButton2, XPRadioButton3, XPRadioButton4})
    r->OnClick = [this](TObject *s) { XPRadioButton4Click(s); };
  // The ticks were set before the handlers were connected, so the enabling rules are run once by
  // hand.
  CheckBox3Click(CheckBox3);
}

void TQuoteNetworkDlg::FormShow(TObject *) {
  // An index outside the list, such as the initial -1, leaves the selection alone.
  if (selected_ >= 0 && selected_ < ListBox1->Items()->Count()) ListBox1->SetItemIndex(selected_);
}

void TQuoteNetworkDlg::FormClose(TObject *, TCloseAction &) {
  StopTest();
  // Read on Cancel too, so GetSelectedServer reports the row that was selected at the close, or
  // -1, whatever the result.
  selected_ = ListBox1->ItemIndex();
  // Speeds are saved only after OK, when XPButton2Click has already written the list they belong
  // to.
  if (ModalResult == mrOk) WriteServerSpeeds(servers_);
}

// --- proxy fields ----------------------------------------------------------

void TQuoteNetworkDlg::CheckBox3Click(TObject *) {
  const bool proxy = CheckBox3->Checked();
  for (TWinControl *c : std::initializer_list<TWinControl *>{CheckBox2, Edit_proxy_add, Edit_proxy_port,
                                                              XPRadioButton2, XPRadioButton3, XPRadioButton4})
    c->SetEnabled(proxy);
  // Has to follow the loop, because it reads the enabled state that the loop has just given to
  // CheckBox2.
  CheckBox2Click(CheckBox2);
  // Switching the proxy on with no kind chosen picks HTTP, so that a kind is chosen whenever the
  // proxy is on.
  if (proxy && !XPRadioButton2->Checked() && !XPRadioButton3->Checked() && !XPRadioButton4->Checked())
    XPRadioButton2->SetChecked(true);
  // Comes last because SOCKS 4 has to disable CheckBox2 again after the loop has enabled it.
  XPRadioButton4Click(XPRadioButton4);
}

// Shared by the three kind buttons, so it looks at the state of the SOCKS 4 button and not at the
// sender.
void TQuoteNetworkDlg::XPRadioButton4Click(TObject *) {
  const bool socks4 = XPRadioButton4->Checked();
  if (socks4) CheckBox2->SetChecked(false);  // SOCKS 4 carries no password
  // Changing from SOCKS 4 to another kind enables the box again, but the tick that SOCKS 4 removed
  // does not come back.
  CheckBox2->SetEnabled(CheckBox3->Checked() && !socks4);
  CheckBox2Click(CheckBox2);
}

void TQuoteNetworkDlg::CheckBox2Click(TObject *) {
  // A disabled box keeps its tick, so the tick alone is not enough: with the proxy off and the box
  // ticked, both fields must still be disabled.
  const bool credentials = CheckBox2->Enabled() && CheckBox2->Checked();
  Edit_Proxy_user->SetEnabled(credentials);
  Edit_Proxy_Pass->SetEnabled(credentials);
}

// --- the server list ---------------------------------------------------------

void TQuoteNetworkDlg::ShowRelayChoice() {
  bool relay = false;
  // One entry with a relay address is enough to show the box. Hiding it leaves its tick as it is,
  // and the tick is still what OK saves.
  for (const ServerEntry &e : servers_) relay = relay || e.relayAddress[0];
  XPCheckBox1->SetVisible(relay);
}

// Rebuilds the whole list, as is needed after an insert or removal: rows shift, and each line's
// text is made with the number of servers. Clearing drops the selection, so the caller names the
// row to select; -1, or 0 in an empty list, selects none.
void TQuoteNetworkDlg::ShowLines(int select) {
  ListBox1->Items()->Clear();
  for (const ServerEntry &e : servers_) ListBox1->Items()->Add(SpeedLineText(e.name, e.speed, false, servers_.size()));
  if (select >= 0 && select < ListBox1->Items()->Count()) ListBox1->SetItemIndex(select);
  ShowRelayChoice();
}

void TQuoteNetworkDlg::ShowLine(int index) {
  // The index may come from a window message, so it is checked before it reaches servers_.
  if (index < 0 || index >= ListBox1->Items()->Count()) return;
  const ServerEntry &e = servers_[static_cast<size_t>(index)];
  // Replacing the row by delete and insert can lose the selection, so it is remembered here and
  // set again afterwards.
  const int selected = ListBox1->ItemIndex();
  ListBox1->Items()->Delete(index);
  ListBox1->Items()->Insert(index, SpeedLineText(e.name, e.speed, false, servers_.size()));
  if (selected >= 0) ListBox1->SetItemIndex(selected);
}

void TQuoteNetworkDlg::N2Click(TObject *) {
  // A full list returns before the form opens, so the user does not fill it in for nothing.
  if (servers_.size() >= kMaxServers) return;
  StopTest();  // the test holds the rows by their index
  TForm_AddSrv form(this);
  if (ShowModalFlagged(&form) != mrOk) return;
  // The new server goes before the selected row, or to the top without a selection. With row 1
  // selected it becomes servers_[1] and the old entry moves to 2.
  const int at = ListBox1->ItemIndex() < 0 ? 0 : ListBox1->ItemIndex();
  servers_.insert(servers_.begin() + at,
                  MakeServerEntry(form.Edit_Co->Text(), form.Edit_IP->Text(), form.Port(), form.Network()));
  ShowLines(at);
}

void TQuoteNetworkDlg::XPButton1Click(TObject *) {
  const int at = ListBox1->ItemIndex();
  if (at < 0 || at >= static_cast<int>(servers_.size())) return;
  StopTest();
  // This reference is used again after the modal form, so nothing may insert into or erase from
  // servers_ in between.
  ServerEntry &e = servers_[static_cast<size_t>(at)];
  TForm_AddSrv form(this);
  form.SetCaption("修改服务器");
  form.Edit_Co->SetText(e.name);
  form.Edit_IP->SetText(e.address);
  form.Edit1->SetText(std::to_string(e.port));
  (e.network == 2 ? form.RadioButton2 : form.RadioButton1)->SetChecked(true);
  if (ShowModalFlagged(&form) != mrOk) return;
  ChangeServerEntry(e, form.Edit_Co->Text(), form.Edit_IP->Text(), form.Port(), form.Network());
  ShowLines(at);
}

void TQuoteNetworkDlg::N3Click(TObject *) {
  const int at = ListBox1->ItemIndex();
  if (at < 0 || at >= static_cast<int>(servers_.size())) return;
  // Asked before StopTest, so a "no" leaves a running test alone.
  if (MessageBoxA(Handle(), "删除选中的服务器？  ", "提示", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES) return;
  StopTest();
  servers_.erase(servers_.begin() + at);
  // Selects the entry that moved up into the gap. If the last row went, the first is selected:
  // removing row 2 of three leaves two entries, and 2 < 2 fails.
  ShowLines(at < static_cast<int>(servers_.size()) ? at : 0);
}

// --- the speed test ----------------------------------------------------------

void TQuoteNetworkDlg::XPButton4Click(TObject *) {
  if (session_.Testing())
    StopTest();
  else
    StartTest();
}

void TQuoteNetworkDlg::StartTest() {
  if (servers_.empty()) return;
  session_.Start(Handle(), servers_, ListBox1->ItemIndex());
  // Redrawn after Start, so the rows show the speeds as the session has left them.
  for (size_t i = 0; i < servers_.size(); ++i) ShowLine(static_cast<int>(i));
  XPButton4->SetCaption("停止");
  // Switching the timer off and on restarts its interval, so a new test gets the full time.
  Timer1->SetEnabled(false);
  Timer1->SetEnabled(true);
}

// Can be called with no test running, as the edit handlers and FormClose do; timer and caption are
// then simply set to their idle state again.
void TQuoteNetworkDlg::StopTest() {
  Timer1->SetEnabled(false);
  session_.Stop();
  XPButton4->SetCaption("测速");
}

void TQuoteNetworkDlg::Timer1Timer(TObject *) { StopTest(); }

void TQuoteNetworkDlg::OnSpeedResult(int ms, int index) {
  // A result can still be waiting in the message queue after the test was stopped. It is dropped,
  // because its index may by then mean another row.
  if (!session_.Testing()) return;
  const bool fastest = session_.OnResult(ms, index);
  ShowLine(index);
  if (fastest) ListBox1->SetItemIndex(index);
  // OnResult can itself end the session; StopTest then resets the timer and the button as well.
  if (!session_.Testing()) StopTest();
}

void TQuoteNetworkDlg::WndProc(TMessage &message) {
  if (message.Msg == WM_SPEED_TEST_RESULT) {
    // WParam is unsigned, so it goes through the signed LONG_PTR to keep a negative number: -1
    // sent as a WPARAM arrives as -1 again.
    OnSpeedResult(static_cast<int>(static_cast<LONG_PTR>(message.WParam)), static_cast<int>(message.LParam));
    message.Result = 0;
    return;
  }
  TForm::WndProc(message);
}

// --- saving --------------------------------------------------------------------

void TQuoteNetworkDlg::XPButton2Click(TObject *) {
  WriteServerList(servers_);
  const std::string file = UserServerIni();
  WritePrivateProfileStringA(kProxy, "GreenWay", XPCheckBox1->Checked() ? "1" : "0", file.c_str());
  // With the proxy off, the address, port, user name and CertUser keys keep their stored values,
  // and what the disabled fields show is not saved.
  if (!CheckBox3->Checked()) {
    WritePrivateProfileStringA(kProxy, "UseProxy", "0", file.c_str());
    // The stored password is kept for a later use, but not in the clear.
    char stored[256];
    const DWORD n = GetPrivateProfileStringA(kProxy, "Password", "", stored, sizeof stored, file.c_str());
    const std::string value(stored, n);
    // An empty value needs no protection, and one already protected is left alone so that it is
    // not protected twice.
    if (!value.empty() && !platform::IsProtectedText(value))
      WriteSavedPassword(kProxy, "Password", value, file.c_str());
  } else {
    // These numbers must match the ones FormCreate reads: 1 for SOCKS 5, 2 for SOCKS 4, 3 for
    // HTTP.
    const char *kind = XPRadioButton3->Checked() ? "1" : XPRadioButton4->Checked() ? "2" : "3";
    WritePrivateProfileStringA(kProxy, "UseProxy", kind, file.c_str());
    WritePrivateProfileStringA(kProxy, "Address", Cut(Edit_proxy_add->Text()).c_str(), file.c_str());
    WritePrivateProfileStringA(kProxy, "UserName", Cut(Edit_Proxy_user->Text()).c_str(), file.c_str());
    WriteSavedPassword(kProxy, "Password", Cut(Edit_Proxy_Pass->Text()), file.c_str());
    // The text goes through PortOfText, so something like "x1" is saved as 0 and not as typed.
    WritePrivateProfileStringA(kProxy, "Port", std::to_string(PortOfText(Edit_proxy_port->Text())).c_str(),
                               file.c_str());
    WritePrivateProfileStringA(kProxy, "CertUser", CheckBox2->Checked() ? "1" : "0", file.c_str());
  }
  // Set last, after the writes; FormClose checks it to decide whether to save the speeds.
  ModalResult = mrOk;
}
