#include "mainwindow/CommandSupport.h"

#include "mainwindow/TMFrame.h"
#include "platform/win/windows.h"
#include "views/PaneContent.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewMessages.h"

namespace commands {

TMultiViewMain *PageOf(TMFrame &frame) { return frame.PageWindow ? frame.PageWindow->Window() : nullptr; }

TMultiViewChild *ActiveView(TMultiViewMain *page) { return page ? page->ActivePane() : nullptr; }

int KindOf(const TMultiViewChild *view) { return view ? view->Attr.kind : kViewEmpty; }

bool IsChart(int kind) { return kind == kViewIntraday || kind == kViewKLine; }

bool TickMode(const TMultiViewChild *view) { return view && (view->Attr.flags & 0x8) != 0; }

void LetNewViewLoad() {
  for (int step = 0; step < 50; ++step) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

ChartCommands *ChartOf(TMultiViewChild *view) { return dynamic_cast<ChartCommands *>(view); }

void Bring(TMultiViewMain &page, TMultiViewChild *view) {
  if (!view) return;
  view->Activate();
  ZoomInstead(page, view);
}

void ZoomInstead(TMultiViewMain &page, TMultiViewChild *view) {
  TMultiViewChild *zoomed = page.ZoomedPane();
  if (zoomed && zoomed != view && page.HandleAllocated())
    PostMessageA(page.Handle(), kPaneMsgZoom, 0, reinterpret_cast<LPARAM>(view));
}

TMultiViewChild *SwitchActive(TMultiViewMain &page, const ShowAttributes &show) {
  TMultiViewChild *active = page.ActivePane();
  if (!active || !active->Node) return nullptr;
  return page.SwitchView(active->Node, show.attr, true, true, true, show.paging);
}

void TakeInstrument(TMultiViewChild *view, ShowAttributes &show) {
  if (!view) return;
  show.attr.stock = view->Attr.stock;
  show.attr.currentBlock = view->Attr.currentBlock;
  show.paging = PagingRef{};
  const int kind = view->Attr.kind;
  if (kind == kViewQuoteList || kind == kViewOptionBoard) {
    // A new list of the rows, no reference counted yet; none when the heap
    // has no room.
    if (auto *rows = dynamic_cast<CInstrumentRows *>(view)) show.paging.list = PagingListOfRows(*rows, show.paging.position);
  } else if (UsesPagingList(view->Attr.kind)) {
    show.paging = view->Paging;
  }
}

TMultiViewChild *ShowInFoundOrActive(TMultiViewMain &page, TMultiViewChild *found, ShowAttributes &show,
                                     bool activate) {
  if (!found) {
    // The switch counts the new view's reference, or gives a list nobody
    // took back.
    TMultiViewChild *view = SwitchActive(page, show);
    show.paging = PagingRef{};
    return view;
  }
  // The found view takes the list (or none) as its own, in place of the one
  // it held; a list made for a view that pages through none goes.
  if (UsesPagingList(found->Attr.kind)) {
    found->TakePaging(show.paging);
  } else if (PagingList *list = show.paging.list; list && list->references <= 0) {
    ReleasePagingList(list);
  }
  show.paging = PagingRef{};
  const STKPTR instrument(show.attr.stock.market, show.attr.stock.cls, show.attr.stock.index);
  found->Notify(1, instrument, show.attr.currentBlock, reinterpret_cast<intptr_t>(&show.attr));
  // The view may have closed its pane: it is touched only while listed.
  bool listed = false;
  for (int i = 0; i < page.PaneCount() && !listed; ++i) listed = page.PaneAt(i) == found;
  if (!listed) return nullptr;
  if (activate) Bring(page, found);
  else ZoomInstead(page, found);
  return found;
}

void ApplyTickPreference(bool tickFirst, TMultiViewChild *view, bool newView) {
  if (KindOf(view) != kViewIntraday) return;
  auto *chart = dynamic_cast<CChartPane *>(view);
  if (!chart) return;
  const bool tick = TickMode(view);
  if (!tickFirst && tick) chart->ToggleTickMode();
  else if (tickFirst && !tick && !newView) chart->ToggleTickMode();
}

}  // namespace commands
