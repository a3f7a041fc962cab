// What the page window asks of some content views beyond the view
// interface: the instruments a list shows (to hand a chart a paging list,
// and the quote list's top row for its attributes), and the intraday and
// K-line charts' mode, day and key handling.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"
#include "views/PagingList.h"
#include "views/ViewAttr.h"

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

// One indicator of a chart as its pane data keeps it: reference lines in
// their stored form (16 bytes, the value at byte 8) and parameter values.
struct ChartIndicatorState {
  char name[16] = {};
  int refLineCount = 0;  // up to 16
  uint8_t refLines[16][16] = {};
  int paramCount = 0;  // up to 16
  double params[16] = {};
};

// A chart's live state that outlives its view: what the page copies into
// the pane data before it saves the pane or replaces the view.
struct ChartPaneState {
  bool infoPanel = false;
  // K-line chart: the first indicator of each pane, the shares of panes 0
  // to 4, the overlaid instruments, the indicators chained over the main
  // pane's, and the first overlay's mode and price item (an arbitrage leg
  // when it has no indicator of its own).
  int paneCount = 0;
  ChartIndicatorState panes[kMaxChartPanes];
  double ratios[5] = {};
  int overlayCount = 0;
  KeyBytes overlays[kMaxOverlays] = {};
  bool arbitrage = false;
  uint8_t firstOverlayMode = 1;
  uint32_t firstOverlayItem = 0;
  int mainCount = 0;
  ChartIndicatorState main[8];
};

// The intraday chart and the K-line chart.
class CChartPane {
 public:
  // The state the page keeps; false when the chart has none to give.
  virtual bool GetChartState(ChartPaneState &) const { return false; }
  virtual ~CChartPane() = default;
  // The intraday chart's tick/minute command (flag bit 3 follows).
  virtual void ToggleTickMode() {}
  // The intraday chart: the minute series of the day (a PackedDateTime).
  virtual void LoadHistoryDay(uint32_t day) {}
  // The chart's key handler, as if the key went down with Shift held.
  virtual void ChartKeyDown(WORD key, bool shift) = 0;
};
