// The tick chart (闪电图) of the intraday view: the day's ticks one after
// another at a fixed number of pixels per tick, a price pane with its grid,
// the price line and the running average, a volume pane with the volume bars
// and, for futures, the open interest. It computes; the view paints.
// GUI thread only.
#pragma once

#include <cstdint>

#include "intraday/IntradayRecords.h"
#include "marketdata/DataFileRecords.h"
#include "platform/win/WinTypes.h"

struct VIEW_ATTR_15;

// Pixels per tick of a zoom level of the settings: 0 gives 0.25, 1 gives
// 0.5, n >= 2 gives n - 1. A negative level is the default 5.
float TickZoomFromLevel(int level);

// Widens an open-interest range narrower than h (the grid's labelled lines)
// to h, half below (not under 0) and the rest above, then raises the top so
// that the range is a multiple of h; the grid labels then come out whole.
// Nothing happens for h 0.
void FitOpenInterestRange(uint32_t &minimum, uint32_t &maximum, uint32_t h);

struct TickLineSegment {
  int32_t x1, y1, x2, y2;
};

constexpr int kTickGridCapacity = 61;

class _Tick {
 public:
  // Reads [Parameter] "TickZoomLevel" of "clrfont.ini".
  _Tick();
  ~_Tick();
  _Tick(const _Tick &) = delete;
  _Tick &operator=(const _Tick &) = delete;

  // Copies the day's ticks; a null or empty series leaves none. False, after
  // the memory message, when no buffer could be had (the ticks are then gone).
  bool SetTicks(const TICKREC *source, int count, const VIEW_ATTR_15 &attr);
  void SetGeometry(const RECT &rect, int left, int right, int top, int bottom);
  // Lays out the window of ticks for the instrument of attr. A point buffer
  // that cannot be had stays null: that line is left out. False when not even
  // the price line could be laid out.
  bool Layout(const VIEW_ATTR_15 &attr);

  // value in display steps (price / divisor).
  int PriceToY(double value, int divisor) const;
  int OpenInterestToY(uint32_t openInterest) const;
  // -1 outside the grid; with fromCursor the price of the cursor tick.
  float YToPrice(int y, bool fromCursor) const;
  int YToVolume(int y) const;
  // The tick whose point lies at x (or the first right of x after one left
  // of it) inside the window; it becomes the cursor. Null when none.
  const TICKREC *TickAtX(int x);
  const TICKREC *CursorNext(int &x, int &y);
  const TICKREC *CursorPrev(int &x, int &y);
  int AvgValueAtX(int x) const;

  RECT GetPlotRect() const;
  RECT GetVolumePlotRect() const;
  RECT GetTimeStripRect() const;
  void GetVolumePlotRange(int &top, int &bottom) const;
  void GetPlotBounds(int &left, int &right, int &top, int &bottom) const;

  float zoom = 4.0f;
  int32_t decimals = 0;
  uint32_t priceUnit = 0;
  // The window [firstTick, endTick); firstTick -1 follows the newest ticks.
  int32_t firstTick = -1;
  int32_t endTick = -1;
  float paneRatio = 0.7f;  // above 0.9: no volume pane
  int32_t splitY = -1;     // -10 without a volume pane
  int32_t cursorTick = 0;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t panLastX = 0;
  uint8_t splitDragging = 0;
  uint8_t panning = 0;
  LabelAnchor labelAnchors[3] = {};  // chart caption, price legend, volume legend
  TickLineSegment frameLines[2] = {};
  TickLineSegment refLine = {};  // all 0 when the reference lies outside the grid
  uint8_t followEnd = 1;
  int32_t visibleCapacity = 0;
  int32_t marginLeft = 0;
  int32_t marginRight = 0;
  int32_t marginTop = 0;
  int32_t marginBottom = 0;
  uint8_t showAverage = 0;

  TICKREC *ticks = nullptr;
  int32_t tickCount = 0;
  // One point per tick of the window (pointCount); volumePoints carry the
  // tick's side in rawPrice. A null buffer is a line left out.
  MinutePoint *pricePoints = nullptr;
  MinutePoint *avgPoints = nullptr;
  MinutePoint *volumePoints = nullptr;
  MinutePoint *oiPoints = nullptr;
  GridLine priceGrid[kTickGridCapacity] = {};
  GridLine volumeGrid[kTickGridCapacity] = {};
  RECT priceRect = {};
  RECT volumeRect = {};
  RECT chartRect = {};
  int32_t maxPrice = 0;
  int32_t minPrice = 0;
  double maxVolume = 0;
  uint32_t maxOpenInterest = 0;
  uint32_t minOpenInterest = 0;
  int32_t priceGridCount = 0;
  int32_t pointCount = 0;
  int32_t volumeGridCount = 0;

 private:
  void ClearLayout();
  void SetPanes();
  void SetAnchors();
  void FindWindow();
  void FillOpenInterestGaps();
  void FindExtremes(int divisor);
  bool BuildPricePane(const VIEW_ATTR_15 &attr, int divisor);
  void BuildVolumePane(const VIEW_ATTR_15 &attr);
  void BuildPanes(const VIEW_ATTR_15 &attr, int divisor, bool &priceBuilt);
  // The block holds at least tickCount points, else is replaced; null after
  // the memory message.
  MinutePoint *PointBuffer(MinutePoint *&buffer);
  int PointX(int k) const;
  // Adds one tick to the running volume-weighted average and gives it.
  static double AddToAverage(const TICKREC &tick, double &sum, double &weight);

  bool anyVolume_ = false;  // some tick of the day has a volume of 0.001 or more
  // The running average's sums over the ticks before the window.
  double avgSumBefore_ = 0;
  double avgWeightBefore_ = 0;
};
