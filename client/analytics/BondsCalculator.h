// The bond calculator (calculator code 3), as far as the charts need it:
// modified duration and convexity of a bond record at a price, and the
// yield at a price, which comes from the pricing that the calculator is
// given (SetYieldPricing); without one, or without bond data, there is no
// yield.
#pragma once

#include "analytics/CalcCenter.h"

struct BondData;

class BondsCalculator : public Calculator {
 public:
  // The calculator of code 3.
  static BondsCalculator *Get();

  // At a price per face value; `futures` values the notional bond of a
  // treasury future instead of the bond's own cash flows. Both 0 and false
  // when the figures cannot be given.
  bool CalcDurationConvexity(const BondData &bond, double price, bool futures, double &duration, double &convexity);

  // (bond, price, counted from today) -> the yield as a fraction, or NaN
  // when it cannot be given.
  using YieldPricing = double (*)(const BondData &bond, double price, bool fromToday);
  void SetYieldPricing(YieldPricing pricing) { pricing_ = pricing; }

  // The yield as a fraction at a price; NaN without bond data or pricing.
  double SolveYield(const BondData *bond, double price) const;
  double CalcYieldToday(const BondData *bond, double price) const;

 private:
  YieldPricing pricing_ = nullptr;
};
