// Bars merged into a bar file: each time once, the new values winning, the
// file cut to what was written and dated by the market's clock in GMT.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/UtilData.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/BarReply.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinTime.h"

namespace {

// The same file in two spellings: backslashes for the code under test, forward slashes for the
// host's file functions.
constexpr const char *kFile = "..\\data\\sh\\day\\600000.da2";
constexpr const char *kHostFile = "../data/sh/day/600000.da2";

PackedDateTime Day(uint32_t d) { return MakePackedDateTime(2024, 3, d, 0, 0); }

// Builds one wire record by hand: time at byte 2, close at 6, volume at 22 and split at 42, with
// the rest zero. The fields are copied with memcpy because these offsets are not aligned for their
// types.
std::string WireBar(PackedDateTime time, int32_t close, double volume = 10.0, float split = 4.0f) {
  std::string w(kWireBarBytes, '\0');
  std::memcpy(&w[2], &time, 4);
  std::memcpy(&w[6], &close, 4);
  std::memcpy(&w[22], &volume, 8);
  std::memcpy(&w[42], &split, 4);
  return w;
}

std::string FileBars(const std::vector<std::pair<uint32_t, int32_t>> &bars) {
  std::string out;
  for (auto [d, close] : bars) {
    // Zeroed first, so fields the tests don't set have a known value in the file.
    KLINEDATA k{};
    k.time = Day(d);
    k.close = close;
    out.append(reinterpret_cast<const char *>(&k), sizeof k);
  }
  return out;
}

// Reduces the file to pairs of day and close, which is what the tests compare. A rest shorter than
// one record at the end is ignored.
std::vector<std::pair<uint32_t, int32_t>> Read() {
  const std::string bytes = platform::testing::TempDir::Read(kHostFile);
  std::vector<std::pair<uint32_t, int32_t>> out;
  for (size_t at = 0; at + sizeof(KLINEDATA) <= bytes.size(); at += sizeof(KLINEDATA)) {
    KLINEDATA k;
    std::memcpy(&k, bytes.data() + at, sizeof k);
    out.emplace_back(PackedDay(k.time), k.close);
  }
  return out;
}

class BarReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sh", 8, 100, 930, 1500, {{1, "A", {{930, 1130}}}})});
    ASSERT_EQ(MarketCount, 1);
    // The market's clock, not the computer's, decides the date the written file gets, so it is
    // fixed here.
    MarketDataList[0]->marketTime = CDateTime(2024, 3, 20, 15, 30, 0);
    std::filesystem::create_directories("../data/sh/day");
    // MaxRecords is a global that one test lowers; TearDown puts it back even if that test fails.
    savedMax_ = MaxRecords;
  }
  void TearDown() override {
    MaxRecords = savedMax_;
    scope_.DeleteMarkets();
  }
  static bool Write(const std::vector<std::string> &bars, int kind = 8) {
    // The records are joined without gaps, and their number is passed separately. The default
    // kind, 8, is the one for day bars.
    std::string wire;
    for (const auto &b : bars) wire += b;
    return WriteBarReply(kFile, reinterpret_cast<const uint8_t *>(wire.data()), kind,
                         static_cast<int>(bars.size()), 0);
  }

  // The file's last-write time in GMT: "day hour:minute".
  static std::string Written() {
    HANDLE file = CreateFileA(kFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "no file";
    FILETIME ft;
    const bool got = GetFileTime(file, nullptr, nullptr, &ft);
    CloseHandle(file);
    SYSTEMTIME st;
    // Year and month are checked here, so the returned text needs only the day and the time.
    if (!got || !FileTimeToSystemTime(&ft, &st) || st.wYear != 2024 || st.wMonth != 3) return "bad time";
    // The minute is padded to two digits and the hour is not: 7:05 on the 20th gives "20 7:05".
    return std::to_string(st.wDay) + " " + std::to_string(st.wHour) + ":" + (st.wMinute < 10 ? "0" : "") +
           std::to_string(st.wMinute);
  }

  platform::testing::TempDir dir_;
  fixtures::MarketTableScope scope_;
  int32_t savedMax_ = 0;
};

TEST_F(BarReplyTest, MergesWithTheFileInTimeOrder) {
  using Bars = std::vector<std::pair<uint32_t, int32_t>>;
  struct Case {
    const char *what;
    std::vector<std::string> wire;
    Bars expected;
  };
  // In the last case 15:00 of the 11th is cut to the 11th, so 77 replaces the file's 11. The next
  // wire bar then has the same time, and its 78 is dropped: between wire bars the first wins,
  // while between wire and file the wire wins.
  const Case cases[] = {
      {"older bars go first", {WireBar(Day(1), 1), WireBar(Day(2), 2)}, {{1, 1}, {2, 2}, {10, 10}, {11, 11}}},
      {"newer bars go last", {WireBar(Day(12), 12)}, {{10, 10}, {11, 11}, {12, 12}}},
      {"overlap: the new bar wins", {WireBar(Day(9), 9), WireBar(Day(11), 99)}, {{9, 9}, {10, 10}, {11, 99}}},
      // The time of day-bars is cut to the day; a repeat of a time is dropped.
      {"time cut, repeat dropped",
       {WireBar(MakePackedDateTime(2024, 3, 11, 15, 0), 77), WireBar(Day(11), 78)},
       {{10, 10}, {11, 77}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The file is rewritten for each case, so no case builds on the merge before it.
    platform::testing::TempDir::Write(kHostFile, FileBars({{10, 10}, {11, 11}}));
    ASSERT_TRUE(Write(c.wire));
    EXPECT_EQ(Read(), c.expected);
  }

  // The split volume's rest is worked out from the wire volume.
  ASSERT_TRUE(Write({WireBar(Day(13), 13, 10.0, 4.0f)}));
  const std::string bytes = platform::testing::TempDir::Read(kHostFile);
  KLINEDATA last;
  // The 13th is later than the bars already in the file, so the merged bar is the last record and
  // can be read from the end.
  std::memcpy(&last, bytes.data() + bytes.size() - sizeof last, sizeof last);
  // Wire volume 10 less split volume 4 leaves 6.
  EXPECT_FLOAT_EQ(last.restVolume, 6.0f);
}

TEST_F(BarReplyTest, YearZeroLeavesTheFileAlone) {
  const std::string before = FileBars({{10, 10}});
  platform::testing::TempDir::Write(kHostFile, before);
  // The first bar is good, yet the zero time of the second makes the whole reply fail: nothing is
  // merged in part.
  EXPECT_FALSE(Write({WireBar(Day(11), 11), WireBar(0, 1)}));
  EXPECT_EQ(platform::testing::TempDir::Read(kHostFile), before);
}

TEST_F(BarReplyTest, KeepsAtMostMaxRecordsOldBarsAndDatesTheFile) {
  MaxRecords = 2;
  platform::testing::TempDir::Write(kHostFile, FileBars({{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  ASSERT_TRUE(Write({WireBar(Day(5), 5)}));
  // The limit of 2 applies to the old bars: of 1 to 4 the newest two, 3 and 4, stay, and the new
  // bar comes on top, which makes three.
  EXPECT_EQ(Read(), (std::vector<std::pair<uint32_t, int32_t>>{{3, 3}, {4, 4}, {5, 5}}));

  // 15:30 in a market eight hours east of GMT.
  EXPECT_EQ(Written(), "20 7:30");
  // A night hour (25:10 of the 20th) is 01:10 of the 21st in the market.
  MarketDataList[0]->marketTime = CDateTime(2024, 3, 20, 25, 10, 0);
  ASSERT_TRUE(Write({WireBar(Day(6), 6)}));
  // 01:10 on the 21st less eight hours is 17:10 on the 20th.
  EXPECT_EQ(Written(), "20 17:10");
}

}  // namespace
