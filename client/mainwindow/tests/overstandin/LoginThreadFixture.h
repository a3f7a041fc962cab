// The login threads and the login window against the stand-ins: the main
// window's connect and real-time steps (client/mainwindow/LoginSteps.h)
// over the real clients; an information server serving a small start-up; a
// real-time server; a listener that takes connections and never answers.
#pragma once

#include <string>

#include "analytics/DataCenter.h"
#include "mainwindow/LoginSteps.h"
#include "marketdata/TDataIO.h"
#include "netclient/LoginHost.h"
#include "netclient/LoginThread.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RealDataClnt.h"
#include "netclient/login/TClientRight.h"
#include "platform/win/WinTime.h"
#include "tools/mdserver/RealServer.h"
#include "mainwindow/tests/overstandin/StartupFixture.h"

namespace loginthreadtest {

constexpr uint32_t kSession = 0x0BADF00D;

// The main window's part of a login: its two steps as it runs them.
class TestMainWindow : public LoginHost {
 public:
  int ConnectInfoServer(HWND progress, bool relogin) override { return ConnectInfoServerStep(progress, relogin); }
  int StartRealTimeData(HWND progress, bool relogin) override { return StartRealTimeStep(progress, relogin, loader); }
  std::string AccountUserName() override { return "alice"; }
  void StartWebNews() override { ++newsFetches; }
  void LoadInfoServerList(int network) override { lastNetwork = network; }

  TDataIO *loader = nullptr;
  int newsFetches = 0;
  int lastNetwork = 0;
};

// A listener that completes every connection and never answers.
class SilentServer {
 public:
  bool Start() {
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socket_, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || listen(socket_, 5) != 0) return false;
    int length = sizeof at;
    getsockname(socket_, reinterpret_cast<sockaddr *>(&at), &length);
    port_ = ntohs(at.sin_port);
    return true;
  }
  void Stop() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  uint16_t Port() const { return port_; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  uint16_t port_ = 0;
};

// A stock market of three instruments and a futures market of two.
inline mdserver::StartupData SmallStart() {
  mdserver::StartupData d;
  d.version = 1021;
  mdserver::TableMarket sh;
  sh.id = 1000;
  sh.name = "上海";
  sh.folder = "sh";
  sh.capacity = 100;
  sh.classes = {startuptest::Class(10, "A")};
  mdserver::TableMarket fu;
  fu.id = 7000;
  fu.kind = 1;
  fu.name = "期货";
  fu.folder = "shfe";
  fu.capacity = 50;
  fu.open = 900;
  fu.classes = {startuptest::Class(100, "F")};
  d.markets = {sh, fu};
  d.files["sysdnlst.ini"] = {fixtures::IniText({"[SYSCFG]"}), 2024031508};
  d.names[1000].entries = startuptest::Entries("6", 3);
  d.names[7000].entries = startuptest::Entries("cu", 2);
  return d;
}

// Today as yyyymmdd, for the speed-test date that asks for no test.
inline std::string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
  return date;
}

class LoginThreadTest : public startuptest::StartupTest {
 public:
  void SetUp() override {
    StartupTest::SetUp();
    Serve(SmallStart());
    platform::testing::TempDir::Write("version.txt", "1021");
    // The installation's system indicators, which the main window loads,
    // with the setting that holds their key.
    platform::testing::TempDir::Write("../cfg/VxIndexS.dat",
                                      platform::testing::TempDir::Read(VEXON_SYSTEM_LIBRARY));
    platform::testing::TempDir::Write("../cfg/Setting.ini", platform::testing::TempDir::Read(VEXON_SYSTEM_SETTINGS));
    ASSERT_TRUE(real_.Start());
    ASSERT_TRUE(silent_.Start());
    Write(kServerIni, "Server", "Port2", std::to_string(real_.Port()));
    Write(kServerIni, "SpeedTest", "LastSpeedTestData", Today());
    SetLoginHost(&host_);
    savedApplication_ = Application;
    Application = new TApplication(nullptr);
    TClientRight::NewServerCycle = true;
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // The failure texts sent to the recording window are the test's to free.
    Pump();
    for (const wintest::Logged &l : wintest::Log())
      if (l.hwnd == login_ && l.message == WM_LOGIN_FAILED) delete[] reinterpret_cast<char *>(l.wParam);
    wintest::Log().clear();
    delete Application;
    Application = savedApplication_;
    SetLoginHost(nullptr);
    ReplaceRealDataClnt(nullptr);
    ReplaceNormalClnt(nullptr);
    delete host_.loader;
    host_.loader = nullptr;
    DataCenter::ReleaseAll();
    silent_.Stop();
    real_.Stop();
    platform::HeadlessMessageBoxes().Clear();
    StartupTest::TearDown();
  }

  // A row of the server list.
  static void Row(int i, const std::string &name, uint16_t port, int speed) {
    const std::string n = std::to_string(i);
    Write(kServerIni, "RIGHT", ("svraddr" + n).c_str(), "127.0.0.1");
    Write(kServerIni, "RIGHT", ("svrport" + n).c_str(), std::to_string(port));
    Write(kServerIni, "RIGHT", ("company" + n).c_str(), name);
    Write(kServerIni, "RIGHT", ("Speed" + n).c_str(), std::to_string(speed));
  }

  TestMainWindow host_;
  mdserver::RealServer real_{kSession};
  SilentServer silent_;
  TApplication *savedApplication_ = nullptr;
};

}  // namespace loginthreadtest
