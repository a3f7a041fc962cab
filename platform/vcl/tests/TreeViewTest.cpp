// The tree view on a form: nodes in tree order, selection by mouse and keys
// with OnChanging able to refuse it.
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

// Two top-level nodes, trade_ with the children buy_ and sell_ and then orders_, sit in a tree
// that starts closed, so row 1 is orders_ until trade_ opens. The node pointers are borrowed from
// the tree, and the form goes with Application in TearDown.
class TreeViewTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBounds(0, 0, 300, 300);
    tree_ = new TTreeView(form_);
    tree_->SetParent(form_);
    tree_->SetBounds(0, 0, 200, 250);
    TTreeNodes *items = tree_->Items();
    trade_ = items->Add(nullptr, "交易");
    buy_ = items->AddChild(trade_, "买入");
    sell_ = items->AddChild(trade_, "卖出");
    orders_ = items->Add(nullptr, "当日委托");
    form_->Show();
    // Injected keys name no window, so the tree must hold the focus before a test presses one.
    tree_->SetFocus();
    Pump();
  }
  static void Press(int vk) {
    Key(vk);
    Pump();
  }
  // A click on the text of the row.
  void ClickRow(int row) {
    // Rows count what is visible, not AbsoluteIndex: the same row is another node once a parent
    // above it opens.
    const POINT p{60, row * tree_->ItemHeight() + 3};
    platform::InjectMouse(tree_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(tree_->Handle(), WM_LBUTTONUP, 0, p);
    Pump();
  }

  TForm *form_ = nullptr;
  TTreeView *tree_ = nullptr;
  TTreeNode *trade_ = nullptr, *buy_ = nullptr, *sell_ = nullptr, *orders_ = nullptr;
};

TEST_F(TreeViewTest, NodesCountInTreeOrder) {
  ASSERT_EQ(tree_->Items()->Count(), 4);
  const TTreeNode *order[] = {trade_, buy_, sell_, orders_};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tree_->Items()->Item(i), order[i]);
    EXPECT_EQ(order[i]->AbsoluteIndex(), i);
  }
  // Index counts among siblings and AbsoluteIndex over the whole tree: sell_ is 1 by the first and
  // 2 by the second.
  EXPECT_EQ(sell_->Index(), 1);
  EXPECT_EQ(sell_->Level(), 1);
  EXPECT_EQ(sell_->Parent(), trade_);
  EXPECT_EQ(trade_->Parent(), nullptr);
  EXPECT_EQ(sell_->GetNext(), orders_);
  EXPECT_EQ(orders_->GetNext(), nullptr);
}

TEST_F(TreeViewTest, ClicksAndArrowsSelectUnlessOnChangingRefuses) {
  std::vector<TTreeNode *> changed;
  TTreeNode *refuse = nullptr;
  // While refuse is null, every node passes.
  tree_->OnChanging = [&](TObject *, TTreeNode *node, bool &allow) { allow = node != refuse; };
  tree_->OnChange = [&](TObject *, TTreeNode *node) { changed.push_back(node); };
  ClickRow(1);  // the second top-level node: the children are closed
  EXPECT_EQ(tree_->Selected(), orders_);
  Press(VK_UP);
  EXPECT_EQ(tree_->Selected(), trade_);
  Press(VK_RIGHT);  // opens
  refuse = buy_;
  // OnChanging turns buy_ down, so the selection stays and OnChange must not run: the list checked
  // below holds buy_ once, from the second press.
  Press(VK_DOWN);
  EXPECT_EQ(tree_->Selected(), trade_);
  refuse = nullptr;
  Press(VK_DOWN);
  EXPECT_EQ(tree_->Selected(), buy_);
  // trade_ is open now, so the rows run trade_, buy_, sell_, orders_ and row 2 is sell_.
  ClickRow(2);
  EXPECT_EQ(tree_->Selected(), sell_);
  EXPECT_EQ(changed, (std::vector<TTreeNode *>{orders_, trade_, buy_, sell_}));
  // A click in the row right of its label selects nothing.
  const POINT right{tree_->Width() - 2, 1};
  platform::InjectMouse(tree_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, right);
  platform::InjectMouse(tree_->Handle(), WM_LBUTTONUP, 0, right);
  Pump();
  EXPECT_EQ(tree_->Selected(), sell_);
  Press(VK_LEFT);  // to the parent
  EXPECT_EQ(tree_->Selected(), trade_);
}

TEST_F(TreeViewTest, DeletingTheSelectedSubtreeClearsTheSelection) {
  tree_->SetSelected(buy_);
  EXPECT_TRUE(trade_->Expanded());  // opened to show the selection
  // Takes buy_ and sell_ along, leaving 4 - 3 = 1 node; the three fixture pointers must not be
  // used after this.
  tree_->Items()->Delete(trade_);
  EXPECT_EQ(tree_->Selected(), nullptr);
  EXPECT_EQ(tree_->Items()->Count(), 1);
  EXPECT_EQ(tree_->Items()->GetFirstNode(), orders_);
  tree_->Repaint();
}

}  // namespace

TEST_F(TreeViewTest, FullCollapseClosesEveryNodeAndASelectionOpensItsParentsAgain) {
  // A third level, so that showing detail has to open two ancestors, buy_ and trade_.
  TTreeNode *detail = tree_->Items()->AddChild(buy_, "明细");
  tree_->FullExpand();
  EXPECT_TRUE(trade_->Expanded());
  EXPECT_TRUE(buy_->Expanded());
  tree_->FullCollapse();
  for (int i = 0; i < tree_->Items()->Count(); ++i) EXPECT_FALSE(tree_->Items()->Item(i)->Expanded()) << i;
  EXPECT_EQ(tree_->GetNodeAt(0, tree_->ItemHeight() + 1), orders_);  // the second row once trade_ is closed
  tree_->SetSelected(detail);
  EXPECT_TRUE(trade_->Expanded());
  EXPECT_TRUE(buy_->Expanded());
  EXPECT_FALSE(sell_->Expanded());
}
