// Trading end to end: the main window built as the program's start builds
// it, the built plug-in with the broker's component stand-in and the broker
// server stand-in on loopback. The trade login fills the contract table and
// the lists from the broker's account; an order placed through the plug-in
// fills, and its order row, trade row and position follow. With the broker
// hostile (texts cut short, references never sent, every fill twice, states
// out of order, replies after their time-out) no order leaves its final
// state, no traded volume falls, no fill counts twice, no record's text
// runs past its field, every block goes back, and after a refresh the lists
// equal the account.
#include "mainwindow/tests/TraxilTradeFixture.h"

using namespace traxiltest;

namespace {

TEST_F(TraxilTrade, TheLoginFillsTheListsAndAnOrderFillsThroughThePlugin) {
  StartBroker();
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  for (WPARAM e : {9, 13, 12, 11}) EXPECT_GE(Count(e), 1u) << "event " << e;
  EXPECT_EQ(Count(8), 3u) << "one contract each and the end";
  // The contract table holds the broker's contracts with their sizes and ticks.
  ASSERT_EQ(ContractCount, 2);
  std::map<std::string, std::pair<double, double>> table;
  for (int i = 0; i < ContractCount; ++i)
    table[ContractTable[i].ContractId] = {ContractTable[i].VolumeMultiple, ContractTable[i].PriceTick};
  EXPECT_EQ(table, (std::map<std::string, std::pair<double, double>>{{"al2409", {5, 5}}, {"cu2409", {5, 10}}}));
  EXPECT_EQ(PositionVolume("al2409", '3'), 3) << "the account's holding";
  EXPECT_EQ(OrderList.GetCount(), 0);
  {
    const Account broker = BrokerAccount(), lists = Lists();
    EXPECT_EQ(lists.positions, broker.positions);
    EXPECT_EQ(lists.orders, broker.orders);
    EXPECT_EQ(lists.trades, broker.trades);
  }

  events.clear();
  const std::string ref = Order("cu2409", 70010, 2, '0', '0');
  ASSERT_FALSE(ref.empty());
  PumpUntil([] { return Count(22) > 0 && Count(21) > 0; }, 5000);
  PumpUntil([] { return false; }, 300);
  bool sent = false;
  for (const std::string &line : broker_->Journal())
    sent |= line.rfind("request <Send ID=\"2001\"", 0) == 0 && line.find("OrderPrice=\"70010.000000\"") != std::string::npos;
  EXPECT_TRUE(sent) << "the order reached the broker as 2001";
  EXPECT_GE(Count(21), 1u);
  EXPECT_GE(Count(22), 1u);

  frame->Lists->XPPushRadioButton4->SetChecked(true);  // "全部"
  frame->OnOrderRadioClick(nullptr);
  TListItem *row = OrderRow(frame, ref);
  ASSERT_NE(row, nullptr) << ref;
  bool filled = false;
  for (int c = 0; c < row->SubItems()->Count(); ++c) filled |= row->SubItems()->Strings(c) == "已成交";
  EXPECT_TRUE(filled);
  ASSERT_EQ(TradeList.GetCount(), 1);
  EXPECT_STREQ(TradeList.GetAt(0).OrderRef, ref.c_str());
  EXPECT_EQ(TradeList.GetAt(0).Volume, 2);
  EXPECT_GE(frame->Trading->XPListView2->Items()->Count(), 1);
  EXPECT_EQ(PositionVolume("cu2409", '2'), 2);

  Refresh(frame);
  const Account broker = BrokerAccount(), lists = Lists();
  EXPECT_EQ(lists.orders, broker.orders);
  EXPECT_EQ(lists.trades, broker.trades);
  EXPECT_EQ(lists.positions, broker.positions);
  CloseFrame();
  ExpectNoBlockOut();
  for (const std::string &line : broker_->Journal()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(TraxilTrade, AHostileBrokerNeitherUndoesFillsNorCountsThemTwice) {
  // A cut answer inside the login chain logs out, as it should: the broker
  // turns hostile once the trader is in.
  StartBroker();
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_GE(Count(11), 1u);
  broker_->SetHostile(broker::Hostile::All());

  // Orders, every third answered after its time-out, a cancel; after every
  // event no order leaves its final state and no traded volume falls.
  std::map<std::string, std::pair<int, bool>> seen;  // traded, final
  auto check = [&] {
    for (int i = 0; i < OrderList.GetCount(); ++i) {
      const CVexoOrderField &o = OrderList.GetAt(i);
      auto it = seen.find(o.OrderRef);
      const bool final = trader::FindOrderState(o).terminal;
      if (it != seen.end()) {
        EXPECT_GE(o.VolumeTraded, it->second.first) << o.OrderRef;
        if (it->second.second) {
          EXPECT_TRUE(final) << o.OrderRef << " left its final state";
        }
      }
      seen[o.OrderRef] = {o.VolumeTraded, final || (it != seen.end() && it->second.second)};
    }
    return false;
  };
  for (int n = 0; n < 4; ++n) {
    Order(n % 2 ? "al2409" : "cu2409", n % 2 ? 19005 : 70010, 2, '0', '0');
    PumpUntil(check, 800);
  }
  PumpUntil(check, 3500);  // the late replies
  ExpectRecordsWhole();
  bool late = false;
  for (const std::string &line : broker_->Journal()) late |= line.rfind("late by ", 0) == 0;
  EXPECT_TRUE(late);
  EXPECT_GT(TradeList.GetCount(), 0);
  // The pushes of references never sent still reached the lists.
  bool stranger = false;
  for (int i = 0; i < OrderList.GetCount(); ++i) stranger |= OrderList.GetAt(i).OrderRef[0] == '9';
  EXPECT_TRUE(stranger);
  // Each fill once: the trades of an order add up to its volume at most,
  // and the positions follow the trades.
  std::map<std::string, int> tradedByOrder;
  for (int i = 0; i < TradeList.GetCount(); ++i) tradedByOrder[TradeList.GetAt(i).OrderRef] += TradeList.GetAt(i).Volume;
  for (const auto &[ref, volume] : tradedByOrder) {
    bool known = false;
    for (int i = 0; i < OrderList.GetCount(); ++i) {
      if (ref != OrderList.GetAt(i).OrderRef) continue;
      known = true;
      EXPECT_LE(volume, OrderList.GetAt(i).Volume) << ref << " counted twice";
    }
    if (!known) {
      EXPECT_LE(volume, 2) << ref;
    }
  }
  int tradedCopper = 0;
  for (int i = 0; i < TradeList.GetCount(); ++i)
    if (!std::strcmp(TradeList.GetAt(i).ContractId, "cu2409")) tradedCopper += TradeList.GetAt(i).Volume;
  EXPECT_EQ(PositionVolume("cu2409", '2'), tradedCopper);

  // The refresh asks the account again; the broker answers it whole.
  broker_->SetHostile({});
  Refresh(frame);
  ExpectRecordsWhole();
  const Account broker = BrokerAccount(), lists = Lists();
  EXPECT_EQ(lists.orders, broker.orders);
  EXPECT_EQ(lists.trades, broker.trades);
  EXPECT_EQ(lists.positions, broker.positions);
  CloseFrame();
  ExpectNoBlockOut();
}

}  // namespace
