/*
 * Writes tick, trend, bar and history files into a temporary data folder and checks what the
 * market object and the loader functions make of them. The fixture loads a futures market whose
 * clock stands at 09:32 on 10 March 2010, against which the age of a cache is judged. Tests then
 * call a reader or loader and compare counts, values, files left on disk and history requests
 * recorded. The history tests merge one-day files into one store per instrument and read days back
 * from it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DataFixtures.h"
#include "foundation/FencedHeap.h"
#include "marketdata/DataLoaders.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinFile.h"

using namespace fixtures;
using platform::testing::TempDir;

namespace {

bool Exists(const std::string &path) {
  std::string windows = path;
  for (char &c : windows)
    if (c == '/') c = '\\';
  return GetFileAttributesA(windows.c_str()) != INVALID_FILE_ATTRIBUTES;
}

PackedDateTime Day(int y, int m, int d, int hh = 0, int mm = 0) {
  return MakePackedDateTime(static_cast<uint32_t>(y), static_cast<uint32_t>(m), static_cast<uint32_t>(d),
                            static_cast<uint32_t>(hh), static_cast<uint32_t>(mm));
}

// Members are destroyed in reverse order, so table_ deletes the markets while dir_ still stands.
// market_ only borrows the object in MarketDataList and must not be deleted by a test.
class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { market_ = LoadFuturesMarket(); ASSERT_NE(market_, nullptr); }
  TempDir dir_;
  MarketTableScope table_;
  TMarketData *market_ = nullptr;
};

// Tick i has price 3500 + i and volume 10 * (i + 1), so the price tells which record was read: the
// last of 40 ticks costs 3539.
std::vector<TICKREC> SomeTicks(int n) {
  std::vector<TICKREC> ticks;
  for (int i = 0; i < n; ++i) ticks.push_back(Tick(MakePackedTickTime(3, 10, 9, 1, i), 1, 3500 + i, 10.0 * (i + 1)));
  return ticks;
}

// The clock is 09:32 and the market opens at 09:00. A file begun at 08:50 is dropped in state 2 or
// 0 but kept in state 1. Hours outside the day make a file stale as well; the last one times 60 is
// over 38 billion, more than 32 bits hold.
TEST_F(DataFilesTest, StaleTickFilesGoOnTheFirstCount) {
  struct Case {
    const char *name;
    FILEDATETIME begun;
    uint8_t state;
    bool kept;
  } cases[] = {
      {"begun yesterday", FileTime(2010, 3, 9, 9, 10), 2, false},
      {"begun before the open, market open", FileTime(2010, 3, 10, 8, 50), 2, false},
      {"begun before the open, state unset", FileTime(2010, 3, 10, 8, 50), 0, false},
      {"begun before the open, market closed", FileTime(2010, 3, 10, 8, 50), 1, true},
      {"begun after the open", FileTime(2010, 3, 10, 9, 10), 2, true},
      {"begun at hour 24", FileTime(2010, 3, 10, 24, 0), 2, false},
      {"begun at an hour past any count of minutes", FileTime(2010, 3, 10, 637538304, 0), 2, false},
  };
  // Both files are written anew for each case, since the counts of the case before may have
  // deleted them.
  for (const Case &c : cases) {
    market_->marketState = c.state;
    WriteTickFile("SQ", "cu1005.tk1", c.begun, 0, SomeTicks(3));
    WriteTickFile("SQ", "cu1005.nt2", c.begun, 0, SomeTicks(2));
    EXPECT_EQ(market_->CountTicks(0), c.kept ? 3 : 0) << c.name;
    EXPECT_EQ(market_->CountLatestTicks(0), c.kept ? 2 : 0) << c.name;
    EXPECT_EQ(Exists(DataPath("SQ", "tick", "cu1005.tk1")), c.kept) << c.name;
  }
  EXPECT_EQ(market_->CountTicks(2), 0);  // beyond the loaded instruments
}

// Hours run on past 24 when a session lasts into the next day: this market closes at 3900, which
// is 15:00. The clock at 34:30 is thus 10:30 in the morning, and a cache begun at 34:10 is twenty
// minutes old and kept. Hour 48 lies beyond the close, and that cache is dropped.
TEST(DataFilesNightTest, ANightMarketsCacheBegunInItsNightHoursIsKept) {
  TempDir dir;
  MarketTableScope table;
  WriteNameTable("NT", {MakeStock(0, "cu2702", "cu")});
  LoadMarkets({MakeMarket(2100, 1, "NT", 8, 4, 2100, 3900, {{100, "F", {{2100, 2500}, {3300, 3900}}}})});
  TMarketData *night = MarketDataList[0];
  // Friday evening's session, on Monday morning at 10:30.
  night->marketTime = CDateTime(2010, 3, 12, 34, 30, 0);
  night->marketState = 2;
  WriteTickFile("NT", "cu2702.tk1", FileTime(2010, 3, 12, 34, 10), 0, SomeTicks(3));
  EXPECT_EQ(night->CountTicks(0), 3);
  WriteTickFile("NT", "cu2702.tk1", FileTime(2010, 3, 12, 48, 0), 0, SomeTicks(3));
  EXPECT_EQ(night->CountTicks(0), 0);  // no hour of any day
}

TEST_F(DataFilesTest, ReadersReadAtMostWhatIsHeld) {
  WriteTickFile("SQ", "cu1005.tk1", FileTime(2010, 3, 10, 9, 0), 0, SomeTicks(40));
  std::vector<TICKREC> buffer(100);
  int count = 100;
  // count goes in as the room in the buffer and comes back as the number of records read, here 100
  // and 40.
  EXPECT_TRUE(market_->ReadTicks(buffer.data(), 0, count));
  EXPECT_EQ(count, 40);
  EXPECT_EQ(+buffer[39].price, 3539);
  count = 5;
  EXPECT_FALSE(market_->ReadTicks(nullptr, 0, count));

  TRENDHEAD head = TrendHead(FileTime(2010, 3, 10, 9, 0), 3400, 3450);
  WriteTrendFile("SQ", "cu1005", head, {Minute(3500, 1, 10), Minute(3501, 2, 20)});
  TRENDHEAD read;
  count = 10;
  // Unlike ReadTicks, ReadTrend accepts a null record buffer: it still reports the 2 records and
  // fills the head.
  EXPECT_TRUE(market_->ReadTrend(nullptr, 0, count, &read));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(+read.preSettle, 3450);
}

// Each check of the log's size also proves that the calls since the last check asked for nothing
// more. A missing tick file is a success with count 0, while a null target or an unknown
// instrument is a failure without a request.
TEST_F(DataFilesTest, LoadersAskForWhatIsMissing) {
  RequestLog log;
  // Starts null; the loader supplies the buffer, and the test has to release it with MemFree.
  TICKREC *ticks = nullptr;
  int count = -1;
  EXPECT_TRUE(LoadTickFile(&ticks, STKPTR(0, 0, 0), count, 7));  // no file: asked for, nothing read
  EXPECT_EQ(count, 0);
  ASSERT_EQ(log.requests.size(), 1u);
  EXPECT_EQ(log.requests[0].kind, HistoryRequest::kTickHistory);
  EXPECT_EQ(log.requests[0].requester, 7u);

  WriteTickFile("SQ", "cu1005.nt2", FileTime(2010, 3, 10, 9, 0), 0, SomeTicks(4));
  EXPECT_TRUE(LoadLatestTickFile(&ticks, STKPTR(0, 0, 0), count, 7));
  EXPECT_EQ(count, 4);
  ASSERT_EQ(log.requests.size(), 2u);
  EXPECT_EQ(log.requests[1].kind, HistoryRequest::kTicks);
  EXPECT_EQ(log.requests[1].count, 50);  // even though ticks were held

  EXPECT_TRUE(LoadLatestTickFile(&ticks, STKPTR(0, 0, 0), count, 0));
  EXPECT_EQ(log.requests.size(), 2u);  // requester 0 asks nothing
  EXPECT_FALSE(LoadTickFile(nullptr, STKPTR(0, 0, 0), count, 7));
  EXPECT_FALSE(LoadTickFile(&ticks, STKPTR(0, 0, 3), count, 7));
  MemFree(ticks);

  HTRENDREC day[400];
  int32_t reference = 0;
  EXPECT_FALSE(LoadHistoryTrend(STKPTR(0, 0, 0), Day(2010, 3, 9), day, count, reference, 9, nullptr));
  ASSERT_EQ(log.requests.size(), 3u);
  EXPECT_EQ(log.requests[2].kind, HistoryRequest::kHistoryTrend);
  EXPECT_EQ(log.requests[2].date, Day(2010, 3, 9));
}

TEST_F(DataFilesTest, ReadBarsTakesTheLastBarsAndNeverOverfillsABuffer) {
  std::vector<KLINEDATA> bars;
  // Adding i to a packed date gives rising keys rather than real dates. Bar i closes at i, so a
  // close tells which bar was read.
  for (int i = 0; i < 300; ++i) bars.push_back(Bar(Day(2009, 1, 1) + static_cast<uint32_t>(i), 1, 2, 0, i, 1));
  WriteBarFile("SQ", "day", "cu1005.da2", bars);
  int longest = market_->longestDay;
  ASSERT_EQ(longest, 360);

  KLINEDATA *buffer = nullptr;
  int count = -1;
  // The wanted number includes the 360 minutes of the longest day and 16 more. 376 therefore
  // leaves no bars to read, but the buffer is still allocated in full, 376 * 48 = 18048 bytes.
  EXPECT_TRUE(market_->ReadBars(buffer, "cu1005", count, 8, longest + 16));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(MemSize(buffer), static_cast<size_t>(longest + 16) * 48);
  MemFree(buffer);

  buffer = nullptr;
  // 386 wanted leaves 10 bars, the last of the file, closing at 290 to 299.
  EXPECT_TRUE(market_->ReadBars(buffer, "cu1005", count, 8, longest + 16 + 10));
  EXPECT_EQ(count, 10);
  EXPECT_EQ(+buffer[9].close, 299);
  EXPECT_EQ(MemSize(buffer), static_cast<size_t>(longest + 10 + 16) * 48);
  MemFree(buffer);

  // Wanted 0 means every bar of the file, but never more than the buffer holds.
  buffer = static_cast<KLINEDATA *>(MemAlloc(sizeof(KLINEDATA) * 50));
  // A buffer passed in is kept, and its size sets the limit: of 300 bars the last 50 fit.
  EXPECT_TRUE(market_->ReadBars(buffer, "cu1005", count, 8, 0));
  EXPECT_EQ(count, 50);
  EXPECT_EQ(+buffer[0].close, 250);
  EXPECT_EQ(+buffer[49].close, 299);

  EXPECT_FALSE(market_->ReadBars(buffer, "cu1005", count, 5, 0));  // no such bar kind
  EXPECT_TRUE(market_->ReadBars(buffer, "cu1005", count, 4, 0));   // no file
  EXPECT_EQ(count, 0);
  MemFree(buffer);
}

TEST_F(DataFilesTest, FindDayBarGivesTheBarAndTheOneBefore) {
  WriteBarFile("SQ", "day", "cu1005.da2",
               {Bar(Day(2010, 3, 5), 3400, 3480, 3390, 3450, 10), Bar(Day(2010, 3, 8), 3460, 3520, 3440, 3500, 20),
                Bar(Day(2010, 3, 9), 3510, 3530, 3490, 3495, 30)});
  KLINEDATA out[2];
  // The bar of the day goes to out[1] and the one before it to out[0], so these close at 3495 and
  // 3500.
  ASSERT_TRUE(GetDayBar(0, "cu1005", Day(2010, 3, 9), out));
  EXPECT_EQ(+out[1].close, 3495);
  EXPECT_EQ(+out[0].close, 3500);

  // The first bar has no bar before it: the caller's out[0] stays as it was
  // but for close and settlement, which become the found bar's open.
  KLINEDATA before = Bar(Day(2001, 1, 2), 11, 12, 13, 14, 15);
  before.settle = 16;
  out[0] = before;
  ASSERT_TRUE(GetDayBar(0, "cu1005", Day(2010, 3, 5), out));
  EXPECT_EQ(+out[1].time, Day(2010, 3, 5));
  KLINEDATA expected = before;
  expected.close = 3400;
  expected.settle = 3400;
  // Comparing whole records shows that no other field of out[0] was touched, including those the
  // test does not name.
  EXPECT_EQ(std::memcmp(&out[0], &expected, sizeof(KLINEDATA)), 0)
      << +out[0].time << " " << +out[0].open << " " << +out[0].high << " " << +out[0].low;

  // Only an exact day matches: 6 March falls between two bars and 10 March after the last.
  EXPECT_FALSE(GetDayBar(0, "cu1005", Day(2010, 3, 6), out));
  EXPECT_FALSE(GetDayBar(0, "cu1005", Day(2010, 3, 10), out));
  EXPECT_FALSE(GetDayBar(1, "cu1005", Day(2010, 3, 9), out));
  EXPECT_FALSE(GetDayBar(0, "", Day(2010, 3, 9), out));
  EXPECT_FALSE(GetDayBar(0, "cu1005", Day(2010, 3, 9), nullptr));
}

// WriteDay puts a day into a file of its own, Merge brings that file into the store of instrument
// 1, and Read takes the day back from the store, so a test calls them in this order.
class HistoryTrendStoreTest : public DataFilesTest {
 protected:
  static constexpr int kN = 361;  // class 1: 360 minutes + the leading record

  static std::string DayFile(int day) {
    return DataPath("SQ", "htrend", "al1005" + std::to_string(Day(2010, 3, day)) + ".ot4");
  }
  static void WriteDay(int day, int32_t price, int records = kN) {
    std::vector<HTRENDREC> minutes;
    for (int i = 0; i < records; ++i) minutes.push_back(DayMinute(price + i, 1.0, 5));
    TempDir::Write(DayFile(day), DayBlock(DayHead(2010, 3, day, 3000 + day, 3100 + day), minutes));
  }
  bool Merge(int day) { return market_->ReadHistoryTrendDays(1, Day(2010, 3, day)); }
  // count goes in as 0, so here it is no limit: out must have room for a full day, which the
  // reader fills even when the one-day file held fewer records.
  bool Read(int day, std::vector<HTRENDREC> &out, int32_t &reference) {
    out.assign(kN, HTRENDREC{});
    int count = 0;
    bool ok = market_->ReadHistoryTrend(1, Day(2010, 3, day), out.data(), count, reference, nullptr);
    if (ok) {
      EXPECT_EQ(count, kN);
    }
    return ok;
  }
  static std::string Store() { return TempDir::Read(DataPath("SQ", "htrend", "al1005.ot4")); }
  // Size of a day in the store: a 49-byte head and 361 records of 52 bytes, 18821 in all. The
  // store has 4 more bytes in front, holding the records per day.
  static constexpr size_t kBlock = 49 + 52 * kN;
};

TEST_F(HistoryTrendStoreTest, MergingInsertsInOrderAndReplacesTheSameDay) {
  for (int day : {3, 9, 5}) {
    WriteDay(day, 100 * day);
    EXPECT_TRUE(Merge(day));
  }
  WriteDay(7, 700);
  EXPECT_TRUE(Merge(7));
  std::string store = Store();
  ASSERT_EQ(store.size(), 4 + 4 * kBlock);
  EXPECT_EQ(U32At(store, 0), static_cast<uint32_t>(kN));
  const uint32_t days[] = {3, 5, 7, 9};  // the day field of each block head, at byte 12
  for (int k = 0; k < 4; ++k) EXPECT_EQ(U32At(store, 4 + k * kBlock + 12), days[k]) << k;

  WriteDay(5, 555);
  // Merging a day already held replaces its block, so the store does not grow.
  EXPECT_TRUE(Merge(5));
  EXPECT_EQ(Store().size(), 4 + 4 * kBlock);

  std::vector<HTRENDREC> records;
  int32_t reference = 0;
  ASSERT_TRUE(Read(5, records, reference));
  EXPECT_EQ(+records[0].price, 555);
  EXPECT_EQ(reference, 3105);  // a futures class: the previous settlement
  ASSERT_TRUE(Read(9, records, reference));
  EXPECT_EQ(+records[kN - 1].price, 900 + kN - 1);
  ASSERT_TRUE(Read(3, records, reference));
  EXPECT_FALSE(Read(6, records, reference));
  EXPECT_FALSE(Read(2, records, reference));
  EXPECT_FALSE(Read(10, records, reference));
}

TEST_F(HistoryTrendStoreTest, OneDayFilesAreFilledWhereMinutesAreMissing) {
  // 300 of 361 minutes (more than one 13,312-byte chunk), the first three untraded.
  std::vector<HTRENDREC> minutes;
  // Price 0 marks a minute as untraded even though its volume is 2. Minute 3 is the first with a
  // price, 4003, and carries 40 + 3 = 43, which the minutes before it take over.
  for (int i = 0; i < 300; ++i) minutes.push_back(DayMinute(i < 3 || i == 10 ? 0 : 4000 + i, 2.0, 40 + i));
  TempDir::Write(DayFile(4), DayBlock(DayHead(2010, 3, 4, 1, 2), minutes));
  ASSERT_TRUE(Merge(4));
  std::vector<HTRENDREC> r;
  int32_t reference = 0;
  ASSERT_TRUE(Read(4, r, reference));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(+r[i].price, 4003) << i;  // the first traded minute's price
    EXPECT_EQ(+r[i].carry4, 43) << i;
    EXPECT_EQ(+r[i].volume, 0) << i;
    EXPECT_EQ(+r[i].restVolume, 0) << i;
    EXPECT_EQ(+r[i].openInterest, 7u) << i;
  }
  EXPECT_EQ(+r[10].price, 4009);  // a gap takes the minute before it
  EXPECT_EQ(+r[10].amount, 0);
  EXPECT_EQ(+r[299].price, 4299);
  EXPECT_EQ(+r[299].volume, 2.0);
  for (int i : {300, 360}) {
    EXPECT_EQ(+r[i].price, 4299) << i;  // past the end: the last minute read, without volume
    EXPECT_EQ(+r[i].carry8, 339) << i;
    EXPECT_EQ(+r[i].volume, 0) << i;
    EXPECT_EQ(+r[i].splitVolume, 0) << i;
  }
}

TEST_F(HistoryTrendStoreTest, DamagedStoresAreCutOrEmptied) {
  for (int day : {3, 5, 9}) {
    WriteDay(day, 100 * day);
    ASSERT_TRUE(Merge(day));
  }
  // Of the third block only 60 bytes will stay: the 49-byte head and 11 bytes of the first record.
  // That does not make day 9 readable, but day 5 before it still is.
  std::string store = Store();
  // The last block loses its tail: reading it cuts the store before it.
  TempDir::Write(DataPath("SQ", "htrend", "al1005.ot4"), store.substr(0, 4 + 2 * kBlock + 60));
  std::vector<HTRENDREC> records;
  int32_t reference = 0;
  EXPECT_FALSE(Read(9, records, reference));
  EXPECT_TRUE(Read(5, records, reference));
  EXPECT_EQ(Store().size(), 4 + 2 * kBlock + 60);  // a partial block is no day: left to the next merge
  WriteDay(9, 999);
  ASSERT_TRUE(Merge(9));
  EXPECT_EQ(Store().size(), 4 + 3 * kBlock);
  EXPECT_TRUE(Read(9, records, reference));

  // Another records-per-day count (the sessions changed): the store is emptied.
  std::string other = Store();
  uint32_t wrong = 241;
  std::memcpy(&other[0], &wrong, 4);
  TempDir::Write(DataPath("SQ", "htrend", "al1005.ot4"), other);
  EXPECT_FALSE(Read(5, records, reference));
  EXPECT_EQ(Store().size(), 0u);
  // and rebuilt from the next one-day file.
  ASSERT_TRUE(Merge(5));
  // Day 5 was not written again, so this also shows that merging leaves the one-day file in place.
  EXPECT_EQ(Store().size(), 4 + kBlock);

  // A day file too short to hold a minute is refused and the store kept.
  TempDir::Write(DayFile(6), std::string(100, '\0'));
  // 100 bytes hold the 49-byte head and 51 more, one short of the 52 a record takes.
  EXPECT_FALSE(Merge(6));
  EXPECT_EQ(Store().size(), 4 + kBlock);
}

// All minutes have a price, so none counts as missing, but the first four have no volume. Their
// carry8 is taken back from minute 4, 10 + 4 = 14, whereas carry4 keeps the 10 of minute 0.
TEST_F(HistoryTrendStoreTest, FuturesDaysCarryTheFirstTradedValueBackwards) {
  std::vector<HTRENDREC> minutes;
  for (int i = 0; i < kN; ++i) minutes.push_back(DayMinute(5000, i < 4 ? 0.0 : 1.0, 10 + i));
  TempDir::Write(DayFile(8), DayBlock(DayHead(2010, 3, 8, 1, 2), minutes));
  ASSERT_TRUE(Merge(8));
  std::vector<HTRENDREC> r;
  int32_t reference = 0;
  ASSERT_TRUE(Read(8, r, reference));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(+r[i].carry8, 14) << i;
  EXPECT_EQ(+r[0].carry4, 10);
  EXPECT_EQ(+r[5].carry8, 15);
}

// The head of the current trade day comes from the trend file, that of an earlier day from the
// merged history.
TEST_F(DataFilesTest, TrendHeadOfTodayOrOfAStoredDay) {
  WriteTrendFile("SQ", "cu1005", TrendHead(FileTime(2010, 3, 10, 9, 0), 3400, 3450), {Minute(3500, 1, 10)});
  TRENDHEAD head;
  ASSERT_TRUE(ReadTrendFile(0, "cu1005", Day(2010, 3, 10), &head));
  EXPECT_EQ(+head.preClose, 3400);

  // cu1005 is of class 0, whose 240 minutes and leading record make 241.
  std::vector<HTRENDREC> minutes(241, DayMinute(3300, 1));
  TempDir::Write(DataPath("SQ", "htrend", "cu1005" + std::to_string(Day(2010, 3, 9)) + ".ot4"),
                 DayBlock(DayHead(2010, 3, 9, 3333, 3344), minutes));
  ASSERT_TRUE(GetHistoryTrendDays(STKPTR(0, 0, 0), Day(2010, 3, 9)));
  ASSERT_TRUE(ReadTrendFile(0, "cu1005", Day(2010, 3, 9), &head));
  EXPECT_EQ(+head.preClose, 3333);
  EXPECT_EQ(+head.preSettle, 3344);
  EXPECT_FALSE(ReadTrendFile(0, "cu1005", Day(2010, 3, 8), &head));
  EXPECT_FALSE(ReadTrendFile(0, "zz", Day(2010, 3, 8), &head));
}

}  // namespace
