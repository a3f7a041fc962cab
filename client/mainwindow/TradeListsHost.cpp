// The main window's side of the trading lists: one TradingLists over the
// trading panel's three list views and today's orders, trades and
// positions, made with the panel; the trade events' calls reach it here.
#include "autoorders/ListCommandTasks.h"
#include "autoorders/PositionStops.h"
#include "foundation/EArray.h"
#include "mainwindow/TMFrame.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"

void TMFrame::AttachTradingLists() {
  Lists = std::make_unique<TradingLists>(OrderList, TradeList, PositionList);
  TradingPanel &panel = *Trading;
  Lists->Hooks.pageCode = [this] { return Trading ? Trading->LoginStep() : 0; };
  Lists->Hooks.stopSummary = [](const InvestorPosition_Lite &row) { return GetPositionStopSummary(row); };
  // A row's contract put into an order panel's contract box: the box's exit
  // handler runs as the panels call it directly (no sender), so that the
  // panel takes the contract while the focus stays in the list.
  Lists->Hooks.contractExit = [](TWinControl *box) {
    if (box && box->OnExit) box->OnExit(nullptr);
  };
  Lists->Attach(panel.XPListView1, panel.XPListView2, panel.XPListView3, panel.Panel8, panel.Panel14, panel.Panel4);
  ListCommands = std::make_unique<OrderCommands>(OrderList, PositionList, *Lists);
  OrderCommands &commands = *ListCommands;
  commands.Owner = Handle();
  InstallOrderTaskLink(commands.Link);
  commands.Link.focusTradingArea = [this] {
    if (Trading) Trading->ClickTradeArea();
  };
  commands.Link.focusOrderPanel = [this] {
    if (Trading) Trading->ClickOrderPanel();
  };
  commands.Link.setDefaultOrderVolume = [this](int cause) {
    if (tradingHost_) tradingHost_->SetDefaultOrderVolume(cause);
  };
  commands.Link.hedgeChanged = [this] {
    if (tradingHost_) tradingHost_->ComboBoxHedge2Change();
  };
  commands.Attach(Trading, panel.Panel8, panel.Panel16);
  panel.CancelAllOrders = [this] {
    if (ListCommands) ListCommands->OnOrderCancelAllClick();
  };
}

void TMFrame::RefreshTradingListColumns() {
  if (!Lists) return;
  Lists->DetailMode = Trading && Trading->RadioByOrder && Trading->RadioByOrder->Checked();
  Lists->SetupColumns();
}

void TMFrame::OnOrderRadioClick(TObject *sender) {
  if (Lists) Lists->OnOrderRadioClick(sender);
}

void TMFrame::OnTradeRadioClick(TObject *sender) {
  if (Lists) Lists->OnTradeRadioClick(sender);
}

void TMFrame::XPPushRadioButton1Click(TObject *sender) {
  if (!Lists) return;
  Lists->DetailMode = Trading && Trading->RadioByOrder && Trading->RadioByOrder->Checked();
  Lists->XPPushRadioButton1Click(sender);
}

void TMFrame::RecalcFrozenVolumes() {
  if (Lists) Lists->RecalcFrozenVolumes();
}

void TMFrame::ApplyOrderToPositions(const CVexoOrderField &order) {
  if (Lists) Lists->ApplyOrderToPositions(order);
}

void TMFrame::RebuildPositionList(const CVexoPositionField &record) {
  if (Lists) Lists->RebuildPositionList(record);
}

void TMFrame::GetOpenTradeCost(const char *contractId, char direction, char hedgeFlag, int mode,
                               const InvestorPosition_Lite &row, int32_t *volume, double *averagePrice) {
  *volume = 0;
  *averagePrice = 0;
  if (Lists) Lists->GetOpenTradeCost(contractId, direction, hedgeFlag, mode, row, volume, averagePrice);
}

char *TMFrame::FindOrderNumber(const char *orderRef, char *out) {
  return Lists ? Lists->FindOrderNumber(orderRef, out) : nullptr;
}

bool TMFrame::HasPendingOpenOrders() { return Lists && Lists->HasPendingOpenOrders(); }

void TMFrame::RevealPositionRow(uint32_t key) {
  if (Lists) Lists->RevealPositionRow(key);
}

void TMFrame::SetSettlementMode(char mode) {
  if (Lists) Lists->SettlementMode = mode;
}

void TMFrame::VolumeColumnCaption(char *out) { TradingLists::VolumeColumnCaption(out); }
