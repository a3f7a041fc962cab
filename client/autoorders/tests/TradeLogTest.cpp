// The trade log read back from the logger stand-in's file: the day file,
// the dumps and their closing records, the free space, the purge of old
// day files and a failed open.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "autoorders/ConditionOrders.h"
#include "autoorders/tests/AutoOrdersFixture.h"
#include "foundation/CTime32.h"
#include "foundation/UserPath.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefs.h"
#include "trading/TradingPrefsDialogCommand.h"

namespace autoorders_test {
namespace {

// Writes records through the trade log's functions and reads the day file back as lines of a
// record number and fields parted by bars. The fixture has already opened the log of investor 8001
// for 20240603, so a test can write at once. Log() returns the whole file, so records of
// successive dumps add up within a test. A dump closes with a record that has its number and no
// fields, which marks the end even when nothing was listed. Tests that fill the global lists,
// contract table or preferences put them back themselves.
class TradeLogTest : public AutoOrdersFixture {};

TEST_F(TradeLogTest, RecordsGoToTheDayFileOfTheTradeDate) {
  // This open is the fixture's own, made before the test body runs.
  EXPECT_EQ(JournalCount("vxlogger Open 1"), 1);
  WriteTradeLog(3009, "3|");
  ASSERT_EQ(OpenTradeLog("8001", 20240604), 1) << "the open one is closed first";
  EXPECT_EQ(JournalCount("vxlogger Close"), 1);
  WriteTradeLog(3009, "4|");
  EXPECT_EQ(Log(20240603), std::vector<std::string>{"3009|3|"});
  EXPECT_EQ(Log(20240604), std::vector<std::string>{"3009|4|"});
  CloseTradeLog();
  EXPECT_EQ(TradeLogHandle, nullptr);
  // The id becomes a folder name in the log's path, so one with path characters is refused.
  EXPECT_EQ(OpenTradeLog("../x", 20240604), 0) << "no plain investor id";
}

TEST_F(TradeLogTest, ARecordOfTwoTextsIsOneRecordOfBoth) {
  // The leading blanks of the second text must survive the joining.
  WriteTradeLogData(3012, "0|", "      123");
  WriteTradeLogData(3012, "1||", "资金不足");
  // An empty second text adds nothing, not even another bar.
  WriteTradeLogData(3014, "1|", "");
  EXPECT_EQ(Log(), (std::vector<std::string>{"3012|0|      123", "3012|1||资金不足", "3014|1|"}));
}

TEST_F(TradeLogTest, AFailedOpenSaysWhyAndWhere) {
  CloseTradeLog();
  std::filesystem::create_directories("../user/8002");
  // A plain file under the folder's name makes the open fail whatever rights the test runs with.
  TempDir::Write("../user/8002/tradelog", "a file where the folder goes");
  EXPECT_EQ(OpenTradeLog("8002", 20240603), 0);
  EXPECT_EQ(TradeLogHandle, nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "无法创建日志，日志文件打不开(1)。\n\n..\\user\\8002\\tradelog\\20240603.phl");
  EXPECT_EQ(Boxes()[0].caption, "错误");
  EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, UINT{MB_ICONERROR});
}

TEST_F(TradeLogTest, AStopListSharedByTwoRowsIsDumpedOnceFromItsTodayRow) {
  const int32_t older = AddRow("cu2406", '2', 3, 1), today = AddRow("cu2406", '2', 2, 2);
  const int32_t single = AddRow("a2409", '3', 1, 1, 8);
  // A row without stops, which must add no line to the dump.
  AddRow("m2409", '2', 1, 0, 9);
  ASSERT_TRUE(AddPositionStop(Row(older), 2, 3490, 5, 3520, 3500, 0));
  ASSERT_TRUE(AddPositionStop(Row(single), 1, 3600, 0, 0, 0, 1));
  ASSERT_EQ(Row(today).Stops, Row(older).Stops);
  LogStopOrders();
  // After the contract come direction, hedge flag, lots, stop, trail, profit, trail reference and
  // expiry. The expiry is 0 for a lasting record and the trade date for one added with a final
  // argument of 1.
  EXPECT_EQ(Log(), (std::vector<std::string>{"3006|cu2406|2|1|2|3490.000|5.000|3520.000|3500.000|0",
                                             "3006|a2409|3|1|1|3600.000|0.000|0.000|0.000|20240603", "3006|"}));
  // Shared by a yesterday row and an undivided one (no today part): still once.
  Row(today).DateKind = 0;
  LogStopOrders();
  // Three lines from each of the two dumps, so index 3 is the first line of the second.
  EXPECT_EQ(Log().size(), 6u);
  EXPECT_EQ(Log()[3], "3006|cu2406|2|1|2|3490.000|5.000|3520.000|3500.000|0");
  ReleaseAllPositionStops();
  LogStopOrders();
  EXPECT_EQ(Log().back(), "3006|") << "the closing record also with nothing to dump";
}

// A condition order as its 128 stored bytes hold it.
struct StoredCondition {
  const char *contract;
  char direction, offset;
  uint8_t source, ticks;
  int8_t kind;
  uint8_t priceKind;
  int32_t volume, offsetTicks, timeLimit;
  double trigger;  // the price, or for kind 3 the time of day packed
  double orderPrice, stop, profit, trail;
  int32_t expiry;
  uint8_t reorder, flags;
};
// Fills the record by byte offset instead of by member name, so the dump is checked against the
// stored layout itself. Moving a member of ConditionOrder would then show up as wrong fields in
// the expected lines.
ConditionOrder MakeCondition(const StoredCondition &c) {
  ConditionOrder o{};
  auto *b = reinterpret_cast<uint8_t *>(&o);
  std::strcpy(o.ContractId, c.contract);
  b[32] = c.direction, b[33] = c.offset, b[34] = '1', b[35] = c.source, b[36] = c.ticks;
  b[37] = static_cast<uint8_t>(c.kind), b[38] = c.priceKind;
  std::memcpy(b + 40, &c.volume, 4), std::memcpy(b + 44, &c.offsetTicks, 4), std::memcpy(b + 48, &c.timeLimit, 4);
  // Kind 3 keeps a packed time in the bytes at 56 where the other kinds keep a price, so just one
  // of the two may be written.
  if (c.kind == 3) {
    SYSTEMTIME t{};
    t.wYear = 2024, t.wMonth = 6, t.wDay = 3, t.wHour = 14, t.wMinute = 5, t.wSecond = 9;
    PackCTime32(t, b + 56);
  } else {
    std::memcpy(b + 56, &c.trigger, 8);
  }
  for (auto [at, v] : std::initializer_list<std::pair<int, double>>{
           {64, c.orderPrice}, {72, c.stop}, {80, c.profit}, {88, c.trail}})
    std::memcpy(b + at, &v, 8);
  std::memcpy(b + 96, &c.expiry, 4);
  b[104] = c.reorder, b[105] = c.flags;
  // The words follow SYSTEMTIME, with the day of the week before the day of the month: 1 is Monday
  // and 3 the day. The dump leaves out the weekday and the milliseconds.
  const uint16_t created[8] = {2024, 6, 1, 3, 9, 30, 15, 250};  // a Monday, 09:30:15.250
  std::memcpy(b + 112, created, 16);
  return o;
}

// The condition orders' dump, the last order first: every field of the
// record, and what an order's kind or price rule does not use written 0.
TEST_F(TradeLogTest, TheConditionOrdersAreDumpedLastFirstWithWhatTheirKindUses) {
  ConditionOrders.Clear();
  // Rises to 3500.5 on ask 1 for 3 ticks; opponent price 2 ticks on, 30 s, re-entered; paused.
  ConditionOrders.Add(MakeCondition({"cu2406", '0', '0', 2, 3, 0, 1, 2, 2, 30, 3500.5, 9999, 3490, 3520, 5, 20240603,
                                     1, 1}));
  // At 14:05:09, the fixed price 61.25; source, ticks, offset, limit and re-entry not its own.
  ConditionOrders.Add(MakeCondition({"al2406", '1', '1', 1, 4, 3, 2, 5, 7, 60, 0, 61.25, 0, 0, 0, 0, 1, 0}));
  // Parked, at the limit-up price: nothing of a trigger.
  ConditionOrders.Add(MakeCondition({"au2406", '0', '3', 1, 2, -1, 5, 1, 3, 10, 480, 9, 0, 0, 0, 0, 1, 0}));
  LogConditionOrders();
  ConditionOrders.Clear();
  // Inputs a kind or price rule ignores were given values other than zero, so a leak would show.
  // The 9999 of cu2406 comes out as 0.000 because its price rule takes no fixed price, the limit
  // of 60 of al2406 as 0, and the trigger 480 of au2406 as 0.000.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "3007|au2406|-1|0|0|0.000|0|5|0|0.000|0|3|1|0|0|0.000|0.000|0.000|0|0|0|2024|6|3|9|30|15|"
                       "0|0|0|0|0|0|0|",
                       "3007|al2406|3|0|0|0.000|140509|2|0|61.250|1|1|5|0|0|0.000|0.000|0.000|0|0|0|2024|6|3|9|30|"
                       "15|0|0|0|0|0|0|0|",
                       "3007|cu2406|0|2|3|3500.500|0|1|2|0.000|0|0|2|20240603|1|3490.000|5.000|3520.000|30|1|0|2024|6|"
                       "3|9|30|15|0|0|0|0|0|0|0|",
                       "3007|"}));
  LogConditionOrders();
  EXPECT_EQ(Log().back(), "3007|") << "the closing record also with nothing to dump";
}

TEST_F(TradeLogTest, AutomaticStopSettingsLeaveOutWhatIsOff) {
  CContractInfo contracts[3] = {};
  std::strcpy(contracts[0].ContractId, "cu2406");
  std::strcpy(contracts[1].ContractId, "cu2406");
  std::strcpy(contracts[2].ContractId, "a2409");
  ContractTable = contracts;
  ContractCount = 3;
  TempDir::Write("../user/8001/Consign.ini",
                 "[AutoBuyStop]\r\ncu2406=10,20,5\r\na2409=0,0,5\r\n[AutoSellStop]\r\ncu2406=0,30,7\r\n");
  LogAutoStopSettings();
  // The table points to a local array, so it is reset before that array goes out of scope.
  ContractTable = nullptr;
  ContractCount = 0;
  // The file's values are stop, profit and trail. With the stop at 0 the trail goes too, so 0,30,7
  // is logged as 0, 30, 0, and 0,0,5 leaves nothing to log. The contract that stands twice in the
  // table is logged once for each side.
  EXPECT_EQ(Log(), (std::vector<std::string>{"3018|cu2406|2|10|20|5", "3018|cu2406|3|0|30|0", "3018|"}));
}

TEST_F(TradeLogTest, TheSettingsRecordHasItsThirtyFourFields) {
  // Prefs is global: the test starts from the defaults so that earlier changes cannot alter the
  // expected record, and puts the old values back at the end.
  const TradingPrefs saved = Prefs;
  Prefs = TradingPrefs{};
  Prefs.Autopending1 = 2;
  Prefs.PriceOffset = 3;
  TempDir::Write("../user/8001/Consign.ini", "[Config]\r\nHedgeFlag=1\r\n");
  //                     1 2 3 4 5 6 7 8 9 10  12  14  16  18  20  22  24  26  28  30  32  34
  EXPECT_EQ(OrderSettingsRecord(), "0|1|0|1|0|1|0|0|0|2|0|3|5|1|0|0|2|0|0|5|1|0|1|1|0|0|5|1|0|1|0|0|0|0|");
  Prefs = saved;
}

TEST_F(TradeLogTest, FreeSpaceIsInMegabytesOfTheUserFoldersDrive) {
  LogDiskFreeSpace();
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("3001|1|.:|", 0), 0u) << log[0];
  EXPECT_EQ(log[0].back(), 'M');
  // The prefix checked above is 10 characters long, so the number starts there, and atoi stops at
  // the M.
  EXPECT_GT(std::atoi(log[0].c_str() + 10), 0);
}

TEST_F(TradeLogTest, DayFilesMoreThanThirtyDaysOldAreDeleted) {
  const std::string folder = "../user/8001/tradelog/";
  for (const char *name : {"20100101.phl", "20091231.phl", "20100130.phl", "notes.phl", "20091231.txt"})
    TempDir::Write(folder + name, "x");
  // Age is counted in calendar days: 20100101 is 30 days before this date and stays, 20091231 is
  // 31 and goes. The name must be a date and the extension phl for a file to be considered.
  PurgeOldTradeLogs(20100131);
  EXPECT_TRUE(TempDir::Exists(folder + "20100101.phl")) << "exactly 30 days stays";
  EXPECT_FALSE(TempDir::Exists(folder + "20091231.phl"));
  EXPECT_TRUE(TempDir::Exists(folder + "20100130.phl"));
  EXPECT_TRUE(TempDir::Exists(folder + "notes.phl")) << "no day file";
  EXPECT_TRUE(TempDir::Exists(folder + "20091231.txt"));
  PurgeOldTradeLogs(20240301);
  EXPECT_FALSE(TempDir::Exists(folder + "20100101.phl"));
  // This file is dated after the purge date, so its age is negative and must not count as old.
  EXPECT_TRUE(TempDir::Exists(folder + "20240603.phl")) << "today's";
}

}  // namespace
}  // namespace autoorders_test
