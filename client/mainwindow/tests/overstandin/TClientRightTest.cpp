// The login window against the stand-ins: the failover through a list of
// four servers to a whole online start, the progress texts, the server
// list and its try order, the account keys, the account library, and
// screenshots of the window for a person to look at.
#include <filesystem>

#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"
#include "netclient/SavedPassword.h"
#include "platform/display/Display.h"
#include "platform/gdi/TestFont.h"
#include "platform/win/Path.h"
#include "platform/win/WinLibrary.h"
#include "netclient/login/TSrvSpdTestDlg.h"
#include "platform/win/WinMessageBox.h"
#include "tools/mdserver/LineServer.h"
#include "mainwindow/tests/overstandin/LoginThreadFixture.h"

using namespace loginthreadtest;

namespace {

std::string BesideTheProgram(const char *name) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(name) : exe.parent_path() / name).string();
}

// Keeps every status text the window showed, in order, once each time it changed.
class RecordingLogin : public TClientRight {
 public:
  RecordingLogin(TComponent *owner, bool relogin) : TClientRight(owner, relogin) {
    // The time-out's text is set by a timer, not by a message to the form:
    // record it there too, or a failure posted right after it hides it.
    TNotifyEvent timeout = Timer1->OnTimer;
    Timer1->OnTimer = [this, timeout](TObject *sender) {
      timeout(sender);
      Record();
    };
  }
  std::vector<std::string> statuses;

 protected:
  void WndProc(TMessage &message) override {
    TClientRight::WndProc(message);
    Record();
  }

 private:
  void Record() {
    if (statuses.empty() || statuses.back() != StatusText()) statuses.push_back(StatusText());
  }
};

// Runs the window modally: the login starts once the loop runs; a guard
// cancels after 20 s.
int LoginModally(TClientRight &window) {
  TTimer start(&window), guard(&window);
  start.SetInterval(10);
  start.OnTimer = [&](TObject *) {
    start.SetEnabled(false);
    window.Button1Click(window.XPButton1);
  };
  guard.SetInterval(20000);
  guard.OnTimer = [&](TObject *) { window.ModalResult = 2; };
  return window.ShowModal();
}

class LoginWindow : public LoginThreadTest {
 public:
  void SetUp() override {
    LoginThreadTest::SetUp();
    Write(kServerIni, "Option", "LoginTimeout", "1000");
  }
  // Four servers: one that never answers, two down, and the stand-in.
  void FourServers() {
    Row(0, "甲站", silent_.Port(), 0);
    Row(1, "乙站", DeadPort(), 35);
    Row(2, "丙站", server_.Port(), 2000);
    Row(3, "丁站", DeadPort(), 120);
    Write(kServerIni, "RIGHT", "lastindex", "1");
  }
  static std::vector<platform::HeadlessMessageBox::Shown> Boxes() { return platform::HeadlessMessageBoxes().Boxes(); }
};

TEST_F(LoginWindow, FailsOverInTryOrderToAWholeOnlineStart) {
  FourServers();
  RecordingLogin window(Application, false);
  ASSERT_EQ(LoginModally(window), 1);

  // Row 1 first (down), then 0 (never answers: the time-out), 3 (down) and 2.
  std::vector<std::string> tried;
  for (const std::string &s : window.statuses)
    if (s.rfind("尝试连接服务器 ", 0) == 0) tried.push_back(s);
  EXPECT_EQ(tried, (std::vector<std::string>{"尝试连接服务器 乙站", "尝试连接服务器 甲站", "尝试连接服务器 丁站",
                                             "尝试连接服务器 丙站"}));
  auto shown = [&](const std::string &text) {
    return std::find(window.statuses.begin(), window.statuses.end(), text) != window.statuses.end();
  };
  EXPECT_TRUE(shown("连接服务器超时"));
  for (const char *text : {"提示: 检查版本信息", "提示: 更新市场设置", "提示: 更新mkinfo.cfg", "提示: 更新板块设置",
                           "提示: 更新债券信息", "提示: 同步 上海 信息", "提示: 同步 期货 信息",
                           "提示: 开始数据初始化", "提示: 初始化期权数据"})
    EXPECT_TRUE(shown(text)) << platform::GbkToUtf8(text);
  EXPECT_EQ(Read(kServerIni, "RIGHT", "lastindex"), "2");
  EXPECT_EQ(Read(kServerIni, "Server", "Port"), std::to_string(server_.Port()));
  EXPECT_EQ(host_.lastNetwork, 1);
  EXPECT_EQ(host_.newsFetches, 4);
  EXPECT_FALSE(window.LoginRunning()) << "stopped and deleted as the window closed";
  EXPECT_TRUE(Boxes().empty());

  // The session: the information client asynchronous, the real-time client
  // ready for the main window to connect and subscribe.
  {
    ClientsLock lock;
    ASSERT_NE(AsyncNormalClnt(), nullptr);
    ASSERT_NE(pRealDataClnt, nullptr);
  }
  ASSERT_EQ(pRealDataClnt->ConnectAndLogin("alice"), 1);
  auto *keys = new EArray<STKMS>(0);
  keys->Add(STKMS(0, 2));
  ASSERT_EQ(pRealDataClnt->Subscribe(keys, 1), 0);
  ASSERT_TRUE(real_.WaitFor(2, 3000));
  const auto subscription = real_.LastSubscription();
  ASSERT_EQ(subscription.keys.size(), 1u);
  EXPECT_EQ(subscription.keys[0], (std::pair<uint16_t, uint16_t>{1000, 2}));
}

TEST_F(LoginWindow, GivesUpWhenTheCycleIsOver) {
  Row(0, "甲站", DeadPort(), 0);
  Row(1, "乙站", DeadPort(), 0);
  {
    TClientRight window(Application, false);
    window.DoCreate();
    window.Show();
    window.Button1Click(window.XPButton1);
    ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }, 10000));
    EXPECT_EQ(Boxes()[0].text, "无法连接服务器，请检查网络。如需使用交易系统，请点击“脱机浏览”。  ");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(window.StatusText(), "所有服务器的连接尝试均已失败");
    EXPECT_EQ(window.SelectedServer(), 0) << "the first server of the cycle";
    EXPECT_TRUE(window.XPButton1->Enabled());
    EXPECT_EQ(Read(kServerIni, "RIGHT", "lastindex"), "1");
  }
  // Asked first, and "no" gives up at once.
  Write(kServerIni, "Option", "AutoChangeServer", "0");
  platform::HeadlessMessageBoxes().Clear();
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  TClientRight window(Application, false);
  window.DoCreate();
  window.Show();
  window.SelectServer(0);
  window.Button1Click(window.XPButton1);
  ASSERT_TRUE(PumpUntil([&] { return Boxes().size() >= 2; }, 10000));
  EXPECT_EQ(Boxes()[0].text, "登录失败，是否尝试其它服务器？");
  EXPECT_EQ(Boxes()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(Boxes()[1].caption, "错误");
  EXPECT_EQ(Read(kServerIni, "RIGHT", "lastindex"), "0") << "no other server was tried";
}

TEST_F(LoginWindow, EveryProgressMessageShowsItsText) {
  MarketCount = 1;
  std::strcpy(MarketInfo[0].name, "上海");
  Row(0, "甲站", 1, 0);
  TClientRight window(Application, false);
  window.DoCreate();
  HWND h = window.Handle();
  auto text = [](const char *t) {
    char *copy = new char[std::strlen(t) + 1];
    std::strcpy(copy, t);
    return reinterpret_cast<WPARAM>(copy);
  };
  struct Case {
    UINT message;
    WPARAM w;
    LPARAM l;
    const char *status;
  } cases[] = {
      {WM_LOGIN_FAILED, text("登录被拒绝"), 3, "提示: 登录被拒绝"},
      {WM_LOGIN_FAILED, 0, 0, "提示: 出错"},
      {WM_LOGIN_SYNC, 1, 0, "提示: 同步 上海 信息"},
      {WM_LOGIN_CONNECTING, 0, 0, "尝试连接服务器 甲站"},
      {WM_LOGIN_CONNECTING, 1, 0, "尝试连接服务器 甲站 的缓存IP"},
      {WM_LOGIN_CONNECTED, 0, 0, "提示: 服务器连接中"},
      {WM_LOGIN_VERSION, 0, 0, "提示: 检查版本信息"},
      {WM_LOGIN_VERSION, 1, 0, "提示: 版本需要升级"},
      {WM_LOGIN_CONFIG_STEP, 0, 0, "提示: 更新市场设置"},
      {WM_LOGIN_CONFIG_STEP, 0, 5, "提示: 更新非默认工作日设置"},
      {WM_LOGIN_CONFIG_STEP, 0, 13, "提示: 更新债券信息"},
      {WM_LOGIN_CONFIG_STEP, 0, 16, "提示: 更新配置文件 2"},
      {WM_LOGIN_DATA_INIT, 0, 0, "提示: 开始数据初始化"},
      {WM_LOGIN_DATA_INIT, 1, 0, "提示: 初始化期权数据"},
      {WM_LOGIN_DATA_INIT, 2, 0, "提示: 初始化期权数据"},  // others change nothing
  };
  for (const Case &c : cases) {
    SendMessageA(h, c.message, c.w, c.l);
    EXPECT_EQ(window.StatusText(), c.status) << c.message << " " << c.l;
  }
  EXPECT_TRUE(Boxes().empty());
  SendMessageA(h, WM_LOGIN_VERSION, 2, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "客户端软件已更新，但无法启动自动升级程序。请稍后手动下载更新。  ");
  EXPECT_EQ(Boxes()[0].owner, main_);

  // The connect time-out runs from 2728 until 2733 or 2734.
  SendMessageA(h, WM_LOGIN_CONNECTING, 0, 0);
  EXPECT_TRUE(window.Timer1->Enabled());
  EXPECT_EQ(window.Timer1->Interval(), 1000u);
  SendMessageA(h, WM_RELOGIN_DONE, 0, 0);
  EXPECT_FALSE(window.Timer1->Enabled());
  SendMessageA(h, WM_LOGIN_CONNECTING, 0, 0);
  SendMessageA(h, WM_LOGIN_ABORT, 0, 0);
  EXPECT_FALSE(window.Timer1->Enabled());
  SendMessageA(h, WM_LOGIN_DONE, 0, 0);
  EXPECT_EQ(window.ModalResult, 1);

  // One, two, three dots, then one again.
  window.SetStatus("提示: 服务器连接中");
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    window.Timer3Timer(nullptr);
    shown.push_back(window.Label6->Caption());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"提示: 服务器连接中.", "提示: 服务器连接中..", "提示: 服务器连接中"}));
}

TEST_F(LoginWindow, TheServerListItsLinesAndItsTryOrder) {
  for (int i = 0; i < 4; ++i) Row(i, "站" + std::to_string(i), 100 + i, 0);
  Write(kServerIni, "RIGHT", "company3", "");
  Write(kServerIni, "RIGHT", "lastindex", "5");
  {
    TClientRight window(Application, false);
    window.DoCreate();
    EXPECT_EQ(window.ServerCount(), 3);
    EXPECT_EQ(window.ListBox1->Items()->Count(), 3);
    EXPECT_EQ(window.SelectedServer(), 0);
  }

  FourServers();
  TClientRight window(Application, false);
  window.DoCreate();
  ASSERT_EQ(window.ServerCount(), 4);
  EXPECT_EQ(window.SelectedServer(), 1);
  window.BuildTryOrder(1);
  EXPECT_EQ(window.TryQueue(), (std::deque<int>{0, 3, 2}));
  EXPECT_EQ(window.NextServer(), 0);
  EXPECT_EQ(window.TryQueue(), (std::deque<int>{3, 2}));
  window.BuildTryOrder(-1);
  EXPECT_EQ(window.TryQueue(), (std::deque<int>{0, 1, 3, 2}));
  while (window.NextServer() >= 0) {
  }

  // Lines: the name, the speed right-aligned, a word (27 wide with fewer than six rows).
  EXPECT_EQ(window.ListBox1->Items()->Strings(0), "甲站");
  EXPECT_EQ(window.ListBox1->Items()->Strings(1), "乙站" + std::string(21, ' ') + "35ms  很快");
  EXPECT_EQ(window.ListBox1->Items()->Strings(2), "丙站" + std::string(23, ' ') + "测试失败");
  EXPECT_EQ(window.ListBox1->Items()->Strings(3), "丁站" + std::string(20, ' ') + "120ms  较慢");
  EXPECT_EQ(window.FormatServerLine(0, 75), "甲站" + std::string(21, ' ') + "75ms  一般");
  EXPECT_EQ(window.FormatServerLine(0, -1), "甲站" + std::string(23, ' ') + "测试失败");

  // "换台" walks the same order, then comes back to where it began.
  window.LabelOptionClick(nullptr);
  EXPECT_EQ(window.SelectedServer(), 0);
  EXPECT_FALSE(TClientRight::NewServerCycle);
  window.LabelOptionClick(nullptr);
  window.LabelOptionClick(nullptr);
  EXPECT_EQ(window.SelectedServer(), 2);
  EXPECT_TRUE(Boxes().empty());
  window.LabelOptionClick(nullptr);
  EXPECT_EQ(window.SelectedServer(), 1);
  EXPECT_TRUE(TClientRight::NewServerCycle);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "最后一台服务器");
  EXPECT_EQ(Boxes()[0].caption, "信息");
}

// The account once kept in the installation's shared copy moves to the
// user's copy once, and is blanked there.
TEST_F(LoginWindow, TheAccountKeysMoveOutOfTheSharedCopyOnce) {
  Row(0, "甲站", 1, 0);
  const std::string stored = Protected("secret");
  const char *user = "..\\user\\SERVER.INI";
  Write(kServerIni, "Server", "Version", "2");
  Write(kServerIni, "Server", "UserName", "bob");
  Write(kServerIni, "Server", "Password", stored);
  Write(kServerIni, "ProxyServer", "Version", "1");
  Write(kServerIni, "ProxyServer", "UseProxy", "2");
  Write(kServerIni, "ProxyServer", "Address", "10.0.0.1");
  Write(kServerIni, "ProxyServer", "Port", "1080");
  std::filesystem::remove(platform::HostPath(user));
  {
    TClientRight window(Application, false);
    window.DoCreate();
    EXPECT_EQ(window.Edit1->Text(), "bob");
    EXPECT_EQ(window.Edit2->Text(), "secret");
  }
  EXPECT_EQ(Read(user, "Server", "UserName"), "bob");
  EXPECT_EQ(Read(user, "Server", "Password"), stored) << "moved as it was stored";
  EXPECT_EQ(Read(user, "Server", "SavePass"), "1");
  EXPECT_EQ(Read(user, "ProxyServer", "UseProxy"), "2");
  EXPECT_EQ(Read(user, "ProxyServer", "Port"), "1080");
  EXPECT_EQ(Read(user, "ProxyServer", "GreenWay"), "0");
  for (const char *key : {"UserName", "Password", "SavePass"}) EXPECT_EQ(Read(kServerIni, "Server", key), "") << key;
  EXPECT_EQ(Read(kServerIni, "ProxyServer", "Address"), "");
  EXPECT_EQ(Read(kServerIni, "Server", "Version"), "2");

  // The next start moves nothing: the blanked keys never reach the user's copy.
  Write(user, "Server", "UserName", "bob2");
  {
    TClientRight window(Application, false);
    window.DoCreate();
    EXPECT_EQ(window.Edit1->Text(), "bob2");
  }
  EXPECT_EQ(Read(user, "Server", "UserName"), "bob2");
  EXPECT_EQ(Read(user, "ProxyServer", "Address"), "10.0.0.1");

  // A login stores the password protected, never in the clear.
  Write(user, "ProxyServer", "UseProxy", "0");
  TClientRight window(Application, false);
  window.DoCreate();
  window.Edit2->SetText("pw-9");
  window.Button1Click(window.XPButton1);
  const std::string saved = Read(user, "Server", "Password");
  EXPECT_TRUE(platform::IsProtectedText(saved));
  EXPECT_EQ(ReadSavedPassword("Server", "Password", user), "pw-9");
}

TEST_F(LoginWindow, TheSignUpPageOpensOnlyAsAWebAddress) {
  Write("..\\cfg\\usersetting.ini", "Register", "RegisterURL", "file:///etc/passwd");
  Row(0, "甲站", 1, 0);
  TClientRight window(Application, false);
  window.DoCreate();
  window.XPButton7Click(nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "无法启动浏览器。  ");
  EXPECT_EQ(Boxes()[0].caption, "错误");
}

// The automatic speed test opens the test dialog on the selected row, with
// the modal flag set, when the last test is older than the interval.
TEST_F(LoginWindow, TheAutomaticSpeedTestOpensTheDialogWhenDue) {
  // Servers that fail at once, whatever the dialog does with them.
  for (int i = 0; i < 4; ++i) Row(i, "站" + std::to_string(i), DeadPort(), 0);
  Write(kServerIni, "RIGHT", "lastindex", "1");
  struct Case {
    const char *lastTest;
    const char *ask;
    bool opens;
  } cases[] = {
      {"20000101", "1", true},
      {"20000101", "0", false},  // not asked while a date is stored
      {"0", "0", true},
      {nullptr, "1", false},  // tested today
  };
  for (const Case &c : cases) {
    Write(kServerIni, "SpeedTest", "LastSpeedTestData", c.lastTest ? c.lastTest : Today());
    Write(kServerIni, "SpeedTest", "AskSpeedTest", c.ask);
    TClientRight window(Application, false);
    window.DoCreate();
    int opened = 0, selected = -1, flag = 0;
    TTimer close(&window);
    close.SetInterval(5);
    close.OnTimer = [&](TObject *) {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto *dialog = dynamic_cast<TSrvSpdTestDlg *>(Screen->Forms(i)); dialog && dialog->Modal()) {
          ++opened;
          selected = dialog->GetSelectedServer();
          flag = ModalDialogOpen;
          dialog->ModalResult = mrCancel;
        }
    };
    window.Timer2Timer(nullptr);
    EXPECT_EQ(opened, c.opens ? 1 : 0) << c.lastTest << " " << c.ask;
    if (c.opens) {
      EXPECT_EQ(selected, 1);
      EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(ModalDialogOpen, 0);
  }
}

TEST_F(LoginWindow, TheSmallHandlers) {
  Row(0, "甲站", DeadPort(), 0);
  for (bool relogin : {false, true}) {
    TClientRight window(Application, relogin);
    window.DoCreate();
    window.LabelOfflineClick(nullptr);
    EXPECT_EQ(window.ModalResult, relogin ? 2 : 3);
    window.ModalResult = 0;
    window.Button3->SetEnabled(false);
    window.LabelOfflineClick(nullptr);
    EXPECT_EQ(window.ModalResult, 2);
  }
  TClientRight window(Application, false);
  window.DoCreate();
  // "DownEach" follows the check box, also through its label.
  window.Label2Click(nullptr);
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(0, "Parameter", "DownEach", 1), 0);
  window.Label2Click(nullptr);
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(0, "Parameter", "DownEach", 0), 1);
  // Without a listed server nothing starts; Enter in the password edit logs in.
  window.ListBox1->SetItemIndex(-1);
  window.Button1Click(window.XPButton1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "请先添加并选择服务器。  ");
  EXPECT_FALSE(window.LoginRunning());
  window.SelectServer(0);
  WORD key = VK_RETURN;
  window.Edit1KeyDown(window.Edit2, key, TShiftState());
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(window.LoginRunning());
}

// Answers by user: "carol" is refused, anyone else accepted.
std::string AnswerFor(const std::string &line) {
  if (line.find("|carol|") != std::string::npos) return "AK| -3 | 账号已停用 \n";
  return "AK|0|\n";
}

class WithAccountLibrary : public LoginWindow {
 public:
  void SetUp() override {
    LoginWindow::SetUp();
    std::filesystem::copy_file(VEXON_ACCTKIT_STUB, "Acctkit.so");
    ASSERT_TRUE(line_.Start());
    Row(0, "丙站", server_.Port(), 0);
    Write(kServerIni, "RIGHT", "login0", "127.0.0.1");
    Write(kServerIni, "RIGHT", "loginport0", std::to_string(line_.Port()));
    // With the library the installation's service account logs in.
    server_.AddAccount("svc", "svc-pw");
    Write(kServerIni, "Acctkit", "UserName", Protected("svc"));
    Write(kServerIni, "Acctkit", "Password", Protected("svc-pw"));
  }
  void TearDown() override {
    line_.Stop();
    // The window leaves the library loaded for the process; the next test
    // runs without it.
    if (HMODULE library = GetModuleHandleA(".\\Acctkit.dll")) FreeLibrary(library);
    LoginWindow::TearDown();
  }
  mdserver::LineServer line_{AnswerFor};
};

TEST_F(WithAccountLibrary, ThePasswordIsNeitherFilledNorWrittenAndTheAccountIsVerified) {
  RecordingLogin window(Application, false);
  window.DoCreate();
  ASSERT_TRUE(window.AccountLibraryLoaded());
  EXPECT_EQ(window.CheckBox1->Caption(), "保存用户名");
  EXPECT_EQ(window.Edit1->Text(), "alice");
  EXPECT_EQ(window.Edit2->Text(), "") << "the saved password is not filled in";

  // Refused: the message, the controls back, no login.
  window.Show();
  window.Edit1->SetText("carol");
  window.Edit2->SetText("pw-1");
  TMessageBoxHandler boxes;
  bool saved = false;
  std::string text;
  boxes.OnShown = [&](TForm *box) {
    text = box->Caption();
    box->Repaint();
    saved = platform::display::SaveScreenScreenshot(BesideTheProgram("login_refused.png"));
    box->ModalResult = mrOk;
  };
  platform::SetMessageBoxHandler(&boxes);
  window.Button1Click(window.XPButton1);
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(text, "登录失败");
  EXPECT_TRUE(saved);
  EXPECT_FALSE(window.LoginRunning());
  EXPECT_TRUE(window.XPButton1->Enabled());
  EXPECT_EQ(Read(kUserIni, "Server", "Password"), "") << "not written while the library is loaded";
  EXPECT_EQ(Read(kUserIni, "Server", "UserName"), "carol");

  // Accepted: the login goes on to the end.
  window.Hide();
  window.Edit1->SetText("alice");
  TTimer start(&window);
  start.SetInterval(10);
  start.OnTimer = [&](TObject *) {
    start.SetEnabled(false);
    window.Button1Click(window.XPButton1);
  };
  TTimer guard(&window);
  guard.SetInterval(20000);
  guard.OnTimer = [&](TObject *) { window.ModalResult = 2; };
  EXPECT_EQ(window.ShowModal(), 1);
  EXPECT_EQ(line_.Lines().size(), 2u);
}

TEST_F(LoginWindow, Screenshots) {
  platform::gdi::ScopedTestFont restore;
  platform::gdi::SetTestFontDefault(false);
  FourServers();
  Write(kServerIni, "Option", "LoginTimeout", "10000");
  TClientRight window(Application, false);
  window.DoCreate();
  window.Show();
  Pump();
  window.Repaint();
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(window.Handle(), BesideTheProgram("login_idle.png")));

  // Logging in to the server that never answers, two dots into the wait.
  window.SelectServer(0);
  window.Button1Click(window.XPButton1);
  ASSERT_TRUE(PumpUntil([&] { return window.DotCount() == 2; }, 3000));
  EXPECT_EQ(window.Label6->Caption(), "尝试连接服务器 甲站..");
  EXPECT_FALSE(window.XPButton1->Enabled());
  EXPECT_TRUE(window.XPButton5->Enabled()) << "quitting stays possible";
  EXPECT_TRUE(window.Edit1->ReadOnly());
  window.Repaint();
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(window.Handle(), BesideTheProgram("login_connecting.png")));

  // Quitting aborts the login at once.
  window.LabelQuitClick(nullptr);
  EXPECT_EQ(window.ModalResult, 2);
  TCloseAction action = caHide;
  window.FormClose(&window, action);
  EXPECT_FALSE(window.LoginRunning());
}

}  // namespace
