// The trading panel in a form of its own over the trading stand-ins: the
// test plug-in bound as the default plug-in, a host that records what the
// panel asks of the main window, a 900 x 300 area.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/windows.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"
#include "trading/tests/TradingFixture.h"

namespace trading_test {

// Stands in for the main window. The panel's questions are answered from the public fields below,
// which a test sets beforehand, and what it asks to be done is appended to calls as the method's
// name, with the main argument after a space. Plain state getters such as Docked or Title leave no
// record, so a test can compare calls with an exact list of actions.
class RecordingHost : public TradingPanelHost {
 public:
  HWND MainWindow() override { return form->Handle(); }
  TWinControl *HostPanel() override { return panel; }
  TSplitter *AreaSplitter() override { return splitter; }
  bool Docked() override { return docked; }
  // Handed out by reference, like PanelLocked, so what the panel writes lands in the field here
  // and a test can read it back.
  int &SeatIndex() override { return seat; }
  uint8_t &PanelLocked() override { return locked; }
  uint8_t TradingRights() override { return rights; }
  std::string Title() override { return "vexo"; }
  void OnTradeCloseClick() override { Call("OnTradeCloseClick"); }
  void Panel4Resize() override { Call("Panel4Resize"); }
  void XPTabControl3Change() override { Call("XPTabControl3Change"); }
  void ReleaseAllPositionStops() override { Call("ReleaseAllPositionStops"); }
  void ClearOrderTasks() override { Call("ClearOrderTasks"); }
  // The button's state is asked for at the moment of the call and becomes part of the record, as
  // in "OpenTradeLog A9 enabled". That is how a test sees whether the log came before the page was
  // disabled. A logOpens of 0 refuses the log.
  int OpenTradeLog(const char *investor, int) override {
    Call(std::string("OpenTradeLog ") + investor + (loginEnabledAtLog() ? " enabled" : " disabled"));
    return logOpens;
  }
  void XPButton4Click(TObject *sender) override {
    Call(sender ? "XPButton4Click sender" : "XPButton4Click");
    // The call is recorded before the query goes out, so anything the query causes to be noted
    // comes after it. The pointer is checked because SetUp clears the whole table.
    if (queries && TraderApi.QueryOrder) TraderApi.QueryOrder(0);
  }
  void XPButton20Click(TObject *) override {
    Call("XPButton20Click");
    if (queries && TraderApi.QueryTrade) TraderApi.QueryTrade("", "", 0);
  }
  void OnPositionRefreshClick(TObject *) override {
    Call("OnPositionRefreshClick");
    if (queries && TraderApi.QueryInvestorPosition) TraderApi.QueryInvestorPosition(0);
  }
  // A question, but recorded all the same, so it does show up in calls.
  bool HasActiveAutoOrders() override {
    Call("HasActiveAutoOrders");
    return activeAutoOrders;
  }
  void XPButton50Click() override { Call("XPButton50Click"); }
  void FillLoginCheckList() override { Call("FillLoginCheckList"); }
  void UpdateFastOrderCaptions() override { Call("UpdateFastOrderCaptions"); }
  bool TradingItemChecked() override { return itemChecked; }
  void N37Click() override { Call("N37Click"); }
  uint32_t ProgramVersion() override { return 30020017; }
  void PurgeOldTradeLogs(int date) override { Call("PurgeOldTradeLogs " + std::to_string(date)); }
  void WriteTradeLog(int code, const char *text) override {
    // Trade-log records go to log and not to calls. The listener gets them with "log " in front,
    // which lets it tell them from calls while seeing both in one sequence.
    log.push_back(std::to_string(code) + " " + text);
    if (note) note("log " + log.back());
  }
  void LogDiskFreeSpace() override { Call("LogDiskFreeSpace"); }
  void SendPendingOrdersAtOpen(const char *id) override { Call(std::string("SendPendingOrdersAtOpen ") + id); }
  void FireOpenConditionOrders(const char *id) override { Call(std::string("FireOpenConditionOrders ") + id); }
  void LoadPendingOrders() override { Call("LoadPendingOrders"); }
  void LoadConditionOrders(int date) override { Call("LoadConditionOrders " + std::to_string(date)); }
  void LogAutoStopSettings() override { Call("LogAutoStopSettings"); }
  void LoadStopOrders(int date) override { Call("LoadStopOrders " + std::to_string(date)); }
  void RecalcFrozenVolumes() override { Call("RecalcFrozenVolumes"); }
  void OnOrderRadioClick() override { Call("OnOrderRadioClick"); }
  void OnTradeRadioClick() override { Call("OnTradeRadioClick"); }
  void XPPushRadioButton1Click() override { Call("XPPushRadioButton1Click"); }
  void RebuildSubscriptions() override { Call("RebuildSubscriptions"); }
  void ClickOrderPanel() override { Call("ClickOrderPanel"); }
  void ShowFundSettlement() override { Call("ShowFundSettlement"); }
  void CheckOrderTaskTimeouts() override { Call("CheckOrderTaskTimeouts"); }
  void FireTimedConditionOrders() override { Call("FireTimedConditionOrders"); }
  bool TradeReportDialogOpen() override { return reportDialog; }
  // Just this one word is mapped, and just while forlink is set; other words come back unchanged.
  std::string MapOffsetWord(const std::string &word) override { return word == "订立" && forlink ? "开仓" : word; }
  void FindOrderNumber(const char *ref, char *out) override {
    Call(std::string("FindOrderNumber ") + ref);
    std::strcpy(out, "N-");
    // At most 20 characters of the reference follow "N-", so out needs room for 23 bytes with the
    // terminator. A reference of "12" gives "N-12".
    std::strncat(out, ref, 20);
  }
  void ApplyOrderToPositions(const CVexoOrderField &order) override {
    Call(std::string("ApplyOrderToPositions ") + order.OrderRef);
  }
  void OnTaskOrderReturn(CVexoOrderField *order) override {
    // A null order is accepted and recorded as "none".
    Call(std::string("OnTaskOrderReturn ") + (order ? order->OrderRef : "none"));
  }
  bool OnTaskCancelFailed(const void *) override {
    Call("OnTaskCancelFailed");
    return taskTakesCancel;
  }
  void ProcessTradeReturn(const Trade_Lite &trade) override {
    Call("ProcessTradeReturn " + std::to_string(trade.Volume));
  }
  void WriteTradeLogData(int code, const char *text, const char *data) override {
    // Text and data are joined without a separator into one record. The temporary string lives
    // until WriteTradeLog has copied it.
    WriteTradeLog(code, (std::string(text) + data).c_str());
  }
  bool HasPendingOpenOrders() override { return pendingOpen; }
  void ClickTradeArea() override { Call("ClickTradeArea"); }
  void GetOpenTradeCost(const char *, char, char, int today, const InvestorPosition_Lite &, int32_t &volume,
                        double &price) override {
    // A nonzero today picks today's pair, zero the older one. The contract, direction and position
    // are ignored, and both outputs are written each time.
    volume = today ? todayVolume : olderVolume;
    price = today ? todayPrice : olderPrice;
  }
  void RebuildPositionList(const CVexoPositionField &record) override {
    Call(std::string("RebuildPositionList ") + record.ContractID);
  }
  void RequestMaxVolume(char direction) override { Call(std::string("RequestMaxVolume ") + direction); }
  void ComboBoxHedge2Change() override { Call("ComboBoxHedge2Change"); }
  void SetDefaultOrderVolume(int cause) override { Call("SetDefaultOrderVolume " + std::to_string(cause)); }
  void RevealPositionRow(const STKPTR &) override { Call("RevealPositionRow"); }
  void ShowContract(const STKPTR &) override { Call("ShowContract"); }
  int SettlementToReport(char *statement) override {
    Call(std::string("SettlementToReport ") + statement);
    return 0;
  }
  // The posted failure is the dialog's to give back: the test does.
  bool PostStatementFailed(void *block) override {
    Call(std::string("PostStatementFailed ") + (block ? static_cast<const char *>(block) : "0"));
    // Only the pointer is kept, so a second failure overwrites the first block's address.
    failedStatement = block;
    return true;
  }
  void XPRadioButton6Click() override { Call("XPRadioButton6Click"); }
  void SelectTradePage(int page) override { Call("SelectTradePage " + std::to_string(page)); }
  void ShowCfmmcForm(const void *record) override {
    // Copies 52 bytes, 13 values of 4, so the record must be at least that long. It is done before
    // Call so that a listener already finds the array filled.
    std::memcpy(cfmmc, record, sizeof cfmmc);
    Call("ShowCfmmcForm");
  }
  void SetSettlementMode(char mode) override { Call(std::string("SetSettlementMode ") + mode); }
  void *failedStatement = nullptr;
  int32_t cfmmc[13] = {};

  // These three are set by PanelFixture::SetUp and not deleted here. The form owns the other two
  // and frees them with itself.
  TForm *form = nullptr;
  TPanel *panel = nullptr;
  TSplitter *splitter = nullptr;
  bool docked = true;
  int seat = 0;
  // All right bits are set by default; the login tests narrow them to provoke a refusal.
  uint8_t locked = 0, rights = 0xFF;
  int logOpens = 1;
  // The list queries go to the plug-in.
  bool queries = true;
  bool activeAutoOrders = false, itemChecked = true, reportDialog = false;
  bool forlink = false, taskTakesCancel = false, pendingOpen = false;
  // What GetOpenTradeCost answers for today's openings and the others.
  int32_t todayVolume = 0, olderVolume = 0;
  double todayPrice = 0, olderPrice = 0;
  // The trade log's records: "<code> <text>".
  std::vector<std::string> log;
  std::function<bool()> loginEnabledAtLog = [] { return true; };
  std::vector<std::string> calls;
  // Also told of every call and trade-log record, when set.
  std::function<void(const std::string &)> note;
  void Call(const std::string &call) {
    // Stored before the listener runs, so the listener finds the new record at calls.back().
    calls.push_back(call);
    if (note) note(call);
  }
};

// Builds the form, the area and the splitter, then the panel over them, and takes them down in the
// reverse direction. Derived fixtures call this SetUp first and then adjust sizes or files.
class PanelFixture : public TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    Install("Orbkernel.so", "Orbkernel.so");
    Install("TestTrader.so", "Traxil.so");
    Install("vxlogger.so", "vxlogger.so");
    TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=one\r\nServer2=two\r\n");
    // The tables are globals that outlive a test, so they are cleared here and again in TearDown;
    // otherwise a test could call through pointers bound by an earlier one.
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    FirstTradeSetup = 1;
    host_.form = new TForm(nullptr);
    host_.form->SetBounds(0, 0, 900, 300);
    host_.panel = new TPanel(host_.form);
    host_.panel->SetParent(host_.form);
    host_.panel->SetBounds(0, 0, 900, 300);
    host_.splitter = new TSplitter(host_.form);
    host_.splitter->SetParent(host_.form);
    host_.splitter->MinSize = 218;
    // The window has to exist before the panel is built, since Posted looks for the panel's
    // messages in this window's queue.
    host_.form->HandleNeeded();
    panel_ = std::make_unique<TradingPanel>(host_);
  }
  void TearDown() override {
    // The plug-in is finalized while the panel still exists, and the panel goes before the form
    // whose controls it was given. The pointer is null when nothing was bound or a test cleared
    // it.
    if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
    panel_.reset();
    delete host_.form;
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    TradingFixture::TearDown();
  }
  // Messages of that number waiting for the host window; taken out.
  int Posted(UINT message) {
    MSG m;
    int n = 0;
    while (PeekMessageA(&m, host_.form->Handle(), message, message, PM_REMOVE)) ++n;
    return n;
  }

 public:
  static std::vector<std::string> Items(TControlItems *items) {
    std::vector<std::string> out;
    for (int i = 0; i < items->Count(); ++i) out.push_back(items->Strings(i));
    return out;
  }

  // Declared before panel_, so it is destroyed after it; the panel works with this very object.
  RecordingHost host_;
  std::unique_ptr<TradingPanel> panel_;
};

}  // namespace trading_test
