// A day's layout: its panes, the price grid, the time lines and labels.
#include <cstdio>
#include <cstring>

#include "marketdata/ReferMgr.h"
#include "intraday/PriceDivisor.h"
#include "intraday/TickData.h"
#include "intraday/TickDataMemory.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "intraday/ViewStock.h"
#include "views/ViewAttr.h"

namespace {

// Hours and hundredths of an hour in one number, so equal times are equal distances: 9:30 gives
// 900 + 50 = 950.
int32_t TimeCode(int32_t hour, int32_t minute) { return hour * 100 + minute * 100 / 60; }

}  // namespace

// Zeroes the blocks that exist and resets the line counts, so that a shorter layout leaves no
// lines or points of the previous one behind. Blocks not yet allocated are skipped.
void _TickData::ClearWork() {
  auto clear = [](auto *block, size_t n) {
    if (block) std::memset(static_cast<void *>(block), 0, sizeof(*block) * n);
  };
  clear(priceGrid, kGridLineCapacity);
  clear(volumeGrid, kGridLineCapacity);
  clear(timeLines, kTimeLineCapacity);
  clear(timeLabels, kTimeLabelCapacity);
  clear(pricePoints, kMinutePointCapacity);
  for (MinutePoint *p : overlayPoints) clear(p, kMinutePointCapacity);
  clear(volumePoints, kMinutePointCapacity);
  clear(avgPoints, kMinutePointCapacity);
  clear(adBars, kAdvanceDeclinePointCapacity);
  clear(oiPoints, kMinutePointCapacity);
  priceGridCount = volumeGridCount = timeLineCount = timeLineCountAlt = 0;
}

// Allocates and clears the work blocks, splits the chart into a price pane above a volume pane,
// then builds the price pane before the volume pane. When one pane is too short it takes height
// from the other or gives up margins, so marginTop and marginBottom may differ afterwards from
// what they were on entry.
bool _TickData::Layout(const VIEW_ATTR_15 &attr, float ratio, int halfLines) {
  paneRatio = ratio;
  if (minutes) std::snprintf(dateText, sizeof(dateText), "%02u/%02u", static_cast<unsigned>(tradeDay.month) % 100u,
                  static_cast<unsigned>(tradeDay.day) % 100u);
  if (!EnsureBlock(priceGrid, kGridLineCapacity) || !EnsureBlock(overlayGrid, kGridLineCapacity) ||
      !EnsureBlock(volumeGrid, kGridLineCapacity) || !EnsureBlock(timeLines, kTimeLineCapacity) ||
      !EnsureBlock(timeLabels, kTimeLabelCapacity)) {
    ShowChartMemoryError(kChartNoMemory);
    return false;
  }
  ClearWork();

  // The margins as they were on entry: the squeezed cases below change the members but still
  // measure and restore by these copies.
  const int32_t mt = marginTop, mb = marginBottom;
  const int32_t height = chartRect.bottom - chartRect.top;
  // The ratio divides only what the margins leave: for height 400, margins 10 and 20 and ratio
  // 0.75, the price pane gets 360 * 0.75 + 20 = 290 pixels.
  priceRect = {chartRect.left, chartRect.top, chartRect.right,
               chartRect.top + static_cast<int32_t>((height - 2 * mt - mb) * paneRatio) + 2 * mt};
  volumeRect = {chartRect.left, priceRect.bottom, chartRect.right, chartRect.bottom};
  // These read the rectangles at each call, so the tests below see the edges as moved; priceRoom
  // and volumeRoom keep the answer for the first split.
  auto priceHeight = [this] { return priceRect.bottom - priceRect.top; };
  auto volumeHeight = [this] { return volumeRect.bottom - volumeRect.top; };
  const bool priceRoom = priceHeight() > 2 * mt + 1, volumeRoom = volumeHeight() > mt + mb + 1;

  if (paneRatio > 0.9f || (priceRoom && volumeRoom)) {
    if (!BuildPricePane(attr, halfLines)) return false;
    return BuildVolumePane(attr);
  }
  if (!priceRoom) {
    if (volumeHeight() > 3 * mt + mb + 1) priceRect.bottom = 3 * mt + 1;
    volumeRect.top = priceRect.bottom;
    if (priceHeight() <= 2 * mt + 1) marginTop = 0;
    if (volumeHeight() <= mt + mb + 1) marginBottom = 0;
    if (!BuildPricePane(attr, halfLines)) return false;
    // The price pane may have been built with a zero top margin; the volume pane gets the old one
    // back if it has room.
    if (volumeHeight() > mt + mb + 1) marginTop = mt;
  } else {
    // With margins 10 and 20, a price pane over 41 pixels leaves the volume pane 41. Otherwise the
    // volume pane gets 31 and no bottom margin, and the height test further down then removes its
    // top margin too.
    if (priceHeight() > 4 * mt + 1) {
      volumeRect.top = chartRect.bottom - (2 * mt + mb + 1);
    } else {
      volumeRect.top = chartRect.bottom - (mt + mb + 1);
      marginBottom = 0;
    }
    priceRect.bottom = volumeRect.top;
    if (priceHeight() <= 2 * mt + 1) marginTop = 0;
    if (!BuildPricePane(attr, halfLines)) return false;
    if (volumeHeight() <= mt + mb + 1) marginTop = 0;
  }
  if (!BuildVolumePane(attr)) return false;
  // Captions with no room, by the margins as they were.
  if (priceHeight() <= 2 * mt + 1) labelAnchors[0] = labelAnchors[1] = kHiddenLabel;
  if (volumeHeight() <= mt + mb + 1) labelAnchors[2] = kHiddenLabel;
  return true;
}

// Fails when the instrument or its market is unknown, a block can't be had or the shared time axis
// can't be built. The order matters: PointX divides by timeAxisCount, so the axis comes before the
// time lines, and without overlays BuildTimeLines writes the minutes' clock times into
// pricePoints.
bool _TickData::BuildPricePane(const VIEW_ATTR_15 &attr, int halfLines) {
  const STKPTR key = ViewStock(attr);
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = info ? GetMarketData(key.market) : nullptr;
  if (!market) return false;
  decimals = info->decimals;
  priceUnit = info->priceScale;
  bool points = EnsureBlock(pricePoints, kMinutePointCapacity);
  for (MinutePoint *&p : overlayPoints) points = points && EnsureBlock(p, kMinutePointCapacity);
  if (!points) {
    ShowChartMemoryError(kChartNoMemory);
    return false;
  }
  const bool withOverlays = hasOverlays && overlayCount > 0;
  if (!withOverlays) {
    timeAxisCount = static_cast<uint32_t>(SessionSlotCount(*market, info->cls));
  } else if (!BuildTimeAxis(key)) {
    return false;
  }

  labelAnchors[0] = {chartRect.left + 2, chartRect.top + 2};
  labelAnchors[1] = {priceRect.left + marginLeft + 2, chartRect.top + marginTop + 4};
  frameLines[0] = {priceRect.left - 1, priceRect.top + marginTop, priceRect.right + 1, priceRect.top + marginTop};
  frameLines[1] = {priceRect.left - 1, priceRect.bottom, priceRect.right + 1, priceRect.bottom};
  splitY = paneRatio > 0.9f ? -10 : priceRect.bottom;

  BuildPriceGrid(key, halfLines);
  BuildTimeLines(withOverlays, key);
  BuildPricePoints(0);
  if (withOverlays) BuildOverlayPoints(false);
  return BuildAverageLines(attr, 0, 0);
}

// Spreads an odd number of lines over the pane so that one falls on the reference price in the
// middle (kind 2), with kind 1 above and kind 3 below. With gridStep 0 the lines divide the range
// up to maxPrice and down to minPrice evenly; otherwise they lie gridStep apart. For ref 1000,
// maximum 1100, divisor 10 and five lines, the upper ones are 110 and 105 and the middle one 100.
void _TickData::BuildPriceGrid(const STKPTR &key, int halfLines) {
  const int32_t h = priceRect.bottom - priceRect.top - 2 * marginTop;
  const int32_t w = GetPriceDivisor(key) > 0 ? GetPriceDivisor(key) : 1;
  const int32_t ref = refPrice;
  // A height of 300 gives 2 * 5 + 1 = 11 lines, 30 pixels apart. The minimum of three keeps `half`
  // and n - 1 from being zero as divisors.
  int n = halfLines > 0 ? 2 * halfLines + 1 : 2 * (h / 60) + 1;
  if (n < 3) n = 3;
  if (n > kGridLineCapacity) n = kGridLineCapacity;  // a very tall pane: the table's 61 lines
  const int half = n / 2;
  for (int k = 0; k < n; ++k) {
    GridLine &g = priceGrid[k];
    g.x1 = priceRect.left + marginLeft;
    g.x2 = priceRect.right - marginRight;
    g.y1 = g.y2 = priceRect.top + 2 * marginTop + k * h / (n - 1);
    double value;
    if (k == half) {
      value = ref / w;
      g.kind = 2;
    } else if (k < half) {
      value = gridStep == 0 ? (ref + static_cast<int32_t>(static_cast<double>(maxPrice - ref) * (half - k) / half)) /
                                  static_cast<double>(w)
                            : ref / static_cast<double>(w) + static_cast<double>(gridStep) * (half - k);
      g.kind = 1;
    } else {
      value = gridStep == 0
                  ? ref / static_cast<double>(w) -
                        static_cast<int32_t>(static_cast<double>(ref - minPrice) * (k - half) / half / w)
                  : static_cast<double>(ref / w) - static_cast<double>(k - half) * gridStep;
      g.kind = 3;
    }
    g.value = static_cast<float>(value);
    const int32_t r = ref / w;
    g.percent = r == 0 ? 0 : static_cast<float>((value - r) * 100 / r);
    g.visible = 1;
  }
  priceGridCount = n;
  // Lines under 18 pixels apart are all marked invisible but keep their positions and values. This
  // takes a large halfLines or a height below 36.
  if (n >= 2 && priceGrid[1].y1 - priceGrid[0].y1 < 18)
    for (int k = 0; k < n; ++k) priceGrid[k].visible = 0;
}

// Slot 0 falls on the left margin and the last slot on the right one: with 241 slots over 480
// pixels, slot 120 lies 240 pixels in. The product is 64-bit against overflow, and `last` is at
// least 1 so that a single slot doesn't divide by zero.
int32_t _TickData::PointX(int slot) const {
  const int32_t w = priceRect.right - priceRect.left - marginLeft - marginRight;
  const int64_t last = timeAxisCount > 1 ? timeAxisCount - 1 : 1;
  return static_cast<int32_t>(static_cast<int64_t>(slot) * w / last) + priceRect.left + marginLeft;
}

// PointX puts the last slot exactly on the right edge; this pulls such an x one pixel inside.
int32_t _TickData::LimitX(int32_t x) const {
  const int32_t edge = priceRect.right - marginRight;
  return x >= edge ? edge - 1 : x;
}

// Places a vertical line and a label at the first and last slots and at the half hours between.
// With overlays the times come from timeAxis, otherwise from the market's sessions, and then the
// minutes' clock times are stored in pricePoints as well.
void _TickData::BuildTimeLines(bool withOverlays, const STKPTR &key) {
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = GetMarketData(key.market);
  int count = 0;
  auto addLine = [&](int position, int32_t hour, int32_t minute) {
    if (count >= kTimeLineCapacity) return;
    TimeLine &line = timeLines[count];
    line.x1 = line.x2 = PointX(position);
    line.y1 = priceRect.top + 2 * marginTop;
    if (count == 0 && (dayPosition == 1 || dayPosition == 2)) line.y1 = priceRect.top + marginTop;
    line.y2 = priceRect.bottom;
    line.timeCode = TimeCode(hour, minute);
    line.visible = 1;
    // There may be more lines than label entries; lines past the label table stay without a label.
    if (count < kTimeLabelCapacity) {
      TimeLabel &label = timeLabels[count];
      label.x = line.x1 - timeLabelWidth / 2;
      label.y = volumeRect.bottom - marginBottom + 2;
      // Session hours can run past midnight, so hour 25 is looked up as 1, while timeCode above
      // keeps the unreduced hour and goes on rising.
      const int32_t referHour = CReferMgr::Instance()->MarketHourToRefer(key.market, hour > 23 ? hour - 24 : hour);
      std::snprintf(label.text, sizeof(label.text), "%02u:%02u", static_cast<unsigned>(referHour) % 100u,
                    static_cast<unsigned>(minute) % 100u);
      label.minute = minute;
      label.visible = 1;
    }
    ++count;
  };

  const int slots = static_cast<int>(timeAxisCount);
  if (withOverlays) {
    for (int s = 0; s < slots; ++s) {
      const AxisSlot &slot = timeAxis[s];
      if (s == 0 || s == slots - 1 || slot.minute == 0 || slot.minute == 30)
        addLine(s, static_cast<int32_t>(slot.hour), static_cast<int32_t>(slot.minute));
    }
  } else if (info && market) {
    int32_t clock[kDayMinuteCapacity + 1];
    const int n = SessionSlotMinutes(*market, info->cls, slots, 0, clock, kDayMinuteCapacity + 1);
    for (int k = 0; k < n && k < minuteCount; ++k) {
      pricePoints[k].hour = clock[k] / 60;
      pricePoints[k].minute = clock[k] % 60;
    }
    for (int k = 0; k < slots; ++k) {
      int32_t m = market->SessionMinuteToClock(k, info->cls);
      int position = k;
      // An inner slot is labelled by the minute after it: a slot at 9:59 puts the 10:00 line on
      // the next slot. The last slot adds the minute but stays in place, and the one before it is
      // left alone because its line would fall on the last slot's.
      if (k != 0 && k != slots - 2) {
        ++m;
        if (k != slots - 1) position = k + 1;
      }
      if (m % 30 == 0 || k == 0 || k == slots - 1) addLine(position, m / 60, m % 60);
    }
  }
  timeLineCount = count;
  timeLineCountAlt = count < kTimeLabelCapacity ? count : kTimeLabelCapacity;
  // The adjustments below index the first and last line, so they need at least one.
  if (count == 0) return;
  --timeLines[0].x1;
  --timeLines[0].x2;
  --timeLabels[0].x;
  ThinLabels();
  if (dayPosition == 1 || dayPosition == 3) timeLines[count - 1].y1 = priceRect.top + marginTop;
}

// Widens the step between shown labels until neighbours are at least the label width plus 5 pixels
// apart, starting again from the first label after each change. The loop ends at the latest when
// the step reaches the count, which leaves only the first label.
void _TickData::ThinLabels() {
  const int count = timeLineCountAlt;
  int step = 1;
  for (bool restart = true; restart;) {
    restart = false;
    for (int j = 0; j + step < count; j += step) {
      if (timeLines[j + step].x1 - timeLines[j].x1 < timeLabelWidth + 5) {
        ++step;
        restart = true;
        break;
      }
    }
  }
  // Prefers labels with the same minute as the first. With 9:30, 10:00, 10:30, 11:00 and so on, a
  // step of 3 would show 9:30 and 11:00, so it becomes 4 and shows 9:30 and 11:30.
  if (step != 1 && step < count && timeLabels[step].minute != timeLabels[0].minute) ++step;
  for (int k = 0; k < count; ++k) timeLabels[k].visible = k % step == 0;
}

// Rewrites clock times only from `from` on; earlier points keep theirs. The shift must match the
// one the axis was built with, and it is 0 without overlays, as in BuildTimeLines.
void _TickData::TakeTailTimes(const TMarketData &market, const STKINFO &info, int from, bool withOverlays) {
  // The slot times of the changed minutes, as the axis or the time lines gave them.
  const int slots = SessionSlotCount(market, info.cls);
  const int32_t shift = withOverlays ? axisShift_ : 0;
  for (int k = from; k < minuteCount && k < kMinutePointCapacity; ++k) {
    const int32_t clock = SessionSlotMinute(market, info.cls, slots, shift, k);
    pricePoints[k].hour = clock / 60;
    pricePoints[k].minute = clock % 60;
  }
}

// Redoes the price grid and what depends on it after a change of scale, keeping the panes, time
// lines and labels of an earlier Layout. A return before TakeTailTimes leaves that layout
// untouched; a later false can leave it partly rebuilt.
bool _TickData::LayoutScale(const VIEW_ATTR_15 &attr, int from, int halfLines) {
  const STKPTR key = ViewStock(attr);
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = info ? GetMarketData(key.market) : nullptr;
  if (from < 0 || !pricePoints || !volumePoints || !priceGrid || !volumeGrid || !market) return false;
  if (hasOverlays && overlayCount > 0) return false;
  // Only the panes of an ordinary layout: the squeezed ones moved margins.
  const int32_t priceHeight = priceRect.bottom - priceRect.top, volumeHeight = volumeRect.bottom - volumeRect.top;
  if (!(paneRatio > 0.9f || (priceHeight > 2 * marginTop + 1 && volumeHeight > marginTop + marginBottom + 1)))
    return false;
  TakeTailTimes(*market, *info, from, false);
  BuildPriceGrid(key, halfLines);
  // From 0 and not from `from`: a new grid can move the y of every minute, not just of the changed
  // ones.
  BuildPricePoints(0);
  if (!BuildAverageLines(attr, 0, 0)) return false;
  return BuildVolumePane(attr);
}

// Extends an earlier layout from the first changed minute, reusing its panes, grid and time axis,
// so the price scale must not have changed. Overlays have their own first changed minutes in
// overlayChangedFrom_.
bool _TickData::LayoutTail(const VIEW_ATTR_15 &attr, int from) {
  const STKPTR key = ViewStock(attr);
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = info ? GetMarketData(key.market) : nullptr;
  if (from < 0 || !pricePoints || !volumePoints || !market) return false;
  const bool withOverlays = hasOverlays && overlayCount > 0;
  if (withOverlays && !timeAxis) return false;
  TakeTailTimes(*market, *info, from, withOverlays);
  // Stays at the day's capacity, past its minutes, unless a basis overlay is found; the average
  // lines then also learn where that overlay changed.
  int basisFrom = kDayMinuteCapacity;
  if (withOverlays) {
    for (int s = 0; s < overlayCount && s < kDayOverlays; ++s) {
      const STKINFO *oi = GetStockInfo(overlayStocks[s]);
      TMarketData *om = oi ? GetMarketData(overlayStocks[s].market) : nullptr;
      if (!om || !overlayPoints[s] || overlayMinuteCount[s] <= 0) continue;
      const int n = SessionSlotCount(*om, oi->cls);
      for (int k = overlayChangedFrom_[s]; k < overlayMinuteCount[s] && k < n && k < kMinutePointCapacity; ++k) {
        const int32_t clock = SessionSlotMinute(*om, oi->cls, n, overlayShift_[s], k);
        // Overlay hours are reduced by the overlay's own hour difference, while the slot lookup
        // takes its shift from overlayShift_.
        overlayPoints[s][k].hour = clock / 60 - overlayDifference_[s];
        overlayPoints[s][k].minute = clock % 60;
      }
    }
    if (!BuildOverlayPoints(true)) return false;
    const int basis = FindBasisOverlay(attr);
    if (basis >= 0) basisFrom = overlayChangedFrom_[basis];
  }
  BuildPricePoints(from);
  if (!BuildAverageLines(attr, from, basisFrom)) return false;
  // Index classes in markets of kinds 1 and 5 are drawn without the futures treatment of the
  // volume pane.
  const bool futures = (market->info.kind == 1 || market->info.kind == 5) && !market->IsIndexClass(key.cls);
  BuildVolumePoints(from, futures);
  return true;
}
