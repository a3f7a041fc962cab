// The stop files: their bytes, the older layout, the clean-up by name, the
// today-only records, the legacy import, refused files kept aside, and a
// writer killed at any point of a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "autoorders/tests/AutoOrdersFixture.h"

namespace autoorders_test {
namespace {

// Puts stop files on disk, loads them with LoadStopOrders for a given trade day, saves them with
// SavePositionStops, and compares the bytes, the rows' records, the log and the message boxes. A
// file belongs to a row through its name: contract, direction, hedge flag and ".sto", so
// cu240621.sto is the long cu2406 row with hedge '1'. Both calls return false on success. Rows
// must be added before a load, because a file without a row is deleted instead of read.
class StopFileTest : public AutoOrdersFixture {
 protected:
  static bool Has(const std::vector<std::string> &log, const std::string &line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
};

TEST_F(StopFileTest, SavedBytesAreTheMagicAndWholeRecordsWithTheLinkZero) {
  const int32_t row = AddRow("cu2406", '2', 5);
  ASSERT_TRUE(AddPositionStop(Row(row), 2, 3490, 5, 3520, 3500, 0));
  ASSERT_TRUE(AddPositionStop(Row(row), 3, 3480, 0, 0, 0, 0));
  // A non-zero link in memory shows that the writer clears the word on disk rather than copying
  // it.
  Row(row).Stops->records[0].link = 0x12345678;
  ASSERT_FALSE(SavePositionStops(&Row(row), false));
  // Copies are zeroed for the comparison, so the row's own records stay as they are.
  StopOrder a = Row(row).Stops->records[0], b = Row(row).Stops->records[1];
  a.link = 0;
  // The length of 8 is given because the NUL is part of the magic; without it the string would
  // stop at 7 bytes.
  EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto")), std::string("vxstop2\0", 8) + Bytes(a) + Bytes(b));

  // A short row and a hedge row have files of their own names.
  AddRow("a2409", '3', 1, 0, 8, '3');
  // Direction '9' is written as 1 in the file name, hence m240911.sto below.
  AddRow("m2409", '9', 1, 0, 9);
  // A null row saves the whole list, so both new files come from this one call.
  ASSERT_FALSE(SavePositionStops(nullptr, false));
  EXPECT_TRUE(TempDir::Exists(StopFile("a240933.sto")));
  EXPECT_TRUE(TempDir::Exists(StopFile("m240911.sto")));
}

TEST_F(StopFileTest, ReadsTheOldLayoutAndIgnoresTheLinkWord) {
  AddRow("cu2406", '2', 5);
  AddRow("a2409", '3', 5, 0, 8);
  StopOrder linked = Record(2, 3490, 5, 3520, 3500);
  linked.link = 0xDEADBEEF;
  // Record takes lots, stop, trail, profit, reference and expiry. The third one has neither a stop
  // nor a profit price, so only two survive the load.
  TempDir::Write(StopFile("cu240621.sto"), StopImage({linked, Record(1, 3480, 0, 0, 0), Record(1, 0, 0, 0, 0)}));
  // The true asks StopImage for the older layout.
  TempDir::Write(StopFile("a240931.sto"), StopImage({Record(2, 3600, 0, 0, 0), Record(1, 0, 0, 3300, 0)}, true));
  EXPECT_FALSE(LoadStopOrders(20240603));
  ASSERT_NE(Row(0).Stops, nullptr);
  ASSERT_EQ(Row(0).Stops->records.size(), 2u) << "the record without prices is dropped";
  EXPECT_EQ(Row(0).Stops->records[0].link, 0u);
  EXPECT_EQ(Row(0).Stops->records[0].trailReference, 3500);
  ASSERT_NE(Row(1).Stops, nullptr);
  ASSERT_EQ(Row(1).Stops->records.size(), 2u);
  EXPECT_EQ(Row(1).Stops->records[1].profitPrice, 3300);
  EXPECT_EQ(Row(1).Stops->records[1].expiryDate, 0u);
  // Saved again in the current layout.
  EXPECT_EQ(TempDir::Read(StopFile("a240931.sto")).size(), 8u + 2 * 56);
  const std::vector<std::string> log = Log();
  EXPECT_TRUE(Has(log, "3006|cu2406|2|1|2|3490.000|5.000|3520.000|3500.000|0")) << testing::PrintToString(log);
  EXPECT_TRUE(Has(log, "3006|a2409|3|1|1|0.000|0.000|3300.000|0.000|0"));
  EXPECT_EQ(log.back(), "3006|");
}

TEST_F(StopFileTest, VolumesReadAreTrimmedToTheLotsHeldHoweverLarge) {
  AddRow("cu2406", '2', 5);
  // Two volumes of INT32_MAX would overflow a 32-bit sum. With 5 lots held, one record is cut to 5
  // and nothing is left for the other, which is dropped.
  TempDir::Write(StopFile("cu240621.sto"),
                 StopImage({Record(INT32_MAX, 3490, 0, 0, 0), Record(INT32_MAX, 3480, 0, 3600, 0)}));
  LoadStopOrders(20240603);
  ASSERT_NE(Row(0).Stops, nullptr);
  ASSERT_EQ(Row(0).Stops->records.size(), 1u);
  EXPECT_EQ(Row(0).Stops->records[0].volume, 5);
  EXPECT_EQ(Row(0).Stops->StopVolume(), 5);
}

TEST_F(StopFileTest, FilesWithoutARowAreDeletedButShortNamesAreLeftAlone) {
  AddRow("cu2406", '2', 1);
  // The first name has its row. The second has none either, but is too short to be taken for a
  // stop file's name.
  const std::string kept[] = {"cu240621.sto", "ab1221.sto", "readme.txt"};
  const std::string gone[] = {"cu240631.sto", "rb240523.sto", "CU240611.sto"};
  for (const std::string &name : kept) TempDir::Write(StopFile(name), StopImage({}));
  for (const std::string &name : gone) TempDir::Write(StopFile(name), StopImage({}));
  LoadStopOrders(20240603);
  for (const std::string &name : kept) EXPECT_TRUE(TempDir::Exists(StopFile(name))) << name;
  for (const std::string &name : gone) EXPECT_FALSE(TempDir::Exists(StopFile(name))) << name;
  const std::vector<std::string> log = Log();
  // The log text is built from the name alone: rb240523 splits into rb2405, 2 for 买 and 3 for 保值.
  EXPECT_TRUE(Has(log, "0|1|由于没有持仓，删除cu2406卖投机止损设置")) << testing::PrintToString(log);
  EXPECT_TRUE(Has(log, "0|1|由于没有持仓，删除rb2405买保值止损设置"));
  EXPECT_TRUE(Has(log, "0|1|由于没有持仓，删除CU2406卖投机止损设置")) << "d '1' is not a buy";
}

TEST_F(StopFileTest, TodayOnlyRecordsLiveForTheirTradeDay) {
  AddRow("cu2406", '2', 5);
  // The three expiry values are the trade day itself, the bare mark 1, and 0 for no expiry; the
  // stop prices tell the records apart afterwards.
  const std::string image = StopImage({Record(1, 3490, 0, 0, 0, 20240603), Record(1, 3480, 0, 0, 0, 1),
                                       Record(1, 3470, 0, 0, 0, 0)});
  TempDir::Write(StopFile("cu240621.sto"), image);
  LoadStopOrders(20240603);
  ASSERT_NE(Row(0).Stops, nullptr);
  ASSERT_EQ(Row(0).Stops->records.size(), 2u);
  EXPECT_EQ(Row(0).Stops->records[0].stopPrice, 3490) << "kept on its day";
  EXPECT_EQ(Row(0).Stops->records[1].stopPrice, 3470) << "'当日' (1) never outlives a reading";

  // Written again so that the second reading starts from all three records and not from what the
  // first one left.
  TempDir::Write(StopFile("cu240621.sto"), image);
  LoadStopOrders(20240604);
  // The load replaces the records the row already had; it does not add to them.
  ASSERT_EQ(Row(0).Stops->records.size(), 1u);
  EXPECT_EQ(Row(0).Stops->records[0].stopPrice, 3470);
}

TEST_F(StopFileTest, TheLegacySettingsAreImportedOnce) {
  AddRow("cu2406", '2', 3);
  AddRow("a2409", '3', 2, 0, 8);
  AddRow("m2409", '2', 2, 0, 9);
  AddRow("y2409", '2', 2, 0, 10);
  // A competing file with a stop of 3000 makes it visible which source wins.
  TempDir::Write(StopFile("cu240621.sto"), StopImage({Record(1, 3000, 0, 0, 0)}));
  // The setting is read up to 63 characters: a long first field leaves one comma.
  const std::string longStop = "3490." + std::string(56, '0') + ",5,3520,3500,x";
  TempDir::Write("../user/8001/stopordr.ini",
                 "[Stop]\r\ncu240621=3490,5,3520,3500,x\r\na240931=0,5,3300,0,\r\nm240921=3490,5,3520\r\ny240921=" +
                     longStop + "\r\n");
  LoadStopOrders(20240603);
  EXPECT_FALSE(TempDir::Exists("../user/8001/stopordr.ini"));
  ASSERT_NE(Row(0).Stops, nullptr);
  ASSERT_EQ(Row(0).Stops->records.size(), 1u) << "the ini wins over the file";
  const StopOrder &cu = Row(0).Stops->records[0];
  // The setting holds no lots, so the record takes all 3 the row holds.
  EXPECT_EQ(cu.volume, 3);
  EXPECT_EQ(cu.stopPrice, 3490);
  EXPECT_EQ(cu.trailDistance, 5);
  EXPECT_EQ(cu.profitPrice, 3520);
  EXPECT_EQ(cu.trailReference, 3500);
  ASSERT_NE(Row(1).Stops, nullptr);
  EXPECT_EQ(Row(1).Stops->records[0].trailDistance, 0) << "no trail without a stop";
  EXPECT_EQ(Row(2).Stops, nullptr) << "three commas import nothing";
  EXPECT_EQ(Row(3).Stops, nullptr) << "four commas, but past the 63 characters read";

  // Released first, so whatever the row has after the next load can only come from the file; the
  // ini is already gone.
  ReleaseAllPositionStops();
  LoadStopOrders(20240603);
  ASSERT_NE(Row(0).Stops, nullptr) << "read back from the file the import wrote";
  EXPECT_EQ(Row(0).Stops->records[0].stopPrice, 3490);
}

TEST_F(StopFileTest, ADamagedFileIsKeptAsideAndNotLoaded) {
  AddRow("cu2406", '2', 5);
  // The first image has another digit in its magic; the second has the right magic but one byte
  // too many for whole records.
  const std::string damaged[] = {std::string("vxstop3\0", 8) + Bytes(Record(1, 3490, 0, 0, 0)),
                                 StopImage({Record(1, 3490, 0, 0, 0)}) + "x"};
  TempDir::Write(StopFile("cu240621.sto"), damaged[0]);
  LoadStopOrders(20240603);
  EXPECT_EQ(Row(0).Stops, nullptr);
  EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto.bad")), damaged[0]);
  // The literal's own terminator is the eighth byte, so this is the bare magic with no records
  // after it.
  EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto")), std::string("vxstop2", 8)) << "a new file, the old kept";
  const std::string text = "止损设置文件 ..\\user\\8001\\stoporder\\cu240621.sto 已损坏，已改名为 "
                           "..\\user\\8001\\stoporder\\cu240621.sto.bad 保留，其中的设置未载入。";
  EXPECT_TRUE(Has(Log(), "0|2|" + text)) << testing::PrintToString(Log());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, text + "  ");
  EXPECT_EQ(Boxes()[0].caption, "错误");
  EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, UINT{MB_ICONWARNING});

  TempDir::Write(StopFile("cu240621.sto"), damaged[1]);
  LoadStopOrders(20240603);
  // The .bad name is taken by now, so the second damaged file goes to .bad1 and the first copy
  // keeps its bytes.
  EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto.bad")), damaged[0]) << "never over the first";
  EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto.bad1")), damaged[1]);
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(StopFileTest, AFileThatCannotBeReadIsLeftAlone) {
  AddRow("cu2406", '2', 5);
  // A folder under the stop file's name cannot be opened as a file, and the file inside keeps it
  // from being empty. Unlike a damaged file it must not be renamed, and a later save has to report
  // failure.
  std::filesystem::create_directories(StopFile("cu240621.sto"));
  TempDir::Write(StopFile("cu240621.sto/inside"), "x");
  LoadStopOrders(20240603);
  EXPECT_EQ(Row(0).Stops, nullptr);
  EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto/inside")), "x");
  EXPECT_FALSE(TempDir::Exists(StopFile("cu240621.sto.bad")));
  ASSERT_TRUE(AddPositionStop(Row(0), 1, 3490, 0, 0, 0, 0));
  EXPECT_TRUE(SavePositionStops(&Row(0), false)) << "reported as not written";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StopFileTest, AContractIdOrHedgeThatMakesNoFileNameGetsNoFile) {
  // Path separators, a colon, double dots and a control character: each could lead the name out of
  // the folder or make it invalid on Windows.
  for (const char *id : {"..", "a/b", "a\\b", "c:u", "a..b", "cu\n1"}) {
    PositionList.Clear();
    AddRow(id, '2', 1);
    ASSERT_TRUE(AddPositionStop(Row(0), 1, 3490, 0, 0, 0, 0));
    EXPECT_TRUE(SavePositionStops(nullptr, false)) << id;
    // Runs while the row is still in the list; the next pass begins by clearing it.
    ReleaseAllPositionStops();
  }
  for (char hedge : {'/', '\\', '\0', '\n', ':'}) {
    PositionList.Clear();
    AddRow("cu2406", '2', 1, 0, 7, hedge);
    ASSERT_TRUE(AddPositionStop(Row(0), 1, 3490, 0, 0, 0, 0));
    EXPECT_TRUE(SavePositionStops(nullptr, false)) << int{hedge};
    ReleaseAllPositionStops();
  }
  std::vector<std::string> files;
  // Walks the whole user folder, not just stoporder, so a file that slipped one level up would be
  // found too.
  for (const auto &e : std::filesystem::recursive_directory_iterator("../user/8001"))
    if (e.is_regular_file()) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"20240603.phl"});
  // The newline in the contract id is logged as a question mark, which keeps the entry on one
  // line.
  EXPECT_TRUE(Has(Log(), "0|2|合约代码cu?1不能用作文件名，止损设置未保存"));
}

}  // namespace
}  // namespace autoorders_test
