/*
 * Checks the bond arithmetic from the bottom up: day counts, yields and duration, coupon
 * schedules, and last the loaders that apply them to instruments in the market tables. The
 * calculations work on BONDINFO records built in memory and take the current date as an argument.
 * The loader test writes binary files and sets a manual clock instead, so its figures do not
 * depend on the day it runs. CalcBondFigures fills the fields that CalcBondYield then reads, which
 * is why some tests set daysToMaturity by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "DataFixtures.h"
#include "marketdata/BondCalc.h"
#include "marketdata/BondLoaders.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinTime.h"

using namespace fixtures;
using platform::testing::TempDir;

namespace {

PackedDateTime D(uint32_t ymd) { return YmdToPacked(ymd); }

// The whole record is zeroed first, so the fields not set here, the calculated ones among them,
// start at 0. Seven bytes cover the six-digit code and its terminator.
BONDINFO Bond(uint8_t type, uint32_t valueDate, uint32_t maturity, float coupon, uint8_t perYear = 1) {
  BONDINFO b;
  std::memset(&b, 0, sizeof(b));
  std::memcpy(b.code, "010107", 7);
  b.valueDate = valueDate;
  b.maturityDate = maturity;
  b.faceValue = 100;
  b.couponRate = coupon;
  b.paymentType = type;
  b.paymentsPerYear = perYear;
  return b;
}

TEST(BondDaysTest, DayCountsOnTheNoLeapCalendar) {
  // 29 February does not count: 31 January to 1 March 2012 is 30 calendar days but 29 here. For
  // dates in reverse order or a day such as 31 November, CountBondDays gives -1 while
  // DaysBetweenNoLeap gives 0.
  struct Case {
    uint32_t a, b;
    int32_t bondDays, noLeap;
  } cases[] = {
      {20100131, 20100301, 29, 29},  {20120131, 20120301, 29, 29},  {20240229, 20240301, 1, 0},
      {20100301, 20100228, -1, 0},   {20090615, 20100615, 365, 365}, {20080229, 20090301, 366, 366},
      {20101131, 20101201, -1, 0},   {20100315, 20100315, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CountBondDays(D(c.a), D(c.b)), c.bondDays) << c.a << "-" << c.b;
    EXPECT_EQ(DaysBetweenNoLeap(D(c.a), D(c.b)), c.noLeap) << c.a << "-" << c.b;
  }
  EXPECT_EQ(CountBondDays(MakePackedDateTime(2010, 13, 1, 0, 0), D(20110101)), -1);
  // On plain dates the reversed order gives 0, not the -1 that CountBondDays returns.
  EXPECT_EQ(CountBondDaysYmd(20100301, 20100228), 0);
  EXPECT_EQ(CountBondDaysYmd(20100131, 20100301), 29);
}

TEST(BondYieldTest, NotionalBondAndSimpleYields) {
  // A coupon of 3 percent discounted at 3 percent gives back the face value of 100.
  EXPECT_NEAR(NotionalBondPrice(100, 3, 0.03), 100, 1e-9);
  EXPECT_NEAR(SolveNotionalYield(100), 0.03, 0.000001);
  // Price and yield move against each other, so a price above 100 must solve to less than 3
  // percent and one below to more.
  EXPECT_LT(SolveNotionalYield(101), 0.03);
  EXPECT_GT(SolveNotionalYield(99), 0.03);
  EXPECT_EQ(SolveNotionalYield(0), 0);
  EXPECT_NEAR(NotionalBondPrice(100, 3, SolveNotionalYield(97.5)), 97.5, 0.001);

  BONDINFO discount = Bond(0, 20100101, 20100909, 0);
  // The yield uses this stored count, not the dates: (100 / 98) ^ (365 / 182) - 1 is 0.0413484.
  discount.daysToMaturity = 182;
  EXPECT_NEAR(CalcBondYield(discount, 98, D(20100310)), 0.0413484, 1e-6);
  EXPECT_EQ(CalcBondYield(discount, 0, D(20100310)), 0);

  BONDINFO atMaturity = Bond(1, 20090101, 20110310, 4);
  atMaturity.daysToMaturity = 365;
  // A coupon of 4 on a price of 100, due in 365 days, yields 104 / 100 - 1 = 0.04.
  EXPECT_NEAR(CalcBondYield(atMaturity, 100, D(20100310)), 0.04, 1e-9);
  atMaturity.couponRate = 0;
  EXPECT_EQ(CalcBondYield(atMaturity, 100, D(20100310)), 0);

  double duration = -1, convexity = -1;
  ASSERT_TRUE(CalcBondDuration(Bond(2, 0, 0, 3), 100, true, duration, convexity));
  // The expected figures are those of five yearly payments of 3 at a yield of 3 percent. The
  // weighted average time is 4.717 years, and dividing it by 1.03 gives the modified duration of
  // 4.58.
  EXPECT_NEAR(duration, 4.58, 0.005);
  EXPECT_NEAR(convexity, 26.15, 0.005);
  // Both calls fail, but differently: a coupon of 0 sets the duration to 0, while a price of 0
  // does not touch it.
  EXPECT_FALSE(CalcBondDuration(Bond(2, 0, 0, 0), 100, true, duration, convexity));
  EXPECT_EQ(duration, 0);
  duration = 7;
  EXPECT_FALSE(CalcBondDuration(Bond(2, 0, 0, 3), 0, true, duration, convexity));
  EXPECT_EQ(duration, 7);  // a price of 0 leaves the outputs
}

TEST(BondScheduleTest, PeriodicCouponsAndTheParYieldPrice) {
  BONDINFO bond = Bond(2, 20080615, 20130615, 3);
  PackedDateTime today = D(20100310);
  // The last argument chooses the form of the result: true gives the coupon date, false the days
  // between it and today. Here 268 days have passed and 97 remain, together one year of 365.
  EXPECT_EQ(CalcPrevCoupon(bond, today, true), 20090615u);
  EXPECT_EQ(CalcPrevCoupon(bond, today, false), 268u);
  EXPECT_EQ(CalcNextCoupon(20090615, bond, today, true), 20100615u);
  EXPECT_EQ(CalcNextCoupon(20090615, bond, today, false), 97u);
  EXPECT_EQ(CalcPrevCoupon(bond, D(20080101), true), 0u);  // before the value date
  // A maturity on a schedule date is a payment; one between dates is the last.
  EXPECT_EQ(CountBondPayments(20090615, bond), 4);
  bond.maturityDate = 20130601;
  EXPECT_EQ(CountBondPayments(20090615, bond), 3);
  // The figures below need the maturity back on a schedule date.
  bond.maturityDate = 20130615;
  // Half-yearly from a month end: the day comes back after a short month.
  BONDINFO half = Bond(2, 20090831, 20140831, 3, 2);
  EXPECT_EQ(CalcPrevCoupon(half, D(20100310), true), 20100228u);
  EXPECT_EQ(CalcNextCoupon(20100228, half, D(20100310), true), 20100828u);

  CalcBondFigures(bond, today, true);
  EXPECT_EQ(+bond.prevCoupon, 20090615u);
  EXPECT_EQ(+bond.nextCoupon, 20100615u);
  EXPECT_EQ(+bond.accruedDays, 268u);
  EXPECT_EQ(+bond.daysToNextCoupon, 97u);
  EXPECT_EQ(+bond.daysToMaturity, CountBondDaysYmd(20100310, 20130615));
  // Interest builds up by days over a 365-day year: 3 / 365 * 268 is about 2.20.
  EXPECT_NEAR(+bond.accruedInterest, 3 * 100 * 0.01 / 365 * 268, 1e-9);
  // The remaining payments are counted as the yield counts them: 2010 to 2013.
  EXPECT_EQ(+bond.remainingPayments, 4);
  // The next coupon enters as 3 * t, the part not yet accrued, with t = 97 / 365. Later payments
  // are each discounted by one more year, and the last one adds the face value.
  double t = 97 / 365.0;
  double expected = 3 * t / std::pow(1.03, t) + 3 / std::pow(1.03, t + 1) + 3 / std::pow(1.03, t + 2) +
                    103 / std::pow(1.03, t + 3);
  EXPECT_NEAR(+bond.parYieldPrice, expected, 1e-9);
  // At its par-yield price the bond yields its coupon rate.
  EXPECT_NEAR(CalcBondYield(bond, +bond.parYieldPrice, today), 0.03, 0.00001);

  BONDINFO atMaturity = Bond(1, 20090310, 20120310, 4);
  CalcBondFigures(atMaturity, today, true);
  // A bond paid at maturity has its value date as the previous coupon and its maturity as the next
  // one. The 730 days leave out 29 February 2012; the calendar has 731.
  EXPECT_EQ(+atMaturity.prevCoupon, 20090310u);
  EXPECT_EQ(+atMaturity.accruedDays, 365u);
  EXPECT_EQ(+atMaturity.remainingPayments, 1);
  EXPECT_EQ(+atMaturity.daysToNextCoupon, 730u);

  // The copy already holds a calculated schedule, so the zeros below show that passing false
  // clears those fields. The days to maturity are still worked out.
  BONDINFO noSchedule = bond;
  CalcBondFigures(noSchedule, today, false);
  EXPECT_EQ(+noSchedule.prevCoupon, 0u);
  EXPECT_EQ(+noSchedule.remainingPayments, 0);
  EXPECT_EQ(+noSchedule.daysToMaturity, +bond.daysToMaturity);
}

class BondLoaderTest : public ::testing::Test {
 protected:
  TempDir dir_;
  MarketTableScope table_;
  platform::ManualClock clock_;
};

TEST_F(BondLoaderTest, BondFilesFillTheMarketsAndTheNotionalBonds) {
  SYSTEMTIME now{};
  now.wYear = 2010;
  now.wMonth = 3;
  now.wDay = 10;
  now.wHour = 2;  // 10:00 in UTC+8
  clock_.SetUtc(now);
  // The clock has to stay replaced until the loads below are done.
  platform::ScopedClock useClock(clock_);

  WriteNameTable("SH", {MakeStock(0, "010107", "bond"), MakeStock(0, "600000", "stock")});
  WriteNameTable("ZJ", {MakeStock(0, "040203", "TF03"), MakeStock(0, "040206", "TF06")});
  WriteTradingCodes("ZJ", {"TF1003", "TF1006"});
  LoadMarkets({MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{202, "A", {}}}),
               MakeMarket(2300, 1, "ZJ", 8, 4, 915, 1515, {{100, "A", {}}})});

  BONDINFO record = Bond(2, 20080615, 20130615, 3);
  record.marketId = 1000;
  BONDINFO unknown = record;
  std::memcpy(unknown.code, "999999", 7);
  // A file record is the first 117 bytes of a BONDINFO. The second names a code the market lacks
  // and the third is incomplete; both must be skipped.
  std::string image = Bytes(record).substr(0, 117) + Bytes(unknown).substr(0, 117) + "partial";
  // These offsets pin the packed layout that the file format depends on; a changed or padded field
  // would move them.
  EXPECT_EQ(U16At(image, 0), 1000);
  EXPECT_EQ(U32At(image, 95), 20130615u);
  EXPECT_EQ(static_cast<uint8_t>(image[115]), 2);
  TempDir::Write("../cfg/BondsInfo.dat", image);

  BONDVALUE value;
  std::memset(&value, 0, sizeof(value));
  value.marketId = 2300;
  std::memcpy(value.code, "040206", 7);
  value.conversionFactors[1] = 987654;
  std::string values = Bytes(value);
  // The conversion factors start at byte 43 and take four bytes each, so factor 1 is at 47.
  EXPECT_EQ(U32At(values, 43 + 4), 987654u);
  TempDir::Write("../cfg/BondValue.dat", values);

  LoadTreasuryFuturesCodes();
  // Four codes are held, from 040203 at 0 to 040212 at 3; an index past them gives an empty
  // string, not a null pointer.
  EXPECT_STREQ(GetTreasuryFuturesCode(0), "040203");
  EXPECT_STREQ(GetTreasuryFuturesCode(3), "040212");
  EXPECT_STREQ(GetTreasuryFuturesCode(4), "");
  LoadBondsInfo();
  LoadBondValues();

  const BONDINFO &bond = MarketDataList[0]->bondInfo[0];
  // The same figures as in the schedule test for 10 March 2010, so the loader calculates them from
  // the clock's date.
  EXPECT_EQ(+bond.prevCoupon, 20090615u);
  EXPECT_EQ(+bond.remainingPayments, 4);
  EXPECT_EQ(MarketDataList[0]->bondInfo[1].code[0], '\0');

  // The March contract expires on the second Friday, 12 March 2010.
  const BONDINFO &notional = MarketDataList[1]->bondInfo[0];
  EXPECT_STREQ(notional.code, "040203");
  EXPECT_EQ(+notional.maturityDate, 0u);
  EXPECT_EQ(+notional.daysToMaturity, 3);
  EXPECT_EQ(+notional.faceValue, 100.0f);
  EXPECT_EQ(+notional.paymentType, 2);
  EXPECT_EQ(+notional.prevCoupon, 0u);
  // The value lands in the slot of its instrument: 040206 is the second name of the market, and
  // slot 0 stays zero.
  EXPECT_EQ(+MarketDataList[1]->bondValue[1].conversionFactors[1], 987654);
  EXPECT_EQ(+MarketDataList[1]->bondValue[0].marketId, 0);
}

}  // namespace
