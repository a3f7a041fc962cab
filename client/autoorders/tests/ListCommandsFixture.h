// The commands of the orders and positions lists over the trading panel
// logged in to the test plug-in as 8001: the lists and their commands made
// as the main window makes them, the automated orders' link installed as
// the main window installs it, the day's trade log open and read back from
// its file, the plug-in's journal for the cancels, the boxes of the
// headless handler. The keyboard panel's six buttons and the quick-deal
// panel's, which the order panels do not make yet, stand in the panel.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "autoorders/ListCommandTasks.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/TradeLog.h"
#include "autoorders/TradeReturn.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/LoginInfo.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/OrderCommands.h"
#include "tradelists/TradingLists.h"
#include "trading/ContractTable.h"
#include "trading/TradeEvents.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/TradeEventFixture.h"

namespace autoorders_test {

inline CVexoOrderField ListOrder(const char *ref, char direction, char offset, int32_t volume, int32_t traded,
                                 char status, const char *contract = "a1405") {
  CVexoOrderField o;
  std::memset(&o, 0, sizeof o);
  std::strcpy(o.ExchangeID, "DCE");
  std::strcpy(o.ContractID, contract);
  std::strcpy(o.OrderRef, ref);
  o.Direction = direction;
  o.OffsetFlag = offset;
  o.HedgeFlag = '1';
  o.Volume = volume;
  o.VolumeTraded = traded;
  o.OrderStatus = status;
  o.SubmitStatus = '3';
  o.PriceKind = '2';
  o.LimitPrice = 3500.5;
  std::strcpy(o.InsertTime, "09:30:00");
  return o;
}

class ListCommandsFixture : public trading_test::TradeEventFixture {
 protected:
  void SetUp() override {
    TradeEventFixture::SetUp();
    LogIn();
    panel_->SetLoginStep(12);
    host_.queries = false;
    // a1405 in the table (its exchange closes today's lots, as the test
    // plug-in says of every exchange), zz999 missing from it.
    auto *table = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo)));
    std::memset(static_cast<void *>(table), 0, sizeof(CContractInfo));
    std::strcpy(table->ContractId, "a1405");
    std::strcpy(table->ExchangeId, "DCE");
    table->VolumeMultiple = 10;
    table->PriceTick = 1;
    table->DefaultVolume = 2;
    table->Key = KeyOf(0);
    InstallContractTable(table, 1);
    TradeLoggerApi = TradeLoggerApiTable{};
    ASSERT_EQ(BindTradeLogger(), 1);
    ASSERT_EQ(OpenTradeLog("8001", 20240603), 1);
    OrderTasks.Clear();

    // The pages laid out as the main window lays them out.
    panel_->Panel4->SetBounds(0, 0, 1700, 260);
    panel_->Panel4->SetVisible(true);
    panel_->Panel8->SetBounds(0, 0, 800, 260);
    panel_->Panel8->SetVisible(true);
    panel_->XPListView1->SetBounds(0, 27, 800, 200);
    panel_->XPListView3->SetBounds(0, 27, 1700, 200);
    for (TListView *l : {panel_->XPListView1, panel_->XPListView3}) l->SetVisible(true);
    lists_ = std::make_unique<TradingLists>(OrderList, TradeList, PositionList);
    lists_->Hooks.pageCode = [this] { return panel_->LoginStep(); };
    lists_->Attach(panel_->XPListView1, panel_->XPListView2, panel_->XPListView3, panel_->Panel8, panel_->Panel14,
                   panel_->Panel4);
    commands_ = std::make_unique<OrderCommands>(OrderList, PositionList, *lists_);
    OrderCommandsLink &link = commands_->Link;
    InstallOrderTaskLink(link);
    link.queueTask = [this, queue = link.queueTask](const ListTask &task) {
      const OrderScript t = MakeListTask(task);
      queued_.push_back(std::string(t.contract) + " " + t.direction + " " + t.offsetFlag + " " + t.hedgeFlag + " " +
                        std::to_string(t.volume) + " " + std::to_string(t.afterPrevious) + " " + t.description);
      return queue(task);
    };
    // Told, then done as installed.
    auto counted = [this](const char *name, std::function<void()> f) {
      return [this, name, f] {
        Note(std::string("call ") + name);
        calls_.push_back(name);
        if (f) f();
      };
    };
    link.removeLocalPendingOrders = counted("RemoveLocalPendingOrders", link.removeLocalPendingOrders);
    link.savePendingOrders = counted("SavePendingOrders", link.savePendingOrders);
    link.startTasks = counted("StartOrderTasks", link.startTasks);
    link.focusTradingArea = counted("ClickTradeArea", nullptr);
    link.focusOrderPanel = counted("ClickOrderPanel", nullptr);
    link.setDefaultOrderVolume = [this](int cause) { calls_.push_back("SetDefaultOrderVolume " + std::to_string(cause)); };
    commands_->Attach(panel_.get(), panel_->Panel8, panel_->Panel4);
    // The six keyboard buttons and the quick-deal panel's.
    const char *keys[] = {"买订立", "买转今", "买转让", "卖订立", "卖转今", "卖转让"};
    TWinControl **keyboard[] = {&panel_->XPButton32, &panel_->XPButton34, &panel_->XPButton37,
                                &panel_->XPButton33, &panel_->XPButton2,  &panel_->XPButton35};
    TWinControl **quick[] = {&panel_->XPButton42, &panel_->XPButton44, &panel_->XPButton46,
                             &panel_->XPButton43, &panel_->XPButton45, &panel_->XPButton47};
    panel_->Panel12->SetBounds(0, 0, 400, 260);
    panel_->Panel12->SetVisible(true);
    for (int i = 0; i < 6; ++i) {
      auto *b = new TButton(panel_->Panel12);
      b->SetParent(panel_->Panel12);
      b->SetBounds(10 + (i % 3) * 70, 160 + (i / 3) * 40, 60, 30);
      b->SetCaption(keys[i]);
      b->HandleNeeded();
      *keyboard[i] = b;
      auto *q = new TButton(panel_->PanelQuickDeal);
      q->SetParent(panel_->PanelQuickDeal);
      q->SetBounds(270 + i * 40, 2, 38, 22);
      q->SetCaption(keys[i]);
      *quick[i] = q;
    }
    boxes().Clear();
    calls_.clear();
    OrderEntryMode = 1;
    Prefs = TradingPrefs{};
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(nullptr);
    boxes().Clear();
    commands_.reset();
    lists_.reset();
    OrderTasks.Clear();
    SetTradeReturnLink({});
    UserRightsBlock[2] = 0;
    CloseTradeLog();
    TradeLoggerApi = TradeLoggerApiTable{};
    OrderEntryMode = 0;
    Prefs = TradingPrefs{};
    TradeEventFixture::TearDown();
  }

 public:
  static platform::HeadlessMessageBox &boxes() { return platform::HeadlessMessageBoxes(); }
  // The boxes shown since the last look, "<caption>|<text>".
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto &b : boxes().Boxes()) out.push_back(b.caption + "|" + b.text);
    boxes().Clear();
    return out;
  }
  static uint32_t KeyOf(int index) { return static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[index])); }

  // The task queue, one line a task: contract, direction, offset, hedge,
  // volume, afterPrevious, description.
  // The tasks the commands queued since the last ClearTasks, as they were
  // handed over (the runner may have sent and finished them since).
  std::vector<std::string> QueuedTasks() const { return queued_; }
  void ClearTasks() {
    OrderTasks.Clear();
    queued_.clear();
  }
  // The day's trade log, "<code>|<text>" each; only the records of these
  // codes.
  static std::vector<std::string> LogOf(std::initializer_list<const char *> codes) {
    std::vector<std::string> out;
    std::string text = platform::testing::TempDir::Read("../user/8001/tradelog/20240603.phl"), line;
    for (char c : text) {
      if (c != '\n') {
        line += c;
        continue;
      }
      for (const char *code : codes)
        if (line.rfind(std::string(code) + "|", 0) == 0) out.push_back(line);
      line.clear();
    }
    return out;
  }
  // The cancels the plug-in was asked for: "<ref> <remark>".
  std::vector<std::string> Cancels() const {
    std::vector<std::string> out;
    for (const std::string &l : Lines("TestTrader OrderAction ref=")) {
      const size_t ref = l.find("ref=") + 4, number = l.find(" number="), remark = l.find(" remark=");
      out.push_back(l.substr(ref, number - ref) + " " + l.substr(remark + 8));
    }
    return out;
  }
  static void ScriptCancel(int32_t result) {
    Export<int32_t (*)(const char *, int32_t, const char *, const char *)>("TestTraderScript")("OrderAction", result,
                                                                                              nullptr, nullptr);
  }

  // The orders listed ("全部"), newest on top; those named selected.
  void ListOrders(std::initializer_list<CVexoOrderField> orders) {
    OrderList.Clear();
    for (const CVexoOrderField &o : orders) OrderList.Add(o);
    lists_->XPPushRadioButton4->SetChecked(true);
    lists_->OnOrderRadioClick(nullptr);
  }
  void SelectOrders(std::initializer_list<const char *> refs) {
    TListItems *rows = panel_->XPListView1->Items();
    for (int i = 0; i < rows->Count(); ++i) {
      bool on = false;
      const intptr_t at = reinterpret_cast<intptr_t>(rows->Item(i)->Data);
      for (const char *ref : refs) on = on || std::strcmp(OrderList.GetAt(static_cast<int32_t>(at)).OrderRef, ref) == 0;
      rows->Item(i)->SetSelected(on);
    }
  }
  void ListPositions(std::initializer_list<InvestorPosition_Lite> rows) {
    PositionList.Clear();
    for (const InvestorPosition_Lite &p : rows) PositionList.Add(p);
    lists_->XPPushRadioButton1Click(nullptr);
  }
  void SelectPositions(std::initializer_list<int> indexes) {
    TListItems *rows = panel_->XPListView3->Items();
    for (int i = 0; i < rows->Count(); ++i) {
      bool on = false;
      for (int at : indexes) on = on || at == i;
      rows->Item(i)->SetSelected(on);
    }
  }
  static InvestorPosition_Lite Holding(const char *contract, char direction, int32_t volume, int32_t frozen,
                                       char dateKind = 0) {
    InvestorPosition_Lite p{};
    std::strcpy(p.ContractId, contract);
    p.Direction = direction;
    p.HedgeFlag = '1';
    p.DateKind = dateKind;
    p.Volume = volume;
    p.FrozenVolume = frozen;
    p.OpenAvgPrice = p.HoldAvgPrice = 3500;
    p.Key = std::strcmp(contract, "a1405") == 0 ? KeyOf(0) : 0xFFFFFFFFu;
    return p;
  }
  // A point inside the row of the list, in its client coordinates; at the
  // column's left edge when one is named.
  static POINT RowPoint(TListView *list, int row, int column = -1) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageA(list->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 5, (r.top + r.bottom) / 2};
    if (column >= 0) {
      const HWND header = reinterpret_cast<HWND>(SendMessageA(list->Handle(), LVM_GETHEADER, 0, 0));
      RECT h{};
      SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&h));
      p.x = h.left + 3;
    }
    return p;
  }
  static POINT Centre(TWinControl *c) {
    RECT r{};
    GetWindowRect(c->Handle(), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static bool PointerOn(TWinControl *c) {
    POINT now{};
    GetCursorPos(&now);
    const POINT want = Centre(c);
    return now.x == want.x && now.y == want.y;
  }
  // A local order of that number is still in the list and not flagged for
  // removal.
  static bool LeftUnflagged(const char *ref) {
    for (int32_t i = 0; i < OrderList.GetCount(); ++i)
      if (std::strcmp(OrderList.GetAt(i).OrderRef, ref) == 0 && OrderList.GetAt(i).SubmitStatus != '1') return true;
    return false;
  }
  int Called(const std::string &name) const {
    int n = 0;
    for (const std::string &c : calls_) n += c == name;
    return n;
  }

  std::unique_ptr<TradingLists> lists_;
  std::unique_ptr<OrderCommands> commands_;
  std::vector<std::string> calls_;
  std::vector<std::string> queued_;
};

}  // namespace autoorders_test
