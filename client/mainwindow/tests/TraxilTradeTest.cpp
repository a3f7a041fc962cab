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
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "autoorders/PositionStops.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/win/WinMessageBox.h"
#include "shared/OrderStates.h"
#include "shared/TradeFields.h"
#include "tools/broker/BrokerServer.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"

using namespace frametest;

namespace {

std::vector<WPARAM> events;
LRESULT CALLBACK WatchTradeEvents(int code, WPARAM wParam, LPARAM lParam) {
  const MSG *m = reinterpret_cast<const MSG *>(lParam);
  if (code >= 0 && wParam == PM_REMOVE && m->message == WM_TRADE_EVENT) events.push_back(m->wParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
size_t Count(WPARAM event) { return static_cast<size_t>(std::count(events.begin(), events.end(), event)); }

constexpr const char *kBlocksOut = "0|未归还的缓冲块 ";

class TraxilTrade : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    // The futures market's two contracts trade as the broker's codes.
    mdserver::StartupData start = loginthreadtest::SmallStart();
    start.names[7000].tradingCodes = {{"cu0000", "cu2409"}, {"cu0001", "al2409"}};
    Serve(start);
    events.clear();
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, WatchTradeEvents, nullptr, GetCurrentThreadId());
    std::filesystem::copy_file(VEXON_TRAXIL, "Traxil.so");
    std::filesystem::create_symlink(VEXON_TRADECOM, "TradeCOM.so");
    for (const char *file : {"Orbkernel.so", "vxlogger.so"})
      std::filesystem::create_symlink(std::filesystem::path(VEXON_TRADE_STAND_INS_DIR) / file, file);
    platform::testing::TempDir::Write("../cfg/TraderSeat.ini",
                                      "[SeatList]\r\nS1=talvora,期货席位,Traxil.dll\r\n[User]\r\nSelectSeat=talvora\r\n");
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    FrameTest::TearDown();
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    if (broker_) broker_->Stop();
    OrderList.Clear();
    TradeList.Clear();
    ReleaseAllPositionStops();
    PositionList.Clear();
  }

  // An account holding two lots of copper from an earlier day; orders fill
  // at once at their price.
  void StartBroker() {
    broker::Options o;
    o.accounts = {{"8001", "secret", "F8001"}};
    o.sysDate = "20240603";
    o.contracts = {{"cu2409", "沪铜2409", 5, 10, 70000}, {"al2409", "沪铝2409", 5, 5, 19000}};
    o.fill = broker::Fill::kAtOnce;
    o.holdings = {{"al2409", 'S', 3, 19000}};
    broker_ = std::make_unique<broker::Server>(o);
    ASSERT_TRUE(broker_->Start(0));
    platform::testing::TempDir::Write("../cfg/consign.ini", "[TALVORA]\r\nGroup1=主站\r\nGroup1s1=127.0.0.1\r\nGroup1s1Port=" +
                                                                std::to_string(broker_->Port()) + "\r\n");
  }

  // The trader logs in with the panel's button; the login chain's lists
  // end with the positions (event 11).
  TMFrame *LogIn() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    // The market-data login's tables are made before anything goes on, so
    // that the close finds them.
    PumpUntil([frame] { return frame->DataIO != nullptr; }, 15000);
    TradingPanel *t = frame->Trading;
    t->AccountCombo->SetText("8001");
    t->PasswordEdit->SetText("secret");
    t->ThirdEdit->SetText(t->VerifyCode());
    t->XPButton5->Click();
    PumpUntil([] { return Count(11) > 0; }, 15000);
    PumpUntil([] { return false; }, 300);
    return frame;
  }

  // Sends an order through the host's table; the reply's reference or "".
  static std::string Order(const char *contract, double price, int volume, char direction, char offset) {
    char reply[64] = {}, error[256] = {};
    const int32_t r = TraderApi.OrderInsert(contract, "EFAF", price, volume, direction, offset, '1', '0', reply, error);
    return r == 0 ? reply : "";
  }

  // The broker's account as the lists show it: orders by reference with
  // their traded volume and state letter; trades by trade id; positions as
  // contract/direction -> volume.
  struct Account {
    std::map<std::string, std::pair<int, char>> orders;
    std::map<std::string, int> trades;
    std::map<std::string, int> positions;
  };
  static std::string Attr(const std::string &data, const char *name) {
    const std::string key = std::string(" ") + name + "=\"";
    const size_t at = data.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    return data.substr(from, data.find('"', from) - from);
  }
  static std::vector<std::string> DataOf(const std::string &reply) {
    std::vector<std::string> out;
    for (size_t at = reply.find("<Data"); at != std::string::npos; at = reply.find("<Data", at + 1))
      out.push_back(reply.substr(at, reply.find("/>", at) - at));
    return out;
  }
  // The broker's last whole answers to 2103, 2106 and 2107 in its journal.
  Account BrokerAccount() const {
    std::map<std::string, std::string> last;
    for (const std::string &line : broker_->Journal())
      for (const char *id : {"2103", "2106", "2107"})
        if (line.rfind(std::string("reply <Rsp ID=\"") + id + "\">", 0) == 0 && line.size() > 6 &&
            line.compare(line.size() - 6, 6, "</Rsp>") == 0)
          last[id] = line;
    Account a;
    for (const std::string &d : DataOf(last["2103"])) {
      char status = 0, submit = 0;
      trader::BillStateToStatus(Attr(d, "BillState").c_str(), &status, &submit);
      a.orders[Attr(d, "SerialNo").substr(0, 12)] = {std::atoi(Attr(d, "ContNum").c_str()), status};
    }
    for (const std::string &d : DataOf(last["2106"])) a.trades[Attr(d, "ContNo")] += std::atoi(Attr(d, "ContNum").c_str());
    for (const std::string &d : DataOf(last["2107"]))
      a.positions[Attr(d, "WareID") + (Attr(d, "BuyOrSale") == "B" ? "/2" : "/3")] += std::atoi(Attr(d, "ContNum").c_str());
    return a;
  }
  static Account Lists() {
    Account a;
    for (int i = 0; i < OrderList.GetCount(); ++i)
      a.orders[OrderList.GetAt(i).OrderRef] = {OrderList.GetAt(i).VolumeTraded, OrderList.GetAt(i).OrderStatus};
    for (int i = 0; i < TradeList.GetCount(); ++i) a.trades[TradeList.GetAt(i).TradeId] += TradeList.GetAt(i).Volume;
    for (int i = 0; i < PositionList.GetCount(); ++i)
      a.positions[std::string(PositionList.GetAt(i).ContractId) + "/" + PositionList.GetAt(i).Direction] += PositionList.GetAt(i).Volume;
    return a;
  }
  static int PositionVolume(const char *contract, char direction) {
    int n = 0;
    for (int i = 0; i < PositionList.GetCount(); ++i)
      if (!std::strcmp(PositionList.GetAt(i).ContractId, contract) && PositionList.GetAt(i).Direction == direction)
        n += PositionList.GetAt(i).Volume;
    return n;
  }
  // Every text of the lists' records ends inside its field.
  static void ExpectRecordsWhole() {
    for (int i = 0; i < OrderList.GetCount(); ++i) {
      const CVexoOrderField &o = OrderList.GetAt(i);
      EXPECT_NE(std::memchr(o.OrderRef, 0, sizeof o.OrderRef), nullptr);
      EXPECT_NE(std::memchr(o.ContractID, 0, sizeof o.ContractID), nullptr);
      EXPECT_NE(std::memchr(o.InsertTime, 0, sizeof o.InsertTime), nullptr);
      EXPECT_LE(o.VolumeTraded, o.Volume) << o.OrderRef;
    }
    for (int i = 0; i < TradeList.GetCount(); ++i) {
      const Trade_Lite &t = TradeList.GetAt(i);
      for (const char *field : {t.ContractId, t.OrderRef, t.OrderNumber, t.TradeId})
        EXPECT_NE(std::memchr(field, 0, 32), nullptr);
      EXPECT_NE(std::memchr(t.TradeTime, 0, sizeof t.TradeTime), nullptr);
    }
    for (int i = 0; i < PositionList.GetCount(); ++i) EXPECT_EQ(PositionList.GetAt(i).ContractId[31], 0);
  }
  // The row of the order list with this reference ("全部" shown), or null.
  static TListItem *OrderRow(TMFrame *frame, const std::string &ref) {
    TListView *list = frame->Trading->XPListView1;
    for (int i = 0; i < list->Items()->Count(); ++i)
      for (int c = 0; c < list->Items()->Item(i)->SubItems()->Count(); ++c)
        if (list->Items()->Item(i)->SubItems()->Strings(c) == ref) return list->Items()->Item(i);
    return nullptr;
  }
  // The refresh of the three lists ("刷新" of the orders' page).
  void Refresh(TMFrame *frame) {
    const size_t orders = Count(13), trades = Count(12), positions = Count(11);
    frame->Trading->XPButton4->Click();
    PumpUntil([&] { return Count(13) > orders && Count(12) > trades && Count(11) > positions; }, 10000);
    PumpUntil([] { return false; }, 500);
  }
  // After the log-out the plug-in's log holds no block still out.
  static void ExpectNoBlockOut() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char name[64];
    std::snprintf(name, sizeof name, "../user/8001/tradelog/%04u%02u%02u.phl", now.wYear, now.wMonth, now.wDay);
    const std::string log = platform::testing::TempDir::Read(name);
    const size_t at = log.rfind(kBlocksOut);
    ASSERT_NE(at, std::string::npos) << "no count of the blocks still out";
    EXPECT_EQ(log.substr(at, log.find('\n', at) - at), std::string(kBlocksOut) + "0");
  }

  HHOOK hook_ = nullptr;
  std::unique_ptr<broker::Server> broker_;
};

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
