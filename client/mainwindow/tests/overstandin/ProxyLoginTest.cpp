// ConnectAndLogin through the SOCKS4, SOCKS5 and HTTP proxies and the
// relay: the exact handshakes, and every way a proxy can refuse.
#include <functional>
#include <memory>

#include "mainwindow/tests/overstandin/LoginFixture.h"

using logintest::LoginTest;
using logintest::Outcome;
using mdserver::ProxyKind;

namespace {

// Appends value by value, so zero bytes stay in the string; a C string literal would end at the
// first of them.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// High byte first, as both SOCKS versions send a port: 8080 is 0x1F90 and gives 1F 90.
std::string PortBytes(uint16_t port) { return Bytes({port >> 8, port & 0xFF}); }

class ProxyLoginTest : public LoginTest {
 public:
  void TearDown() override {
    // The proxy goes before the base fixture is torn down, since its tunnels lead to that
    // fixture's server.
    proxy_.reset();
    LoginTest::TearDown();
  }
  // A proxy of that kind, set in the user's settings.
  mdserver::ProxyServer &Proxy(ProxyKind kind, int useProxy, bool cert = false) {
    // A second call destroys the proxy made before it, so a reference returned earlier must not be
    // used afterwards.
    proxy_ = std::make_unique<mdserver::ProxyServer>(kind);
    EXPECT_TRUE(proxy_->Start());
    if (kind == ProxyKind::kRelay) {
      proxy_->SetUpstream("127.0.0.1", server_.Port());
      UseRelay(proxy_->Port());
    } else {
      UseProxy(useProxy, proxy_->Port(), cert, "proxy", "secret");
    }
    if (cert) proxy_->RequireAuth("proxy", "secret");
    return *proxy_;
  }
  // The bytes of the latest connection. The marker keeps "nobody connected" apart from "connected
  // and sent nothing", which is an empty string.
  std::string Handshake() const {
    auto all = proxy_->Handshakes();
    return all.empty() ? std::string("<no connection>") : all.back();
  }
  std::unique_ptr<mdserver::ProxyServer> proxy_;
};

}  // namespace

TEST_F(ProxyLoginTest, EachProxyAndTheRelayCarryTheLogin) {
  const uint16_t port = server_.Port();
  const std::string target = Bytes({127, 0, 0, 1}) + PortBytes(port);
  const std::string connectLine = "CONNECT 127.0.0.1:" + std::to_string(port) + " HTTP/1.0\r\n";
  struct Case {
    const char *name;
    ProxyKind kind;
    int useProxy;
    bool cert;
    std::string handshake;
  };
  // The plain SOCKS5 bytes are a greeting offering one method, 0 for no authentication, then a
  // connect request with address type 1, IPv4. With a password the one method offered is 2, and
  // the names follow with their lengths, 5 for "proxy" and 6 for "secret". SOCKS4 puts the port
  // before the address and ends with a zero for an empty user. UseProxy 7 must give an HTTP
  // handshake just as 3 does.
  const Case cases[] = {
      {"SOCKS5", ProxyKind::kSocks5, 1, false, Bytes({5, 1, 0}) + Bytes({5, 1, 0, 1}) + target},
      {"SOCKS5 with user and password", ProxyKind::kSocks5, 1, true,
       Bytes({5, 1, 2}) + Bytes({1, 5}) + "proxy" + Bytes({6}) + "secret" + Bytes({5, 1, 0, 1}) + target},
      {"SOCKS4", ProxyKind::kSocks4, 2, false, Bytes({4, 1}) + PortBytes(port) + Bytes({127, 0, 0, 1, 0})},
      {"HTTP", ProxyKind::kHttp, 3, false, connectLine + "\r\n"},
      // Base64 of "proxy:secret", twelve bytes: no padding.
      {"HTTP with Basic", ProxyKind::kHttp, 7, true,
       connectLine + "Proxy-Authorization:Basic cHJveHk6c2VjcmV0\r\n\r\n"},
      {"relay", ProxyKind::kRelay, 0, false, "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Vexo/1.0\r\n\r\n"},
  };
  for (const Case &c : cases) {
    Proxy(c.kind, c.useProxy, c.cert);
    TNormalClnt client;
    EXPECT_EQ(Login(client), (Outcome{0, ""})) << c.name;
    EXPECT_EQ(Handshake(), c.handshake) << c.name;
    EXPECT_EQ(proxy_->Tunnels(), std::vector<std::string>{"127.0.0.1:" + std::to_string(port)}) << c.name;
    EXPECT_EQ(client.LastLogin().sessionId, 0x0BADF00Du) << c.name;
    // Both switches go off, so that the route of one case cannot carry over into the next.
    Write(kUserIni, "ProxyServer", "UseProxy", "0");
    Write(kUserIni, "ProxyServer", "GreenWay", "0");
  }
}

TEST_F(ProxyLoginTest, NamesGoToTheProxyUnresolved) {
  Write(kServerIni, "Server", "Address", "md.test");  // unknown to the terminal's resolver
  auto &proxy = Proxy(ProxyKind::kSocks5, 1);
  proxy.MapName("md.test", "127.0.0.1");
  TNormalClnt client;
  EXPECT_EQ(Login(client), (Outcome{0, ""}));
  // Address type 3 announces a name, and the 7 after it is the length of "md.test".
  EXPECT_EQ(Handshake(), Bytes({5, 1, 0}) + Bytes({5, 1, 0, 3, 7}) + "md.test" + PortBytes(server_.Port()));
  EXPECT_EQ(Read(kServerIni, "Server", "dsActual"), "md.test");

  // HTTP too, and an answer in lower case is still a yes.
  auto &http = Proxy(ProxyKind::kHttp, 3);
  http.MapName("md.test", "127.0.0.1");
  http.Override(0, {"http/1.1 200 connection established\r\n\r\n", false});
  EXPECT_EQ(Login(), (Outcome{0, ""}));
  EXPECT_EQ(Handshake(), "CONNECT md.test:" + std::to_string(server_.Port()) + " HTTP/1.0\r\n\r\n");
}

TEST_F(ProxyLoginTest, ARelayThatIsOnButNotConfiguredIsPassedBy) {
  Write(kUserIni, "ProxyServer", "GreenWay", "1");  // no "GC"
  // No proxy is started in this test, so the login can only succeed by a direct connection to the
  // server.
  EXPECT_EQ(Login(), (Outcome{0, ""}));
  EXPECT_EQ(server_.Received().size(), 1u);
}

namespace {

// One way to be refused. The arrange step gets both the fixture and the proxy, so it can change
// either the saved settings or the proxy's answers.
struct Refusal {
  const char *name;
  ProxyKind kind;
  int useProxy;
  bool cert;
  std::function<void(ProxyLoginTest &, mdserver::ProxyServer &)> arrange;
  Outcome want;
};

// In the table below, result 4 goes with the two authentication texts, 3 with the unreachable
// proxy and 2 with the failed tunnel.
const char *kAuthFailed = "代理服务器认证失败。";
const char *kNeedsAuth = "代理服务器需要身份验证。";
const char *kUnreachable = "无法连接代理服务器。";
const char *kNoTunnel = "通过代理连接服务器失败。";

// For SOCKS5 the number given to Override picks the step: 0 the greeting, 1 the password check, 2
// the connect answer, even when no password step runs. Several answers look like a yes but must
// fail: {5, 0} to the password check has status 0 but the wrong version, and {0, 90} grants a
// SOCKS4 request but stops short of eight bytes. A cut HTTP status line gives 3, while a complete
// 403 gives 2. The relay refuses an HTTP/1.1 200, which the HTTP proxy path accepts.
const Refusal kRefusals[] = {
    {"Socks5WrongVersion", ProxyKind::kSocks5, 1, false,
     [](auto &, auto &p) { p.Override(0, {Bytes({4, 0})}); }, {4, kAuthFailed}},
    {"Socks5NoAcceptableMethod", ProxyKind::kSocks5, 1, false,
     [](auto &, auto &p) { p.ForceMethod(0xFF); }, {4, kAuthFailed}},
    {"Socks5ClosesAtOnce", ProxyKind::kSocks5, 1, false, [](auto &, auto &p) { p.Override(0, {""}); },
     {4, kAuthFailed}},
    {"Socks5HalfAnAnswer", ProxyKind::kSocks5, 1, false, [](auto &, auto &p) { p.Override(0, {Bytes({5})}); },
     {4, kAuthFailed}},
    {"Socks5WantsAPasswordNotConfigured", ProxyKind::kSocks5, 1, false, [](auto &, auto &p) { p.ForceMethod(2); },
     {4, kNeedsAuth}},
    {"Socks5WrongPassword", ProxyKind::kSocks5, 1, true,
     [](auto &, auto &p) { p.RequireAuth("proxy", "other"); }, {4, kAuthFailed}},
    {"Socks5AuthAnswerWrong", ProxyKind::kSocks5, 1, true,
     [](auto &, auto &p) { p.Override(1, {Bytes({5, 0})}); }, {4, kAuthFailed}},
    {"Socks5CannotReachTheServer", ProxyKind::kSocks5, 1, false,
     [](auto &t, auto &) { t.Write(LoginTest::kServerIni, "Server", "Port", std::to_string(LoginTest::DeadPort())); },
     {2, kNoTunnel}},
    {"Socks5ShortConnectAnswer", ProxyKind::kSocks5, 1, false,
     [](auto &, auto &p) { p.Override(2, {Bytes({5, 0})}); }, {2, kNoTunnel}},
    {"Socks5UnknownName", ProxyKind::kSocks5, 1, false,
     [](auto &t, auto &) { t.Write(LoginTest::kServerIni, "Server", "Address", "nowhere.test"); }, {2, kNoTunnel}},
    {"Socks4Refused", ProxyKind::kSocks4, 2, false,
     [](auto &, auto &p) { p.Override(0, {Bytes({0, 91, 0, 0, 0, 0, 0, 0})}); }, {2, kNoTunnel}},
    {"Socks4ShortAnswer", ProxyKind::kSocks4, 2, false, [](auto &, auto &p) { p.Override(0, {Bytes({0, 90})}); },
     {2, kNoTunnel}},
    {"HttpNeedsAuthentication", ProxyKind::kHttp, 3, false,
     [](auto &, auto &p) { p.RequireAuth("proxy", "secret"); }, {4, kNeedsAuth}},
    {"HttpWrongPassword", ProxyKind::kHttp, 3, true, [](auto &, auto &p) { p.RequireAuth("proxy", "other"); },
     {4, kAuthFailed}},
    {"Http11Needs407", ProxyKind::kHttp, 3, false,
     [](auto &, auto &p) { p.Override(0, {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"}); },
     {4, kNeedsAuth}},
    {"HttpShortAnswer", ProxyKind::kHttp, 3, false, [](auto &, auto &p) { p.Override(0, {"HTTP/1.0 20"}); },
     {3, kUnreachable}},
    {"HttpForbidden", ProxyKind::kHttp, 3, false,
     [](auto &, auto &p) { p.Override(0, {"HTTP/1.1 403 Forbidden\r\n\r\n"}); }, {2, kNoTunnel}},
    {"HttpBadGateway", ProxyKind::kHttp, 3, false,
     [](auto &t, auto &) { t.Write(LoginTest::kServerIni, "Server", "Port", std::to_string(LoginTest::DeadPort())); },
     {2, kNoTunnel}},
    {"ProxyUnreachable", ProxyKind::kSocks5, 1, false,
     [](auto &t, auto &) { t.Write(LoginTest::kUserIni, "ProxyServer", "Port", std::to_string(LoginTest::DeadPort())); },
     {3, kUnreachable}},
    {"RelayAnswersHttp11", ProxyKind::kRelay, 0, false,
     [](auto &, auto &p) { p.Override(0, {"HTTP/1.1 200 OK\r\n\r\n"}); }, {4, "认证失败，无法通过绿色通道中转。"}},
    {"RelayAnswersNothingButTheEnd", ProxyKind::kRelay, 0, false,
     [](auto &, auto &p) { p.Override(0, {"\r\n\r\n", false}); }, {4, "认证失败，无法通过绿色通道中转。"}},
    {"RelayClosesAtOnce", ProxyKind::kRelay, 0, false, [](auto &, auto &p) { p.Override(0, {""}); },
     {2, "接收数据失败，无法通过绿色通道中转。"}},
    {"RelayAnswerWithoutItsEnd", ProxyKind::kRelay, 0, false,
     [](auto &, auto &p) { p.Override(0, {"HTTP/1.0 200 OK\r\n"}); }, {2, "接收数据失败，无法通过绿色通道中转。"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const Refusal &r, std::ostream *out) { *out << r.name; }

class ProxyRefusal : public ProxyLoginTest, public ::testing::WithParamInterface<Refusal> {};

}  // namespace

TEST_P(ProxyRefusal, GivesItsTextAndResult) {
  const Refusal &r = GetParam();
  auto &proxy = Proxy(r.kind, r.useProxy, r.cert);
  // Must follow Proxy, which writes the working settings and credentials that some cases then
  // overwrite, such as the proxy's port or the expected password.
  r.arrange(*this, proxy);
  TNormalClnt client;
  EXPECT_EQ(Login(client), r.want);
  // A refused login must not leave the connection to the proxy open.
  EXPECT_FALSE(client.IsOpen());
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Proxy, ProxyRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal> &info) { return info.param.name; });

TEST_F(ProxyLoginTest, Socks4RefusesNamesBeforeSendingAByte) {
  Write(kServerIni, "Server", "Address", "md.test");
  Name("md.test", "127.0.0.1");  // resolvable by the terminal, yet SOCKS4 is given the name
  Proxy(ProxyKind::kSocks4, 2);
  EXPECT_EQ(Login(), (Outcome{2, "SOCKS4 代理不支持域名。"}));
  // The proxy may record the connection after Login has returned, so the test waits for it. The
  // empty handshake then proves that the client connected but sent nothing.
  ASSERT_TRUE(PumpUntil([&] { return proxy_->Handshakes().size() == 1; }));
  EXPECT_EQ(Handshake(), "");
  EXPECT_TRUE(server_.Received().empty());
}

TEST_F(ProxyLoginTest, AnEmptyProxyPasswordStillSendsTheUserAndTheColon) {
  Proxy(ProxyKind::kHttp, 3, true);
  // Proxy has put "secret" both in the settings and in the proxy's check, so both are changed to
  // the empty password before the login.
  Write(kUserIni, "ProxyServer", "Password", "");
  proxy_->RequireAuth("proxy", "");
  EXPECT_EQ(Login(), (Outcome{0, ""}));
  // "proxy:" is six bytes: no padding either.
  EXPECT_NE(Handshake().find("\r\nProxy-Authorization:Basic cHJveHk6\r\n"), std::string::npos);
}
