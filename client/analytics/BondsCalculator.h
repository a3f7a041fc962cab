// The bond calculator (calculator code 3), as far as the charts' bond page
// needs it: modified duration and convexity of a bond record at a price.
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
};
