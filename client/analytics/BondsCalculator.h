// The bond calculator (calculator code 3), as far as the charts need it:
// the yield of a bond at a price. The yield itself comes from the pricing
// that the calculator is given (SetYieldPricing); without one, or without
// bond data, there is no figure.
#pragma once

#include "analytics/BondsDataCenter.h"
#include "analytics/CalcCenter.h"

class BondsCalculator : public Calculator {
 public:
  // The calculator of code 3.
  static BondsCalculator *Get();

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
