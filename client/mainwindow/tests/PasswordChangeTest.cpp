// The password change of the market-data account against the stand-in
// account library and login server: directly, through the relay or a
// proxy, every failure's message, and the tools menu's two items.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "mainwindow/PasswordChange.h"
#include "mainwindow/TCaptureDlg.h"
#include "mainwindow/TChangeDiag.h"
#include "mainwindow/tests/FrameFixture.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/LocalRelay.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"
#include "tools/mdserver/LineServer.h"

using frametest::FrameTest;
using mdserver::ProxyKind;

namespace {

using Boxes = std::vector<platform::HeadlessMessageBox::Shown>;

// What a message box must show. The icon is an MB_ICON value alone; ExpectOneBox adds the topmost
// bit itself.
struct Box {
  const char *caption;
  const char *text;
  UINT icon;
};

// The fatal size check leaves this helper at once, so boxes[0] is not read from an empty list; the
// calling test still goes on. The type is masked to icon and topmost bits, so the button bits are
// not compared.
void ExpectOneBox(const Box &want, const Boxes &boxes, const std::string &name) {
  ASSERT_EQ(boxes.size(), 1u) << name;
  EXPECT_EQ(boxes[0].caption, want.caption) << name;
  EXPECT_EQ(boxes[0].text, want.text) << name;
  EXPECT_EQ(boxes[0].type & (MB_ICONMASK | MB_TOPMOST), want.icon | MB_TOPMOST) << name;
}

// The login server's answer by the new password of the request line
// "AKM|user|password|new password|8".
std::string AnswerFor(const std::string &line) {
  // The bars on both sides make the match cover a whole field. This answer has blanks around the 1
  // and before the line end, while kVerdicts expects the text without them, so it also tests the
  // trimming.
  if (line.find("|remark1|") != std::string::npos) return "AK| 1 | 新密码明日生效 \n";
  if (line.find("|refuse1|") != std::string::npos) return "AK|-3|原密码不正确\n";
  // With result 0 the server's text must not reach the user: the "plain01" verdict expects the
  // terminal's own wording instead.
  return "AK|0|任何文字\n";
}

// The order matters. The tests look for remark1 in the first line received and plain01 in the
// third, and take kVerdicts[1] as the refusal.
const struct Verdict {
  const char *newPassword;
  Box box;
} kVerdicts[] = {
    {"remark1", {"修改密码成功", "新密码明日生效", MB_ICONINFORMATION}},
    {"refuse1", {"修改密码失败", "原密码不正确", MB_ICONERROR}},
    {"plain01", {"提示", "修改密码成功，下次登录请使用新密码。  ", MB_ICONINFORMATION}},
};

class PasswordChange : public FrameTest {
 public:
  // The line server must be running before its port can be written as the login port. Relay
  // options, request queue and recorded boxes outlive a test, so they are set or emptied here and
  // again in TearDown.
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(line_.Start());
    Write(kServerIni, "Server", "LoginServer", "127.0.0.1");
    Write(kServerIni, "Server", "LoginPort", std::to_string(line_.Port()));
    RelayOptions() = LocalRelayOptions{20000, 300};
    ClearRequestQueue();
    platform::HeadlessMessageBoxes().Clear();
  }
  // The proxy goes before the login server it forwards to, and the base class comes last,
  // mirroring SetUp. A test that loaded no library leaves library_ null and nothing is freed.
  void TearDown() override {
    proxy_.reset();
    line_.Stop();
    if (library_) FreeLibrary(library_);
    RelayOptions() = LocalRelayOptions{};
    ClearRequestQueue();
    platform::HeadlessMessageBoxes().Clear();
    FrameTest::TearDown();
  }
  // Puts the given file in the current directory under the account library's name. It is copied as
  // .so but asked for as .dll, so LoadLibraryA has to map the name. copy_file throws if the target
  // exists, so call this once per test.
  void LoadLibraryFile(const char *file) {
    std::filesystem::copy_file(file, "Acctkit.so");
    library_ = LoadLibraryA(".\\Acctkit.dll");
    ASSERT_NE(library_, nullptr);
  }
  // Needs LoadLibraryFile first, since the function is looked up in library_.
  AKModifyAccountPWProc Stub() {
    return reinterpret_cast<AKModifyAccountPWProc>(GetProcAddress(library_, "AKModifyAccountPW"));
  }
  // Starts a fresh forwarder, replacing the one before, and points the user's settings at it. A
  // relay is told its upstream here; a proxy learns the target from the client's request. The
  // proxy types are 1 for SOCKS5, 2 for SOCKS4 and 3 for HTTP.
  void Through(ProxyKind kind) {
    proxy_ = std::make_unique<mdserver::ProxyServer>(kind);
    ASSERT_TRUE(proxy_->Start());
    if (kind == ProxyKind::kRelay) {
      proxy_->SetUpstream("127.0.0.1", line_.Port());
      UseRelay(proxy_->Port());
    } else {
      UseProxy(kind == ProxyKind::kSocks5 ? 1 : kind == ProxyKind::kSocks4 ? 2 : 3, proxy_->Port());
    }
  }
  // Copies, then clears, so a call returns just the boxes shown since the last one.
  Boxes TakeBoxes() {
    Boxes boxes = platform::HeadlessMessageBoxes().Boxes();
    platform::HeadlessMessageBoxes().Clear();
    return boxes;
  }

  HMODULE library_ = nullptr;
  // What the login server answers instead of AnswerFor; null: AnswerFor.
  // Set on the test's thread, read on the server's.
  class Script {
   public:
    using Answer = std::function<std::string(const std::string &)>;
    // Assigning nullptr makes an empty function, which brings AnswerFor back.
    Script &operator=(Answer answer) {
      std::lock_guard lock(mutex_);
      answer_ = std::move(answer);
      return *this;
    }
    // The answer is copied under the lock but run outside it, so a slow answer does not block the
    // test's thread when it sets the next one. No script gives nullopt, which differs from an
    // empty string: that is a scripted answer with nothing in it.
    std::optional<std::string> operator()(const std::string &line) {
      Answer answer;
      {
        std::lock_guard lock(mutex_);
        answer = answer_;
      }
      if (!answer) return std::nullopt;
      return answer(line);
    }

   private:
    std::mutex mutex_;
    Answer answer_;
  };
  // Declared before line_ so that it is destroyed after it: the server's handler uses script_ from
  // its own thread.
  Script script_;
  mdserver::LineServer line_{[this](const std::string &line) {
    std::optional<std::string> scripted = script_(line);
    return scripted ? *scripted : AnswerFor(line);
  }};
  std::unique_ptr<mdserver::ProxyServer> proxy_;
};

TEST_F(PasswordChange, WithoutForwardingTheLibraryAsksTheServerItself) {
  LoadLibraryFile(VEXON_ACCTKIT_STUB);
  // A green way without its relay address does not count.
  Write(kUserIni, "ProxyServer", "GreenWay", "1");
  for (const Verdict &v : kVerdicts) {
    ChangeAccountPassword(nullptr, "alice", "pw-1", v.newPassword);
    ExpectOneBox(v.box, TakeBoxes(), v.newPassword);
  }
  // One line for each verdict: no request was sent twice.
  ASSERT_EQ(line_.Lines().size(), 3u);
  EXPECT_EQ(line_.Lines()[0], "AKM|alice|pw-1|remark1|8");
  // The library did the work, so nothing was queued for the information client.
  EXPECT_EQ(InfoRequests.live, 0);
}

TEST_F(PasswordChange, ThroughTheRelayOrAProxyTheTerminalCarriesTheLine) {
  LoadLibraryFile(VEXON_ACCTKIT_STUB);
  for (ProxyKind kind : {ProxyKind::kRelay, ProxyKind::kSocks5, ProxyKind::kHttp}) {
    Through(kind);
    for (const Verdict &v : kVerdicts) {
      ChangeAccountPassword(nullptr, "alice", "pw-1", v.newPassword);
      ExpectOneBox(v.box, TakeBoxes(), v.newPassword);
    }
    // Through made a new proxy for this kind, so its count starts at zero: three changes, three
    // tunnels.
    EXPECT_EQ(proxy_->Tunnels().size(), 3u) << static_cast<int>(kind);
    // Both ways are switched off before the next round; otherwise the relay's setting would still
    // stand when SOCKS5 is tried.
    Write(kUserIni, "ProxyServer", "UseProxy", "0");
    Write(kUserIni, "ProxyServer", "GreenWay", "0");
  }
  // The library's own line, unchanged.
  ASSERT_EQ(line_.Lines().size(), 9u);
  EXPECT_EQ(line_.Lines()[2], "AKM|alice|pw-1|plain01|8");
}

// The relay's stages and each step of carrying the line: one box each,
// caption "错误", and every wait over within the shortened bounds.
TEST_F(PasswordChange, EveryFailureHasItsNumberedMessage) {
  LoadLibraryFile(VEXON_ACCTKIT_STUB);
  Through(ProxyKind::kSocks5);
  const AKModifyAccountPWProc stub = Stub();
  // Returns without connecting to the port it was given. Its 0 must not pass for success: the
  // expected box is failure 4.
  const AKModifyAccountPWProc neverConnects = [](char *, const char *, const char *, const char *, const char *, int,
                                                 int) { return 0; };
  // Connects to the port it is given on the loopback address, sends the nine bytes "AKM|alice"
  // with no line end and closes, so the terminal has a beginning but no complete line.
  const AKModifyAccountPWProc cutsItsLine = [](char *, const char *, const char *, const char *, const char *,
                                               int port, int) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<USHORT>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to);
    send(s, "AKM|alice", 9, 0);
    Sleep(100);  // taken while still open: a closed peer cannot be told from a stranger
    closesocket(s);
    return 0;
  };
  const std::string longAnswer(600, 'x');
  // A null arrange leaves the setup as it is. The library function is handed in directly, so a
  // case can replace the library's part without another file.
  struct Case {
    const char *name;
    std::function<void(PasswordChange &)> arrange;
    AKModifyAccountPWProc library;
    const char *text;
  } cases[] = {
      {"no free port", [](auto &) { RelayOptions().firstPort = 65536; }, stub,
       "网络错误，没有可用的端口。无法修改密码。  "},
      {"library never connects", nullptr, neverConnects, "网络初始化失败(4)，无法修改密码。  "},
      {"line without its end", nullptr, cutsItsLine, "网络初始化失败(5)，无法修改密码。  "},
      {"login server unreachable",
       [](auto &t) { t.Write(kServerIni, "Server", "LoginPort", std::to_string(DeadPort())); }, stub,
       "网络初始化失败(7)，无法修改密码。  "},
      {"closes without an answer", [](auto &t) { t.script_ = [](const std::string &) { return ""; }; }, stub,
       "网络初始化失败(9)，无法修改密码。  "},
      {"answer without a line end",
       [](auto &t) { t.script_ = [](const std::string &) { return "AK|0|done"; }; }, stub,
       "网络初始化失败(9)，无法修改密码。  "},
      {"answer longer than its buffer",
       [&](auto &t) { t.script_ = [&](const std::string &) { return "AK|0|" + longAnswer + "\n"; }; }, stub,
       "网络初始化失败(9)，无法修改密码。  "},
      {"silent server",
       [](auto &t) {
         t.script_ = [](const std::string &) { return ""; };
         // With an empty answer and the connection held open, neither data nor a close ever comes;
         // the wait has to run out by itself.
         t.line_.HoldOpen(true);
       },
       stub, "网络初始化失败(9)，无法修改密码。  "},
      // Not a result: no success may be read into it.
      {"answer without a result", [](auto &t) { t.script_ = [](const std::string &) { return "AK|ok|done\n"; }; },
       stub, "网络初始化失败(9)，无法修改密码。  "},
  };
  for (const Case &c : cases) {
    // What arrange changes outlasts its case, so port range, login port, script and HoldOpen are
    // all put back first. Without this, "closes without an answer" would still meet the dead port
    // of the case before it.
    RelayOptions() = LocalRelayOptions{20000, 300};
    Write(kServerIni, "Server", "LoginPort", std::to_string(line_.Port()));
    script_ = nullptr;
    line_.HoldOpen(false);
    if (c.arrange) c.arrange(*this);
    const DWORD start = GetTickCount();
    // "plain01" would succeed with the default answer, so a failure that went unnoticed shows up
    // as the wrong caption and icon.
    ChangeAccountPasswordWith(nullptr, c.library, "alice", "pw-1", "plain01");
    EXPECT_LT(GetTickCount() - start, 3000u) << c.name;
    ExpectOneBox({"错误", c.text, MB_ICONERROR}, TakeBoxes(), c.name);
  }
}

TEST_F(PasswordChange, WithoutTheLibraryTheInformationClientAsks) {
  ChangeAccountPassword(nullptr, "alice", "pw-1", "a-new-password-of-20");
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(InfoRequests.live, 1);
  // write is the next free slot, so the newest request is one before it. The cast keeps the index
  // in the ring: with write at 0 it gives 255.
  const InfoRequest &r = InfoRequests.entries[static_cast<uint8_t>(InfoRequests.write - 1)];
  EXPECT_EQ(r.kind, kReqPassword);
  // The request keeps 11 characters of the 20 typed, with a terminator after them.
  EXPECT_STREQ(r.code, "a-new-passw");
}

#ifdef VEXON_DBGHELP
// The file loads under the right name but lacks the export. The user gets a message and no line
// reaches the login server.
TEST_F(PasswordChange, ALibraryWithoutTheChangeIsNamedWrong) {
  LoadLibraryFile(VEXON_DBGHELP);
  ChangeAccountPassword(nullptr, "alice", "pw-1", "plain01");
  ExpectOneBox({"错误", "Acctkit.dll 不正确，无法修改密码。  ", MB_ICONERROR}, TakeBoxes(), "no export");
  EXPECT_TRUE(line_.Lines().empty());
}
#endif

// The menu item around the dialog, on a main window that was only built.
class PasswordMenu : public PasswordChange {
 public:
  // The user name is set by hand because no login runs here; the dialog shows it in Edit1.
  void SetUp() override {
    PasswordChange::SetUp();
    frame_ = new TMFrame(Application);
    std::strcpy(frame_->AccountUser, "alice");
  }
  void TearDown() override {
    ReplaceNormalClnt(nullptr);
    PasswordChange::TearDown();
  }
  // Answers the dialog once it shows: the typed passwords, then OK (or
  // Cancel when `ok` is false; also after a refusal).
  struct DialogDriver {
    // Click does not return while the dialog is open, so this timer answers from inside the
    // dialog's message loop. Create the driver before the click and keep it alive until the click
    // returns: the callback holds its address.
    TTimer drive{Application};
    bool shown = false, flagsWhileShown = false;
    std::string user;
    DialogDriver(const char *current, const char *fresh, bool ok) {
      drive.SetInterval(20);
      drive.OnTimer = [this, current, fresh, ok](TObject *) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
          auto *d = dynamic_cast<TChangeDiag *>(Screen->Forms(i));
          if (!d || !d->Visible()) continue;
          // Stopped before answering, so later ticks cannot answer the same dialog again.
          drive.SetEnabled(false);
          shown = true;
          user = d->Edit1->Text();
          // Exactly 1, not just nonzero: both are raised once while the dialog is open, and the
          // tests expect 0 after it.
          flagsWhileShown = HotKeysSuspended == 1 && ModalDialogOpen == 1;
          if (ok) {
            d->Edit2->SetText(current);
            d->Edit3->SetText(fresh);
            d->Edit4->SetText(fresh);
            d->Button1Click(d->Button1);
          }
          // A refusal leaves the dialog open, and the timer is already off. Without this the click
          // would never return.
          if (d->ModalResult != mrOk) d->ModalResult = mrCancel;
          return;
        }
      };
    }
  };
};

TEST_F(PasswordMenu, NotLoggedInSaysSoAndShowsNoDialog) {
  // No dialog is expected, but if one opened, the driver would close it and the test would fail
  // instead of hanging.
  DialogDriver driver("pw-1", "plain01", true);
  frame_->N73->Click();
  EXPECT_FALSE(driver.shown);
  ExpectOneBox({"提示", "登录成功后才能修改密码。  ", MB_ICONINFORMATION}, TakeBoxes(), "not logged in");
}

// No library is loaded here, so an accepted change appears as one live request for the information
// client.
TEST_F(PasswordMenu, TheDialogChecksTheSavedPasswordAndTheChangeIsAsked) {
  ReplaceNormalClnt(new TNormalClnt);
  struct Case {
    const char *current;
    bool ok;
    int requests;
    size_t boxes;  // the dialog's own refusal
  } cases[] = {
      {"pw-1", true, 1, 0},
      {"pw-2", true, 0, 1},  // not the saved password
      {"pw-1", false, 0, 0},
  };
  for (const Case &c : cases) {
    ClearRequestQueue();
    // A new driver for each case, because a driver turns its timer off after one dialog.
    DialogDriver driver(c.current, "plain01", c.ok);
    frame_->N73->Click();
    EXPECT_TRUE(driver.shown) << c.current;
    EXPECT_EQ(driver.user, "alice");
    EXPECT_TRUE(driver.flagsWhileShown);
    EXPECT_EQ(HotKeysSuspended, 0);
    EXPECT_EQ(ModalDialogOpen, 0);
    EXPECT_EQ(InfoRequests.live, c.requests) << c.current;
    EXPECT_EQ(TakeBoxes().size(), c.boxes) << c.current;
  }
}

TEST_F(PasswordMenu, WithTheLibraryTheMenuItemShowsItsResult) {
  ReplaceNormalClnt(new TNormalClnt);
  LoadLibraryFile(VEXON_ACCTKIT_STUB);
  DialogDriver driver("any", "refuse1", true);  // the library checks the current one
  frame_->N73->Click();
  ExpectOneBox(kVerdicts[1].box, TakeBoxes(), "refused");
  ASSERT_EQ(line_.Lines().size(), 1u);
  EXPECT_EQ(line_.Lines()[0], "AKM|alice|any|refuse1|8");
  EXPECT_EQ(InfoRequests.live, 0);
}

// The capture item of the same menu shows its dialog with both flags and
// takes it down again.
TEST_F(PasswordMenu, TheCaptureItemShowsItsDialogWithBothFlags) {
  TTimer drive{Application};
  bool shown = false, flagsWhileShown = false;
  drive.SetInterval(20);
  drive.OnTimer = [&](TObject *) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      auto *d = dynamic_cast<TCaptureDlg *>(Screen->Forms(i));
      if (!d || !d->Visible()) continue;
      drive.SetEnabled(false);
      shown = true;
      flagsWhileShown = HotKeysSuspended == 1 && ModalDialogOpen == 1;
      // Closes through the dialog's own cancel handler; the click on N71 below waits for it.
      d->btnCancelClick(d->btnCancel);
      return;
    }
  };
  frame_->N71->Click();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(flagsWhileShown);
  EXPECT_EQ(HotKeysSuspended, 0);
  EXPECT_EQ(ModalDialogOpen, 0);
  // The dialog must be gone from the screen's list of forms, not merely hidden.
  for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_EQ(dynamic_cast<TCaptureDlg *>(Screen->Forms(i)), nullptr);
}

}  // namespace
