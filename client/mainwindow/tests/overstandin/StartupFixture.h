// The start-up transfers against the stand-in: a logged-in client in
// blocking mode, the stand-in's start-up data, a stand-in updater that only
// records its command line, and readers of what the client sent.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "marketdata/tests/MarketFixtures.h"
#include "netclient/Startup.h"
#include "tools/mdserver/StartupData.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

namespace startuptest {

inline std::string U16(uint16_t v) {
  std::string s;
  mdserver::PutU16(s, v);
  return s;
}
inline std::string U32(uint32_t v) {
  std::string s;
  mdserver::PutU32(s, v);
  return s;
}
inline std::string Field(const std::string &text, size_t size) {
  std::string f = text.substr(0, size);
  f.resize(size, '\0');
  return f;
}

// A class of the table with one session.
inline mdserver::TableClass Class(uint8_t code, const std::string &key) {
  mdserver::TableClass c;
  c.code = code;
  c.text = "class " + key;
  c.key = key;
  c.sessions = {{930, 1130}, {1300, 1500}};
  return c;
}

// Instruments "<prefix>0000" to "<prefix>(n-1)".
inline std::vector<std::string> Entries(const std::string &prefix, int n, uint8_t cls = 0) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%s%04d", prefix.c_str(), i);
    out.push_back(mdserver::NameEntryBytes(cls, code, std::string("name ") + code + "  "));
  }
  return out;
}

class StartupTest : public logintest::LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    ClearMarketTable();
    MarketCount = 0;
  }
  void TearDown() override {
    fixtures::MarketTableScope::DeleteMarkets();
    delete pNormalClnt;
    pNormalClnt = nullptr;
    LoginTest::TearDown();
  }

  // The stand-in answers the start-up transfers from the data.
  void Serve(const mdserver::StartupData &data) {
    server_.SetDataAnswerer([data](const mdserver::Frame &request) { return mdserver::StartupAnswer(data, request); });
  }

  // A client that has logged in, in pNormalClnt.
  TNormalClnt &LoggedIn() {
    delete pNormalClnt;
    pNormalClnt = new TNormalClnt;
    EXPECT_EQ(pNormalClnt->ConnectAndLogin(login_), 0) << pNormalClnt->Message();
    return *pNormalClnt;
  }

  // The frames the client sent of one message type, in order.
  std::vector<std::string> Sent(uint8_t type) const {
    std::vector<std::string> bodies;
    for (const mdserver::ReceivedFrame &f : server_.Received())
      if (f.frame.type == type) bodies.push_back(f.frame.body);
    return bodies;
  }

  // The stand-in updater: a script that writes its arguments to
  // "updater.log" and does nothing else.
  static void InstallUpdater() {
    platform::testing::TempDir::Write(kUpdaterName,
                                      "#!/bin/sh\nprintf '%s\\n' \"$@\" > updater.tmp && mv updater.tmp updater.log\n");
    std::filesystem::permissions(kUpdaterName, std::filesystem::perms::owner_all);
  }
  static std::string UpdaterLog(int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!std::filesystem::exists("updater.log") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return platform::testing::TempDir::Read("updater.log");
  }

  // The markets of the stand-in as local market objects, as the loader
  // makes them from the table.
  static void LoadLocalMarkets(const std::vector<MKTINFO> &markets) {
    TNormalClnt *client = pNormalClnt;
    pNormalClnt = nullptr;  // from the local files only
    fixtures::LoadMarkets(markets);
    pNormalClnt = client;
  }
};

}  // namespace startuptest
