/*
 * Gathers what the pricing functions need and turns their failures into what the callers show.
 * Yields go through a replaceable pricing function; the two delivery figures share one routine
 * that collects prices, factor, days and rate and then calls the figure it was handed. Records and
 * factors come from the bond data centre, so it has to be loaded first.
 */
#include "analytics/BondsCalculator.h"

#include <cmath>
#include <limits>

#include "analytics/BondPricing.h"
#include "analytics/BondsDataCenter.h"
#include "analytics/PricingSettings.h"
#include "foundation/CommonCalculator.h"
#include "marketdata/BondCalc.h"
#include "marketdata/StockLookup.h"

namespace {

// The flag is inverted on the way: counted from today means the bond's own cash flows, otherwise
// the notional bond is valued.
double OwnPricing(const BondData &bond, double price, bool fromToday) {
  return BondYieldAt(bond, price, LocalToday(), !fromToday);
}

// A raw price, or the instrument's last (its reference before a trade),
// per shown unit; 0 when there is none.
double PriceOf(const STKPTR &key, int32_t raw) {
  const STKINFO *entry = GetStockInfo(key);
  if (!entry) return 0;
  if (raw <= 0) {
    const STKREAL *real = GetStockRealData(key);
    raw = real ? CommonCalculator::ValidOrZero(real->last) : 0;
    if (raw <= 0) raw = CommonCalculator::ValidOrZero(GetReferencePrice(entry));
  }
  // A raw 101235 with a scale of 1000 becomes 101.235; a scale of 0 counts as 1 to avoid dividing
  // by zero.
  return raw > 0 ? raw / static_cast<double>(entry->priceScale ? entry->priceScale : 1) : 0;
}

using DeliveryFigure = double (*)(const BondData &, const DeliveryInputs &, PackedDateTime);

double Delivery(const STKPTR &bond, const STKPTR &future, int32_t bondPrice, int32_t futurePrice, DeliveryFigure figure) {
  BondsDataCenter *centre = BondsDataCenter::Get();
  const BondData *data = centre ? centre->GetBondData(bond) : nullptr;
  // The future needs a record too, since the days to delivery are read from it; the cash flows
  // come from the bond's own record.
  const BondData *notional = centre ? centre->GetBondData(future) : nullptr;
  if (!data || !notional) return 0;
  DeliveryInputs in;
  in.bondPrice = PriceOf(bond, bondPrice);
  in.futuresPrice = PriceOf(future, futurePrice);
  in.factor = centre->GetConversionFactor(bond, future);
  in.days = notional->daysToMaturity;
  in.rate = ReadPricingSettings().rate;
  const double v = figure(*data, in, LocalToday());
  return std::isfinite(v) ? v : 0;
}

}  // namespace

BondsCalculator *BondsCalculator::Get() {
  return static_cast<BondsCalculator *>(CalcCenter::Instance()->GetCalculator(3));
}

bool BondsCalculator::CalcDurationConvexity(const BondData &bond, double price, bool futures, double &duration,
                                            double &convexity) {
  double macaulay = 0;
  duration = convexity = 0;
  if (BondDurations(bond, price, LocalToday(), futures, macaulay, duration, convexity)) return true;
  // BondDurations may have written some figures before failing, so both are cleared again.
  duration = convexity = 0;
  return false;
}

double BondsCalculator::SolveYield(const BondData *bond, double price) const {
  if (!bond) return std::numeric_limits<double>::quiet_NaN();
  return (pricing_ ? pricing_ : OwnPricing)(*bond, price, false);
}

double BondsCalculator::CalcYieldToday(const BondData *bond, double price) const {
  if (!bond) return std::numeric_limits<double>::quiet_NaN();
  return (pricing_ ? pricing_ : OwnPricing)(*bond, price, true);
}

double BondsCalculator::CalcNetBasis(const STKPTR &bond, const STKPTR &future, int32_t bondPrice,
                                     int32_t futurePrice) const {
  return Delivery(bond, future, bondPrice, futurePrice, NetBasis);
}

double BondsCalculator::CalcImpliedRepoRate(const STKPTR &bond, const STKPTR &future, int32_t bondPrice,
                                            int32_t futurePrice) const {
  // Fraction to percent, 0.0277 becoming 2.77; the 0 for missing data stays 0.
  return Delivery(bond, future, bondPrice, futurePrice, ImpliedRepoRate) * 100;
}
