// The tick chart's layout: panes, the window of ticks, the price and volume
// scales with their grids, and one point per tick of the window.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/CommonCalculator.h"
#include "foundation/FencedHeap.h"
#include "intraday/PriceDivisor.h"
#include "intraday/TickChart.h"
#include "charts/TickChartDetail.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "views/ViewAttr.h"

using tickchart::TruncToInt;

namespace {

constexpr double kNoVolume = 0.001;

int32_t SaturateInt(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int Height(const RECT &r) { return r.bottom - r.top; }

// Futures markets show the open interest of instruments outside index classes.
bool ShowsOpenInterest(const STKPTR &key) {
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = info ? GetMarketData(info->market) : nullptr;
  if (!market) return false;
  return (market->info.kind == 1 || market->info.kind == 5) && !market->IsIndexClass(info->cls);
}

}  // namespace

// pointCount still holds the last window's length and bounds the clearing, so it is reset only
// after the loop. BuildPricePane reads a top and bottom of 0 as a window without prices, so the
// zero extremes matter too.
void _Tick::ClearLayout() {
  std::memset(priceGrid, 0, sizeof(priceGrid));
  std::memset(volumeGrid, 0, sizeof(volumeGrid));
  // Only the points of the last window were written; the rest is still zero.
  // A buffer the last layouts left alone may be shorter than that window.
  for (MinutePoint *points : {pricePoints, avgPoints, volumePoints, oiPoints}) {
    if (!points || pointCount <= 0) continue;
    size_t used = std::min(static_cast<size_t>(pointCount), MemSize(points) / sizeof(MinutePoint));
    std::memset(points, 0, used * sizeof(MinutePoint));
  }
  pointCount = 0;
  priceGridCount = 0;
  volumeGridCount = 0;
  refLine = {};
  maxPrice = minPrice = 0;
  maxVolume = 0;
  maxOpenInterest = minOpenInterest = 0;
}

void _Tick::SetAnchors() {
  labelAnchors[0] = {chartRect.left + 2, chartRect.top + 3};
  labelAnchors[1] = {priceRect.left + marginLeft + 3, priceRect.top + marginTop + 4};
  labelAnchors[2] = {volumeRect.left + marginLeft + 3, volumeRect.top + 4};
}

void _Tick::SetPanes() {
  // The price pane gets its share of what the margins leave, plus two top margins. With a height
  // of 500, marginTop 10, marginBottom 20 and a ratio of 0.5, usable is 460 and the pane 230 + 20
  // = 250 pixels high.
  const double usable = Height(chartRect) - 2 * marginTop - marginBottom;
  priceRect = chartRect;
  priceRect.bottom = TruncToInt(chartRect.top + usable * paneRatio + 2 * marginTop);
  splitY = priceRect.bottom;
  if (paneRatio > 0.9) {
    priceRect.bottom = chartRect.bottom - marginBottom;
    splitY = -10;
  }
  volumeRect = chartRect;
  volumeRect.top = priceRect.bottom;
  SetAnchors();
  frameLines[0] = {priceRect.left, priceRect.top + marginTop, priceRect.right, priceRect.top + marginTop};

  const int width = priceRect.right - priceRect.left - marginLeft - marginRight;
  visibleCapacity = zoom > 0 ? std::max(0, TruncToInt(width / static_cast<double>(zoom))) : 50;
  // A window back within a tick of nine tenths of the width follows the end again.
  const int64_t shown = static_cast<int64_t>(endTick) - firstTick;
  // endTick is still the last layout's, as FindWindow has not run yet. With a capacity of 100, a
  // window of 89 to 91 ticks snaps back.
  if (firstTick != -1 && std::llabs(shown - static_cast<int64_t>(0.9 * visibleCapacity)) <= 1) firstTick = -1;
  if (firstTick < -1) firstTick = 0;
  if (firstTick == -1)
    followEnd = 1;
  else if (static_cast<int64_t>(tickCount) - firstTick > visibleCapacity)
    followEnd = 0;
}

// Runs backwards so that a run of zeros takes the next reported figure: 0, 0, 500 becomes 500,
// 500, 500. A zero in the last tick stays, having nothing after it.
void _Tick::FillOpenInterestGaps() {
  for (int i = tickCount - 2; i >= std::max(0, firstTick); --i)
    if (ticks[i].openInterest == 0) ticks[i].openInterest = ticks[i + 1].openInterest;
}

void _Tick::FindWindow() {
  // With a capacity of 100 and 1000 ticks, a window that follows the end covers 910 to 1000. One
  // starting at 950 would hold only 50 ticks, so it is pulled back to 910 as well.
  const double c = 0.9 * visibleCapacity;
  if (firstTick == -1) {
    firstTick = std::max(0, TruncToInt(tickCount - c));
    endTick = tickCount;
  } else {
    endTick = SaturateInt(std::min<int64_t>(static_cast<int64_t>(firstTick) + visibleCapacity, tickCount));
  }
  if (endTick - static_cast<double>(firstTick) < c) firstTick = std::max(0, TruncToInt(endTick - c));
  // The view moves firstTick freely and the ticks may have become fewer.
  firstTick = std::clamp(firstTick, 0, tickCount);
  // From here on 0 <= firstTick <= endTick <= tickCount holds, and the later steps index ticks by
  // it unchecked.
  endTick = std::clamp(endTick, firstTick, tickCount);
}

void _Tick::FindExtremes(int divisor) {
  avgSumBefore_ = avgWeightBefore_ = 0;
  anyVolume_ = false;
  // The whole series is searched, not just the window, because the average line is summed from
  // tick 0.
  for (int i = 0; i < tickCount && !anyVolume_; ++i) anyVolume_ = ticks[i].volume >= kNoVolume;
  if (firstTick >= endTick) return;

  maxPrice = minPrice = ticks[firstTick].price;
  maxOpenInterest = minOpenInterest = ticks[firstTick].openInterest;
  maxVolume = ticks[firstTick].volume;
  for (int j = firstTick; j < endTick; ++j) {
    // By value: the packed record's fields may be misaligned for a reference.
    const int32_t price = ticks[j].price;
    const uint32_t interest = ticks[j].openInterest;
    const double volume = ticks[j].volume;
    maxPrice = std::max(maxPrice, price);
    minPrice = std::min(minPrice, price);
    maxOpenInterest = std::max(maxOpenInterest, interest);
    minOpenInterest = std::min(minOpenInterest, interest);
    maxVolume = std::max(maxVolume, volume);
  }

  if (!anyVolume_) return;  // no average line, so it widens nothing
  // The sums before the window let the average line enter it at its running level instead of
  // starting afresh. BuildPricePane needs them even with showAverage off, so they are taken before
  // that test.
  for (int j = 0; j < firstTick; ++j) AddToAverage(ticks[j], avgSumBefore_, avgWeightBefore_);
  if (!showAverage) return;
  double sum = avgSumBefore_, weight = avgWeightBefore_;
  for (int j = firstTick; j < endTick; ++j) {
    double average = AddToAverage(ticks[j], sum, weight);
    if (average < minPrice) minPrice = SaturateInt(static_cast<int64_t>(TruncToInt(average)) - divisor);
    if (average > maxPrice) maxPrice = SaturateInt(static_cast<int64_t>(TruncToInt(average)) + divisor);
  }
}

// Adds the tick to the caller's sums and returns the average so far. A volume of 3 at price 100,
// then 1 at 104, gives 404 / 4 = 101.
double _Tick::AddToAverage(const TICKREC &tick, double &sum, double &weight) {
  // A tick without volume counts once, at its price.
  double w = tick.volume < kNoVolume ? 1.0 : tick.volume;
  sum += tick.price * w;
  weight += w;
  return weight < kNoVolume ? sum : sum / weight;
}

// Works in whole display steps of the divisor: the extremes are cut to steps and stretched until
// they divide evenly among the grid lines, then the reference line and the points are placed.
// False means only that the price points got no buffer. It also sets pointCount, which
// BuildVolumePane reads, so this pane is built first.
bool _Tick::BuildPricePane(const VIEW_ATTR_15 &attr, int divisor) {
  const STKPTR key = tickchart::InstrumentOf(attr);
  const int64_t W = divisor;
  const int64_t unit = priceUnit;
  int64_t ref = CommonCalculator::ValidOrZero(GetReferencePriceByPtr(key));
  pointCount = endTick - firstTick;

  int64_t top = maxPrice, bottom = minPrice;
  if (top == 0 && bottom == 0) {
    top = ref + 2 * unit;
    bottom = ref - 2 * unit;
  }
  if (ref <= 0) {
    // Two non-zero ends lend their middle as the reference. If one end is zero, the scale runs
    // from 0 to two units with the reference at one.
    if (top != 0 && bottom != 0) {
      ref = (top + bottom) / 2;
    } else {
      ref = unit;
      top = 2 * unit;
      bottom = 0;
    }
  }

  const int h = std::max(0, Height(priceRect) - 2 * marginTop);
  int64_t g = h < 60 ? 3 : 2 * (h / 60) + 1;
  int64_t hi = top / W, lo = bottom / W;
  if (hi == lo) {
    ++hi;
    --lo;
  }
  while (g >= 1.2 * static_cast<double>(hi - lo)) g = g * 5 / 6;
  // A span still short of g is widened at both ends. From 100 to 106 with g at 7, hi becomes 106 +
  // 7 - 3 = 110 and lo drops by 7 - 10 / 2 = 2 to 98.
  if (g > hi - lo) {
    int64_t widened = hi + g - (hi - lo) / 2;
    lo -= g - (widened - lo) / 2;
    hi = widened;
  }
  g = std::clamp<int64_t>(g, 4, 6);
  int64_t d = hi - lo;
  if (d >= 4 && d < g) {
    g = d;
  } else if (d < 4 && d < g) {
    // The missing steps are split between both ends, and an odd one goes to the bottom.
    int64_t more = g - d;
    hi += more / 2;
    lo -= more - more / 2;
  }
  int64_t r = (hi - lo) % g;
  // A small remainder, zero included, turns 5 or 6 intervals into 4.
  if (r < g / 2 && g > 4) {
    g = 4;
    r = (hi - lo) % 4;
  }
  // Makes the span a multiple of g: hi moves down if the highest price still fits, otherwise up.
  // With lo 100, hi 113, g 5 and the price top at 113, r is 3; 110 would cut the price off, so hi
  // becomes 115 and the lines lie 3 steps apart.
  if (r != 0) hi = hi - r >= top / W ? hi - r : hi + g - r;
  top = hi * W;
  bottom = lo * W;
  // From here maxPrice and minPrice are the ends of the scale, no longer the extremes of the
  // ticks.
  maxPrice = SaturateInt(top);
  minPrice = SaturateInt(bottom);
  priceGridCount = static_cast<int>(g) + 1;

  const double refSteps = static_cast<double>(ref) / W;
  for (int i = 0; i <= g; ++i) {
    GridLine &line = priceGrid[i];
    line.x1 = priceRect.left + marginLeft;
    line.x2 = priceRect.right - marginRight;
    line.y1 = line.y2 = priceRect.top + 2 * marginTop + static_cast<int>(h * i / g);
    const int64_t value = (top - (top - bottom) * i / g) / W;
    line.value = static_cast<float>(value);
    line.kind = value < refSteps ? 3 : 1;
    // With W 10 and ref 1000, a line at 105 steps shows (105 - 100) * 100 * 10 / 1000 = 5 percent.
    line.percent = ref != 0 ? static_cast<float>((value - refSteps) * 100 * W / ref) : 0;
    line.visible = 1;
  }
  if (priceGrid[1].y1 - priceGrid[0].y1 < 18)
    for (int i = 0; i <= g; ++i) priceGrid[i].visible = 0;

  for (int i = 0; i < g; ++i) {
    const double upper = priceGrid[i].value, lower = priceGrid[i + 1].value;
    if (!(upper >= refSteps && refSteps >= lower)) continue;
    const int dy = priceGrid[i + 1].y1 - priceGrid[i].y1;
    // Measured up from the lower line: with 100 at y 200 and 110 at y 150, a reference of 104 lies
    // 50 * 4 / 10 = 20 pixels up, at 180. A reference outside the scale leaves refLine zero.
    const int y = priceGrid[i + 1].y1 - (upper == lower ? 0 : TruncToInt(dy * (refSteps - lower) / (upper - lower)));
    refLine = {priceGrid[i].x1, y, priceGrid[i].x2, y};
    break;
  }

  if (pointCount <= 0) return true;
  if (!PointBuffer(pricePoints)) return false;
  for (int k = 0; k < pointCount; ++k) {
    const TICKREC &t = ticks[firstTick + k];
    MinutePoint &p = pricePoints[k];
    p.x = PointX(k);
    // The integer division puts the point on a whole step, as the grid values are; value keeps the
    // fraction.
    p.y = PriceToY(static_cast<double>(t.price / divisor), divisor);
    p.value = static_cast<float>(static_cast<double>(t.price) / divisor);
  }

  if (!anyVolume_) {
    MemFree(avgPoints);
    avgPoints = nullptr;
    return true;
  }
  if (!PointBuffer(avgPoints)) return true;
  double sum = avgSumBefore_, weight = avgWeightBefore_;
  for (int k = 0; k < pointCount; ++k) {
    const double average = AddToAverage(ticks[firstTick + k], sum, weight);
    MinutePoint &p = avgPoints[k];
    p.x = pricePoints[k].x;
    p.y = PriceToY(average / divisor, divisor);
    p.value = static_cast<float>(average);
  }
  return true;
}

void _Tick::BuildVolumePane(const VIEW_ATTR_15 &attr) {
  std::memset(volumeGrid, 0, sizeof(volumeGrid));
  volumeGridCount = 0;
  const int e = Height(volumeRect) - marginTop - marginBottom;
  if (e <= 0) return;
  // A pane past 1,800 pixels would ask for more lines than the grid holds.
  const int c = std::min(std::max(2, 2 * (e / 60)), kTickGridCapacity - 1);
  volumeGridCount = c + 1;

  // Each interval holds at least one unit, and the top is rounded up to a multiple of c: with c 6,
  // 1003 becomes 1008. The limit below keeps the rounding to whole numbers a double holds exactly.
  if (maxVolume < c) maxVolume = c;
  if (maxVolume < 9e15) {
    const int64_t whole = static_cast<int64_t>(maxVolume);
    if (whole % c != 0) maxVolume = static_cast<double>(whole + c - whole % c);
  }
  const double step = maxVolume / c;
  const uint32_t h = static_cast<uint32_t>(c) / 2;
  FitOpenInterestRange(minOpenInterest, maxOpenInterest, h);

  const STKPTR key = tickchart::InstrumentOf(attr);
  const bool interest = ShowsOpenInterest(key);
  // Interest figures run from the top line down to line o, which is halfway unless the flag is
  // set. With c 6, o 3 and a range of 1000 to 1600, the lines read 1600, 1400, 1200, 1000.
  const int o = (attr.uiFlags & 0x2000) ? c : static_cast<int>(h);
  const uint64_t oiRange = maxOpenInterest - minOpenInterest;
  for (int i = 0; i <= c; ++i) {
    GridLine &line = volumeGrid[i];
    const bool last = i == c;
    line.x1 = volumeRect.left + (last ? 0 : marginLeft);
    line.x2 = volumeRect.right - (last ? 0 : marginRight);
    line.y1 = line.y2 = volumeRect.top + marginTop + e * i / c;
    line.percent = static_cast<float>(100 - (100 / c) * i);
    line.value = maxVolume == 0 ? line.percent : static_cast<float>(maxVolume - i * step);
    if (interest && i <= o)
      line.oiValue = static_cast<int32_t>(static_cast<uint32_t>(minOpenInterest + oiRange * (o - i) / o));
    line.visible = 1;
  }
  if (volumeGrid[1].y1 - volumeGrid[0].y1 < 18)
    for (int i = 0; i <= c; ++i) volumeGrid[i].visible = 0;

  if (pointCount <= 0) return;
  const int plotBottom = volumeRect.bottom - marginBottom;
  if (PointBuffer(volumePoints)) {
    // A volume equal to maxVolume ends two pixels below the top line. With e 202 and maxVolume
    // 1000, a volume of 500 rises 100 pixels.
    const double s = maxVolume == 0 || e < 3 ? 0 : (e - 2) / maxVolume;
    for (int k = 0; k < pointCount; ++k) {
      const TICKREC &t = ticks[firstTick + k];
      MinutePoint &p = volumePoints[k];
      p.x = PointX(k);
      p.y = TruncToInt(plotBottom - t.volume * s);
      // rawPrice carries the tick's direction here, not a price.
      p.rawPrice = t.direction;
    }
  }
  if (interest && PointBuffer(oiPoints)) {
    for (int k = 0; k < pointCount; ++k) {
      const TICKREC &t = ticks[firstTick + k];
      MinutePoint &p = oiPoints[k];
      p.x = PointX(k);
      p.y = minOpenInterest == maxOpenInterest ? plotBottom : OpenInterestToY(t.openInterest);
    }
  }
}

// The pane builders read the rects and margins as they stand, so a margin is zeroed or restored
// just before the builder it concerns. If a pane lacks room, it gets a strip sized from the
// margins and the other pane takes the rest.
void _Tick::BuildPanes(const VIEW_ATTR_15 &attr, int divisor, bool &priceBuilt) {
  const int m = marginTop;
  const int bottomBefore = marginBottom;
  const int priceH = Height(priceRect), volumeH = Height(volumeRect);
  if (paneRatio > 0.9 || (priceH > 2 * m + 1 && volumeH > m + marginBottom + 1)) {
    priceBuilt = BuildPricePane(attr, divisor);
    BuildVolumePane(attr);
    return;
  }
  if (priceH > 2 * m + 1) {
    // The volume pane is too small: it takes a strip at the bottom.
    volumeRect = chartRect;
    if (priceH > 4 * m + 1) {
      volumeRect.top = chartRect.bottom - (2 * m + marginBottom + 1);
    } else {
      volumeRect.top = chartRect.bottom - (m + marginBottom + 1);
      marginBottom = 0;
    }
    priceRect.bottom = volumeRect.top;
    splitY = priceRect.bottom;
    if (Height(priceRect) <= 2 * m + 1) marginTop = 0;
    priceBuilt = BuildPricePane(attr, divisor);
    if (Height(volumeRect) <= m + marginBottom + 1) marginTop = 0;
    BuildVolumePane(attr);
    if (Height(priceRect) > 2 * m + 1) marginTop = m;
  } else {
    // The price pane is too small: it keeps a strip at the top.
    priceRect.bottom = chartRect.top + (volumeH > 3 * m + marginBottom + 1 ? 3 * m + 1 : 2 * m + 1);
    volumeRect = chartRect;
    volumeRect.top = priceRect.bottom;
    splitY = priceRect.bottom;
    if (Height(priceRect) <= 2 * m + 1) marginTop = 0;
    if (Height(volumeRect) <= m + marginBottom + 1) marginBottom = 0;
    priceBuilt = BuildPricePane(attr, divisor);
    if (Height(volumeRect) > m + marginBottom + 1) marginTop = m;
    BuildVolumePane(attr);
  }
  SetAnchors();
  if (Height(priceRect) <= 2 * m + 1) labelAnchors[0] = labelAnchors[1] = kHiddenLabel;
  // marginBottom may have been zeroed above, so the test uses the value from before.
  if (Height(volumeRect) <= m + bottomBefore + 1) labelAnchors[2] = kHiddenLabel;
}

// The order is binding: ClearLayout needs the old pointCount, SetPanes gives FindWindow its
// visibleCapacity, FindExtremes needs the window, and BuildPanes the extremes.
bool _Tick::Layout(const VIEW_ATTR_15 &attr) {
  int divisor = GetPriceDivisor(tickchart::InstrumentOf(attr));
  if (divisor <= 0) divisor = 1;  // an instrument gone from the tables
  if (!ticks) tickCount = 0;
  ClearLayout();
  SetPanes();
  FillOpenInterestGaps();
  FindWindow();
  FindExtremes(divisor);
  bool priceBuilt = true;
  BuildPanes(attr, divisor, priceBuilt);
  // A buffer this layout did not fill (no room for the volume pane, another
  // instrument) may be shorter than the window: the painter never reads past one.
  for (MinutePoint **points : {&pricePoints, &avgPoints, &volumePoints, &oiPoints}) {
    if (*points && MemSize(*points) / sizeof(MinutePoint) < static_cast<size_t>(pointCount)) {
      MemFree(*points);
      *points = nullptr;
    }
  }
  return priceBuilt;
}
