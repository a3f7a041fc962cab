// The contract expiry and bond functions over test market tables: which
// instrument a code names, the calendar's days, the contract year of a
// bar, and every bond figure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/PackedDateTime.h"
#include "indicators/FormulaEngine.h"
#include "indicators/VxIndex.h"
#include "marketdata/BondCalc.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/win/WinTime.h"

namespace {

using fixtures::ClassSpec;
using fixtures::MakeMarket;
using fixtures::MakeStock;

// The values are positions in MarketDataList, so they must follow the order of the MakeMarket
// entries that SetUp hands to LoadMarkets: sh, sz, fut, bnd.
enum : uint8_t { kSh, kSz, kFut, kBnd };

// Gives the date as a yyyymmdd number, the form the date formulas return, so both sides compare as
// doubles: 15 September 2009 is 20090000 + 900 + 15 = 20090915.
double Ymd(PackedDateTime d) { return PackedYear(d) * 10000.0 + PackedMonth(d) * 100 + PackedDay(d); }

// Local noon of a day (UTC+8).
int64_t NoonMicros(int year, int month, int day) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year), t.wMonth = static_cast<WORD>(month), t.wDay = static_cast<WORD>(day);
  // SystemTimeToFileTime reads the fields as UTC, and 04:00 UTC is 12:00 at UTC+8. At that hour
  // the date is the same in both zones.
  t.wHour = 4;
  FILETIME f;
  SystemTimeToFileTime(&t, &f);
  // A FILETIME counts ticks of 100 ns from 1601, so ten ticks make a microsecond. Taking off the
  // 11644473600 seconds between 1601 and 1970 leaves Unix time.
  const uint64_t ticks = (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10) - 11644473600LL * 1000000;
}

class ExpiryBondTest : public ::testing::Test {
 protected:
  // The market files go into a folder of the test's own.
  platform::testing::TempDir dir_;
  // The order matters: the name and code files must exist before LoadMarkets, and the bond records
  // can be filled only once the markets stand in MarketDataList.
  void SetUp() override {
    const std::vector<std::pair<uint16_t, uint16_t>> day = {{900, 1500}};
    fixtures::WriteNameTable("sh", {MakeStock(0, "600000", "浦发"), MakeStock(1, "010107", "国债")});
    fixtures::WriteNameTable("sz", {MakeStock(0, "000001", "平安")});
    // ab1 is there for its length: three characters leave the historic expiry functions no
    // contract to work out.
    fixtures::WriteNameTable("fut", {MakeStock(0, "cu0909", "沪铜"), MakeStock(0, "cu1203", "沪铜"), MakeStock(0, "ab1", "短")});
    fixtures::WriteTradingCodes("fut", {"cu0909", "cu1203", "ab1"});
    fixtures::WriteNameTable("bnd", {MakeStock(0, "B01", "国债"), MakeStock(1, "TF2403", "五债")});
    fixtures::WriteTradingCodes("bnd", {"B01", "TF2403"});
    fixtures::LoadMarkets({MakeMarket(1000, 0, "sh", 8, 10, 900, 1500, {ClassSpec{0, "A", day}, ClassSpec{202, "B", day}}),
                           MakeMarket(1001, 0, "sz", 8, 10, 900, 1500, {ClassSpec{0, "A", day}}),
                           MakeMarket(2000, 1, "fut", 8, 10, 900, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(2300, 1, "bnd", 8, 10, 900, 1500, {ClassSpec{202, "B", day}, ClassSpec{102, "T", day}})});
    // A fatal failure here ends SetUp before the indexing below, and the test body is then not
    // run.
    ASSERT_EQ(MarketCount, 4);
    BONDINFO &b = MarketDataList[kBnd]->bondInfo[0];
    fixtures::CopyText(b.code, "B01");
    // Issue and value date lie one day apart, so a figure that reads the wrong one of the two
    // shows up.
    b.issueDate = 20200101, b.valueDate = 20200102, b.maturityDate = 20300101;
    b.term = 10, b.issuePrice = 99.5f, b.faceValue = 100, b.couponRate = 3;
    b.paymentType = 2, b.paymentsPerYear = 1, b.daysToMaturity = 1234, b.accruedInterest = 1.5;
    const double bpv = 0.0789;
    // This figure is written by its byte offset in the record. memcpy is used because offset 165
    // is not aligned for a double. BONDSINFO(25) must read the same 0.0789 back.
    std::memcpy(reinterpret_cast<char *>(&b) + 165, &bpv, 8);
    BONDVALUE &v = MarketDataList[kBnd]->bondValue[0];
    v.values[0] = 1.5f, v.values[1] = 2.5f, v.values[2] = 3.5f;
    // Conversion factors are held as whole millionths: 980000 comes back as 0.98 from
    // BONDSINFO(40), and the four entries answer to indices 40 to 43.
    const int32_t factors[4] = {980000, 990000, 1000000, 1010000};
    std::memcpy(v.conversionFactors, factors, sizeof factors);
    BONDINFO &notional = MarketDataList[kBnd]->bondInfo[1];
    // The whole record is copied first and the code set afterwards; the other way round, the copy
    // would put B01 back over TF2403.
    notional = b;
    fixtures::CopyText(notional.code, "TF2403");
    BONDINFO &sh = MarketDataList[kSh]->bondInfo[1];
    fixtures::CopyText(sh.code, "010107");
    // A maturity unlike B01's 20300101 lets the lookup cases tell which of the two bonds was
    // found.
    sh.maturityDate = 20310707;
    SetIndexEngine(&FormulaEngine());
    platform::SetClock(&clock_);
    // This is the last day of cu0909, so the default date sits right on the boundary of the day
    // count.
    Today(2009, 9, 15);
  }
  // The engine and the clock are installed globally, and the clock is a member of the fixture, so
  // it has to be taken out before the fixture is destroyed.
  void TearDown() override {
    platform::SetClock(nullptr);
    SetIndexEngine(nullptr);
    fixtures::MarketTableScope::DeleteMarkets();
  }
  void Today(int y, int m, int d) { clock_.SetUtc(NoonMicros(y, m, d)); }
  // The pointer leads into the loaded table and is good only until TearDown deletes the markets.
  static const STKINFO *Info(uint8_t market, uint16_t index) { return &MarketDataList[market]->stockInfo[index]; }
  static KLINEDATA Bar(int y, int m, int d, double close = 101.5, double settle = 0) {
    KLINEDATA bar{};
    bar.time = MakePackedDateTime(y, m, d, 0, 0);
    // Prices are whole hundredths, so 101.5 is stored as 10150. The cast truncates: 1.15 * 100
    // falls just below 115 and would be stored as 114, so choose prices whose product is exact.
    bar.close = bar.open = bar.high = bar.low = static_cast<int32_t>(close * 100);
    bar.settle = static_cast<int32_t>(settle * 100);
    return bar;
  }
  // The first line of the formula at each bar, over the instrument's bars.
  static std::vector<double> Run(const std::string &formula, const STKINFO *info, std::vector<KLINEDATA> bars) {
    CVxIndex index;
    SetIndexName(index.name, "T");
    // EXPECT rather than ASSERT, since gtest's fatal checks return without a value and this
    // function has to return one.
    EXPECT_TRUE(index.Compile(formula.c_str())) << formula << ": " << index.error.message;
    index.Calculate(nullptr, info->code, 7, 1, info, bars.data(), static_cast<uint32_t>(bars.size()), false, false);
    std::vector<double> line;
    for (uint32_t i = 0; i < bars.size(); ++i) line.push_back(index.vars.at(0).GetValue(i));
    return line;
  }
  // The single bar closes at 101.5, the same price the bond test passes to the calculators for its
  // expected values.
  static double One(const std::string &formula, const STKINFO *info) {
    return Run(formula, info, {Bar(2024, 3, 1)}).at(0);
  }
  platform::ManualClock clock_;
};

TEST_F(ExpiryBondTest, ACodeNamesItsInstrumentAndExpiryDatesComeFromBondOrCalendar) {
  const STKINFO *stock = Info(kSh, 0), *bond = Info(kBnd, 0), *future = Info(kFut, 0);
  const double september = Ymd(GetContractExpiry(2000, "cu0909", false));
  // The calendar's answer serves as the expected value further down, so it is first pinned to a
  // known date.
  ASSERT_EQ(september, 20090915);
  // Each case runs on the instrument in info, which need not be the one the code names. SH or SZ
  // in front, in either case, ties the search to that market: 010107 is in sh, so SH010107 is
  // found and SZ010107 gives 0, while the bare code is found even from a future.
  struct Case {
    const char *formula;
    const STKINFO *info;
    double want;
  } cases[] = {
      {"A:EXPIREDATE('');", bond, 20300101},
      {"A:EXPIREDATE('');", future, september},
      {"A:EXPIREDATE('');", stock, 0},  // a market without futures records
      {"A:EXPIREDATE(1);", future, 0},
      {"A:EXPIREDATE('NOSUCH');", future, 0},
      {"A:EXPIREDATE('cu0909');", stock, september},  // any other code: every market
      {"A:EXPIREDATE('SH600000');", future, 0},
      {"A:BONDSINFO2('SH010107',4);", stock, 20310707},
      {"A:BONDSINFO2('sh010107',4);", stock, 20310707},
      {"A:BONDSINFO2('SZ010107',4);", stock, 0},  // market 1 only
      {"A:BONDSINFO2('010107',4);", future, 20310707},
      {"A:BONDSINFO2('SH000001',4);", stock, 0},
      {"A:BONDSINFO2('B01',4);", stock, 20300101},
      {"A:DAYSTOEXPIRED('');", bond, 1234},
      {"A:DAYSTOEXPIRED('');", future, 1},  // today is the last day
      {"A:DAYSTOEXPIRED('');", stock, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(One(c.formula, c.info), c.want) << c.formula << " on " << c.info->code;
  // Across 29 February every calendar day counts.
  Today(2012, 2, 28);
  // From 28 February to 15 March 2012 is 16 days over the leap day, and with both ends counted the
  // result is 17. This is the same rule that gives 1 on the last day itself.
  ASSERT_EQ(Ymd(GetContractExpiry(2000, "cu1203", false)), 20120315);
  EXPECT_EQ(One("A:DAYSTOEXPIRED('');", Info(kFut, 1)), 17);
}

TEST_F(ExpiryBondTest, AHistoricExpiryTakesTheContractTradingAtTheBar) {
  const STKINFO *september = Info(kFut, 0);
  // The bars are out of date order on purpose, as each has to be resolved by its own date. 10
  // September is before the expiry on the 15th and keeps cu0909; 20 September is past it and moves
  // on to cu1009.
  const std::vector<double> dates = Run("A:HISEXPDATE;", september,
                                        {Bar(2009, 3, 15), Bar(2009, 10, 1), Bar(2009, 9, 10), Bar(2009, 9, 20),
                                         Bar(1999, 3, 1)});
  EXPECT_EQ(dates, (std::vector<double>{20090915, Ymd(GetContractExpiry(2000, "cu1009", false)), 20090915,
                                        Ymd(GetContractExpiry(2000, "cu1009", false)), 0}));
  EXPECT_EQ(Run("A:HISEXPDAYS;", september, {Bar(2009, 9, 15), Bar(2009, 9, 14)}), (std::vector<double>{1, 2}));
  // The clock still stands at September 2009, so 17 can come only from counting from the bar's
  // date, not from today.
  EXPECT_EQ(Run("A:HISEXPDAYS;", Info(kFut, 1), {Bar(2012, 2, 28)})[0], 17);
  EXPECT_EQ(Run("A:HISEXPDATE;", Info(kFut, 2), {Bar(2009, 3, 15)})[0], 0);  // a code of 3 characters
  EXPECT_EQ(Run("A:HISEXPDATE;", Info(kSh, 0), {Bar(2009, 3, 15)})[0], 0);
}

TEST_F(ExpiryBondTest, EveryBondFigure) {
  const STKINFO *bond = Info(kBnd, 0), *future = Info(kBnd, 1);
  const BONDINFO &b = MarketDataList[kBnd]->bondInfo[0];
  double duration = 0, convexity = 0;
  // The expected duration, convexity and yields come from the calculators themselves, so these
  // checks cover which record, price and scale the formulas use, not the bond arithmetic.
  CalcBondDuration(b, 101.5, false, duration, convexity);
  struct Figure {
    int index;
    // Index 20 is the price plus accrued interest, 101.5 + 1.5 = 103, and 22 is the yield in
    // percent. The indices expected to give 0 lie beside the used groups, such as 19, 26, 32 and
    // 44, and outside the range altogether.
    double want;
  } figures[] = {{2, 20200101},  {3, 20200102},  {4, 20300101},  {5, 10},     {6, 99.5},    {7, 100},    {8, 3},
                 {9, 1234},      {10, 2},        {11, 1},        {20, 103},   {21, 101.5},  {22, CalcNotionalBondYield(b, 101.5) * 100},
                 {23, duration}, {24, convexity}, {25, 0.0789},  {33, 1.5},   {34, 2.5},    {35, 3.5},   {40, 0.98},
                 {41, 0.99},     {42, 1},        {43, 1.01},     {0, 0},      {1, 0},       {12, 0},     {19, 0},
                 {26, 0},        {32, 0},        {36, 0},        {39, 0},     {44, 0},      {99, 0},     {-3, 0}};
  for (const Figure &f : figures) {
    EXPECT_DOUBLE_EQ(One("A:BONDSINFO(" + std::to_string(f.index) + ");", bond), f.want) << f.index;
    // The same figures are asked for from a stock's formula. The record comes from B01, but the
    // price is that of the bar the formula runs on, here again 101.5.
    EXPECT_DOUBLE_EQ(One("A:BONDSINFO2('B01'," + std::to_string(f.index) + ");", Info(kSh, 0)), f.want) << f.index;
  }
  // The notional yield for every class; the futures' duration is the
  // notional bond's.
  CalcBondDuration(MarketDataList[kBnd]->bondInfo[1], 101.5, true, duration, convexity);
  EXPECT_DOUBLE_EQ(One("A:BONDSINFO(22);", future), CalcNotionalBondYield(MarketDataList[kBnd]->bondInfo[1], 101.5) * 100);
  // duration was overwritten by the call with true a few lines up, so this check has to stay after
  // it.
  EXPECT_DOUBLE_EQ(One("A:BONDSINFO(23);", future), duration);
  // The reference price of a futures bar is its settlement.
  EXPECT_DOUBLE_EQ(Run("A:BONDSINFO(21);", future, {Bar(2024, 3, 1, 101.5, 100.25)})[0], 100.25);
  EXPECT_EQ(One("A:BONDSINFO(4);", Info(kSh, 0)), 0);  // no bond data

  EXPECT_DOUBLE_EQ(One("A:BONDYIELD;", bond), CalcBondYieldToday(b, 101.5) * 100);
  // The future is priced as a notional bond, while the plain bond above goes by today's date and
  // so depends on the clock set in SetUp.
  EXPECT_DOUBLE_EQ(One("A:BONDYIELD;", future), CalcNotionalBondYield(MarketDataList[kBnd]->bondInfo[1], 101.5) * 100);
  EXPECT_EQ(One("A:BONDYIELD;", Info(kSh, 0)), 0);
  EXPECT_EQ(One("A:BONDYIELD;", Info(kFut, 0)), 0);
}

}  // namespace
