// What the main window's numbered commands ask of the chart views beyond
// the view interface and PaneContent.h: the intraday and K-line charts
// implement ChartCommands; a view that does not is left alone by the
// commands that need it.
#pragma once

// Adjustment items of the K-line chart's menu.
enum class ChartAdjust { None, Forward, Backward };

// The K-line chart's main axis: "数值坐标(&V)", "百分比坐标(&P)", "对数坐标(&L)".
enum class ChartAxis { Value, Percent, Log };

// The chart commands that keys and menus reach.
enum class ChartCommand {
  InfoWindow,     // "信息窗口      Ctrl+L"
  Overlay,        // an instrument laid over the chart
  Arbitrage,      // the arbitrage chart (K-line)
  DrawingTools,   // the drawing-tool palette (K-line)
  Indicators,     // the indicator manager (K-line)
  ReverseAxis,    // reversed axis on or off (K-line)
  IndicatorParameters,  // "指标参数(&P)" (K-line)
  ReferenceLines,       // "参考线(&R)" (K-line)
  ZoneStatistics,       // "区间统计(&Q)" (K-line)
  InvertSubCharts,      // "反转副图(&S)" (K-line)
  PriceVolume,          // "价量分布      F2" (intraday)
  OverlayAxisRelative,  // "相对坐标(&R)" (K-line)
  OverlayAxisAbsolute,  // "绝对坐标(&A)" (K-line)
  ValueAxis,            // "数值坐标(&V)" (K-line)
  PercentAxis,          // "百分比坐标(&P)" (K-line)
  LogAxis,              // "对数坐标(&L)" (K-line)
};

// What the main window's analysis menu shows of the active K-line chart.
struct ChartMenuState {
  // The chart's market is not a futures market (the adjustment items apply).
  bool stockMarket = false;
  ChartAdjust adjust = ChartAdjust::None;
  // -1: the chart has no overlay list; else the instruments in it.
  int overlayCount = -1;
  bool overlayRelative = false;
  bool axisReversed = false;
  // The process-wide reversal of the sub-charts.
  bool subChartsReversed = false;
  ChartAxis axis = ChartAxis::Value;
};

class ChartCommands {
 public:
  virtual ~ChartCommands() = default;
  // The data pages of codes 28 to 31 and the indicator steps 77 to 80.
  virtual void ShowDataPage(int code) = 0;
  // K-line: the period code of the command table (3 and 12 ask for N).
  virtual void ChangePeriod(int periodCode) = 0;
  virtual void RunCommand(ChartCommand command) = 0;
  virtual bool AdjustChecked(ChartAdjust adjust) = 0;
  virtual void SelectAdjust(ChartAdjust adjust) = 0;
  // The chart's own instrument into a user block.
  virtual void AddToBlock(int blockId) = 0;
};

// What the main window's menu and tool-button commands ask of the chart
// views beyond ChartCommands.
class ChartMenuCommands {
 public:
  virtual ~ChartMenuCommands() = default;
  // "数据刷新(&R)": the chart's data asked for again.
  virtual void RefreshData() = 0;
  // After chart settings changed: the information panel repainted and the
  // price-volume box invalidated.
  virtual void RefreshQuoteBox() = 0;
  // K-line: every drawn line deleted.
  virtual void DeleteAllLines() = 0;
  // K-line: the check of the chart's own "画线工具" item.
  virtual void CheckDrawingTools(bool checked) = 0;
  // K-line: the spiral-calendar flag, the chart invalidated.
  virtual void SetSpiralCalendar(bool on) = 0;
  // K-line: what the analysis menu checks and shows; false when the view
  // cannot say.
  virtual bool GetMenuState(ChartMenuState &) const { return false; }
  // Intraday: the history recall of item tag 0 (today) to 9 (ten days) or
  // 10 (a picked date).
  virtual void HistoryRecall(int) {}
};
