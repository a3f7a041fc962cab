#include "mainwindow/CommandSupport.h"

#include "mainwindow/TMFrame.h"
#include "quotelists/TReport.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewMessages.h"

namespace commands {

TMultiViewMain *PageOf(TMFrame &frame) { return frame.PageWindow ? frame.PageWindow->Window() : nullptr; }

TMultiViewChild *ActiveView(TMultiViewMain *page) { return page ? page->ActivePane() : nullptr; }

int KindOf(const TMultiViewChild *view) { return view ? view->Attr.kind : kViewEmpty; }

bool IsChart(int kind) { return kind == kViewIntraday || kind == kViewKLine; }

bool TickMode(const TMultiViewChild *view) { return view && (view->Attr.flags & 0x8) != 0; }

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
  return page.SwitchView(active->Node, show.attr, true, true, true);
}

namespace {

// A quote list's rows in row order, the position the current grid row
// less the title row; no list when the heap has no room.
void PagingOfQuoteList(TReport &list, PagingRef &paging) {
  QuoteRowBuffer &rows = list.Rows();
  PagingList *made = NewPagingList(rows.Count());
  if (!made) return;
  for (int i = 0; i < rows.Count(); ++i) made->entries[i] = RowKey(rows.Rows()[i]);
  paging.list = made;
  paging.position = list.DrawGrid1 ? list.DrawGrid1->Row() - 1 : 0;
}

// The switch counts one reference for the new view when it takes the list.
bool TookPaging(const TMultiViewChild *view, const PagingList *list) {
  return view && list && list->references > 0;
}

}  // namespace

void TakeInstrument(TMultiViewChild *view, ShowAttributes &show) {
  if (!view) return;
  show.attr.stock = view->Attr.stock;
  show.attr.currentBlock = view->Attr.currentBlock;
  show.paging = PagingRef{};
  const int kind = view->Attr.kind;
  if (kind == kViewQuoteList) {
    if (auto *list = dynamic_cast<TReport *>(view)) PagingOfQuoteList(*list, show.paging);
    return;
  }
  if (kind == kViewIntraday || kind == kViewKLine || kind == kViewCompanyInfo || kind == kViewOptionBoard)
    if (auto *source = dynamic_cast<PagingSource *>(view)) {
      PagingRef got;
      if (source->GetPagingList(got) && got.list) show.paging = got;
    }
}

TMultiViewChild *ShowInFoundOrActive(TMultiViewMain &page, TMultiViewChild *found, ShowAttributes &show) {
  // A list made here has no holder yet: freed unless a view takes it.
  const bool made = show.paging.list && show.paging.list->references <= 0;
  if (found) {
    // The view holds the added reference from now on and may drop it at once.
    ShowAttributes handed{show.attr, show.paging};
    AddPagingReference(handed.paging.list);
    show.paging.list = nullptr;
    const STKPTR instrument(show.attr.stock.market, show.attr.stock.cls, show.attr.stock.index);
    found->Notify(1, instrument, show.attr.currentBlock, reinterpret_cast<intptr_t>(&handed));
    Bring(page, found);
    return found;
  }
  TMultiViewChild *view = SwitchActive(page, show);
  if (made && !TookPaging(view, show.paging.list)) ReleasePagingList(show.paging.list);
  show.paging.list = nullptr;
  return view;
}

void ApplyTickPreference(bool tickFirst, TMultiViewChild *view, bool newView) {
  if (KindOf(view) != kViewIntraday) return;
  ChartCommands *chart = ChartOf(view);
  if (!chart) return;
  const bool tick = TickMode(view);
  if (!tickFirst && tick) chart->ToggleTickMode();
  else if (tickFirst && !tick && !newView) chart->ToggleTickMode();
}

}  // namespace commands
