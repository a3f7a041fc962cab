// The market choice: one row per market with its kind and state in words,
// and OK only with a row selected.
#include <cstring>

#include "marketdata/MarketTable.h"
#include "netclient/login/TMarketSelectDlg.h"
#include "netclient/login/tests/DialogFixture.h"

using dialogtest::DialogTest;

namespace {

// The market table is global, so it is emptied before and after each test. The clearing lies
// inside the base fixture's set-up and tear-down.
class MarketSelectDlgTest : public DialogTest {
 public:
  void SetUp() override {
    DialogTest::SetUp();
    ClearMarketTable();
  }
  void TearDown() override {
    ClearMarketTable();
    DialogTest::TearDown();
  }
  static void AddMarket(const char *name, uint8_t kind) {
    // Takes the next slot without a bounds check, so a test must stay below the table's size. The
    // last byte of the name is not written and has to be zero already.
    MKTINFO &m = MarketInfo[MarketCount++];
    std::strncpy(m.name, name, sizeof m.name - 1);
    m.kind = kind;
  }
};

TEST(MarketWords, KindsAndStates) {
  const char *kinds[] = {"国内股票", "国内期货", "外汇", "全球指数", "国外期货", "现货电子交易", "香港股票", "板块指数", "债券", "未知"};
  // Kind 9 is the first without a word; 255 below is the largest value a uint8_t kind can hold.
  for (int k = 0; k < 10; ++k) EXPECT_STREQ(MarketKindText(k), kinds[k]) << k;
  EXPECT_STREQ(MarketKindText(255), "未知");
  EXPECT_STREQ(MarketStateText(0), "休眠");
  EXPECT_STREQ(MarketStateText(1), "初始化");
  EXPECT_STREQ(MarketStateText(2), "转码");
  EXPECT_STREQ(MarketStateText(3), "未知");
}

TEST_F(MarketSelectDlgTest, ListsTheMarketsAndReturnsTheChosenOne) {
  AddMarket("上海证券", 0);
  AddMarket("大连商品", 1);
  AddMarket("新市场", 9);
  auto *dlg = new TMarketSelectDlg(Application);
  // Shown without a modal loop, so the test can call the handlers directly and read ModalResult
  // after each.
  dlg->Show();
  Pump();
  TListItems *items = dlg->XPListView1->Items();
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->Item(1)->Caption(), "1");
  EXPECT_EQ(items->Item(1)->SubItems()->Strings(0), "大连商品");
  EXPECT_EQ(items->Item(1)->SubItems()->Strings(1), "国内期货");
  EXPECT_EQ(items->Item(2)->SubItems()->Strings(1), "未知");
  EXPECT_EQ(items->Item(2)->SubItems()->Strings(2), "未知");  // not loaded

  dlg->XPButton1Click(nullptr);  // no row: nothing
  EXPECT_EQ(dlg->ModalResult, mrNone);
  EXPECT_EQ(dlg->SelectedMarket(), -1);
  // Row 2 is also market 2, which is what SelectedMarket has to return.
  dlg->XPListView1->SetItemIndex(2);
  dlg->XPButton1Click(nullptr);
  EXPECT_EQ(dlg->ModalResult, mrOk);
  EXPECT_EQ(dlg->SelectedMarket(), 2);
  dlg->XPButton2Click(nullptr);
  EXPECT_EQ(dlg->ModalResult, mrCancel);
}

}  // namespace
