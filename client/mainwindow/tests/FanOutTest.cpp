// The quote road through the main window: the fan-out's order with its
// latency stages, the automated orders only for kind 5 without the
// unchanged flag, the day roll of the alerts, the link's contract codes,
// every quote of a contract the link's peer subscribed going to the peer,
// and a quote pushed by the stand-in reaching the views.
#include <cstring>

#include "mainwindow/LinkContracts.h"
#include "news/AlarmWindows.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "marketdata/tests/MarketFixtures.h"
#include "foundation/ConfigureMgr.h"
#include "netclient/LocalLink.h"
#include "netclient/QuoteNotify.h"
#include "netclient/tests/LinkPeer.h"
#include "netclient/RealDataClnt.h"
#include "netclient/TimeRecorder.h"
#include "trading/TradeLists.h"

using namespace frametest;

namespace {

using FanOut = LiveFrame;

// One futures market of two contracts with their trading codes.
void LoadSugarFutures() {
  platform::testing::TempDir::Write("../cfg/Trading.ini", fixtures::IniText({"[Option]"}));
  fixtures::WriteNameTable("ZC", {fixtures::MakeStock(0, "SR1405", "A"), fixtures::MakeStock(0, "SR1409", "B")});
  fixtures::WriteTradingCodes("ZC", {"SR1405", "SR1409"});
  fixtures::LoadMarkets({fixtures::MakeMarket(2400, 1, "ZC", 8, 4, 900, 1500, {{100, "A", {}}})});
  RegisterFuturesMarket(0);
}

}  // namespace

TEST_F(FanOut, AQuoteGoesOutInOrderWithItsSevenStages) {
  const STKPTR key(0, 0, 1);
  TimeRecorder::Instance()->Start();
  NotifyQuote(key, kQuoteLastChanged, 5);
  TimeRecorder::Instance()->Stop();
  EXPECT_EQ(log_, (std::vector<std::string>{"stage 1", "view 0", "stage 2", "auto orders", "stage 3", "order panel",
                                            "stage 4", "alerts", "stage 5", "stage 6", "quote row", "stage 7"}));
  ASSERT_EQ(view_->calls.size(), 1u);
  EXPECT_EQ(view_->calls[0].key, static_cast<uint32_t>(key));
  EXPECT_EQ(view_->calls[0].b, static_cast<intptr_t>(kQuoteLastChanged));
  std::vector<int> stages;
  for (const auto &s : TimeRecorder::Instance()->Stamps(0)) stages.push_back(s.stage);
  ASSERT_GE(stages.size(), 7u);
  EXPECT_EQ(std::vector<int>(stages.end() - 7, stages.end()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

  // The unchanged flag, and kind 6, skip only the automated orders.
  for (auto [flags, kind] : {std::pair<uint32_t, uint16_t>{kQuoteUnchanged, 5}, {kQuoteLastChanged, 6}}) {
    log_.clear();
    NotifyQuote(key, flags, kind);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "auto orders"), 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "view 0"), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "alerts"), 1);
  }
  // An address outside the ring is no quote.
  QuoteNotifyEntry stray;
  log_.clear();
  SendMessageA(frame_->Handle(), WM_QUOTE_NOTIFY, 1u << 16 | 5, reinterpret_cast<LPARAM>(&stray));
  EXPECT_TRUE(log_.empty());
}

TEST_F(FanOut, MidnightInBeijingClearsTheFiredAlertsOnce) {
  ASSERT_NE(Alarm, nullptr);
  AlarmData alert;
  alert.key = STKPTR(0, 0, 2);
  Alarm->Alerts.push_back(alert);
  auto fire = [] { Alarm->Alerts[0].fired = 1; };
  fire();
  Clock(959);  // the first clock compares with 0 (08:00): no roll
  EXPECT_EQ(Alarm->Alerts[0].fired, 1u);
  Clock(960);
  EXPECT_EQ(Alarm->Alerts[0].fired, 0u);
  EXPECT_EQ(frame_->ClockMinute, 960);
  fire();
  Clock(961);
  Clock(958);
  Clock(959);
  EXPECT_EQ(Alarm->Alerts[0].fired, 1u) << "958 then 959 is no new day";
}

TEST_F(FanOut, AQuotePushedByTheServerReachesTheViews) {
  view_->instruments = {STKMS(0, 1)};
  SendMessageA(frame_->Handle(), WM_REBUILD_SUBSCRIPTIONS, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return !real_.LastSubscription().keys.empty(); }));
  mdserver::Quote5 quote;
  quote.time = 93001;
  quote.high = quote.low = quote.last = 1234;
  quote.volume = 12;
  ASSERT_TRUE(real_.PushQuote(1000, 1, quote));
  ASSERT_TRUE(PumpUntil([&] { return !view_->calls.empty(); }, 5000));
  EXPECT_EQ(view_->calls[0].code, 0);
  EXPECT_EQ(STKPTR(view_->calls[0].key).index, 1);
}

// The positions' instruments join the list the trading asks for.
TEST_F(FanOut, ThePositionsInstrumentsAreSubscribed) {
  frame_->RebuildSubscriptions(true);
  ASSERT_TRUE(PumpUntil([&] { return !real_.LastSubscription().keys.empty(); }));
  const size_t before = real_.LastSubscription().keys.size();
  InvestorPosition_Lite position{};
  std::strcpy(position.ContractId, "x");
  position.Key = static_cast<uint32_t>(STKPTR(0, 0, 1));
  PositionList.Add(position);
  frame_->RebuildSubscriptions(true);
  const bool asked = PumpUntil([&] { return real_.LastSubscription().keys.size() > before; });
  PositionList.Clear();
  EXPECT_TRUE(asked);
}

// An alert crossed by a pushed quote: the main window shows the
// fired-alerts window with its row.
TEST_F(FanOut, AQuoteCrossingAnAlertShowsTheFiredAlert) {
  ASSERT_NE(Alarm, nullptr);
  AlarmData alert;
  alert.key = STKPTR(0, 0, 1);
  for (uint32_t &t : alert.thresholds) t = kAlarmUnset;
  alert.thresholds[kAlarmPriceAbove] = 1200;
  ASSERT_GE(Alarm->AddAlert(alert), 0);
  SendMessageA(frame_->Handle(), WM_REBUILD_SUBSCRIPTIONS, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return !real_.LastSubscription().keys.empty(); }));
  mdserver::Quote5 quote;
  quote.time = 93001;
  quote.high = quote.low = quote.last = 1234;
  quote.volume = 12;
  ASSERT_TRUE(real_.PushQuote(1000, 1, quote));
  ASSERT_TRUE(PumpUntil([&] { return AlarmWin && AlarmWin->Visible(); }, 5000));
  EXPECT_NE(Alarm->Alerts.back().fired, 0u);
  EXPECT_EQ(AlarmWin->Grid->Cells(1, 1), "name 600036(600036)");
  EXPECT_EQ(AlarmWin->Grid->Cells(2, 1).substr(0, 14), "价格高于或等于");
}

TEST(LinkContracts, AFiveCharacterCodeIsTriedWithAOneAfterItsLetters) {
  platform::testing::TempDir dir;
  fixtures::MarketTableScope table;
  LoadSugarFutures();
  EXPECT_EQ(FindLinkContract("SR405"), &MarketDataList[0]->stockInfo[0]);
  EXPECT_EQ(FindLinkContract("SR1409"), &MarketDataList[0]->stockInfo[1]);
  EXPECT_EQ(FindLinkContract("SR406"), nullptr);
  EXPECT_EQ(FindLinkContract(""), nullptr);
}

// The peer subscribed SR1405: it gets the quote at once and then every
// later one, not only the first.
TEST_F(FrameTest, EveryQuoteOfASubscribedContractGoesToTheLinksPeer) {
  fixtures::MarketTableScope table;
  LoadSugarFutures();
  const uint16_t port = linktest::FreeUdpPort();
  ConfigureMgr::Instance()->WriteInt(7, "Parameter", "Linkport", port);
  frame_ = new TMFrame(Application);
  ASSERT_TRUE(StartLinkThread());
  linktest::UdpPeer peer;
  peer.SendTo(port, std::string("LOG|", 4) + linktest::Bytes(uint32_t{5}));
  ASSERT_EQ(peer.Receive().substr(0, 4), "ACP|");
  LinkSubscription item{};
  std::strcpy(item.code, "SR1405");
  peer.SendTo(port, std::string("SSB|", 4) + linktest::Bytes(item));
  ASSERT_TRUE(PumpUntil([&] { return !frame_->LinkQuoteKeys.empty(); }));
  auto quoted = [&] {
    const std::string datagram = peer.Receive();
    return datagram.size() > 8 && datagram.substr(0, 4) == "QTE|" ? std::string(datagram.c_str() + 8) : std::string();
  };
  EXPECT_EQ(quoted(), "SR1405") << "at once";
  peer.SetTimeout(1000);
  for (int i = 0; i < 2; ++i) {
    NotifyQuote(STKPTR(0, 0, 0), kQuoteLastChanged, 5);
    EXPECT_EQ(quoted(), "SR1405") << "quote " << i;
  }
  NotifyQuote(STKPTR(0, 0, 1), kQuoteLastChanged, 5);
  EXPECT_EQ(quoted(), "") << "SR1409 was not subscribed";
  StopLinkThread();
}
