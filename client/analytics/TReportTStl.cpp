#include "analytics/TReportTStl.h"

TReportTStl::TReportTStl(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data,
                         EArray<VIEW_ATTR_15> *history, MVNODE *node)
    : TChildView(page, attr, data, history, node) {
  if (attr) Attr = *attr;
  Attr.kind = kViewOptionBoard;
}

PagingList *TReportTStl::GetStockList(const TReportTStl *view, int32_t &position) {
  position = 0;
  return view ? PagingListOfRows(*view, position) : nullptr;
}

void TReportTStl::WndProc(TMessage &message) {
  if (GoBackOnEscape(message)) return;
  TChildView::WndProc(message);
}

TMultiViewChild *MakeReportTStl(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                                EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TReportTStl(page, &attr, data, history, node);
}
