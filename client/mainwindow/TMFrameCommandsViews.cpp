// The commands that show something in a view of a kind: quote lists,
// chart periods and their cycle, the index trends, the chart switch, news,
// exchange information and the minute trend.
#include <cstring>

#include "foundation/PeriodOrder.h"
#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinMessageBox.h"
#include "news/TMsgForm.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneContent.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewMessages.h"

using namespace commands;

namespace {

// Brings a view of the wanted kind to the user on the current page. The usual path is to build
// attributes from the kind's defaults, give them the active view's instrument or a block, then
// reuse a view of that kind if the page has one and otherwise turn the active pane into one.
// CyclePeriod only chooses a period code and leaves the showing to OpenChartPeriod. Some changes
// are posted to the page as messages, so they take effect after the command has returned.
ShowAttributes Defaults(int16_t kind) {
  ShowAttributes show{};
  show.attr = VIEW_ATTR_15();
  SetDefaultViewAttr(kind, show.attr);
  return show;
}

// The newest history entry of the kind, searched from the newest backwards.
VIEW_ATTR_15 *NewestOfKind(TMultiViewChild *view, int16_t kind) {
  // The result points into the view's own history, so a caller can alter the entry, as MinuteTrend
  // does, but must not keep the pointer once the history may change.
  if (!view || !view->History) return nullptr;
  EArray<VIEW_ATTR_15> &history = *view->History;
  for (int32_t i = history.GetCount() - 1; i >= 0; --i)
    if (history.GetAt(i).kind == kind) return &history.GetAt(i);
  return nullptr;
}

// New quote-list attributes show the block in a tab of their own, the last
// tab giving way when all 64 are taken.
void PutBlockInTabs(VIEW_ATTR_15 &attr, int block) {
  // The stored count is clamped first, so that the loop cannot read past the end of tabIds.
  uint32_t count = attr.tabCount > kMaxTabs ? kMaxTabs : attr.tabCount;
  bool held = false;
  // Tabs hold 16-bit ids, so the block id is narrowed in the same way before comparing.
  for (uint32_t i = 0; i < count; ++i) held |= attr.tabIds[i] == static_cast<uint16_t>(block);
  if (!held) {
    // With 64 tabs taken and the block not among them, the count drops to 63, the block overwrites
    // entry 63 and the count is 64 again.
    if (count == kMaxTabs) --count;
    attr.tabIds[count++] = static_cast<uint16_t>(block);
  }
  attr.tabCount = count;
  attr.currentBlock = block;
}

}  // namespace

// Prefers the active quote list, then another one on the page, and only then switches the active
// pane to a new list. A blockId of -1 shows the list without adding a tab; null comes back when
// there is no page or no view could be made.
TMultiViewChild *TMFrame::ShowQuoteList(int blockId) {
  TMultiViewMain *page = PageOf(*this);
  if (!page) return nullptr;
  TMultiViewChild *active = page->ActivePane();
  TMultiViewChild *list = KindOf(active) == kViewQuoteList ? active : nullptr;
  if (!list) {
    list = page->FindViewByKind(kViewQuoteList, true);
    if (list) Bring(*page, list);
  }
  if (!list) {
    list = SwitchActive(*page, Defaults(kViewQuoteList));
    // The new list shows its tabs at its first load: the block goes in
    // before that, into the tabs of the attributes and of the pane data.
    if (list && blockId != -1 && !list->Loaded && KindOf(list) == kViewQuoteList) {
      PutBlockInTabs(list->Attr, blockId);
      if (MVCDATA_16 *data = list->Data) {
        data->tabCount = list->Attr.tabCount;
        // The size is that of the pane data's array, so the array in the attributes must be at
        // least as long.
        std::memcpy(data->tabIds, list->Attr.tabIds, sizeof data->tabIds);
        data->currentBlock = list->Attr.currentBlock;
      }
      return list;
    }
    if (!list) return nullptr;
  }
  // Reached by lists that were already open, or new ones that have already loaded. Their tabs are
  // on screen, so the block goes in through the hook instead of the attributes.
  if (blockId != -1 && Commands.addBlockTab) Commands.addBlockTab(list, blockId, 0);
  return list;
}

void TMFrame::OpenChartPeriod(int periodCode) {
  TMultiViewMain *page = PageOf(*this);
  TMultiViewChild *active = ActiveView(page);
  if (!active) return;
  const int kind = KindOf(active);
  // Period 0 is the tick chart, not a K-line period. An intraday view is toggled only if it is not
  // yet in tick mode, so repeating the command does not switch it back; for any other view the
  // page is asked by a posted message.
  if (periodCode == 0) {
    if (kind == kViewIntraday) {
      if (!TickMode(active))
        if (auto *chart = dynamic_cast<CChartPane *>(active)) chart->ToggleTickMode();
    } else if (page->HandleAllocated()) {
      PostMessageA(page->Handle(), kPaneMsgShowTickChart, 0, reinterpret_cast<LPARAM>(active));
    }
    return;
  }
  // A K-line view changes its period in place and keeps its instrument.
  if (kind == kViewKLine) {
    if (ChartCommands *chart = ChartOf(active)) chart->ChangePeriod(periodCode);
    return;
  }
  ShowAttributes show = Defaults(kViewKLine);
  TakeInstrument(active, show);
  // Codes 3 and 12 are left out of the attributes: the view opens with the default period and is
  // then given the code through ChangePeriod, once a chart exists to receive it.
  if (periodCode != 3 && periodCode != 12) show.attr.period = static_cast<uint8_t>(periodCode);
  TMultiViewChild *shown = ShowInFoundOrActive(*page, page->FindViewByKind(kViewKLine, false), show);
  if (shown && (periodCode == 3 || periodCode == 12))
    if (ChartCommands *chart = ChartOf(shown)) chart->ChangePeriod(periodCode);
}

void TMFrame::CyclePeriod(bool backwards) {
  TMultiViewChild *active = ActiveView(PageOf(*this));
  if (!active) return;
  // Finding one visible position here is also what guarantees that the skipping loop at the end of
  // the cycle stops.
  int first = -1;
  for (int i = 0; i < kPeriodCount && first < 0; ++i)
    if (PeriodVisible[i]) first = i;
  if (first < 0) {
    MessageBoxA(Handle(), "请先设定周期循环次序。  ", "提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    Y1Click(Y1);
    return;
  }
  const int kind = KindOf(active);
  // The minute trend has no place in the cycle, so both directions enter it at the first visible
  // period.
  if (kind == kViewIntraday && !TickMode(active)) {
    OpenChartPeriod(PeriodOrder[first]);
    return;
  }
  // A tick chart counts as period 0 when its place in the order is looked up.
  const int current = kind == kViewIntraday ? 0 : active->Attr.period;
  int at = kPeriodCount;
  for (int i = 0; i < kPeriodCount; ++i)
    if (PeriodOrder[i] == current) {
      at = i;
      break;
    }
  // Position 15 stands for a period the order lacks: forwards the cycle
  // starts at the first position itself, backwards at the last.
  const int step = backwards ? kPeriodCount - 1 : 1;
  // Adding kPeriodCount - 1 modulo the count steps back by one without a negative remainder: from
  // position 0 it gives (0 + 14) % 15 = 14. Hidden positions are then skipped in the same
  // direction.
  at = at == kPeriodCount && !backwards ? 0 : (at + step) % kPeriodCount;
  while (!PeriodVisible[at]) at = (at + step) % kPeriodCount;
  OpenChartPeriod(PeriodOrder[at]);
}

void TMFrame::ShowIndexTrend(uint16_t marketId, const char *code) {
  TMultiViewMain *page = PageOf(*this);
  if (!page) return;
  const uint8_t market = GetMarketIndex(marketId);
  // A market index of 255 means the market is not there, so no code lookup is tried. Either miss
  // ends the command without a message.
  const STKINFO *entry = market == 255 ? nullptr : FindStockByCode(code, market);
  if (!entry) return;
  const STKPTR key(entry);
  ShowAttributes show = Defaults(kViewIntraday);
  show.attr.stock = KeyBytes{key.market, key.cls, key.index};
  show.attr.currentBlock = FindBlockOfStock(key);
  // Linked views get the index before an existing intraday view is looked for; such a view is then
  // only brought forward, while SwitchActive builds a new one from the same attributes.
  page->ShowInLinkedViews(show.attr, page->ZoomedPane() != nullptr);
  const bool tickFirst = TickFirstItem && TickFirstItem->Checked;
  if (TMultiViewChild *found = page->FindViewByKind(kViewIntraday, false)) {
    Bring(*page, found);
    ApplyTickPreference(tickFirst, found, false);
    return;
  }
  ApplyTickPreference(tickFirst, SwitchActive(*page, show), true);
}

void TMFrame::SwitchChartKind() {
  TMultiViewMain *page = PageOf(*this);
  TMultiViewChild *active = ActiveView(page);
  const int kind = KindOf(active);
  int16_t target;
  // The K-line, company information and quote list views lead to the intraday chart, and the
  // intraday chart leads to the K-line. From any other kind the command does nothing.
  if (kind == kViewKLine || kind == kViewCompanyInfo || kind == kViewQuoteList) target = kViewIntraday;
  else if (kind == kViewIntraday) target = kViewKLine;
  else return;
  ShowAttributes show{};
  // The newest history entry of the target kind brings back the settings last used there, with the
  // defaults as fallback. TakeInstrument must follow, or the chart would open on the instrument of
  // that old entry.
  if (const VIEW_ATTR_15 *entry = NewestOfKind(active, target)) show.attr = *entry;
  else show = Defaults(target);
  TakeInstrument(active, show);
  TMultiViewChild *found = page->FindViewByKind(target, false);
  TMultiViewChild *shown = ShowInFoundOrActive(*page, found, show);
  // The last argument tells whether the view is new: it is true when no view of the target kind
  // was found beforehand.
  if (target == kViewIntraday) ApplyTickPreference(TickFirstItem && TickFirstItem->Checked, shown, !found);
}

void TMFrame::ShowNews() {
  TMultiViewMain *page = PageOf(*this);
  TMultiViewChild *active = ActiveView(page);
  if (!active) return;
  if (KindOf(active) != kViewNews) {
    if (TMultiViewChild *found = page->FindViewByKind(kViewNews, true)) {
      Bring(*page, found);
    } else {
      ShowAttributes show = Defaults(kViewNews);
      show.attr.currentBlock = active->Attr.currentBlock;
      SwitchActive(*page, show);
    }
  }
  // The view is looked up afresh because the branch above may just have created it; if that
  // failed, the cast gives null and nothing more happens.
  if (auto *news = dynamic_cast<TMsgForm *>(page->FindViewByKind(kViewNews, true))) news->N8Click(news);
}

// The two parameters serve different cases: block goes into the attributes of a newly made view,
// while a view already open receives notifyParameter instead.
void TMFrame::ShowExchangeInfo(int block, int notifyParameter) {
  TMultiViewMain *page = PageOf(*this);
  if (!page) return;
  ShowAttributes show = Defaults(kViewExchangeInfo);
  show.attr.currentBlock = block;
  if (TMultiViewChild *found = page->FindViewByKind(kViewExchangeInfo, true)) {
    found->Activate();
    found->Notify(1, STKPTR(show.attr.stock.market, show.attr.stock.cls, show.attr.stock.index), notifyParameter, 0);
    ZoomInstead(*page, found);
    return;
  }
  SwitchActive(*page, show);
}

void TMFrame::MinuteTrend() {
  TMultiViewMain *page = PageOf(*this);
  TMultiViewChild *active = ActiveView(page);
  if (!active) return;
  // In tick mode, toggling is enough to return to the minute trend. Every other state goes through
  // the history entry and the posted request below.
  if (KindOf(active) == kViewIntraday && TickMode(active)) {
    if (auto *chart = dynamic_cast<CChartPane *>(active)) chart->ToggleTickMode();
    return;
  }
  // A view built from the entry opens in minute mode.
  if (VIEW_ATTR_15 *entry = NewestOfKind(active, kViewIntraday)) entry->flags = 0;
  if (page->HandleAllocated()) PostMessageA(page->Handle(), kPaneMsgShowIntraday, 0, reinterpret_cast<LPARAM>(active));
}
