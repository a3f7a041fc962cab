#include "news/TTextForm.h"

TTextForm::TTextForm(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                     MVNODE *node)
    : TChildView(page, attr, data, history, node) {
  if (attr) Attr = *attr;
  Attr.kind = kViewCompanyInfo;
}

void TTextForm::WndProc(TMessage &message) {
  if (GoBackOnEscape(message)) return;
  TChildView::WndProc(message);
}

TMultiViewChild *MakeTextForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                              EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TTextForm(page, &attr, data, history, node);
}
