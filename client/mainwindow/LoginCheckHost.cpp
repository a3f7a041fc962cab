// The main window's side of the login check list: the list made with the
// trading panel, its fill at the end of a trade login (the automatic orders
// off until confirmed), and "确认", also run at once when nothing is armed
// or the login is an automatic re-login.
#include "autoorders/ConditionOrders.h"
#include "autoorders/LoginCheckList.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/TradeLog.h"
#include "mainwindow/TMFrame.h"
#include "mainwindow/TradingHelpersProcs.h"
#include "netclient/LocalLink.h"
#include "platform/win/windows.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"
#include "trading/TradingPrefsDialogCommand.h"

void TMFrame::AttachLoginCheckList() {
  LoginChecks = std::make_unique<LoginCheckList>(*Trading);
  LoginCheckLink &link = LoginChecks->Link;
  link.refreshOrders = [this] { OnOrderRadioClick(nullptr); };
  // The active view shows the instrument, as the lists' rows do.
  link.showInstrument = [this](const STKPTR &instrument) {
    if (tradingHost_) tradingHost_->ShowContract(instrument);
  };
  Trading->XPButton50->OnClick = [this](TObject *) { XPButton50Click(); };
}

void TMFrame::FillLoginCheckList() {
  // Nothing fires before the user has seen what would.
  AutoOrderSwitch = 0;
  if (!Trading || !LoginChecks) return;
  // The list's header in the trading lists' look (once).
  TListView *list = Trading->XPListView5;
  list->HandleNeeded();
  InstallTradeListHeaderProc(kLoginCheckListHeader, list->Handle());
  LoginChecks->FillLoginCheckList();
}

void TMFrame::XPButton50Click() {
  if (!Trading) return;
  TradingPanel &panel = *Trading;
  panel.AutoReloginActive = 0;
  panel.TradingReady = 1;
  panel.SetLoginStep(12);
  // A floating area wanted: floated once; one floating already stays so.
  if (Prefs.FloatUI && TradeLayout.docked) {
    Prefs.FloatUI = false;
    OnTradeFloatClick(nullptr);
    if (Prefs.QuickDeal && panel.PanelQuickDeal) panel.PanelQuickDeal->SetVisible(true);
  }
  LogOrderSettings();
  LogStopOrders();
  LogConditionOrders();
  LogPendingOrders();
  ::WriteTradeLog(3008, "4|");
  ::WriteTradeLog(3009, "4|");
  ::WriteTradeLog(3010, "4|");
  if (Lists)
    for (int32_t i = 0; i < PositionList.GetCount(); ++i) Lists->ShowPositionStops(PositionList.GetAt(i), true, i);
  AutoOrderSwitch = 1;
  ::SendPendingOrdersAtOpen(nullptr);
  panel.Panel7Resize();
  if (TradePanel->Visible()) panel.ClickTradeArea();
  PostMessageA(Handle(), WM_TRADE_DATA_CHANGED, 0, 0);
}
