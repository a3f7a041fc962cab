#include "analytics/BondsCalculator.h"

#include <limits>

BondsCalculator *BondsCalculator::Get() {
  return static_cast<BondsCalculator *>(CalcCenter::Instance()->GetCalculator(3));
}

double BondsCalculator::SolveYield(const BondData *bond, double price) const {
  if (!bond || !pricing_) return std::numeric_limits<double>::quiet_NaN();
  return pricing_(*bond, price, false);
}

double BondsCalculator::CalcYieldToday(const BondData *bond, double price) const {
  if (!bond || !pricing_) return std::numeric_limits<double>::quiet_NaN();
  return pricing_(*bond, price, true);
}
