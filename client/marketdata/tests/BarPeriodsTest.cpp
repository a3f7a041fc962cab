/*
 * Checks how short bars are merged into longer ones, with small series whose results can be worked
 * out by hand. A merged bar carries the time of its last source bar, the first open, the highest
 * high, the lowest low, the last close and the summed volume. The first three tests pass bars in
 * memory to AggregateBars and AggregateMinuteBars; the last writes bar files and goes through
 * LoadBars, which also records requests for more history. The fixture gives each test its own
 * temporary directory and market table scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DataFixtures.h"
#include "foundation/FencedHeap.h"
#include "marketdata/BarPeriods.h"
#include "platform/testing/TempDir.h"

using namespace fixtures;
using platform::testing::TempDir;

namespace {

PackedDateTime At(int y, int m, int d, int hh = 0, int mm = 0) {
  return MakePackedDateTime(static_cast<uint32_t>(y), static_cast<uint32_t>(m), static_cast<uint32_t>(d),
                            static_cast<uint32_t>(hh), static_cast<uint32_t>(mm));
}

class BarPeriodsTest : public ::testing::Test {
 protected:
  // Declared before the table scope, so it is built first and destroyed last.
  TempDir dir_;
  MarketTableScope table_;
};

// The count starts at -1 so that a call that never sets it makes the resize throw instead of
// passing as an empty result. The spare element gives the output a real buffer even for an empty
// source.
std::vector<KLINEDATA> Aggregate(int period, int n, const std::vector<KLINEDATA> &source, const TMarketData *m,
                                 uint8_t *complete = nullptr) {
  std::vector<KLINEDATA> out(source.size() + 1);
  int count = -1;
  AggregateBars(period, n, source.data(), static_cast<int>(source.size()), out.data(), count, m, complete);
  out.resize(static_cast<size_t>(count));
  return out;
}

// Five-minute bars of a day session from hh:mm on, prices rising by one.
std::vector<KLINEDATA> FiveMinuteBars(int day, int hh, int mm, int n) {
  std::vector<KLINEDATA> bars;
  for (int i = 0; i < n; ++i) {
    // Minutes since midnight, split again into hour and minute below: from 9:30, bar 6 is 570 + 30
    // = 600, which is 10:00. The day does not advance, so a series must end before midnight.
    int minute = hh * 60 + mm + 5 * i;
    bars.push_back(Bar(At(2010, 3, day, minute / 60, minute % 60), 100 + i, 110 + i, 90 + i, 105 + i, 10, 1.5f, i));
  }
  return bars;
}

TEST_F(BarPeriodsTest, FifteenMinuteBarsMergeThreeFiveMinuteBarsOfATradingDay) {
  TMarketData *m = LoadFuturesMarket();
  ASSERT_NE(m, nullptr);
  // Seven bars from 9:30 to 10:00 make two full groups of three and one bar left over. The two
  // bars of the next day must not fill up that last group.
  std::vector<KLINEDATA> source = FiveMinuteBars(9, 9, 30, 7);
  std::vector<KLINEDATA> next = FiveMinuteBars(10, 9, 5, 2);
  source.insert(source.end(), next.begin(), next.end());
  std::vector<KLINEDATA> bars = Aggregate(5, 1, source, m);
  struct Expected {
    PackedDateTime key;
    int32_t open, high, low, close;
    double volume;
    int32_t interest;
  } expected[] = {
      {At(2010, 3, 9, 9, 40), 100, 112, 90, 107, 30, 2},
      {At(2010, 3, 9, 9, 55), 103, 115, 93, 110, 30, 5},
      {At(2010, 3, 9, 10, 0), 106, 116, 96, 111, 10, 6},  // the day's last bar stands alone
      {At(2010, 3, 10, 9, 10), 100, 111, 90, 106, 20, 1},  // a new trading day starts a new group
  };
  ASSERT_EQ(bars.size(), 4u);
  for (size_t i = 0; i < bars.size(); ++i) {
    // The unary plus makes a temporary copy, so the macro does not bind a reference to a field
    // inside the record.
    EXPECT_EQ(+bars[i].time, expected[i].key) << i;
    EXPECT_EQ(+bars[i].open, +expected[i].open) << i;
    EXPECT_EQ(+bars[i].high, +expected[i].high) << i;
    EXPECT_EQ(+bars[i].low, +expected[i].low) << i;
    EXPECT_EQ(+bars[i].close, +expected[i].close) << i;
    EXPECT_EQ(+bars[i].volume, +expected[i].volume) << i;
    EXPECT_EQ(+bars[i].openInterest, expected[i].interest) << i;
  }
  // Three source bars of 1.5 each.
  EXPECT_FLOAT_EQ(+bars[0].amount, 4.5f);
}

TEST_F(BarPeriodsTest, NightSessionGroupsCrossMidnightAndCountFromTheSessionsFirstBar) {
  // The session runs from 21:00 to 2630, which is 02:30 on the following calendar day.
  LoadMarkets({MakeMarket(2200, 1, "NT", 8, 2, 2100, 2630, {{100, "A", {{2100, 2630}}}})});
  TMarketData *m = MarketDataList[0];
  ASSERT_TRUE(m->CrossesMidnight());
  // Monday 8 March from 23:45 to Tuesday 00:15, then Tuesday's session from 21:00.
  std::vector<KLINEDATA> source;
  for (PackedDateTime key : {At(2010, 3, 8, 23, 45), At(2010, 3, 8, 23, 50), At(2010, 3, 8, 23, 55),
                             At(2010, 3, 9, 0, 0), At(2010, 3, 9, 0, 5), At(2010, 3, 9, 21, 5),
                             At(2010, 3, 9, 21, 10), At(2010, 3, 9, 21, 15), At(2010, 3, 9, 21, 20)})
    source.push_back(Bar(key, 1, 2, 1, 2, 1));
  std::vector<KLINEDATA> bars = Aggregate(5, 1, source, m);
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(+bars[0].time, At(2010, 3, 8, 23, 55));
  EXPECT_EQ(+bars[1].time, At(2010, 3, 9, 0, 5));  // 00:00 and 00:05 still count to Monday's session
  // Only two bars: the group is cut short by the end of the session's data, and 21:05 on the same
  // calendar day does not join it.
  EXPECT_EQ(+bars[1].volume, 2);
  EXPECT_EQ(+bars[2].time, At(2010, 3, 9, 21, 15));  // Tuesday's session starts afresh
  EXPECT_EQ(+bars[3].time, At(2010, 3, 9, 21, 20));

  // Today's one-minute bars: 15-minute groups counted from the session's first minute.
  std::vector<KLINEDATA> minutes;
  // Forty bars from 23:41 split into 15, 15 and 10, ending at 23:55, 00:10 and 00:20. Midnight
  // falls inside the second group and must not break it.
  for (int k = 0; k < 40; ++k) {
    int clock = 23 * 60 + 41 + k;  // 23:41 to 00:20
    // Clock values from 1440 on belong to the next date: 1460 becomes 00:20 on the 9th.
    PackedDateTime key = clock < 1440 ? At(2010, 3, 8, clock / 60, clock % 60) : At(2010, 3, 9, 0, clock - 1440);
    minutes.push_back(Bar(key, 1, 2, 1, 2, 1));
  }
  std::vector<KLINEDATA> out(minutes.size());
  int count = 0;
  AggregateMinuteBars(5, 1, minutes.data(), 40, out.data(), count, m);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(+out[0].time, At(2010, 3, 8, 23, 55));
  EXPECT_EQ(+out[1].time, At(2010, 3, 9, 0, 10));
  EXPECT_EQ(+out[1].volume, 15);
  EXPECT_EQ(+out[2].time, At(2010, 3, 9, 0, 20));
  EXPECT_EQ(+out[2].volume, 10);
}

TEST_F(BarPeriodsTest, CalendarAndNDayGroups) {
  // Thursday 4 to Wednesday 10 March 2010, Sunday included.
  std::vector<KLINEDATA> days;
  for (int d = 4; d <= 10; ++d) days.push_back(Bar(At(2010, 3, d), d, d + 1, d - 1, d, 1));
  // Calendar periods are merged without a market, hence the null pointer. Days 4 to 7 form the
  // first week and 8 to 10 the second.
  std::vector<KLINEDATA> weeks = Aggregate(9, 1, days, nullptr);
  ASSERT_EQ(weeks.size(), 2u);
  EXPECT_EQ(+weeks[0].time, At(2010, 3, 7));  // Sunday closes the week of Monday 1 March
  EXPECT_EQ(+weeks[0].open, 4);
  EXPECT_EQ(+weeks[0].close, 7);
  EXPECT_EQ(+weeks[1].time, At(2010, 3, 10));
  EXPECT_EQ(+weeks[1].open, 8);

  // Starts at a value that is neither 0 nor 1, so the checks show that the call wrote it.
  uint8_t complete = 9;
  // Seven days in threes give 4 to 6, 7 to 9 and the 10th alone, so the last group is incomplete.
  // Without the 10th, six days fill two groups exactly and the flag turns to 1.
  std::vector<KLINEDATA> threes = Aggregate(12, 3, days, nullptr, &complete);
  ASSERT_EQ(threes.size(), 3u);
  EXPECT_EQ(+threes[1].volume, 3);
  EXPECT_EQ(+threes[2].volume, 1);
  EXPECT_EQ(complete, 0);
  days.pop_back();
  Aggregate(12, 3, days, nullptr, &complete);
  EXPECT_EQ(complete, 1);

  // One day in April after six in March crosses both a month and a quarter boundary; period 8
  // leaves the days unmerged.
  days.push_back(Bar(At(2010, 4, 1), 1, 1, 1, 1, 1));
  EXPECT_EQ(Aggregate(10, 1, days, nullptr).size(), 2u);  // March, April
  EXPECT_EQ(Aggregate(11, 1, days, nullptr).size(), 2u);  // first and second quarter
  EXPECT_EQ(Aggregate(8, 1, days, nullptr).size(), days.size());
}

TEST_F(BarPeriodsTest, LoadBarsPicksTheBaseFileAndAsksForMore) {
  TMarketData *m = LoadFuturesMarket();
  ASSERT_NE(m, nullptr);
  // Eighteen bars from 9:00 to 10:25 are two groups of nine; the first ends at 9:40 with volume 9
  // * 10 = 90.
  WriteBarFile("SQ", "min5", "cu1005.mi2", FiveMinuteBars(9, 9, 0, 18));
  RequestLog log;
  KLINEDATA *buffer = nullptr;
  int count = 0;
  uint8_t complete = 0;
  // 45 minutes: nine five-minute bars a group.
  ASSERT_TRUE(LoadBars(&buffer, 0, "cu1005", count, 3, 45, 15000, 0, 11, &complete, 1));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(+buffer[0].time, At(2010, 3, 9, 9, 40));
  EXPECT_EQ(+buffer[0].volume, 90);
  // Room for the 18 bars read, not for the record cap.
  EXPECT_EQ(MemSize(buffer), 18u * 48);
  // History is asked for even though the file gave bars, and the request repeats the caller's
  // period, count, rebuild flag and requester.
  ASSERT_EQ(log.requests.size(), 1u);
  const HistoryRequest &r = log.requests[0];
  EXPECT_EQ(r.kind, HistoryRequest::kBars);
  EXPECT_EQ(r.period, 3);
  EXPECT_EQ(r.n, 45);
  EXPECT_EQ(r.rebuild, 1);
  EXPECT_EQ(r.requester, 11u);

  // A period of no base file reads nothing but still asks.
  EXPECT_FALSE(LoadBars(&buffer, 0, "cu1005", count, 15, 1, 15000, 0, 11, nullptr, 0));
  EXPECT_EQ(log.requests.size(), 2u);
  EXPECT_FALSE(LoadBars(&buffer, 0, "", count, 4, 1, 15000, 0, 11, nullptr, 0));
  EXPECT_FALSE(LoadBars(&buffer, 1, "cu1005", count, 4, 1, 15000, 0, 11, nullptr, 0));
  // An empty code and market index 1 fail without asking, so the count of requests stays at 2.
  EXPECT_EQ(log.requests.size(), 2u);
  MemFree(buffer);

  // A wanted count that works out as 0 reads the whole file, cut to the caller's buffer.
  std::vector<KLINEDATA> days;
  // Adding 1 << 11 moves the packed time on by one day. Thirty days from 1 January stay within the
  // month, so no carry is needed.
  for (int i = 0; i < 30; ++i) days.push_back(Bar(At(2009, 1, 1) + static_cast<uint32_t>(i << 11), 1, 1, 1, i, 1));
  WriteBarFile("SQ", "day", "cu1005.da2", days);
  // Here the caller supplies the buffer, with room for ten records. Of the thirty bars the newest
  // ten are kept, so the closes run from 20 to 29.
  buffer = static_cast<KLINEDATA *>(MemAlloc(sizeof(KLINEDATA) * 10));
  ASSERT_TRUE(LoadBars(&buffer, 0, "cu1005", count, 8, 1, 1, 0, 0, nullptr, 0));
  EXPECT_EQ(count, 10);
  EXPECT_EQ(+buffer[0].close, 20);
  EXPECT_EQ(+buffer[9].close, 29);
  MemFree(buffer);
}

}  // namespace
