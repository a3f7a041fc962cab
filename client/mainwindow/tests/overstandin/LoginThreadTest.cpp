// The login thread and the re-login thread against the stand-ins: a whole
// online start, a re-login after both connections dropped, and the ways
// both threads are cut short from the GUI thread.
#include "netclient/InfoRequestQueue.h"
#include "mainwindow/tests/overstandin/LoginThreadFixture.h"

using namespace loginthreadtest;

namespace {

// Holds the re-login just before it installs its clients, until told.
class HeldReLogin : public ReLoginThread {
 public:
  std::atomic<bool> reached{false};
  std::atomic<bool> release{false};

 protected:
  void BeforeInstall() override {
    reached = true;
    while (!release) Sleep(1);
  }
};

class LoginThreads : public LoginThreadTest {
 public:
  // The first login as the login window runs it, to WM_LOGIN_DONE.
  void OnlineStart() {
    LoginThread thread(login_, false);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(PumpUntil([&] { return Got(login_, WM_LOGIN_DONE) + Got(login_, WM_LOGIN_FAILED) > 0; }, 10000));
    thread.Stop();
    ASSERT_EQ(Got(login_, WM_LOGIN_DONE), 1);
  }
  static bool Installed() {
    ClientsLock lock;
    return AsyncNormalClnt() && pRealDataClnt && pRealDataClnt->IsOpen();
  }
};

TEST_F(LoginThreads, AnOnlineStartThenAReLoginAfterBothLinksDropped) {
  OnlineStart();
  EXPECT_EQ(Got(login_, WM_RELOGIN_DONE), 1);
  EXPECT_EQ(Got(login_, WM_LOGIN_VERSION, 0), 1);
  EXPECT_EQ(Got(login_, WM_LOGIN_SYNC), 2);
  EXPECT_EQ(Got(login_, WM_LOGIN_DATA_INIT), 2);
  ASSERT_NE(host_.loader, nullptr);
  EXPECT_EQ(MarketCount, 2);
  {
    ClientsLock lock;
    ASSERT_NE(AsyncNormalClnt(), nullptr);
    ASSERT_NE(pRealDataClnt, nullptr);
  }
  // The main window connects the real-time client once the window closed.
  ASSERT_EQ(pRealDataClnt->ConnectAndLogin(host_.AccountUserName().c_str()), 1);
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));

  // Both stand-ins drop their connections and come back on the same ports.
  const uint16_t infoPort = server_.Port(), realPort = real_.Port();
  server_.Stop();
  real_.Stop();
  ASSERT_TRUE(PumpUntil([&] { return Got(main_, WM_CONNECTION_STATE, 0) >= 2; }));
  DeleteClients();  // the main window's answer to 2527
  EXPECT_EQ(pNormalClnt, nullptr);
  EXPECT_EQ(pRealDataClnt, nullptr);
  ASSERT_TRUE(server_.Start({"127.0.0.1"}, infoPort));
  ASSERT_TRUE(real_.Start({"127.0.0.1"}, realPort));

  ReLoginThread relogin;
  ASSERT_TRUE(relogin.Start());
  ASSERT_TRUE(PumpUntil([&] { return Got(main_, WM_RELOGIN_DONE) + Got(main_, WM_LOGIN_FAILED) > 0; }, 10000));
  relogin.Stop();
  ASSERT_EQ(Got(main_, WM_RELOGIN_DONE), 1);
  EXPECT_TRUE(Installed());
  EXPECT_EQ(relogin.HeldNormalClnt(), nullptr);
  EXPECT_EQ(relogin.HeldRealDataClnt(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  EXPECT_EQ(real_.LoginUser(), "alice");
}

TEST_F(LoginThreads, AReLoginInstallsNothingUnlessBothClientsAreIn) {
  // The real-time server is down: the information client stays with the thread.
  real_.Stop();
  {
    ReLoginThread relogin;
    ASSERT_TRUE(relogin.Start());
    ASSERT_TRUE(PumpUntil([&] { return Got(main_, WM_LOGIN_FAILED) > 0; }, 10000));
    relogin.Stop();
    EXPECT_EQ(Got(main_, WM_RELOGIN_DONE), 0);
    EXPECT_EQ(pNormalClnt, nullptr);
    EXPECT_EQ(pRealDataClnt, nullptr);
    EXPECT_NE(relogin.HeldNormalClnt(), nullptr);
    EXPECT_EQ(relogin.HeldRealDataClnt(), nullptr);
  }
  // Stopped after both logins and before the hand-over: both stay with it.
  ASSERT_TRUE(real_.Start());
  Write(kServerIni, "Server", "Port2", std::to_string(real_.Port()));
  wintest::Log().clear();
  HeldReLogin held;
  ASSERT_TRUE(held.Start());
  ASSERT_TRUE(PumpUntil([&] { return held.reached.load(); }, 10000));
  std::thread stopper([&] { held.Stop(); });
  PumpUntil([] { return false; }, 50);  // the running flag is cleared meanwhile
  held.release = true;
  stopper.join();
  ASSERT_TRUE(PumpUntil([&] { return Got(main_, WM_LOGIN_FAILED) > 0; }));
  EXPECT_EQ(Got(main_, WM_RELOGIN_DONE), 0);
  EXPECT_EQ(pNormalClnt, nullptr);
  EXPECT_EQ(pRealDataClnt, nullptr);
  EXPECT_NE(held.HeldNormalClnt(), nullptr);
  EXPECT_NE(held.HeldRealDataClnt(), nullptr);
}

// A server that never answers keeps both threads in a blocking receive;
// the GUI thread's abort ends them through their failure paths.
TEST_F(LoginThreads, AbortFromTheGuiThreadEndsAThreadStuckInALogin) {
  Write(kServerIni, "Server", "Port", std::to_string(silent_.Port()));
  LoginThread login(login_, false);
  ASSERT_TRUE(login.Start());
  ASSERT_TRUE(PumpUntil([&] { return Got(login_, WM_LOGIN_CONNECTING) > 0; }));
  Sleep(100);
  login.Abort();
  ASSERT_TRUE(PumpUntil([&] { return Got(login_, WM_LOGIN_FAILED) > 0; }));
  EXPECT_EQ(Got(login_, WM_LOGIN_DONE), 0);
  EXPECT_EQ(pNormalClnt, nullptr);

  ReLoginThread relogin;
  ASSERT_TRUE(relogin.Start());
  Sleep(100);
  relogin.Abort();
  ASSERT_TRUE(PumpUntil([&] { return Got(main_, WM_LOGIN_FAILED) > 0; }));
  EXPECT_EQ(Got(main_, WM_RELOGIN_DONE), 0);
  EXPECT_EQ(relogin.HeldNormalClnt(), nullptr);
  EXPECT_EQ(pNormalClnt, nullptr);
}

// An abort that comes before the thread has made its socket must still end
// it: the socket made after the abort's first pass is closed by a later one.
TEST_F(LoginThreads, AnAbortRightAfterTheStartEndsBothThreads) {
  Write(kServerIni, "Server", "Port", std::to_string(silent_.Port()));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    LoginThread login(login_, false);
    ASSERT_TRUE(login.Start());
    if (round % 2) Sleep(static_cast<DWORD>(round));
    login.Abort();
    ReLoginThread relogin;
    ASSERT_TRUE(relogin.Start());
    if (round % 2) Sleep(static_cast<DWORD>(round));
    relogin.Abort();
    EXPECT_EQ(relogin.HeldNormalClnt(), nullptr);
  }
  Pump();
  EXPECT_EQ(Got(login_, WM_LOGIN_DONE), 0);
  EXPECT_EQ(Got(main_, WM_RELOGIN_DONE), 0);
  EXPECT_EQ(pNormalClnt, nullptr);
}

TEST_F(LoginThreads, AReconnectionFromTheLoginWindowDownloadsNothing) {
  LoginThread thread(login_, true);
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(PumpUntil([&] { return Got(login_, WM_LOGIN_DONE) + Got(login_, WM_LOGIN_FAILED) > 0; }, 10000));
  thread.Stop();
  EXPECT_EQ(Got(login_, WM_LOGIN_DONE), 1);
  EXPECT_EQ(Got(login_, WM_LOGIN_VERSION), 0);
  EXPECT_EQ(Got(login_, WM_LOGIN_CONFIG_STEP), 0);
  EXPECT_EQ(host_.loader, nullptr);
  for (const mdserver::ReceivedFrame &f : server_.Received()) EXPECT_NE(f.frame.type, 206) << "no file downloads";
  ClientsLock lock;
  EXPECT_NE(AsyncNormalClnt(), nullptr);
  EXPECT_NE(pRealDataClnt, nullptr);
}

// While a login thread logs a client in, the GUI thread's request queue
// leaves it alone; the same client takes requests once it is asynchronous.
TEST_F(LoginThreads, TheRequestQueueSendsOnlyOnAHandedOverClient) {
  ClearRequestQueue();
  ReplaceNormalClnt(new TNormalClnt);
  ASSERT_EQ(pNormalClnt->ConnectAndLogin(login_), 0);
  const uint16_t sequence = pNormalClnt->Sequence();
  const size_t before = server_.Received().size();
  const char first[12] = "pw-2", second[12] = "pw-3";
  TNormalClnt::RequestPasswordChange(first);
  EXPECT_EQ(pNormalClnt->Sequence(), sequence) << "nothing was framed on the blocking client";
  ASSERT_EQ(StartNormalClntAsync(), 1);
  TNormalClnt::RequestPasswordChange(second);
  EXPECT_EQ(pNormalClnt->Sequence(), sequence + 1);
  EXPECT_TRUE(server_.WaitForFrames(before + 1, 3000));
  ClearRequestQueue();
}

}  // namespace
