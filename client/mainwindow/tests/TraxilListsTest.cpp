// The order, trade and position lists end to end: the main window built as
// the program's start builds it, the built plug-in with the broker's
// component stand-in and the broker server stand-in on loopback, an account
// of two positions, a working order and three fills. After the trade login
// the three lists show the broker's account cell by cell. With the broker
// hostile over a session of orders, fills and cancels, the frozen volumes
// the lists keep equal a full recompute after every trade event, and a
// refresh brings the account back.
#include "mainwindow/tests/TraxilTradeFixture.h"

#include <functional>
#include <tuple>

#include "tradelists/PositionBook.h"

using namespace traxiltest;

namespace {

class TraxilLists : public TraxilTrade {
 public:
  // Two positions from an earlier day, an order of the day filled in two
  // parts, another filled at once, and a close still working.
  static broker::Options Seeded(broker::Fill fill) {
    broker::Options o = BrokerOptions();
    o.fill = fill;
    o.holdings = {{"cu2409", 'B', 2, 70000}, {"al2409", 'S', 3, 19000}};
    o.dayOrders = {
        {"cu2409", 'B', 'A', 3, 70120, {1, 2}},
        {"al2409", 'S', 'A', 1, 19010, {1}},
        {"cu2409", 'S', 'B', 1, 70500, {}},
    };
    return o;
  }

  // The cells of a list view, row by row: the caption, then the sub-items.
  using Rows = std::vector<std::vector<std::string>>;
  static Rows Cells(TListView *list, size_t width = ~size_t(0)) {
    Rows rows;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      TListItem *item = list->Items()->Item(i);
      std::vector<std::string> row{item->Caption()};
      for (int c = 0; c < item->SubItems()->Count(); ++c) row.push_back(item->SubItems()->Strings(c));
      if (row.size() > width) row.resize(width);
      rows.push_back(row);
    }
    return rows;
  }

  // The broker's last whole answer to a query, as its records' attributes.
  std::vector<std::string> Answer(const char *id) const {
    std::string last;
    for (const std::string &line : broker_->Journal())
      if (line.rfind(std::string("reply <Rsp ID=\"") + id + "\">", 0) == 0 && line.size() > 6 &&
          line.compare(line.size() - 6, 6, "</Rsp>") == 0)
        last = line;
    return DataOf(last);
  }
  static std::string Time(const std::string &hhmmss) {
    return hhmmss.size() == 6 ? hhmmss.substr(0, 2) + ":" + hhmmss.substr(2, 2) + ":" + hhmmss.substr(4, 2) : hhmmss;
  }
  static std::string Side(const std::string &d) { return Attr(d, "BuyOrSale") == "B" ? "买　" : "　卖"; }
  static std::string Flat(const std::string &d) { return Attr(d, "OpenFlat") == "A" ? "订立" : "转让"; }
  static std::string Price(double price) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    std::string t = text;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
  }
  static std::string StateText(const std::string &d) {
    const std::string state = Attr(d, "BillState");
    if (state == "A") return "已申报，未成交";
    if (state == "C") return "已成交";
    ADD_FAILURE() << "a state the seed does not hold: " << state;
    return state;
  }

  // The order list ("全部") as the broker's 2103 says it: newest on top.
  Rows BrokerOrderRows() const {
    Rows rows;
    for (const std::string &d : Answer("2103"))
      rows.insert(rows.begin(), {Time(Attr(d, "OrderTime")), Attr(d, "WareID"), Side(d), Flat(d),
                                 Price(std::atof(Attr(d, "Price").c_str())), Attr(d, "Num"), Attr(d, "ContNum"), "",
                                 StateText(d), Attr(d, "CancelTime"), "", "投机", Attr(d, "SerialNo").substr(0, 12)});
    return rows;
  }
  // The trade list ("成交明细") as the broker's 2106 says it: newest on top.
  Rows BrokerTradeRows() const {
    Rows rows;
    for (const std::string &d : Answer("2106"))
      rows.insert(rows.begin(), {Time(Attr(d, "ContTime")), Attr(d, "WareID"), Side(d), Flat(d),
                                 Price(std::atof(Attr(d, "ContPrice").c_str())), Attr(d, "ContNum"), "投机",
                                 Attr(d, "SerialNo").substr(0, 12), "", ""});
    return rows;
  }
  // The position list's first cells as the broker's 2107 lots say it: per
  // contract and side the lots of earlier days ("昨仓") and the lots of
  // today's fills ("今仓", the trade numbers of 2106), each at its average
  // price; the working closes of 2103 take from the earlier days' part.
  Rows BrokerPositionRows() const {
    std::map<std::string, bool> today;
    for (const std::string &d : Answer("2106")) today[Attr(d, "ContNo")] = true;
    struct Part {
      int volume = 0, frozen = 0;
      double cost = 0;
    };
    std::map<std::tuple<std::string, std::string, int>, Part> parts;  // contract, side word, 1 or 2
    for (const std::string &d : Answer("2107")) {
      Part &p = parts[{Attr(d, "WareID"), Side(d), today.count(Attr(d, "ContNo")) ? 2 : 1}];
      const int n = std::atoi(Attr(d, "ContNum").c_str());
      p.volume += n;
      p.cost += n * std::atof(Attr(d, "ContPrice").c_str());
    }
    for (const std::string &d : Answer("2103")) {
      if (Attr(d, "BillState") != "A" || Attr(d, "OpenFlat") == "A") continue;
      const std::string held = Attr(d, "BuyOrSale") == "B" ? "　卖" : "买　";
      parts[{Attr(d, "WareID"), held, 1}].frozen += std::atoi(Attr(d, "Num").c_str()) - std::atoi(Attr(d, "ContNum").c_str());
    }
    Rows rows;
    for (const auto &[key, p] : parts) {
      const std::string price = Price(p.cost / p.volume);
      rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key) == 1 ? "昨仓" : "今仓",
                      std::to_string(p.volume), std::to_string(p.volume - p.frozen), price, price});
    }
    return rows;
  }

  // The lists' frozen volumes beside a recompute from the whole order list;
  // the rows whose volumes differ, as text.
  static std::string FrozenDrift() {
    EArray<InvestorPosition_Lite> fresh(16);
    for (int i = 0; i < PositionList.GetCount(); ++i) fresh.Add(PositionList.GetAt(i));
    RecalcFrozenVolumes(OrderList, fresh);
    std::string drift;
    for (int i = 0; i < PositionList.GetCount(); ++i) {
      const InvestorPosition_Lite &kept = PositionList.GetAt(i);
      const int32_t keptFrozen = kept.FrozenVolume, freshFrozen = fresh.GetAt(i).FrozenVolume;
      if (keptFrozen != freshFrozen)
        drift += std::string(kept.ContractId) + "/" + kept.Direction + "/" + std::to_string(int(kept.DateKind)) +
                 " kept " + std::to_string(keptFrozen) + " recomputed " + std::to_string(freshFrozen) + "; ";
    }
    return drift;
  }
  // Handles the queue one message at a time for `ms`, with the check after
  // every trade event.
  static void PumpEachEvent(int ms, const std::function<void(WPARAM)> &check) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        Application->DispatchOne(msg, true);
        if (msg.message == WM_TRADE_EVENT) check(msg.wParam);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void ShowAll(TMFrame *frame) {
    frame->Lists->XPPushRadioButton4->SetChecked(true);  // "全部"
    frame->OnOrderRadioClick(nullptr);
    frame->OnTradeRadioClick(nullptr);
    frame->XPPushRadioButton1Click(nullptr);
  }
};

TEST_F(TraxilLists, TheLoginShowsTheSeededAccountCellByCell) {
  StartBroker(Seeded(broker::Fill::kAtOnce));
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ShowAll(frame);
  const Rows orders = BrokerOrderRows(), trades = BrokerTradeRows(), positions = BrokerPositionRows();
  ASSERT_EQ(orders.size(), 3u);
  ASSERT_EQ(trades.size(), 3u);
  EXPECT_EQ(Cells(frame->Trading->XPListView1), orders);
  EXPECT_EQ(Cells(frame->Trading->XPListView2), trades);
  EXPECT_EQ(Cells(frame->Trading->XPListView3, 7), positions);
  // The working close of one lot leaves one of copper's two earlier lots free.
  EXPECT_EQ(positions, (Rows{{"al2409", "　卖", "昨仓", "3", "3", "19000", "19000"},
                             {"al2409", "　卖", "今仓", "1", "1", "19010", "19010"},
                             {"cu2409", "买　", "昨仓", "2", "1", "70000", "70000"},
                             {"cu2409", "买　", "今仓", "3", "3", "70120", "70120"}}));
  EXPECT_EQ(FrozenDrift(), "");
  const Account broker = BrokerAccount(), lists = Lists();
  EXPECT_EQ(lists.orders, broker.orders);
  EXPECT_EQ(lists.trades, broker.trades);
  EXPECT_EQ(lists.positions, broker.positions);
  CloseFrame();
  ExpectNoBlockOut();
}

// A fill that opens a row of its own (today's part beside the earlier
// days') while a close that takes today's lots first still works: the new
// row takes its share at once, as a recompute gives it, and the positions
// page shows it.
TEST_F(TraxilLists, ARowAFillOpensTakesItsShareOfTheWorkingCloses) {
  broker::Options o = BrokerOptions();
  o.fill = broker::Fill::kPartial;
  o.holdings = {{"cu2409", 'B', 2, 70000}};
  StartBroker(o);
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  frame->XPPushRadioButton1Click(nullptr);
  std::vector<std::string> faults;
  auto check = [&](WPARAM event) {
    const std::string drift = FrozenDrift();
    if (!drift.empty()) faults.push_back("after event " + std::to_string(event & 0xFFFF) + ": " + drift);
  };
  Order("cu2409", 70200, 2, '1', '6');  // one lot fills, one works
  PumpEachEvent(1000, check);
  Order("cu2409", 70010, 2, '0', '0');  // one lot fills: today's part
  PumpEachEvent(1000, check);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_EQ(Cells(frame->Trading->XPListView3, 5),
            (Rows{{"cu2409", "买　", "昨仓", "1", "0"}, {"cu2409", "买　", "今仓", "1", "0"}}));
  CloseFrame();
}

// Closes that fill in part and stay working, an open, a cancel; the broker
// cuts texts, pushes references never sent, every fill twice and states out
// of order. After every trade event the frozen volumes are those of a
// recompute and no order went back; no fill counts twice; after the
// refresh the lists are the account again.
TEST_F(TraxilLists, UnderAHostileBrokerTheFrozenVolumesFollowEveryEvent) {
  StartBroker(Seeded(broker::Fill::kPartial));
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(FrozenDrift(), "");
  broker_->SetHostile(broker::Hostile::All());

  // After every event: the frozen volumes are a recompute's, no order left
  // its final state, no traded volume fell.
  size_t checked = 0;
  std::vector<std::string> faults;
  std::map<std::string, std::pair<int, bool>> seen;  // traded, final
  auto check = [&](WPARAM event) {
    ++checked;
    const std::string after = "after event " + std::to_string(event & 0xFFFF) + ": ";
    const std::string drift = FrozenDrift();
    if (!drift.empty()) faults.push_back(after + drift);
    for (int i = 0; i < OrderList.GetCount(); ++i) {
      const CVexoOrderField &o = OrderList.GetAt(i);
      const bool final = trader::FindOrderState(o).terminal;
      auto it = seen.find(o.OrderRef);
      if (it != seen.end() && o.VolumeTraded < it->second.first) faults.push_back(after + o.OrderRef + " traded fell");
      if (it != seen.end() && it->second.second && !final) faults.push_back(after + o.OrderRef + " left its final state");
      seen[o.OrderRef] = {o.VolumeTraded, final || (it != seen.end() && it->second.second)};
    }
  };
  struct Step {
    const char *contract;
    double price;
    char direction, offset;
  } steps[] = {
      {"cu2409", 70200, '1', '1'},  // sells two of the long, one fills
      {"al2409", 18990, '0', '1'},  // buys two of the short back, one fills
      {"cu2409", 70300, '1', '6'},  // today's lots first
      {"cu2409", 70010, '0', '0'},  // an open
  };
  for (const Step &s : steps) {
    Order(s.contract, s.price, 2, s.direction, s.offset);  // a reply cut short leaves no reference
    PumpEachEvent(800, check);
  }
  PumpEachEvent(3500, check);  // the late replies
  // The seeded close, still working, is cancelled.
  bool cancelled = false;
  for (int i = 0; i < OrderList.GetCount() && !cancelled; ++i)
    if (!std::strcmp(OrderList.GetAt(i).OrderRef, "000000000003")) {
      ASSERT_TRUE(IsOrderWorking(&OrderList.GetAt(i)));
      const CVexoOrderField order = OrderList.GetAt(i);
      cancelled = TraderApi.OrderAction(&order, "") == 0;
    }
  EXPECT_TRUE(cancelled);
  PumpEachEvent(1500, check);
  bool cancelSent = false;
  for (const std::string &line : broker_->Journal()) cancelSent |= line.rfind("request <Send ID=\"2003\"", 0) == 0;
  EXPECT_TRUE(cancelSent);
  EXPECT_GT(checked, 10u);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  ExpectRecordsWhole();
  // Every fill counted once: an order's trades add up to its volume at
  // most, and the positions are the earlier days' lots moved by the trades.
  std::map<std::string, int> tradedByOrder, positions{{"cu2409/2", 2}, {"al2409/3", 3}};
  for (int i = 0; i < TradeList.GetCount(); ++i) {
    const Trade_Lite &t = TradeList.GetAt(i);
    tradedByOrder[t.OrderRef] += t.Volume;
    const bool buy = t.Direction == '0', open = t.OffsetFlag == '0';
    positions[std::string(t.ContractId) + (buy == open ? "/2" : "/3")] += open ? t.Volume : -t.Volume;
  }
  for (int i = 0; i < OrderList.GetCount(); ++i) {
    auto it = tradedByOrder.find(OrderList.GetAt(i).OrderRef);
    if (it != tradedByOrder.end()) {
      EXPECT_LE(it->second, OrderList.GetAt(i).Volume) << it->first << " counted twice";
    }
  }
  EXPECT_EQ(Lists().positions, positions);
  // Something stayed frozen: the unfilled lots of the later closes.
  int frozen = 0;
  for (int i = 0; i < PositionList.GetCount(); ++i) frozen += PositionList.GetAt(i).FrozenVolume;
  EXPECT_GT(frozen, 0);

  broker_->SetHostile({});
  Refresh(frame);
  EXPECT_EQ(FrozenDrift(), "");
  const Account broker = BrokerAccount(), lists = Lists();
  EXPECT_EQ(lists.orders, broker.orders);
  EXPECT_EQ(lists.trades, broker.trades);
  EXPECT_EQ(lists.positions, broker.positions);
  CloseFrame();
  ExpectNoBlockOut();
}

}  // namespace
