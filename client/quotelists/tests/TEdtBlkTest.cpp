// The block list driven as a user drives it: its rows and buttons in each
// mode, new, modify and delete through the block editor and the questions,
// and what reaches the block tables, the user's file and the main window.
#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"
#include "quotelists/TEdtBlk.h"
#include "quotelists/TModiBk.h"
#include "quotelists/TReportCommands.h"
#include "views/AddToUserBlock.h"
#include "quotelists/tests/BlockDialogsFixture.h"

using namespace blockdlg;
using Strings = std::vector<std::string>;

namespace {

// Counts calls of the menu hook. It lives outside the fixture so that the lambda needs no capture,
// and must be zeroed for each test.
int g_menuRebuilds = 0;

// The base fixture supplies the block tables and the recording windows. This class adds the hooks
// that the block list calls, and ways to find whichever dialog is up.
class EdtBlkTest : public BlockDialogsTest {
 protected:
  void SetUp() override {
    BlockDialogsTest::SetUp();
    g_menuRebuilds = 0;
    RebuildMyBlocksMenu = [] { ++g_menuRebuilds; };
  }
  // The picking hooks are cleared too, since one test installs them and they would otherwise
  // outlive it. The base is torn down last, after nothing points at the dialog any more.
  void TearDown() override {
    RebuildMyBlocksMenu = nullptr;
    PickUserBlock = nullptr;
    SetReportCommandHost({});
    BlockDialogsTest::TearDown();
  }
  // Script steps look the dialog up by type because the code under test creates it. The result is
  // null when no such dialog is showing, which some steps rely on.
  static TEdtBlk *List() { return Shown<TEdtBlk>(); }
  static TModiBk *Editor() { return Shown<TModiBk>(); }
  static std::string UserFile() { return platform::testing::TempDir::Read("../user/blocks.ini"); }
};

}  // namespace

TEST_F(EdtBlkTest, EachModeListsItsKindsAndShowsItsButtons) {
  BLOCK *off = MakeBlock(user_, "停用", kBlockUser, {Member(kStk, 0)});
  // A disabled user block is added to the tables, and no case below expects its row.
  off->enabled = 0;
  struct Case {
    int mode, high, low;
    std::vector<uint16_t> rows;
    Strings texts;
    const char *caption;
    bool buttons;
  } cases[] = {
      {TEdtBlk::kPick, 5, 5, {5, 6}, {"自选一", "Other"}, "选择板块", false},
      {TEdtBlk::kPick, 5, 0, {0, 1, 3, 4, 5, 6}, {"期货", "上证A股", "行业", "全部", "自选一", "Other"}, "选择板块", false},
      {TEdtBlk::kEdit, 0, 0, {5, 6}, {"自选一", "Other"}, "编辑板块", true},
      {TEdtBlk::kEditChoose, 3, 0, {5, 6}, {"自选一", "Other"}, "编辑板块", true},
  };
  ASSERT_EQ(bank_->id, 2);  // a sector: never listed
  for (const Case &c : cases) {
    // Combines mode and lower bound, since two cases share kPick and the mode alone would not tell
    // them apart.
    SCOPED_TRACE(c.mode * 100 + c.low);
    TEdtBlk dlg(Application, c.high, c.low, c.mode);
    dlg.Show();
    Pump();
    EXPECT_EQ(dlg.RowIds(), c.rows);
    EXPECT_EQ(Items(dlg.ListBox1), c.texts);
    EXPECT_EQ(dlg.ListBox1->ItemIndex(), 0);
    EXPECT_EQ(dlg.Caption(), c.caption);
    EXPECT_FALSE(dlg.Button2->Visible());
    for (TControl *b : {dlg.Button3, dlg.Button4, dlg.Button5}) EXPECT_EQ(b->Visible(), c.buttons);
    EXPECT_TRUE(dlg.Button1->Visible());
  }
}

// A double click modifies in mode 1 and chooses in the other two; OK takes
// the selected row's block.
TEST_F(EdtBlkTest, ADoubleClickModifiesInEditModeAndChoosesOtherwise) {
  for (int mode : {TEdtBlk::kPick, TEdtBlk::kEdit, TEdtBlk::kEditChoose}) {
    SCOPED_TRACE(mode);
    bool editorOpened = false;
    // Starts at a value that is no block's id, so a dialog that failed to return would not pass by
    // chance.
    int chosen = -2;
    Scripted({[] { DoubleClickItem(List()->ListBox1, 1); },
              [&] {
                // The same steps serve all three modes. When the double click chooses, the list
                // has closed and there is no editor, so this step and the next do nothing. In edit
                // mode they close first the editor and then the list.
                if (TModiBk *editor = Editor()) {
                  editorOpened = true;
                  EXPECT_EQ(editor->BlockPosition(), other_->id);
                  Press(editor->Button6);
                }
              },
              [] {
                if (List()) Press(List()->Button1);
              }},
             [&] { chosen = ShowBlockListDialog(Application, 5, 5, mode); });
    EXPECT_EQ(editorOpened, mode == TEdtBlk::kEdit);
    // Holds in edit mode too: the double-clicked row is still selected after the editor is
    // cancelled, and OK returns it.
    EXPECT_EQ(chosen, other_->id);
  }
  EXPECT_FALSE(frame_.hotKeysSuspended);
  EXPECT_FALSE(frame_.dialogShowing);
}

TEST_F(EdtBlkTest, NewMakesAUserBlockInTheUserCategoryAndSavesIt) {
  const int countBefore = BlockCount;
  const uint16_t placeBefore = user_->blockCount;
  bool showingInEditor = false;
  Scripted({[] { Press(List()->Button3); },
            [&] {
              TModiBk *editor = Editor();
              ASSERT_NE(editor, nullptr);
              showingInEditor = frame_.dialogShowing;
              EXPECT_EQ(editor->Edit1->Text(), "新板块");
              editor->Edit1->SetText("新的");
              editor->XPTreeView1->SetSelected(editor->XPTreeView1->Items()->Item(8));  // 全部
              // With Ctrl the click adds to the row already selected in the list, which is why two
              // members are stored at the end.
              ClickItem(editor->ListBox2, 5, MK_CONTROL);  // 招商银行 too
              Press(editor->Button2);
              Press(editor->Button5);
            },
            [&] {
              EXPECT_TRUE(frame_.dialogShowing);  // the list is still up
              Press(List()->Button1);
            }},
           [&] { ShowBlockListDialog(Application, 5, 5, TEdtBlk::kEdit); });
  EXPECT_TRUE(showingInEditor);
  ASSERT_EQ(BlockCount, countBefore + 1);
  // The new record is expected right after the old ones, at the index equal to the former count.
  // Its position within the category is likewise the category's former block count.
  const BLOCK &made = BlockTable[countBefore];
  EXPECT_STREQ(made.name, "新的");
  EXPECT_EQ(made.kind, kBlockUser);
  EXPECT_EQ(made.category, user_->id);
  EXPECT_EQ(made.position, placeBefore);
  ASSERT_EQ(user_->blockCount, placeBefore + 1);
  EXPECT_EQ(user_->blockIds[placeBefore], made.id);
  ASSERT_EQ(made.memberCount, 2);
  EXPECT_EQ(Indexes(made.members, 2), (std::vector<uint16_t>{0, 1}));
  // The unary plus passes a promoted copy instead of a reference to the field, and a byte-sized
  // value would then print as a number.
  EXPECT_EQ(+made.members[0].market, kFut);
  EXPECT_EQ(+made.members[1].market, kStk);
  EXPECT_EQ(+made.members[1].position, 1);
  EXPECT_EQ(g_menuRebuilds, 1);
  // The saved section takes the block's name, and its members are numbered from 1 in table order.
  EXPECT_NE(UserFile().find("[新的]\r\nI1=SHFE cu0803\r\nI2=SSE 600036\r\n"), std::string::npos) << UserFile();
  EXPECT_FALSE(frame_.dialogShowing);
}

TEST_F(EdtBlkTest, TheRowOfANewBlockIsSelectedAndACancelledEditorAddsNothing) {
  TEdtBlk dlg(Application, 5, 5, TEdtBlk::kEdit);
  dlg.Show();
  Pump();
  const int countBefore = BlockCount;
  // Button6 cancels the editor, and neither the table nor the list may keep a trace of the block
  // that was being made.
  Scripted({[] { Press(Editor()->Button6); }}, [&] { Press(dlg.Button3); });
  EXPECT_EQ(BlockCount, countBefore);
  EXPECT_EQ(dlg.RowCount(), 2);
  Scripted({[] {
              TModiBk *editor = Editor();
              editor->XPTreeView1->SetSelected(editor->XPTreeView1->Items()->Item(6));  // 银行
              // No row is clicked first, yet all three members of the sector end up in the block.
              // The name is left alone, so the row reads "新板块".
              Press(editor->Button1);
              Press(editor->Button5);
            }},
           [&] { Press(dlg.Button3); });
  ASSERT_EQ(dlg.RowCount(), 3);
  EXPECT_EQ(Items(dlg.ListBox1).back(), "新板块");
  EXPECT_EQ(dlg.ListBox1->ItemIndex(), 2);
  EXPECT_EQ(BlockTable[dlg.RowIds()[2]].memberCount, 3);
}

// Without a user category "新建" does nothing; at 1,024 records it only
// says so. Neither opens the editor, so no script waits for one.
TEST_F(EdtBlkTest, NewAtTheLimitShowsTheMessageAndOpensNoEditor) {
  TEdtBlk dlg(Application, 5, 5, TEdtBlk::kEdit);
  dlg.Show();
  Pump();
  // Changing the kind leaves the tables with no user category while the dialog stays open. It is
  // set back below, because otherwise the limit would not be what stops the next press.
  user_->kind = kCategoryCfgBlocks;
  Press(dlg.Button3);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  user_->kind = kCategoryUser;

  while (BlockCount < kMaxBlocks) MakeBlock(nullptr, "x", kBlockTitle, {});
  Press(dlg.Button3);
  EXPECT_EQ(BlockCount, kMaxBlocks);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "自定义板块个数达到上限，无法添加。   ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));
  EXPECT_EQ(dlg.RowCount(), 2);
  EXPECT_EQ(g_menuRebuilds, 0);
}

TEST_F(EdtBlkTest, ModifyCopiesTheEditsSavesAndTellsTheViews) {
  TEdtBlk dlg(Application, 5, 5, TEdtBlk::kEdit);
  dlg.Show();
  Pump();
  ClickItem(dlg.ListBox1, 0);
  // Removing the first of the two members must leave the second, moved up to place 0 and written
  // to the file as I1 instead of I2.
  Scripted({[] {
             TModiBk *editor = Editor();
             EXPECT_EQ(Items(editor->ListBox1), (Strings{"铜0803", "招商银行"}));
             editor->Edit1->SetText("改过");
             ClickItem(editor->ListBox1, 0);
             Press(editor->Button3);
             Press(editor->Button5);
           }},
           [&] { Press(dlg.Button4); });
  EXPECT_STREQ(mine_->name, "改过");
  ASSERT_EQ(mine_->memberCount, 1);
  EXPECT_EQ(+mine_->members[0].market, kStk);
  EXPECT_EQ(+mine_->members[0].position, 0);
  EXPECT_EQ(mine_->kind, kBlockUser);
  EXPECT_EQ(Items(dlg.ListBox1), (Strings{"改过", "Other"}));
  EXPECT_EQ(dlg.ListBox1->ItemIndex(), 0);
  // The last logged notification carries the id of the block changed, which a rename does not
  // alter.
  EXPECT_EQ(frame_.Log.back(), "Notify10," + std::to_string(mine_->id));
  EXPECT_NE(UserFile().find("[改过]\r\nI1=SSE 600036\r\n"), std::string::npos) << UserFile();
}

TEST_F(EdtBlkTest, DeleteAsksFirstThenDropsTheBlockAndTellsTheMainWindow) {
  TEdtBlk dlg(Application, 5, 5, TEdtBlk::kEdit);
  dlg.Show();
  Pump();
  ClickItem(dlg.ListBox1, 1);
  // The answer is queued before the press because the question is asked and answered within it.
  // After No, the row, the record and the main window are all as before.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  Press(dlg.Button5);
  EXPECT_EQ(dlg.RowCount(), 2);
  EXPECT_TRUE(other_->inUse);
  EXPECT_TRUE(main2_->Sent.empty());

  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  Press(dlg.Button5);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  // The record also keeps the question answered No, so the second one is at index 1.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "确实要删除选中的板块吗？  ");
  EXPECT_EQ(boxes[1].caption, "确认");
  EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_TOPMOST));
  EXPECT_EQ(Items(dlg.ListBox1), (Strings{"自选一"}));
  EXPECT_EQ(dlg.ListBox1->ItemIndex(), 0);
  EXPECT_FALSE(other_->inUse);
  ASSERT_EQ(user_->blockCount, 1);
  EXPECT_EQ(user_->blockIds[0], mine_->id);
  EXPECT_EQ(g_menuRebuilds, 1);
  ASSERT_EQ(main2_->Sent.size(), 1u);
  // The id can still be read after the delete, since the record stays in the table and is just
  // marked as not in use.
  EXPECT_EQ(main2_->Sent[0], (std::pair<UINT, WPARAM>{2627, other_->id}));
  EXPECT_EQ(UserFile().find("Other"), std::string::npos) << UserFile();
  EXPECT_NE(UserFile().find("[自选一]"), std::string::npos) << UserFile();
}

// One install call sets both entry points. The two steps match the two dialogs in the order they
// open, and the results differ in form: the views get a pointer to the block, the quote lists its
// id.
TEST_F(EdtBlkTest, TheViewsAndTheQuoteListsPickThroughTheDialog) {
  InstallBlockListDialog();
  Scripted({[] {
             EXPECT_EQ(List()->Caption(), "选择板块");
             EXPECT_EQ(List()->RowCount(), 2);
             ClickItem(List()->ListBox1, 1);
             Press(List()->Button1);
           },
           [] {
             EXPECT_EQ(List()->Caption(), "添加板块");
             EXPECT_EQ(List()->RowCount(), 6);
             // Nothing is clicked, so OK takes the first row, selected from the start, whose block
             // id is 0.
             Press(List()->Button1);
           }},
           [&] {
             EXPECT_EQ(PickUserBlock(Application), other_);
             EXPECT_EQ(GetReportCommandHost().pickBlock(Application, "添加板块", 0, 5), 0);
           });
}

// Makes an image to look at and checks nothing about it.
TEST_F(EdtBlkTest, Screenshot) {
  platform::gdi::SetTestFontDefault(false);  // the real faces, for a person to look at
  TEdtBlk dlg(Application, 5, 5, TEdtBlk::kEdit);
  dlg.Show();
  Pump();
  Shot(dlg.Handle(), "block_list_edit.png");
}
