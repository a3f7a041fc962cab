// The option T-quote board of a pane (kind 0x2006): the options of one
// underlying by expiry, calls on the left, puts on the right, the strikes
// in the middle. Each side shows the columns of its scheme ("OpCTableDef",
// "OpPTableDef"), the first column next to the strike; an option's cells
// are its quote columns, the option figures among them. In-the-money
// halves are shaded. Quotes repaint it as they arrive; Up and Down move the
// current row, Left and Right the side, a click picks a cell's option, Enter
// opens its K-line chart.
#pragma once

#include <cstdint>
#include <vector>

#include "analytics/OptionBoardRows.h"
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

  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override;
  void Reload() override;
  void CollectInstruments(EArray<STKMS> &list) override;

  // Paints the board into `dc` over `client` (the form's paint, and the
  // benchmark's).
  void PaintBoard(HDC dc, const RECT &client);

  // The options on the board in row order (each row's call, then its put),
  // and the current one (-1: none).
  std::vector<STKPTR> Options;
  int CurrentOption = -1;
  // What Options was built from.
  STKPTR Underlying{static_cast<const STKINFO *>(nullptr)};
  std::vector<OptionBoardExpiry> Expiries;
  int TopLine = 0;  // the first line of rows shown (an expiry's title counts as one)

 private:
  struct Geometry;
  Geometry Measure(HDC dc, const RECT &client) const;
  // The option at a client point; false outside the cells.
  bool OptionAt(int x, int y, int &index);
  bool OnTheBoard(const STKPTR &key) const;
  void MoveCurrent(int rows, int side);
};

TMultiViewChild *MakeReportTStl(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                                EArray<VIEW_ATTR_15> *history, MVNODE *node);
