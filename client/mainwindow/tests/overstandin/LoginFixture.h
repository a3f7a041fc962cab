// The terminal's information client against the stand-in: a run folder
// whose settings point at a stand-in on 127.0.0.1, an account the
// stand-in knows, and the markets of the stand-in's universe.
#pragma once

#include <string>
#include <vector>

#include "marketdata/MarketTable.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/MarketRights.h"
#include "netclient/NetMessages.h"
#include "netclient/TNormalClnt.h"
#include "netclient/tests/NetTestSupport.h"
#include "platform/win/Encoding.h"
#include "tools/mdserver/InfoServer.h"
#include "tools/mdserver/ProxyServer.h"
#include "tools/mdserver/Universe.h"

namespace logintest {

// A login's result code with the text the client holds afterwards. The defaulted equality compares
// both, so one EXPECT_EQ pins the pair.
struct Outcome {
  int result;
  std::string message;
  bool operator==(const Outcome &) const = default;
};

// Found by the test framework when a comparison fails. The text is converted for printing alone;
// the comparison uses the raw bytes.
inline std::ostream &operator<<(std::ostream &out, const Outcome &o) {
  return out << o.result << " \"" << platform::GbkToUtf8(o.message) << "\"";
}

class LoginTest : public nettest::NetTest {
 public:
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_TRUE(server_.Start());
    // The account is the "fix" setting followed by the user name: "vx" and "alice" reach the
    // server as "vxalice".
    server_.AddAccount("vxalice", "pw-1");
    Write("..\\cfg\\usersetting.ini", "UserInfo", "fix", "vx");
    Write(kServerIni, "Server", "Address", "127.0.0.1");
    Write(kServerIni, "Server", "Port", std::to_string(server_.Port()));
    Write(kUserIni, "Server", "UserName", "alice");
    Write(kUserIni, "Server", "Password", Protected("pw-1"));
    login_ = Create(WS_POPUP);
    ClearMarketTable();
    // Rights are asked for by index in this table, not by id: index 0 is market 1000 and index 2
    // is market 7000.
    MarketCount = 3;
    MarketInfo[0].id = 1000;
    MarketInfo[1].id = 1001;
    MarketInfo[2].id = 7000;
  }
  // The tables and rights are global, so they are cleared here to keep one test's login out of the
  // next.
  void TearDown() override {
    server_.Stop();
    ClearMarketTable();
    ClearRights();
    NetTest::TearDown();
  }

  Outcome Login(TNormalClnt &client) {
    const int result = client.ConnectAndLogin(login_);
    return {result, client.Message()};
  }
  // The client is gone when this returns. A test that looks at the connection or at LastLogin()
  // passes its own client instead.
  Outcome Login() {
    TNormalClnt client;
    return Login(client);
  }
  void UseProxy(int kind, uint16_t port, bool cert = false, const std::string &user = "",
                const std::string &password = "") {
    Write(kUserIni, "ProxyServer", "UseProxy", std::to_string(kind));
    Write(kUserIni, "ProxyServer", "Address", "127.0.0.1");
    Write(kUserIni, "ProxyServer", "Port", std::to_string(port));
    Write(kUserIni, "ProxyServer", "CertUser", cert ? "1" : "0");
    Write(kUserIni, "ProxyServer", "UserName", user);
    Write(kUserIni, "ProxyServer", "Password", Protected(password));
  }
  void UseRelay(uint16_t port) {
    Write(kUserIni, "ProxyServer", "GreenWay", "1");
    Write(kServerIni, "Server", "GC", "127.0.0.1");
    Write(kServerIni, "Server", "GCPort", std::to_string(port));
  }
  // The real-time client's server: a stand-in on 127.0.0.1.
  void UseRealServer(uint16_t port) {
    Write(kServerIni, "Server", "dsAddr", "127.0.0.1");
    Write(kServerIni, "Server", "Port2", std::to_string(port));
  }
  // The market tables the terminal holds after the information server
  // served the universe's name tables: its codes at their indices.
  static void LoadUniverseMarkets(const mdserver::Universe &universe) {
    std::vector<MKTINFO> markets;
    for (const mdserver::UniverseMarket &m : universe.markets) {
      std::vector<STKINFO> entries;
      // Entries are added in the order of the universe's codes, which is what keeps each code at
      // its index.
      for (const std::string &code : m.codes) entries.push_back(fixtures::MakeStock(0, code.c_str(), code.c_str()));
      fixtures::WriteNameTable(m.folder.c_str(), entries);
      markets.push_back(fixtures::MakeMarket(m.id, 1, m.folder.c_str(), 8, 8, 930, 1500,
                                             {{100, "A", {{930, 1130}, {1300, 1500}}}}));
    }
    fixtures::LoadMarkets(markets);
  }
  // A port on which nothing listens.
  static uint16_t DeadPort() {
    // A short-lived server obtains a port and gives it up again. The number is read before Stop(),
    // while the probe still holds it.
    mdserver::InfoServer probe;
    probe.Start();
    uint16_t port = probe.Port();
    probe.Stop();
    return port;
  }

 public:
  // Public because the refusal cases in LoginTest.cpp arrange the server from lambdas that hold a
  // LoginTest reference.
  mdserver::InfoServer server_;
  HWND login_ = nullptr;
};

}  // namespace logintest
