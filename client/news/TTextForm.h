// The company-information view of a pane (kind 0x2004). Like the charts it
// pages through the list handed to it (the pane's Paging).
#pragma once

#include "views/TChildView.h"

class TTextForm : public TChildView {
 public:
  TTextForm(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
            MVNODE *node);

  void WndProc(TMessage &message) override;
};

TMultiViewChild *MakeTextForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                              EArray<VIEW_ATTR_15> *history, MVNODE *node);
