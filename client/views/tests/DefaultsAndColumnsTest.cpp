/*
 * Checks the defaults of a new view record and the loading of column names against blocks and ini
 * files the tests set up. The fixture resets the block tables and installs an indicator lookup; a
 * test then adds its blocks or writes its settings before it calls SetDefaultViewAttr or
 * LoadColumnNames, which take them in.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "marketdata/BlockTables.h"
#include "platform/testing/TempDir.h"
#include "views/DefaultViewAttr.h"
#include "views/QuoteColumns.h"
#include "views/RecordContext.h"

using platform::testing::TempDir;

namespace {

// Flag 0 marks an indicator fit for a sub pane, and -1 an unknown name. The 15-letter name is
// there for the truncation case.
int Indicators(const char *name) {
  std::string n = name;
  if (n == "BOLL") return 2;  // a main chart kind
  if (n == "MA") return 1;    // drawn over the main chart
  for (const char *sub : {"VOL", "MACD", "KDJ", "RSI", "WR", "DMI", "CCI", "ABCDEFGHIJKLMNO"})
    if (n == sub) return 0;
  return -1;
}

class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    ClearBlockTables(true);
    SetIndicatorFlagsLookup(Indicators);
  }
  // The block tables and the lookup outlive the fixture, so they are cleared for the next test.
  void TearDown() override {
    ClearBlockTables(true);
    SetIndicatorFlagsLookup(nullptr);
  }
  static int Block(const char *name, int members) {
    BLOCK *block = AllocBlock();
    SetBlockName(block->name, name);
    // Members count up from index 3, so a stock index of 3 shows that the first member was taken.
    for (int i = 0; i < members; ++i) AddBlockMember(block, STKPTR(0, 0, static_cast<uint16_t>(3 + i)));
    return block->id;
  }
  TempDir dir_;
};

}  // namespace

TEST_F(DefaultsTest, SysBlocksWithTheSecondMissing) {
  int shanghai = Block("上海期货交易所", 0);
  // Has members but is not among the tabs, so currentBlock must come from the tabs and not from
  // the whole block table.
  int zhengzhou = Block("郑州商品期交所", 2);
  int finance = Block("中国金融期交所", 1);
  (void)zhengzhou;
  VIEW_ATTR_15 attr;
  ASSERT_EQ(SetDefaultViewAttr(kViewQuoteList, attr), 1);
  // The third name is only tried joined to the missing second (29 bytes).
  ASSERT_EQ(+attr.tabCount, 2u);
  EXPECT_EQ(+attr.tabIds[0], shanghai);
  EXPECT_EQ(+attr.tabIds[1], finance);
  EXPECT_EQ(+attr.currentBlock, finance);  // the first block with members
  EXPECT_EQ(+attr.stock.index, 3);
  EXPECT_EQ(+attr.columnCount, 16u);
  // Seventeen entries for a count of 16: the last checks the 0 after the columns.
  EXPECT_EQ(std::vector<int>(attr.columns, attr.columns + 17),
            std::vector<int>({0, 1, 6, 24, 25, 26, 28, 29, 7, 10, 59, 30, 3, 4, 5, 11, 0}));
  EXPECT_EQ(+attr.topRow, -1);
  EXPECT_EQ(+attr.zoomStep, 1);

  VIEW_ATTR_15 board;
  board.kind = 7;
  EXPECT_EQ(SetDefaultViewAttr(kViewOptionBoard, board), 0);
  EXPECT_EQ(+board.kind, kViewOptionBoard);
  EXPECT_EQ(+board.currentBlock, finance);
  EXPECT_EQ(+board.stock.index, 3);
  EXPECT_EQ(+board.tabCount, 0u);
}

TEST_F(DefaultsTest, TabsStopAtSixtyFour) {
  std::string names;
  // Ids start at 0 after the clear, so the 64th tab has id 63; the last six names are dropped.
  for (int i = 0; i < 70; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "BK%02d", i);
    Block(name, 0);
    names += std::string(i ? " " : "") + name;
  }
  TempDir::Write("../cfg/Setting.ini", "[Parameter]\r\nSysBlocks=" + names + "\r\n");
  VIEW_ATTR_15 attr;
  ASSERT_EQ(SetDefaultViewAttr(kViewQuoteList, attr), 1);
  EXPECT_EQ(+attr.tabCount, 64u);
  EXPECT_EQ(+attr.tabIds[63], 63);
  EXPECT_EQ(+attr.stock.market, 0);  // no block had members
}

TEST_F(DefaultsTest, ChartPanesFromTheIndicatorSettings) {
  TempDir::Write("../cfg/defui.ini",
                 "[UI]\r\nMainGraph= BOLL ,MA\r\nSubGraph=VOL,MA,MACD, KDJ ,RSI,NOPE,ABCDEFGHIJKLMNOPQ,DMI,CCI\r\n"
                 "DefCycle=5\r\n[News]\r\nWebURL1=http://x\r\n");
  VIEW_ATTR_15 attr;
  ASSERT_EQ(SetDefaultViewAttr(kViewKLine, attr), 1);
  EXPECT_EQ(FieldText(attr.paneIndicators[0]), "BOLL");
  std::vector<std::string> subs;
  for (int i = 1; i < 6; ++i) subs.push_back(FieldText(attr.paneIndicators[i]));
  // MA is no sub pane and NOPE is unknown, so both are skipped; the 17-letter name matches once
  // cut to 15; DMI and CCI come after the fifth. With the main pane that makes 6.
  EXPECT_EQ(subs, std::vector<std::string>({"VOL", "MACD", "KDJ", "RSI", "ABCDEFGHIJKLMNO"}));
  EXPECT_EQ(+attr.paneCount, 6u);
  EXPECT_EQ(attr.period, 5);
  EXPECT_EQ(+attr.topRow, 1);
  EXPECT_EQ(FieldText(attr.url), "");

  VIEW_ATTR_15 news;
  // A fresh record already holds the URL, whereas the K-line defaults above left it empty.
  EXPECT_EQ(FieldText(news.url), "http://x");
  ASSERT_EQ(SetDefaultViewAttr(kViewNews, news), 1);
  EXPECT_EQ(FieldText(news.url), "http://x");
}

TEST_F(DefaultsTest, ColumnNamesLoadUserNamesBeforeRenames) {
  ResetColumnNames();
  // The second rename only matches if USERDEFINED0 is already in slot 90; in the other order the
  // slot would keep its user name.
  TempDir::Write("../cfg/CustomColumn.ini",
                 "[COLUMN]\r\nUSERDEFINED0=自定义\r\nUSERDEFINED9=末列\r\n"
                 "[COLUMNNAME]\r\n最新=现价\r\n自定义=改名\r\n");
  LoadColumnNames();
  EXPECT_STREQ(ColumnNames[6], "现价");
  EXPECT_STREQ(ColumnNames[90], "改名");
  EXPECT_STREQ(ColumnNames[99], "末列");
  EXPECT_STREQ(ColumnNames[91], "");
  EXPECT_STREQ(ColumnNames[89], "平均含税");
  ResetColumnNames();
}
