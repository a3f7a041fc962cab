// The main window's side of the trading panel: its host panel, splitter,
// seat, lock and rights, and what the trading lists and the automated
// orders will give (the logged-out area, the lists' layout, the trade log).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "autoorders/PositionStops.h"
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
#include "netclient/LoginInfo.h"
#include "netclient/StartupFiles.h"
#include "platform/vcl/Forms.h"
#include "platform/win/windows.h"
#include "tradelists/ListWords.h"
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
  void ClearOrderTasks() override {}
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
  bool HasActiveAutoOrders() override { return false; }
  // The check list confirmed: the trading page.
  void XPButton50Click() override {
    TradingPanel &panel = *frame_.Trading;
    panel.AutoReloginActive = 0;
    panel.TradingReady = 1;
    panel.SetLoginStep(12);
    panel.Panel7Resize();
  }
  void FillLoginCheckList() override {}
  void UpdateFastOrderCaptions() override {}
  bool TradingItemChecked() override { return frame_.TradePanel->Visible(); }
  void N37Click() override { frame_.N37Click(nullptr); }
  uint32_t ProgramVersion() override { return ::ProgramVersion; }
  void PurgeOldTradeLogs(int date) override { ::PurgeOldTradeLogs(date); }
  void WriteTradeLog(int code, const char *text) override { ::WriteTradeLog(code, text); }
  void LogDiskFreeSpace() override { ::LogDiskFreeSpace(); }
  void SendPendingOrdersAtOpen(const char *) override {}
  void FireOpenConditionOrders(const char *) override {}
  void LoadPendingOrders() override {}
  void LoadConditionOrders(int) override {}
  void LogAutoStopSettings() override { ::LogAutoStopSettings(); }
  void LoadStopOrders(int date) override { ::LoadStopOrders(static_cast<uint32_t>(date)); }
  void RecalcFrozenVolumes() override { frame_.RecalcFrozenVolumes(); }
  void OnOrderRadioClick() override { frame_.OnOrderRadioClick(nullptr); }
  void OnTradeRadioClick() override { frame_.OnTradeRadioClick(nullptr); }
  void XPPushRadioButton1Click() override { frame_.XPPushRadioButton1Click(nullptr); }
  void RebuildSubscriptions() override { frame_.RebuildSubscriptions(true); }
  void ClickOrderPanel() override { frame_.Trading->ClickOrderPanel(); }
  void ShowFundSettlement() override {}
  void CheckOrderTaskTimeouts() override {}
  void FireTimedConditionOrders() override {}
  bool TradeReportDialogOpen() override { return false; }
  std::string MapOffsetWord(const std::string &word) override { return ::MapOffsetWord(word.c_str()); }
  void FindOrderNumber(const char *orderRef, char *out) override { frame_.FindOrderNumber(orderRef, out); }
  void ApplyOrderToPositions(const CVexoOrderField &order) override { frame_.ApplyOrderToPositions(order); }
  void OnTaskOrderReturn(CVexoOrderField *) override {}
  bool OnTaskCancelFailed(const void *) override { return false; }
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
  void ComboBoxHedge2Change() override {}
  void SetDefaultOrderVolume(int) override {}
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

}  // namespace

void TMFrame::SetupTradePanel(int mode) {
  if (!Trading) {
    tradingHost_ = std::make_unique<FrameTradingHost>(*this);
    Trading = new TradingPanel(*tradingHost_);
    AttachTradingLists();
    AttachTradingCommands();
    // The stops of the fills: what they ask of the positions page.
    TradeReturnLink fills;
    fills.todayTrades = [](int32_t &count) -> const Trade_Lite * {
      count = TradeList.GetCount();
      return count ? &TradeList.GetAt(0) : nullptr;
    };
    fills.rowChanged = [this](int32_t) { XPPushRadioButton1Click(nullptr); };
    fills.listChanged = [this] {
      XPPushRadioButton1Click(nullptr);
      RebuildSubscriptions(true);
    };
    SetTradeReturnLink(std::move(fills));
    ContractHooks.logAutoStopSettings = [] { ::LogAutoStopSettings(); };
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
  }
  Trading->SetupTradePanel(mode);
  PlaceQueryTabs();
  RefreshTradingListColumns();
}

void TMFrame::FreeTradingPanel() {
  SetTradeReturnLink({});
  ContractHooks.logAutoStopSettings = nullptr;
  TradeCommands.reset();
  TradeQueryPage.reset();
  TradeBankPage2.reset();
  TradeBankPage.reset();
  TradePageLayout.reset();
  Lists.reset();
  SetTradingPrefsLink({});
  XPComboBox8 = XPComboBoxF1 = nullptr;
  delete Trading;
  Trading = nullptr;
  tradingHost_.reset();
}

void TMFrame::LoadConsignDefaults(uint8_t marketIndex) { ::LoadConsignDefaults(marketIndex, XPComboBox8, XPComboBoxF1); }
