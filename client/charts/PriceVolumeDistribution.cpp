/*
 * Sums a copied tick series into volume bars by price and into totals by trade nature. SetTicks
 * replaces the copy and marks its open interest as raw; Build then turns that field, in place,
 * into changes and walks the ticks once. Each tick goes to its price level through AddTick and, by
 * ClassifyTrade, to one nature's totals, with a counterparty part where only one side opens or
 * closes. The largest level volume is worked out after that walk, so it is stale after a lone
 * AddTick.
 */
#include "charts/PriceVolumeDistribution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/FencedHeap.h"
#include "charts/TickChartDetail.h"
#include "marketdata/StockLookup.h"
#include "views/ViewAttr.h"

namespace {

// Totals are kept as the unsigned sums of truncated floating additions, so
// that halves of odd volumes are lost one by one; a damaged figure saturates
// instead of making the conversion undefined.
void AddTruncated(uint32_t &total, double amount) {
  if (!std::isfinite(amount)) return;  // a damaged tick adds nothing
  double sum = std::trunc(static_cast<double>(total) + amount);
  if (std::isnan(sum) || sum <= 0)
    total = 0;
  else
    total = sum >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(sum);
}

void AddBySide(uint8_t side, double volume, uint32_t &buy, uint32_t &sell) {
  if (side == 1) {
    AddTruncated(buy, volume);
  } else if (side == 2) {
    AddTruncated(sell, volume);
  } else {
    // A neutral volume of 5 adds 2.5 to each side and each total is cut at once, so 0 and 0 become
    // 2 and 2; the two sides can sum to less than the whole volume.
    AddTruncated(buy, volume / 2);
    AddTruncated(sell, volume / 2);
  }
}

}  // namespace

TradeNature ClassifyTrade(int64_t change, int64_t amount, uint8_t side) {
  const bool longSide = side == 1;
  // Tested first, so that a change and an amount that are both zero count as turnover and not as
  // both sides opening.
  if (change == 0) return longSide ? kLongTurnover : kShortTurnover;
  if (change == amount) return kBothOpen;
  if (change == -amount) return kBothClose;
  if (change > 0) return longSide ? kLongOpen : kShortOpen;
  // On a fall an active buy closes a short: change -3, amount 10, side 1 gives kShortClose. A
  // change larger than the amount also ends in these one-sided cases.
  return longSide ? kShortClose : kLongClose;
}

CDistributePrice::~CDistributePrice() { MemFree(ticks); }

uint32_t CDistributePrice::Total(int i) const {
  // The order is not that of TradeNature: index 7 is shortClose and 8 longClose, while the enum
  // puts kLongClose first. An enum value plus one is therefore no index here.
  static constexpr uint32_t CDistributePrice::*kOrder[] = {
      &CDistributePrice::totalVolume,      &CDistributePrice::longTurnover,     &CDistributePrice::shortTurnover,
      &CDistributePrice::bothOpen,         &CDistributePrice::bothClose,        &CDistributePrice::longOpen,
      &CDistributePrice::shortOpen,        &CDistributePrice::shortClose,       &CDistributePrice::longClose,
      &CDistributePrice::longOpenCounter,  &CDistributePrice::shortOpenCounter, &CDistributePrice::shortCloseCounter,
      &CDistributePrice::longCloseCounter};
  return i >= 0 && i < static_cast<int>(std::size(kOrder)) ? this->*kOrder[i] : 0;
}

void CDistributePrice::TakeInstrument(const VIEW_ATTR_15 &attr) {
  // An instrument that is not found leaves the earlier decimals and unit in place.
  if (const STKINFO *info = GetStockInfo(tickchart::InstrumentOf(attr))) {
    decimals = info->decimals;
    priceUnit = static_cast<float>(info->priceScale);
  }
}

bool CDistributePrice::SetTicks(const TICKREC *source, int count, const VIEW_ATTR_15 &attr) {
  TakeInstrument(attr);
  // The new copy holds raw open interest again, so the next Build must convert it.
  interestAsChanges_ = false;
  return tickchart::CopyTicks(ticks, tickCount, source, count);
}

void CDistributePrice::ClearTotals() {
  maxLevelVolume = 0;
  for (uint32_t *total : {&totalVolume, &longTurnover, &shortTurnover, &bothOpen, &bothClose, &longOpen, &shortOpen,
                          &shortClose, &longClose, &longOpenCounter, &shortOpenCounter, &shortCloseCounter,
                          &longCloseCounter})
    *total = 0;
}

void CDistributePrice::TurnInterestIntoChanges(const VIEW_ATTR_15 &attr) {
  // A second build of the same copy must not take changes of the changes.
  if (interestAsChanges_ || tickCount <= 0) return;
  // Backwards, so that each step still subtracts a raw figure: 100, 105, 103 after a previous
  // day's 98 become 2, 5, -2.
  for (int i = tickCount - 1; i >= 1; --i) ticks[i].openInterest -= ticks[i - 1].openInterest;
  const STKREAL *real = GetStockRealData(tickchart::InstrumentOf(attr));
  ticks[0].openInterest -= real ? real->preOpenInterest : 0;
  interestAsChanges_ = true;
}

void CDistributePrice::Build(const VIEW_ATTR_15 &attr) {
  if (!ticks) return;
  TakeInstrument(attr);
  const STKPTR key = tickchart::InstrumentOf(attr);
  const STKINFO *info = GetStockInfo(key);
  const int32_t ref = GetReferencePrice(info);
  levels.clear();  // keeps its room for the next build
  ClearTotals();
  TurnInterestIntoChanges(attr);

  const int64_t unit = info && info->volumeMultiplier ? info->volumeMultiplier : 1;
  for (int i = 0; i < tickCount; ++i) {
    const TICKREC &t = ticks[i];
    const double v = t.volume;
    const int64_t d = static_cast<int32_t>(t.openInterest);  // the change, as signed
    const uint8_t side = t.direction;
    AddTruncated(totalVolume, AddTick(t, ref));

    // Change and volume are compared in whole units: with a unit of 10, a volume of 100 and a
    // change of 100 give 10 and 10, both opening. A change below one unit becomes 0, a turnover.
    const int64_t e = d / unit;
    const int64_t lots = tickchart::TruncToInt(v / static_cast<double>(unit));
    // The counterparty's part only when the trade is at least the change.
    const bool counted = std::fabs(v) >= std::llabs(d);
    // With volume 10 and change +4 on side 1, 10 goes to longOpen and the other 6 to
    // longOpenCounter.
    const double opened = counted ? v - d : 0;
    const double closed = counted ? v + d : 0;
    switch (ClassifyTrade(e, lots, side)) {
      case kLongTurnover:
      // Both natures share a branch because AddBySide looks at the side again: a neutral trade is
      // classed as short but its volume is halved between the two totals.
      case kShortTurnover: AddBySide(side, v, longTurnover, shortTurnover); break;
      case kBothOpen: AddTruncated(bothOpen, v); break;
      case kBothClose: AddTruncated(bothClose, v); break;
      case kLongOpen:
      case kShortOpen:
        AddBySide(side, v, longOpen, shortOpen);
        AddBySide(side, opened, longOpenCounter, shortOpenCounter);
        break;
      case kLongClose:
      case kShortClose:
        AddBySide(side, v, shortClose, longClose);
        AddBySide(side, closed, shortCloseCounter, longCloseCounter);
        break;
    }
  }

  for (const PriceBar &level : levels) {
    // Added in 64 bits, since two saturated sides would wrap in 32.
    uint64_t volume = static_cast<uint64_t>(level.sellVolume) + level.buyVolume;
    maxLevelVolume = std::max(maxLevelVolume, static_cast<uint32_t>(std::min<uint64_t>(volume, UINT32_MAX)));
  }
}

int CDistributePrice::AddTick(const TICKREC &tick, int32_t refPrice) {
  // From the top: new ticks mostly trade near the latest prices.
  size_t at = levels.size();
  while (at > 0 && levels[at - 1].price > tick.price) --at;
  if (at > 0 && levels[at - 1].price == tick.price) {
    PriceBar &level = levels[at - 1];
    AddBySide(tick.direction, tick.volume, level.buyVolume, level.sellVolume);
  } else {
    // The trend is fixed when the level is made; later ticks at this price change only its
    // volumes.
    PriceBar level{tick.price, 0, 0, static_cast<uint8_t>(tick.price > refPrice ? 1 : tick.price == refPrice ? 2 : 3)};
    AddBySide(tick.direction, tick.volume, level.buyVolume, level.sellVolume);
    // The scan stopped above the last lower price, so the order holds: 13 among 10, 12, 15 goes in
    // before 15.
    levels.insert(levels.begin() + static_cast<std::ptrdiff_t>(at), level);
  }
  return tickchart::TruncToInt(tick.volume);
}
