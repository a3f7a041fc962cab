// A recalled day's records: the byte map of the conversion, the gaps of
// minutes without trades, and one day read through the store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "HistoryTrendStandIn.h"
#include "IntradayFixture.h"
#include "intraday/HistoryTrendLoad.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

namespace {

// Checks the path from a stored day's records to finished minute records, from the inside out.
// ConvertHistoryTrend is held to a byte map, FillHistoryGaps runs on hand-made running totals, and
// LoadHistoryTrendMinutes then reads a day through the installed reader and gives back increments
// per minute. The reading tests share one in-memory store, which must be filled before the load
// and which logs the key and requester of a read.
template <typename T>
void Put(uint8_t *bytes, size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

TEST(HistoryTrendConvert, MapsEveryFieldToItsBytes) {
  uint8_t source[sizeof(HTRENDREC)];
  std::memset(source, 0xEE, sizeof source);  // the split volumes are not carried
  Put<int32_t>(source, 0, 0x11223344);
  Put<int32_t>(source, 4, 0x0A0B0C0D);
  Put<uint32_t>(source, 8, 0x01020304);
  Put<double>(source, 12, 1234.5);
  Put<double>(source, 20, 98765.25);
  Put<uint32_t>(source, 28, 0x55667788);
  Put<int16_t>(source, 32, 0x1357);
  Put<int16_t>(source, 34, 0x2468);
  // Bytes 24 to 43 get no value from the source and stay zero here, so the conversion has to clear
  // them itself: the target starts out filled with 0x77.
  uint8_t expected[sizeof(TRENDDATA)] = {};
  Put<int32_t>(expected, 0, 0x11223344);
  Put<double>(expected, 4, 1234.5);
  Put<uint32_t>(expected, 12, 0x01020304);
  Put<double>(expected, 16, 98765.25);
  Put<int16_t>(expected, 44, 0x1357);
  Put<int16_t>(expected, 46, 0x2468);
  Put<uint32_t>(expected, 48, 0x55667788);
  Put<int32_t>(expected, 52, 0x0A0B0C0D);

  HTRENDREC record;
  std::memcpy(&record, source, sizeof record);
  TRENDDATA converted[2];
  std::memset(converted, 0x77, sizeof converted);
  ConvertHistoryTrend(&record, 1, converted);
  EXPECT_EQ(std::memcmp(&converted[0], expected, sizeof expected), 0);
  const uint8_t *after = reinterpret_cast<const uint8_t *>(&converted[1]);
  for (size_t i = 0; i < sizeof(TRENDDATA); ++i) ASSERT_EQ(after[i], 0x77) << i;  // one record only
}

TRENDDATA Rec(int32_t price, double volume, double amount, int32_t average = 0) {
  TRENDDATA r{};
  r.price = price;
  r.volume = volume;
  r.amount = amount;
  r.average = average;
  return r;
}

// A first minute without a price has no minute before it to copy, so it starts from the head. With
// close 900 and settlement 950, classes 100, 102 and 199 give 950, while 1, 10, 130 and 200 give
// 900.
TEST(HistoryTrendGaps, AnEmptyFirstMinuteStartsAtTheClassesReference) {
  struct Case {
    int classCode;
    int32_t preSettle;
    int32_t expected;
  };
  // Previous close 900; futures classes take the settlement unless it is 0.
  const Case cases[] = {{1, 950, 900},  {10, 950, 900},  {100, 950, 950}, {102, 950, 950},
                        {100, 0, 900},  {130, 950, 900}, {199, 950, 950}, {200, 950, 900}};
  for (const Case &c : cases) {
    TRENDHEAD head{};
    head.preClose = 900;
    head.preSettle = c.preSettle;
    head.preOpenInterest = 4321;
    // The price of 0 alone marks the gap: volume 5, amount 50 and average 7 are there to be wiped,
    // not kept.
    TRENDDATA day[2] = {Rec(0, 5, 50, 7), Rec(0, 0, 0)};
    day[0].count0 = 3;
    day[0].count2 = 9;
    FillHistoryGaps(c.classCode, day, 2, head);
    // The unary plus hands over a copy. EXPECT_EQ takes its arguments by reference, and this
    // record holds a double at byte 4, where a reference to it would be misaligned.
    EXPECT_EQ(+day[0].price, c.expected) << c.classCode;
    EXPECT_EQ(+day[0].volume, 0.0);
    EXPECT_EQ(+day[0].amount, 0.0);
    EXPECT_EQ(+day[0].openInterest, 4321u);
    EXPECT_EQ(+day[0].count0, 0);
    EXPECT_EQ(+day[0].count2, 0u);
    EXPECT_EQ(+day[0].average, c.expected);  // no average: its own price
    EXPECT_EQ(+day[1].price, c.expected);     // the gap after it carries it on
  }
}

TEST(HistoryTrendGaps, TotalsNeverFallAndDamagedValuesAreReplaced) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 1e300 * 1e300 overflows to infinity, so the damaged inputs are a NaN amount, an infinite
  // amount and a NaN volume, next to plain falls from 10 to 8 and from 1000 to 900.
  TRENDDATA day[6] = {Rec(100, 10, 1000, 101), Rec(0, 0, 0, 0),          Rec(102, 8, 900, 0),
                      Rec(103, 30, nan, 104),  Rec(104, 40, 1e300 * 1e300, 0), Rec(105, nan, 5000, 106)};
  day[0].openInterest = 77;
  day[0].count1 = 4;
  FillHistoryGaps(1, day, 6, TRENDHEAD{});
  // The gap copies the minute before.
  EXPECT_EQ(+day[1].price, 100);
  EXPECT_EQ(+day[1].volume, 10.0);
  EXPECT_EQ(+day[1].amount, 1000.0);
  EXPECT_EQ(+day[1].openInterest, 77u);
  EXPECT_EQ(+day[1].count1, 4);
  EXPECT_EQ(+day[1].average, 101);
  // Volume 8 is raised to 10 and the NaN after 40 becomes 40; amounts hold at 1000 until 5000
  // arrives. An average of 0 takes the one before it, as minute 4 takes 104.
  const double volumes[6] = {10, 10, 10, 30, 40, 40};
  const double amounts[6] = {1000, 1000, 1000, 1000, 1000, 5000};
  const int32_t averages[6] = {101, 101, 101, 104, 104, 106};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(+day[i].volume, volumes[i]) << i;
    EXPECT_EQ(+day[i].amount, amounts[i]) << i;
    EXPECT_EQ(+day[i].average, averages[i]) << i;
  }
}

class HistoryTrendRead : public intraday_test::IntradayTest {
 protected:
  // Built anew with the fixture object of each test, so days and logged reads do not carry over;
  // its destructor also takes the reader out again.
  histtest::Scope store_;
};

// The stored totals begin 10, 20, 5, 40. The 5 is raised to 20 before the differences are taken,
// which gives 10, 10, 0 and 20 instead of a negative step followed by 35.
TEST_F(HistoryTrendRead, ADayBecomesIncrementsCutAtOneDay) {
  const STKPTR stock = intraday_test::Key(0, 0);
  std::vector<HTRENDREC> day = histtest::Day(1000, 1500);
  day[2].volume = 5;  // a total that fell
  histtest::TheStore().days[histtest::DayKey(stock, 2010, 3, 9)] = day;
  std::vector<TRENDDATA> out(kHistoryTrendRecords + 1);
  std::memset(&out.back(), 0x5A, sizeof(TRENDDATA));
  const HistoryDayRead read = LoadHistoryTrendMinutes(stock, 1, CDateTime(2010, 3, 9), 42, out.data());
  // This is the count the store reported, not the number of records written, so a caller has to
  // limit it to kHistoryTrendRecords before walking the output.
  EXPECT_EQ(read.count, 1500);
  EXPECT_EQ(read.referencePrice, 1234);
  EXPECT_EQ(+out[0].volume, 10.0);
  EXPECT_EQ(+out[1].volume, 10.0);
  EXPECT_EQ(+out[2].volume, 0.0);  // raised to the total before: no increment
  EXPECT_EQ(+out[3].volume, 20.0);
  EXPECT_EQ(+out[kHistoryTrendRecords - 1].volume, 10.0);
  const auto *beyond = reinterpret_cast<const uint8_t *>(&out.back());
  for (size_t i = 0; i < sizeof(TRENDDATA); ++i) ASSERT_EQ(beyond[i], 0x5A) << i;
  ASSERT_EQ(histtest::TheStore().reads.size(), 1u);
  EXPECT_EQ(histtest::TheStore().reads[0].requester, 42u);
}

TEST_F(HistoryTrendRead, TheFileIsThatOfTheSessionsStartAndAFailedReadSaysSo) {
  const STKPTR night = intraday_test::Key(2, 0);  // SQ trades from the evening before
  TMarketData *market = GetMarketData(2);
  const CDateTime begins = market->SessionStartDateOf(CDateTime(2010, 3, 10));
  std::vector<TRENDDATA> out(kHistoryTrendRecords);
  const HistoryDayRead missing = LoadHistoryTrendMinutes(night, 100, CDateTime(2010, 3, 10), 0, out.data());
  EXPECT_EQ(missing.count, -1);
  // The reader logs the key before it looks the day up, so the date asked for can be checked
  // although the read fails.
  ASSERT_EQ(histtest::TheStore().reads.size(), 1u);
  EXPECT_EQ(histtest::TheStore().reads[0].day, histtest::DayKey(night, begins.year, begins.month, begins.day));
  // Without a difference between the two dates, the check above would also pass for a load that
  // used the trading date itself.
  EXPECT_NE(begins, CDateTime(2010, 3, 10));
}

}  // namespace

namespace {

// Fills a whole day of the class, as the store does.
bool WholeClassDay(const STKPTR &key, PackedDateTime, HTRENDREC *buffer, int &count, int32_t &, uint32_t,
                   HTRENDHEAD *) {
  // Writes as many records as the class has, with no limit of its own, so the buffer passed in
  // must be sized by the class and not by one day.
  count = GetMarketData(key.market)->DayRecordCount(key.index);
  for (int i = 0; i < count; ++i) buffer[i] = fixtures::DayMinute(500, i + 1.0);
  return true;
}

TEST_F(HistoryTrendRead, AClassLongerThanADayIsReadWholeAndCut) {
  // A market table whose sessions add up to more than a day.
  MKTCLASS &c = GetMarketData(4)->info.classes[0];
  c.sessionCount = 2;
  c.sessionStart[0] = 0;
  c.sessionEnd[0] = 1440;
  c.sessionStart[1] = 0;
  c.sessionEnd[1] = 600;
  SetHistoryTrendReader(&WholeClassDay);
  std::vector<TRENDDATA> out(kHistoryTrendRecords);
  const HistoryDayRead read = LoadHistoryTrendMinutes(intraday_test::Key(4, 0), 1, CDateTime(2010, 3, 9), 0, out.data());
  // 1440 and 600 session minutes plus one record make 2041, while the output above has room for
  // kHistoryTrendRecords only.
  EXPECT_EQ(read.count, 2041);
  EXPECT_EQ(+out[kHistoryTrendRecords - 1].price, 500);
}

}  // namespace
