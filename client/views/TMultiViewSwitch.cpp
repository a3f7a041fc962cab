// View switching of the page window: replacing a pane's view, the content
// messages, going back through the pane's history, and the copy of a live
// view's state into its records.
#include <algorithm>
#include <cstring>

#include "marketdata/BlockTables.h"
#include "views/TTSetNewsUrlForm.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneContent.h"
#include "views/PaneHistory.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewFactory.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

constexpr uint32_t kUiListFocus = 0x8000;

bool IsHomeKind(int kind) { return kind == kViewQuoteList || kind == kViewOptionBoard; }
bool TickMode(const VIEW_ATTR_15 &attr) { return (attr.flags & 8) != 0; }
STKPTR KeyOfBytes(const KeyBytes &k) { return STKPTR(k.market, k.cls, k.index); }

// The newest entry of the kind, searching from the newest backwards.
bool NewestOfKind(const EArray<VIEW_ATTR_15> *history, int kind, VIEW_ATTR_15 &out) {
  // The newest entry is the last. On false `out` is untouched, and SwitchContent then fills it
  // with defaults.
  if (!history) return false;
  for (int i = history->GetCount() - 1; i >= 0; --i)
    if (history->GetAt(i).kind == kind) {
      history->GetAt(i, out);
      return true;
    }
  return false;
}

void DropNewest(EArray<VIEW_ATTR_15> *history, int n) {
  if (history && n > 0) history->SetCount(history->GetCount() - n);
}

// Copies at most 127 characters, so the last byte stays zero and ends the text. The two buffers
// must differ, since clearing the field first would wipe the source.
void SetUrl(char (&field)[128], const char (&url)[128]) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, url, sizeof field - 1);
}

}  // namespace

// Builds the new view and puts it into the node while the old one still exists, then closes,
// records and deletes the old. `attr` must not be the old pane's own Attr, because its address
// field is read after that delete.
TMultiViewChild *TMultiViewMain::SwitchView(MVNODE *node, const VIEW_ATTR_15 &attr, bool activateMain, bool news,
                                            bool collectState, const PagingRef &paging) {
  // A handed list counts its new holder at once, so that it outlives the
  // view it came from; the reference goes back when no view keeps it.
  AddPagingReference(paging.list);
  if (!node || !node->pane) {
    ReleasePagingList(paging.list);
    return nullptr;
  }
  TMultiViewChild *old = node->pane;
  // Has to come before the handover below: without its data the old pane has nowhere to copy its
  // state to.
  if (collectState) CollectPaneState(old);

  VIEW_ATTR_15 made = attr;
  if (active_ && made.kind != kViewQuoteList && made.kind != kViewOptionBoard) {
    made.LoadUiFlags();
    const int activeKind = active_->Attr.kind;
    // The list-focus bit passes from view to view. An active quote list sets it, an active option
    // board clears it, and any other active view hands on its own: a K-line view with 0x8000 set
    // gives a new intraday view the same bit.
    const bool focus = activeKind == kViewQuoteList ||
                       (activeKind != kViewOptionBoard && (active_->Attr.uiFlags & kUiListFocus) != 0);
    if (focus) made.uiFlags |= kUiListFocus;
    else made.uiFlags &= ~kUiListFocus;
    made.SaveUiFlags();
  }
  if (!HasViewKind(made.kind)) {
    // The whole copy is replaced, so neither the instrument nor the flags of `attr` carry over.
    // GoBack counts on this for an empty entry.
    VIEW_ATTR_15 list;
    SetDefaultViewAttr(kViewQuoteList, list);
    made = list;
  }

  // The pane's data and history belong to the pane: the new view takes them.
  MVCDATA_16 *data = old->Data;
  EArray<VIEW_ATTR_15> *history = old->History;
  // Cleared so that deleting the old pane leaves both to the new view.
  old->Data = nullptr;
  old->History = nullptr;
  TMultiViewChild *view = CreateView(this, made, data, history, node, news);
  // Decided by the kind of the view actually built. The reference added at the top either stays
  // with the view or is given back here, not both.
  if (UsesPagingList(view->Attr.kind) && paging.list) view->Paging = paging;
  else ReleasePagingList(paging.list);

  view->Linked = old->Linked;
  view->TakeOverRequestId(old->RequestId());
  // The tree must name the new view before it is activated or laid out, as both work through the
  // node.
  node->pane = view;
  view->Node = node;
  // The old pane is still alive here, which SetActiveChild needs in order to deactivate it.
  if (old == active_) view->Activate();
  if (old == zoomed_) {
    old->Zoomed = false;
    view->Zoomed = true;
    zoomed_ = view;
    // The new view's strip starts with the zoom button, so it is changed to the restore button to
    // match the zoom it takes over.
    SwapStripButton(view, 1, 2);
    RelayoutPanes();
  } else if (HandleAllocated()) {
    LayoutNode(node, true, true, zoomed_ != nullptr, this);
  }

  if (old->HandleAllocated()) SendMessageA(old->Handle(), WM_CLOSE, 0, 0);
  // Reads the old attributes, so it must stay ahead of the delete.
  if (view->History) RecordLeftView(*view->History, old->Attr);
  if (active_ == old) active_ = nullptr;
  if (zoomed_ == old) zoomed_ = nullptr;
  delete old;  // gives back its paging reference; its posted release finds no window

  if (activateMain && main_ && main_->HandleAllocated()) SetActiveWindow(main_->Handle());
  // Taken from `attr`, not from the copy, so the address survives even a fall back to the default
  // quote list.
  SetUrl(view->Attr.url, attr.url);
  return view;
}

TMultiViewChild *TMultiViewMain::GoBack(TMultiViewChild *pane) {
  // A pane that its node no longer holds has already been replaced and is left alone.
  if (!pane || !pane->Node || pane->Node->pane != pane) return pane;
  EArray<VIEW_ATTR_15> *history = pane->History;
  const int kind = pane->Attr.kind;

  if (!history || history->GetCount() == 0) {
    // With no history the way back leads to a default quote list on the same instrument and block;
    // a list or option board is already there.
    if (IsHomeKind(kind)) return pane;
    VIEW_ATTR_15 list;
    SetDefaultViewAttr(kViewQuoteList, list);
    list.stock = pane->Attr.stock;
    list.currentBlock = pane->Attr.currentBlock;
    TMultiViewChild *view = SwitchView(pane->Node, list, true, true, true);
    // Otherwise the next step back would return to the view just left instead of staying at the
    // list.
    if (view) DropNewest(view->History, 1);  // the entry of the view just left
    return view;
  }

  VIEW_ATTR_15 back;
  history->GetAt(history->GetCount() - 1, back);
  // The only entry is of the kind already shown, so there is nowhere to go.
  if (history->GetCount() == 1 && back.kind == kind) return pane;
  PagingRef paging;
  if (back.kind == kViewEmpty) {
    if (IsHomeKind(kind)) {
      DropNewest(history, 1);
      return pane;
    }
    // SwitchView shows a quote list with its defaults for it.
  } else if (back.kind == kViewQuoteList) {
    // Within one market the list returns on the instrument now shown, with the block looked up for
    // it. For another market the entry keeps its own.
    if (back.stock.market == pane->Attr.stock.market) {
      back.stock = pane->Attr.stock;
      back.currentBlock = FindBlockOfStock(KeyOfBytes(pane->Attr.stock));
    }
  } else if (back.kind == kViewOptionBoard) {
    back.stock = pane->Attr.stock;
  } else if (UsesPagingList(back.kind) && UsesPagingList(static_cast<int16_t>(kind))) {
    paging = pane->Paging;
  }

  TMultiViewChild *view = SwitchView(pane->Node, back, true, true, true, paging);
  if (!view) return nullptr;
  // The entries of the view left and of the one come back to go; a home
  // list or option board in the oldest place stays.
  EArray<VIEW_ATTR_15> *now = view->History;
  // SwitchView has just recorded the view left. From an intraday view with [list, K-line], the
  // history becomes [list, K-line, intraday]; two go and [list] remains. From a K-line view with
  // [list] it becomes [list, K-line]; only one goes, and the list stays as the place to return to.
  const int count = now ? now->GetCount() : 0;
  if ((count == 1 || count == 2) && IsHomeKind(now->GetAt(0).kind)) DropNewest(now, count - 1);
  else DropNewest(now, 2);
  return view;
}

bool TMultiViewMain::AskWebUrl(char (&url)[128]) {
  auto *dialog = new TTSetNewsUrlForm(this);
  // Marks the dialog as open; SwitchContent refuses another web request while it is set.
  OpenNewsUrlForm = dialog;
  CViewFrame *frame = ViewFrame();
  if (frame) frame->SetDialogShowing(true);
  const bool ok = dialog->ShowModal() == mrOk;
  // The frame is fetched again, as it may have gone while the dialog was running.
  if ((frame = ViewFrame())) frame->SetDialogShowing(false);
  OpenNewsUrlForm = nullptr;
  if (ok) SetUrl(url, dialog->Url);
  delete dialog;
  return ok;
}

void TMultiViewMain::SwitchContent(TMultiViewChild *pane, UINT msg, WPARAM wParam) {
  if (!pane || !pane->Node || pane->Node->pane != pane) return;
  const int kind = pane->Attr.kind;
  int16_t wanted = kViewEmpty;
  bool web = false;
  char url[128] = {};
  switch (msg) {
    case kPaneMsgShowQuoteList: wanted = kViewQuoteList; break;
    case kPaneMsgShowKLine: wanted = kViewKLine; break;
    case kPaneMsgShowCompanyInfo: wanted = kViewCompanyInfo; break;
    case kPaneMsgShowNews: wanted = kViewNews; break;
    case kPaneMsgShowOptionBoard: wanted = kViewOptionBoard; break;
    case kPaneMsgShowTickChart:
    case kPaneMsgShowIntraday:
      if (kind == kViewIntraday) {
        // The other mode of the chart shown: its own toggle, no new view.
        if (TickMode(pane->Attr) == (msg == kPaneMsgShowIntraday))
          if (auto *chart = dynamic_cast<CChartPane *>(pane)) chart->ToggleTickMode();
        return;
      }
      wanted = kViewIntraday;
      break;
    case kPaneMsgShowWebPage:
      if (kind == kViewNews || !WebPagesEnabled() || OpenNewsUrlForm) return;
      web = AskWebUrl(url);
      // The dialog's loop may have closed the pane.
      if (!Listed(pane) || pane->Node->pane != pane) return;
      if (web) SetUrl(pane->Attr.url, url);
      wanted = kViewNews;
      break;
    default: return;
  }
  if (wanted == kind) return;

  VIEW_ATTR_15 attr;
  if (web) SetUrl(attr.url, url);
  // The pane's last view of this kind supplies the settings, and the defaults serve when there is
  // none.
  if (!NewestOfKind(pane->History, wanted, attr)) SetDefaultViewAttr(wanted, attr);
  // The address just typed wins over a stored web entry's.
  if (web) SetUrl(attr.url, url);
  // The pane's present instrument wins over the stored one; an empty pane has none to pass on.
  if (kind != kViewEmpty) {
    attr.stock = pane->Attr.stock;
    attr.currentBlock = pane->Attr.currentBlock;
  }

  PagingRef paging;
  // Between two paging views the list is shared. Coming from a quote list or option board, one is
  // made from its rows, with the position filled in by the same call.
  if (UsesPagingList(wanted)) {
    if (UsesPagingList(static_cast<int16_t>(kind))) {
      paging = pane->Paging;
    } else if (IsHomeKind(kind)) {
      if (auto *rows = dynamic_cast<CInstrumentRows *>(pane)) paging.list = PagingListOfRows(*rows, paging.position);
    }
  }

  TMultiViewChild *view = SwitchView(pane->Node, attr, true, !web, true, paging);
  // SwitchView can answer with another kind, so the mode handling below needs the view's real
  // kind.
  if (!view || wanted != kViewIntraday || view->Attr.kind != kViewIntraday) return;
  view->Attr.flags &= ~0x10;
  const bool tick = TickMode(view->Attr);
  // The stored attributes may bring back the other mode. The same message is then posted for the
  // new view, and on its arrival the branch for a pane already showing an intraday chart toggles
  // it.
  if (((msg == kPaneMsgShowIntraday && tick) || (msg == kPaneMsgShowTickChart && !tick)) && HandleAllocated())
    PostMessageA(Handle(), msg, wParam, reinterpret_cast<LPARAM>(view));
  // A nonzero wParam names the day to load; zero leaves the chart as it is.
  if (msg == kPaneMsgShowIntraday && wParam != 0)
    if (auto *chart = dynamic_cast<CChartPane *>(view)) chart->LoadHistoryDay(static_cast<uint32_t>(wParam));
}

void TMultiViewMain::ChartStep(TMultiViewChild *pane, UINT msg) {
  // The cast gives null for a null pane as well as for one that is no chart.
  auto *chart = dynamic_cast<CChartPane *>(pane);
  if (!chart) return;
  const bool previous = msg == kPaneMsgPreviousItem;
  if (pane->Attr.kind == kViewKLine) {
    chart->ChartKeyDown(previous ? VK_LEFT : VK_RIGHT, true);
  } else if (pane->Attr.kind == kViewIntraday) {
    // Tick mode steps with left and right like the K-line chart; the plain intraday chart uses
    // down for previous and up for next.
    if (TickMode(pane->Attr)) chart->ChartKeyDown(previous ? VK_LEFT : VK_RIGHT, true);
    else chart->ChartKeyDown(previous ? VK_DOWN : VK_UP, true);
  }
}

namespace {

// A pane indicator's or main-chart indicator's lines and parameters; the
// first unused line's value bytes are all set, which ends the list on
// reading.
void StoreIndicator(const ChartIndicatorState &from, uint8_t (&lines)[16][16], uint8_t (&params)[16][8]) {
  // Counts are clamped to the 16 places of the record. Three lines fill places 0 to 2 and the end
  // mark goes into place 3; with 16 lines there is no room for a mark and none is written.
  const int refLines = std::clamp(from.refLineCount, 0, 16);
  for (int r = 0; r < refLines; ++r) std::memcpy(lines[r], from.refLines[r], 16);
  if (refLines < 16) std::memset(lines[refLines] + 8, 0xFF, 8);
  const int values = std::clamp(from.paramCount, 0, 16);
  for (int v = 0; v < values; ++v) std::memcpy(params[v], &from.params[v], 8);
}

void CollectKLine(const ChartPaneState &chart, const VIEW_ATTR_15 &a, MVCDATA_16 &p) {
  const uint32_t panes = a.paneCount < kMaxChartPanes ? a.paneCount : kMaxChartPanes;
  for (uint32_t i = 0; i < panes; ++i) {
    std::memcpy(p.paneIndicators[i], a.paneIndicators[i], 16);
    // The name comes from the attributes, while lines and parameters come from the live chart. A
    // pane the chart does not have keeps the lines and parameters recorded before.
    if (static_cast<int>(i) < chart.paneCount) StoreIndicator(chart.panes[i], p.refLines[i], p.paneParams[i]);
  }
  for (uint32_t i = 0; i < panes && i < 5; ++i) p.ratios[i] = static_cast<float>(chart.ratios[i]);
  const int overlays = std::clamp(chart.overlayCount, 0, kMaxOverlays);
  for (int i = 0; i < overlays; ++i) p.overlays[i] = chart.overlays[i];
  // An all-ones key ends the overlay list when it is not full.
  if (overlays < kMaxOverlays) p.overlays[overlays] = KeyBytes{255, 255, 0xFFFF};
  const int main = std::clamp(chart.mainCount, 0, 8);
  for (int i = 0; i < main; ++i) {
    std::memcpy(p.mainIndicators[i], chart.main[i].name, 16);
    // Keeps the stored name terminated even if all 16 bytes were used.
    p.mainIndicators[i][15] = 0;
    const int values = std::clamp(chart.main[i].paramCount, 0, 16);
    for (int v = 0; v < values; ++v) std::memcpy(p.mainParams[i][v], &chart.main[i].params[v], 8);
  }
  // An empty name ends the list, so entries left from a longer one are not read.
  if (main < 8) p.mainIndicators[main][0] = 0;
  // Without overlays these three take fixed values, 0, 1 and 0, whatever the chart still holds.
  p.arbitrageMode = overlays > 0 && chart.arbitrage ? 1 : 0;
  p.overlayShown = overlays > 0 ? chart.firstOverlayMode : 1;
  p.arbitrageSetting = overlays > 0 ? chart.firstOverlayItem : 0;
}

}  // namespace

void TMultiViewMain::CollectPaneState(TMultiViewChild *pane) {
  // Does nothing once the data has been handed to another view.
  if (!pane || !pane->Data) return;
  MVCDATA_16 &p = *pane->Data;
  VIEW_ATTR_15 &a = pane->Attr;
  ChartPaneState chart;
  const auto *charts = dynamic_cast<const CChartPane *>(pane);
  // True only for a chart that delivers its state. Otherwise just the attributes are copied, and
  // fields known only to the live chart keep their earlier values.
  const bool live = charts && charts->GetChartState(chart);
  switch (a.kind) {
    case kViewIntraday:
      p.intradayPanes = a.paneCount;
      if (live) p.infoPanel = chart.infoPanel ? 1 : 0;
      p.uiFlags = a.uiFlags;
      break;
    case kViewKLine: {
      p.currentBlock = a.currentBlock;
      p.chartPanes = a.paneCount;
      if (live) {
        CollectKLine(chart, a, p);
        p.infoPanel = chart.infoPanel ? 1 : 0;
      } else {
        const uint32_t panes = a.paneCount < kMaxChartPanes ? a.paneCount : kMaxChartPanes;
        for (uint32_t i = 0; i < panes; ++i) std::memcpy(p.paneIndicators[i], a.paneIndicators[i], 16);
      }
      p.uiFlags = a.uiFlags;
      break;
    }
    case kViewQuoteList: {
      // Goes into the attributes rather than the pane data, so the history entry made from them
      // carries the scroll position.
      if (auto *rows = dynamic_cast<CInstrumentRows *>(pane)) a.topRow = rows->GridTopRow();
      // The counts are limited to the record's arrays, and the limited value is what gets stored,
      // so count and contents agree.
      const uint32_t tabs = a.tabCount < kMaxTabs ? a.tabCount : kMaxTabs;
      p.tabCount = tabs;
      for (uint32_t i = 0; i < tabs; ++i) p.tabIds[i] = a.tabIds[i];
      p.currentBlock = a.currentBlock;
      const uint32_t columns = a.columnCount < kMaxColumns ? a.columnCount : kMaxColumns;
      p.columnCount = columns;
      std::memcpy(p.columns, a.columns, columns);
      p.sortColumn = a.sortColumn;
      p.fixedColumns = a.fixedColumns;
      break;
    }
    default: break;
  }
  // Stored for every kind, including those the switch passes over.
  p.linked = pane->Linked ? 1 : 0;
}
