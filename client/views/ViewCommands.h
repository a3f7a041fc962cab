// What the main window's numbered commands ask of the content views beyond
// the view interface: the chart operations (the intraday and K-line charts
// implement ChartCommands), the news view's way back to its list, and the
// paging list a view hands on. A view that does not implement one is left
// alone by the commands that need it.
#pragma once

#include "views/PagingList.h"
#include "views/ViewAttr.h"

// Adjustment items of the K-line chart's menu.
enum class ChartAdjust { None, Forward, Backward };

// The chart commands that keys and menus reach.
enum class ChartCommand {
  InfoWindow,     // "信息窗口      Ctrl+L"
  Overlay,        // an instrument laid over the chart
  Arbitrage,      // the arbitrage chart (K-line)
  DrawingTools,   // the drawing-tool palette (K-line)
  Indicators,     // the indicator manager (K-line)
  ReverseAxis,    // reversed axis on or off (K-line)
};

class ChartCommands {
 public:
  virtual ~ChartCommands() = default;
  // The data pages of codes 28 to 31 and the indicator steps 77 to 80.
  virtual void ShowDataPage(int code) = 0;
  // K-line: the period code of the command table (3 and 12 ask for N).
  virtual void ChangePeriod(int periodCode) = 0;
  // Intraday: the tick/minute command (flag bit 3 of the attributes).
  virtual void ToggleTickMode() = 0;
  virtual void RunCommand(ChartCommand command) = 0;
  virtual bool AdjustChecked(ChartAdjust adjust) = 0;
  virtual void SelectAdjust(ChartAdjust adjust) = 0;
  // The chart's own instrument into a user block.
  virtual void AddToBlock(int blockId) = 0;
};

// The news view: back from an article to its list.
class NewsCommands {
 public:
  virtual ~NewsCommands() = default;
  virtual void BackToList() = 0;
};

// The instrument list a view hands to the next one: a chart's or company
// information's own list (no reference added), or one the view builds
// (reference count 0). False when it has none.
class PagingSource {
 public:
  virtual ~PagingSource() = default;
  virtual bool GetPagingList(PagingRef &paging) = 0;
};

// What a command hands to a view with Notify code 1 (the data parameter
// points at it, the attributes first) and to a new view: the attributes and,
// beside them, the paging list, whose one reference the receiver takes over.
struct ShowAttributes {
  VIEW_ATTR_15 attr;
  PagingRef paging;
};
