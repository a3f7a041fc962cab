// The column-scheme store: reading with its defaults and bounds, the pane's
// columns for a count below 1, the list parser, and writing at the close.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "platform/testing/TempDir.h"
#include "quotelists/ColumnSchemes.h"
#include "views/ViewAttr.h"

using platform::testing::TempDir;

namespace {

const std::vector<int> kDefaultIds{0, 9, 1, 3, 6, 10, 11, 7, 24, 8, 4, 5, 12, 13, 21, 2};

class ColumnSchemesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    ForgetColumnSchemes();
  }
  void TearDown() override { ForgetColumnSchemes(); }
  static std::vector<int> Ids(const ColumnScheme &s, int n) { return {s.ids, s.ids + n}; }
  static std::vector<int> Widths(const ColumnScheme &s, int n) { return {s.widths, s.widths + n}; }
  static std::string UserKey(const char *section, const char *key) {
    return ConfigureMgr::Instance()->ReadProfileString(section, key, "<none>", "..\\user\\Setting.ini");
  }
  TempDir dir_;
};

}  // namespace

TEST_F(ColumnSchemesTest, WithoutKeysEverySchemeIsTheSixteenDefaults) {
  EXPECT_EQ(ColumnSchemeStore(), nullptr);
  SaveTableDefs();  // never made: nothing written
  EXPECT_FALSE(TempDir::Exists("../user/Setting.ini"));
  LoadTableDefs(nullptr);
  const ColumnScheme *store = ColumnSchemeStore();
  ASSERT_NE(store, nullptr);
  for (int i = 0; i < kColumnSchemeCount; ++i) {
    EXPECT_EQ(store[i].count, 16) << i;
    EXPECT_EQ(Ids(store[i], 16), kDefaultIds) << i;
    EXPECT_EQ(Widths(store[i], 16), std::vector<int>(16, 8)) << i;
    EXPECT_EQ(store[i].fixedColumns, 0);
    EXPECT_EQ(store[i].sortColumn, 0);
    EXPECT_EQ(store[i].ids[16], -1);
    EXPECT_EQ(store[i].widths[127], -1);
  }
}

TEST_F(ColumnSchemesTest, CountsAreBoundedAndBelowOneTakeThePane) {
  TempDir::Write("../cfg/Setting.ini",
                 "[TableDef1]\r\nCount=500\r\nId=4,5,6\r\nColWidth=3\r\nFixedCol=2\r\n"
                 "[TableDef2]\r\nCount=0\r\nId=1,2\r\n"
                 "[TableDef3]\r\nCount=-4\r\n"
                 "[TableDef4]\r\nCount=3\r\nId=7,x,,-2\r\nColWidth= 9,+4,12ab\r\n");
  TempDir::Write("../user/Setting.ini", "[TableDef3]\r\nCount=2\r\nId=30,31\r\n");  // the user's copy wins
  MVCDATA_16 pane;
  pane.columnCount = 3;
  pane.columns[0] = 9;
  pane.columns[1] = 1;
  pane.columns[2] = 6;
  pane.fixedColumns = 1;
  LoadTableDefs(&pane);
  const ColumnScheme *store = ColumnSchemeStore();

  EXPECT_EQ(store[0].count, 128);
  EXPECT_EQ(Ids(store[0], 4), (std::vector<int>{4, 5, 6, -1}));  // ids the list lacks stay -1
  EXPECT_EQ(Widths(store[0], 2), (std::vector<int>{3, 1}));  // a width the list lacks is the least
  EXPECT_EQ(store[0].fixedColumns, 2);

  EXPECT_EQ(store[1].count, 3);
  EXPECT_EQ(Ids(store[1], 4), (std::vector<int>{9, 1, 6, -1}));
  EXPECT_EQ(Widths(store[1], 3), (std::vector<int>{8, 8, 8}));
  EXPECT_EQ(store[1].fixedColumns, 1);

  EXPECT_EQ(store[2].count, 2);
  EXPECT_EQ(Ids(store[2], 2), (std::vector<int>{30, 31}));

  EXPECT_EQ(Ids(store[3], 3), (std::vector<int>{7, 0, -2}));
  EXPECT_EQ(Widths(store[3], 3), (std::vector<int>{9, 4, 12}));

  // Made once: a second view does not read again.
  TempDir::Write("../user/Setting.ini", "[TableDef3]\r\nCount=5\r\n");
  LoadTableDefs(nullptr);
  EXPECT_EQ(ColumnSchemeStore()[2].count, 2);
}

// Widths are digits, 1 to 64, and the fixed columns within the count, in
// the store as read and so in what the close writes back: a width near
// 2^31 would overflow its pixels, a sum of them the scroll bar's range.
TEST_F(ColumnSchemesTest, WidthsAndFixedColumnsAreHeldToTheirRangesAsRead) {
  TempDir::Write("../cfg/Setting.ini",
                 "[TableDef1]\r\nCount=5\r\nId=1,2,3,4,5\r\nColWidth=2147483647,-5,0,65,64\r\nFixedCol=200\r\n"
                 "[TableDef2]\r\nCount=2\r\nFixedCol=-1\r\n"
                 "[TableDef3]\r\nCount=0\r\n");
  MVCDATA_16 pane;
  pane.columnCount = 2;
  pane.fixedColumns = 9;
  LoadTableDefs(&pane);
  const ColumnScheme *store = ColumnSchemeStore();
  EXPECT_EQ(Widths(store[0], 5), (std::vector<int>{64, 1, 1, 64, 64}));
  EXPECT_EQ(store[0].fixedColumns, 5);
  EXPECT_EQ(store[1].fixedColumns, 0);
  EXPECT_EQ(store[2].fixedColumns, 2);  // the pane's own columns
  SaveTableDefs();
  EXPECT_EQ(UserKey("TableDef1", "ColWidth"), "64,1,1,64,64");
  EXPECT_EQ(UserKey("TableDef1", "FixedCol"), "5");
}

// A page file's column count is not trusted to fit the 128 columns.
TEST_F(ColumnSchemesTest, APaneCountBeyondTheColumnsIsCut) {
  TempDir::Write("../cfg/Setting.ini", "[TableDef7]\r\nCount=0\r\n");
  MVCDATA_16 pane;
  pane.columnCount = 0xFFFFFFF0u;
  for (int j = 0; j < 128; ++j) pane.columns[j] = static_cast<uint8_t>(j % 90);
  LoadTableDefs(&pane);
  EXPECT_EQ(ColumnSchemeStore()[6].count, 128);
  EXPECT_EQ(ColumnSchemeStore()[6].ids[127], 127 % 90);
}

TEST_F(ColumnSchemesTest, ParseIntListItems) {
  struct Case {
    const char *text;
    int max;
    std::vector<int> expected;  // the first five entries after parsing over 99s
  } cases[] = {
      {"", 5, {99, 99, 99, 99, 99}},
      {",,1,,2,", 5, {1, 2, 99, 99, 99}},
      {" -3,+4,\t5", 5, {-3, 4, 5, 99, 99}},
      {"12ab,ab,-,  ", 5, {12, 0, 0, 0, 99}},
      {"1,2,3,4,5,6", 3, {1, 2, 3, 99, 99}},
      {"99999999999,-99999999999,2147483647,-2147483648", 5, {INT_MAX, INT_MIN, INT_MAX, INT_MIN, 99}},
  };
  for (const Case &c : cases) {
    std::vector<int32_t> out(5, 99);
    const int stored = ParseIntList(out.data(), c.max, c.text);
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.expected) << c.text;
    int expectedStored = 0;
    for (int v : c.expected) expectedStored += v != 99;
    EXPECT_EQ(stored, expectedStored) << c.text;
  }
}

TEST_F(ColumnSchemesTest, CutKeepsTheFirstValuesWithinTheFirst256Characters) {
  std::vector<int32_t> values(128, 1000);  // five characters a value with its comma
  const std::string joined = JoinIntList(values.data(), 128);
  ASSERT_EQ(joined.size(), 128u * 5 - 1);
  EXPECT_EQ(CutIntList(joined, 0), "");
  EXPECT_EQ(CutIntList(joined, 1), "1000");
  EXPECT_EQ(CutIntList(joined, 51).size(), 254u);  // its comma at 254
  EXPECT_EQ(CutIntList(joined, 52), joined);       // at 259: past the search
  EXPECT_EQ(CutIntList(joined, 128), joined);
  EXPECT_EQ(JoinIntList(values.data(), 0), "");
}

TEST_F(ColumnSchemesTest, SavingWritesTheCountedValuesAndTheVersion) {
  LoadTableDefs(nullptr);
  ColumnScheme &s = ColumnSchemeStore()[4];
  s.count = 3;
  s.ids[0] = 1;
  s.ids[1] = 59;
  s.ids[2] = 6;
  s.widths[0] = 10;
  s.widths[1] = 7;
  s.widths[2] = 20;
  s.fixedColumns = 2;
  ColumnSchemeStore()[5].count = 0;
  SaveTableDefs();
  EXPECT_EQ(UserKey("TableDef5", "Count"), "3");
  EXPECT_EQ(UserKey("TableDef5", "Id"), "1,59,6");
  EXPECT_EQ(UserKey("TableDef5", "ColWidth"), "10,7,20");
  EXPECT_EQ(UserKey("TableDef5", "FixedCol"), "2");
  EXPECT_EQ(UserKey("TableDef5", "ver"), "1");
  EXPECT_EQ(UserKey("TableDef5", "Name"), "<none>");  // names are the dialog's
  EXPECT_EQ(UserKey("TableDef6", "Count"), "0");
  EXPECT_EQ(UserKey("TableDef6", "Id"), "<none>");  // empty, as the missing shipped key
  EXPECT_EQ(UserKey("TableDef1", "Id"), "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2");

  // Read back by the next start.
  ForgetColumnSchemes();
  LoadTableDefs(nullptr);
  EXPECT_EQ(ColumnSchemeStore()[4].count, 3);
  EXPECT_EQ(Ids(ColumnSchemeStore()[4], 4), (std::vector<int>{1, 59, 6, -1}));
}
