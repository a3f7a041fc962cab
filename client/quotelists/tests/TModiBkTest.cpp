// The block editor driven by clicks and typing: its market tree, adding,
// removing and moving members (members whose instruments are gone stay in
// place, unlisted), typed codes and pinyin initials, and OK's refusals.
#include <gtest/gtest.h>

#include <set>

#include "platform/testing/TempDir.h"
#include "quotelists/MarketTreeNodes.h"
#include "quotelists/TModiBk.h"
#include "quotelists/tests/BlockDialogsFixture.h"

using namespace blockdlg;
using Strings = std::vector<std::string>;

namespace {

enum TreeRow { kAllRow = 8, kBankRow = 6 };

class ModiBkTest : public BlockDialogsTest {
 protected:
  void SetUp() override {
    BlockDialogsTest::SetUp();
    // 鑫 is no level-1 character: only the dialog's own table gives it an X.
    platform::testing::TempDir::Write("../cfg/Setting.ini", "[PYLEVEL2]\r\nX=鑫\r\n");
    ConfigureMgr::Instance()->Init();
  }
  // A shown editor of `position`, its tree on row `treeRow` when given.
  std::unique_ptr<TModiBk> Open(int position, int treeRow = -1) {
    auto dlg = std::make_unique<TModiBk>();
    dlg->InitForBlock(position);
    dlg->Show();
    Pump();
    if (treeRow >= 0) dlg->XPTreeView1->SetSelected(dlg->XPTreeView1->Items()->Item(treeRow));
    Pump();
    return dlg;
  }
  static std::vector<uint16_t> MemberIndexes(const TModiBk &dlg) { return Indexes(dlg.Members(), dlg.MemberCount()); }
  static std::set<int> SelectedRows(TListBox *list) {
    std::set<int> out;
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Selected(i)) out.insert(i);
    return out;
  }
  // A plain click on the first row, Ctrl and a click on the others.
  static void SelectRows(TListBox *list, const std::vector<int> &rows) {
    for (size_t i = 0; i < rows.size(); ++i) ClickItem(list, rows[i], i ? MK_CONTROL : 0);
  }
};

}  // namespace

TEST_F(ModiBkTest, TheTreeHoldsTheUserRootsThenTheCategoriesWithoutTitleBlocks) {
  auto dlg = Open(-1);
  TTreeView *tree = dlg->XPTreeView1;
  EXPECT_EQ(TreeTexts(tree), (Strings{"期货", "  上期所", "股票", "  上证A股", "  浦发", "行业板块", "  银行", "系统板块",
                                      "  全部", "用户板块", "  自选一", "  Other"}));
  std::vector<int> ids;
  for (TTreeNode *n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) ids.push_back(MarketNodeBlockId(n));
  // The folder's group block, then the class block of the stock group; the
  // instrument node carries none.
  EXPECT_EQ(ids, (std::vector<int>{0, -1, -1, 1, -1, -1, bank_->id, -1, all_->id, -1, mine_->id, other_->id}));
  EXPECT_EQ(BlockTable[0].kind, kBlockGroup);

  // A group whose block is gone is left out.
  BlockTable[1].inUse = 0;
  BuildMarketTreeNodes(*tree);
  EXPECT_EQ(TreeTexts(tree)[3], "  浦发");
}

TEST_F(ModiBkTest, ANewBlockStartsEmptyAndAnOldOneListsOnlyInstrumentsThatExist) {
  auto fresh = Open(-1);
  EXPECT_EQ(fresh->Edit1->Text(), "新板块");
  EXPECT_STREQ(fresh->BlockName(), "新板块");
  EXPECT_EQ(fresh->Kind(), kBlockUser);
  EXPECT_EQ(fresh->MemberCount(), 0);
  EXPECT_EQ(fresh->BlockPosition(), BlockCount);
  EXPECT_EQ(fresh->ListBox1->Columns(), 2);
  EXPECT_EQ(fresh->ListBox2->Columns(), 3);
  EXPECT_EQ(fresh->Edit1->MaxLength(), 15);
  EXPECT_EQ(fresh->Edit2->MaxLength(), 6);

  BLOCK *gone = MakeBlock(user_, "旧", kBlockUser, {Member(kStk, 1), Member(kStk, 99), Member(kFut, 2)});
  auto old = Open(gone->id);
  EXPECT_EQ(old->Edit1->Text(), "旧");
  EXPECT_EQ(old->MemberCount(), 3);
  EXPECT_EQ(Items(old->ListBox1), (Strings{"招商银行", "铝0803"}));
  EXPECT_EQ(old->MemberOfRow(1), 2);
}

// Rows keep the index of their member: removing and moving act on the
// members the rows show, and the member without an instrument keeps its
// place in the buffer.
TEST_F(ModiBkTest, RowsMapToTheirMembersPastAnUnlistedOne) {
  BLOCK *b = MakeBlock(user_, "缺", kBlockUser,
                       {Member(kFut, 0), Member(kStk, 99), Member(kStk, 1), Member(kStk, 3)});
  auto dlg = Open(b->id);
  ASSERT_EQ(Items(dlg->ListBox1), (Strings{"铜0803", "招商银行", "工商银行"}));
  ClickItem(dlg->ListBox1, 1);
  Press(dlg->Button7);  // 上移
  EXPECT_EQ(MemberIndexes(*dlg), (std::vector<uint16_t>{1, 99, 0, 3}));
  EXPECT_EQ(Items(dlg->ListBox1), (Strings{"招商银行", "铜0803", "工商银行"}));
  EXPECT_EQ(SelectedRows(dlg->ListBox1), (std::set<int>{0}));

  ClickItem(dlg->ListBox1, 2);
  Press(dlg->Button3);  // 删除 ->
  EXPECT_EQ(MemberIndexes(*dlg), (std::vector<uint16_t>{1, 99, 0}));
  DoubleClickItem(dlg->ListBox1, 0);  // a double click removes too
  EXPECT_EQ(MemberIndexes(*dlg), (std::vector<uint16_t>{99, 0}));
  EXPECT_EQ(Items(dlg->ListBox1), (Strings{"铜0803"}));

  Press(dlg->Button5);
  ASSERT_TRUE(dlg->Accepted());
  EXPECT_EQ(+dlg->Members()[0].position, 0);
  EXPECT_EQ(+dlg->Members()[1].position, 1);
  Press(dlg->Button4);  // 全清 ->: every member, listed or not
  EXPECT_EQ(dlg->MemberCount(), 0);
}

TEST_F(ModiBkTest, MovingSkipsMembersBlockedByASelectedNeighbour) {
  BLOCK *b = MakeBlock(user_, "五", kBlockUser,
                       {Member(kStk, 0), Member(kStk, 1), Member(kStk, 2), Member(kStk, 3), Member(kStk, 4)});
  struct Case {
    bool up;
    std::vector<int> rows;
    std::vector<uint16_t> order;
    std::set<int> selected;
  } cases[] = {
      {true, {0, 1, 3}, {0, 1, 3, 2, 4}, {0, 1, 2}},
      {true, {2, 4}, {0, 2, 1, 4, 3}, {1, 3}},
      {true, {1, 2}, {1, 2, 0, 3, 4}, {0, 1}},
      {false, {3, 4}, {0, 1, 2, 3, 4}, {3, 4}},
      {false, {0, 2}, {1, 0, 3, 2, 4}, {1, 3}},
      {false, {2, 3}, {0, 1, 4, 2, 3}, {3, 4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.up ? "up " : "down ") + std::to_string(c.rows[0]) + std::to_string(c.rows[1]));
    auto dlg = Open(b->id);
    SelectRows(dlg->ListBox1, c.rows);
    Press(c.up ? dlg->Button7 : dlg->Button8);
    EXPECT_EQ(MemberIndexes(*dlg), c.order);
    EXPECT_EQ(SelectedRows(dlg->ListBox1), c.selected);
    std::vector<uint16_t> shown;
    for (int r = 0; r < dlg->ListBox1->Items()->Count(); ++r)
      shown.push_back(static_cast<uint16_t>(dlg->Members()[dlg->MemberOfRow(r)].index));
    EXPECT_EQ(shown, c.order);
  }
}

TEST_F(ModiBkTest, EachInstrumentIsAMemberOnceAndOnlyWhileItExists) {
  auto dlg = Open(-1, kAllRow);
  ASSERT_EQ(dlg->CandidateCount(), 9);
  EXPECT_EQ(Items(dlg->ListBox2), (Strings{"铜0803", "铜0805", "铝0803", "橡胶0805", "浦发银行", "招商银行", "鑫科材料",
                                           "工商银行", "贵州茅台"}));
  EXPECT_EQ(SelectedRows(dlg->ListBox2), (std::set<int>{0}));
  Press(dlg->Button2);  // 添加 <-
  EXPECT_EQ(Items(dlg->ListBox1), (Strings{"铜0803"}));
  EXPECT_TRUE(SelectedRows(dlg->ListBox2).empty());
  DoubleClickItem(dlg->ListBox2, 0);  // the same instrument again
  EXPECT_EQ(dlg->MemberCount(), 1);
  SelectRows(dlg->ListBox2, {4, 5});
  Press(dlg->Button2);
  EXPECT_EQ(Items(dlg->ListBox1), (Strings{"铜0803", "浦发银行", "招商银行"}));
  Press(dlg->Button1);  // 全选 <-: the rest, in candidate order
  EXPECT_EQ(dlg->MemberCount(), 9);
  EXPECT_EQ(Items(dlg->ListBox1)[3], "铜0805");

  // The same instrument under another class byte is the same member.
  BLKSTKPTR again = Member(kStk, 1);
  again.cls = 7;
  EXPECT_FALSE(dlg->AddMember(again));
  EXPECT_FALSE(dlg->AddMember(Member(kStk, 99)));
  BLKSTKPTR noMarket = Member(kStk, 0);
  noMarket.market = 200;
  EXPECT_FALSE(dlg->AddMember(noMarket));
  noMarket.market = -1;
  EXPECT_FALSE(dlg->AddMember(noMarket));

  // A full buffer takes nothing more.
  BLOCK *full = MakeBlock(user_, "满", kBlockUser, {});
  for (int i = 0; i < kMaxBlockMembers; ++i) full->members[i] = Member(kStk, 0);
  full->memberCount = kMaxBlockMembers;
  auto big = Open(full->id);
  EXPECT_EQ(big->MemberCount(), kMaxBlockMembers);
  EXPECT_FALSE(big->AddMember(Member(kFut, 1)));
}

// Typed text over the selected group's members: code, name, the trading
// code, or pinyin initials with this dialog's own level-2 characters.
TEST_F(ModiBkTest, TypedCodesFindCandidatesByCodeNameTradingCodeAndPinyin) {
  struct Case {
    const char *typed;
    Strings candidates;
  } cases[] = {
      {"cu", {"铜0803", "铜0805"}},
      {"CU805", {"铜0805"}},
      {"铜08", {"铜0803", "铜0805"}},
      {"6000", {"浦发银行", "招商银行"}},
      {"6000000", {"浦发银行"}},  // six characters are kept
      {"zsyx", {"招商银行"}},
      {"yx", {"浦发银行", "招商银行", "工商银行"}},  // 行 counts as X
      {"x.cl", {"鑫科材料"}},
      {"qq", {}},
  };
  auto dlg = Open(-1, kAllRow);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    dlg->Edit2->SetText("");
    Type(dlg->Edit2, c.typed);
    EXPECT_EQ(Items(dlg->ListBox2), c.candidates);
    EXPECT_EQ(dlg->CandidateCount(), static_cast<int>(c.candidates.size()));
    if (c.candidates.empty()) {
      EXPECT_TRUE(dlg->Edit2->Focused());
    }
  }
  // Emptied, the group's members are the candidates again.
  dlg->Edit2->SetText("");
  Pump();
  EXPECT_EQ(dlg->CandidateCount(), 9);

  // Without a group nothing is found.
  auto none = Open(-1, 5);  // a category's node
  Type(none->Edit2, "cu");
  EXPECT_EQ(none->CandidateCount(), 0);
}

TEST_F(ModiBkTest, EnterAddsTheOneCandidateAndEmptiesTheCode) {
  auto dlg = Open(-1, kAllRow);
  Type(dlg->Edit2, "cu");
  PressKey(VK_RETURN);  // two candidates: nothing
  EXPECT_EQ(dlg->MemberCount(), 0);
  EXPECT_EQ(dlg->Edit2->Text(), "cu");
  Type(dlg->Edit2, "0805");
  ASSERT_EQ(dlg->CandidateCount(), 1);
  PressKey(VK_RETURN);
  EXPECT_EQ(Items(dlg->ListBox1), (Strings{"铜0805"}));
  EXPECT_EQ(dlg->Edit2->Text(), "");
  EXPECT_EQ(dlg->CandidateCount(), 9);
  EXPECT_FALSE(dlg->Accepted());  // Enter is not OK
}

TEST_F(ModiBkTest, OkRefusesAnEmptyListAndANameInUseInAnyCase) {
  const auto boxes = [] { return platform::HeadlessMessageBoxes().Boxes(); };
  auto dlg = Open(-1, kBankRow);
  Press(dlg->Button5);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "请先选择商品。  ");
  EXPECT_EQ(boxes()[0].caption, "警告");
  EXPECT_EQ(boxes()[0].type, static_cast<UINT>(MB_ICONWARNING | MB_TOPMOST));
  EXPECT_FALSE(dlg->Accepted());
  EXPECT_EQ(dlg->ModalResult, mrNone);

  Press(dlg->Button1);
  struct Case {
    const char *name;
    const char *refusal;  // null: accepted
  } cases[] = {
      {"OTHER", "板块“OTHER”已存在，请使用其它的板块名称。  "},
      {"全部", "板块“全部”已存在，请使用其它的板块名称。  "},  // a system block
      {"^行业", "板块“^行业”已存在，请使用其它的板块名称。  "},
      {"甲]乙", "板块名称不能含有“]”。  "},  // it would end its section of "blocks.ini"
      {"新名字", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessMessageBoxes().Clear();
    dlg->Edit1->SetText(c.name);
    Press(dlg->Button5);
    EXPECT_EQ(dlg->Accepted(), !c.refusal);
    if (c.refusal) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].text, c.refusal);
      EXPECT_EQ(boxes()[0].caption, "警告");
    } else {
      EXPECT_TRUE(boxes().empty());
      EXPECT_EQ(dlg->ModalResult, mrOk);
    }
  }

  // A block may keep its own name; a typed name stops at 15 characters.
  auto own = Open(other_->id);
  Press(own->Button5);
  EXPECT_TRUE(own->Accepted());
  auto longer = Open(other_->id);
  longer->Edit1->SetText("");
  Type(longer->Edit1, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(longer->Edit1->Text(), "ABCDEFGHIJKLMNO");
  Press(longer->Button5);
  EXPECT_STREQ(longer->BlockName(), "ABCDEFGHIJKLMNO");
}

// A double click on a folder without a block: an open one goes to its
// first child, a closed one stays closed.
TEST_F(ModiBkTest, ADoubleClickOnAnOpenFolderSelectsItsFirstChild) {
  auto dlg = Open(-1);
  TTreeView *tree = dlg->XPTreeView1;
  TTreeNode *stocks = tree->Items()->Item(2);
  const int h = tree->ItemHeight();
  auto doubleClickRow = [&](int row) {
    Click(tree, {40, row * h + h / 2});
    Click(tree, {40, row * h + h / 2});
  };
  doubleClickRow(1);  // 股票, with 期货 closed
  EXPECT_EQ(tree->Selected(), stocks);
  EXPECT_FALSE(stocks->Expanded());
  stocks->Expand();
  clock_.Advance(1000);  // not a third click of the same double click
  doubleClickRow(1);
  EXPECT_EQ(tree->Selected(), stocks->Item(0));
  EXPECT_EQ(Items(dlg->ListBox2), (Strings{"浦发银行", "招商银行", "鑫科材料", "工商银行", "贵州茅台"}));
}

TEST_F(ModiBkTest, Screenshot) {
  platform::gdi::SetTestFontDefault(false);
  auto dlg = Open(mine_->id, kAllRow);
  SelectRows(dlg->ListBox2, {1, 2});
  Shot(dlg->Handle(), "block_editor.png");
}
