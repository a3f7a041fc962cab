// The bond calculator (calculator code 3): yields, modified duration and
// convexity of a bond record at a price, and the net basis and implied
// repo rate of a bond against a treasury future, priced on QuantLib
// (BondPricing.h) as of today. GUI thread only.
#pragma once

#include <cstdint>

#include "analytics/CalcCenter.h"
#include "marketdata/StockKeys.h"

struct BondData;

class BondsCalculator : public Calculator {
 public:
  // The calculator of code 3.
  static BondsCalculator *Get();

  // At a clean price per 100 of face value; `futures` values the notional
  // bond of a treasury future instead of the bond's own cash flows. Both 0
  // and false when the figures cannot be given.
  bool CalcDurationConvexity(const BondData &bond, double price, bool futures, double &duration, double &convexity);

  // (bond, price, counted from today) -> the yield as a fraction, or NaN;
  // a replacement of the pricing for tests, null the calculator's own.
  using YieldPricing = double (*)(const BondData &bond, double price, bool fromToday);
  void SetYieldPricing(YieldPricing pricing) { pricing_ = pricing; }

  // The yield as a fraction at a price; NaN without bond data or when the
  // bond has no yield there. SolveYield values a treasury future's notional
  // bond, CalcYieldToday the bond's own cash flows.
  double SolveYield(const BondData *bond, double price) const;
  double CalcYieldToday(const BondData *bond, double price) const;

  // A bond against a future: raw prices as a sort reply carries them (0:
  // each instrument's last price, or its reference before the first
  // trade). 0 when data is missing: no bond record, no factor, no delivery
  // day, no price. The repo rate in percent, as the columns "TF03收益%" show it.
  double CalcNetBasis(const STKPTR &bond, const STKPTR &future, int32_t bondPrice, int32_t futurePrice) const;
  double CalcImpliedRepoRate(const STKPTR &bond, const STKPTR &future, int32_t bondPrice, int32_t futurePrice) const;

 private:
  YieldPricing pricing_ = nullptr;
};
