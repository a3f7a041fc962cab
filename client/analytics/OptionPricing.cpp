/*
 * Prices one option from plain numbers: PriceOption checks the inputs, takes the figures that need
 * no model, solves the volatility implied by the price and computes the greeks at it, or at the
 * given volatility when none was found. European options use closed forms; American ones use an
 * AmericanModel whose quotes are moved and put back. Each stage raises its own flag, so a failure
 * in a later one leaves the earlier figures usable. Exceptions from QuantLib are caught here and
 * do not reach the caller.
 */
#include "analytics/OptionPricing.h"

#include <cmath>
#include <limits>
#include <memory>

#include <ql/exercise.hpp>
#include <ql/math/solvers1d/brent.hpp>
#include <ql/instruments/payoffs.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/pricingengines/blackformula.hpp>
#include <ql/pricingengines/blackscholescalculator.hpp>
#include <ql/pricingengines/vanilla/baroneadesiwhaleyengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

namespace ql = QuantLib;

namespace {

constexpr double kMaxPrice = 1e9;
constexpr double kMaxYears = 50;
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The isfinite test turns away infinities as well as NaN.
bool Within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

// Price and volatility may be 0, which means none given; underlying, strike and time must be above
// zero because they are divided by or go into logarithms.
bool Sound(const OptionInputs &in) {
  return Within(in.underlying, 1e-12, kMaxPrice) && Within(in.strike, 1e-12, kMaxPrice) &&
         Within(in.years, 1e-9, kMaxYears) && Within(in.rate, -0.5, 1.0) && Within(in.dividend, -0.5, 1.0) &&
         Within(in.price, 0, kMaxPrice) && Within(in.volatility, 0, 10);
}

// With the carry equal to the rate, growth and discount cancel and the forward is the futures
// price itself.
double Carry(const OptionInputs &in) { return in.onFuture ? in.rate : in.dividend; }

// The American model's objects, built once for an option and bumped
// through their quotes. QuantLib measures time from its evaluation date:
// the expiry lies `days` after a fixed anchor, so that its time is days / 365.
class AmericanModel {
 public:
  // The curves and the volatility hold handles to the four quotes, so setting a quote makes the
  // next NPV compute afresh without rebuilding anything. The evaluation date is a QuantLib global,
  // and building a model sets it. The 0.2 only fills the volatility quote until Value or Greeks
  // sets it.
  AmericanModel(const OptionInputs &in, int days)
      : spot_(ql::ext::make_shared<ql::SimpleQuote>(in.underlying)),
        rate_(ql::ext::make_shared<ql::SimpleQuote>(in.rate)),
        carry_(ql::ext::make_shared<ql::SimpleQuote>(Carry(in))),
        vol_(ql::ext::make_shared<ql::SimpleQuote>(0.2)),
        onFuture_(in.onFuture) {
    const ql::DayCounter dc = ql::Actual365Fixed();
    ql::Settings::instance().evaluationDate() = kAnchor;
    ql::Handle<ql::YieldTermStructure> r(ql::ext::make_shared<ql::FlatForward>(kAnchor, ql::Handle<ql::Quote>(rate_), dc));
    ql::Handle<ql::YieldTermStructure> q(ql::ext::make_shared<ql::FlatForward>(kAnchor, ql::Handle<ql::Quote>(carry_), dc));
    ql::Handle<ql::BlackVolTermStructure> v(
        ql::ext::make_shared<ql::BlackConstantVol>(kAnchor, ql::NullCalendar(), ql::Handle<ql::Quote>(vol_), dc));
    // The process takes the dividend curve before the rate curve, so q stands ahead of r.
    process_ = ql::ext::make_shared<ql::BlackScholesMertonProcess>(ql::Handle<ql::Quote>(spot_), q, r, v);
    option_ = Make(in, days);
    // With a single day left there is no shorter option to build, and dayBefore_ stays null.
    if (days > 1) dayBefore_ = Make(in, days - 1);
  }

  double Value(double volatility) {
    vol_->setValue(volatility);
    return option_->NPV();
  }
  // QuantLib's own implied volatility of an American option prices on
  // finite differences; this one solves the engine that gives the value.
  double Implied(double price) {
    // The search starts at 0.25 and keeps to 0.005 to 4.0. A price with no root between these
    // makes Brent throw, which PriceOption takes as no implied volatility. The volatility quote is
    // left at the last trial value.
    ql::Brent solver;
    solver.setMaxEvaluations(200);
    return solver.solve([&](double v) { return Value(v) - price; }, 1e-12, 0.25, 0.005, 4.0);
  }

  // All greeks at `volatility`, by central differences (theta one day on).
  void Greeks(double volatility, double intrinsic, PricedOption &out) {
    // The step is one percent of the spot: at 100 the option is valued at 101 and 99, and delta is
    // the difference divided by 2.
    const double s = spot_->value(), h = s * 0.01;
    const double v0 = Value(volatility);
    spot_->setValue(s + h);
    const double up = option_->NPV();
    spot_->setValue(s - h);
    const double down = option_->NPV();
    // Each quote goes back to its own value before the next is moved; otherwise the later greeks
    // would be taken at a shifted point.
    spot_->setValue(s);
    out.delta = (up - down) / (2 * h);
    out.gamma = (up - 2 * v0 + down) / (h * h);
    vol_->setValue(volatility + 0.001);
    const double volUp = option_->NPV();
    // The floor keeps the lower volatility positive. The divisor below uses the distance really
    // moved: from 0.0005 the points are 0.0015 and 0.000001, not 0.002 apart.
    vol_->setValue(std::max(volatility - 0.001, 1e-6));
    const double volDown = option_->NPV();
    vol_->setValue(volatility);
    out.vega = (volUp - volDown) / (volatility + 0.001 - std::max(volatility - 0.001, 1e-6)) * 0.01;
    const double r = rate_->value(), q = carry_->value();
    const double dr = 1e-4;
    rate_->setValue(r + dr);
    // On a future the carry moves with the rate, so the forward stays put and rho shows the
    // discounting alone.
    if (onFuture_) carry_->setValue(q + dr);
    const double rateUp = option_->NPV();
    rate_->setValue(r - dr);
    if (onFuture_) carry_->setValue(q - dr);
    const double rateDown = option_->NPV();
    rate_->setValue(r);
    carry_->setValue(q);
    out.rho = (rateUp - rateDown) / (2 * dr) * 0.01;
    // On the last day the option's value tomorrow is taken as its intrinsic value.
    out.theta = (dayBefore_ ? dayBefore_->NPV() : intrinsic) - v0;
    out.value = v0;
  }

 private:
  ql::ext::shared_ptr<ql::VanillaOption> Make(const OptionInputs &in, int days) {
    auto payoff = ql::ext::make_shared<ql::PlainVanillaPayoff>(in.call ? ql::Option::Call : ql::Option::Put, in.strike);
    auto exercise = ql::ext::make_shared<ql::AmericanExercise>(kAnchor, kAnchor + days);
    auto option = ql::ext::make_shared<ql::VanillaOption>(payoff, exercise);
    // Both options share process_, so a moved quote reaches dayBefore_ as well.
    option->setPricingEngine(ql::ext::make_shared<ql::BaroneAdesiWhaleyApproximationEngine>(process_));
    return option;
  }

  static inline const ql::Date kAnchor = ql::Date(1, ql::January, 2001);
  ql::ext::shared_ptr<ql::SimpleQuote> spot_, rate_, carry_, vol_;
  ql::ext::shared_ptr<ql::BlackScholesMertonProcess> process_;
  ql::ext::shared_ptr<ql::VanillaOption> option_, dayBefore_;
  bool onFuture_;
};

// Rounding recovers the whole day count from days / 365, which may come back a hair below the
// integer; the minimum keeps the expiry after the anchor.
int Days(double years) { return std::max(1, static_cast<int>(std::lround(years * 365))); }

// European: the closed forms at a volatility.
struct European {
  // Example: underlying 100, rate 0.03, no dividend, one year gives discount 0.9704, growth 1 and
  // forward 103.05.
  European(const OptionInputs &in, double volatility)
      : discount(std::exp(-in.rate * in.years)),
        growth(std::exp(-Carry(in) * in.years)),
        forward(in.underlying * growth / discount),
        calc(in.call ? ql::Option::Call : ql::Option::Put, in.strike, in.underlying, growth,
             volatility * std::sqrt(in.years), discount) {}
  // Members are initialised in this order, and forward and calc use the ones before them, so the
  // order must stay.
  double discount, growth, forward;
  ql::BlackScholesCalculator calc;
};

void EuropeanGreeks(const OptionInputs &in, double volatility, PricedOption &out) {
  const European e(in, volatility);
  out.value = e.calc.value();
  out.delta = e.calc.delta();
  out.gamma = e.calc.gamma();
  out.theta = e.calc.thetaPerDay(in.years);
  // The calculator's vega is for a change of 1.00 in volatility; the factor brings it to one
  // point.
  out.vega = e.calc.vega(in.years) * 0.01;
  // On a future the rate moves the carry with it: the forward stays.
  const double rho = e.calc.rho(in.years) + (in.onFuture ? e.calc.dividendRho(in.years) : 0);
  out.rho = rho * 0.01;
}

}  // namespace

double OptionValue(const OptionInputs &in, double volatility) {
  // Unlike the inputs' own volatility, this one may not be 0.
  if (!Sound(in) || !Within(volatility, 1e-9, 10)) return kNoValue;
  try {
    if (in.american) return AmericanModel(in, Days(in.years)).Value(volatility);
    return European(in, volatility).calc.value();
  } catch (...) {
    return kNoValue;
  }
}

bool PriceOption(const OptionInputs &in, PricedOption &out) {
  out = PricedOption{};
  if (!Sound(in)) return false;
  const double s = in.underlying, k = in.strike;
  out.intrinsic = std::max(in.call ? s - k : k - s, 0.0);
  out.hasIntrinsic = true;
  // Example: a call at 7 with underlying 100 and strike 95 has intrinsic value 5, time value 2,
  // premium 2 percent and leverage about 14.3.
  if (in.price > 0) {
    out.timeValue = in.price - out.intrinsic;
    out.premiumRate = (in.call ? k + in.price - s : s - k + in.price) / s * 100;
    out.leverage = s / in.price;
    out.hasPriceFigures = true;
  }
  std::unique_ptr<AmericanModel> american;
  try {
    if (in.american) american = std::make_unique<AmericanModel>(in, Days(in.years));
  } catch (...) {
    // Without a model the intrinsic value and the price figures still stand, so the result remains
    // true.
    return true;
  }
  if (in.price > 0) {
    try {
      double implied = 0;
      if (american) {
        implied = american->Implied(in.price);
      } else {
        // The 0.2 has no effect on the result: only the forward and the discount are used, and
        // neither depends on volatility.
        const European e(in, 0.2);
        // The solver gives the deviation over the option's whole life, so it is divided by the
        // root of the time: 0.1 over a quarter of a year is 0.2 a year.
        implied = ql::blackFormulaImpliedStdDev(in.call ? ql::Option::Call : ql::Option::Put, k, e.forward, in.price,
                                                e.discount, 0.0, ql::Null<ql::Real>(), 1e-12, 200) /
                  std::sqrt(in.years);
      }
      out.hasImplied = std::isfinite(implied) && implied > 0;
      if (out.hasImplied) out.implied = implied;
    } catch (...) {
      // A price outside the model's bounds has no implied volatility.
    }
  }
  const double volatility = out.hasImplied ? out.implied : in.volatility;
  // With neither an implied nor a given volatility there are no greeks, but the figures above are
  // kept.
  if (volatility <= 0) return true;
  try {
    if (american) american->Greeks(volatility, out.intrinsic, out);
    else EuropeanGreeks(in, volatility, out);
    out.hasGreeks = std::isfinite(out.delta) && std::isfinite(out.gamma) && std::isfinite(out.theta) &&
                    std::isfinite(out.vega) && std::isfinite(out.rho);
  } catch (...) {
    out.hasGreeks = false;
  }
  if (out.hasGreeks && in.price > 0) out.realLeverage = std::fabs(out.delta) * s / in.price;
  return true;
}

bool HistoricalVolatility(const double *closes, int count, int days, double &out) {
  // Returns are taken between neighbours, so `days` of them need one close more, and the division
  // by days - 1 needs at least two.
  if (!closes || days < 2 || count < days + 1) return false;
  // The newest closes are at the end: with 100 closes and 20 days the window is indexes 79 to 99.
  const double *first = closes + (count - days - 1);
  double sum = 0, squares = 0;
  for (int i = 1; i <= days; ++i) {
    if (!Within(first[i - 1], 1e-12, 1e12) || !Within(first[i], 1e-12, 1e12)) return false;
    const double r = std::log(first[i] / first[i - 1]);
    sum += r;
    squares += r * r;
  }
  const double mean = sum / days;
  const double variance = (squares - days * mean * mean) / (days - 1);
  // Rounding can bring the variance of nearly equal returns just below zero, where the root would
  // be NaN.
  out = std::sqrt(std::max(variance, 0.0) * 252);
  return std::isfinite(out);
}
