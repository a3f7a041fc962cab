// The trading button: shows the trading area, or hides it with its layout
// written for the investor. Without a bound plug-in it starts the first
// outside trading program instead.
#include <cstring>

#include "mainwindow/TMFrame.h"
#include "platform/vcl/ToolBar.h"
#include "trading/TraderApi.h"
#include "views/TMultiViewMain.h"

void TMFrame::N37Click(TObject *) { ToolButton17Click(ToolButton17); }

bool TMFrame::TradingBound() const {
  return Commands.tradingBound ? Commands.tradingBound() : TraderApi.TradeInitialize != nullptr;
}

// The bottom-aligned controls keep their order by position: a panel shown
// again keeps the place it had when it was hidden, which may lie below the
// status bar, so the area is put right above it first.
void TMFrame::PlaceDockedTradingArea() {
  const int bottom = StatusPanel->Visible() ? StatusPanel->Top() : ClientHeight();
  TradePanel->SetTop(bottom - TradePanel->Height());
  LowerSplitter->SetTop(TradePanel->Top() - LowerSplitter->Height());
}

void TMFrame::ToolButton17Click(TObject *, const char *investor) {
  if (!TradingBound()) {
    MenuItem142Click(nullptr);
    ToolBar1->Invalidate();
    return;
  }
  TradeFirstItem->Checked = !TradeFirstItem->Checked;
  ToolButton17->SetDown(TradeFirstItem->Checked);
  if (TradeFirstItem->Checked) {
    if (TradeLayout.docked) PlaceDockedTradingArea();
    TradePanel->SetVisible(true);
    if (TradeLayout.docked) LowerSplitter->SetVisible(true);
    return;
  }
  // 16 bytes, the id as text; one that fills them all is cut at the end.
  char id[16] = {};
  if (investor) std::memcpy(id, investor, sizeof id);
  else if (TraderApi.GetInvestor) TraderApi.GetInvestor(nullptr, id, nullptr);
  id[sizeof id - 1] = '\0';
  if (id[0] && TradePanel->Visible()) WriteTradingLayout(id);
  LowerSplitter->SetVisible(false);
  TradePanel->SetVisible(false);
  if (TMultiViewMain *page = PageWindow ? PageWindow->Window() : nullptr)
    if (page->HandleAllocated()) ::SetFocus(page->Handle());
  RebuildSubscriptions(true);
}
