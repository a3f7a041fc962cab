/*
 * Checks GetColumnValue, which turns an instrument key and a column number into a double, against
 * six small markets with hand-picked figures. The fixture writes name tables, loads the markets
 * from them, fills the shared records in MarketDataList and installs a scripted analytics object
 * for the bond and option columns. One large table then covers the columns, and the later tests
 * change records, analytics or settings to see a value change or vanish. The result is preset to a
 * marker, so a case can tell a value that was not written from one that was written as zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "marketdata/StockLookup.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "views/ColumnFigures.h"
#include "views/QuoteColumns.h"

using platform::testing::TempDir;

namespace {

// Market indexes of the fixture, in load order.
enum : uint8_t { kSse, kSzs, kFut, kKind4, kKind5, kBnd };

const STKPTR kIndex(kSse, 0, 0), kStock(kSse, 1, 1), kNoTrade(kSse, 1, 2), kNoReference(kSse, 1, 3),
    kEmpty(kSse, 1, 4), kSzsStock(kSzs, 0, 1), kFuture(kFut, 0, 0), kFuture2(kFut, 0, 1), kKind4Future(kKind4, 0, 0),
    kKind5Future(kKind5, 0, 0), kBond(kBnd, 0, 0), kBond102(kBnd, 1, 1), kBondNoTrade(kBnd, 0, 2),
    kOption(kBnd, 2, 3), kOptionNoData(kBnd, 2, 4), kBondNoPrice(kBnd, 0, 5);

// Leaves the class out, because market and index alone address a record, as in
// realData[key.index].
bool Is(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }

constexpr double kTiny = 1e-17;  // below the net-basis threshold

// The analytics as the columns see them: bond records for four bonds, one
// future per pattern, option figures for one option. A figure that is not
// valid still writes its out value, which must not reach the result.
class Figures : public ColumnFigures {
 public:
  // Slot 3 belongs to the bond with index 5, as GetBondData maps it. The zero fill also supplies
  // the terminator for patterns shorter than their field.
  uint8_t bonds[4][kBondDataSize] = {};
  bool board = true;
  // Holds the key of no instrument until CalcNetBasis is called, so a test can tell that no call
  // came.
  STKPTR lastFuture = STKPTR(255, 255, 0xFFFF);
  std::vector<int32_t> lastPrices;

  Figures() {
    SetBond(0, 1.25, "TF*");
    SetBond(1, 0.5, std::string(kBondDataInterestAt - kBondDataPatternAt, 'Z'));  // fills its field, no zero
    SetBond(2, 2.0, "NONE");
    SetBond(3, 3.0, "TF*");
  }
  // Copies the pattern without a terminator. It must not be longer than kBondDataInterestAt -
  // kBondDataPatternAt, or it would overwrite the interest stored right behind it.
  void SetBond(int i, double interest, const std::string &pattern) {
    std::memcpy(bonds[i] + kBondDataInterestAt, &interest, 8);
    std::memcpy(bonds[i] + kBondDataPatternAt, pattern.data(), pattern.size());
  }
  const uint8_t *GetBondData(const STKPTR &key) override {
    if (key.market != kBnd) return nullptr;
    switch (key.index) {
      case 0: return bonds[0];
      case 1: return bonds[1];
      case 2: return bonds[2];
      case 5: return bonds[3];
      default: return nullptr;
    }
  }
  // Expects a terminated string, so the caller has to end a pattern that fills its field. Unknown
  // patterns such as "NONE" give the key of no instrument, and the net-basis and repo columns then
  // have no value.
  STKPTR FindFutureByPattern(const char *pattern) override {
    std::string p = pattern;
    if (p == "TF*") return kFuture2;
    if (p == std::string(kBondDataInterestAt - kBondDataPatternAt, 'Z')) return kFuture;
    return STKPTR(255, 255, 0xFFFF);
  }
  // The two yield functions divide by different numbers so that the result shows which one was
  // called: 1010 gives 1.01 for kBond through CalcYieldToday, 990 gives 0.495 for kBond102 through
  // this one.
  double SolveYield(const uint8_t *, double price) override { return price / 2000; }
  double CalcYieldToday(const uint8_t *, double price) override { return price / 1000; }
  // Records its arguments for the test of the bond's own future. For kFuture it returns kTiny,
  // which the column must treat as no value, while the repo rate of the same pair, -0.02, is a
  // valid negative result.
  double CalcNetBasis(const STKPTR &, const STKPTR &future, int32_t a, int32_t b) override {
    lastFuture = future;
    lastPrices = {a, b};
    return Is(future, kFuture2) ? 0.75 : Is(future, kFuture) ? kTiny : 0;
  }
  double CalcImpliedRepoRate(const STKPTR &, const STKPTR &future, int32_t, int32_t) override {
    return Is(future, kFuture2) ? 0.031 : Is(future, kFuture) ? -0.02 : 0;
  }
  bool Option(const STKPTR &key, double figure, double &out) {
    out = 99;
    if (!Is(key, kOption)) return false;
    out = figure;
    return true;
  }
  bool GetIntrinsicValue(const STKPTR &k, double &out) override { return Option(k, 0.5, out); }
  bool GetTimeValue(const STKPTR &k, double &out) override { return Option(k, 0.2, out); }
  bool GetLeverage(const STKPTR &k, double &out) override { return Option(k, 8.0, out); }
  bool GetPremiumRate(const STKPTR &k, double &out) override { return Option(k, 0.12, out); }
  bool GetHistoricalVolatility(const STKPTR &k, double &out) override { return Option(k, 0.3, out); }
  bool GetImpliedVolatility(const STKPTR &k, double &out) override { return Option(k, 0.35, out); }
  bool GetDelta(const STKPTR &k, double &out) override { return Option(k, 0.6, out); }
  bool GetRealLeverage(const STKPTR &k, double &out) override { return Option(k, 4.8, out); }
  // In hundredths like the prices, so column 81 shows 28.0; a strike of 0 means no value.
  int32_t GetStrikePrice(const STKPTR &k) override { return Is(k, kOption) ? 2800 : 0; }
  // Slot 3 answers with the index that column 58 needs; clearing board takes it away.
  const STKINFO *GetStockRecord(int slot) override { return board && slot == 3 ? GetStockInfo(kIndex) : nullptr; }
};

// Builders of the real-time records: prices are hundredths (divisor 100).
void Quote(STKPTR key, int32_t preClose, int32_t last, int32_t preSettle = 0) {
  STKREAL &r = MarketDataList[key.market]->realData[key.index];
  r.preClose = preClose;
  r.last = last;
  r.preSettle = preSettle;
}

// Sets the trading minutes that the volume ratio scales by. The current minute counts from zero,
// so 59 stands for 60 minutes traded.
void Classes(uint8_t market, int cls, uint16_t minutesPerDay, uint16_t traded) {
  MKTCLASS &c = MarketDataList[market]->info.classes[cls];
  c.minutesPerDay = minutesPerDay;
  c.currentMinute = traded;
}

class ColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    // The tables must exist before LoadMarkets reads them. An instrument's position in its list is
    // the index used in the keys above, counted across the classes of the market.
    fixtures::WriteNameTable("sse", {MakeStock(0, "000001", "指数"), MakeStock(1, "600000", "甲"),
                                     MakeStock(1, "600001", "乙"), MakeStock(1, "600002", "丙"),
                                     MakeStock(1, "600003", "丁")});
    fixtures::WriteNameTable("szs", {MakeStock(0, "000001", "平安"), MakeStock(0, "000002", "万科")});
    fixtures::WriteNameTable("fut", {MakeStock(0, "cu01", "铜"), MakeStock(0, "cu02", "铜2")});
    fixtures::WriteNameTable("kfour", {MakeStock(0, "k401", "四")});
    fixtures::WriteNameTable("kfive", {MakeStock(0, "IF01", "五")});
    fixtures::WriteNameTable("bnd", {MakeStock(0, "010107", "债"), MakeStock(1, "010108", "债二"),
                                     MakeStock(0, "010109", "债三"), MakeStock(2, "IO01-C", "购"),
                                     MakeStock(2, "IO01-P", "沽"), MakeStock(0, "010110", "债四")});
    // The order has to follow the market enum, because the keys index MarketDataList directly. The
    // first argument is the id that the Turnrate setting lists; the second is the kind, on which
    // columns such as 13 and 30 depend.
    fixtures::LoadMarkets({MakeMarket(1000, 0, "sse", 8, 10, 930, 1500, {ClassSpec{10, "IDX", day}, ClassSpec{1, "A", day}}),
                           MakeMarket(1001, 0, "szs", 8, 10, 930, 1500, {ClassSpec{1, "A", day}}),
                           MakeMarket(2100, 1, "fut", 8, 10, 930, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(2300, 4, "kfour", 8, 10, 930, 1500, {ClassSpec{1, "F", day}}),
                           MakeMarket(2200, 5, "kfive", 8, 10, 930, 1500, {ClassSpec{204, "F", day}}),
                           MakeMarket(3000, 6, "bnd", 8, 10, 930, 1500,
                                      {ClassSpec{202, "B", day}, ClassSpec{102, "C", day}, ClassSpec{50, "O", day}})});
    // The lines below index all six markets, so a failed load has to stop here.
    ASSERT_EQ(MarketCount, 6);

    Quote(kIndex, 1000, 1100);  // +10 %
    TMarketData *sse = MarketDataList[kSse];
    STKREAL &r = sse->realData[1];
    // Gives a change of 0.5 or 5 %, and with high 1100 and low 900 an amplitude of 200 / 1000 = 20
    // %. Against the index's 10 % the strength is -5.
    Quote(kStock, 1000, 1050, 990);
    r.preOpenInterest = 70;
    r.open = 1010;
    r.settle = 1045;
    r.limitUp = 1100;
    r.limitDown = 900;
    r.high = 1100;
    r.low = 900;
    r.volume = 500;
    r.openInterest = 25;
    r.amount = 52500;
    r.lastVolume = 12.5f;
    r.fastChange = 0.25f;
    SetRealTime(r, 0x12345);
    r.reserved81 = 0x7F;
    // Column 20 compares the two sides over five levels: bids 30 + 20 + 10 = 60, asks 10 + 10 =
    // 20, so (60 - 20) / (60 + 20) = 50 %. Counting the sixth bid of 1000 would spoil that.
    r.bid[0] = {1040, 30};
    r.bid[1] = {1030, 20};
    r.bid[4] = {1000, 10};
    r.bid[5] = {990, 1000};  // beyond the five levels
    r.ask[0] = {1060, 10};
    r.ask[2] = {1080, 10};
    r.average = 1045;
    // Without an average the volume ratio is expected to be 1.0, not a division by zero.
    r.averageDailyVolume = 0;
    // The first row feeds columns 34 to 38 in this order; the zero in the middle is a missing
    // trade, so column 36 has no value.
    sse->priceHist[1] = {{1049, 1048, 0, 1046, 1045}, {}, {}};
    // Share counts are in units of ten thousand: 2.0 is 20000 floating shares, so a volume of 500
    // is a turnover of 2.5 %, and at 10.50 the float is worth 210000. The price of 10.50 over
    // earnings of 0.5 gives 21.0 in column 23.
    sse->finance[1] = {4.0f, 0.25f, 0.5f, 3.0f, 5.0f, 2.0f, 7.5f, 1.5f, 0.125f};

    STKREAL &n = sse->realData[2];
    Quote(kNoTrade, 800, 0);
    n.open = static_cast<int32_t>(0x80000000u);  // the invalid marker: a price of 0
    n.high = 850;
    n.low = 780;
    n.volume = 300;
    n.averageDailyVolume = 1000;
    // Enough for columns 23 and 54, which fall back to the previous close when there is no trade:
    // 8.00 / 0.5 = 16 and 8.00 * 20000 = 160000. The zeros leave columns 56 to 58 without a value.
    sse->finance[2] = {0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    // Sixty of 240 minutes are traded, so the ratio of kNoTrade is 300 * 240 / (60 * 1000) = 1.2.
    Classes(kSse, 1, 240, 59);
    // Traded, but with nothing to compare to. Columns 11, 12 and 14 then report failure and still
    // write 0.0, unlike a missing last price, which leaves the result of column 11 untouched.
    Quote(kNoReference, 0, 500);
    sse->realData[3].high = 600;
    sse->realData[3].low = 400;

    Quote(STKPTR(kSzs, 0, 0), 2000, 1900);  // -5 %: the first of its own market
    // Plus 20 % against the -5 % of its own market's first instrument is 25; measured against the
    // SSE index it would be 10.
    Quote(kSzsStock, 1000, 1200);

    STKREAL &f = MarketDataList[kFut]->realData[0];
    // Futures are measured from the previous settlement, 500, not the close of 480: kFuture2 at
    // 510 has changed by 0.1 or 2 %.
    Quote(kFuture, 480, 0, 500);
    f.preOpenInterest = 40;
    // Volume and average are both filled in, so a missing ratio in column 13 comes from the market
    // kind and not from missing data.
    f.volume = 9;
    f.averageDailyVolume = 3;
    STKREAL &f2 = MarketDataList[kFut]->realData[1];
    Quote(kFuture2, 480, 510, 500);
    f2.openInterest = 100;
    f2.preOpenInterest = 60;
    MarketDataList[kKind4]->realData[0].openInterest = 7;
    MarketDataList[kKind4]->realData[0].averageDailyVolume = 5;
    MarketDataList[kKind5]->realData[0].openInterest = 10;
    MarketDataList[kKind5]->realData[0].preOpenInterest = 4;

    Quote(kBond, 1000, 1010);
    STKREAL &b = MarketDataList[kBnd]->realData[0];
    b.volume = 40;
    b.averageDailyVolume = 20;
    // Bonds carry open interest here so that column 30 has to refuse them by kind, not because the
    // fields are zero.
    b.openInterest = 5;
    b.preOpenInterest = 1;
    // The ratio of kBond is 40 * 240 / (120 * 20) = 4.0.
    Classes(kBnd, 0, 240, 119);
    // With neither last price nor previous close, the previous settlement prices the bond: 9.90
    // plus 0.5 interest gives 10.4 in column 64. kBondNoTrade uses its close in the same way,
    // 10.00 + 2.0 = 12.0.
    Quote(kBond102, 0, 0, 990);
    Quote(kBondNoTrade, 1000, 0);
    Quote(kOption, 200, 250);
    SetColumnFigures(&figures_);
  }
  // The columns hold a pointer to figures_, which dies with the fixture, so it has to be withdrawn
  // first.
  void TearDown() override { SetColumnFigures(nullptr); }
  // Presets the result, so an expected kUnset proves that the column left it alone.
  static int Value(const STKPTR &key, int column, double &value) {
    value = kUnset;
    return GetColumnValue(key, column, &value);
  }
  // Must differ from the expected values in the tables, or an unwritten result could pass as a
  // correct one.
  static constexpr double kUnset = -7;
  TempDir dir_;
  fixtures::MarketTableScope markets_;
  Figures figures_;
};

// The unset result with its first four bytes replaced: column 31's value.
double LowWord(double value, uint32_t word) {
  // Replaces the first four bytes in memory, which on a little-endian machine are the low bits of
  // the mantissa; the number stays close to the old one.
  std::memcpy(&value, &word, 4);
  return value;
}

struct Case {
  STKPTR key;
  int column;
  // The return value of GetColumnValue. It is separate from value because a failing column may
  // still write 0.0.
  int ok;
  double value;  // the result afterwards, kUnset when untouched
};

}  // namespace

TEST_F(ColumnsTest, EveryColumnByTable) {
  const double U = kUnset;
  const Case cases[] = {
      // Columns without a numeric value.
      {kStock, 0, 0, U}, {kStock, 1, 0, U}, {kStock, 9, 0, U}, {kStock, 15, 0, U}, {kStock, 16, 0, U},
      {kStock, 17, 0, U}, {kStock, 18, 0, U}, {kStock, 19, 0, U}, {kStock, 32, 0, U}, {kStock, 33, 0, U},
      {kStock, 41, 0, U}, {kStock, 42, 0, U}, {kStock, 43, 0, U}, {kStock, 44, 0, U}, {kOption, 76, 0, U},
      {kOption, 77, 0, U}, {kOption, 78, 0, U}, {kOption, 79, 0, U}, {kOption, 80, 0, U}, {kStock, 88, 0, U},
      {kStock, 89, 0, U}, {kStock, 90, 0, U}, {kStock, 91, 0, U}, {kStock, 92, 0, U}, {kStock, 93, 0, U},
      {kStock, 94, 0, U}, {kStock, 95, 0, U}, {kStock, 96, 0, U}, {kStock, 97, 0, U}, {kStock, 98, 0, U},
      {kStock, 99, 0, U}, {kStock, 100, 0, U},
      {kStock, -1, 0, U}, {STKPTR(kSse, 1, 9), 6, 0, U}, {STKPTR(9, 0, 0), 6, 0, U},
      // Prices of the record.
      {kStock, 2, 1, 9.9}, {kStock, 3, 1, 10.1}, {kStock, 4, 1, 11.0}, {kStock, 5, 1, 9.0}, {kStock, 6, 1, 10.5},
      {kNoTrade, 6, 0, U}, {kNoTrade, 2, 0, U}, {kNoTrade, 3, 1, 0.0}, {kStock, 7, 1, 500}, {kStock, 8, 1, 52500},
      {kStock, 27, 1, 10.45}, {kNoTrade, 27, 0, U}, {kStock, 39, 1, 11.0}, {kStock, 40, 1, 9.0},
      {kNoTrade, 40, 0, U}, {kStock, 45, 1, 10.0}, {kNoReference, 45, 0, U}, {kStock, 59, 1, 25},
      {kStock, 60, 1, 10.45}, {kStock, 61, 1, 70}, {kStock, 21, 1, 0.25}, {kStock, 24, 1, 12.5},
      {kStock, 31, 1, LowWord(U, 0x7F012345)},
      // Change, the two gates: no last price first, then no reference price.
      {kStock, 10, 1, 0.5}, {kStock, 11, 1, 5.0}, {kStock, 12, 1, 20.0}, {kNoTrade, 10, 0, U},
      {kNoTrade, 11, 0, U}, {kNoTrade, 12, 1, 8.75}, {kNoReference, 10, 1, 5.0}, {kNoReference, 11, 0, 0.0},
      {kNoReference, 12, 0, 0.0}, {kNoReference, 14, 0, 0.0}, {kEmpty, 11, 0, U}, {kEmpty, 12, 0, 0.0},
      {kFuture, 10, 0, U}, {kFuture, 12, 0, U}, {kFuture2, 10, 1, 0.1}, {kFuture2, 11, 1, 2.0},
      // Volume ratio, strength against the market's first instrument.
      {kStock, 13, 1, 1.0}, {kNoTrade, 13, 1, 1.2}, {kBond, 13, 1, 4.0}, {kFuture, 13, 0, U},
      {kKind4Future, 13, 0, U}, {kKind5Future, 13, 0, U}, {kStock, 14, 1, -5.0}, {kIndex, 14, 1, 0.0},
      {kSzsStock, 14, 1, 25.0}, {kNoTrade, 14, 0, U}, {kFuture2, 14, 0, U},
      // Order book.
      {kStock, 20, 1, 50.0}, {kIndex, 20, 0, U}, {kFuture2, 20, 0, U}, {kStock, 25, 1, 10.4},
      {kStock, 26, 1, 10.6}, {kIndex, 25, 0, U}, {kIndex, 26, 0, U}, {kNoTrade, 25, 0, U},
      {kStock, 28, 1, 30}, {kStock, 29, 1, 10}, {kIndex, 28, 0, U}, {kIndex, 29, 0, U}, {kNoTrade, 28, 1, 0},
      // Open interest change: futures-type kinds only.
      {kFuture, 30, 1, -40}, {kFuture2, 30, 1, 40}, {kKind4Future, 30, 1, 7}, {kKind5Future, 30, 1, 6},
      {kStock, 30, 0, U}, {kBond, 30, 0, U},
      // Recent trades.
      {kStock, 34, 1, 10.49}, {kStock, 35, 1, 10.48}, {kStock, 36, 0, U}, {kStock, 37, 1, 10.46},
      {kStock, 38, 1, 10.45}, {kNoTrade, 34, 0, U},
      // Company figures (stock markets only) and what comes of them.
      {kStock, 22, 1, 2.5}, {kSzsStock, 22, 0, U}, {kFuture2, 22, 0, U}, {kStock, 23, 1, 21.0},
      {kNoTrade, 23, 1, 16.0}, {kSzsStock, 23, 0, U}, {kStock, 46, 1, 4.0}, {kStock, 47, 1, 0.25},
      {kStock, 48, 1, 0.5}, {kSzsStock, 46, 1, 0.0}, {kFuture2, 46, 0, U}, {kStock, 49, 1, 30000},
      {kStock, 50, 1, 50000}, {kStock, 51, 1, 20000}, {kStock, 52, 1, 75000}, {kStock, 53, 1, 15000},
      {kFuture2, 53, 0, U}, {kStock, 54, 1, 210000}, {kStock, 55, 1, 525000}, {kNoTrade, 54, 1, 160000},
      {kBond, 54, 0, U}, {kStock, 56, 1, 2.625}, {kNoTrade, 56, 0, U}, {kStock, 57, 1, 12.5},
      {kNoTrade, 57, 0, U}, {kStock, 58, 1, 0.0625}, {kNoTrade, 58, 0, U}, {kFuture2, 58, 0, U},
      // Bonds: 202 quotes by today's yield, 102 solves it.
      {kBond, 62, 1, 1.01}, {kBond, 63, 1, 1.25}, {kBond, 64, 1, 11.35}, {kBond, 65, 1, 1.0},
      {kBond102, 62, 1, 0.495}, {kBond102, 63, 1, 0.5}, {kBond102, 64, 1, 10.4}, {kBond102, 65, 1, 0.0},
      {kBondNoTrade, 62, 1, 1.0}, {kBondNoTrade, 64, 1, 12.0}, {kBondNoTrade, 65, 1, 0.0},
      {kBondNoPrice, 62, 0, U}, {kBondNoPrice, 63, 1, 3.0}, {kBondNoPrice, 64, 0, U}, {kBondNoPrice, 65, 0, U},
      {kStock, 62, 0, U}, {kStock, 63, 0, U}, {kStock, 64, 0, U}, {kStock, 65, 0, U},
      {kBond, 66, 1, 0.75}, {kBond, 67, 1, 0.75}, {kBond, 68, 1, 0.75}, {kBond, 69, 1, 0.75},
      {kBond, 70, 1, 0.031}, {kBond, 71, 1, 0.031}, {kBond, 72, 1, 0.031}, {kBond, 73, 1, 0.031},
      {kBond102, 66, 0, U}, {kBond102, 70, 1, -0.02}, {kBondNoTrade, 69, 0, U}, {kBondNoTrade, 73, 0, U},
      {kStock, 66, 0, U}, {kStock, 70, 0, U},
      // Options.
      {kOption, 74, 1, 0.5}, {kOption, 75, 1, 0.2}, {kOption, 81, 1, 28.0}, {kOption, 82, 1, 8.0},
      {kOption, 83, 1, 0.12}, {kOption, 84, 1, 0.3}, {kOption, 85, 1, 0.35}, {kOption, 86, 1, 0.6},
      {kOption, 87, 1, 4.8}, {kOptionNoData, 74, 0, U}, {kOptionNoData, 75, 0, U}, {kOptionNoData, 81, 0, U},
      {kOptionNoData, 82, 0, U}, {kOptionNoData, 83, 0, U}, {kOptionNoData, 84, 0, U},
      {kOptionNoData, 85, 0, U}, {kOptionNoData, 86, 0, U}, {kOptionNoData, 87, 0, U},
  };
  // Marks the columns that the table reaches, so that adding a column without a case fails the
  // test.
  bool seen[kColumnCount] = {};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "market " << +c.key.market << " index " << c.key.index << " column "
                                    << c.column);
    double value;
    EXPECT_EQ(Value(c.key, c.column, value), c.ok);
    if (c.column == 31 || c.column == 13) {
      // A wrong low byte in column 31 would move the double by far less than the 1e-9 tolerance,
      // so its bytes are compared.
      EXPECT_EQ(std::memcmp(&value, &c.value, sizeof value), 0) << value;  // exactly
    } else {
      EXPECT_NEAR(value, c.value, 1e-9);
    }
    // The table also contains column -1, which must not index the array.
    if (c.column >= 0 && c.column < kColumnCount) seen[c.column] = true;
  }
  for (int column = 0; column < kColumnCount; ++column) EXPECT_TRUE(seen[column]) << column;
}

TEST_F(ColumnsTest, NetBasisAndRepoRateUseTheBondsOwnFuture) {
  double value;
  for (int column : {66, 67, 68, 69}) {
    // Both records are cleared for each column, so an earlier call cannot satisfy the checks
    // below.
    figures_.lastFuture = STKPTR(255, 255, 0xFFFF);
    figures_.lastPrices.clear();
    ASSERT_EQ(Value(kBond, column, value), 1);
    EXPECT_TRUE(Is(figures_.lastFuture, kFuture2)) << column;
    EXPECT_EQ(figures_.lastPrices, (std::vector<int32_t>{0, 0})) << column;  // the records' own prices
  }
  // A pattern that fills its field unterminated is read within it.
  Value(kBond102, 66, value);
  EXPECT_TRUE(Is(figures_.lastFuture, kFuture));
}

TEST_F(ColumnsTest, StrengthAndContributionNeedTheirReferences) {
  double value;
  figures_.board = false;  // no status-bar instrument
  EXPECT_EQ(Value(kStock, 58, value), 0);
  EXPECT_EQ(value, kUnset);
  // When the index lacks its reference the result stays untouched, whereas a stock lacking its own
  // gets 0.0 written.
  MarketDataList[kSse]->realData[0].preClose = 0;  // the first instrument's
  EXPECT_EQ(Value(kStock, 14, value), 0);
  EXPECT_EQ(value, kUnset);
  SetColumnFigures(nullptr);  // no analytics: no bond or option figures
  EXPECT_EQ(Value(kBond, 63, value), 0);
  EXPECT_EQ(Value(kOption, 86, value), 0);
  EXPECT_EQ(value, kUnset);
}

TEST_F(ColumnsTest, TurnrateListsWholeMarketIds) {
  double value = 0;
  MarketDataList[kFut]->realData[1].volume = 6;
  // 2100 is not in 21004: the stock branch, which a futures market lacks.
  TempDir::Write("../cfg/usersetting.ini", "[MktId]\r\nTurnrate=21004,10000\r\n");
  EXPECT_EQ(GetColumnValue(kFuture2, 22, &value), 0);
  EXPECT_EQ(GetColumnValue(kStock, 22, &value), 1);
  EXPECT_DOUBLE_EQ(value, 2.5);
  // Rewriting the file must take effect without another Init. Listed markets divide by open
  // interest instead of float shares: 6 / 100 = 6 % for the future and 500 / 25 = 2000 % for the
  // stock.
  TempDir::Write("../cfg/usersetting.ini", "[MktId]\r\nTurnrate=1000,2100\r\n");
  EXPECT_EQ(GetColumnValue(kFuture2, 22, &value), 1);
  EXPECT_DOUBLE_EQ(value, 6.0);
  EXPECT_EQ(GetColumnValue(kStock, 22, &value), 1);
  EXPECT_DOUBLE_EQ(value, 2000.0);
  // Listed, without open interest: no value, though the float shares are known.
  MarketDataList[kSse]->realData[1].openInterest = 0;
  value = kUnset;
  EXPECT_EQ(GetColumnValue(kStock, 22, &value), 0);
  EXPECT_EQ(value, kUnset);
}

TEST_F(ColumnsTest, TimeColumnWritesFourBytes) {
  double value;
  // The fill pattern shows which bytes the column leaves alone. The time 0x12345 with 0x7F as top
  // byte makes 0x7F012345, which lies in memory as 45 23 01 7F on a little-endian machine.
  std::memset(&value, 0xAB, sizeof value);
  ASSERT_EQ(GetColumnValue(kStock, 31, &value), 1);
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  EXPECT_EQ(bytes[0], 0x45);
  EXPECT_EQ(bytes[1], 0x23);
  EXPECT_EQ(bytes[2], 0x01);
  EXPECT_EQ(bytes[3], 0x7F);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(bytes[i], 0xAB) << i;
}
