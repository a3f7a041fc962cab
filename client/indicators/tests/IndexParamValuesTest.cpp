// The user's parameter values per chart period in "iparam.dat": the slots a
// save writes, the library's values as defaults, the clamps on loading, and
// files that are damaged or cut short.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "foundation/UserPath.h"
#include "indicators/VxIndexManager.h"
#include "platform/testing/TempDir.h"

namespace {

using platform::testing::TempDir;

constexpr size_t kRecord = 2064;
const std::string kFile = "../user/iparam.dat";

CVxIndex *Make(const char *name, std::initializer_list<double> values) {
  auto *ix = new CVxIndex;
  SetIndexName(ix->name, name);
  int n = 0;
  for (double v : values) {
    CVxIndexParam p{};
    std::snprintf(p.name, sizeof p.name, "P%d", n++);
    p.minimum = 1, p.maximum = 100, p.defaultValue = 7, p.value = v;
    ix->AddParam(p);
  }
  return ix;
}

std::string Version(int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

// A record with every cell `fill`, cell (row, slot) of `cells` set.
std::string RecordBytes(const char *name, double fill, std::initializer_list<std::tuple<int, int, double>> cells = {}) {
  std::string r(kRecord, '\0');
  std::memcpy(&r[0], name, std::strlen(name));
  for (int row = 0; row < 16; ++row)
    for (int s = 0; s < 16; ++s) std::memcpy(&r[16 + (row * 16 + s) * 8], &fill, 8);
  for (const auto &[row, s, v] : cells) std::memcpy(&r[16 + (row * 16 + s) * 8], &v, 8);
  return r;
}

double Cell(const std::string &file, size_t record, int row, int slot) {
  double v;
  std::memcpy(&v, file.data() + 4 + record * kRecord + 16 + (row * 16 + slot) * 8, 8);
  return v;
}

class IndexParamValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("../user");
    std::strcpy(UserPath, "..\\user\\");
    IndexManager.Clear();
    IndexManager.AddIndex("G", Make("MACD", {12, 26, 9}));
  }
  void TearDown() override { IndexManager.Clear(); }
  TempDir dir_;
};

TEST_F(IndexParamValuesTest, WithoutAFileTheLibraryValuesHoldAndNothingIsWritten) {
  std::unique_ptr<CVxIndex> chart(Make("macd", {1, 2, 3}));
  chart->next = Make("MACD", {4, 5, 6});
  chart->LoadParamValues(5);
  for (const CVxIndex *ix : {chart.get(), chart->next}) {
    EXPECT_EQ(ix->params[0].value, 12);
    EXPECT_EQ(ix->params[2].value, 9);
  }
  EXPECT_FALSE(TempDir::Exists(kFile));
}

TEST_F(IndexParamValuesTest, SlotZeroWritesEveryColumnAndASlotOnlyItsOwn) {
  std::unique_ptr<CVxIndex> two(Make("TWO", {3, 4}));
  two->SaveParamValues(0);
  std::string file = TempDir::Read(kFile);
  std::string want = Version(1) + RecordBytes("TWO", 3);
  for (int s = 0; s < 16; ++s) std::memcpy(&want[4 + 16 + (16 + s) * 8], &two->params[1].value, 8);
  // Rows past the parameter count are zero.
  for (int row = 2; row < 16; ++row) std::memset(&want[4 + 16 + row * 16 * 8], 0, 16 * 8);
  EXPECT_EQ(file, want);

  // A new record for slot 5: the library's values in the other columns.
  std::unique_ptr<CVxIndex> macd(Make("MACD", {20, 30, 40}));
  macd->SaveParamValues(5);
  file = TempDir::Read(kFile);
  ASSERT_EQ(file.size(), 4 + 2 * kRecord);
  EXPECT_EQ(Cell(file, 1, 0, 5), 20);
  EXPECT_EQ(Cell(file, 1, 2, 5), 40);
  EXPECT_EQ(Cell(file, 1, 0, 4), 12);
  EXPECT_EQ(Cell(file, 1, 1, 6), 26);
  // Again for slot 5, under another case: only column 5 changes.
  std::unique_ptr<CVxIndex> lower(Make("macd", {50, 60, 70}));
  lower->SaveParamValues(5);
  std::string again = TempDir::Read(kFile);
  ASSERT_EQ(again.size(), file.size());
  for (int row = 0; row < 3; ++row) std::memcpy(&file[4 + kRecord + 16 + (row * 16 + 5) * 8], &lower->params[row].value, 8);
  EXPECT_EQ(again, file);

  // Loading takes the slot's column; another period the library's values.
  std::unique_ptr<CVxIndex> chart(Make("Macd", {0, 0, 0}));
  chart->LoadParamValues(5);
  EXPECT_EQ(chart->params[1].value, 60);
  chart->LoadParamValues(3);
  EXPECT_EQ(chart->params[1].value, 26);
}

TEST_F(IndexParamValuesTest, StoredValuesAreClampedToTheRangeOnLoading) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double stored, loaded;
  } cases[] = {{nan, 7}, {inf, 7}, {-inf, 7}, {1e300, 100}, {100, 100}, {1, 1}, {0.5, 1}, {-3, 1}, {42, 42}};
  for (const Case &c : cases) {
    TempDir::Write(kFile, Version(1) + RecordBytes("MACD", 50, {{1, 9, c.stored}}));
    std::unique_ptr<CVxIndex> chart(Make("MACD", {0, 0, 0}));
    chart->LoadParamValues(9);
    EXPECT_EQ(chart->params[1].value, c.loaded) << c.stored;
    EXPECT_EQ(chart->params[0].value, 50);
  }
}

TEST_F(IndexParamValuesTest, DamagedFilesAreLeftAloneOnLoadingAndReplacedOrExtendedWholeOnSaving) {
  // Another version: loading takes the library's values and keeps the file.
  const std::string other = Version(2) + RecordBytes("MACD", 50);
  TempDir::Write(kFile, other);
  std::unique_ptr<CVxIndex> chart(Make("MACD", {0, 0, 0}));
  chart->LoadParamValues(1);
  EXPECT_EQ(chart->params[0].value, 12);
  EXPECT_EQ(TempDir::Read(kFile), other);
  chart->SaveParamValues(0);
  EXPECT_EQ(TempDir::Read(kFile).size(), 4 + kRecord);
  EXPECT_EQ(TempDir::Read(kFile).substr(0, 4), Version(1));

  // A record cut short at the end: the new one goes after the last whole one.
  const std::string whole = Version(1) + RecordBytes("KDJ", 3);
  TempDir::Write(kFile, whole + RecordBytes("RSI", 4).substr(0, 100));
  chart->SaveParamValues(2);
  const std::string file = TempDir::Read(kFile);
  ASSERT_EQ(file.size(), 4 + 2 * kRecord);
  EXPECT_EQ(file.substr(0, whole.size()), whole);
  EXPECT_EQ(file.substr(whole.size(), 4), "MACD");

  // A file that is there but cannot be read is not written over.
  std::filesystem::remove(kFile);
  std::filesystem::create_directories(kFile);
  chart->SaveParamValues(0);
  EXPECT_TRUE(std::filesystem::is_directory(kFile));
}

}  // namespace
