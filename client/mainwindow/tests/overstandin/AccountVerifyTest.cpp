// The account step against the stand-in account library and login server:
// directly, and through the local relay with the relay or a proxy.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "netclient/AccountVerify.h"
#include "netclient/LocalRelay.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "tools/mdserver/LineServer.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using logintest::LoginTest;
using mdserver::ProxyKind;

namespace {

// Answers by user: "-3" refuses, "1" accepts with a notice, anyone else 0.
std::string AnswerFor(const std::string &line) {
  // The spaces around the number and the text are deliberate: the box is expected to show the text
  // without them, and -3 still has to be read as a number.
  if (line.find("|carol|") != std::string::npos) return "AK| -3 | 账号已停用 \n";
  if (line.find("|dave|") != std::string::npos) return "AK|1|账号将于三天后到期\n";
  if (line.find("|eve|") != std::string::npos) return "AK|ok|\n";
  return "AK|0|\n";
}

// Sets up the account check from end to end: the test library loaded from the working directory, a
// line server as the login server, and optionally a relay or proxy between them. Verify() runs the
// real VerifyAccount(), and the tests compare its result, the boxes shown and the lines or tunnels
// counted on the server side.
class AccountVerifyTest : public LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    // Copied as .so but loaded under its .dll name, so the copy has to be there before
    // LoadLibraryA looks for it.
    std::filesystem::copy_file(VEXON_ACCTKIT_STUB, "Acctkit.so");
    library_ = LoadLibraryA(".\\Acctkit.dll");
    ASSERT_NE(library_, nullptr);
    verify_ = reinterpret_cast<AKVerifyAccountProc>(GetProcAddress(library_, "AKVerifyAccount"));
    ASSERT_NE(verify_, nullptr);
    ASSERT_TRUE(line_.Start());
    Write(kServerIni, "Server", "LoginServer", "127.0.0.1");
    // The port is known once the server has started, so the settings are written after Start().
    Write(kServerIni, "Server", "LoginPort", std::to_string(line_.Port()));
    RelayOptions() = LocalRelayOptions{20000, 2000};
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // The proxy goes first, since it forwards to the line server stopped next. The library is
    // freed after both.
    proxy_.reset();
    line_.Stop();
    FreeLibrary(library_);
    RelayOptions() = LocalRelayOptions{};
    LoginTest::TearDown();
  }
  bool Verify(const char *user) { return VerifyAccount(nullptr, verify_, user, "pw-1"); }
  std::vector<platform::HeadlessMessageBox::Shown> Boxes() { return platform::HeadlessMessageBoxes().Boxes(); }
  // Replaces the previous proxy, if there is one, with a new one of the given kind and points the
  // user settings at it. A relay is told its upstream here, whereas a proxy learns the target from
  // the client.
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

  HMODULE library_ = nullptr;
  AKVerifyAccountProc verify_ = nullptr;
  // Atomic because the test writes it while the server's callback reads it. It is declared before
  // line_ and so outlives the server that uses it.
  std::atomic<bool> silent_{false};  // the login server closes without answering
  mdserver::LineServer line_{[this](const std::string &line) { return silent_ ? std::string() : AnswerFor(line); }};
  std::unique_ptr<mdserver::ProxyServer> proxy_;
};

struct Verdict {
  const char *user;
  bool ok;
  const char *caption;  // null: no box
  const char *text;
  UINT icon;
};

// The three outcomes of an answer: 0 accepts without a box, a negative number refuses with an
// error box, and 1 accepts but shows the notice.
const Verdict kVerdicts[] = {
    {"alice", true, nullptr, nullptr, 0},
    {"carol", false, "登录失败", "账号已停用", MB_ICONERROR},
    {"dave", true, "提示", "账号将于三天后到期", MB_ICONINFORMATION},
};

void ExpectVerdict(const Verdict &v, bool ok, const std::vector<platform::HeadlessMessageBox::Shown> &boxes) {
  EXPECT_EQ(ok, v.ok) << v.user;
  if (!v.caption) {
    EXPECT_TRUE(boxes.empty()) << v.user;
    return;
  }
  // Fatal, because the lines below index the first box.
  ASSERT_EQ(boxes.size(), 1u) << v.user;
  EXPECT_EQ(boxes[0].caption, v.caption);
  EXPECT_EQ(boxes[0].text, v.text);
  // The type also carries the button flags, so the icon bits are masked out before comparing.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, v.icon);
}

TEST_F(AccountVerifyTest, WithoutRelayOrProxyTheLibraryAsksTheServerItself) {
  for (const Verdict &v : kVerdicts) {
    platform::HeadlessMessageBoxes().Clear();
    const bool ok = Verify(v.user);
    ExpectVerdict(v, ok, Boxes());
  }
  // The library's own line reached the server, so no listener was needed.
  ASSERT_EQ(line_.Lines().size(), 3u);
  // The line holds the user and the last argument of the call, but not the password.
  EXPECT_EQ(line_.Lines()[0], "AKV|alice|8");
}

TEST_F(AccountVerifyTest, ThroughTheRelayOrAProxyTheTerminalCarriesTheLine) {
  for (ProxyKind kind : {ProxyKind::kRelay, ProxyKind::kSocks5, ProxyKind::kHttp}) {
    Through(kind);
    for (const Verdict &v : kVerdicts) {
      platform::HeadlessMessageBoxes().Clear();
      const bool ok = Verify(v.user);
    ExpectVerdict(v, ok, Boxes());
    }
    // A new proxy is made for each kind, so its count starts at zero: one tunnel for each of the
    // three users.
    EXPECT_EQ(proxy_->Tunnels().size(), 3u) << static_cast<int>(kind);
    // Both switches are turned off again, so the next kind is the one route configured.
    Write(kUserIni, "ProxyServer", "UseProxy", "0");
    Write(kUserIni, "ProxyServer", "GreenWay", "0");
  }
}

// The listener's and the carrying connection's failures, each shown with
// its text and caption "错误".
TEST_F(AccountVerifyTest, EveryFailureIsShown) {
  Through(ProxyKind::kSocks5);
  const AKVerifyAccountProc stub = verify_;
  // A null arrange leaves the setup as it is. The library column lets a case replace the account
  // library by a function that misbehaves in one way; the number in each text tells at which point
  // the exchange failed.
  struct Case {
    const char *name;
    std::function<void(AccountVerifyTest &)> arrange;
    AKVerifyAccountProc library;  // null: the stand-in library
    const char *text;
  } cases[] = {
      {"no free port", [](auto &) { RelayOptions().firstPort = 65536; }, nullptr,
       "网络错误，没有可用的端口。无法登录服务器。  "},
      {"library never connects", nullptr, [](char *, const char *, const char *, const char *, int, int) { return 0; },
       "网络初始化失败(4)，无法登录服务器。  "},
      {"line without its end", nullptr,
       [](char *, const char *, const char *, const char *, int port, int) {
         SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
         sockaddr_in to{};
         to.sin_family = AF_INET;
         to.sin_port = htons(static_cast<USHORT>(port));
         to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to);
         // Nine bytes without a line end, so the listener has a connection and data but no
         // complete line.
         send(s, "AKV|alice", 9, 0);
         Sleep(100);  // taken while still open: a closed peer cannot be told from a stranger
         closesocket(s);
         return 0;
       },
       "网络初始化失败(5)，无法登录服务器。  "},
      {"login server unreachable",
       [](auto &t) { t.Write(kServerIni, "Server", "LoginPort", std::to_string(DeadPort())); }, nullptr,
       "网络初始化失败(7)，无法登录服务器。  "},
      {"login server closes without an answer", [](auto &t) { t.silent_ = true; }, nullptr,
       "网络初始化失败(9)，无法登录服务器。  "},
  };
  for (const Case &c : cases) {
    RelayOptions() = LocalRelayOptions{20000, 300};
    // An earlier case points this at a dead port, so the settings and silent_ are put back before
    // each case arranges its own failure.
    Write(kServerIni, "Server", "LoginPort", std::to_string(line_.Port()));
    silent_ = false;
    if (c.arrange) c.arrange(*this);
    platform::HeadlessMessageBoxes().Clear();
    EXPECT_FALSE(VerifyAccount(nullptr, c.library ? c.library : stub, "alice", "pw-1")) << c.name;
    ASSERT_EQ(Boxes().size(), 1u) << c.name;
    EXPECT_EQ(Boxes()[0].text, c.text) << c.name;
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
  }
  // An answer without a decimal result is no verdict, never an acceptance.
  silent_ = false;
  platform::HeadlessMessageBoxes().Clear();
  // eve is answered with "ok" where a number belongs, which ends in the same failure as no answer
  // at all.
  EXPECT_FALSE(Verify("eve"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "网络初始化失败(9)，无法登录服务器。  ");
}

// Another program on this machine cannot pass its own line off as the
// library's: its connection is closed and the listener waits on.
TEST_F(AccountVerifyTest, TheRelayTakesOnlyAConnectionFromThisProgram) {
  // Runs the listener thread directly, without VerifyAccount, so its state can be watched. The
  // block is on this stack, so the thread has to be waited for before the test returns.
  LocalRelayBlock block{};
  HANDLE thread = CreateThread(nullptr, 0, LocalRelayThread, &block, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  while (block.port.load() == 0 && block.stage.load() == 0) Sleep(5);
  // The wait ends on a port or on a failure stage; a port of 0 here means that the listener never
  // opened.
  ASSERT_NE(block.port.load(), 0);
  EXPECT_TRUE(mdserver::SendLineFromOtherProcess(static_cast<uint16_t>(block.port.load()), "AKV|mallory|8\n"));
  // The other process did send its line, yet nothing has been taken: the listener is still waiting
  // when the library calls from this process.
  EXPECT_EQ(block.done.load(), 0);
  char message[512];
  verify_(message, "alice", "pw-1", "127.0.0.1", block.port.load(), 8);
  // The line is read after the thread has ended, so it is complete and no longer being written.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  ASSERT_EQ(block.done.load(), 1);
  EXPECT_STREQ(block.line, "AKV|alice|8\n");
}

TEST_F(AccountVerifyTest, RelayLineLimitsAndPorts) {
  // The first free port from the start is taken.
  mdserver::LineServer holders[3] = {mdserver::LineServer{AnswerFor}, mdserver::LineServer{AnswerFor},
                                     mdserver::LineServer{AnswerFor}};
  // Ports 21000 to 21002 are held, so a search starting at 21000 has to end at 21003.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(holders[i].Start({"127.0.0.1"}, static_cast<uint16_t>(21000 + i)));
  RelayOptions().firstPort = 21000;
  LocalRelayBlock block{};
  HANDLE thread = CreateThread(nullptr, 0, LocalRelayThread, &block, 0, nullptr);
  while (block.port.load() == 0 && block.stage.load() == 0) Sleep(5);
  EXPECT_EQ(block.port.load(), 21003);
  // A line of 127 bytes or more does not fit.
  const std::string user(130, 'u');
  char message[512];
  // With 130 letters the name alone is over the limit of 126 bytes, so the line is given up as
  // broken and not cut short.
  verify_(message, user.c_str(), "pw-1", "127.0.0.1", block.port.load(), 8);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_EQ(block.done.load(), 0);
  EXPECT_EQ(block.stage.load(), kRelayLineBroken);
}

}  // namespace
