// The real-time client end to end: its login through each proxy and the
// relay, quotes of subscribed instruments into the market tables, the
// markets' clocks and status, and what it asks of the information client.
#include <memory>
#include <thread>

#include "client/marketdata/tests/DataFixtures.h"
#include "foundation/MarketClock.h"
#include "marketdata/ReferMgr.h"
#include "netclient/LoginInfo.h"
#include "netclient/QuoteNotify.h"
#include "netclient/RealDataClnt.h"
#include "tools/mdserver/RealServer.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using mdserver::ProxyKind;

namespace {

constexpr uint32_t kSession = 0x0BADF00D;

// Takes ints so that a value such as port >> 8 needs no cast, and appends byte by byte so that
// zeros survive: Bytes({127, 0, 0, 1}) is four bytes long, where a C string would end after the
// first.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}
// High byte first, as SOCKS expects a port: 8080 (0x1F90) becomes 1F 90.
std::string PortBytes(uint16_t port) { return Bytes({port >> 8, port & 0xFF}); }

class RealDataFeedTest : public logintest::LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(real_.Start());
    UseRealServer(real_.Port());
    LoginSessionId = kSession;
  }
  // The pointer is cleared first because a test may have aimed it at a client on its own stack,
  // which is gone by now. The proxy goes before the server it tunnels to.
  void TearDown() override {
    pNormalClnt = nullptr;
    proxy_.reset();
    real_.Stop();
    fixtures::MarketTableScope::DeleteMarkets();
    LoginTest::TearDown();
  }
  // Indexes into MarketDataList follow from this universe: 0 is the market with id 1000 and 2 the
  // one with id 7000.
  void LoadUniverseMarkets() {
    LoginTest::LoadUniverseMarkets(universe_);
    ASSERT_EQ(MarketCount, 3);
  }
  void Connect(TRealDataClnt &client) {
    ASSERT_EQ(client.ConnectAndLogin("alice"), 1) << platform::GbkToUtf8(client.Message());
    ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  }
  // The 2026 messages the main window got, in order.
  std::vector<wintest::Logged> QuoteNotices() {
    // Built anew from the whole log on each call, so counts are cumulative within a test: one that
    // has seen two notices waits for four, not for two more.
    std::vector<wintest::Logged> out;
    for (const wintest::Logged &l : wintest::Log())
      if (l.hwnd == main_ && l.message == WM_QUOTE_NOTIFY) out.push_back(l);
    return out;
  }

  mdserver::Universe universe_ = mdserver::Universe::Small();
  // Initialised from universe_, which therefore has to stay declared above it.
  mdserver::RealServer real_{kSession, universe_};
  std::unique_ptr<mdserver::ProxyServer> proxy_;
};

// Each case logs in through a fresh proxy and compares the raw bytes the client sent it, then the
// address the proxy was made to connect to.
TEST_F(RealDataFeedTest, LoginGoesThroughEachProxyAndTheRelay) {
  const uint16_t port = real_.Port();
  // Address, then port, the order of a SOCKS5 request. SOCKS4 puts the port first, so its case
  // spells the bytes out itself.
  const std::string target = Bytes({127, 0, 0, 1}) + PortBytes(port);
  struct Case {
    const char *name;
    ProxyKind kind;
    int useProxy;
    bool cert;
    std::string handshake;
  };
  // A handshake is all the client's messages joined. Plain SOCKS5 is a 3-byte greeting and a
  // 10-byte connect request, 13 in all; a user and password change the offered method from 0 to 2
  // and put 14 bytes between them (1, 5, "proxy", 6, "secret"), making 27.
  const Case cases[] = {
      {"SOCKS5", ProxyKind::kSocks5, 1, false, Bytes({5, 1, 0}) + Bytes({5, 1, 0, 1}) + target},
      {"SOCKS5 with user and password", ProxyKind::kSocks5, 1, true,
       Bytes({5, 1, 2}) + Bytes({1, 5}) + "proxy" + Bytes({6}) + "secret" + Bytes({5, 1, 0, 1}) + target},
      {"SOCKS4", ProxyKind::kSocks4, 2, false, Bytes({4, 1}) + PortBytes(port) + Bytes({127, 0, 0, 1, 0})},
      {"HTTP with Basic", ProxyKind::kHttp, 3, true,
       "CONNECT 127.0.0.1:" + std::to_string(port) + " HTTP/1.0\r\nProxy-Authorization:Basic cHJveHk6c2VjcmV0\r\n\r\n"},
      {"relay", ProxyKind::kRelay, 0, false, "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Vexo/1.0\r\n\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    proxy_ = std::make_unique<mdserver::ProxyServer>(c.kind);
    ASSERT_TRUE(proxy_->Start());
    // The relay is asked for port 80 whatever the real port is, and connects to the upstream set
    // here. So its handshake names port 80 while the tunnel check below still sees the real port.
    if (c.kind == ProxyKind::kRelay) {
      proxy_->SetUpstream("127.0.0.1", port);
      UseRelay(proxy_->Port());
    } else {
      UseProxy(c.useProxy, proxy_->Port(), c.cert, "proxy", "secret");
      if (c.cert) proxy_->RequireAuth("proxy", "secret");
    }
    {
      // The inner scope ends the client before the settings are reset and before the next case
      // replaces the proxy under it.
      TRealDataClnt client;
      Connect(client);
      auto all = proxy_->Handshakes();
      ASSERT_FALSE(all.empty());
      EXPECT_EQ(all.back(), c.handshake);
      // Comparing the whole list also proves that just one tunnel was opened.
      EXPECT_EQ(proxy_->Tunnels(), std::vector<std::string>{"127.0.0.1:" + std::to_string(port)});
      // The tunnel carries the stream both ways.
      real_.Push(mdserver::StreamFrameBytes(mdserver::RecordBytes(50, "x"), mdserver::Packing::Plain, '#'));
      // The '#' frame raises the slow-network flag, which shows the way from server to client; the
      // accepted login has already shown the other way.
      ASSERT_TRUE(PumpUntil([&] { return client.IsSlowNetwork(); }));
    }
    // Without this reset the relay case, which sets no proxy of its own, would still find the HTTP
    // proxy of the case before it.
    Write(kUserIni, "ProxyServer", "UseProxy", "0");
    Write(kUserIni, "ProxyServer", "GreenWay", "0");
  }
}

TEST_F(RealDataFeedTest, AProxyRefusalFailsTheLoginWithItsText) {
  proxy_ = std::make_unique<mdserver::ProxyServer>(ProxyKind::kSocks5);
  ASSERT_TRUE(proxy_->Start());
  // Method 2 is user and password in SOCKS5. None were configured, so the login has to stop at the
  // proxy: result 0, the socket closed and the real server never reached.
  proxy_->ForceMethod(2);
  UseProxy(1, proxy_->Port());
  TRealDataClnt client;
  EXPECT_EQ(client.ConnectAndLogin("alice"), 0);
  EXPECT_STREQ(client.Message(), "代理服务器需要身份验证。");
  EXPECT_FALSE(client.IsOpen());
  EXPECT_FALSE(real_.LoggedIn());
}

TEST_F(RealDataFeedTest, ASubscriptionByIndexBringsThatInstrumentsQuotes) {
  LoadUniverseMarkets();
  TRealDataClnt client;
  Connect(client);
  // "al2406" of the futures exchange, and "000001" of the first stock
  // exchange, whose code the second one lists too.
  auto *keys = new EArray<STKMS>(0);
  // A key is the market's index and the instrument's index within it, so STKMS(2, 1) is instrument
  // 1 of the market with id 7000.
  keys->Add(STKMS(2, 1));
  keys->Add(STKMS(0, 2));
  ASSERT_EQ(client.Subscribe(keys, 2), 0);
  // The login counts as the first frame received, the subscription as the second. Pushing earlier
  // would find nothing subscribed.
  ASSERT_TRUE(real_.WaitFor(2, 3000));

  mdserver::Quote5 q;
  q.time = 93001;
  q.high = q.low = q.last = 18950;
  q.volume = 12;
  // Prices step away from the middle by 10 a level: at i = 4 the bid is 18900 and the ask 19000,
  // the value checked below.
  for (int i = 0; i < 5; ++i) {
    q.bids[i] = {18940 - 10 * i, 3u + i};
    q.asks[i] = {18960 + 10 * i, 4u + i};
  }
  EXPECT_FALSE(real_.PushQuote(7000, 0, q));  // not subscribed
  ASSERT_TRUE(real_.PushQuote(7000, 1, q, mdserver::Packing::Zlib));
  // Only the last price changes, which is enough to tell the second quote from the first in the
  // tables.
  q.last = 1234;
  ASSERT_TRUE(real_.PushQuote(1000, 2, q, mdserver::Packing::Lzw));
  ASSERT_TRUE(PumpUntil([&] { return QuoteNotices().size() == 2; }));

  const TMarketData &shfe = *MarketDataList[2];
  // The unary plus passes a plain value, because EXPECT_EQ takes its arguments by reference and
  // would otherwise bind to the table's field itself.
  EXPECT_EQ(+shfe.realData[1].last, 18950);
  EXPECT_EQ(+shfe.realData[1].volume, 12.0);
  EXPECT_EQ(+shfe.realData[1].ask[4].price, 19000);
  EXPECT_EQ(+shfe.realData[0].last, 0);
  EXPECT_EQ(+MarketDataList[0]->realData[2].last, 1234);
  // This market lists the same code "000001", so a quote filed by code instead of by market would
  // show up here.
  EXPECT_EQ(+MarketDataList[1]->realData[0].last, 0);
  const auto notices = QuoteNotices();
  const auto *first = reinterpret_cast<const QuoteNotifyEntry *>(notices[0].lParam);
  // The word packs 1 above bit 16 and 5 below it, 65541 in all; lParam holds the address of the
  // entry.
  EXPECT_EQ(notices[0].wParam, WPARAM{1} << 16 | 5);
  EXPECT_EQ(first->key.market, 2);
  EXPECT_EQ(first->key.index, 1);
  EXPECT_EQ(first->flags & kQuoteTrade, kQuoteTrade);
  EXPECT_FALSE(Got(main_, WM_CONNECTION_STATE) > 0);
}

TEST_F(RealDataFeedTest, ClockAndStatusRecordsSetTheMarketClockInOrder) {
  LoadUniverseMarkets();
  TMarketData &shfe = *MarketDataList[2];
  // A known start, one minute before the first tick and with status 2, so that each later change
  // can be seen.
  shfe.SetMarketTime(CDateTime(2026, 3, 10, 9, 29, 0));
  shfe.marketState = 2;
  TRealDataClnt client;
  Connect(client);
  auto notices = [&] {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const wintest::Logged &l : QuoteNotices()) out.emplace_back(l.wParam, l.lParam);
    return out;
  };
  using Posts = std::vector<std::pair<WPARAM, LPARAM>>;
  const WPARAM kClock = 2, kStatus = 3;

  // Times are written as hhmmss, so one second after 92959 is 09:30:00. The clock notice carries
  // minutes since midnight, 9 * 60 + 30 = 570.
  real_.SetClock(7000, 20260310, 92959);
  real_.AdvanceClock(1);
  ASSERT_TRUE(PumpUntil([&] { return notices().size() == 1; }));
  EXPECT_EQ(notices(), (Posts{{kClock, 9 * 60 + 30}}));
  EXPECT_EQ(MarketClock, CReferMgr::Instance()->MarketToGmt(2, CDateTime(2026, 3, 10, 9, 30, 0).ToPacked()));

  real_.SetStatus(7000, 0);  // closed
  ASSERT_TRUE(PumpUntil([&] { return notices().size() == 2; }));
  // The low byte is the new status, the next the market's index, the third the status before: 0, 2
  // and 2 here. The reopening below swaps the two statuses and gives 2, 2 and 0.
  EXPECT_EQ(notices().back(), (std::pair<WPARAM, LPARAM>{kStatus, 0 | 2 << 8 | 2 << 16}));

  // The next morning: the day opens (status 2) before the clock moves.
  real_.AdvanceClock(24 * 3600);
  ASSERT_TRUE(PumpUntil([&] { return notices().size() == 4; }));
  const Posts all = notices();
  EXPECT_EQ(Posts(all.begin() + 2, all.end()), (Posts{{kStatus, 2 | 2 << 8 | 0 << 16}, {kClock, 9 * 60 + 30}}));
  EXPECT_EQ(shfe.newDay, 1);
  EXPECT_EQ(shfe.marketState, 2);
  EXPECT_EQ(MarketClock, CReferMgr::Instance()->MarketToGmt(2, CDateTime(2026, 3, 11, 9, 30, 0).ToPacked()));
}

TEST_F(RealDataFeedTest, SlowNetworkAndMessageNoticesAskTheInformationServer) {
  Write("..\\cfg\\Setting.ini", "Parameter", "EnableWebMsg", "1");
  TNormalClnt info;
  // This client reports a successful login with 0, where the real-time one returns 1. The join
  // makes sure it is running before pNormalClnt hands it to the rest of the code.
  std::thread worker([&] {
    ASSERT_EQ(info.ConnectAndLogin(nullptr), 0);
    ASSERT_EQ(info.StartAsync(), 1);
  });
  worker.join();
  pNormalClnt = &info;
  TRealDataClnt client;
  Connect(client);
  // The system-message requests (message type 120) by their mode.
  auto modes = [&] {
    // Collects every such request since the start of the test. The size check keeps GetU16 from
    // reading past a body shorter than two bytes.
    std::vector<uint16_t> out;
    for (const mdserver::ReceivedFrame &f : server_.Received())
      if (f.frame.type == 120 && f.frame.body.size() >= 2) out.push_back(mdserver::GetU16(f.frame.body, 0));
    return out;
  };
  real_.Push(mdserver::StreamFrameBytes(mdserver::RecordBytes(50, ""), mdserver::Packing::Plain, '#'));
  ASSERT_TRUE(PumpUntil([&] { return modes().size() == 1; }));
  EXPECT_EQ(modes(), std::vector<uint16_t>{3});
  // A second notice inside 45 minutes asks nothing; a message notice asks
  // for what was pushed.
  real_.Push(mdserver::StreamFrameBytes(mdserver::RecordBytes(50, ""), mdserver::Packing::Plain, '#') +
             mdserver::StreamFrameBytes(mdserver::RecordBytes(30, "")));
  // The slow-network frame comes first in the segment, so if it had asked again the second mode
  // would be 3 and not 2.
  ASSERT_TRUE(PumpUntil([&] { return modes().size() == 2; }));
  EXPECT_EQ(modes(), (std::vector<uint16_t>{3, 2}));
}

}  // namespace
