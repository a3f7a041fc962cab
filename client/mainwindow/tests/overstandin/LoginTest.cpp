// ConnectAndLogin against the stand-in: the request's bytes, what the
// reply leaves behind, refusals with their texts and result codes,
// redirects, the "/d" switch and the cached-address fall-back.
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "netclient/InfoRequestQueue.h"
#include "netclient/NetLog.h"
#include "netclient/ProgramArgs.h"
#include "platform/win/WinLibrary.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using logintest::LoginTest;
using logintest::Outcome;
using mdserver::FrameBytes;

namespace {

// A fixed-width text field: shorter text is padded with zeros and longer text is cut.
// Field("pw-1", 12) is four characters and eight zeros.
std::string Field(const char *text, size_t size) {
  std::string f(text);
  f.resize(size, '\0');
  return f;
}

std::string U32(uint32_t v) {
  std::string s;
  mdserver::PutU32(s, v);
  return s;
}

}  // namespace

// Follows one successful login through all it leaves: the bytes sent, the saved record, the global
// rights, the settings, the window messages and the request queue.
TEST_F(LoginTest, DirectLoginSendsTheRequestAndKeepsWhatTheReplyGrants) {
  // Values other than zero, so that the zeros checked at the end prove the login reset the queue.
  InfoRequests.write = 7;  // left from an earlier session
  InfoRequests.live = 7;
  TNormalClnt client;
  ASSERT_EQ(Login(client), (Outcome{0, ""}));

  const auto frames = server_.Received();
  ASSERT_EQ(frames.size(), 1u);
  const mdserver::Frame &request = frames[0].frame;
  EXPECT_EQ(request.type, 3);
  EXPECT_EQ(request.count, 1);
  EXPECT_EQ(request.index, 0);
  EXPECT_EQ(request.sequence, 0);
  EXPECT_EQ(request.flags, 0);
  // The fields add up to the 46 bytes checked below: 16 for the account, 12 for the password, 2
  // and 4 for the two numbers, and 12 for the client's name.
  std::string body = Field("vxalice", 16) + Field("pw-1", 12);
  mdserver::PutU16(body, 1);
  mdserver::PutU32(body, 50000022);
  body += Field("VexoClient", 12);
  ASSERT_EQ(body.size(), 46u);
  EXPECT_EQ(request.body, body);

  // The record, as written, from the universe's grant.
  const std::string record = platform::testing::TempDir::Read("../user/dsinfo.dat");
  // The blocks lie without gaps: rights from 0x0 plus 4, features at 1540, 50 four-byte values at
  // 1556, 50 two-byte values at 1756, 100 bytes of user rights at 1856, then single fields from
  // 1956. The last one starts at 1966 and takes 4 bytes, which gives 1970.
  ASSERT_EQ(record.size(), 1970u);
  struct stat st {};
  ASSERT_EQ(stat("../user/dsinfo.dat", &st), 0);
  // The record holds the session id and the account's rights, so its owner alone may read or write
  // it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string rights;
  // The mask's top bit stands for class 0. 0xE0000000 therefore grants classes 0 to 2, and
  // 0x80000001 grants classes 0 and 31, as the HasMarketRight loop below confirms.
  for (auto [id, mask] : std::vector<std::pair<uint16_t, uint32_t>>{{1000, 0xE0000000}, {1001, 0xC0000000},
                                                                    {7000, 0x80000001}}) {
    mdserver::PutU16(rights, id);
    mdserver::PutU32(rights, mask);
  }
  // Room for 256 entries of 6 bytes each. The three granted ones fill 18 bytes and the rest must
  // be zero.
  rights.resize(1536, '\0');
  EXPECT_EQ(record.substr(0, 4), U32(0x11223344));
  EXPECT_EQ(record.substr(4, 1536), rights);
  // Features count from 1 at the top bit of the first byte: 0x80 in byte 0 is feature 1, 0x01 in
  // byte 1 is feature 16, and 0x80 in byte 2 is feature 17.
  EXPECT_EQ(record.substr(1540, 16), std::string("\x80\x01\x80", 3) + std::string(13, '\0'));
  EXPECT_EQ(record.substr(1556, 12), U32(1) + U32(2) + U32(3));
  EXPECT_EQ(record.substr(1568, 188), std::string(188, '\0'));
  EXPECT_EQ(record.substr(1756, 6), std::string("\x04\x00\x05\x00\x00\x00", 6));
  EXPECT_EQ(record.substr(1856, 4), std::string("\x09\x08\x07\x00", 4));
  EXPECT_EQ(record.substr(1956, 4), std::string("\x7F\x00\x00\x01", 4));
  EXPECT_EQ(record.substr(1960, 4), U32(0x0BADF00D));
  EXPECT_EQ(record.substr(1964, 2), std::string("\x66\x55", 2));
  EXPECT_EQ(record.substr(1966, 4), U32(20240315));

  // What stays for the rest of the program.
  EXPECT_EQ(LoginSessionId, 0x0BADF00Du);
  EXPECT_EQ(LoginAccountDate, 20240315u);
  EXPECT_EQ(UserRightsBlock[0], 9);
  for (int cls = 0; cls < 32; ++cls) {
    EXPECT_EQ(HasMarketRight(0, cls), cls < 3 ? 1 : 0) << cls;
    EXPECT_EQ(HasMarketRight(2, cls), cls == 0 || cls == 31 ? 1 : 0) << cls;
  }
  EXPECT_EQ(HasFeatureRight(1), 1);
  EXPECT_EQ(HasFeatureRight(16), 1);
  EXPECT_EQ(HasFeatureRight(17), 1);
  EXPECT_EQ(HasFeatureRight(2), 0);

  EXPECT_EQ(Read(kServerIni, "Server", "dsActual"), "127.0.0.1");
  EXPECT_EQ(Read(kServerIni, "Server", "dsAddr"), "127.0.0.1");
  // The configured address is already numeric, so no resolved address is cached.
  EXPECT_EQ(Read(kServerIni, "Server", "DirectIP"), "");
  Pump();
  EXPECT_EQ(Got(login_, WM_LOGIN_CONNECTING, 0), 1);
  EXPECT_EQ(Got(login_, WM_LOGIN_CONNECTING, 1), 0);
  EXPECT_TRUE(client.IsOpen()) << "the connection stays for the start-up transfers";
  EXPECT_EQ(InfoRequests.write, 0);
  EXPECT_EQ(InfoRequests.live, 0);
}

TEST_F(LoginTest, PasswordsSavedInTheClearByAnOlderInstallationStillLogIn) {
  Write(kUserIni, "Server", "Password", "pw-1");
  EXPECT_EQ(Login(), (Outcome{0, ""}));
  // A protected value this user cannot open gives no password at all.
  Write(kUserIni, "Server", "Password", "VXP1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  // The request still goes out, with twelve zero bytes for the password, and it is the server that
  // refuses it.
  EXPECT_EQ(Login().result, 3);
  EXPECT_EQ(server_.Received().back().frame.body.substr(16, 12), std::string(12, '\0'));
}

// With the library loaded, the account and password come from the server settings' Acctkit
// section, and the user's own "alice" is not sent.
TEST_F(LoginTest, WithTheAccountLibraryLoadedTheServiceAccountLogsIn) {
  // Any library by that name counts; a copy of zlib stands in for it.
  std::filesystem::copy_file("/usr/lib/x86_64-linux-gnu/libz.so.1", "Acctkit.so");
  // The client asks for the Windows name; the load finds the .so copied into the run folder just
  // before.
  HMODULE library = LoadLibraryA(".\\Acctkit.dll");
  ASSERT_NE(library, nullptr);
  server_.AddAccount("service", "svc-pass");
  Write(kServerIni, "Acctkit", "UserName", Protected("service"));
  Write(kServerIni, "Acctkit", "Password", Protected("svc-pass"));
  EXPECT_EQ(Login(), (Outcome{0, ""}));
  EXPECT_EQ(server_.Received().back().frame.body.substr(0, 28), Field("service", 16) + Field("svc-pass", 12));
  FreeLibrary(library);
}

// The login blocks on another thread while this one closes its socket. It must return promptly
// with the ordinary receive failure.
TEST_F(LoginTest, ClosingTheSocketFromAnotherThreadEndsAWaitingLogin) {
  server_.Queue(mdserver::Reply{"", {}, false});  // takes the request, answers nothing
  TNormalClnt client;
  std::promise<Outcome> done;
  std::thread login([&] { done.set_value(Login(client)); });
  // Once the server has the request, the login has got past connecting and sending. Closing sooner
  // could end it in an earlier step with another text.
  ASSERT_TRUE(server_.WaitForFrames(1, 3000));
  const auto start = std::chrono::steady_clock::now();
  client.Close();
  auto outcome = done.get_future();
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(3)), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(outcome.get(), (Outcome{2, "接收登录请求回应失败。"}));
  login.join();
}

// Every list in this grant is longer than the client keeps: 300 rights for 256 places, 20 feature
// bytes for 16, 60 values for 50 in both widths, and 150 user-right bytes for 100. A reader that
// did not skip the surplus would take the following block from the wrong place.
TEST_F(LoginTest, ReplyBlocksAreReadByOffsetAndCutToWhatIsKept) {
  mdserver::LoginGrant grant;
  grant.rights.clear();
  for (int i = 0; i < 300; ++i) grant.rights.emplace_back(static_cast<uint16_t>(2000 + i), 0x1000u + i);
  grant.features.assign(20, 0xAA);
  grant.values32.assign(60, 0x01010101);
  grant.values16.assign(60, 0x0202);
  grant.userRights.assign(150, 0x33);
  grant.userRights[99] = 0x44;
  grant.userRights[100] = 0x55;  // not kept
  server_.SetGrant(grant);
  TNormalClnt client;
  ASSERT_EQ(Login(client), (Outcome{0, ""}));
  const LoginInfo &info = client.LastLogin();
  // The last entry kept is number 255, so its id is 2000 + 255 = 2255.
  EXPECT_EQ(info.rights[255].marketId, 2255);
  EXPECT_EQ(info.rights[255].mask, 0x1000u + 255);
  for (uint8_t f : info.features) EXPECT_EQ(f, 0xAA);
  EXPECT_EQ(info.values32[49], 0x01010101u);
  EXPECT_EQ(info.values16[49], 0x0202);
  EXPECT_EQ(info.userRights[99], 0x44) << "the last block found behind the skipped items";

  // No blocks at all: the tables stay zero.
  grant = mdserver::LoginGrant();
  grant.blocks = 0;
  server_.SetGrant(grant);
  // The login before this one granted rights and features, so the zeros below also show that a new
  // login replaces the old tables.
  ASSERT_EQ(Login(), (Outcome{0, ""}));
  for (int cls = 0; cls < 32; ++cls) EXPECT_EQ(HasMarketRight(0, cls), 0);
  for (int n = 1; n <= 128; ++n) EXPECT_EQ(HasFeatureRight(n), 0);
}

namespace {

// A complete, valid reply body, from which the cases below cut pieces to make broken ones.
std::string FullReply() { return mdserver::LoginReplyBody(mdserver::LoginGrant()); }

// One way for a login to fail. The arrange step runs after SetUp, so it overrides settings that
// would otherwise lead to a successful login.
struct RefusalCase {
  const char *name;
  std::function<void(LoginTest &)> arrange;
  Outcome want;
};

// Result 3 means the server refused the account, with its own text where it gives one. Result 2
// covers a failed connection, a missing or broken frame, and a reply that arrives whole but cannot
// be understood; the text tells these apart.
const RefusalCase kRefusals[] = {
    {"WrongPassword", [](LoginTest &t) { t.Write(LoginTest::kUserIni, "Server", "Password", t.Protected("pw-2")); },
     {3, "用户名或密码错误。"}},
    {"ServersOwnReason", [](LoginTest &t) { t.server_.RefuseAt("127.0.0.1", "帐号已停用"); }, {3, "帐号已停用"}},
    {"ReasonKeptTo255Characters",
     [](LoginTest &t) { t.server_.Queue(FrameBytes(2, mdserver::RefusalBody(std::string(300, 'x')))); },
     {3, std::string(255, 'x')}},
    {"AnotherReplyType", [](LoginTest &t) { t.server_.Queue(FrameBytes(9, std::string(40, '\0'))); },
     {2, "未知错误。"}},
    {"BlocksClaimMoreThanTheBodyHolds",
     [](LoginTest &t) { t.server_.Queue(FrameBytes(3, FullReply().substr(0, FullReply().size() - 3))); },
     {2, "未知错误。"}},
    {"ShorterThanItsFixedPart", [](LoginTest &t) { t.server_.Queue(FrameBytes(3, std::string(10, '\0'))); },
     {2, "未知错误。"}},
    {"ServerClosesWithoutReply", [](LoginTest &t) { t.server_.Queue("", true); }, {2, "接收登录请求回应失败。"}},
    {"BrokenHeader",
     [](LoginTest &t) { t.server_.Queue(std::string("#\x03\x01\x00\x00\x00\x00\x00\x00\x00", 10), true); },
     {2, "接收登录请求回应失败。"}},
    {"BodyCutShort", [](LoginTest &t) { t.server_.Queue(FrameBytes(3, FullReply()).substr(0, 20), true); },
     {2, "接收登录请求回应失败。"}},
    {"CompressedBodyThatIsNotLzw",
     [](LoginTest &t) {
       // Flagged as compressed although the body is plain text, so the frame itself is complete
       // and the failure has to come from decoding.
       mdserver::Frame f;
       f.type = 3;
       f.flags = mdserver::kCompressedFlag;
       f.body = "WMC14-not-it";
       t.server_.Queue(mdserver::FrameBytes(f), true);
     },
     {2, "接收登录请求回应失败。"}},
    {"NothingListens",
     [](LoginTest &t) { t.Write(LoginTest::kServerIni, "Server", "Port", std::to_string(LoginTest::DeadPort())); },
     {2, "服务器连接失败。"}},
};

// Lets the test framework print a case by name instead of dumping the bytes of the struct.
void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.name; }

class Refusal : public LoginTest, public ::testing::WithParamInterface<RefusalCase> {};

}  // namespace

// The client outlives the login here, so the test can also see that a failed login leaves no open
// connection.
TEST_P(Refusal, GivesItsTextAndResult) {
  GetParam().arrange(*this);
  TNormalClnt client;
  EXPECT_EQ(Login(client), GetParam().want);
  EXPECT_FALSE(client.IsOpen());
}

// Case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Login, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase> &info) { return info.param.name; });

// The session id is checked as well as the result, to show that the decoded body was read
// correctly.
TEST_F(LoginTest, CompressedRepliesAreDecoded) {
  server_.CompressReplies(true);
  TNormalClnt client;
  ASSERT_EQ(Login(client), (Outcome{0, ""}));
  EXPECT_EQ(client.LastLogin().sessionId, 0x0BADF00Du);
}

// Result 1 is a failure before any connection is tried. Once the window is back, a new client logs
// in without further preparation.
TEST_F(LoginTest, WithoutTheSocketWindowNoSocketCanBeMade) {
  DestroySocketWindow();
  EXPECT_EQ(Login(), (Outcome{1, "网络初始化失败。"}));
  CreateSocketWindow();
  EXPECT_EQ(Login(), (Outcome{0, ""}));
}

TEST_F(LoginTest, ThreeRedirectsAreFollowedAndAFourthFails) {
  // SetUp started the server without these addresses. It is started again on all five, and its
  // port is written anew because it may have changed.
  server_.Stop();
  ASSERT_TRUE(server_.Start({"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}));
  Write(kServerIni, "Server", "Port", std::to_string(server_.Port()));
  server_.RedirectAt("127.0.0.1", "127.0.0.2");
  server_.RedirectAt("127.0.0.2", "127.0.0.3");
  server_.RedirectAt("127.0.0.3", "127.0.0.4");
  std::vector<std::string> logged;
  // The sink refers to a local list, so it has to be removed before this test returns.
  SetNetLogSink([&](const std::string &line) { logged.push_back(line); });
  TNormalClnt client;
  EXPECT_EQ(Login(client), (Outcome{0, ""}));
  EXPECT_EQ(client.LastLogin().serverAddress, inet_addr("127.0.0.4"));
  std::vector<std::string> reached;
  for (const auto &f : server_.Received()) reached.push_back(f.address);
  // Each server on the way receives a login request of its own, in the order of the redirects.
  EXPECT_EQ(reached, (std::vector<std::string>{"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"}));
  Pump();
  EXPECT_EQ(Got(login_, WM_LOGIN_CONNECTED), 3);
  EXPECT_EQ(logged.size(), 3u);
  // dsActual names the server that granted the login, while dsAddr keeps the address first
  // contacted.
  EXPECT_EQ(Read(kServerIni, "Server", "dsActual"), "127.0.0.4");
  EXPECT_EQ(Read(kServerIni, "Server", "dsAddr"), "127.0.0.1");

  // Login alone reports the redirect and where it points.
  TNormalClnt single;
  // Without ConnectAndLogin the caller creates the socket, connects and logs in, in that order.
  // Result 5 reports a redirect, and the target replaces the server address in the login info;
  // nothing follows it.
  ASSERT_EQ(single.Create(), 1);
  LoginInfo info{};
  ASSERT_EQ(single.Connect("127.0.0.2", server_.Port(), &info.serverAddress), 0);
  EXPECT_EQ(single.Login(info), 5);
  EXPECT_EQ(info.serverAddress, inet_addr("127.0.0.3"));
  single.Close();

  server_.RedirectAt("127.0.0.4", "127.0.0.5");
  TNormalClnt again;
  EXPECT_EQ(Login(again), (Outcome{2, "服务器重定向次数过多。"}));
  EXPECT_FALSE(again.IsOpen());
  // The first login logged three lines; the two logins since then added four.
  EXPECT_EQ(logged.size(), 3u + 3u + 1u);
  SetNetLogSink(nullptr);
}

// The configured address leads nowhere, so result 0 can come only from the address on the command
// line. An argument that merely begins with "/d" counts too, but a missing or empty address does
// not, nor does "-d".
TEST_F(LoginTest, TheDSwitchNamesTheServer) {
  Write(kServerIni, "Server", "Address", "127.0.0.9");  // nobody there
  struct Case {
    std::vector<std::string> args;
    int result;
  };
  const Case cases[] = {
      {{"/d", "127.0.0.1"}, 0},
      {{"/dserver", "127.0.0.1", "more"}, 0},
      {{"/d"}, 2},
      {{"/d", ""}, 2},
      {{"-d", "127.0.0.1"}, 2},
  };
  for (const Case &c : cases) {
    SetProgramArgs(c.args);
    EXPECT_EQ(Login().result, c.result) << c.args.size();
  }
  // The arguments belong to the whole program and would otherwise redirect the logins of later
  // tests.
  SetProgramArgs({});
}

// Three stages: the name fails but a cached address exists, the name fails with nothing cached,
// and the name resolves.
TEST_F(LoginTest, AServerNameFallsBackToItsLastAddress) {
  Write(kServerIni, "Server", "Address", "md.test");  // the name does not resolve now
  Write(kServerIni, "Server", "DirectIP", "127.0.0.1");
  EXPECT_EQ(Login(), (Outcome{0, ""}));
  Pump();
  EXPECT_EQ(Got(login_, WM_LOGIN_CONNECTING, 0), 1);
  // The message with 0 announces the first attempt and the one with 1 the attempt on the cached
  // address. A login that needs no fall-back sends no 1.
  EXPECT_EQ(Got(login_, WM_LOGIN_CONNECTING, 1), 1);
  EXPECT_EQ(Read(kServerIni, "Server", "dsAddr"), "127.0.0.1");
  EXPECT_EQ(Read(kServerIni, "Server", "DirectIP"), "127.0.0.1");

  // Without a cached address there is nothing to fall back to.
  Write(kServerIni, "Server", "DirectIP", "");
  EXPECT_EQ(Login(), (Outcome{2, "服务器连接失败。"}));

  // A name that resolves: its address is cached for next time.
  Name("md.test", "127.0.0.1");
  EXPECT_EQ(Login(), (Outcome{0, ""}));
  // The setting was emptied above, so this value must have been written by the login that resolved
  // the name.
  EXPECT_EQ(Read(kServerIni, "Server", "DirectIP"), "127.0.0.1");
  EXPECT_EQ(Read(kServerIni, "Server", "dsAddr"), "127.0.0.1");
}
