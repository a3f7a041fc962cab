// The order tasks against the test plug-in: logged in as 8001 on a form of
// the test's own, its OrderInsert and OrderAction journalled and answered
// from its script; a futures market with cu1005 (tick 0.2, exchange SHFE)
// and al1005 (DCE) whose quotes the tests set; a manual clock; the message
// panel's state kept by the link in plain fields.
#pragma once

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "autoorders/OrderTasks.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/tests/AutoOrdersFixture.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/DataFixtures.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinTime.h"
#include "shared/OrderStates.h"
#include "trading/TradeArrays.h"
#include "trading/TradingPrefs.h"

namespace autoorders_test {

// Runs order tasks without an exchange: SetUp points TraderApi at the exports of a loaded plug-in
// and gives the runner a link whose lambdas read and write the fields at the end of the class. A
// test sets quotes, passes tasks to Start, then plays the exchange with Return and CancelFailure
// while moving clock_ by hand. Requests shows what went out, Lines what the task log said, Records
// what the trade log holds. Script sets the next answer of a plug-in call, so it must come before
// the Start or timer step that makes the call.
class OrderTaskFixture : public AutoOrdersFixture {
 protected:
  // The order matters: the market is loaded before Contract looks codes up, and the libraries are
  // installed before LoadLibraryA asks for one. A failed ASSERT leaves at once, so TearDown has to
  // cope with a half-built fixture.
  void SetUp() override {
    AutoOrdersFixture::SetUp();
    // SYSTEMTIME holds the weekday before the day: this is Monday 3 June 2024, 01:30:15.250 UTC.
    // Orders carry local time, so a test finds 09:30:15, eight hours later.
    clock_.SetUtc(platform::SystemTimeToMicros(SYSTEMTIME{2024, 6, 1, 3, 1, 30, 15, 250}));
    clock_.SetMonotonic(100000);
    market_ = fixtures::LoadFuturesMarket();
    ASSERT_NE(market_, nullptr);
    contracts_[0] = Contract("cu1005", "SHFE", 0.2);
    contracts_[1] = Contract("al1005", "DCE", 5);
    ContractTable = contracts_;
    ContractCount = 2;
    Install("Orbkernel.so", "Orbkernel.so");
    Install("TestTrader.so", "Traxil.so");
    plugin_ = LoadLibraryA("Traxil.dll");
    ASSERT_NE(plugin_, nullptr);
    TraderApi.OrderInsert = reinterpret_cast<decltype(TraderApi.OrderInsert)>(GetProcAddress(plugin_, "OrderInsert"));
    TraderApi.OrderAction = reinterpret_cast<decltype(TraderApi.OrderAction)>(GetProcAddress(plugin_, "OrderAction"));
    TraderApi.TradeFinalize =
        reinterpret_cast<decltype(TraderApi.TradeFinalize)>(GetProcAddress(plugin_, "TradeFinalize"));
    // Not taken from the plug-in: a test function stands here so that a test can choose the trade
    // system through g_tradeSystemKind.
    TraderApi.GetShortNameOfTradeSystem = trading_test::TradeSystemKindOf;
    trading_test::g_tradeSystemKind = 0;
    auto login = reinterpret_cast<decltype(TraderApi.TradeInitialize)>(GetProcAddress(plugin_, "TradeInitialize"));
    form_ = new TForm(nullptr);
    form_->HandleNeeded();
    ASSERT_EQ(login(form_->Handle(), 2566, 0, "8001", "pw1234", "", "..\\cfg\\Consign.ini"), 0);
    // This also restarts the order references, so a test that resets the script between cases
    // finds its next order under "1" again.
    Export<void (*)()>("TestTraderResetScript")();
    Prefs = TradingPrefs{};
    // With these off, a missing opposite side fails the task; the price test turns ActionOnLimit
    // on for its limit-price cases.
    Prefs.ActionOnLimit = Prefs.ActionOnLimitS = false;
    OrderList.Clear();
    OrderTasks.Clear();
    OrderTaskLink link;
    // Both lists get the line, but clearLog empties just log_, so history_ still has what the
    // panel showed before a batch closed it.
    link.appendLog = [this](const std::string &line) { log_.push_back(line), history_.push_back(line); };
    link.clearLog = [this] { log_.clear(), ++cleared_; };
    link.setCaption = [this](const char *caption) { caption_ = caption; };
    link.failures = [this] { return failures_; };
    link.setFailures = [this](int32_t n) { failures_ = n; };
    link.pageMode = [this] { return page_; };
    link.setPageMode = [this](int32_t mode) { page_ = mode; };
    link.layout = [this] { ++layouts_; };
    link.areaLocked = [this] { return locked_; };
    link.redrawOrders = [this] { ++redraws_; };
    link.autoOrdersOn = [this] { return switchOn_; };
    link.mainWindow = [this] { return form_->Handle(); };
    SetOrderTaskLink(std::move(link));
  }
  // The plug-in is finalized while its window still exists, and the link is emptied because its
  // lambdas hold this fixture's pointer. The null test covers a SetUp that stopped before binding
  // the functions; deleting a null form_ does nothing.
  void TearDown() override {
    if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
    ClearOrderTasks();
    SetOrderTaskLink({});
    OrderList.Clear();
    Prefs = TradingPrefs{};
    IsForlinkSystem = IsWxbxgSystem = 0;
    trading_test::g_tradeSystemKind = 0;
    delete form_;
    AutoOrdersFixture::TearDown();
  }

  CContractInfo Contract(const char *id, const char *exchange, double tick) {
    CContractInfo c{};
    std::strcpy(c.ContractId, id);
    std::strcpy(c.ExchangeId, exchange);
    c.PriceTick = tick;
    // Quote later uses this key to reach the quote record of the same contract.
    c.Key = static_cast<uint32_t>(STKPTR(FindStockByCode(id, 0)));
    return c;
  }
  // The quote of the contract (prices, scale 100; 0 for none).
  void Quote(int which, double bid, double ask, double last = 0, double up = 0, double down = 0) {
    STKREAL *real = GetStockRealData(STKPTR(contracts_[which].Key));
    ASSERT_NE(real, nullptr);
    // Rounds instead of truncating: 0.29 * 100 is slightly below 29 in binary and would become 28.
    auto raw = [](double p) { return static_cast<int32_t>(std::lround(p * 100)); };
    real->bid[0].price = raw(bid);
    real->ask[0].price = raw(ask);
    real->last = raw(last);
    real->limitUp = raw(up);
    real->limitDown = raw(down);
  }

  template <class F>
  F Export(const char *name) {
    // The caller gives the exact pointer type. A misspelt name yields null and shows up when the
    // result is called.
    return reinterpret_cast<F>(GetProcAddress(plugin_, name));
  }
  // The next answer of "OrderInsert" or "OrderAction"; null texts keep the
  // plug-in's own.
  void Script(const char *name, int32_t result, const char *reply = nullptr, const char *error = nullptr) {
    Export<int32_t (*)(const char *, int32_t, const char *, const char *)>("TestTraderScript")(name, result, reply,
                                                                                              error);
  }

  static OrderScript Task(const char *contract, char direction, char offset, uint32_t volume, uint8_t rule,
                          uint8_t kind = 0, int32_t timeLimit = 0, uint8_t afterPrevious = 0, double value = 0) {
    // Zeroed first, so the stop, trail and profit prices stay 0 unless a test sets them. The
    // description comes back in the logs: a closing sell of cu1005 reads "task cu1005 11".
    OrderScript t{};
    std::strcpy(t.contract, contract);
    std::snprintf(t.description, sizeof t.description, "task %s %c%c", contract, direction, offset);
    t.direction = direction;
    t.offsetFlag = offset;
    t.hedgeFlag = '1';
    t.priceKind = rule;
    t.taskKind = kind;
    t.timeLimit = timeLimit;
    t.afterPrevious = afterPrevious;
    t.priceValue = value;
    t.volume = volume;
    return t;
  }

  // An order return as the handler delivers it: merged into the order list
  // through the order-state table, then the hook with the stored record.
  void Return(const char *ref, char status, int32_t traded, const char *number = "N1", int32_t volume = 5) {
    CVexoOrderField o{};
    std::strcpy(o.OrderRef, ref);
    std::strcpy(o.ContractID, "cu1005");
    std::strcpy(o.OrderNumber, number);
    o.OrderStatus = status;
    o.SubmitStatus = '3';
    o.Volume = volume;
    o.VolumeTraded = traded;
    // Looked up by reference: a test that restarts the references must clear OrderList too, or the
    // new order "1" would be merged into the old one.
    for (int32_t i = 0; i < OrderList.GetCount(); ++i)
      if (std::strcmp(OrderList.GetAt(i).OrderRef, ref) == 0) {
        MergeOrderReturn(&OrderList.GetAt(i), o);
        return OnTaskOrderReturn(OrderList.GetAt(i));
      }
    const int32_t at = AddOrder(OrderList, o);
    OnTaskOrderReturn(OrderList.GetAt(at));
  }
  // Event 7's record: the reference, the text from byte 13 (32 for the
  // full form).
  static std::vector<char> CancelFailure(const char *ref, const char *text, bool full = false) {
    // The zero fill ends both texts, wherever the copy stops.
    std::vector<char> block(576, 0);
    std::memcpy(block.data(), ref, std::strlen(ref));
    std::memcpy(block.data() + (full ? 32 : 13), text, std::strlen(text));
    return block;
  }

  // The journalled order requests, without the library's name.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const std::string &l : Journal())
      if (l.rfind("TestTrader OrderInsert ", 0) == 0 || l.rfind("TestTrader OrderAction ", 0) == 0)
        out.push_back(l.substr(11));
    return out;
  }
  void ResetLog() { log_.clear(), history_.clear(); }
  // Every task-log line since the last reset (also those a clearing of the
  // log took away), without its stamp; each stamp checked.
  std::vector<std::string> Lines() const {
    static const std::regex stamp(R"(^<\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}> )");
    std::vector<std::string> out;
    for (const std::string &l : history_) {
      std::smatch m;
      // A blank separator line carries no stamp; a text line without one fails the test but is
      // still returned.
      if (l.empty()) {
        out.push_back("");
      } else if (std::regex_search(l, m, stamp)) {
        out.push_back(m.suffix());
      } else {
        ADD_FAILURE() << "no stamp: " << l;
        out.push_back(l);
      }
    }
    return out;
  }
  // The trade-log records of these codes.
  static std::vector<std::string> Records(std::initializer_list<const char *> codes) {
    std::vector<std::string> out;
    // The log is the outer loop, so records of different codes keep the order in which they were
    // written.
    for (const std::string &l : Log())
      for (const char *c : codes)
        if (l.rfind(std::string(c) + "|", 0) == 0) out.push_back(l);
    return out;
  }
  static int Count(const std::vector<std::string> &lines, const std::string &line) {
    int n = 0;
    // Compares whole lines, so a longer line containing the text is not counted.
    for (const std::string &l : lines) n += l == line;
    return n;
  }
  // The whole list is filled before the runner starts, so a chained task is already there when its
  // predecessor ends. Tasks that need no watching may be gone when this returns.
  void Start(std::initializer_list<OrderScript> tasks) {
    for (const OrderScript &t : tasks) OrderTasks.Add(t);
    StartOrderTasks();
  }

  platform::ManualClock clock_;
  // Declared after clock_ because it refers to it; members are destroyed in reverse, so the scope
  // ends before the clock does.
  platform::ScopedClock scope_{clock_};
  fixtures::MarketTableScope table_;
  TMarketData *market_ = nullptr;
  CContractInfo contracts_[2];
  HMODULE plugin_ = nullptr;
  TForm *form_ = nullptr;
  std::vector<std::string> log_, history_;
  std::string caption_ = "确认";
  int32_t failures_ = 0, page_ = 15, layouts_ = 0, redraws_ = 0, cleared_ = 0;
  bool locked_ = false, switchOn_ = true;
};

}  // namespace autoorders_test
