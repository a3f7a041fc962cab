// Message 2026: the server clock, market status, quotes and the forced
// restart, each fanned out in a fixed order. A quote arrives sent from the
// real-time client's receive handling, so its ring entry holds still.
#include "analytics/DataCenter.h"
#include "analytics/SBStockDataCenter.h"
#include "views/FrameMessages.h"
#include "mainwindow/TMFrame.h"
#include "trading/TradingPanel.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/LocalLink.h"
#include "netclient/QuoteNotify.h"
#include "netclient/TimeRecorder.h"
#include "news/TAlarm.h"
#include "platform/win/windows.h"
#include "platform/vcl/Grids.h"
#include "quotelists/TReport.h"
#include "views/PaneContent.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"

namespace {

// Stamps a latency stage when the recorder runs (the latency switch).
struct Stages {
  const FanOutHooks &hooks;
  TimeRecorder *recorder = TimeRecorder::Instance();
  bool timing = recorder->IsRecording();
  void operator()(int stage) const {
    if (timing) recorder->Stamp(0, stage == 1, stage);
    if (hooks.stage) hooks.stage(stage);
  }
};

bool InIndexSlot(const STKINFO *info) {
  auto *bar = static_cast<SBStockDataCenter *>(DataCenter::Existing(2));
  if (!bar || !info) return false;
  for (int slot = 0; slot < bar->SlotCount(); ++slot)
    if (bar->GetStockRecord(slot) == info) return true;
  return false;
}

// Class 0, kind 0: a view asks for another view from attributes. The quote
// list's and quote row's request carries its paging list beside them; the
// step holds one reference of its own while the views take theirs, so a
// list that none keeps is freed at its end.
void OpenViewFromAttributes(TMFrame &frame, LPARAM value) {
  ReportChartRequest &record = ReportOpenChartRecord();
  PagingRef paging;
  if (value == reinterpret_cast<LPARAM>(&record.attr)) {
    paging = PagingRef{record.pagingPosition, record.pagingList};
    record.pagingList = nullptr;
    record.pagingPosition = 0;
  }
  AddPagingReference(paging.list);
  TMultiViewMain *page = frame.PageWindow ? frame.PageWindow->Window() : nullptr;
  if (page && value) {
    // A copy: a view told may refill the sender's record.
    const VIEW_ATTR_15 attr = *reinterpret_cast<const VIEW_ATTR_15 *>(value);
    if (!page->ShowInLinkedViews(attr, page->ZoomedPane() != nullptr, paging)) {
      TMultiViewChild *active = page->ActivePane();
      TMultiViewChild *view = active && active->Node ? page->SwitchView(active->Node, attr, true, true, true, paging)
                                                     : nullptr;
      const bool tickFirst = frame.TickFirstItem && frame.TickFirstItem->Checked;
      if (view && view->Attr.kind == kViewIntraday && ((view->Attr.flags & 8) != 0) != tickFirst)
        if (auto *chart = dynamic_cast<CChartPane *>(view)) chart->ToggleTickMode();
    }
  }
  ReleasePagingList(paging.list);
}

}  // namespace

void TMFrame::OnQuoteNotify(TMessage &message) {
  const uint16_t kind = LOWORD(message.WParam);
  const uint16_t cls = HIWORD(message.WParam);
  message.Result = 0;
  if (cls == 0 && kind == 0) return OpenViewFromAttributes(*this, message.LParam);
  if (cls == 0 && kind == 2) return OnClock(static_cast<int>(message.LParam));
  if (cls == 0 && kind == 3) return OnMarketStatus(message.LParam);
  if (cls == 1 && (kind == 5 || kind == 6)) return OnQuoteUpdate(kind, reinterpret_cast<const void *>(message.LParam));
  if (cls == 2 && kind == 12230) {
    MessageBoxA(Handle(), "因系统重要数据升级，客户端必须立刻重启，点击确定完成重启。", "提示", MB_ICONINFORMATION);
    RestartFlag = 1;
    CloseWithoutQuestion = 1;
    Close();
  }
}

void TMFrame::OnClock(int minute) {
  ClockMinute = minute;
  ClockPanel->Invalidate();
  // Beijing time passes from 23:xx to 00:xx: a new day for the alerts.
  if ((previousClockMinute_ / 60 + 8) % 24 == 23 && (minute / 60 + 8) % 24 == 0) {
    if (Alarm) Alarm->ClearFired();
    RebuildSubscriptions(true);
  }
  previousClockMinute_ = minute;
}

void TMFrame::OnMarketStatus(LPARAM value) {
  const int status = static_cast<int>(value & 0xFF);
  const int index = static_cast<int>((value >> 8) & 0xFF);
  if (index >= MarketCount || !MarketDataList[index]) return;
  TMarketData *market = MarketDataList[index];
  if (status != 2 && !market->statusChanged) return;
  market->statusChanged = 0;
  MarketPanel->Invalidate();
  OnMarketStatusChanged(index);
  const int kind = MarketInfo[index].kind;
  if (kind == 0 || kind == 1 || kind == 5) {
    market->nameTableDue = 1;
  } else {
    RebuildSubscriptions(false);
  }
}

void TMFrame::OnMarketStatusChanged(int marketIndex) {
  if (marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex]) return;
  MarketDataList[marketIndex]->ResetDay(true);
  MarketDataList[marketIndex]->newDay = 0;
  ReloadDataAgents(marketIndex, 255);
  if (!PageWindow) return;
  for (int i = PageWindow->PaneCount() - 1; i >= 0; --i) {
    FrameView *v = PageWindow->Pane(i);
    if (!v || !v->Loaded()) continue;
    if (v->Kind() == kViewQuoteList) v->Notify(0, STKPTR(0, 255, 0), 0, 0);
    if (v->Kind() == kViewIntraday || v->Kind() == kViewKLine) v->Reload();
  }
}

void TMFrame::RefreshDataCenterMarket(int marketIndex) {
  if (marketIndex < 0 || marketIndex >= MarketCount) return;
  auto *bar = static_cast<SBStockDataCenter *>(DataCenter::GetDataCenter(2));
  if (!bar) return;
  for (int slot = 0; slot < bar->SlotCount(); ++slot) {
    const STKINFO *info = bar->GetStockRecord(slot);
    if (info && STKPTR(info).market == marketIndex) {
      bar->Load(nullptr);
      return;
    }
  }
}

void TMFrame::NotifyViews(int code, const STKPTR &key, intptr_t a, intptr_t b) {
  if (code == 10 && QuoteRowPanel->Visible() && a == QuoteRowBlockId) {
    RebuildSubscriptions(true);
    DrawGrid1->Invalidate();
  }
  if (!PageWindow) return;
  for (int i = PageWindow->PaneCount() - 1; i >= 0; --i) {
    FrameView *v = PageWindow->Pane(i);
    if (v && v->Loaded() && v->Kind() != 0) v->Notify(code, key, a, b);
  }
}

void TMFrame::OnQuoteUpdate(uint16_t kind, const void *address) {
  if (!address) return;
  // The entry is one of the ring's; anything else is not a quote of ours.
  const auto *entry = static_cast<const QuoteNotifyEntry *>(address);
  if (entry < QuoteNotifyRing || entry >= QuoteNotifyRing + kQuoteNotifyRingSize) return;
  // The entry holds still while the sender waits: no copy of the key.
  const STKPTR &key = entry->key;
  const uint32_t flags = entry->flags;
  const Stages Stage{Hooks};
  const STKREAL *real = GetStockRealData(key);
  const STKINFO *info = GetStockInfo(key);
  Stage(1);
  NotifyViews(0, key, 0, flags);
  Stage(2);
  // The monitor reads the automatic-orders switch itself: the profit cells
  // are refreshed with it off too.
  if (kind == 5 && !(flags & kQuoteUnchanged) && Hooks.autoOrders) Hooks.autoOrders(key, real, info);
  Stage(3);
  if (Hooks.orderPanel) Hooks.orderPanel(key);
  else if (Trading) Trading->FillOrderPrice(key, nullptr);
  if (kind == 5 && real)
    for (uint32_t linked : LinkQuoteKeys)
      if (linked == static_cast<uint32_t>(key)) SendLinkQuote(key, *real);
  Stage(4);
  if (AlarmSwitch->Checked && Alarm && real) Alarm->CheckQuote(key, *real);
  Stage(5);
  if (real) NotifyAgentsRealtime(key, *real, flags);
  Stage(6);
  if (InIndexSlot(info)) {
    IndexPanel->Invalidate();
    if (Hooks.indexPanel) Hooks.indexPanel(key);
  }
  if (QuoteRowPanel->Visible()) Hooks.quoteRow ? Hooks.quoteRow(key) : RedrawQuoteRowCell(key);
  Stage(7);
}
