// What the page window asks of some content views beyond the view
// interface: the instruments a list shows (to hand a chart a paging list,
// and the quote list's top row for its attributes), and the intraday and
// K-line charts' mode, day and key handling.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"
#include "views/PagingList.h"

// The quote list and the option board.
class CInstrumentRows {
 public:
  virtual ~CInstrumentRows() = default;
  virtual int RowInstrumentCount() const = 0;
  virtual STKPTR RowInstrument(int index) const = 0;
  // The current row's index among them, -1 for none.
  virtual int CurrentRowIndex() const = 0;
  // The grid's first visible row (the quote list keeps it in its attributes).
  virtual int GridTopRow() const { return -1; }
};

// A new paging list of the rows' instruments, no reference counted yet, and
// the current row's index; null when there is no row or no memory.
PagingList *PagingListOfRows(const CInstrumentRows &rows, int32_t &position);

// The intraday chart and the K-line chart.
class CChartPane {
 public:
  virtual ~CChartPane() = default;
  // The intraday chart's tick/minute command (flag bit 3 follows).
  virtual void ToggleTickMode() {}
  // The intraday chart: the minute series of the day (a PackedDateTime).
  virtual void LoadHistoryDay(uint32_t day) {}
  // The chart's key handler, as if the key went down with Shift held.
  virtual void ChartKeyDown(WORD key, bool shift) = 0;
};
