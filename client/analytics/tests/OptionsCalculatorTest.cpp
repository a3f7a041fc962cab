/*
 * Runs the option and bond calculators over two small markets with the clock set to a day in March
 * 2025. Prices, settings and day bars are planted in the market tables or in files under a
 * temporary directory, the data centres load them, and the calculators are asked for figures by
 * instrument key. The expected values come from the same pricing functions fed with inputs written
 * by hand, so what is checked is how the calculators gather, scale and refuse inputs, not the
 * formulas. The centres and calculators are process-wide, so they are released around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analytics/BondPricing.h"
#include "analytics/BondsCalculator.h"
#include "analytics/BondsDataCenter.h"
#include "analytics/CalcCenter.h"
#include "analytics/DataCenter.h"
#include "analytics/OptionFile.h"
#include "analytics/OptionsCalculator.h"
#include "analytics/OptionsDataCenter.h"
#include "client/analytics/tests/OptionChainFixture.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinTime.h"

using namespace fixtures;
using platform::testing::TempDir;

namespace {

using namespace chain;

class AnalyticsOverMarkets : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDay(clock_, 3);
    chain::LoadMarkets();
    ASSERT_EQ(MarketCount, 2);
    DataCenter::ReleaseAll();
    CalcCenter::Instance()->ReleaseAll();
  }
  // Runs before the members are destroyed, so the centres and calculators are gone while the
  // market tables and the temporary directory still exist.
  void TearDown() override {
    DataCenter::ReleaseAll();
    CalcCenter::Instance()->ReleaseAll();
  }
  // What the pricing gives for the option's inputs, worked out here.
  static OptionInputs Expected(bool call, bool american, double price) {
    OptionInputs in;
    in.call = call;
    in.american = american;
    in.underlying = 3.9;
    in.strike = 3.8;
    // From 3 to 26 March is 23 days, taken over a year of 365: about 0.063.
    in.years = 23 / 365.0;
    in.rate = 0.02;
    in.price = price;
    return in;
  }

  // The declaration order matters: use_ is built from clock_, and destruction in reverse order
  // takes the clock out of use before it dies.
  TempDir dir_;
  MarketTableScope scope_;
  platform::ManualClock clock_;
  platform::ScopedClock use_{clock_};
};

TEST_F(AnalyticsOverMarkets, TheOptionFileTakesOnlySoundElements) {
  // Each of the elements after the first, up to the bare 10008003, is wrong in one respect, so a
  // rejection can be laid to that respect alone.
  const std::string text = "<options>" + Option("10008001", "C", "38000", "20250326", "1") +
                           Option("99999999", "C", "38000", "20250326") +           // no such option
                           Option("10008002", "X", "38000", "20250326") +           // neither call nor put
                           Option("10008002", "P", "0", "20250326") +               // no strike
                           Option("10008002", "P", "38000", "20251301") +           // month 13
                           Option("10008002", "P", "38000", "20250230") +           // 30 February
                           Option("10008002", "P", "99999999999", "20250326") +     // past 32 bits
                           Option("10008002", "P", "38000", "20250326", "3") +      // no such style
                           Option("10008002", "P", "38000", "20250326", "0", "600000") +  // no underlying
                           "<option code=\"10008003\"/></options><broken";
  OptionsDataCenter centre;
  // The result counts the accepted elements, and the unclosed tag at the end does not undo them.
  EXPECT_EQ(ReadOptionFile(centre, 0, text.data(), text.size()), 1);
  const OptionsData *d = centre.FindOptionsData(Key(0, 1));
  ASSERT_NE(d, nullptr);
  // The unary plus yields a temporary, because the assertion macros take references and a packed
  // member cannot be bound to one.
  EXPECT_EQ(+d->strike, 38000);
  EXPECT_LT(+d->callPut, 0);
  EXPECT_EQ(+d->exerciseStyle, 1);
  EXPECT_EQ(+d->exerciseRatio, 10000);
  EXPECT_EQ(+d->expireDate, MakePackedDateTime(2025, 3, 26, 0, 0));
  EXPECT_EQ(+d->exerciseStart, 0u) << "American: any day to the expiry";
  EXPECT_EQ(centre.GetUnderlyingRecord(Key(0, 1)), &MarketDataList[0]->stockInfo[0]);
  // A rejected element leaves no half-filled record behind.
  EXPECT_EQ(centre.FindOptionsData(Key(0, 2)), nullptr);
}

TEST_F(AnalyticsOverMarkets, FiguresFromTheOptionsAndTheUnderlyingsPrices) {
  LoadChain();
  OptionsCalculator *calc = OptionsCalculator::Get();
  struct Case {
    STKPTR key;
    bool call, american;
    double price;
  } cases[] = {{Key(0, 1), true, false, 0.165}, {Key(0, 2), false, true, 0.042}};
  for (const Case &c : cases) {
    PricedOption want;
    ASSERT_TRUE(PriceOption(Expected(c.call, c.american, c.price), want));
    double v = 0;
    ASSERT_TRUE(calc->GetImpliedVolatility(c.key, v));
    EXPECT_NEAR(v, want.implied * 100, 1e-9) << "in percent";
    ASSERT_TRUE(calc->GetDelta(c.key, v));
    EXPECT_NEAR(v, want.delta, 1e-9);
    ASSERT_TRUE(calc->GetVega(c.key, v));
    EXPECT_NEAR(v, want.vega, 1e-9);
    ASSERT_TRUE(calc->GetTimeValue(c.key, v));
    // For the call the intrinsic value is 3.9 - 3.8 = 0.1, which leaves 0.065 of time value; the
    // put is out of the money, so its whole 0.042 is time value.
    EXPECT_NEAR(v, c.price - want.intrinsic, 1e-12);
    ASSERT_TRUE(calc->GetRealLeverage(c.key, v));
    // The absolute value keeps the put's leverage positive although its delta is negative. For the
    // call the factor is 3.9 / 0.165, about 23.6.
    EXPECT_NEAR(v, std::fabs(want.delta) * 3.9 / c.price, 1e-6);
    int32_t ratio = 0;
    EXPECT_TRUE(calc->GetExerciseRatio(c.key, ratio));
    EXPECT_EQ(ratio, 10000);
  }
  // A new price is priced anew.
  double before = 0, after = 0;
  ASSERT_TRUE(calc->GetImpliedVolatility(Key(0, 1), before));
  // The clock stands still and only the stored price moves, so a result kept from the call before
  // would show up as equal.
  Real(0, 1).last = 1700;
  ASSERT_TRUE(calc->GetImpliedVolatility(Key(0, 1), after));
  EXPECT_GT(after, before);
}

TEST_F(AnalyticsOverMarkets, NoFigureWithoutAPriceAnUnderlyingPriceOrBeforeExpiry) {
  LoadChain();
  OptionsCalculator *calc = OptionsCalculator::Get();
  double v = 0;
  // No trade of its own: the intrinsic value only (0 out of the money).
  EXPECT_TRUE(calc->GetIntrinsicValue(Key(0, 3), v));
  EXPECT_EQ(v, 0);
  // Historical volatility needs bars rather than a trade; it fails here because this test writes
  // no bar file.
  for (auto figure : {&OptionsCalculator::GetTimeValue, &OptionsCalculator::GetLeverage, &OptionsCalculator::GetDelta,
                      &OptionsCalculator::GetImpliedVolatility, &OptionsCalculator::GetHistoricalVolatility})
    EXPECT_FALSE((calc->*figure)(Key(0, 3), v));
  // Not an option, or the underlying without any price.
  EXPECT_FALSE(calc->GetIntrinsicValue(Key(0, 0), v));
  Real(0, 0).last = 0;
  Real(0, 0).preClose = 0;
  EXPECT_FALSE(calc->GetIntrinsicValue(Key(0, 1), v));
  // As a signed number the marker is negative, not zero, so a check for zero alone would let it
  // through.
  Real(0, 0).last = static_cast<int32_t>(0x80000000u);  // the invalid-quote marker
  EXPECT_FALSE(calc->GetDelta(Key(0, 1), v));
  // Expired: nothing.
  Real(0, 0).last = 3900;
  // Shows that the restored price gives a figure again, so the refusals below come from the date
  // alone.
  ASSERT_TRUE(calc->GetDelta(Key(0, 1), v));
  // 27 March is the day after the expiry.
  SetDay(clock_, 27);
  EXPECT_FALSE(calc->GetIntrinsicValue(Key(0, 1), v));
  EXPECT_FALSE(calc->GetDelta(Key(0, 1), v));
}

TEST_F(AnalyticsOverMarkets, SettingsAndTheHistoricalVolatilityOfTheDayBars) {
  // Five day returns of +-1 %: the deviation of (1, -1, 1, -1, 1) %.
  std::vector<KLINEDATA> bars;
  int32_t close = 3800;
  // Eight closes give seven returns, starting with +1 % and alternating; the window of 5 uses the
  // last five, which again start with +1 %. Closes are rounded to whole price units, so the
  // returns are only nearly 1 %.
  for (int d = 0; d < 8; ++d) {
    bars.push_back(Bar(MakePackedDateTime(2025, 2, 20 + d, 0, 0), close, close, close, close, 1000));
    close = static_cast<int32_t>(std::lround(close * (d % 2 ? 0.99 : 1.01)));
  }
  WriteBarFile("sh", "day", "510300.da2", bars);
  std::vector<double> closes;
  for (const KLINEDATA &b : bars) closes.push_back(b.close);
  double want = 0;
  ASSERT_TRUE(HistoricalVolatility(closes.data(), static_cast<int>(closes.size()), 5, want));
  // Written before the chain is loaded so that the settings are in place by then. The rate is
  // given in percent: 3.5 becomes 0.035.
  TempDir::Write("../cfg/Analytics.ini", "[Pricing]\r\nRiskFreeRate=3.5\r\nDividendYield=nan\r\nVolatilityDays=5\r\n");
  LoadChain();
  OptionsCalculator *calc = OptionsCalculator::Get();
  EXPECT_DOUBLE_EQ(calc->Settings().rate, 0.035);
  EXPECT_DOUBLE_EQ(calc->Settings().dividend, 0.0) << "not a number: the default";
  double v = 0;
  ASSERT_TRUE(calc->GetHistoricalVolatility(Key(0, 3), v));
  EXPECT_NEAR(v, want * 100, 1e-9);
  // The greeks of an option without a trade take it.
  OptionInputs in = Expected(true, false, 0);
  in.strike = 4.0;
  in.rate = 0.035;
  // The option has no price to imply a volatility from, so it is passed in, as a fraction and not
  // in percent.
  in.volatility = want;
  PricedOption figures;
  ASSERT_TRUE(PriceOption(in, figures));
  ASSERT_TRUE(calc->GetDelta(Key(0, 3), v));
  EXPECT_NEAR(v, figures.delta, 1e-12);

  // Out of range, or past a window the bars can give: defaults, no figure.
  TempDir::Write("../cfg/Analytics.ini", "[Pricing]\r\nRiskFreeRate=1e400\r\nVolatilityDays=100000\r\n");
  // 1e400 does not fit a double and 100000 days is refused too; each falls back to its own
  // default. Twenty returns would need 21 closes.
  OptionsDataCenter::Get()->Load(nullptr);
  EXPECT_DOUBLE_EQ(calc->Settings().rate, 0.02);
  EXPECT_EQ(calc->Settings().volatilityDays, 20);
  EXPECT_FALSE(calc->GetHistoricalVolatility(Key(0, 3), v)) << "8 bars give no 20 returns";
}

TEST_F(AnalyticsOverMarkets, BondRecordsFactorsAndTheDeliveryFigures) {
  TMarketData *tf = MarketDataList[1];
  ASSERT_TRUE(tf->bondInfo && tf->bondValue);
  BONDINFO &b = tf->bondInfo[0];
  std::memcpy(b.code, "019001", 7);
  b.issueDate = b.valueDate = 20240315;
  b.maturityDate = 20340315;
  b.faceValue = 100;
  b.couponRate = 2.5f;
  b.paymentType = 2;
  b.paymentsPerYear = 1;
  tf->bondValue[0].conversionFactors[1] = 951200;  // June
  Real(1, 0).last = 10150;  // 101.50
  Real(1, 1).last = 10620;  // 106.20
  BondsDataCenter *centre = BondsDataCenter::Get();
  // Loaded only after the tables are filled, so that the records it builds see the code, dates and
  // coupon set above.
  centre->Load(nullptr);
  ASSERT_EQ(centre->GetFinancialFutures().size(), 1u);
  EXPECT_DOUBLE_EQ(centre->GetConversionFactor(Key(1, 0), Key(1, 1)), 0.9512);
  const BondData *bond = centre->GetBondData(Key(1, 0));
  ASSERT_NE(bond, nullptr);
  EXPECT_STREQ(bond->futurePattern, "TF2506");
  EXPECT_EQ(+bond->couponRate, 2.5);  // by value: a packed field
  const BondData *notional = centre->GetBondData(Key(1, 1));
  ASSERT_NE(notional, nullptr);
  ASSERT_GT(notional->daysToMaturity, 0) << "days to the June delivery";

  DeliveryInputs in;
  in.bondPrice = 101.5;
  in.futuresPrice = 106.2;
  in.factor = 0.9512;
  // The days come from the future's record, not the bond's: they run to the delivery.
  in.days = notional->daysToMaturity;
  in.rate = 0.02;
  const PackedDateTime today = MakePackedDateTime(2025, 3, 3, 0, 0);
  BondsCalculator *calc = BondsCalculator::Get();
  // Zero for both prices means the last prices in the market tables; the call with 10100 below
  // puts 101.00 in place of the stored 101.50.
  EXPECT_NEAR(calc->CalcNetBasis(Key(1, 0), Key(1, 1), 0, 0), NetBasis(*bond, in, today), 1e-12);
  EXPECT_NEAR(calc->CalcImpliedRepoRate(Key(1, 0), Key(1, 1), 0, 0), ImpliedRepoRate(*bond, in, today) * 100, 1e-10);
  // The prices a sort reply carries.
  in.bondPrice = 101.0;
  EXPECT_NEAR(calc->CalcNetBasis(Key(1, 0), Key(1, 1), 10100, 0), NetBasis(*bond, in, today), 1e-12);
  // No factor for the pair: 0.
  EXPECT_EQ(calc->CalcNetBasis(Key(1, 1), Key(1, 1), 0, 0), 0);
  EXPECT_NEAR(calc->CalcYieldToday(bond, 101.5), BondYieldAt(*bond, 101.5, today, false), 1e-14);
}

}  // namespace
