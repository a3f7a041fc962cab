// The main window's side of the trading panel: its host panel, splitter,
// seat, lock and rights, and what the trading lists and the automated
// orders will give (the logged-out area, the lists' layout, the trade log).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "autoorders/OrderTasks.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/ConditionOrders.h"
#include "autoorders/ManualOrder.h"
#include "autoorders/PositionStops.h"
#include "autoorders/QuoteMonitor.h"
#include "autoorders/StopOrderDialog.h"
#include "autoorders/TradeLog.h"
#include "autoorders/TradeReturn.h"
#include "foundation/UserPath.h"
#include "mainwindow/CommandSupport.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "quotelists/TReport.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewAttr.h"
#include "netclient/LoginHost.h"
#include "netclient/LocalLink.h"
#include "netclient/LoginInfo.h"
#include "netclient/StartupFiles.h"
#include "platform/vcl/Forms.h"
#include "platform/win/windows.h"
#include "charts/QuoteBox.h"
#include "charts/TradeMarks.h"
#include "tradelists/ListWords.h"
#include "tradelists/TradeMarksSource.h"
#include "tradelists/TTongJiDlg.h"
#include "tradelists/WebDialogs.h"
#include "tradelists/OrderEntry.h"
#include "trading/TradeArrays.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/ContractTable.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefsDialogCommand.h"

namespace {

// The byte of the login's rights block that holds the trading modes' bits.
constexpr int kTradingRightsByte = 2;

class FrameTradingHost : public TradingPanelHost {
 public:
  explicit FrameTradingHost(TMFrame &frame) : frame_(frame) {}
  HWND MainWindow() override { return frame_.Handle(); }
  TWinControl *HostPanel() override { return frame_.TradePanel; }
  TSplitter *AreaSplitter() override { return frame_.LowerSplitter; }
  bool Docked() override { return frame_.TradeLayout.docked; }
  int &SeatIndex() override { return frame_.TradeSeatIndex; }
  uint8_t &PanelLocked() override { return frame_.TradePanelLocked; }
  uint8_t TradingRights() override { return UserRightsBlock[kTradingRightsByte]; }
  std::string Title() override { return frame_.TitleText; }
  // The log-out of the trading area's commands (the set-up's and the
  // trade events' own, never from a close button).
  void OnTradeCloseClick() override {
    if (frame_.TradeCommands) frame_.TradeCommands->OnTradeCloseClick(false);
  }
  // The trade page's lists area.
  void Panel4Resize() override {
    if (frame_.TradePageLayout) frame_.TradePageLayout->Panel4Resize();
  }
  void XPTabControl3Change() override {
    if (frame_.TradeBankPage) frame_.TradeBankPage->XPTabControl3Change(frame_.TradeBankPage->XPTabControl3);
  }
  void ReleaseAllPositionStops() override { ::ReleaseAllPositionStops(); }
  void ClearOrderTasks() override { ::ClearOrderTasks(); }
  // The day's log "<user folder><investor>\tradelog\<date>.phl".
  int OpenTradeLog(const char *investor, int date) override { return ::OpenTradeLog(investor, date); }
  // The refresh chain of the trading area's commands.
  void XPButton4Click(TObject *sender) override {
    if (frame_.TradeCommands) frame_.TradeCommands->XPButton4Click(sender);
  }
  void XPButton20Click(TObject *sender) override {
    if (frame_.TradeCommands) frame_.TradeCommands->XPButton20Click(sender);
  }
  void OnPositionRefreshClick(TObject *sender) override {
    if (frame_.TradeCommands) frame_.TradeCommands->OnPositionRefreshClick(sender);
  }
  bool HasActiveAutoOrders() override { return ::HasActiveAutoOrders(); }
  // "确认" of the login check list (LoginCheckHost.cpp), also run at once
  // when nothing is armed or the login is an automatic re-login.
  void XPButton50Click() override { frame_.XPButton50Click(); }
  void FillLoginCheckList() override { frame_.FillLoginCheckList(); }
  void UpdateFastOrderCaptions() override {
    if (frame_.FastPanel) frame_.FastPanel->UpdateFastOrderCaptions();
  }
  bool TradingItemChecked() override { return frame_.TradePanel->Visible(); }
  void N37Click() override { frame_.N37Click(nullptr); }
  uint32_t ProgramVersion() override { return ::ProgramVersion; }
  void PurgeOldTradeLogs(int date) override { ::PurgeOldTradeLogs(date); }
  void WriteTradeLog(int code, const char *text) override { ::WriteTradeLog(code, text); }
  void LogDiskFreeSpace() override { ::LogDiskFreeSpace(); }
  void SendPendingOrdersAtOpen(const char *exchangeId) override { ::SendPendingOrdersAtOpen(exchangeId); }
  void FireOpenConditionOrders(const char *exchangeId) override { ::FireOpenConditionOrders(exchangeId); }
  void LoadPendingOrders() override { ::LoadPendingOrders(); }
  void LoadConditionOrders(int date) override { ::LoadConditionOrders(date); }
  void LogAutoStopSettings() override { ::LogAutoStopSettings(); }
  void LoadStopOrders(int date) override { ::LoadStopOrders(static_cast<uint32_t>(date)); }
  void RecalcFrozenVolumes() override { frame_.RecalcFrozenVolumes(); }
  void OnOrderRadioClick() override { frame_.OnOrderRadioClick(nullptr); }
  void OnTradeRadioClick() override { frame_.OnTradeRadioClick(nullptr); }
  void XPPushRadioButton1Click() override { frame_.XPPushRadioButton1Click(nullptr); }
  void RebuildSubscriptions() override { frame_.RebuildSubscriptions(true); }
  void ClickOrderPanel() override { frame_.Trading->ClickOrderPanel(); }
  void ShowFundSettlement() override {}
  void CheckOrderTaskTimeouts() override { ::CheckOrderTaskTimeouts(); }
  void FireTimedConditionOrders() override { ::FireTimedConditionOrders(); }
  bool TradeReportDialogOpen() override { return TongJiDlg != nullptr; }
  std::string MapOffsetWord(const std::string &word) override { return ::MapOffsetWord(word.c_str()); }
  void FindOrderNumber(const char *orderRef, char *out) override { frame_.FindOrderNumber(orderRef, out); }
  void ApplyOrderToPositions(const CVexoOrderField &order) override { frame_.ApplyOrderToPositions(order); }
  void OnTaskOrderReturn(CVexoOrderField *order) override {
    if (order) ::OnTaskOrderReturn(*order);
  }
  bool OnTaskCancelFailed(const void *record) override { return ::OnTaskCancelFailed(record); }
  void OrderTaskLogButtonClick() override { ::OrderTaskLogButtonClick(); }
  void ProcessTradeReturn(const Trade_Lite &fill) override { ::ProcessTradeReturn(fill); }
  void WriteTradeLogData(int code, const char *text, const char *data) override {
    ::WriteTradeLogData(code, text, data);
  }
  bool HasPendingOpenOrders() override { return frame_.HasPendingOpenOrders(); }
  void ClickTradeArea() override { frame_.Trading->ClickTradeArea(); }
  void GetOpenTradeCost(const char *contractId, char direction, char hedgeFlag, int mode,
                        const InvestorPosition_Lite &row, int32_t &volume, double &price) override {
    frame_.GetOpenTradeCost(contractId, direction, hedgeFlag, mode, row, &volume, &price);
  }
  void RebuildPositionList(const CVexoPositionField &record) override { frame_.RebuildPositionList(record); }
  void RequestMaxVolume(char direction) override {
    if (frame_.TradeCommands) frame_.TradeCommands->RequestMaxVolume(nullptr, direction);
  }
  void ComboBoxHedge2Change() override {
    if (orderEntry) orderEntry->ComboBoxHedge2Change();
  }
  void SetDefaultOrderVolume(int cause) override {
    if (orderEntry) orderEntry->SetDefaultOrderVolume(cause);
  }
  void RevealPositionRow(const STKPTR &instrument) override { frame_.RevealPositionRow(instrument); }
  // The active chart shows the instrument with its block; the active
  // quote list goes to its row.
  void ShowContract(const STKPTR &instrument) override {
    TMultiViewMain *page = commands::PageOf(frame_);
    TMultiViewChild *view = page ? page->ActivePane() : nullptr;
    if (!view) return;
    if (view->Attr.kind == kViewIntraday || view->Attr.kind == kViewKLine)
      view->Notify(1, instrument, FindBlockOfStock(instrument), 0);
    else if (auto *list = dynamic_cast<TReport *>(view))
      list->LocateInstrument(instrument);
  }
  // Event 4 while the trading report is open: the statement walks on, a
  // failure is the dialog's to show and give back.
  int SettlementToReport(char *statement) override {
    return TongJiDlg ? TongJiDlg->OnSettlementReceived(statement) : 0;
  }
  bool PostStatementFailed(void *block) override {
    if (!TongJiDlg || !TongJiDlg->HandleAllocated()) return false;
    return PostMessageA(TongJiDlg->Handle(), WM_STATEMENT_FAILED, reinterpret_cast<WPARAM>(block), 0) != 0;
  }
  // The statement page's mode words after a statement or the daily
  // reports; the bank page once the funds password was accepted (the
  // function tree's entry 8).
  void XPRadioButton6Click() override {
    if (frame_.TradeQueryPage) frame_.TradeQueryPage->XPRadioButton6Click(nullptr);
  }
  void SelectTradePage(int index) override {
    if (frame_.TradeCommands) frame_.TradeCommands->SelectTradePage(nullptr, nullptr, index);
  }
  // Event 35: the margin centre's login form, modal.
  void ShowCfmmcForm(const void *record) override {
    TQueryCFMMCForm form(&frame_, record, ::ProgramVersion);
    ShowModalFlagged(&form);
  }
  void SetSettlementMode(char mode) override { frame_.SetSettlementMode(mode); }

  // The order panels' rules over the trading panel, made with it.
  std::unique_ptr<OrderEntry> orderEntry;

 private:
  TMFrame &frame_;
};

// What the trading preferences' command asks of the main window.
void InstallTradingPrefsLink(TMFrame &frame, FrameTradingHost &host) {
  TradingPrefsLink link;
  link.owner = &frame;
  link.helpAddress = [] { return ReadContactTexts().helpUrl; };
  link.openWebLink = [](const std::string &address) { return OpenWebLink(address); };
  link.writeTradeLog = [&host](int code, const std::string &text) { host.WriteTradeLog(code, text.c_str()); };
  link.relayout = [&frame] { frame.Trading->Panel7Resize(); };
  link.setFloating = [&frame](bool floating) {
    frame.TradeLayout.docked = !floating;
    frame.Trading->Panel7Resize();
  };
  SetTradingPrefsLink(std::move(link));
}

// What the order tasks and the opening-trigger orders ask of the trading
// area's message panel and of the main window.
void InstallOrderTaskLink(TMFrame &frame) {
  OrderTaskLink link;
  link.appendLog = [&frame](const std::string &line) { frame.Trading->XPRichEdit1->Lines()->Add(line); };
  link.clearLog = [&frame] { frame.Trading->XPRichEdit1->Lines()->Clear(); };
  link.setCaption = [&frame](const char *caption) { frame.Trading->XPButton19->SetCaption(caption); };
  link.failures = [&frame] { return static_cast<int32_t>(frame.Trading->XPButton19->Tag); };
  link.setFailures = [&frame](int32_t count) { frame.Trading->XPButton19->Tag = count; };
  link.pageMode = [&frame] { return frame.Trading->LoginStep(); };
  link.setPageMode = [&frame](int32_t mode) { frame.Trading->SetLoginStep(mode); };
  link.layout = [&frame] { frame.Trading->Panel7Resize(); };
  link.areaLocked = [&frame] { return frame.TradePanelLocked != 0; };
  link.redrawOrders = [&frame] { frame.OnOrderRadioClick(nullptr); };
  link.autoOrdersOn = [&frame] { return frame.AutoOrderSwitch != 0; };
  link.mainWindow = [&frame] { return frame.Handle(); };
  SetOrderTaskLink(std::move(link));
}

// The order panels' rules and the placement of their orders.
void InstallOrderEntry(TMFrame &frame, FrameTradingHost &host) {
  host.orderEntry = std::make_unique<OrderEntry>(*frame.Trading);
  OrderEntry &entry = *host.orderEntry;
  entry.Hooks.placeManualOrder = [&frame](bool buy, char offset, int32_t volume) {
    return frame.Trading ? PlaceManualOrder(*frame.Trading, frame.Lists.get(), buy, offset, volume) : 0;
  };
  entry.Hooks.selectedPosition = [&frame]() -> const InvestorPosition_Lite * {
    TListItem *row = frame.Trading ? frame.Trading->XPListView3->Selected() : nullptr;
    const int at = row ? row->Index() : -1;
    return at >= 0 && at < PositionList.GetCount() ? &PositionList.GetAt(at) : nullptr;
  };
  entry.Hooks.selectedOrder = [&frame]() -> const CVexoOrderField * {
    TListItem *row = frame.Trading ? frame.Trading->XPListView1->Selected() : nullptr;
    const intptr_t at = row ? reinterpret_cast<intptr_t>(row->Data) : -1;
    return at >= 0 && at < OrderList.GetCount() ? &OrderList.GetAt(static_cast<int32_t>(at)) : nullptr;
  };
  entry.Hooks.positionsByContract = [&frame] {
    return frame.Lists && frame.Lists->XPPushRadioButton1 && frame.Lists->XPPushRadioButton1->Checked();
  };
  entry.Hooks.showPositions = [&frame] {
    if (frame.Lists && frame.Lists->XPPushRadioButton1) frame.Lists->XPPushRadioButton1->SetChecked(true);
  };
  // The lock keeps the views' picks out of the standard panel's contract box.
  if (frame.OrdersFromViews) entry.Hooks.contractLocked = &frame.OrdersFromViews->ContractLocked;
  entry.Attach();
}

}  // namespace

void TMFrame::SetupTradePanel(int mode) {
  if (!Trading) {
    tradingHost_ = std::make_unique<FrameTradingHost>(*this);
    Trading = new TradingPanel(*tradingHost_);
    AttachTradingLists();
    // The charts' marks and quote-box picks go to this panel from now on.
    OrdersFromViews = std::make_unique<ViewOrders>(*Trading, *tradingHost_);
    SetQuoteBoxHost(OrdersFromViews.get());
    SetTradeMarksSource(&GetContractTradeMarks);
    FastPanel = std::make_unique<FastOrderPanel>(*Trading, *tradingHost_);
    AttachTradingCommands();
    // The stops of the fills: what they ask of the positions page.
    TradeReturnLink fills;
    fills.todayTrades = [](int32_t &count) -> const Trade_Lite * {
      count = TradeList.GetCount();
      return count ? &TradeList.GetAt(0) : nullptr;
    };
    // The working closes freeze again over the rows the fill changed or
    // made, before the page shows them.
    fills.rowChanged = [this](int32_t) {
      RecalcFrozenVolumes();
      XPPushRadioButton1Click(nullptr);
    };
    fills.listChanged = [this] {
      RecalcFrozenVolumes();
      XPPushRadioButton1Click(nullptr);
      RebuildSubscriptions(true);
    };
    // The stop cells' dialog, shown with the modal flags set; fills reach it while it is open.
    fills.showStopDialog = [this](InvestorPosition_Lite &row, double tick, int32_t volume) {
      SetHotKeysSuspended(true);
      SetDialogShowing(true);
      ShowStopOrderDialog(row, tick, volume);
      SetHotKeysSuspended(false);
      SetDialogShowing(false);
    };
    fills.refreshDialog = [](const InvestorPosition_Lite &row, const StopOrder *attached) {
      RefreshStopOrderDialog(row, attached);
    };
    StopDialogHelp = [](HWND owner) { return OpenHelpLink(owner, ReadContactTexts().helpUrl); };
    SetTradeReturnLink(std::move(fills));
    InstallOrderTaskLink(*this);
    ContractHooks.logAutoStopSettings = [] { ::LogAutoStopSettings(); };
    InstallAutoOrders();
    XPComboBox8 = static_cast<TComboBox *>(Trading->XPComboBox8);
    XPComboBoxF1 = static_cast<TComboBox *>(Trading->XPComboBoxF1);
    // "清空" of the login page and what it asks of the panel.
    Trading->Label1->OnClick = [this](TObject *sender) { Label1Click(sender); };
    Commands.tradeSystemShortName = [this] { return Trading->ShortName(); };
    Commands.clearAccountBox = [this] {
      Trading->AccountCombo->Items()->Clear();
      Trading->AccountCombo->SetText("");
    };
    InstallTradingPrefsLink(*this, static_cast<FrameTradingHost &>(*tradingHost_));
    InstallOrderEntry(*this, static_cast<FrameTradingHost &>(*tradingHost_));
    AttachLoginCheckList();
  }
  Trading->SetupTradePanel(mode);
  // The panes' shares as the session loaded them, written back at the close.
  if (mode == 1) {
    TradeLayout.percent = Trading->Ratios.percent;
    TradeLayout.percentWidth = Trading->Ratios.percentWidth;
  }
  PlaceQueryTabs();
  RefreshTradingListColumns();
}

// The quote monitor on the quote path, and what it and the condition orders
// ask of the main window.
void TMFrame::InstallAutoOrders() {
  Hooks.autoOrders = [](const STKPTR &key, const STKREAL *real, const STKINFO *info) {
    CheckAutoOrdersOnQuote(key, real, info);
  };
  ConditionOrderLink conditions;
  conditions.autoOrderSwitch = [this] { return AutoOrderSwitch != 0; };
  InstallConditionOrders(conditions);
  SetConditionOrderLink(std::move(conditions));
  QuoteMonitorLink monitor;
  monitor.positionsShown = [this] {
    return Lists && Lists->XPPushRadioButton1 && Lists->XPPushRadioButton1->Checked();
  };
  monitor.refreshProfits = [this](uint32_t key) {
    if (Lists) RefreshFloatingProfits(Lists->XPListView3, key, Lists->SettlementMode);
  };
  monitor.stopsChanged = [this](int32_t row) {
    if (Lists && row >= 0 && row < PositionList.GetCount()) Lists->ShowPositionStops(PositionList.GetAt(row), true, row);
  };
  // A position whose stop-order dialog is open is the dialog's meanwhile.
  monitor.stopDialogOn = [](const InvestorPosition_Lite &row) {
    return StopDialogOpenFor(row.Key, row.Direction, row.HedgeFlag);
  };
  SetQuoteMonitorLink(std::move(monitor));
}

void TMFrame::FreeTradingPanel() {
  ReleaseConditionOrders();
  // The rows' stop lists are the stops' own: let go with the panel, as the
  // log-out does.
  ::ReleaseAllPositionStops();
  SetConditionOrderLink({});
  SetQuoteMonitorLink({});
  if (tradingHost_) static_cast<FrameTradingHost &>(*tradingHost_).orderEntry.reset();
  SetTradeMarksSource(nullptr);
  if (GetQuoteBoxHost() == OrdersFromViews.get()) SetQuoteBoxHost(nullptr);
  OrdersFromViews.reset();
  FastPanel.reset();
  SetTradeReturnLink({});
  SetOrderTaskLink({});
  StopDialogHelp = nullptr;
  ContractHooks.logAutoStopSettings = nullptr;
  ListCommands.reset();
  TradeCommands.reset();
  TradeRecords.reset();
  TradeQueryPage.reset();
  TradeBankPage2.reset();
  TradeBankPage.reset();
  TradePageLayout.reset();
  Lists.reset();
  SetTradingPrefsLink({});
  LoginChecks.reset();
  XPComboBox8 = XPComboBoxF1 = nullptr;
  delete Trading;
  Trading = nullptr;
  tradingHost_.reset();
}

void TMFrame::LoadConsignDefaults(uint8_t marketIndex) {
  ::LoadConsignDefaults(marketIndex, XPComboBox8, XPComboBoxF1);
  // The condition orders' keys may have changed.
  RebuildConditionIndex();
}
