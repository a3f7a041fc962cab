// One trading day of an intraday chart: the minute trend of one instrument
// with up to seven overlays, and everything drawn of it: the session time
// axis, the price and volume grids, time lines and labels, and the pixel
// point of every minute of every line. It computes; it never draws.
// Prices are integers in the instrument's price units; the scale counts in
// display steps of W = GetPriceDivisor. GUI thread only.
#pragma once

#include <cstdint>

#include "foundation/CDateTime.h"
#include "intraday/IntradayRecords.h"
#include "intraday/SessionAxis.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

class IntradayOwner;
class TMarketData;
struct STKINFO;
struct VIEW_ATTR_15;

constexpr int kDayMinuteCapacity = 1441;
constexpr int kDayOverlays = 7;
constexpr int kGridLineCapacity = 61;
constexpr int kTimeLineCapacity = 97;
constexpr int kTimeLabelCapacity = 50;
// A merged axis longer than this is more than one day.
constexpr int kAxisDayLimit = 1440;

struct FrameLine {
  int32_t x1, y1, x2, y2;
};

// Running figures of the minutes 0..k, so that a changed tail is laid out
// from where it changed (see TickDataRunning.cpp).
struct DayRunning;

class _TickData {
 public:
  _TickData();
  ~_TickData();
  _TickData(const _TickData &) = delete;
  _TickData &operator=(const _TickData &) = delete;

  // Intake. Today's minutes arrive with running totals of volume and
  // amount and are kept per minute; more than one day is cut at 1441.
  bool SetMinutes(const TRENDDATA *records, int count, const STKPTR &key);
  // Only the records from `from` on changed since the last intake of the
  // same series (DataAgentChangedSince); anything else takes SetMinutes.
  bool UpdateMinutes(const TRENDDATA *records, int count, const STKPTR &key, int from);
  bool SetOverlayMinutes(int slot, const TRENDDATA *records, int count, const STKPTR &key);
  bool UpdateOverlayMinutes(int slot, const TRENDDATA *records, int count, const STKPTR &key, int from);
  // A recalled day, already per minute.
  bool SetHistoryMinutes(const TRENDDATA *records, int count, const VIEW_ATTR_15 &attr);

  // Layout steps, in the order the multi-day trend calls them.
  void SetMargins(int32_t left, int32_t right, int32_t top, int32_t labelWidth, int32_t bottom);
  void SetChartRect(const RECT &rect) { chartRect = rect; }
  void FillOpenInterestGaps();
  int32_t GetMinPrice(int32_t ref);
  int32_t GetMaxPrice(int32_t ref);
  double GetMaxVolume();
  uint32_t GetMinOpenInterest();
  uint32_t GetMaxOpenInterest();
  // The common scale set, lays the day out (IntradayLayout*.cpp).
  bool Layout(const VIEW_ATTR_15 &attr, float ratio, int halfLines);
  // After a layout of the same geometry and scale: the points of the minutes
  // from `from` on follow their changed minutes. False when the day must be
  // laid out whole (never laid out, the merged axis or an overlay's own
  // scale moved, or a buffer failed).
  bool LayoutTail(const VIEW_ATTR_15 &attr, int from);
  // After a layout of the same geometry, the common scale moved (a new high
  // or low of the day): the grids and every point again, the panes, time
  // lines and labels as they were. False when the day must be laid out
  // whole (as LayoutTail, and a day with overlays or panes without room).
  bool LayoutScale(const VIEW_ATTR_15 &attr, int from, int halfLines);
  bool BuildPricePane(const VIEW_ATTR_15 &attr, int halfLines);
  void BuildPriceGrid(const STKPTR &key, int halfLines);
  bool BuildVolumePane(const VIEW_ATTR_15 &attr);
  // Merges the instrument's and the overlays' slots into timeAxis. False
  // when the axis cannot grow or would pass one day (then overlaysRefused
  // is set and WM_OVERLAY_ERROR posted; the view drops its overlays after
  // the layout returned).
  bool BuildTimeAxis(const STKPTR &key);

  // Mappings (pixels grow downwards).
  int32_t PriceToY(double steps) const;
  int32_t OverlayPriceToY(double value) const;
  int32_t OpenInterestToY(int64_t interest) const;
  float YToPrice(int32_t y) const;
  int32_t YToVolume(int32_t y) const;
  int FindBasisOverlay(const VIEW_ATTR_15 &attr) const;
  int32_t GetOverlayMaxPrice(int slot, int32_t initial) const;
  int32_t GetOverlayMinPrice(int slot, int32_t initial) const;
  void GetVolumePlotRange(int32_t &top, int32_t &bottom) const;
  void GetVolumeRect(RECT &rect) const;

  // For the painter and the view.
  const MinutePoint *AvgPoints() const { return avgPoints; }
  const MinutePoint *AdBars() const { return adBars; }
  const MinutePoint *VolumePoints() const { return volumePoints; }
  const GridLine *PriceGrid() const { return priceGrid; }
  const GridLine *VolumeGrid() const { return volumeGrid; }
  int PriceGridCount() const { return priceGridCount; }
  int VolumeGridCount() const { return volumeGridCount; }
  const TimeLine *TimeLines() const { return timeLines; }
  int TimeLineCount() const { return timeLineCount; }
  const TimeLabel *TimeLabels() const { return timeLabels; }
  int TimeLabelCount() const { return timeLineCountAlt; }
  int MinuteCount() const { return minuteCount; }
  void SetMinuteCount(int count);
  int OverlayMinuteCount(int slot) const;
  void SetOverlayMinuteCount(int slot, int count);
  const TRENDDATA *Minutes() const { return minutes; }
  const TRENDDATA *OverlayMinutes(int slot) const;
  const MinutePoint *PricePoints() const { return pricePoints; }
  const MinutePoint *OverlayPoints(int slot) const;
  const MinutePoint *OiPoints() const { return oiPoints; }
  const LabelAnchor *LabelAnchors() const { return labelAnchors; }
  int TimeAxisCount() const { return static_cast<int>(timeAxisCount); }
  const AxisSlot *TimeAxis() const { return timeAxis; }
  // The lowest minute changed since the last layout; minuteCount when none,
  // -1 when the day must be laid out whole.
  int ChangedFrom() const { return changedFrom; }
  bool OverlaysChanged() const { return overlaysChanged; }

  int32_t decimals = 0;
  uint32_t priceUnit = 0;
  FrameLine frameLines[2] = {};
  float paneRatio = 0.7f;
  int32_t maxPrice = 0, minPrice = 0;
  double maxVolume = 0;
  uint32_t maxOpenInterest = 0, minOpenInterest = 0;
  int32_t refPrice = 0;
  int32_t splitY = 0;
  int32_t dayPosition = 0;  // 1 alone, 2 first of several, 3 last, 4 between
  char dateText[10] = {};
  RECT priceRect = {}, volumeRect = {};
  uint8_t isHistory = 0;
  int32_t gridStep = 0;  // display steps between price lines; 0 spread evenly
  uint32_t dayMaxOpenInterest = 0, dayMinOpenInterest = 0;
  CDateTime tradeDay;
  uint8_t hasOverlays = 0;
  int32_t overlayCount = 0;
  int32_t dayRefPrice = 0;
  STKPTR stock;
  STKPTR overlayStocks[kDayOverlays];
  IntradayOwner *owner = nullptr;
  int32_t overlayNightShift = 0;
  // Set by a refused overlay axis until the view has dropped the overlays.
  bool overlaysRefused = false;

  TRENDDATA *minutes = nullptr;
  int32_t minuteCount = 0;
  TRENDDATA *overlayMinutes[kDayOverlays] = {};
  int32_t overlayMinuteCount[kDayOverlays] = {};
  AxisSlot *timeAxis = nullptr;
  uint32_t timeAxisCount = 0;
  MinutePoint *pricePoints = nullptr;
  MinutePoint *overlayPoints[kDayOverlays] = {};
  MinutePoint *volumePoints = nullptr;
  MinutePoint *avgPoints = nullptr;
  MinutePoint *adBars = nullptr;
  MinutePoint *oiPoints = nullptr;
  GridLine *priceGrid = nullptr;
  GridLine *overlayGrid = nullptr;
  GridLine *volumeGrid = nullptr;
  TimeLine *timeLines = nullptr;
  TimeLabel *timeLabels = nullptr;
  int32_t priceGridCount = 0, volumeGridCount = 0, timeLineCount = 0, timeLineCountAlt = 0;
  int32_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  int32_t timeLabelWidth = 0;
  RECT chartRect = {};
  LabelAnchor labelAnchors[3] = {};

 private:
  bool EnsureMinuteBuffer(TRENDDATA *&buffer);
  bool CopyToday(TRENDDATA *&buffer, int32_t &count, const TRENDDATA *records, int n, int from);
  void ClearWork();
  void BuildTimeLines(bool withOverlays, const STKPTR &key);
  // The hour and minute of the points of the minutes from `from` on.
  void TakeTailTimes(const TMarketData &market, const STKINFO &info, int from, bool withOverlays);
  void ThinLabels();
  // Points of the minutes from `from` on (IntradayLayoutPoints.cpp).
  void BuildPricePoints(int from);
  // With `tail`, only the minutes each overlay changed; false when an
  // overlay's own scale moved (the day is then laid out whole).
  bool BuildOverlayPoints(bool tail);
  // The advance/decline bars of a basis overlay follow its minutes from basisFrom.
  bool BuildAverageLines(const VIEW_ATTR_15 &attr, int from, int basisFrom);
  // An overlay's extremes from its running figures (initial without minutes).
  int32_t RunningOverlayMax(int slot, int32_t initial);
  int32_t RunningOverlayMin(int slot, int32_t initial);
  void UpdateOverlayRunning(int slot);
  void BuildVolumePoints(int from, bool futures);
  int32_t PointX(int slot) const;
  int32_t LimitX(int32_t x) const;
  void NoteChange(int from);
  // The running figures, made on first need; null when memory ran out.
  DayRunning *Running();
  void UpdateRunning(int from);

  DayRunning *running_ = nullptr;
  int runningValid_ = 0;  // minutes whose running figures are current
  int fillFrom_ = 0;      // lowest minute taken from its source since the last gap filling
  int changedFrom = -1;
  bool overlaysChanged = true;
  // Per overlay: the lowest minute changed since the last layout, the
  // minutes whose running extremes are current, and what the last axis and
  // scale of it were made with.
  int overlayChangedFrom_[kDayOverlays] = {};
  int overlayRunningValid_[kDayOverlays] = {};
  int32_t overlayRange_[kDayOverlays][3] = {};  // top, bottom, reference of a relative scale
  int32_t axisShift_ = 0;
  int32_t overlayShift_[kDayOverlays] = {};
  int32_t overlayDifference_[kDayOverlays] = {};

  friend class CMultiTrend;
  void MarkLaidOut();
};
