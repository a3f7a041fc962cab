/*
 * Translates between ticks, prices and pixels for a chart with a fixed tick width. SetTicks and
 * SetGeometry supply the data and margins, and a layout then fills the grids and point buffers
 * that the methods here read. Grid lines run from top to bottom with falling values, and points
 * from left to right, which the searches rely on. TickAtX, CursorNext and CursorPrev share the
 * cursor fields, and YToPrice can read the cursor tick's price from them.
 */
#include "intraday/TickChart.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "charts/TickChartDetail.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinMessageBox.h"
#include "views/ViewAttr.h"

using tickchart::TruncToInt;

float TickZoomFromLevel(int level) {
  if (level < 0) level = 5;
  if (level == 0) return 0.25f;
  if (level == 1) return 0.5f;
  return static_cast<float>(level - 1);
}

void FitOpenInterestRange(uint32_t &minimum, uint32_t &maximum, uint32_t h) {
  if (h == 0) return;
  // The sums run in 64 bits so they cannot wrap, and swapped bounds are put in order. For 100 to
  // 103 with h 10, 7 are needed: 3 go below and 4 above, giving 97 to 107.
  uint64_t low = std::min(minimum, maximum);
  uint64_t high = std::max(minimum, maximum);
  if (high - low < h) {
    uint64_t need = h - (high - low);
    // Near zero less fits below and the rest moves up: 1 to 2 with h 10 becomes 0 to 10.
    uint64_t down = std::min<uint64_t>(need / 2, low);
    low -= down;
    high += need - down;
  }
  uint64_t rest = (high - low) % h;
  if (rest != 0) high += h - rest;
  if (high > UINT32_MAX) {  // keep the range, moved down under the top
    uint64_t over = high - UINT32_MAX;
    low = low > over ? low - over : 0;
    high = UINT32_MAX;
  }
  minimum = static_cast<uint32_t>(low);
  maximum = static_cast<uint32_t>(high);
}

_Tick::_Tick() {
  zoom = TickZoomFromLevel(ConfigureMgr::Instance()->ReadInt(5, "Parameter", "TickZoomLevel", 5));
}

_Tick::~_Tick() {
  MemFree(ticks);
  MemFree(pricePoints);
  MemFree(avgPoints);
  MemFree(volumePoints);
  MemFree(oiPoints);
}

bool _Tick::SetTicks(const TICKREC *source, int count, const VIEW_ATTR_15 &attr) {
  // For an unknown instrument the previous decimals and price unit stay; the ticks are copied all
  // the same.
  if (const STKINFO *info = GetStockInfo(tickchart::InstrumentOf(attr))) {
    decimals = info->decimals;
    priceUnit = info->priceScale;
  }
  return tickchart::CopyTicks(ticks, tickCount, source, count);
}

void _Tick::SetGeometry(const RECT &rect, int left, int right, int top, int bottom) {
  chartRect = rect;
  marginLeft = left;
  marginRight = right;
  marginTop = top;
  marginBottom = bottom;
}

MinutePoint *_Tick::PointBuffer(MinutePoint *&buffer) {
  void *block = buffer;
  bool kept = tickchart::ReserveRecords(block, tickCount, sizeof(MinutePoint));
  // The reservation may have replaced or lost the old block, so the pointer is taken back before
  // the result is tested.
  buffer = static_cast<MinutePoint *>(block);
  if (!kept) tickchart::ShowChartMemoryError();
  return buffer;
}

// k counts from the start of the window. The offset is cut to whole pixels: at zoom 0.25, k 0 to 3
// share one x and k 4 moves one pixel on.
int _Tick::PointX(int k) const {
  return TruncToInt(std::trunc(static_cast<double>(k) * zoom) + priceRect.left + marginLeft + 1);
}

// Interpolates between the two grid lines around the value. With 20 at y 100 and 10 at y 140, the
// value 15 gives j 20 and y 119. A result on the outermost lines is shifted inwards so that the
// price line does not cover the frame.
int _Tick::PriceToY(double value, int divisor) const {
  const int n = priceGridCount;
  if (n <= 0) return 0;
  if (divisor <= 0) divisor = 1;
  const GridLine *g = priceGrid;
  // maxPrice and minPrice are undivided, so they are brought to display steps before comparing.
  if (value >= static_cast<double>(maxPrice) / divisor) return g[0].y1 + 1;
  if (value <= static_cast<double>(minPrice) / divisor) return g[n - 1].y1 - 2;
  for (int i = 0; i + 1 < n; ++i) {
    double upper = g[i].value, lower = g[i + 1].value;
    if (!(upper >= value && value >= lower)) continue;
    int dy = g[i + 1].y1 - g[i].y1;
    int j = upper == lower ? 0 : TruncToInt(dy * (value - lower) / (upper - lower));
    if (i + 2 == n && j == 0) j = 2;
    if (i == 0 && j == dy) j = dy - 2;
    return g[i + 1].y1 - j - 1;
  }
  return g[n - 1].y1 - 2;
}

int _Tick::OpenInterestToY(uint32_t openInterest) const {
  const int n = volumeGridCount;
  if (n <= 0) return 0;
  const GridLine *g = volumeGrid;
  const int64_t oi = openInterest;
  for (int i = 0; i + 1 < n; ++i) {
    // Read back as unsigned, so a value above INT32_MAX keeps its size and the differences stay
    // correct in 64 bits.
    int64_t upper = static_cast<uint32_t>(g[i].oiValue), lower = static_cast<uint32_t>(g[i + 1].oiValue);
    if (!(upper >= oi && oi >= lower)) continue;
    int64_t dy = g[i + 1].y1 - g[i].y1;
    int64_t f = upper == lower ? 0 : dy * (oi - lower) / (upper - lower);
    int64_t y = g[i + 1].y1 - f;
    if (i == 0 && f == dy) y += 1;
    return static_cast<int>(y);
  }
  // Open interest outside the grid lands on the bottom line.
  return g[n - 1].y1;
}

namespace {

// value(i + 1) + (y(i + 1) - y) x trunc(value(i) - value(i + 1)) / (y(i + 1) - y(i)),
// product and quotient in integers: the result steps in whole units.
double GridValueAtY(const GridLine *g, int n, int y, bool &found) {
  found = false;
  for (int i = 0; i + 1 < n; ++i) {
    if (!(g[i].y1 <= y && y <= g[i + 1].y1)) continue;
    found = true;
    int64_t dy = g[i + 1].y1 - g[i].y1;
    double lower = g[i + 1].value;
    if (y == g[i + 1].y1 || dy == 0) return lower;
    double span = std::trunc(static_cast<double>(g[i].value) - lower);
    int64_t steps = std::fabs(span) < 9e15 ? static_cast<int64_t>(span) : 0;
    // With 20 at y 100 and 10 at y 140, y 130 gives 10 + 10 * 10 / 40 = 12, where exact division
    // would give 12.5.
    return lower + static_cast<double>((g[i + 1].y1 - y) * steps / dy);
  }
  return -1;
}

}  // namespace

float _Tick::YToPrice(int y, bool fromCursor) const {
  // A cursor outside the ticks gives 0 here, while a y outside the grid gives -1 below.
  if (fromCursor) return cursorTick >= 0 && cursorTick < tickCount ? static_cast<float>(ticks[cursorTick].price) : 0;
  bool found;
  double value = GridValueAtY(priceGrid, priceGridCount, y, found);
  return found ? static_cast<float>(value) : -1;
}

int _Tick::YToVolume(int y) const {
  bool found;
  double value = GridValueAtY(volumeGrid, volumeGridCount, y, found);
  return found ? TruncToInt(value) : -1;
}

namespace {

// The first of n points whose x is not left of x; n when none.
int FirstPointAt(const MinutePoint *points, int n, int x) {
  // The binary search needs x in ascending order; among ticks sharing a pixel it finds the
  // earliest.
  const MinutePoint *at = std::lower_bound(points, points + n, x, [](const MinutePoint &p, int v) { return p.x < v; });
  return static_cast<int>(at - points);
}

}  // namespace

const TICKREC *_Tick::TickAtX(int x) {
  if (!pricePoints || pointCount <= 0 || !ticks) return nullptr;
  int k = FirstPointAt(pricePoints, pointCount, x);
  // Left of the first point there is no previous one left of x.
  if (k == pointCount || (k == 0 && pricePoints[0].x != x)) return nullptr;
  cursorTick = firstTick + k;
  cursorX = pricePoints[k].x;
  return &ticks[cursorTick];
}

const TICKREC *_Tick::CursorNext(int &x, int &y) {
  if (!pricePoints || pointCount <= 0 || !ticks) {
    x = cursorX;
    y = cursorY;
    return nullptr;
  }
  const int last = firstTick + pointCount - 1;
  // Clamps to the window: with ticks 100 to 149 shown, a cursor at 50 goes to 100, and one at 149
  // or 200 to 149.
  int next = cursorTick < firstTick ? firstTick : std::min(cursorTick >= last ? last : cursorTick + 1, last);
  const MinutePoint &p = pricePoints[next - firstTick];
  if (next != cursorTick) {
    cursorTick = next;
    cursorX = p.x;
    cursorY = p.y;
  }
  x = p.x;
  y = p.y;
  return &ticks[next];
}

const TICKREC *_Tick::CursorPrev(int &x, int &y) {
  if (!pricePoints || pointCount <= 0 || !ticks) {
    x = cursorX;
    y = cursorY;
    return nullptr;
  }
  const int last = firstTick + pointCount - 1;
  // The mirror case: with 100 to 149 shown, 200 goes to 149, and both 100 and 50 to 100.
  int prev = cursorTick > last ? last : std::max(cursorTick - 1, firstTick);
  const MinutePoint &p = pricePoints[prev - firstTick];
  if (prev != cursorTick) {
    cursorTick = prev;
    cursorX = p.x;
    cursorY = p.y;
  }
  x = p.x;
  y = p.y;
  return &ticks[prev];
}

// Unlike TickAtX, an x left of the first point gives the first value, and the cursor does not
// move.
int _Tick::AvgValueAtX(int x) const {
  if (!avgPoints || pointCount <= 0) return 0;
  int k = FirstPointAt(avgPoints, pointCount, x);
  return k < pointCount ? TruncToInt(avgPoints[k].value) : 0;
}

RECT _Tick::GetPlotRect() const {
  // Starts one marginTop lower than the top from GetPlotBounds: with a margin of 18, 36 below the
  // chart's edge instead of 18.
  return RECT{chartRect.left + marginLeft, chartRect.top + 2 * marginTop, chartRect.right - marginRight,
              chartRect.bottom - marginBottom};
}

RECT _Tick::GetVolumePlotRect() const {
  return RECT{volumeRect.left + marginLeft, volumeRect.top, volumeRect.right - marginRight,
              volumeRect.bottom - marginBottom};
}

RECT _Tick::GetTimeStripRect() const {
  // Takes the bottom margin of the volume pane, directly under GetVolumePlotRect, but over the
  // full width including the side margins.
  return RECT{volumeRect.left, volumeRect.bottom - marginBottom, volumeRect.right, volumeRect.bottom};
}

void _Tick::GetVolumePlotRange(int &top, int &bottom) const {
  top = volumeRect.top + marginTop;
  bottom = volumeRect.bottom - marginBottom;
}

void _Tick::GetPlotBounds(int &left, int &right, int &top, int &bottom) const {
  left = chartRect.left + marginLeft;
  right = chartRect.right - marginRight;
  top = chartRect.top + marginTop;
  bottom = chartRect.bottom - marginBottom;
}
