// The trade-detail page's column groups and paging, the trades' natures and
// open and close figures, and the pages' titles.
#include <gtest/gtest.h>

#include <string>

#include "TRendFormFixture.h"
#include "intraday/DetailColumns.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

using namespace rendtest;

namespace {

TEST(DetailColumns, AGroupIsAsWideAsItsColumnsInEveryMarketKind) {
  struct Case {
    int kind;
    int count;
    int width;  // digit 7, character 12: the nature column is 31
  } cases[] = {{0, 4, 31 * 7}, {1, 7, 37 * 7 + 31}, {5, 5, 30 * 7 + 31}};
  for (const Case &c : cases) {
    const DetailColumns d = MakeDetailColumns(7, 12, 12, 14, c.kind);
    int sum = 0;
    for (int i = 0; i < d.count; ++i) sum += d.widths[i];
    EXPECT_EQ(d.count, c.count) << c.kind;
    EXPECT_EQ(d.groupWidth, c.width) << c.kind;
    EXPECT_EQ(sum, d.groupWidth) << c.kind;
    EXPECT_EQ(d.rowHeight, 19);  // 14 x 1.4 truncated
  }
  // A panel narrower than a group, or lower than two rows, still shows one.
  const DetailScreen tiny = DetailScreenOf(MakeDetailColumns(7, 12, 12, 14, 0), 10, 10);
  EXPECT_EQ(tiny.groups, 1);
  EXPECT_EQ(tiny.rows, 1);
}

TEST(DetailColumns, PagingKeysAndThePainterAgreeOnTheFirstTrade) {
  const DetailScreen four{4, 10}, three{3, 20};
  struct Case {
    const char *what;
    int got, want;
  } cases[] = {
      {"last screenful", DetailLastStart(100, four), 60},
      {"page up from the end", DetailPageUp(-1, 100, four), 20},
      {"page up stops at 0", DetailPageUp(20, 100, four), 0},
      {"page down reaching the end follows it", DetailPageDown(20, 100, four), -1},
      {"page down", DetailPageDown(0, 100, four), 40},
      {"home", DetailHome(100, four), 0},
      {"home when one screen holds all", DetailHome(40, four), -1},
      {"following the end of 130", DetailFirstShown(-1, 130, three), 80},
      {"following the end of 50", DetailFirstShown(-1, 50, three), 0},
      {"a start kept", DetailFirstShown(20, 130, three), 20},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(DetailColumns, NaturesAndOpenCloseOfATrade) {
  struct Nature {
    int change, lots, side, kind;
    const char *text;
  } natures[] = {
      {0, 10, 1, 1, "多换"},  {0, 10, 2, 1, "空换"},  {10, 10, 1, 1, "双开"}, {10, 10, 1, 5, "双订"},
      {-10, 10, 2, 1, "双平"}, {-10, 10, 2, 5, "双转"}, {-3, 10, 1, 1, "空平"}, {-3, 10, 2, 1, "多平"},
      {-3, 10, 1, 5, "空转"},  {-3, 10, 3, 5, "多转"},  {4, 10, 1, 1, "多开"},  {4, 10, 2, 1, "空开"},
      {4, 10, 1, 5, "多订"},   {4, 10, 2, 5, "空订"},
  };
  for (const Nature &n : natures)
    EXPECT_STREQ(DetailNatureText(n.change, n.lots, n.side, n.kind), n.text) << n.change << " " << n.side << " " << n.kind;
  struct OpenClose {
    int marketId;
    double open, close;
  } figures[] = {{2300, 14, 6}, {21004, 14, 6}, {2000, 7, 3}};
  for (const OpenClose &f : figures) {
    double open = 0, close = 0;
    TradeOpenClose(10, 4, f.marketId, open, close);
    EXPECT_DOUBLE_EQ(open, f.open) << f.marketId;
    EXPECT_DOUBLE_EQ(close, f.close) << f.marketId;
  }
}

class RendPagesTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    intraday_test::SetTraded(Key(0, 0), 10000, 9800, 10200);
    WriteMinutes("SH", "600000", {10000, 10010}, 10000);
  }
};

TEST_F(RendPagesTest, TitlesShowTheInstrumentOrTheProgress) {
  TestRend *view = Open(Key(0, 0));
  view->SetDetailTitle(100);
  EXPECT_EQ(view->Panel5->Caption(), " 成交明细－pf(600000)    PageUp 上翻、PageDown 下翻");
  view->SetDetailTitle(40);
  EXPECT_EQ(view->Panel5->Caption(), " 正在读取数据: 40%");
  view->SetDistributionTitle(100);
  EXPECT_EQ(view->Panel4->Caption(), " 价量分布－pf(600000)");
}

TEST_F(RendPagesTest, PageDownOnTheDetailPageKeepsTheListAtItsEnd) {
  TestRend *view = Open(Key(0, 0), ModeDetailPage);
  Pump();
  ASSERT_TRUE(view->Attr.flags & ModeDetailPage);
  // No trades: every key leaves the list following the end, Home included.
  for (WORD key : {VK_NEXT, VK_PRIOR, VK_HOME}) {
    view->ChartKeyDown(key, false);
    EXPECT_EQ(view->OwnerDrawPanel1->Tag, key == VK_PRIOR ? 0 : -1) << key;
  }
  EXPECT_FALSE(PagingKeyHeld);  // the list's paging is not instrument paging
}

}  // namespace
