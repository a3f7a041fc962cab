/*
 * Checks option values, greeks, implied volatility and historical volatility against formulas
 * written out in the test. For European options Bsm supplies the expected figures, and its value
 * is fed back as the market price so that the volatility can be recovered. American options have
 * no such closed formula here, so they are held between bounds and must reprice themselves. The
 * remaining tests cover refused input and the flags that say which figures were filled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analytics/OptionPricing.h"

namespace {

// The textbook Black-Scholes-Merton formulas, written out here.
double N(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
// The density of the normal distribution, not its cumulative function, which is N above.
double Phi(double x) { return std::exp(-x * x / 2) / std::sqrt(2 * M_PI); }

// Theta is per calendar day, and vega and rho are per percentage point, hence the divisions by 365
// and 100 in Bsm.
struct Textbook {
  double value, delta, gamma, thetaPerDay, vegaPerPoint, rhoPerPoint;
};

Textbook Bsm(bool call, double s, double k, double t, double r, double q, double v) {
  const double d1 = (std::log(s / k) + (r - q + v * v / 2) * t) / (v * std::sqrt(t)), d2 = d1 - v * std::sqrt(t);
  const double dq = std::exp(-q * t), dr = std::exp(-r * t);
  Textbook b{};
  // The loss of time value is the same for call and put; the interest and dividend terms added to
  // it change sign between them.
  const double decay = -s * dq * Phi(d1) * v / (2 * std::sqrt(t));
  if (call) {
    b.value = s * dq * N(d1) - k * dr * N(d2);
    b.delta = dq * N(d1);
    b.thetaPerDay = (decay - r * k * dr * N(d2) + q * s * dq * N(d1)) / 365;
    b.rhoPerPoint = k * t * dr * N(d2) / 100;
  } else {
    b.value = k * dr * N(-d2) - s * dq * N(-d1);
    b.delta = -dq * N(-d1);
    b.thetaPerDay = (decay + r * k * dr * N(-d2) - q * s * dq * N(-d1)) / 365;
    b.rhoPerPoint = -k * t * dr * N(-d2) / 100;
  }
  b.gamma = dq * Phi(d1) / (s * v * std::sqrt(t));
  b.vegaPerPoint = s * dq * Phi(d1) * std::sqrt(t) / 100;
  return b;
}

// Price, volatility, exercise style and the futures flag keep their defaults; a test that needs
// them sets them afterwards.
OptionInputs Inputs(bool call, double s, double k, double t, double r, double q) {
  OptionInputs in;
  in.call = call;
  in.underlying = s;
  in.strike = k;
  in.years = t;
  in.rate = r;
  in.dividend = q;
  return in;
}

// The points mix calls and puts, in and out of the money, with underlyings from 2.85 to 3900, so
// that a tolerance suited to one price scale only would show up.
struct Point {
  bool call;
  double s, k, t, r, q, v;
} const kPoints[] = {
    {true, 2.85, 2.80, 30 / 365.0, 0.02, 0.00, 0.22},  {false, 2.85, 2.95, 30 / 365.0, 0.02, 0.00, 0.22},
    {true, 100, 120, 1.0, 0.05, 0.02, 0.35},            {false, 100, 80, 0.5, 0.01, 0.03, 0.15},
    {true, 3900, 3900, 91 / 365.0, 0.025, 0.01, 0.18},
};

TEST(OptionPricing, EuropeanFiguresMatchTheTextbookAndTheImpliedVolatilityReprices) {
  for (const Point &p : kPoints) {
    const Textbook b = Bsm(p.call, p.s, p.k, p.t, p.r, p.q, p.v);
    OptionInputs in = Inputs(p.call, p.s, p.k, p.t, p.r, p.q);
    // With the textbook value as the price, the solver has to find the volatility p.v again; the
    // greeks below are then those at that volatility.
    in.price = b.value;
    PricedOption f;
    ASSERT_TRUE(PriceOption(in, f));
    ASSERT_TRUE(f.hasImplied && f.hasGreeks && f.hasPriceFigures) << p.s << " " << p.k;
    EXPECT_NEAR(f.implied, p.v, 1e-8);
    EXPECT_NEAR(OptionValue(in, f.implied), b.value, 1e-8);
    EXPECT_NEAR(f.delta, b.delta, 1e-7);
    // The tolerance is relative with a small absolute floor, because gamma differs by orders of
    // magnitude between an underlying of 2.85 and one of 3900.
    EXPECT_NEAR(f.gamma, b.gamma, 1e-7 * b.gamma + 1e-12);
    EXPECT_NEAR(f.theta, b.thetaPerDay, 1e-7 * std::fabs(b.thetaPerDay) + 1e-12);
    EXPECT_NEAR(f.vega, b.vegaPerPoint, 1e-7 * b.vegaPerPoint + 1e-12);
    EXPECT_NEAR(f.rho, b.rhoPerPoint, 1e-7 * std::fabs(b.rhoPerPoint) + 1e-12);
    const double intrinsic = std::max(p.call ? p.s - p.k : p.k - p.s, 0.0);
    EXPECT_DOUBLE_EQ(f.intrinsic, intrinsic);
    EXPECT_NEAR(f.timeValue, b.value - intrinsic, 1e-12);
    EXPECT_NEAR(f.leverage, p.s / b.value, 1e-9);
    // The plain leverage times the size of delta.
    EXPECT_NEAR(f.realLeverage, std::fabs(b.delta) * p.s / b.value, 1e-6);
    const double breakEven = p.call ? p.k + b.value : p.k - b.value;
    // The move to break-even in percent of the underlying. For the put with underlying 100 and
    // strike 80 it is 20 plus the option's value.
    EXPECT_NEAR(f.premiumRate, (p.call ? breakEven - p.s : p.s - breakEven) / p.s * 100, 1e-9);
  }
}

TEST(OptionPricing, PutCallParityAndBlacksFormulaOnAFuture) {
  for (const Point &p : kPoints) {
    const double c = OptionValue(Inputs(true, p.s, p.k, p.t, p.r, p.q), p.v);
    const double put = OptionValue(Inputs(false, p.s, p.k, p.t, p.r, p.q), p.v);
    // Call less put equals the discounted underlying less the discounted strike at whatever
    // volatility, so this also catches an error that call and put share.
    EXPECT_NEAR(c - put, p.s * std::exp(-p.q * p.t) - p.k * std::exp(-p.r * p.t), 1e-9);
  }
  // Black (1976): e^-rT (F N(d1) - K N(d2)); the futures rho is -T x value.
  const double f = 72450, k = 73000, t = 60 / 365.0, r = 0.02, v = 0.2;
  const double d1 = (std::log(f / k) + v * v / 2 * t) / (v * std::sqrt(t)), d2 = d1 - v * std::sqrt(t);
  const double black = std::exp(-r * t) * (f * N(d1) - k * N(d2));
  // The 0.07 has to be ignored: the expected value in black contains no dividend.
  OptionInputs in = Inputs(true, f, k, t, r, 0.07);  // a dividend is no part of a future's carry
  in.onFuture = true;
  in.price = black;
  PricedOption out;
  ASSERT_TRUE(PriceOption(in, out));
  EXPECT_NEAR(out.implied, v, 1e-8);
  EXPECT_NEAR(out.delta, std::exp(-r * t) * N(d1), 1e-8);
  // On a future the rate enters only through the discount factor, so the derivative is -T times
  // the value, taken per percentage point.
  EXPECT_NEAR(out.rho, -t * black / 100, 1e-6);
}

TEST(OptionPricing, AmericanLiesBetweenTheEuropeanAndTheIntrinsicValueAndReprices) {
  for (const Point &p : kPoints)
    for (bool onFuture : {false, true}) {
      OptionInputs in = Inputs(p.call, p.s, p.k, p.t, p.r, p.q);
      in.onFuture = onFuture;
      // Taken before the american flag is set, so both values come from otherwise equal inputs.
      const double european = OptionValue(in, p.v);
      in.american = true;
      const double american = OptionValue(in, p.v);
      EXPECT_GE(american, european - 1e-9) << p.s << " " << p.k;
      // Early exercise is worth the intrinsic value at once, so the American value cannot fall
      // below it.
      EXPECT_GE(american, std::max(p.call ? p.s - p.k : p.k - p.s, 0.0) - 1e-9);
      // Never above what the underlying or the strike is worth.
      EXPECT_LE(american, p.call ? p.s : p.k);
      in.price = american;
      PricedOption f;
      ASSERT_TRUE(PriceOption(in, f));
      ASSERT_TRUE(f.hasImplied && f.hasGreeks);
      EXPECT_NEAR(OptionValue(in, f.implied), american, 1e-6);
      // Wider than for the European options, where the volatility has to come back within 1e-8.
      EXPECT_NEAR(f.implied, p.v, 1e-4);
      EXPECT_EQ(f.delta > 0, p.call);
      EXPECT_GT(f.gamma, 0);
      EXPECT_GT(f.vega, 0);
    }
}

TEST(OptionPricing, RefusesWhatHasNoFigure) {
  const OptionInputs good = Inputs(true, 2.85, 2.8, 0.1, 0.02, 0);
  struct Case {
    const char *what;
    OptionInputs in;
  } cases[] = {
      {"no underlying", Inputs(true, 0, 2.8, 0.1, 0.02, 0)},
      {"NaN strike", Inputs(true, 2.85, NAN, 0.1, 0.02, 0)},
      {"infinite price", Inputs(true, 2.85, 2.8, 0.1, 0.02, 0)},
      {"expired", Inputs(true, 2.85, 2.8, 0, 0.02, 0)},
      {"huge underlying", Inputs(true, 1e300, 2.8, 0.1, 0.02, 0)},
      {"NaN rate", Inputs(true, 2.85, 2.8, 0.1, NAN, 0)},
  };
  // Inputs takes no price, so the third case gets its infinite one here; the index has to follow
  // if the cases are reordered.
  cases[2].in.price = INFINITY;
  for (const Case &c : cases) {
    PricedOption f;
    f.delta = 42;
    EXPECT_FALSE(PriceOption(c.in, f)) << c.what;
    EXPECT_FALSE(f.hasIntrinsic || f.hasGreeks || f.hasImplied) << c.what;
    // This holds for the infinite price too, although a value from a given volatility does not
    // depend on the price.
    EXPECT_TRUE(std::isnan(OptionValue(c.in, 0.2))) << c.what;
  }
  // Without a price: the intrinsic value only; no greeks without a volatility.
  PricedOption f;
  ASSERT_TRUE(PriceOption(good, f));
  EXPECT_TRUE(f.hasIntrinsic);
  EXPECT_FALSE(f.hasPriceFigures || f.hasImplied || f.hasGreeks);
  // A price below the intrinsic value has no implied volatility; the greeks
  // then come from the volatility given.
  OptionInputs cheap = good;
  // The intrinsic value is 2.85 - 2.8 = 0.05, so no volatility can explain a price of 0.01.
  cheap.price = 0.01;
  cheap.volatility = 0.25;
  ASSERT_TRUE(PriceOption(cheap, f));
  EXPECT_FALSE(f.hasImplied);
  EXPECT_TRUE(f.hasGreeks);
  EXPECT_NEAR(f.delta, Bsm(true, 2.85, 2.8, 0.1, 0.02, 0, 0.25).delta, 1e-9);
}

// Six returns need seven closes. The eighth and oldest, 50, would add a return of ln 2 and spoil
// the result if the window reached back to it.
TEST(OptionPricing, HistoricalVolatilityIsTheAnnualisedDeviationOfDayReturns) {
  const std::vector<double> returns = {0.01, -0.02, 0.015, 0.003, -0.007, 0.012};
  std::vector<double> closes = {50.0};  // an older close the window leaves out
  closes.push_back(100.0);
  for (double r : returns) closes.push_back(closes.back() * std::exp(r));
  double mean = 0;
  for (double r : returns) mean += r / returns.size();
  double squares = 0;
  for (double r : returns) squares += (r - mean) * (r - mean);
  // The sample deviation, divided by n - 1, scaled to a year of 252 trading days.
  const double expected = std::sqrt(squares / (returns.size() - 1) * 252);
  double out = 0;
  ASSERT_TRUE(HistoricalVolatility(closes.data(), static_cast<int>(closes.size()), 6, out));
  EXPECT_NEAR(out, expected, 1e-12);
  // Eight returns would need nine closes, and there are eight.
  EXPECT_FALSE(HistoricalVolatility(closes.data(), static_cast<int>(closes.size()), 8, out)) << "too few days";
  // Index 4 lies inside the window of the last seven closes, and a logarithm of a ratio with 0 is
  // not finite.
  closes[4] = 0;
  EXPECT_FALSE(HistoricalVolatility(closes.data(), static_cast<int>(closes.size()), 6, out)) << "a close of 0";
  closes[4] = NAN;
  EXPECT_FALSE(HistoricalVolatility(closes.data(), static_cast<int>(closes.size()), 6, out)) << "a NaN close";
}

}  // namespace
