#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "marketdata/BlockTables.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "views/ColumnFigures.h"
#include "views/DefaultViewAttr.h"
#include "views/QuoteColumns.h"
#include "views/RecordContext.h"

using platform::testing::TempDir;

namespace {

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
  void TearDown() override {
    ClearBlockTables(true);
    SetIndicatorFlagsLookup(nullptr);
  }
  static int Block(const char *name, int members) {
    BLOCK *block = AllocBlock();
    SetBlockName(block->name, name);
    for (int i = 0; i < members; ++i) AddBlockMember(block, STKPTR(0, 0, static_cast<uint16_t>(3 + i)));
    return block->id;
  }
  TempDir dir_;
};

}  // namespace

TEST_F(DefaultsTest, SysBlocksWithTheSecondMissing) {
  int shanghai = Block("上海期货交易所", 0);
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
  EXPECT_EQ(subs, std::vector<std::string>({"VOL", "MACD", "KDJ", "RSI", "ABCDEFGHIJKLMNO"}));
  EXPECT_EQ(+attr.paneCount, 6u);
  EXPECT_EQ(attr.period, 5);
  EXPECT_EQ(+attr.topRow, 1);
  EXPECT_EQ(FieldText(attr.url), "");

  VIEW_ATTR_15 news;
  EXPECT_EQ(FieldText(news.url), "http://x");
  ASSERT_EQ(SetDefaultViewAttr(kViewNews, news), 1);
  EXPECT_EQ(FieldText(news.url), "http://x");
}

TEST_F(DefaultsTest, ColumnNamesLoadUserNamesBeforeRenames) {
  ResetColumnNames();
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

namespace {

class Figures : public ColumnFigures {
 public:
  uint8_t bond[kBondDataSize] = {};
  Figures() {
    double interest = 1.25;
    std::memcpy(bond + kBondDataInterestAt, &interest, 8);
    std::memcpy(bond + kBondDataPatternAt, "TF*", 3);
  }
  const uint8_t *GetBondData(const STKPTR &key) override { return key.market == 2 ? bond : nullptr; }
  STKPTR FindFutureByPattern(const char *pattern) override {
    return std::string(pattern) == "TF*" ? STKPTR(1, 0, 0) : STKPTR(255, 255, 0xFFFF);
  }
  double CalcNetBasis(const STKPTR &, const STKPTR &future) override { return future.market == 1 ? 0.75 : 0; }
  double CalcYieldToday(const uint8_t *, double price) override { return price / 1000; }
  bool GetDelta(const STKPTR &key, double &out) override {
    out = 0.5;
    return key.market == 2;
  }
};

class ColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using fixtures::ClassSpec;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    fixtures::WriteNameTable("sse", {fixtures::MakeStock(0, "000001", "指数"), fixtures::MakeStock(1, "600000", "甲")});
    fixtures::WriteNameTable("fut", {fixtures::MakeStock(0, "cu01", "铜")});
    fixtures::WriteNameTable("bnd", {fixtures::MakeStock(0, "010107", "债")});
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sse", 8, 10, 930, 1500,
                                                {ClassSpec{10, "IDX", day}, ClassSpec{1, "A", day}}),
                           fixtures::MakeMarket(2100, 1, "fut", 8, 10, 930, 1500, {ClassSpec{100, "F", day}}),
                           fixtures::MakeMarket(3000, 6, "bnd", 8, 10, 930, 1500, {ClassSpec{101, "B", day}})});
    TMarketData *sse = MarketDataList[0];
    STKREAL &index = sse->realData[0];
    index.preClose = 1000;
    index.last = 1100;
    STKREAL &r = sse->realData[1];
    r.preClose = 1000;
    r.last = 1050;
    r.high = 1100;
    r.low = 900;
    r.volume = 500;
    r.averageDailyVolume = 0;
    r.bid[0] = {1040, 30};
    r.ask[0] = {1060, 10};
    SetRealTime(r, 0x12345);
    r.reserved81 = 0x7F;
    sse->finance[1].tradableShares = 2.0f;
    sse->finance[1].expectedEarningsPerShare = 0.5f;
    STKREAL &f = MarketDataList[1]->realData[0];
    f.preSettle = 500;
    f.last = 0;
    f.openInterest = 0;
    f.preOpenInterest = 40;
    f.volume = 9;
    MarketDataList[2]->realData[0].preClose = 1000;
    MarketDataList[2]->realData[0].last = 1010;
    SetColumnFigures(&figures_);
  }
  void TearDown() override { SetColumnFigures(nullptr); }
  TempDir dir_;
  fixtures::MarketTableScope markets_;
  Figures figures_;
};

}  // namespace

TEST_F(ColumnsTest, ValuesByTable) {
  const STKPTR stock(0, 1, 1), future(1, 0, 0), bond(2, 0, 0), index(0, 0, 0);
  struct Case {
    STKPTR key;
    int column;
    int ok;
    double value;
  } cases[] = {
      {stock, 6, 1, 10.5},   {stock, 2, 0, -7},     {stock, 10, 1, 0.5},   {stock, 11, 1, 5.0},
      {stock, 12, 1, 20.0},  {stock, 13, 1, 1.0},   {stock, 14, 1, -5.0},  {stock, 20, 1, 50.0},
      {stock, 22, 1, 2.5},   {stock, 23, 1, 21.0},  {stock, 25, 1, 10.4},  {stock, 29, 1, 10},
      {index, 25, 0, -7},    {index, 20, 0, -7},    {stock, 30, 0, -7},    {stock, 51, 1, 20000},
      {stock, 54, 1, 210000}, {stock, 57, 0, -7},   {stock, 62, 0, -7},    {future, 10, 0, -7},
      {future, 11, 0, -7},   {future, 12, 0, -7},  {future, 13, 0, -7},   {future, 30, 1, -40},
      {future, 22, 0, -7},   {future, 14, 0, -7},  {bond, 62, 1, 1.01},   {bond, 63, 1, 1.25},
      {bond, 64, 1, 11.35},  {bond, 66, 1, 0.75},   {bond, 69, 1, 0.75},   {bond, 70, 0, -7},
      {bond, 86, 1, 0.5},    {stock, 86, 0, -7},    {bond, 81, 0, -7},     {stock, 9, 0, -7},
      {stock, 99, 0, -7},    {stock, 100, 0, -7},   {STKPTR(0, 1, 9), 6, 0, -7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "market " << +c.key.market << " column " << c.column);
    double value = -7;
    EXPECT_EQ(GetColumnValue(c.key, c.column, &value), c.ok);
    EXPECT_NEAR(value, c.value, 1e-9);
  }
}

TEST_F(ColumnsTest, TurnrateListsWholeMarketIds) {
  const STKPTR future(1, 0, 0), stock(0, 1, 1);
  MarketDataList[1]->realData[0].openInterest = 3;
  double value = 0;
  // 2100 is not in 21004: the stock branch, which a futures market lacks.
  TempDir::Write("../cfg/usersetting.ini", "[MktId]\r\nTurnrate=21004,10000\r\n");
  EXPECT_EQ(GetColumnValue(future, 22, &value), 0);
  EXPECT_EQ(GetColumnValue(stock, 22, &value), 1);
  EXPECT_DOUBLE_EQ(value, 2.5);
  TempDir::Write("../cfg/usersetting.ini", "[MktId]\r\nTurnrate=1001,2100\r\n");
  EXPECT_EQ(GetColumnValue(future, 22, &value), 1);
  EXPECT_DOUBLE_EQ(value, 300.0);
}

TEST_F(ColumnsTest, TimeColumnWritesFourBytes) {
  double value;
  std::memset(&value, 0xAB, sizeof value);
  ASSERT_EQ(GetColumnValue(STKPTR(0, 1, 1), 31, &value), 1);
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  EXPECT_EQ(bytes[0], 0x45);
  EXPECT_EQ(bytes[1], 0x23);
  EXPECT_EQ(bytes[2], 0x01);
  EXPECT_EQ(bytes[3], 0x7F);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(bytes[i], 0xAB) << i;
}
