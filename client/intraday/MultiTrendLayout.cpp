// The multi-day trend's layout: the days' areas, the common scale, the
// reference price, and each day laid out on it.
#include <cmath>
#include <cstring>

#include "marketdata/ReferMgr.h"
#include "intraday/IntradayOwner.h"
#include "intraday/MultiTrend.h"
#include "intraday/PriceDivisor.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/DataLoaders.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "intraday/ViewStock.h"
#include "views/ViewAttr.h"

namespace {

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

}  // namespace

// Covers each field of the key. A field added to the struct but not here would let a change in it
// pass unnoticed, and the days would keep an outdated layout.
bool CMultiTrend::LayoutKey::operator==(const LayoutKey &o) const {
  return chart.left == o.chart.left && chart.top == o.chart.top && chart.right == o.chart.right &&
         chart.bottom == o.chart.bottom && std::memcmp(margins, o.margins, sizeof(margins)) == 0 &&
         ratio == o.ratio && stock == o.stock && uiFlags == o.uiFlags && mode == o.mode && absolute == o.absolute &&
         referZone == o.referZone &&
         minPrice == o.minPrice && maxPrice == o.maxPrice && refPrice == o.refPrice && gridStep == o.gridStep &&
         halfLines == o.halfLines && maxVolume == o.maxVolume && maxInterest == o.maxInterest &&
         minInterest == o.minInterest && dayCount == o.dayCount;
}

// Gathers the extremes of all days, settles one price, volume and open-interest scale from them,
// then lays each day out on it. The order matters: a day's points depend on the scale, and the
// scale depends on every day.
bool CMultiTrend::Layout(const VIEW_ATTR_15 &attr, int32_t left, int32_t right, int32_t top, int32_t labelWidth,
                         int32_t bottom) {
  minPrice = maxPrice = 0;
  maxVolume = 0;
  maxOpenInterest = minOpenInterest = 0;
  marginLeft = left;
  marginRight = right;
  marginTop = top;
  timeLabelWidth = labelWidth;
  marginBottom = bottom;
  if (!days.empty()) days.front()->dayPosition = days.size() > 1 ? 2 : 1;

  const uint32_t n = static_cast<uint32_t>(days.size());
  const uint32_t width = static_cast<uint32_t>(chartRect.right - chartRect.left - marginLeft - marginRight);
  daySpans.clear();
  const STKPTR key = ViewStock(attr);
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = info ? GetMarketData(key.market) : nullptr;
  // The spans are already cleared, so until a layout succeeds no x hits a day.
  if (!market) {
    haveLast_ = false;
    return false;
  }

  // 3. Areas and each day's extremes.
  dayMargins_.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    _TickData *day = days[i];
    DaySpan span{chartRect.left + 1, chartRect.top, chartRect.right, chartRect.bottom};
    std::pair<int32_t, int32_t> m{marginLeft, marginRight};
    const int32_t share = static_cast<int32_t>(width / n);
    // Borders come from i * width / n rather than from i * share, so the remainder is spread:
    // width 100 over 3 days gives borders at 33, 66 and 100.
    const int32_t at = static_cast<int32_t>(i * width / n), next = static_cast<int32_t>((i + 1) * width / n);
    // Only the outer days carry the chart's side margins. With the chart at 0 to 210, margins 50
    // and 60 and three days, the spans are 1 to 83, 84 to 116 and 117 to 210.
    if (n > 1 && i == 0) {
      m = {marginLeft, 0};
      span.right = chartRect.left + share + marginLeft;
    } else if (n > 1 && i + 1 < n) {
      m = {0, 0};
      span.left = chartRect.left + at + marginLeft + 1;
      span.right = chartRect.left + next + marginLeft;
      day->dayPosition = 4;
    } else if (n > 1) {
      m = {0, marginRight};
      span.left = chartRect.left + at + marginLeft + 1;
      span.right = chartRect.left + next + marginLeft + marginRight;
      day->dayPosition = 3;
    }
    daySpans.push_back(span);
    dayMargins_[i] = m;
    day->FillOpenInterestGaps();

    // A recalled day is measured against its own reference price, other days against the current
    // one.
    const int32_t r = day->isHistory ? day->dayRefPrice : GetReferencePriceByPtr(key);
    const int32_t low = day->GetMinPrice(r), high = day->GetMaxPrice(r);
    const double volume = day->GetMaxVolume();
    const uint32_t lowInterest = day->GetMinOpenInterest(), highInterest = day->GetMaxOpenInterest();
    day->dayMinOpenInterest = lowInterest;
    day->dayMaxOpenInterest = highInterest;
    // Zero stands for no price, so a day without prices cannot pull the common minimum down to 0.
    if (high != 0) {
      if (maxPrice == 0) {
        maxPrice = high;
        minPrice = low;
      } else {
        if (high > maxPrice) maxPrice = high;
        if (low != 0 && (minPrice == 0 || low < minPrice)) minPrice = low;
      }
    }
    if (volume > maxVolume) maxVolume = volume;
    if (lowInterest != 0 && (minOpenInterest == 0 || lowInterest < minOpenInterest)) minOpenInterest = lowInterest;
    if (highInterest != 0 && highInterest > maxOpenInterest) maxOpenInterest = highInterest;
  }

  // 4. The day's real extremes.
  const STKREAL *real = GetStockRealData(key);
  const int32_t dayLow = real ? real->low : 0, dayHigh = real ? real->high : 0;
  if (n == 1 && days[0]->isHistory) {
    CDateTime start = market->SessionStartDateOf(days[0]->tradeDay);
    start = CDateTime::FromNightHours(start, market->GetWeekendCutoff());
    KLINEDATA bars[2];
    std::memset(bars, 0, sizeof(bars));
    // The stored day bar can only widen the range; it covers extremes that the minute prices
    // missed.
    if (GetDayBar(key.market, info->code, start.ToPacked(), bars)) {
      if (bars[1].low < minPrice) minPrice = bars[1].low;
      if (bars[1].high > maxPrice) maxPrice = bars[1].high;
    }
  } else if (n == 1 && !days[0]->hasOverlays) {
    // The quote also replaces minute extremes that are out of proportion. With a real low of 1000,
    // a minute low of 300 is dropped because 500 > 300, while 600 stays. The high is treated
    // alike, doubled in 64 bits to avoid overflow.
    if (dayLow != 0 && (dayLow < minPrice || dayLow / 2 > minPrice)) minPrice = dayLow;
    if (dayHigh != 0 && (dayHigh > maxPrice || 2 * static_cast<int64_t>(dayHigh) < maxPrice)) maxPrice = dayHigh;
  } else if (dayLow != 0 && dayHigh != 0) {
    if (dayLow < minPrice) minPrice = dayLow;
    if (dayHigh > maxPrice) maxPrice = dayHigh;
  }

  // 5. The price scale.
  const int32_t w = GetPriceDivisor(key) > 0 ? GetPriceDivisor(key) : 1;
  const int32_t height = chartRect.bottom - chartRect.top;
  const int32_t pane = static_cast<int32_t>((height - 2 * marginTop - marginBottom) * paneRatio);
  // Grid lines should lie about 35 to 45 pixels apart in each half of the pane: a pane of 480
  // allows 5 to 7 intervals a half.
  int32_t most = RoundHalfUp(pane / 2.0 / 35), fewest = RoundHalfUp(pane / 2.0 / 45);
  int32_t halfLines = 0, step = 0;
  if (minPrice != 0 && maxPrice != 0) {
    if (most < 1) most = 1;
    if (fewest < 1) fewest = 1;
    // Must come before the divisions below, because it moves minPrice and maxPrice to lie evenly
    // about the reference.
    refPrice = ComputeRefPrice(attr);
    const int32_t hi = (w * 5 / 10 + maxPrice) / w, lo = minPrice / w, r = refPrice / w;
    const int32_t s = r - lo;
    const int32_t t = fewest > (most < 7 ? most : 7) ? fewest : (most < 7 ? most : 7);
    // With no more price units than intervals, each line stands for one unit, since a step cannot
    // be smaller.
    if (s <= t) {
      halfLines = t;
      step = 1;
    } else {
      // Takes the smallest interval count that divides the half range evenly, so the labels are
      // whole: s = 24 with 5 to 7 intervals gives 6 intervals of 4. If none divides it, both
      // values stay 0 and are handed to the days like that.
      for (int32_t c = fewest; c <= most; ++c) {
        if (s % c == 0) {
          halfLines = c;
          step = s / c;
          break;
        }
      }
    }
    // The ends return to raw units as multiples of w: with w = 10, a maximum of 12346 becomes
    // 12350 and a minimum of 12212 becomes 12210.
    maxPrice = hi * w;
    minPrice = lo * w;
  } else {
    // Without prices the call is still needed, as it also makes up a range for the empty chart.
    refPrice = ComputeRefPrice(attr);
  }

  // 6. The volume scale.
  const int32_t v = chartRect.bottom - pane - marginBottom - 3 * marginTop;
  int32_t c = 2 * (v / 60);
  if (c < 2) c = 2;
  // A very small maximum is raised so that each interval is worth at least one unit, or 100 for
  // shares: c = 4 gives 4 or 400.
  if (c > maxVolume) {
    const bool shares = market->info.kind == 0 || market->info.kind == 3 || market->IsIndexClass(key.cls);
    maxVolume = shares ? c * 100.0 : c;
  }
  // Rounded up to a multiple of c so that the grid values are whole: 1001 with c = 4 becomes 1004.
  if (std::fmod(maxVolume, c) != 0) maxVolume = (std::floor(maxVolume / c) + 1) * c;

  // 7. The open-interest scale: a range of at least h, in whole h, so that
  // the labels come out whole.
  const uint32_t h = static_cast<uint32_t>(c / 2);
  // Equal ends, both 0 included, would leave a scale without height.
  if (maxOpenInterest == minOpenInterest) maxOpenInterest += h;
  uint32_t range = maxOpenInterest > minOpenInterest ? maxOpenInterest - minOpenInterest : 0;
  if (range < h) range = h;
  // Only the upper end moves: 1000 to 1007 with h = 2 is a range of 7, widened to 8, so the
  // maximum becomes 1008.
  if (h > 0 && range % h != 0) range += h - range % h;
  maxOpenInterest = minOpenInterest + range;

  // 8. Each day on the common scale: only its changed tail while nothing
  // else moved since the last layout.
  LayoutKey now{};
  now.chart = chartRect;
  const int32_t margins[5] = {marginLeft, marginRight, marginTop, timeLabelWidth, marginBottom};
  std::memcpy(now.margins, margins, sizeof(margins));
  now.ratio = paneRatio;
  now.stock = static_cast<uint32_t>(key);
  now.uiFlags = attr.uiFlags;
  now.mode = static_cast<int32_t>(owner ? owner->GetAverageMode() : AverageMode::Server);
  now.absolute = OverlayAxisAbsolute;
  now.referZone = CReferMgr::Instance()->GetCurrent();  // the time labels' zone
  now.minPrice = minPrice;
  now.maxPrice = maxPrice;
  now.refPrice = refPrice;
  now.gridStep = step;
  now.halfLines = halfLines;
  now.maxVolume = maxVolume;
  now.maxInterest = maxOpenInterest;
  now.minInterest = minOpenInterest;
  now.dayCount = n;
  // Comparing the day pointers in order catches a day that was replaced while the count stayed the
  // same.
  const bool same = haveLast_ && now == last_ && laidOut_ == days;
  // Only the scale moved (a new high or low of the day): the days keep their
  // panes, time lines and labels.
  LayoutKey scaleKept = now;
  // Copying the old scale into the new key leaves only the other fields to differ in the
  // comparison that follows.
  if (haveLast_) {
    scaleKept.minPrice = last_.minPrice;
    scaleKept.maxPrice = last_.maxPrice;
    scaleKept.refPrice = last_.refPrice;
    scaleKept.gridStep = last_.gridStep;
    scaleKept.halfLines = last_.halfLines;
    scaleKept.maxVolume = last_.maxVolume;
    scaleKept.maxInterest = last_.maxInterest;
    scaleKept.minInterest = last_.minInterest;
  }
  const bool sameGeometry = haveLast_ && scaleKept == last_ && laidOut_ == days;
  // Stays false while the days are being changed, so a failure halfway makes the next call lay out
  // every day in full.
  haveLast_ = false;
  for (uint32_t i = 0; i < n; ++i) {
    _TickData *day = days[i];
    bool done = false;
    const bool tail = day->ChangedFrom() >= 0 && !day->OverlaysChanged();
    // The day still holds this very scale from the last layout, so it is not copied again. If the
    // tail cannot be done alone, the full layout below takes over.
    if (same && tail) done = day->LayoutTail(attr, day->ChangedFrom());
    auto takeScale = [&] {
      day->maxPrice = maxPrice;
      day->minPrice = minPrice;
      day->refPrice = refPrice;
      day->maxVolume = maxVolume;
      day->maxOpenInterest = maxOpenInterest;
      day->minOpenInterest = minOpenInterest;
      day->gridStep = step;
    };
    if (!done && !same && sameGeometry && tail) {
      // The day computes with its own copies, so they must be set before it places its points.
      takeScale();
      done = day->LayoutScale(attr, day->ChangedFrom(), halfLines);
    }
    if (!done) {
      day->SetMargins(dayMargins_[i].first, dayMargins_[i].second, marginTop, timeLabelWidth, marginBottom);
      const DaySpan &span = daySpans[i];
      day->SetChartRect({span.left, span.top, span.right, span.bottom});
      takeScale();
      if (!day->Layout(attr, paneRatio, halfLines)) return false;
      // 9. Of several days only each day's first and last time line shows.
      TimeLine *lines = day->timeLines;
      for (int k = 0; lines && k < day->timeLineCount; ++k)
        lines[k].visible = n == 1 || k == 0 || k == day->timeLineCount - 1;
    }
    day->MarkLaidOut();
  }
  last_ = now;
  laidOut_ = days;
  haveLast_ = true;
  return true;
}

// Returns the middle price and moves minPrice and maxPrice so that it lies halfway between them.
// It must therefore run after the extremes are gathered, and the caller has to read both ends
// again afterwards.
int32_t CMultiTrend::ComputeRefPrice(const VIEW_ATTR_15 &attr) {
  const STKPTR key = ViewStock(attr);
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = info ? GetMarketData(key.market) : nullptr;
  if (!market) return 0;
  int32_t ref;
  if (days.size() == 1 && days[0]->isHistory) {
    const _TickData *day = days[0];
    TRENDHEAD head;
    std::memset(&head, 0, sizeof(head));
    // A recalled day takes the previous settlement or close from its stored file, else its first
    // minute's price, else the middle of the range.
    if (ReadTrendFile(key.market, info->code, market->SessionStartDateOf(day->tradeDay).ToPacked(), &head))
      ref = IsFuturesClass(info) ? head.preSettle : head.preClose;
    else
      ref = day->MinuteCount() > 0 ? day->Minutes()[0].price : (maxPrice + minPrice) / 2;
  } else {
    ref = GetReferencePrice(info);
  }

  const uint32_t flags = attr.uiFlags;
  // The 0x2 flag wins over 0x8. Mode 3 centres on the opening price, mode 2 on the middle of the
  // range and mode 1 on the reference price.
  const int mode = (flags & 0x2) ? 3 : (flags & 0x8) ? 2 : 1;
  if (ref == 0 && maxPrice == 0 && minPrice == 0) {
    ref = static_cast<int32_t>(100 * info->priceScale);
  } else {
    if (ref == 0 || mode == 2) ref = (maxPrice + minPrice) / 2;
    // Without an opening price the reference found above remains.
    if (mode == 3) {
      const STKREAL *real = GetStockRealData(key);
      if (real && real->open != 0) ref = real->open;
    }
  }

  const int32_t w = GetPriceDivisor(key);
  // With w = 10, 1236 becomes 1240 while 1234 stays 1234.
  if (w > 1 && ref % w >= w * 5 / 10) ref += w - ref % w;  // up only; a smaller remainder stays

  const int32_t unit = static_cast<int32_t>(info->priceScale);
  if (maxPrice == 0 && minPrice == 0) {
    maxPrice = ref + static_cast<int32_t>(ref * 0.1);
    minPrice = ref - static_cast<int32_t>(ref * 0.1);
  }
  // A reference that is not positive cannot centre the chart. The middle of the range replaces it,
  // or, failing that, one currency unit in a range of 0 to 2.
  if (ref <= 0) {
    if (maxPrice != 0 && minPrice != 0) {
      ref = (maxPrice + minPrice) / 2;
    } else {
      maxPrice = 2 * unit;
      minPrice = 0;
      ref = unit;
    }
  }

  // The end farther from ref is mirrored. With ref = 1000, the range 980 to 1050 becomes 950 to
  // 1050, 1010 to 1040 becomes 960 to 1040, and 940 to 990 becomes 940 to 1060. If all three
  // prices are equal, a tenth is added on either side.
  if (ref == maxPrice && ref == minPrice) {
    maxPrice = ref + static_cast<int32_t>(ref * 0.1);
    minPrice = ref - static_cast<int32_t>(ref * 0.1);
  } else if (ref >= maxPrice) {
    maxPrice = 2 * ref - minPrice;
  } else if (ref <= minPrice) {
    minPrice = 2 * ref - maxPrice;
  } else if (maxPrice - ref > ref - minPrice) {
    minPrice = 2 * ref - maxPrice;
  } else if (ref - minPrice > maxPrice - ref) {
    maxPrice = 2 * ref - minPrice;
  } else {
    minPrice = 2 * ref - maxPrice;
  }

  // A range under a ten-thousandth of ref is widened to that: ref = 300000 with a maximum of
  // 300020 becomes 299970 to 300030.
  if (ref != 0 && static_cast<double>(maxPrice - ref) / ref < 0.0001) {
    maxPrice = ref + static_cast<int32_t>(ref * 0.0001);
    minPrice = ref - static_cast<int32_t>(ref * 0.0001);
  }
  return ref;
}
