#include "analytics/BondsCalculator.h"

#include <cstring>
#include <limits>

#include "analytics/BondsDataCenter.h"
#include "marketdata/BondCalc.h"

BondsCalculator *BondsCalculator::Get() {
  return static_cast<BondsCalculator *>(CalcCenter::Instance()->GetCalculator(3));
}

bool BondsCalculator::CalcDurationConvexity(const BondData &bond, double price, bool futures, double &duration,
                                            double &convexity) {
  BONDINFO info;
  std::memset(&info, 0, sizeof info);
  info.issueDate = bond.issueDate;
  info.valueDate = bond.valueDate;
  info.maturityDate = bond.maturityDate;
  info.term = static_cast<float>(bond.term);
  info.issuePrice = static_cast<float>(bond.issuePrice);
  info.faceValue = static_cast<float>(bond.faceValue);
  info.couponRate = static_cast<float>(bond.couponRate);
  info.paymentType = static_cast<uint8_t>(bond.paymentType);
  info.paymentsPerYear = static_cast<uint8_t>(bond.couponsPerYear);
  duration = convexity = 0;
  if (CalcBondDuration(info, price, futures, duration, convexity)) return true;
  duration = convexity = 0;
  return false;
}

double BondsCalculator::SolveYield(const BondData *bond, double price) const {
  if (!bond || !pricing_) return std::numeric_limits<double>::quiet_NaN();
  return pricing_(*bond, price, false);
}

double BondsCalculator::CalcYieldToday(const BondData *bond, double price) const {
  if (!bond || !pricing_) return std::numeric_limits<double>::quiet_NaN();
  return pricing_(*bond, price, true);
}
