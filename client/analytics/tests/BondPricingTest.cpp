/*
 * Checks bond yield, price, durations, net basis and implied repo against figures the tests work
 * out for themselves. The tests build a record with Bond and pass it on with a day from Day. Yield
 * and price are treated as inverses: a yield solved from a price has to give that price back.
 * Input that allows no figure must come out as NaN, or as false from BondDurations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analytics/BondPricing.h"
#include "analytics/BondsDataCenter.h"

namespace {

PackedDateTime Day(uint32_t y, uint32_t m, uint32_t d) { return MakePackedDateTime(y, m, d, 0, 0); }

// Dates are plain yyyymmdd integers, the coupon is in percent of a face value of 100, and one date
// serves as both issue and value date. The cases below use payment type 0 for a discount bond, 1
// for interest paid at maturity and 2 for periodic coupons.
BondData Bond(int type, uint32_t value, uint32_t maturity, double coupon, int perYear = 1) {
  BondData b;
  // The fields not set below would otherwise hold indeterminate values.
  std::memset(&b, 0, sizeof b);
  b.issueDate = b.valueDate = value;
  b.maturityDate = maturity;
  b.faceValue = 100;
  b.couponRate = coupon;
  b.paymentType = type;
  b.couponsPerYear = perYear;
  return b;
}

TEST(BondPricing, AThreeYearAnnualBondsYieldAndDurationsWorkedByHand) {
  const BondData b = Bond(2, 20240315, 20270315, 5.0);
  const PackedDateTime today = Day(2024, 3, 15);
  const double price = 98.0;
  // Yields are fractions: 98 is under par, so the result is about 0.0574, above the 5 % coupon.
  const double y = BondYieldAt(b, price, today, false);
  ASSERT_TRUE(std::isfinite(y));
  // By hand: the coupons of 5 and the principal discounted at y.
  double pv = 0, weighted = 0, curved = 0;
  for (int t = 1; t <= 3; ++t) {
    const double cash = t == 3 ? 105 : 5;
    pv += cash / std::pow(1 + y, t);
    weighted += t * cash / std::pow(1 + y, t);
    // This is the second derivative of the price by y, which convexity divides by the price; hence
    // the exponent t + 2.
    curved += t * (t + 1) * cash / std::pow(1 + y, t + 2);
  }
  EXPECT_NEAR(pv, price, 1e-8);
  EXPECT_NEAR(BondPriceAt(b, y, today, false), price, 1e-8);
  double macaulay = 0, modified = 0, convexity = 0;
  ASSERT_TRUE(BondDurations(b, price, today, false, macaulay, modified, convexity));
  EXPECT_NEAR(macaulay, weighted / price, 1e-8);
  EXPECT_NEAR(modified, weighted / price / (1 + y), 1e-8);
  EXPECT_NEAR(convexity, curved / price, 1e-6);
  // At par the yield is the coupon.
  EXPECT_NEAR(BondYieldAt(b, 100.0, today, false), 0.05, 1e-10);
}

// The semi-annual case settles between the coupons of December and June, so it covers a broken
// first period. For the notional bond an all-zero record is enough, because the 3 % and the five
// years do not come from it.
TEST(BondPricing, YieldAndPriceAgreeForEveryPaymentType) {
  const PackedDateTime today = Day(2025, 3, 15);
  // A year-long discount bond at 97 yields 100 / 97 - 1.
  EXPECT_NEAR(BondYieldAt(Bond(0, 20240315, 20260315, 0), 97.0, today, false), 100.0 / 97 - 1, 1e-10);
  struct Case {
    const char *what;
    BondData bond;
    double price;
  } cases[] = {
      {"semi-annual, mid-period", Bond(2, 20230601, 20330601, 2.8, 2), 101.35},
      {"at maturity", Bond(1, 20230101, 20280101, 3.2), 99.2},
      {"discount", Bond(0, 20240901, 20270901, 0), 93.4},
  };
  for (const Case &c : cases) {
    const double y = BondYieldAt(c.bond, c.price, today, false);
    ASSERT_TRUE(std::isfinite(y)) << c.what;
    EXPECT_NEAR(BondPriceAt(c.bond, y, today, false), c.price, 1e-8) << c.what;
  }
  // The notional bond of a future: 3 % for five years at par yields 3 %.
  EXPECT_NEAR(BondYieldAt(Bond(0, 0, 0, 0), 100.0, today, true), 0.03, 1e-10);
}

TEST(BondPricing, NoFigureWithoutTheRecordsData) {
  const PackedDateTime today = Day(2025, 3, 15);
  struct Case {
    const char *what;
    BondData bond;
    double price;
  } cases[] = {
      {"no maturity", Bond(2, 20200315, 0, 3), 100},
      {"matured", Bond(2, 20200315, 20250101, 3), 100},
      {"no value date", Bond(2, 0, 20300315, 3), 100},
      {"bad payment type", Bond(7, 20200315, 20300315, 3), 100},
      {"month 13", Bond(2, 20201315, 20300315, 3), 100},
      {"NaN price", Bond(2, 20200315, 20300315, 3), NAN},
      {"infinite price", Bond(2, 20200315, 20300315, 3), INFINITY},
  };
  for (const Case &c : cases) {
    // NaN compares unequal even to itself, so the missing figure has to be tested with isnan.
    EXPECT_TRUE(std::isnan(BondYieldAt(c.bond, c.price, today, false))) << c.what;
    double a = 0, b = 0, d = 0;
    EXPECT_FALSE(BondDurations(c.bond, c.price, today, false, a, b, d)) << c.what;
  }
}

TEST(BondPricing, NetBasisAndImpliedRepoByTheUsualFormulas) {
  // Settled on a coupon date (no accrued interest), delivered 73 days on,
  // before the next coupon: the accrued interest then is 5 x 73 / 365.
  const BondData b = Bond(2, 20240315, 20340315, 5.0);
  const PackedDateTime today = Day(2025, 3, 15);
  DeliveryInputs in;
  in.bondPrice = 103.2;
  in.futuresPrice = 98.5;
  in.factor = 1.0412;
  in.days = 73;
  in.rate = 0.02;
  // Accrued is 5 x 73 / 365 = 1.0. Carry is that less the financing of 103.2 at 2 % for 73 days,
  // 0.4128, which leaves 0.5872.
  const double accrued = 5.0 * 73 / 365;
  const double carry = accrued - in.bondPrice * in.rate * 73 / 365;
  // 103.2 - 98.5 x 1.0412 = 0.6418 is the gross basis; less the carry of 0.5872 the net basis is
  // 0.0546.
  EXPECT_NEAR(NetBasis(b, in, today), in.bondPrice - in.futuresPrice * in.factor - carry, 1e-9);
  // The gain 102.5582 + 1 - 103.2 = 0.3582 over 103.2 x 73 / 365 = 20.64 gives about 1.74 % a
  // year.
  const double repo = (in.futuresPrice * in.factor + accrued - in.bondPrice) / (in.bondPrice * 73 / 365);
  EXPECT_NEAR(ImpliedRepoRate(b, in, today), repo, 1e-9);
  // No delivery day, no factor, a NaN price: no figure.
  for (auto change : {+[](DeliveryInputs &d) { d.days = -1; }, +[](DeliveryInputs &d) { d.factor = 0; },
                      +[](DeliveryInputs &d) { d.futuresPrice = NAN; }}) {
    // A fresh copy per change, so that one broken field is not carried into the next round.
    DeliveryInputs broken = in;
    change(broken);
    EXPECT_TRUE(std::isnan(NetBasis(b, broken, today)));
    EXPECT_TRUE(std::isnan(ImpliedRepoRate(b, broken, today)));
  }
}

}  // namespace
