// The automated orders end to end: the main window built as the program's
// start builds it, logged in to the market data with the stop and the
// condition rights and to trading through the built plug-in, the broker's
// component stand-in and the broker server stand-in on loopback. Quotes
// pushed by the real-time stand-in reach the quote monitor through the
// window's own fan-out: a stop on the long position fires as an order task
// that the broker fills, the price conditions on the same contract fire
// after it in array order, the lists follow and the trade log holds every
// step; with the automatic-orders switch off nothing fires.
#include "mainwindow/tests/TraxilTradeFixture.h"

#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderTasks.h"
#include "trading/TradeCommon.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "tools/mdserver/InfoServer.h"
#include "tools/mdserver/RealServer.h"

using namespace traxiltest;

namespace {

class TraxilAutoOrders : public TraxilTrade {
 public:
  void TearDown() override {
    ConditionOrders.Clear();
    RebuildConditionIndex();
    ClearOrderTasks();
    TraxilTrade::TearDown();
  }

  // A buy of copper when the last price falls to the level, at the rule's
  // price of the quote.
  static ConditionOrder BuyAtOrBelow(double level, int32_t volume) {
    ConditionOrder o;
    std::memset(&o, 0, sizeof o);
    std::strcpy(o.ContractId, "cu2409");
    o.Direction = '0';
    o.OffsetFlag = '0';
    o.HedgeFlag = '1';
    o.TriggerKind = 1;
    o.TickCount = 2;  // as the stop: met by the second quote at the level
    o.PriceKind = 1;
    o.Volume = volume;
    o.TimeLimit = -1;
    o.Trigger = level;
    return o;
  }
  void AddCondition(const ConditionOrder &order) {
    ConditionOrder o = order;
    const CContractInfo *entry = FindContractInfo(o.ContractId);
    ASSERT_NE(entry, nullptr);
    o.Key = entry->Key;
    ConditionOrders.Add(o);
    RebuildConditionIndex();
    SaveConditionOrders();
  }

  // A quote of copper (index 0 of the futures market) at this last price,
  // with a book one tick either side, pushed by the real-time stand-in.
  void PushQuote(double last) {
    const int market = GetMarketIndex(7000);
    ASSERT_NE(market, 255);
    const STKPTR key(&MarketDataList[market]->stockInfo[0]);
    const double scale = GetStockInfo(key)->priceScale;
    mdserver::Quote5 q;
    q.time = 93001 + static_cast<uint32_t>(quotes_);
    q.high = q.low = q.last = static_cast<int32_t>(last * scale);
    q.volume = 100.0 + quotes_++;
    q.bids[0] = {static_cast<int32_t>((last - 10) * scale), 20};
    q.asks[0] = {static_cast<int32_t>((last + 10) * scale), 20};
    // By the code of the window's name table.
    ASSERT_TRUE(real_.PushFor(7000, 0, mdserver::Quote5RecordBytes(7000, "cu0000", q))) << "copper is subscribed";
    const double volume = q.volume;
    ASSERT_TRUE(PumpUntil([&] {
      const double stored = GetStockRealData(key)->volume;  // a packed record's field, read by value
      return stored == volume;
    }));
  }

  // The orders the broker was sent, in order: "<B|S><A|B> <volume>".
  std::vector<std::string> BrokerOrders() const {
    std::vector<std::string> out;
    for (const std::string &line : broker_->Journal()) {
      if (line.rfind("request <Send ID=\"2001\"", 0) != 0 && line.rfind("request <Send ID=\"2002\"", 0) != 0) continue;
      const std::string text = line.substr(std::strlen("request "));
      out.push_back(Attr(text, "BuyOrSale") + Attr(text, "OpenFlat") + " " + Attr(text, "OrderNum"));
    }
    return out;
  }
  // The host's trade log of the trade date in the investor's folder (the
  // broker's account id), "<code>|<text>" each.
  static std::vector<std::string> TradeLog() {
    std::vector<std::string> lines;
    std::string line;
    for (char c : platform::testing::TempDir::Read("../user/F8001/tradelog/20240603.phl")) {
      if (c == '\n') lines.push_back(line), line.clear();
      else line += c;
    }
    return lines;
  }
  static size_t First(const std::vector<std::string> &log, const std::string &lead, size_t from = 0) {
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].rfind(lead, 0) == 0) return i;
    return std::string::npos;
  }

  int quotes_ = 0;
};

TEST_F(TraxilAutoOrders, AStopAndTwoConditionsFireFromPushedQuotesAndTheBrokerFillsThem) {
  mdserver::LoginGrant grant;
  grant.GrantTradingRights(mdserver::kStopOrderRight | mdserver::kConditionOrderRight);
  server_.SetGrant(grant);
  broker::Options o = BrokerOptions();
  o.holdings = {{"cu2409", 'B', 2, 70000}};
  StartBroker(o);
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(PositionVolume("cu2409", '2'), 2);
  ASSERT_EQ(frame->AutoOrderSwitch, 1) << "nothing was armed at the login";
  // The page area: an empty page (the subscriptions need one); the
  // positions' instruments are asked for.
  frame->PageWindow = new RecordingPage;
  frame->RebuildSubscriptions(true);
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto &k : real_.LastSubscription().keys)
      if (k == std::pair<uint16_t, uint16_t>{7000, 0}) return true;
    return false;
  })) << "the position's instrument is subscribed";

  // A stop of one lot at 69500 on the long, then two buys in array order.
  int row = -1;
  for (int i = 0; i < PositionList.GetCount(); ++i)
    if (!std::strcmp(PositionList.GetAt(i).ContractId, "cu2409")) row = i;
  ASSERT_GE(row, 0);
  ASSERT_TRUE(AddPositionStop(PositionList.GetAt(row), 1, 69500, 0, 0, 0, 0));
  AddCondition(BuyAtOrBelow(69450, 2));
  AddCondition(BuyAtOrBelow(69600, 1));
  const std::vector<std::string> before = BrokerOrders();
  const size_t logged = TradeLog().size();

  PushQuote(69700);  // nothing reached
  PushQuote(69400);
  PushQuote(69400);
  ASSERT_TRUE(PumpUntil([&] { return BrokerOrders().size() >= before.size() + 3 && OrderTasks.GetCount() == 0; }, 10000))
      << ::testing::PrintToString(BrokerOrders());
  PumpUntil([] { return false; }, 300);
  std::vector<std::string> sent = BrokerOrders();
  sent.erase(sent.begin(), sent.begin() + static_cast<long>(before.size()));
  EXPECT_EQ(sent, (std::vector<std::string>{"SB 1", "BA 2", "BA 1"})) << "the stop, then the conditions in order";
  EXPECT_EQ(ConditionOrders.GetCount(), 0);
  // The investor's stores: the list empty, both fired orders archived as
  // fired by their trigger.
  EXPECT_EQ(platform::testing::TempDir::Read("../user/F8001/DEALLIST.SET"), "VXDL30");
  const std::string archive = platform::testing::TempDir::Read("../user/F8001/Dealed.dat");
  ASSERT_EQ(archive.size(), 6u + 2 * 128);
  EXPECT_EQ(archive.substr(0, 6), "VXDD13");
  for (size_t at : {6u, 134u}) {
    EXPECT_EQ(archive.substr(at, 7), std::string("cu2409\0", 7));
    EXPECT_EQ(archive[at + 105], 0);
  }

  // The trade log: the quote's snapshot and the stop's record, the
  // conditions' firings in order, the tasks' records.
  std::vector<std::string> log = TradeLog();
  log.erase(log.begin(), log.begin() + static_cast<long>(logged));
  const size_t snapshot = First(log, "3003|"), stop = First(log, "3009|7|自动|cu2409|"),
               first = First(log, "3010|7|自动|cu2409|1|0|2|69450.000|"),
               second = First(log, "3010|7|自动|cu2409|1|0|2|69600.000|"), task = First(log, "3015|");
  ASSERT_NE(snapshot, std::string::npos) << ::testing::PrintToString(log);
  ASSERT_NE(stop, std::string::npos) << ::testing::PrintToString(log);
  ASSERT_NE(first, std::string::npos) << ::testing::PrintToString(log);
  ASSERT_NE(second, std::string::npos) << ::testing::PrintToString(log);
  ASSERT_NE(task, std::string::npos) << ::testing::PrintToString(log);
  EXPECT_LT(snapshot, stop);
  EXPECT_LT(stop, first);
  EXPECT_LT(first, second);
  EXPECT_NE(First(log, "3015|0||0|所有任务均已结束"), std::string::npos) << ::testing::PrintToString(log);

  // The lists follow the broker's fills.
  EXPECT_EQ(PositionVolume("cu2409", '2'), 2 - 1 + 2 + 1);
  int filled = 0;
  for (int i = 0; i < OrderList.GetCount(); ++i) filled += OrderList.GetAt(i).OrderStatus == '0';
  EXPECT_EQ(filled, 3);
  EXPECT_EQ(TradeList.GetCount(), 3);
  const Account followed = Lists();
  EXPECT_EQ(followed.positions, (std::map<std::string, int>{{"cu2409/2", 4}}));
  Refresh(frame);
  const Account broker = BrokerAccount(), lists = Lists();
  EXPECT_EQ(followed.positions, broker.positions) << "as the broker counts them";
  EXPECT_EQ(followed.trades, broker.trades);
  EXPECT_EQ(lists.orders, broker.orders);

  // With the switch off nothing fires, neither a stop nor a condition.
  for (int i = 0; i < PositionList.GetCount(); ++i)
    if (!std::strcmp(PositionList.GetAt(i).ContractId, "cu2409")) row = i;
  ASSERT_TRUE(AddPositionStop(PositionList.GetAt(row), 1, 69300, 0, 0, 0, 0));
  AddCondition(BuyAtOrBelow(69300, 1));
  frame->AutoOrderSwitch = 0;
  const size_t orders = BrokerOrders().size(), lines = TradeLog().size();
  PushQuote(69200);
  PushQuote(69200);
  PumpUntil([] { return false; }, 500);
  EXPECT_EQ(BrokerOrders().size(), orders);
  EXPECT_EQ(ConditionOrders.GetCount(), 1);
  EXPECT_EQ(platform::testing::TempDir::Read("../user/F8001/DEALLIST.SET").size(), 6u + 128);
  log = TradeLog();
  log.erase(log.begin(), log.begin() + static_cast<long>(lines));
  EXPECT_EQ(First(log, "3010|"), std::string::npos);
  EXPECT_EQ(First(log, "3009|7|"), std::string::npos);

  CloseFrame();
  EXPECT_EQ(ConditionOrders.GetCount(), 0) << "the close empties the condition orders";
  ExpectNoBlockOut();
}

}  // namespace
