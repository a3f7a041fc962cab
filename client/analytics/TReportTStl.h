// The option T-quote board of a pane (kind 0x2006): the options of an
// underlying, one row each.
#pragma once

#include <cstdint>
#include <vector>

#include "views/PaneContent.h"
#include "views/TChildView.h"

class TReportTStl : public TChildView, public CInstrumentRows {
 public:
  TReportTStl(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
              MVNODE *node);

  // A new paging list of the board's options (no reference counted yet)
  // and the current option's index; null when the board lists none.
  static PagingList *GetStockList(const TReportTStl *view, int32_t &position);

  int RowInstrumentCount() const override { return static_cast<int>(Options.size()); }
  STKPTR RowInstrument(int index) const override { return Options[static_cast<size_t>(index)]; }
  int CurrentRowIndex() const override { return CurrentOption; }
  void WndProc(TMessage &message) override;

  // The options on the board in row order, and the current one (-1: none).
  std::vector<STKPTR> Options;
  int CurrentOption = -1;
};

TMultiViewChild *MakeReportTStl(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                                EArray<VIEW_ATTR_15> *history, MVNODE *node);
