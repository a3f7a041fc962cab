// The minute-trend model of one intraday view: today, today with up to nine
// earlier trading days, or one recalled day alone, side by side in one chart
// area on one common price, volume and open-interest scale. Owns one day
// series per day, oldest first. GUI thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "intraday/TickData.h"

class IntradayOwner;

struct DaySpan {
  int32_t left, top, right, bottom;
};

class CMultiTrend {
 public:
  explicit CMultiTrend(IntradayOwner *view);
  ~CMultiTrend();
  CMultiTrend(const CMultiTrend &) = delete;
  CMultiTrend &operator=(const CMultiTrend &) = delete;

  void SetOwner(IntradayOwner *view);
  // Today's cumulative minutes from the data agent. changedFrom: the lowest
  // record changed since the last call (DataAgentChangedSince), -1 all.
  void SetTodayMinutes(const TRENDDATA *records, int count, const VIEW_ATTR_15 &attr, int changedFrom = -1);
  // False when the days are recalled days.
  bool SetOverlayMinutes(const TRENDDATA *records, int count, const STKPTR &key, int slot, int changedFrom = -1);
  void ClearOverlays();
  // A recalled day in front of the others; false only when it cannot be made.
  bool AddHistoryDay(const TRENDDATA *records, int count, const VIEW_ATTR_15 &attr);
  void ClearDays();
  void DropOldestDay();
  void KeepTodayOnly();

  void SetChartRect(const RECT &rect) { chartRect = rect; }
  // False when the instrument does not exist or a day failed; after a day
  // refused its overlays (a merged axis longer than a day) OverlaysRefused
  // says so, and the view drops its overlays once this has returned.
  bool Layout(const VIEW_ATTR_15 &attr, int32_t left, int32_t right, int32_t top, int32_t labelWidth,
              int32_t bottom);
  bool OverlaysRefused() const;
  int32_t GetMaxPrice() const { return maxPrice; }
  int32_t GetMinPrice() const { return minPrice; }
  float GetPaneRatio() const;
  void SetPaneRatio(float value) { paneRatio = value; }
  int32_t GetSplitY() const;
  void SetSplitDragging(bool flag) { splitDragging = flag; }
  bool IsSplitDragging() const { return splitDragging != 0; }
  RECT GetPlotRect() const;

  void SetCursorX(int32_t x);
  const MinutePoint *PointAtX(int32_t x, bool &history) const;
  const MinutePoint *OverlayPointAtX(int32_t x, int slot, bool &history) const;
  float AvgValueAtX(int32_t x) const;
  const MinutePoint *CursorNext(int32_t &x);
  const MinutePoint *CursorPrev(int32_t &x);
  float YToPrice(int32_t y) const;
  int32_t YToVolume(int32_t y) const;

  const std::vector<_TickData *> &Days() const { return days; }
  const std::vector<DaySpan> &DaySpans() const { return daySpans; }

  int32_t marginTop = 0, marginLeft = 0, marginRight = 0, marginBottom = 0, timeLabelWidth = 0;
  RECT chartRect = {};
  IntradayOwner *owner = nullptr;
  int32_t cursorDay = 0, cursorMinute = 0, cursorX = 0;
  std::vector<_TickData *> days;
  std::vector<DaySpan> daySpans;
  float paneRatio = 0.7f;
  uint8_t splitDragging = 0;
  int32_t minPrice = 0, maxPrice = 0;
  double maxVolume = 0;
  uint32_t maxOpenInterest = 0, minOpenInterest = 0;
  int32_t refPrice = 0;

 private:
  // The reference price (the middle line); may move the ends.
  int32_t ComputeRefPrice(const VIEW_ATTR_15 &attr);
  _TickData *Today();
  int DayAtX(int32_t x) const;

  // What the last complete layout was made with: while it holds, a day
  // whose minutes changed at its tail lays out only that tail.
  struct LayoutKey {
    RECT chart;
    int32_t margins[5];
    float ratio;
    uint32_t stock, uiFlags;
    int32_t mode, absolute, referZone;
    int32_t minPrice, maxPrice, refPrice, gridStep, halfLines;
    double maxVolume;
    uint32_t maxInterest, minInterest;
    size_t dayCount;
    bool operator==(const LayoutKey &o) const;
  };
  LayoutKey last_{};
  bool haveLast_ = false;
  // Each day's left and right margin of the layout under way.
  std::vector<std::pair<int32_t, int32_t>> dayMargins_;
  std::vector<_TickData *> laidOut_;  // the days of that layout, in order
};
