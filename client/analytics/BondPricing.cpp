/*
 * Turns a bond record into QuantLib cash flows and reads yields, prices, durations and delivery
 * figures off them. The public functions share one path: a range check on the inputs, Build to
 * fill a Priced with the bond and its conventions, then QuantLib calls that take those same
 * conventions. QuantLib reports trouble by throwing, so these calls sit in try blocks and a
 * failure comes out as NaN or false. No bond is kept between calls.
 */
#include "analytics/BondPricing.h"

#include <cmath>
#include <limits>
#include <memory>

#include <ql/cashflows/coupon.hpp>
#include <ql/cashflows/fixedratecoupon.hpp>
#include <ql/cashflows/simplecashflow.hpp>
#include <ql/instruments/bonds/fixedratebond.hpp>
#include <ql/instruments/bonds/zerocouponbond.hpp>
#include <ql/interestrate.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/schedule.hpp>

#include "analytics/BondsDataCenter.h"

namespace ql = QuantLib;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

bool Within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

// YYYYMMDD within QuantLib's years; a null date otherwise.
ql::Date FromYmd(uint32_t ymd) {
  const int y = static_cast<int>(ymd / 10000), m = static_cast<int>(ymd / 100 % 100), d = static_cast<int>(ymd % 100);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1901 || y > 2199 || m < 1 || m > 12 || d < 1) return ql::Date();
  // The day is checked here because QuantLib's Date constructor throws on an impossible one, and
  // Build converts the settlement day outside its try block. 20230229 finds 29 > 28 and gives the
  // null date; 20240229 passes, as the leap year raises the limit to 29.
  if (d > kDays[m - 1] + (m == 2 && ql::Date::isLeap(y) ? 1 : 0)) return ql::Date();
  return ql::Date(d, static_cast<ql::Month>(m), y);
}

ql::Date FromPacked(PackedDateTime day) {
  return FromYmd(PackedYear(day) * 10000 + PackedMonth(day) * 100 + PackedDay(day));
}

ql::Frequency CouponFrequency(int perYear) {
  switch (perYear) {
    case 2: return ql::Semiannual;
    case 4: return ql::Quarterly;
    case 12: return ql::Monthly;
    default: return ql::Annual;
  }
}

// The bond's cash flows with the conventions of its yields.
struct Priced {
  std::unique_ptr<ql::Bond> bond;
  ql::DayCounter dayCounter;
  ql::Frequency frequency = ql::Annual;
  ql::Date settlement;
};

// After false, `out` may be half filled with a null bond, so callers must stop there.
bool Build(const BondData &data, PackedDateTime day, bool notional, Priced &out) {
  out.settlement = FromPacked(day);
  if (out.settlement == ql::Date()) return false;
  // Percent becomes a fraction, 3 giving 0.03. A rate of 0 or less, or of 100 or more, falls back
  // to 0.03 for a notional bond and otherwise to -1, which the two interest-bearing cases below
  // refuse and the discount case does not read.
  const double coupon = data.couponRate > 0 && data.couponRate < 100 ? data.couponRate / 100 : (notional ? 0.03 : -1);
  try {
    if (notional) {
      const double term = Within(data.term, 0.5, 50) ? data.term : 5.0;
      const ql::Date maturity = out.settlement + ql::Period(static_cast<int>(std::lround(term * 12)), ql::Months);
      out.dayCounter = ql::ActualActual(ql::ActualActual::ISMA);
      const ql::Schedule schedule(out.settlement, maturity, ql::Period(ql::Annual), ql::NullCalendar(), ql::Unadjusted,
                                  ql::Unadjusted, ql::DateGeneration::Backward, false);
      out.bond = std::make_unique<ql::FixedRateBond>(0, 100.0, schedule, std::vector<ql::Rate>{coupon}, out.dayCounter,
                                                     ql::Unadjusted);
      return true;
    }
    const ql::Date maturity = FromYmd(data.maturityDate);
    ql::Date start = FromYmd(data.valueDate);
    if (start == ql::Date()) start = FromYmd(data.issueDate);
    if (maturity == ql::Date() || maturity <= out.settlement) return false;
    switch (data.paymentType) {
      case 0:
        out.dayCounter = ql::ActualActual(ql::ActualActual::ISDA);
        out.bond = std::make_unique<ql::ZeroCouponBond>(0, ql::NullCalendar(), 100.0, maturity, ql::Unadjusted, 100.0, start);
        return true;
      case 1: {
        if (start == ql::Date() || start >= maturity || coupon < 0) return false;
        // Principal and simple interest for the whole life, paid at maturity.
        out.dayCounter = ql::ActualActual(ql::ActualActual::ISDA);
        // The principal must stay last: this Bond constructor takes the final flow as the
        // redemption. At 3 % over two full years the coupon is 6, so 106 is paid in all.
        const ql::Leg flows{ql::ext::make_shared<ql::FixedRateCoupon>(
                                maturity, 100.0, ql::InterestRate(coupon, out.dayCounter, ql::Simple, ql::Annual), start,
                                maturity),
                            ql::ext::make_shared<ql::SimpleCashFlow>(100.0, maturity)};
        out.bond = std::make_unique<ql::Bond>(0, ql::NullCalendar(), 100.0, maturity, start, flows);
        return true;
      }
      case 2: {
        if (start == ql::Date() || start >= maturity || coupon < 0) return false;
        out.frequency = CouponFrequency(data.couponsPerYear);
        out.dayCounter = ql::ActualActual(ql::ActualActual::ISMA);
        const ql::Schedule schedule(start, maturity, ql::Period(out.frequency), ql::NullCalendar(), ql::Unadjusted,
                                    ql::Unadjusted, ql::DateGeneration::Backward, false);
        out.bond = std::make_unique<ql::FixedRateBond>(0, 100.0, schedule, std::vector<ql::Rate>{coupon}, out.dayCounter,
                                                       ql::Unadjusted);
        return true;
      }
      default: return false;
    }
  } catch (...) {
    return false;
  }
}

// Solves by iteration, to 1e-12 within 200 steps; QuantLib throws when it finds no yield, so call
// this inside a try block.
double Yield(const Priced &p, double cleanPrice) {
  return ql::BondFunctions::yield(*p.bond, cleanPrice, p.dayCounter, ql::Compounded, p.frequency, p.settlement, 1e-12,
                                  200);
}

// Accrued interest at a day and the coupons paid after today up to it, each
// with the days from its payment to that day.
struct Income {
  double accruedToday = 0, accruedThen = 0, coupons = 0, couponDays = 0;
};
Income IncomeTo(const Priced &p, const ql::Date &then) {
  Income in;
  in.accruedToday = ql::BondFunctions::accruedAmount(*p.bond, p.settlement);
  in.accruedThen = ql::BondFunctions::accruedAmount(*p.bond, then);
  for (const auto &flow : p.bond->cashflows()) {
    const ql::Date paid = flow->date();
    // A coupon paid on the settlement day is left out; one paid on the day `then` counts, with
    // zero days. The cast to Coupon keeps the repayment of principal out of the sum.
    if (paid > p.settlement && paid <= then && ql::ext::dynamic_pointer_cast<ql::Coupon>(flow)) {
      in.coupons += flow->amount();
      // Amount times days: 1.5 paid 30 days before `then` adds 45.
      in.couponDays += flow->amount() * (then - paid);
    }
  }
  return in;
}

// These ranges also catch missing data: a price or factor of 0 and the -1 for no delivery day all
// fail.
bool SoundDelivery(const DeliveryInputs &in) {
  return Within(in.bondPrice, 1, 1000) && Within(in.futuresPrice, 1, 1000) && Within(in.factor, 0.01, 10) &&
         in.days > 0 && in.days <= 3660 && Within(in.rate, -0.5, 1);
}

}  // namespace

double BondYieldAt(const BondData &bond, double cleanPrice, PackedDateTime day, bool notional) {
  Priced p;
  if (!Within(cleanPrice, 0.01, 10000) || !Build(bond, day, notional, p)) return kNoValue;
  try {
    return Yield(p, cleanPrice);
  } catch (...) {
    return kNoValue;
  }
}

double BondPriceAt(const BondData &bond, double yield, PackedDateTime day, bool notional) {
  Priced p;
  if (!Within(yield, -0.99, 10) || !Build(bond, day, notional, p)) return kNoValue;
  try {
    return ql::BondFunctions::cleanPrice(*p.bond, yield, p.dayCounter, ql::Compounded, p.frequency, p.settlement);
  } catch (...) {
    return kNoValue;
  }
}

// The yield is solved first, and both durations and the convexity are taken at it. The outputs may
// already be written when this returns false, so the caller has to discard them.
bool BondDurations(const BondData &bond, double cleanPrice, PackedDateTime day, bool notional, double &macaulay,
                   double &modified, double &convexity) {
  Priced p;
  if (!Within(cleanPrice, 0.01, 10000) || !Build(bond, day, notional, p)) return false;
  try {
    const double y = Yield(p, cleanPrice);
    macaulay = ql::BondFunctions::duration(*p.bond, y, p.dayCounter, ql::Compounded, p.frequency, ql::Duration::Macaulay,
                                           p.settlement);
    modified = ql::BondFunctions::duration(*p.bond, y, p.dayCounter, ql::Compounded, p.frequency, ql::Duration::Modified,
                                           p.settlement);
    convexity = ql::BondFunctions::convexity(*p.bond, y, p.dayCounter, ql::Compounded, p.frequency, p.settlement);
    return std::isfinite(macaulay) && std::isfinite(modified) && std::isfinite(convexity);
  } catch (...) {
    return false;
  }
}

double NetBasis(const BondData &bond, const DeliveryInputs &in, PackedDateTime today) {
  Priced p;
  if (!SoundDelivery(in) || !Build(bond, today, false, p)) return kNoValue;
  try {
    const Income income = IncomeTo(p, p.settlement + in.days);
    const double dirty = in.bondPrice + income.accruedToday;
    // With a price of 100, accrued interest going from 1 to 1.6, no coupon, a rate of 0.02 and 73
    // days, carry is 0.6 - 101 x 0.02 x 0.2 = 0.196. A future at 98 with factor 1.02 gives a gross
    // basis of 0.04 and so a net basis of -0.156.
    const double carry =
        (income.accruedThen - income.accruedToday + income.coupons) - dirty * in.rate * in.days / 365.0;
    return in.bondPrice - in.futuresPrice * in.factor - carry;
  } catch (...) {
    return kNoValue;
  }
}

double ImpliedRepoRate(const BondData &bond, const DeliveryInputs &in, PackedDateTime today) {
  Priced p;
  if (!SoundDelivery(in) || !Build(bond, today, false, p)) return kNoValue;
  try {
    const Income income = IncomeTo(p, p.settlement + in.days);
    const double dirty = in.bondPrice + income.accruedToday;
    const double invoice = in.futuresPrice * in.factor + income.accruedThen;
    // The money tied up, weighted by years; coupons received on the way reduce it. The numbers
    // traced in NetBasis give 101 x 0.2 = 20.2, an invoice of 101.56 and a rate of 0.56 / 20.2,
    // about 0.0277.
    const double base = dirty * in.days / 365.0 - income.couponDays / 365.0;
    if (!(base > 0)) return kNoValue;
    return (invoice + income.coupons - dirty) / base;
  } catch (...) {
    return kNoValue;
  }
}
