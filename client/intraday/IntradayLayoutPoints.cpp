// A day's points: the price line, the overlays, the average and the
// advance/decline bars, and the volume pane.
#include <cstring>

#include "intraday/IntradayOwner.h"
#include "intraday/PriceDivisor.h"
#include "intraday/TickData.h"
#include "intraday/TickDataMemory.h"
#include "intraday/TickDataRunning.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "intraday/ViewStock.h"
#include "views/ViewAttr.h"

namespace {

// A zero or negative divisor becomes 1, so the divisions by it below cannot fail and prices then
// count in raw units.
int32_t Divisor(const STKPTR &key) {
  const int w = GetPriceDivisor(key);
  return w > 0 ? w : 1;
}

int32_t DivisorOf(uint32_t unit, int decimals) {
  const int w = PriceDivisorOf(unit, decimals);
  return w > 0 ? w : 1;
}

// The pointer is taken by reference and nulled, so the member does not keep pointing at freed
// memory.
void Release(MinutePoint *&points) {
  MemFree(points);
  points = nullptr;
}

}  // namespace

// Fills the points from one minute on and leaves the earlier ones alone, so those must still fit
// the current scale. The hour and minute of a point are read here, not written, and must be set
// beforehand when overlays share the time axis.
void _TickData::BuildPricePoints(int from) {
  if (!pricePoints || !minutes) return;
  const int32_t w = DivisorOf(priceUnit, decimals);
  const double unit = priceUnit ? priceUnit : 1;
  const bool withOverlays = hasOverlays && overlayCount > 0 && timeAxis;
  for (int k = from < 0 ? 0 : from; k < minuteCount && k < kMinutePointCapacity; ++k) {
    const TRENDDATA &m = minutes[k];
    MinutePoint &p = pricePoints[k];
    // Half a divisor is added before the integer division to round half up: with w = 10, a price
    // of 12346 gives (5 + 12346) / 10 = 1235. With w = 1 the half is 0 and the price stays.
    p.y = PriceToY((w * 5 / 10 + m.price) / w);
    int slot = k;
    if (withOverlays) {
      slot = FindAxisSlot(timeAxis, static_cast<int>(timeAxisCount), static_cast<uint32_t>(p.minute),
                          static_cast<uint32_t>(p.hour));
      if (slot < 0) slot = k;
    }
    p.x = LimitX(PointX(slot));
    p.value = static_cast<float>(m.price / unit);
    p.rawPrice = m.price;
    p.volume = m.volume;
    p.openInterest = static_cast<int32_t>(m.openInterest);
    p.amount = m.amount;
  }
}

// Returns false only when tail is set and an overlay's range has moved. Overlays earlier in the
// loop are already updated by then, so a full run has to follow; with tail false the result is
// true even if overlays were skipped.
bool _TickData::BuildOverlayPoints(bool tail) {
  const int32_t w = DivisorOf(priceUnit, decimals);
  const int32_t ownUnit = static_cast<int32_t>(priceUnit);
  const int n = priceGridCount, half = n / 2;
  for (int s = 0; s < overlayCount && s < kDayOverlays; ++s) {
    const STKINFO *info = GetStockInfo(overlayStocks[s]);
    if (!info || !overlayMinutes[s] || !overlayPoints[s] || overlayMinuteCount[s] <= 0) continue;
    const double u = info->priceScale ? info->priceScale : 1;
    if (!OverlayAxisAbsolute && n > 0) {
      const int32_t r = GetReferencePriceByPtr(overlayStocks[s]);
      int32_t high = RunningOverlayMax(s, 0), low = RunningOverlayMin(s, 0);
      // The quoted high and low can only widen the range; a zero quote is ignored.
      if (const STKREAL *real = GetStockRealData(overlayStocks[s])) {
        if (real->high != 0 && real->high > high) high = real->high;
        if (real->low != 0 && real->low < low) low = real->low;
      }
      // A flat overlay would give a range of no height, so it gets a tenth either way: r = 1000
      // gives 1100 and 900.
      if (high == r && low == r) {
        high = r + static_cast<int32_t>(r * 0.1);
        low = r - static_cast<int32_t>(r * 0.1);
      } else if (r < high) {
        // The range is made symmetric about r by mirroring the farther end. With r = 1000, a high
        // of 1010 and a low of 980 turn the high into 1020; a high of 1030 turns the low into 970.
        if (low < r && high - r < r - low)
          high = 2 * r - low;
        else
          low = 2 * r - high;
      } else {
        high = 2 * r - low;
      }
      int32_t *range = overlayRange_[s];
      // The points before the tail were placed on the old range, so updating the tail alone would
      // mix two scales in one line.
      if (tail && (range[0] != high || range[1] != low || range[2] != r)) return false;  // its scale moved
      range[0] = high;
      range[1] = low;
      range[2] = r;
      for (int k = 0; k < n; ++k) {
        double v;
        if (k == half)
          v = r / u;
        else if (k < half)
          v = (r + static_cast<int32_t>(static_cast<double>(high - r) * (half - k) / half)) / u;
        else
          v = (r - static_cast<int32_t>(static_cast<double>(r - low) * (k - half) / half)) / u;
        overlayGrid[k].value = static_cast<float>(v);
      }
    }
    for (int k = tail ? overlayChangedFrom_[s] : 0; k < overlayMinuteCount[s] && k < kMinutePointCapacity; ++k) {
      const TRENDDATA &m = overlayMinutes[s][k];
      MinutePoint &p = overlayPoints[s][k];
      // On the shared axis the price goes through currency into this instrument's units: 12340 at
      // u = 1000 is 12.34, which is 1234 at an own unit of 100.
      if (OverlayAxisAbsolute)
        p.y = PriceToY((m.price / u * ownUnit + w * 5 * 0.1) / w);
      else
        p.y = OverlayPriceToY(m.price / u);
      const int slot = FindAxisSlot(timeAxis, static_cast<int>(timeAxisCount), static_cast<uint32_t>(p.minute),
                                    static_cast<uint32_t>(p.hour));
      p.x = LimitX(PointX(slot < 0 ? k : slot));
      p.value = static_cast<float>(m.price / u);
      p.rawPrice = static_cast<int32_t>(m.price / static_cast<int32_t>(u)) * ownUnit;
      p.volume = m.volume;
      p.openInterest = static_cast<int32_t>(m.openInterest);
      p.amount = m.amount;
    }
  }
  return true;
}

// True also covers an instrument that has no such lines; false follows a memory message. The price
// points must be built first, since their x is copied. from counts the instrument's own minutes,
// basisFrom those of the overlay that supplies the bars.
bool _TickData::BuildAverageLines(const VIEW_ATTR_15 &attr, int from, int basisFrom) {
  const STKPTR key = ViewStock(attr);
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = info ? GetMarketData(key.market) : nullptr;
  const MKTCLASS *cls = market ? market->GetClassInfo(info) : nullptr;
  const uint8_t code = cls ? cls->code : 0;
  const bool mainIndex = market && IsMainIndexCode(key.market, info->code);
  // Decided before the buffers are made, so that a day without these lines
  // allocates nothing on every layout.
  if (!market || minuteCount <= 0 || code == 205 || (code == 10 && !mainIndex) || market->IsClass211(info->cls)) {
    Release(avgPoints);
    Release(adBars);
    return true;
  }
  if (!EnsureBlock(avgPoints, kMinutePointCapacity)) {
    ShowChartMemoryError(kChartNoMemory);
    return false;
  }
  if (!EnsureBlock(adBars, kAdvanceDeclinePointCapacity)) {
    ShowChartMemoryError(kChartNoMemoryBars);
    return false;
  }
  if (from < 0) from = 0;
  const int32_t w = Divisor(key);
  const int32_t range = maxPrice - minPrice;
  auto bar = [&](int k, const MinutePoint &at, const TRENDDATA &m) {
    // The count difference moves the bar off the reference price by range / 300 each: with
    // refPrice 1000, range 60 and a difference of 50 it stands at 1010. The 64-bit cast keeps the
    // difference signed and the product from overflowing.
    const int32_t v = static_cast<int32_t>(refPrice + (static_cast<int64_t>(m.count0) - m.count1) * range / 300);
    MinutePoint &b = adBars[k + 1];
    b.y = PriceToY(static_cast<double>(v) / w);
    b.x = LimitX(at.x);
    b.value = static_cast<float>(v);
  };
  const int basis = FindBasisOverlay(attr);
  if (basis >= 0 && !mainIndex && overlayPoints[basis]) {
    for (int k = basisFrom < 0 ? 0 : basisFrom; k < overlayMinuteCount[basis] && k + 1 < kAdvanceDeclinePointCapacity;
         ++k)
      bar(k, overlayPoints[basis][k], overlayMinutes[basis][k]);
    adBars[0].y = PriceToY(refPrice / w);
  }
  const int last = minuteCount < kMinutePointCapacity ? minuteCount : kMinutePointCapacity;
  if (mainIndex) {
    int32_t base = 0;
    if (const STKREAL *real = GetStockRealData(key)) base = real->preClose;
    // A recalled day is measured from its own reference price, not from the previous close quoted
    // now.
    if (isHistory && dayRefPrice != 0) base = dayRefPrice;
    for (int k = from; k < last; ++k) {
      const TRENDDATA &m = minutes[k];
      // count2 is a signed change in ten-thousandths of the base: 150 on a base of 300000 gives
      // 304500, and -50 gives 298500.
      const double v = (static_cast<int32_t>(m.count2) * 0.0001 + 1) * base;
      MinutePoint &a = avgPoints[k];
      a.y = PriceToY(v / w);
      a.x = LimitX(pricePoints[k].x);
      a.value = static_cast<float>(v);
      bar(k, pricePoints[k], m);
    }
    adBars[0].y = PriceToY(refPrice / w);
    return true;
  }

  const AverageMode mode = owner ? owner->GetAverageMode() : AverageMode::Server;
  const double unit = priceUnit ? priceUnit : 1;
  const double multiplier = info->contractSize ? info->contractSize : 1;  // no contract size counts one
  DayRunning *r = Running();
  if (!r) {
    ShowChartMemoryError(kChartNoMemory);
    return false;
  }
  // The stored sums depend on these three values, so a change in one of them discards them all.
  if (r->sumsMode != mode || r->sumsUnit != priceUnit || r->sumsMultiplier != info->contractSize) {
    r->sumsMode = mode;
    r->sumsUnit = priceUnit;
    r->sumsMultiplier = info->contractSize;
    r->sumsValid = 0;
  }
  // Minute k continues from the sums of k - 1, so the start moves back to the first minute without
  // valid sums.
  if (from > r->sumsValid) from = r->sumsValid;
  for (int k = from; k < last; ++k) {
    const TRENDDATA &m = minutes[k];
    double v;
    if (mode == AverageMode::Server) {
      v = m.average;
    } else {
      double j = k > 0 ? r->sumJ[k - 1] : 0, kk = k > 0 ? r->sumK[k - 1] : 0;
      // Two minutes, 1000 with volume 2 and 1030 with volume 1, average 1010 weighted by volume
      // and 1015 in the default case, which counts each minute once. Unit and multiplier cancel
      // out there, but the amount case needs them to get from money back to a raw price.
      switch (mode) {
        case AverageMode::Amount:
          j += m.amount;
          kk += m.volume;
          break;
        case AverageMode::PriceTimesVolume:
          j += m.price * m.volume * multiplier / unit;
          kk += m.volume;
          break;
        default:
          j += m.price * multiplier / unit;
          kk += 1;
          break;
      }
      r->sumJ[k] = j;
      r->sumK[k] = kk;
      v = kk > 0 ? unit * j / (kk * multiplier) : m.price;
    }
    MinutePoint &a = avgPoints[k];
    a.y = PriceToY(v / w);
    a.x = LimitX(pricePoints[k].x);
    a.value = static_cast<float>(v);
  }
  // Set in server mode too, although no sums are written there; the mode check above resets it
  // when the mode changes.
  r->sumsValid = last;
  return true;
}

bool _TickData::BuildVolumePane(const VIEW_ATTR_15 &attr) {
  const STKPTR key = ViewStock(attr);
  const TMarketData *market = GetMarketData(key.market);
  const bool futures = market && (market->info.kind == 1 || market->info.kind == 5) && !market->IsIndexClass(key.cls);
  if (!EnsureBlock(volumePoints, kMinutePointCapacity) || (futures && !EnsureBlock(oiPoints, kMinutePointCapacity))) {
    ShowChartMemoryError(kChartNoMemory);
    return false;
  }
  const int32_t e = volumeRect.bottom - volumeRect.top - marginTop - marginBottom;
  labelAnchors[2] = {priceRect.left + marginLeft + 2, volumeRect.top + 4};
  volumeGridCount = 0;
  if (e > 0) {
    // The interval count is even and at least 2, and leaves room for the closing line: e = 200
    // gives 6 intervals and 7 lines.
    int c = 2 * (e / 60);
    if (c < 2) c = 2;
    if (c + 1 > kGridLineCapacity) c = kGridLineCapacity - 1;
    // Open interest spans the first o intervals, the whole pane or its upper half. With c = 4, o =
    // 2 and a range of 100 to 300, the lines read 300, 200 and 100.
    const int o = (attr.uiFlags & 0x2000) ? c : c / 2;
    for (int i = 0; i <= c; ++i) {
      GridLine &g = volumeGrid[i];
      g.x1 = i == c ? priceRect.left : volumeRect.left + marginLeft;
      g.x2 = i == c ? priceRect.right : priceRect.right - marginRight;
      g.y1 = g.y2 = volumeRect.top + marginTop + i * e / c;
      g.percent = static_cast<float>(100 - 100.0 / c * i);
      g.value = static_cast<float>(maxVolume != 0 ? maxVolume - (maxVolume / c) * i : c - i);
      g.visible = 1;
      if (futures && i <= o && o > 0)
        g.oiValue = static_cast<int32_t>(minOpenInterest + static_cast<int64_t>(maxOpenInterest - minOpenInterest) *
                                                               (o - i) / o);
    }
    volumeGridCount = c + 1;
    if (volumeGrid[1].y1 - volumeGrid[0].y1 < 18)
      for (int i = 0; i <= c; ++i) volumeGrid[i].visible = 0;
  }
  BuildVolumePoints(0, futures);
  return true;
}

// Takes x from the price points, so those must be built for the same minutes first.
void _TickData::BuildVolumePoints(int from, bool futures) {
  if (!volumePoints || !pricePoints || !minutes) return;
  const int32_t e = volumeRect.bottom - volumeRect.top - marginTop - marginBottom;
  // The largest volume ends 2 pixels below the top of the pane: e = 102 and a maximum of 500 give
  // 0.2 pixels a unit, 100 in all. A pane under 3 pixels or a zero maximum puts each point on the
  // bottom line.
  const double scale = maxVolume != 0 && e >= 3 ? (e - 2) / maxVolume : 0;
  const int32_t bottom = volumeRect.bottom - marginBottom;
  const int32_t edge = priceRect.right - marginRight;
  for (int k = from < 0 ? 0 : from; k < minuteCount && k < kMinutePointCapacity; ++k) {
    volumePoints[k].y = static_cast<int32_t>(bottom - minutes[k].volume * scale);
    volumePoints[k].x = pricePoints[k].x;
    if (futures && oiPoints) {
      oiPoints[k].y = OpenInterestToY(minutes[k].openInterest);
      oiPoints[k].x = pricePoints[k].x >= edge ? volumeRect.right - marginRight - 1 : pricePoints[k].x;
    }
  }
}
