/*
 * Works out day counts, coupon schedules, prices, yields and duration, turning YYYYMMDD numbers
 * into packed dates and back as it goes. CalcPrevCoupon walks the schedule from the value date;
 * its result feeds CalcNextCoupon and CountBondPayments, whose days and payment count go into
 * BondPriceFromYield. The yield solvers bisect on price, which falls as the yield rises, and
 * CalcBondDuration discounts its flows at the yield found. For payment types 0 and 1 CalcBondYield
 * reads the stored daysToMaturity, so CalcBondFigures has to fill that first.
 */
#include "marketdata/BondCalc.h"

#include <cmath>

#include "foundation/AddOneMonth.h"
#include "platform/win/WinTime.h"
#include "foundation/PackedDateSteps.h"

namespace {

constexpr int kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of a 365-day year before each month; entry 0 is padding, and March gives 31 + 28 = 59.
constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kMaxRounds = 101;
constexpr double kTolerance = 0.000001;
constexpr int kMaxFlows = 120;
// Far beyond any real schedule; a damaged record must not loop for ever.
constexpr int kMaxScheduleSteps = 12 * 200;

// The low 11 bits hold the time of day; the day of the month starts at bit 11.
PackedDateTime DateOnly(PackedDateTime v) { return v & ~0x7FFu; }

bool ValidDay(PackedDateTime v) {
  int month = static_cast<int>(PackedMonth(v)), day = static_cast<int>(PackedDay(v));
  // Tested before MonthLength gets the month; CountBondDays also relies on this to keep its
  // kMonthDays indexes within 1 to 12.
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= MonthLength(static_cast<int>(PackedYear(v)), month);
}

// Four payments a year give a step of 3 months. No payments, or more than 12, give 1, so the step
// is at least one month.
int StepMonths(const BONDINFO &bond) {
  int step = bond.paymentsPerYear > 0 ? 12 / bond.paymentsPerYear : 1;
  return step > 0 ? step : 1;
}

// Moves on by whole months; false when the date could not step.
bool AddMonths(PackedDateTime &value, int months) {
  PackedDateTime before = value;
  for (int i = 0; i < months; ++i) AddOneMonth(value);
  return value != before;
}

// A day cut by a short month goes back to the schedule's own day where the
// month allows it.
void RestoreDay(PackedDateTime &value, uint32_t day) {
  if (PackedDay(value) >= day) return;
  // Sets the wanted day first, then lowers it until the month accepts it: a wanted 31 in April
  // ends at 30.
  value = (value & ~(0x1Fu << 11)) | (day & 0x1F) << 11;
  while (!IsValidPackedDateTime(value) && PackedDay(value) > 1) value -= 1u << 11;
}

// Time in years of the k-th coupon after the next one: days 73, k 1 and f 2 give (73 + 182.5) /
// 365 = 0.7.
double CouponFlowTime(double days, int k, int f) { return (days + k * 365.0 / f) / 365.0; }

}  // namespace

PackedDateTime YmdToPacked(uint32_t ymd) { return MakePackedDateTime(ymd / 10000, ymd / 100 % 100, ymd % 100, 0, 0); }

uint32_t PackedToYmd(PackedDateTime value) {
  return PackedYear(value) * 10000 + PackedMonth(value) * 100 + PackedDay(value);
}

PackedDateTime LocalToday() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return MakePackedDateTime(t.wYear, t.wMonth, t.wDay, 0, 0);
}

int32_t CountBondDays(PackedDateTime a, PackedDateTime b) {
  if (!ValidDay(a) || !ValidDay(b) || DateOnly(b) < DateOnly(a)) return -1;
  int ma = static_cast<int>(PackedMonth(a)), mb = static_cast<int>(PackedMonth(b));
  int da = static_cast<int>(PackedDay(a)), db = static_cast<int>(PackedDay(b));
  if (ma == 2 && da == 29) da = 28;
  if (mb == 2 && db == 29) db = 28;
  // Whole years count 365 days, then the months between are added or taken off. From 31 January to
  // 1 March of one year this gives 31 + 28 + (1 - 31) = 29, leap year or not.
  int days = 365 * (static_cast<int>(PackedYear(b)) - static_cast<int>(PackedYear(a)));
  for (int m = ma; m < mb; ++m) days += kMonthDays[m];
  for (int m = ma; m > mb; --m) days -= kMonthDays[m - 1];
  days += db - da;
  return static_cast<uint16_t>(days);
}

int32_t CountBondDaysYmd(uint32_t a, uint32_t b) {
  if (a >= b) return 0;
  return static_cast<int16_t>(CountBondDays(YmdToPacked(a), YmdToPacked(b)));
}

int32_t DaysBetweenNoLeap(PackedDateTime a, PackedDateTime b) {
  if (a >= b) return 0;
  int ma = static_cast<int>(PackedMonth(a)), mb = static_cast<int>(PackedMonth(b));
  if (ma < 1 || ma > 12 || mb < 1 || mb > 12) return 0;
  int da = static_cast<int>(PackedDay(a));
  // Between different years 29 February counts as the 28th, so from there to 28 February of the
  // next year is 365 days.
  if (PackedYear(a) != PackedYear(b) && da > kMonthDays[ma]) da = kMonthDays[ma];
  return 365 * (static_cast<int>(PackedYear(b)) - static_cast<int>(PackedYear(a))) +
         (kDaysBefore[mb] + static_cast<int>(PackedDay(b))) - (kDaysBefore[ma] + da);
}

uint32_t CalcPrevCoupon(const BONDINFO &bond, PackedDateTime date, bool asDate) {
  if (bond.code[0] == '\0') return 0;
  PackedDateTime valueDate = YmdToPacked(bond.valueDate);
  date = DateOnly(date);
  if (date < valueDate) return 0;
  if (bond.paymentsPerYear == 0) return asDate ? bond.valueDate : static_cast<uint32_t>(DaysBetweenNoLeap(valueDate, date));

  int step = StepMonths(bond);
  PackedDateTime previous = valueDate, current = valueDate;
  // Leaves previous at the last schedule date before date: value date 20200115, two payments a
  // year and date 20210301 give 20210115. On a coupon date the earlier coupon is returned, so that
  // day still belongs to the period it ends. On the value date itself the loop does not run.
  for (int n = 0; current < date && n < kMaxScheduleSteps; ++n) {
    previous = current;
    if (!AddMonths(current, step)) break;
  }
  RestoreDay(previous, PackedDay(valueDate));
  uint32_t ymd = PackedToYmd(previous);
  return asDate ? ymd : static_cast<uint32_t>(CountBondDaysYmd(ymd, PackedToYmd(date)));
}

uint32_t CalcNextCoupon(uint32_t prevCoupon, const BONDINFO &bond, PackedDateTime date, bool asDate) {
  if (bond.code[0] == '\0') return 0;
  if (bond.paymentsPerYear == 0) {
    if (asDate) return bond.maturityDate;
    return static_cast<uint32_t>(DaysBetweenNoLeap(DateOnly(date), YmdToPacked(bond.maturityDate)));
  }
  // Takes one step from prevCoupon without a look at the maturity, so the result can lie beyond
  // it; CalcBondFigures tests for that.
  PackedDateTime previous = YmdToPacked(prevCoupon), next = previous;
  AddMonths(next, StepMonths(bond));
  RestoreDay(next, PackedDay(previous));
  uint32_t ymd = PackedToYmd(next);
  return asDate ? ymd : static_cast<uint32_t>(CountBondDaysYmd(PackedToYmd(DateOnly(date)), ymd));
}

int32_t CountBondPayments(uint32_t prevCoupon, const BONDINFO &bond) {
  PackedDateTime maturity = YmdToPacked(bond.maturityDate), current = YmdToPacked(prevCoupon);
  int step = StepMonths(bond);
  int steps = 0;
  while (current < maturity && steps < kMaxScheduleSteps) {
    if (!AddMonths(current, step)) break;
    ++steps;
  }
  // A last step beyond the maturity is taken back unless it is the first: from 20240115 with
  // yearly payments, maturity 20251001 takes 2 steps and gives 1.
  if (steps > 1 && current > maturity) --steps;
  return steps;
}

double NotionalBondPrice(double face, double coupon, double yield) {
  double v = 1 + yield;
  return coupon / v + coupon / (v * v) + coupon / std::pow(v, 3) + coupon / std::pow(v, 4) +
         (coupon + face) / std::pow(v, 5);
}

// For n of 2 or more this discounts n flows: a part coupon for the days to the next date, n - 2
// full coupons, then the last coupon with the face value. Exponents count periods of 1 / f year.
// With f 2, 73 days and n 3 the flows fall at 0.2, 0.7 and 1.2 years.
double BondPriceFromYield(double face, double coupon, double yield, double days, int f, int n) {
  if (coupon < 0.0001) return 0;
  if (f < 1) f = 1;
  double v = 1 + yield / f;
  double price = coupon * days / 365 / std::pow(v, f * days / 365);
  double t = days / 365;
  for (int k = 1; k <= n - 2; ++k) {
    t = CouponFlowTime(days, k, f);
    price += coupon / f / std::pow(v, f * t);
  }
  // t still holds the time of the latest coupon added, so the final payment falls one period after
  // it.
  t += 1.0 / f;
  price += (coupon / f + face) / std::pow(v, f * t);
  return price;
}

double SolveNotionalYield(double price) {
  if (price < 0.00001) return 0;
  // The fixed bond of face 100 and coupon 3 is worth 100 at a yield of 0.03. A lower price pushes
  // upper up and a higher one pushes lower down, until the two enclose the answer.
  double upper = 0.03;
  for (int n = 0; NotionalBondPrice(100, 3, upper) > price && n < 1100; ++n) upper *= 2;
  double lower = 0.03;
  while (NotionalBondPrice(100, 3, lower) < price) {
    lower /= 2;
    // At a yield of 0 the flows add up to 115, so a higher price has no positive yield. The break
    // ends the halving, and the search then closes in on this bound.
    if (lower < 0.0001) break;
  }
  double trial = 0.03, previous = trial, mid = trial;
  for (int round = 0; round < kMaxRounds; ++round) {
    if (NotionalBondPrice(100, 3, trial) >= price)
      lower = trial;
    else
      upper = trial;
    mid = (lower + upper) / 2;
    if (std::fabs(mid - previous) < kTolerance) break;
    previous = mid;
    trial = mid;
  }
  return mid;
}

double CalcNotionalBondYield(const BONDINFO &, double price) { return SolveNotionalYield(price); }

double CalcBondYield(const BONDINFO &bond, double x, PackedDateTime date) {
  if (x < 0.00001) return 0;
  double face = bond.faceValue, coupon = bond.couponRate;
  if (bond.paymentType == 0) {
    double d = bond.daysToMaturity;
    // A single payment of the face value: price 64, face 100 and 730 days give 1.5625 ^ 0.5 - 1 =
    // 0.25. With 0 days left the exponent is that of one day, which avoids dividing by zero.
    return std::pow(face / x, d == 0 ? 365 : 365 / d) - 1;
  }
  if (bond.paymentType == 1) {
    if (coupon == 0) return 0;
    double t = bond.daysToMaturity / 365.0;
    return std::pow((t * coupon + face) / x, bond.daysToMaturity == 0 ? 365 : 1 / t) - 1;
  }
  if (coupon == 0) return 0;
  uint32_t previous = CalcPrevCoupon(bond, date, true);
  if (previous == 0) return 0;
  int n = CountBondPayments(previous, bond);
  double d = CalcNextCoupon(previous, bond, date, false);
  int f = bond.paymentsPerYear > 0 ? bond.paymentsPerYear : 1;
  // A single payment has a closed form; the search below prices at least two flows.
  if (n == 1) {
    if (d == 0) return std::pow(face / x, 365) - 1;
    return std::pow((d / 365 * coupon + face) / x, 365 / d) - 1;
  }
  if (n < 2) return 0;

  auto price = [&](double y) { return BondPriceFromYield(face, coupon, y, d, f, n); };
  // The coupon rate is a percent, so 3 starts both bounds at 0.03, and they spread from there.
  double upper = coupon * 0.01, lower = coupon * 0.01;
  for (int k = 0; price(upper) > x && k < 1100; ++k) upper *= 2;
  while (price(lower) < x) {
    lower /= 2;
    if (lower < 0.000001) break;
  }
  // The -1 is far from a positive trial, so the first round cannot end the search.
  double trial = (lower + upper) / 2, previousTrial = -1;
  for (int round = 0; round < kMaxRounds; ++round) {
    double p = price(trial);
    if (std::fabs(trial - previousTrial) < kTolerance) break;
    if (p >= x)
      lower = trial;
    else
      upper = trial;
    previousTrial = trial;
    trial = (lower + upper) / 2;
  }
  return trial;
}

double CalcBondYieldToday(const BONDINFO &bond, double price) { return CalcBondYield(bond, price, LocalToday()); }

// A coupon of 0 sets both outputs to 0; the other false returns leave them untouched, so test the
// result before reading them.
bool CalcBondDuration(const BONDINFO &bond, double x, bool notional, double &duration, double &convexity) {
  if (x < 0.00001) return false;
  if (bond.couponRate == 0) {
    duration = convexity = 0;
    return false;
  }
  double flows[kMaxFlows + 1], times[kMaxFlows + 1];
  int count = 0;
  double y;
  if (notional) {
    y = SolveNotionalYield(x);
    if (y < 0.00001) return false;
    for (int k = 1; k <= 5; ++k) {
      flows[count] = k == 5 ? 103 : 3;
      times[count++] = k;
    }
  } else {
    PackedDateTime today = LocalToday();
    y = CalcBondYield(bond, x, today);
    if (y < 0.00001) return false;
    uint32_t previous = CalcPrevCoupon(bond, today, true);
    if (previous == 0) return false;
    // With no payments a year n is 1, so the loop below does not run and coupon / f does not
    // divide by zero. The cap keeps the flows within the arrays.
    int n = bond.paymentsPerYear > 0 ? CountBondPayments(previous, bond) : 1;
    if (n > kMaxFlows) n = kMaxFlows;
    double d = CalcNextCoupon(previous, bond, today, false);
    double coupon = bond.couponRate;
    int f = bond.paymentsPerYear;
    flows[count] = coupon * d / 365;
    times[count++] = d / 365;
    for (int k = 1; k <= n - 2; ++k) {
      flows[count] = coupon / f;
      times[count++] = CouponFlowTime(d, k, f);
    }
    if (f > 0) {
      flows[count] = coupon / f + bond.faceValue;
      times[count] = times[count - 1] + 1.0 / f;
      ++count;
    }
  }

  double weights[kMaxFlows + 1];
  for (int i = 0; i < count; ++i) weights[i] = flows[i] / std::pow(1 + y, times[i]);
  double sum = 0, timed = 0, squared = 0;
  for (int i = 0; i < count; ++i) {
    // Stops once this weight and the next are both negligible or not a number. The look ahead
    // matters when today is a coupon date: d is 0, so the first flow is 0 while later ones still
    // count.
    if (!(weights[i] > 0.00001) && !(i + 1 < count && weights[i + 1] > 0.00001)) break;
    sum += weights[i];
    // Dividing by 1 + y makes this the modified duration, not the plain mean time of the flows.
    timed += weights[i] * times[i] / (1 + y);
    squared += weights[i] * times[i] * (times[i] + 1) / ((1 + y) * (1 + y));
  }
  if (sum == 0) return false;
  duration = timed / sum;
  convexity = squared / sum;
  return true;
}

void CalcBondFigures(BONDINFO &bond, PackedDateTime today, bool withSchedule) {
  uint32_t todayYmd = PackedToYmd(DateOnly(today));
  double coupon = bond.couponRate, face = bond.faceValue;
  // A coupon of 3.65 on a face value of 100 accrues 0.1 in 10 days.
  auto accrued = [&](uint32_t days) { return coupon == 0 ? 0.0 : coupon * face * 0.01 / 365 * days; };
  // Cleared first, so that the paths which skip a figure leave 0 and not the result of an earlier
  // run.
  bond.prevCoupon = bond.nextCoupon = 0;
  bond.accruedDays = bond.daysToNextCoupon = 0;
  bond.remainingPayments = 0;
  bond.accruedInterest = bond.parYieldPrice = 0;
  bond.daysToMaturity = bond.maturityDate ? CountBondDaysYmd(todayYmd, bond.maturityDate) : 0;
  if (!withSchedule) return;

  if (bond.paymentType == 2) {
    // Must precede the schedule calls, which treat 0 as a bond without periodic coupons. The
    // change stays in the record.
    if (bond.paymentsPerYear == 0) bond.paymentsPerYear = 1;
    uint32_t previous = CalcPrevCoupon(bond, today, true);
    uint32_t next = CalcNextCoupon(previous, bond, today, true);
    bond.prevCoupon = previous;
    bond.nextCoupon = next;
    bond.daysToMaturity = CountBondDaysYmd(todayYmd, bond.maturityDate);
    // CalcPrevCoupon gives 0 before the value date, which leads here and leaves the accrued
    // figures at 0.
    if (previous < bond.valueDate) {
      bond.prevCoupon = 0;
    } else {
      // Interest stops accruing at the maturity date.
      uint32_t end = todayYmd < bond.maturityDate ? todayYmd : bond.maturityDate;
      bond.accruedDays = static_cast<uint32_t>(CountBondDaysYmd(previous, end));
      bond.accruedInterest = accrued(bond.accruedDays);
    }
    // When the next schedule date lies past the maturity, the days to it, the payments left and
    // the par price all stay 0.
    if (bond.maturityDate < next) {
      bond.nextCoupon = 0;
    } else {
      bond.daysToNextCoupon = static_cast<uint32_t>(CountBondDaysYmd(todayYmd, next));
      // The payments left, counted as the yield counts them.
      bond.remainingPayments = previous ? CountBondPayments(previous, bond) : 0;
      bond.parYieldPrice = BondPriceFromYield(face, coupon, coupon * 0.01, bond.daysToNextCoupon,
                                              bond.paymentsPerYear, bond.remainingPayments);
    }
  } else if (bond.paymentType == 1) {
    if (bond.valueDate) {
      bond.prevCoupon = bond.valueDate;
      bond.accruedDays = static_cast<uint32_t>(CountBondDaysYmd(bond.valueDate, todayYmd));
    }
    if (bond.maturityDate) {
      bond.nextCoupon = bond.maturityDate;
      bond.daysToNextCoupon = static_cast<uint32_t>(CountBondDaysYmd(todayYmd, bond.maturityDate));
    }
    // The whole life counts as one coupon period, from the value date to a single payment at
    // maturity.
    bond.remainingPayments = 1;
    bond.accruedInterest = accrued(bond.accruedDays);
  }
}
