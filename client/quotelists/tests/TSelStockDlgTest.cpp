// The instrument picker: its four layouts, the group it opens on, choosing
// by tree and list, finding an instrument's group, and the keyboard search
// closing it.
#include <gtest/gtest.h>

#include "quotelists/MarketTreeNodes.h"
#include "quotelists/TSelStockDlg.h"
#include "quotelists/tests/BlockDialogsFixture.h"

using namespace blockdlg;
using Strings = std::vector<std::string>;

namespace {

class SelStockDlgTest : public BlockDialogsTest {
 protected:
  std::unique_ptr<TSelStockDlg> Open(int layout, int group) {
    auto dlg = std::make_unique<TSelStockDlg>(Application, layout, group);
    dlg->Show();
    Pump();
    return dlg;
  }
  static bool SameKey(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }
};

}  // namespace

TEST_F(SelStockDlgTest, EachLayoutShowsItsOptionsAndPlacesTheHintAndButtons) {
  struct Case {
    int layout;
    bool p1, p2, p3;
  } cases[] = {{1, false, false, true}, {2, true, true, false}, {3, false, false, true}, {0, false, false, false},
               {7, false, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.layout);
    auto dlg = Open(c.layout, -1);
    EXPECT_EQ(dlg->Caption(), "选择商品");
    EXPECT_EQ(dlg->Panel1->Visible(), c.p1);
    EXPECT_EQ(dlg->Panel2->Visible(), c.p2);
    EXPECT_EQ(dlg->Panel3->Visible(), c.p3);
    const TControl *p1 = dlg->Panel1, *p2 = dlg->Panel2, *p3 = dlg->Panel3;
    const int hint = dlg->Label1->Top();
    switch (c.layout) {
      case 1: EXPECT_EQ(hint, p3->Top() + p3->Height() + 14); break;
      case 2:
        EXPECT_EQ(p2->Top(), p3->Top());
        EXPECT_EQ(p2->Left(), p3->Left());
        EXPECT_EQ(p1->Top(), p2->Top() + p2->Height() + 5);
        EXPECT_EQ(hint, p1->Top() + p1->Height() + 16);
        break;
      case 3: EXPECT_EQ(hint, p3->Top() + 14); break;
      default: EXPECT_EQ(hint, dlg->XPTreeView1->Top() + dlg->XPTreeView1->Height() + 14); break;
    }
    for (TControl *b : {dlg->Button1, dlg->Button2}) EXPECT_EQ(b->Top(), hint - 4);
    EXPECT_EQ(dlg->Height(), dlg->Button1->Top() + dlg->Button1->Height() + 40);
    EXPECT_TRUE(dlg->Button1->Default);
    // The options marked at the start.
    EXPECT_TRUE(dlg->RadioRelative->Checked());
    EXPECT_FALSE(dlg->RadioAbsolute->Checked());
    EXPECT_TRUE(dlg->RadioClose->Checked());
    for (auto *r : {dlg->RadioOpen, dlg->RadioHigh, dlg->RadioLow}) EXPECT_FALSE(r->Checked());
    EXPECT_TRUE(dlg->RadioDifference->Checked());
    EXPECT_FALSE(dlg->RadioRatio->Checked());
    EXPECT_FALSE(dlg->RadioBoth->Checked());
  }
}

// The last node of the group in tree order is selected; its instruments
// are listed, the first one chosen; a click chooses another.
TEST_F(SelStockDlgTest, TheGroupsLastNodeIsSelectedAndItsFirstInstrumentChosen) {
  AddBlockToType(cfg_, mine_);  // mine_ also under "系统板块", before "用户板块"
  mine_->members[mine_->memberCount++] = Member(kStk, 99);  // gone: no row
  mine_->members[mine_->memberCount++] = Member(kStk, 4);
  auto dlg = Open(0, mine_->id);
  TTreeNode *node = dlg->XPTreeView1->Selected();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(MarketNodeBlockId(node), mine_->id);
  EXPECT_EQ(node->Parent()->Text(), "用户板块");
  EXPECT_EQ(Items(dlg->ListBox1), (Strings{"铜0803", "招商银行", "贵州茅台"}));
  EXPECT_EQ(dlg->ListBox1->Columns(), 4);
  EXPECT_EQ(dlg->ListBox1->ItemHeight(), 18);
  EXPECT_EQ(dlg->ListBox1->ItemIndex(), 0);
  ASSERT_TRUE(dlg->HasChosen());
  EXPECT_TRUE(SameKey(dlg->Chosen(), Key(kFut, 0)));
  ClickItem(dlg->ListBox1, 2);
  EXPECT_TRUE(SameKey(dlg->Chosen(), Key(kStk, 4)));

  // Clicking another group lists it.
  TTreeView *tree = dlg->XPTreeView1;
  tree->FullCollapse();
  Click(tree, {40, 2 * tree->ItemHeight() + 3});  // 行业板块
  Click(tree, {10, 2 * tree->ItemHeight() + 3});  // its box opens it
  Click(tree, {60, 3 * tree->ItemHeight() + 3});  // 银行
  EXPECT_EQ(tree->Selected()->Text(), "银行");
  EXPECT_EQ(Items(dlg->ListBox1), (Strings{"浦发银行", "招商银行", "工商银行"}));
  EXPECT_TRUE(SameKey(dlg->Chosen(), Key(kStk, 0)));
}

TEST_F(SelStockDlgTest, GroupMinusOneSelectsNothingUntilTheUserChooses) {
  auto dlg = Open(0, -1);
  EXPECT_EQ(dlg->XPTreeView1->Selected(), nullptr);
  EXPECT_EQ(dlg->ListBox1->Items()->Count(), 0);
  EXPECT_FALSE(dlg->HasChosen());
  ClickItem(dlg->ListBox1, 0);  // nothing there
  EXPECT_FALSE(dlg->HasChosen());
  // Built again for a group that is gone: nothing either.
  dlg->BuildMarketTree(9999);
  EXPECT_EQ(dlg->XPTreeView1->Selected(), nullptr);
}

TEST_F(SelStockDlgTest, SelectInstrumentKeepsAGroupThatHoldsItElseCollapsesAndFindsTheFirst) {
  auto dlg = Open(0, bank_->id);
  TTreeView *tree = dlg->XPTreeView1;
  tree->FullExpand();
  dlg->SelectInstrument(Key(kStk, 1));  // 银行 holds it
  EXPECT_EQ(tree->Selected()->Text(), "银行");
  EXPECT_TRUE(tree->Items()->Item(0)->Expanded());

  dlg->SelectInstrument(Key(kStk, 4));  // first in 上证A股, the stock group's class block
  EXPECT_EQ(tree->Selected()->Text(), "上证A股");
  EXPECT_TRUE(tree->Selected()->Parent()->Expanded());
  for (int i : {0, 5, 7, 9}) EXPECT_FALSE(tree->Items()->Item(i)->Expanded()) << tree->Items()->Item(i)->Text();
  EXPECT_EQ(dlg->ListBox1->Items()->Count(), 5);

  dlg->SelectInstrument(Key(kFut, 2));  // the futures folder's group block
  EXPECT_EQ(tree->Selected()->Text(), "期货");
  EXPECT_FALSE(tree->Items()->Item(2)->Expanded());
  EXPECT_TRUE(SameKey(dlg->Chosen(), Key(kFut, 0)));
}

// The keyboard search hands its instrument to the picker shown now, which
// takes it and closes with OK.
TEST_F(SelStockDlgTest, AKeyboardSearchInstrumentClosesTheOpenPickerWithOk) {
  EXPECT_EQ(OpenSelStockDlg, nullptr);
  TSelStockDlg dlg(Application, 1, bank_->id);
  int result = 0;
  Scripted({[&] {
             ASSERT_EQ(OpenSelStockDlg, &dlg);
             OpenSelStockDlg->SetCurrentChoice(Key(kFut, 3));
             OpenSelStockDlg->Button1Click(nullptr);
           }},
           [&] { result = dlg.ShowModal(); });
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(SameKey(dlg.Chosen(), Key(kFut, 3)));
  EXPECT_EQ(OpenSelStockDlg, nullptr);

  // A double click on the list is OK too.
  Scripted({[&] { DoubleClickItem(dlg.ListBox1, 1); }}, [&] { result = dlg.ShowModal(); });
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(SameKey(dlg.Chosen(), Key(kStk, 1)));
}

TEST_F(SelStockDlgTest, Screenshots) {
  platform::gdi::SetTestFontDefault(false);
  auto arbitrage = Open(2, all_->id);
  Shot(arbitrage->Handle(), "instrument_picker_arbitrage.png");
  auto plain = Open(0, mine_->id);
  Shot(plain->Handle(), "instrument_picker.png");
}
