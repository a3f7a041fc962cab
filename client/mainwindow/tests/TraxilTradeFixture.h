// The trading end-to-end fixture: the main window built as the program's
// start builds it, the built plug-in with the broker's component stand-in
// and the broker server stand-in on loopback, a watch on the trade events
// the window takes, and readers that set the lists beside the broker's
// account.
#pragma once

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

namespace traxiltest {

using namespace frametest;


inline std::vector<WPARAM> events;
inline LRESULT CALLBACK WatchTradeEvents(int code, WPARAM wParam, LPARAM lParam) {
  const MSG *m = reinterpret_cast<const MSG *>(lParam);
  if (code >= 0 && wParam == PM_REMOVE && m->message == WM_TRADE_EVENT) events.push_back(m->wParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
inline size_t Count(WPARAM event) { return static_cast<size_t>(std::count(events.begin(), events.end(), event)); }

inline constexpr const char *kBlocksOut = "0|未归还的缓冲块 ";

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

  // An account holding three lots of aluminium from an earlier day; orders
  // fill at once at their price.
  static broker::Options BrokerOptions() {
    broker::Options o;
    o.accounts = {{"8001", "secret", "F8001"}};
    o.sysDate = "20240603";
    o.contracts = {{"cu2409", "沪铜2409", 5, 10, 70000}, {"al2409", "沪铝2409", 5, 5, 19000}};
    o.fill = broker::Fill::kAtOnce;
    o.holdings = {{"al2409", 'S', 3, 19000}};
    return o;
  }
  void StartBroker() { StartBroker(BrokerOptions()); }
  // A broker of these options in place of the one running.
  void StartBroker(const broker::Options &o) {
    if (broker_) broker_->Stop();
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

  // The records of every trade-log file of the plug-in's folder (the typed
  // id) and the terminal's (the broker's account id), as "<code>|<text>".
  static std::vector<std::string> TradeLogRecords() {
    std::vector<std::string> lines;
    for (const char *folder : {"../user/8001/tradelog", "../user/F8001/tradelog"}) {
      if (!std::filesystem::exists(folder)) continue;
      for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string text = platform::testing::TempDir::Read(entry.path().string());
        size_t from = 0;
        for (size_t at = text.find('\n'); at != std::string::npos; from = at + 1, at = text.find('\n', from))
          lines.push_back(text.substr(from, at - from));
      }
    }
    return lines;
  }
  static int Logged(const std::string &record) {
    int n = 0;
    for (const std::string &line : TradeLogRecords()) n += line == record;
    return n;
  }

  HHOOK hook_ = nullptr;
  std::unique_ptr<broker::Server> broker_;
};

}  // namespace traxiltest
