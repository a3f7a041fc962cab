/*
 * Checks which tabs a report list has, and which block it shows, after the tab commands: adding,
 * closing, deleting a block, locating an instrument and being told to show a block. Blocks of one
 * group share a tab, and a list holds at most 64 tabs, so many cases turn on whether a group
 * already has one. The tests reopen the list with given tabs, run one command and compare
 * captions, ids, rows and the selected tab. Tabs() also checks the saved attributes and the pane
 * data against the strip, so comparing its result covers those too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gdi/DrawRecorder.h"
#include "platform/win/WinMessageBox.h"

#include "quotelists/tests/ReportTabsFixture.h"

using reportfix::Key;
using reportfix::kSse;

namespace {

class ReportTabsTest : public reportfix::TabsTest {
 protected:
  // The header rows come first in the grid, so grid row 1 with one fixed row is record 0.
  int CurrentRecord() const { return view_->DrawGrid1->Row() - view_->DrawGrid1->FixedRows(); }
  // Needs a loaded block with members: an empty one still has a grid row below the header, but no
  // record behind it.
  uint16_t CurrentIndex() const { return view_->Rows().Rows()[CurrentRecord()].index; }
};

TEST_F(ReportTabsTest, GroupHeadsWalkDownWhileTheKindIsTwo) {
  // The fixture made ids 0 (kind 2), 1 (kind 5) and 2 (kind 3).
  for (uint8_t kind : {kBlockSector, kBlockSector, kBlockMarket, kBlockSector, kBlockSector})
    MakeBlock("k", kind, 0);
  // Ids 3 to 7 are the blocks just made. From id 4 the walk passes 3, both of kind 2, and stops at
  // 2, which has another kind; from 7 it passes 6 and stops at 5. Id 0 is of kind 2 itself, but
  // nothing comes before it, so it is its own head.
  const std::vector<int> heads = {0, 1, 2, 2, 2, 5, 5, 5};
  for (int id = 0; id < static_cast<int>(heads.size()); ++id) EXPECT_EQ(BlockGroupHead(id), heads[id]) << id;
  // An id that names no block, too high or negative, comes back unchanged.
  EXPECT_EQ(BlockGroupHead(999), 999);
  EXPECT_EQ(BlockGroupHead(-1), -1);
}

TEST_F(ReportTabsTest, ShowingABlockUsesTheTabOfItsGroup) {
  const Group g = MakeGroup("能源市场", 3);
  BLOCK *head = g.head, *s1 = g.subs[0], *s2 = g.subs[1], *s3 = g.subs[2];
  struct Case {
    const char *what;
    std::vector<BLOCK *> tabs;
    BLOCK *current;
    int add;
    std::vector<std::string> want;
    BLOCK *wantCurrent;
  };
  // A caption loses "市场" only at its end: the head "能源市场" becomes "能源", while the sub-block
  // "能源市场2" ends in a digit, keeps the whole name and gets the caret.
  const Case cases[] = {
      {"a sub-block replaces the head's tab, with its whole name", {sector_, head}, sector_, s2->id,
       {T(sector_), T(s2, "^能源市场2")}, s2},
      {"the head selects the tab of a sub-block and keeps it", {sector_, s1, user_}, user_, head->id,
       {T(sector_), T(s1, "^能源市场1"), T(user_)}, s1},
      {"a sub-block replaces a sibling", {s1, sector_}, sector_, s3->id, {T(s3, "^能源市场3"), T(sector_)}, s3},
      {"a new head is added without its \"市场\"", {sector_}, sector_, head->id, {T(sector_), T(head, "能源")}, head},
      {"a new sub-block is added with its caret", {sector_}, sector_, s2->id, {T(sector_), T(s2, "^能源市场2")}, s2},
      {"another block is added", {sector_, head}, sector_, user_->id, {T(sector_), T(head, "能源"), T(user_)}, user_},
      {"a shown block is selected", {sector_, user_}, sector_, user_->id, {T(sector_), T(user_)}, user_},
      {"an id without a block changes nothing", {sector_, head}, sector_, 999, {T(sector_), T(head, "能源")},
       sector_},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(c.tabs, c.current);
    // Reset after the reopening, so that the count covers AddBlockTab alone.
    offered_ = 0;
    // The call reports success even for id 999, which changes nothing; false is for a strip
    // without room, as the next test shows.
    EXPECT_TRUE(view_->AddBlockTab(c.add, false));
    EXPECT_EQ(Tabs(), c.want);
    EXPECT_EQ(view_->CurrentBlock(), c.wantCurrent);
    EXPECT_EQ(+view_->Attr.currentBlock, c.wantCurrent->id);
    EXPECT_EQ(view_->Rows().Count(), c.wantCurrent->memberCount);
    EXPECT_EQ(view_->Tabs->TabIndex(), view_->CurrentTab());
    EXPECT_EQ(offered_, 0) << "no sub-block pop-up";
  }
}

TEST_F(ReportTabsTest, SixtyFourTabsRefuseANewGroupUnlessTheLastMayGo) {
  // 63 blocks, each its own group, and the head of "能源" make exactly 64 tabs, with the group's tab
  // last at index 63.
  std::vector<BLOCK *> tabs = MakeBlocks(63);
  const Group g = MakeGroup("能源", 2);
  tabs.push_back(g.head);
  Reopen(tabs, tabs[5], Key(kSse, 205));
  std::vector<std::string> before = Tabs();
  ASSERT_EQ(before.size(), 64u);

  // The second argument says whether the last tab may be replaced. With false a full strip
  // refuses, and neither the tabs nor the loaded block change.
  EXPECT_FALSE(view_->AddBlockTab(user_->id, false));
  EXPECT_EQ(Tabs(), before);
  EXPECT_EQ(view_->CurrentBlock(), tabs[5]);

  // A block of a shown group needs no new tab.
  EXPECT_TRUE(view_->AddBlockTab(g.subs[1]->id, false));
  before[63] = T(g.subs[1], "^能源2");
  EXPECT_EQ(Tabs(), before);

  // Now the last tab gives way, although it is the one being shown, and user_ is loaded in its
  // place.
  EXPECT_TRUE(view_->AddBlockTab(user_->id, true));
  before[63] = T(user_);
  EXPECT_EQ(Tabs(), before);
  EXPECT_EQ(view_->CurrentBlock(), user_);
  EXPECT_EQ(view_->Tabs->TabIndex(), 63);
}

TEST_F(ReportTabsTest, ClosingTheCurrentTabLoadsTheOneBeforeOrTheNewFirst) {
  BLOCK *a = MakeBlock("甲", kBlockTitle, 4), *b = MakeBlock("乙", kBlockTitle, 5), *c = MakeBlock("丙", kBlockTitle, 6);
  struct Case {
    BLOCK *current;
    std::vector<std::string> want;
    BLOCK *loaded;
  };
  // Closing a, the first, loads b, which moves to the front; closing b loads a, closing c loads b.
  for (const Case &k : {Case{a, {T(b), T(c)}, b}, Case{b, {T(a), T(c)}, a}, Case{c, {T(a), T(b)}, b}}) {
    SCOPED_TRACE(k.current->name);
    Reopen({a, b, c}, k.current);
    view_->N3Click(nullptr);
    EXPECT_EQ(Tabs(), k.want);
    EXPECT_EQ(view_->CurrentBlock(), k.loaded);
    EXPECT_EQ(view_->Rows().Count(), k.loaded->memberCount);
    EXPECT_EQ(view_->Tabs->TabIndex(), view_->CurrentTab());
  }
  // The only tab stays.
  Reopen({a}, a);
  view_->N3Click(nullptr);
  EXPECT_EQ(Tabs(), (std::vector<std::string>{T(a)}));
  EXPECT_EQ(view_->CurrentBlock(), a);
}

TEST_F(ReportTabsTest, AddingATabAsksTheBlockListUnlessSixtyFourAreOpen) {
  // Static, so that the picker below can reach them without a capture. They outlive the test body,
  // hence the clear for a repeated run in the same process.
  static std::vector<std::string> asked;
  static int answer = -1;
  asked.clear();
  ReportCommandHost host;
  host.pickBlock = [](TComponent *, const char *caption, int first, int last) {
    asked.push_back(std::string(caption) + " " + std::to_string(first) + "-" + std::to_string(last));
    return answer;
  };
  SetReportCommandHost(host);

  Reopen({sector_}, sector_);
  answer = -1;
  view_->N1Click(nullptr);
  EXPECT_EQ(Tabs(), (std::vector<std::string>{T(sector_)}));
  answer = user_->id;
  // Cleared so that the log covers just the second click: suspending the hot keys is its first
  // entry, and they are released again by the time the click returns.
  frame_.Log.clear();
  view_->N1Click(nullptr);
  EXPECT_EQ(Tabs(), (std::vector<std::string>{T(sector_), T(user_)}));
  EXPECT_EQ(view_->CurrentBlock(), user_);
  EXPECT_EQ(asked, (std::vector<std::string>{"选择板块 0-5", "选择板块 0-5"}));
  ASSERT_GE(frame_.Log.size(), 2u);
  EXPECT_EQ(frame_.Log.front(), "Suspend+");
  EXPECT_FALSE(frame_.hotKeysSuspended);

  std::vector<BLOCK *> tabs = MakeBlocks(64);
  Reopen(tabs, tabs[0], Key(kSse, 200));
  // With 64 tabs open the limit is checked before the picker, so the user isn't asked for a block
  // that can't be added.
  asked.clear();
  platform::HeadlessMessageBoxes().Clear();
  view_->N1Click(nullptr);
  EXPECT_TRUE(asked.empty());
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  // The type also carries the button bits; the mask leaves the icon to compare.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(view_->TabStripCount(), 64);
}

TEST_F(ReportTabsTest, ADeletedBlocksTabGoesOrTheDefaultBlockTakesTheOnlyTab) {
  const Group g = MakeGroup("能源市场", 1);
  BLOCK *a = MakeBlock("甲", kBlockTitle, 4), *b = MakeBlock("乙", kBlockTitle, 5);
  BLOCK *shfe = MakeBlock("上海期货交易所", kBlockMarket, 7);
  struct Case {
    const char *what;
    std::string sysBlocks;  // empty: not set
    std::vector<BLOCK *> tabs;
    BLOCK *current;
    BLOCK *deleted;
    std::vector<std::string> want;
    BLOCK *loaded;
  };
  // When the only tab loses its block, a replacement is looked up by name: the first name in
  // SysBlocks, or "上海期货交易所" if that is not set. In the last case "没有" names no block, and the list
  // goes straight to block 0 without trying the second name "甲", although that block exists.
  const Case cases[] = {
      {"the current of two closes", "", {a, b}, b, b, {T(a)}, a},
      {"another tab goes, the list stays", "", {a, b}, a, b, {T(a)}, a},
      {"the only tab takes the default first system block", "", {a}, a, a, {T(shfe)}, shfe},
      {"the only tab takes the first block set", "能源市场 甲", {b}, b, b, {T(g.head, "能源")}, g.head},
      {"without that block, block 0", "没有 甲", {b}, b, b, {T(sector_)}, sector_},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Written for each case, empty if nothing is set, so that a SysBlocks line of an earlier case
    // is gone; Init then reads the file again.
    Shipped("Setting.ini", c.sysBlocks.empty() ? "" : "[Parameter]\r\nSysBlocks=" + c.sysBlocks + "\r\n");
    ConfigureMgr::Instance()->Init();
    Reopen(c.tabs, c.current);
    // The block is marked unused before its tab is removed, the state of a deleted block, so it
    // can't be found as its own replacement. The flag is set again afterwards because later cases
    // use the same blocks.
    c.deleted->inUse = 0;
    view_->RemoveBlockTab(c.deleted->id);
    c.deleted->inUse = 1;
    EXPECT_EQ(Tabs(), c.want);
    EXPECT_EQ(view_->CurrentBlock(), c.loaded);
    EXPECT_EQ(view_->Rows().Count(), c.loaded->memberCount);
  }
}

TEST_F(ReportTabsTest, WithNeitherTheDefaultBlockNorBlockZeroTheListIsEmpty) {
  Reopen({user_}, user_);
  ASSERT_EQ(view_->Rows().Count(), 5);
  sector_->inUse = 0;  // block 0
  user_->inUse = 0;
  view_->RemoveBlockTab(user_->id);
  EXPECT_EQ(view_->CurrentBlock(), nullptr);
  EXPECT_EQ(view_->Rows().Count(), 0);
  // The header and one blank row: the grid keeps a row below the header even without records.
  EXPECT_EQ(view_->DrawGrid1->RowCount(), 2);
  // The strip keeps its one tab with id 0, though no block stands behind it.
  EXPECT_EQ(view_->TabStripCount(), 1);
  EXPECT_EQ(view_->TabBlockIds()[0], 0);
  // The commands on rows and tabs find nothing to work on.
  view_->N9Click(nullptr);
  view_->H1Click(nullptr);
  view_->AddCurrentToBlock(user_->id);
  view_->N3Click(nullptr);
  view_->LocateInstrument(Key(kSse, 3));
  EXPECT_EQ(view_->Rows().Count(), 0);
  sector_->inUse = user_->inUse = 1;
}

TEST_F(ReportTabsTest, LocatingAnInstrumentSelectsItsRowInTheTabThatHoldsIt) {
  // The head holds sse 100 to 105, the first sub-block 100 to 102 and the second 103 to 105, so
  // 104 is in both the head and a sub-block. None of them is in sector_, which has 0 to 39, or in
  // `other`.
  const Group g = MakeGroup("能源市场", 2, kBlockMarket, 100);
  BLOCK *other = MakeBlock("乙", kBlockTitle, 0);
  AddBlockMember(other, Key(kSse, 250));
  AddBlockMember(other, Key(kSse, 251));
  struct Case {
    const char *what;
    std::vector<BLOCK *> tabs;
    BLOCK *current;
    uint16_t instrument;
    std::vector<std::string> want;
    BLOCK *loaded;
  };
  const Case cases[] = {
      {"a row of the loaded block", {sector_, other}, sector_, 30, {T(sector_), T(other)}, sector_},
      {"another tab's block", {sector_, other}, sector_, 251, {T(sector_), T(other)}, other},
      // Held by the head, a whole market, before its sub-block: its plain name.
      {"a new tab for the block that holds it", {sector_, other}, sector_, 104,
       {T(sector_), T(other), T(g.head, "能源市场")}, g.head},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(c.tabs, c.current);
    view_->LocateInstrument(Key(kSse, c.instrument));
    EXPECT_EQ(Tabs(), c.want);
    EXPECT_EQ(view_->CurrentBlock(), c.loaded);
    EXPECT_EQ(CurrentIndex(), c.instrument);
    EXPECT_EQ(+view_->Attr.stock.index, c.instrument);
    EXPECT_EQ(view_->Tabs->TabIndex(), view_->CurrentTab());
  }

  // With 64 tabs open the last one gives way.
  std::vector<BLOCK *> tabs = MakeBlocks(64);
  // Opened on sse 263, the one member of tabs[63], so the tab that gives way below is also the
  // current one.
  Reopen(tabs, tabs[63], Key(kSse, 263));
  std::vector<std::string> want = Tabs();
  view_->LocateInstrument(Key(kSse, 104));
  want[63] = T(g.head, "能源市场");
  EXPECT_EQ(Tabs(), want);
  EXPECT_EQ(view_->CurrentBlock(), g.head);
  EXPECT_EQ(CurrentIndex(), 104);
}

// Code 1 of the view interface shows a block by the group rule of the tabs;
// with 64 open and no tab of its group it says so and nothing gives way.
TEST_F(ReportTabsTest, ANotifiedBlockTakesItsGroupsTabOrANewOneAndItsSortColumn) {
  const Group g = MakeGroup("能源", 2);
  struct Case {
    const char *what;
    std::vector<BLOCK *> tabs;
    BLOCK *shown;
    int sortColumn;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a sub-block takes its head's tab", {sector_, g.head}, g.subs[1], 0, {T(sector_), T(g.subs[1], "^能源2")}},
      {"a sub-block takes its sibling's tab", {g.subs[0], sector_}, g.subs[1], 9,
       {T(g.subs[1], "^能源2"), T(sector_)}},
      {"a block of its own group gets a tab", {sector_}, user_, 1, {T(sector_), T(user_)}},
      {"a shown block is selected", {sector_, user_}, user_, 0, {T(sector_), T(user_)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Opens on sector_, so in the first three cases the shown block has to be loaded by the
    // notification and isn't there from the start.
    Reopen(c.tabs, sector_);
    platform::HeadlessMessageBoxes().Clear();
    // For code 1 the third argument is the block's id and the fourth the column to sort by.
    EXPECT_EQ(view_->Notify(1, Key(kSse, 0), c.shown->id, c.sortColumn), 1);
    EXPECT_EQ(Tabs(), c.want);
    EXPECT_EQ(view_->CurrentBlock(), c.shown);
    EXPECT_EQ(view_->Tabs->TabIndex(), view_->CurrentTab());
    EXPECT_EQ(view_->SortColumn(), c.sortColumn);
    EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
    EXPECT_EQ(offered_, 0) << "no sub-block pop-up";
  }

  // Again 64 tabs, the last one the group's head: user_ has no group tab and is refused, while a
  // sub-block of "能源" still finds room in the head's tab.
  std::vector<BLOCK *> tabs = MakeBlocks(63);
  tabs.push_back(g.head);
  Reopen(tabs, tabs[5], Key(kSse, 205));
  const std::vector<std::string> before = Tabs();
  platform::HeadlessMessageBoxes().Clear();
  view_->Notify(1, Key(kSse, 0), user_->id, 0);
  EXPECT_EQ(Tabs(), before);
  EXPECT_EQ(view_->CurrentBlock(), tabs[5]);
  const auto &boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].text, "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ");
  // Its group's tab is there: no message.
  platform::HeadlessMessageBoxes().Clear();
  view_->Notify(1, Key(kSse, 0), g.subs[0]->id, 0);
  EXPECT_EQ(view_->CurrentBlock(), g.subs[0]);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
}

// A list opened on an instrument no tab holds: a new tab, or with 64 the
// last one replaced, in the attributes and in the pane data the page saves.
TEST_F(ReportTabsTest, OpeningOnAnInstrumentNoTabHoldsKeepsThePaneDataWithTheTabs) {
  const Group g = MakeGroup("能源", 1);
  for (int open : {2, 64}) {
    SCOPED_TRACE(open);
    // These blocks hold sse 200 upwards, so sse 101 is in none of the tabs, only in the group's
    // blocks; the head comes first in the table and is the one shown.
    std::vector<BLOCK *> tabs = MakeBlocks(open);
    Reopen(tabs, tabs[0], Key(kSse, 101));
    std::vector<std::string> want;
    // With 2 tabs both stay and the head's becomes the third; with 64 the first 63 stay and the
    // head takes index 63.
    for (int i = 0; i < open && i < 63; ++i) want.push_back(T(tabs[static_cast<size_t>(i)]));
    want.push_back(T(g.head));
    EXPECT_EQ(Tabs(), want);  // checks the pane data too
    EXPECT_EQ(view_->CurrentBlock(), g.head);
    ASSERT_NE(view_->Data, nullptr);
    EXPECT_EQ(view_->Data->currentBlock, g.head->id);
  }
}

// The instrument's row in the loaded block: the two rows repainted at once,
// not the whole grid later.
TEST_F(ReportTabsTest, LocatingARowOfTheLoadedBlockRepaintsTheRowPair) {
  Reopen({sector_}, sector_, Key(kSse, 0));
  const int h = view_->DrawGrid1->DefaultRowHeight();
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    view_->LocateInstrument(Key(kSse, 3));
  }
  std::vector<int> rows;
  for (const auto &r : recorder.records)
    if (r.op == "ExtTextOut" && (r.flags & ETO_OPAQUE)) {
      // The header takes the first row height, so a cell whose top is 4 heights down, with top row
      // 1, is in grid row 1 + 4 - 1 = 4. The division drops the few pixels that grid lines add.
      const int row = view_->DrawGrid1->TopRow() + r.rect.top / h - 1;
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
  // Record 3 is grid row 4. The new row is painted first, then row 1, which loses the selection.
  EXPECT_EQ(rows, (std::vector<int>{4, 1}));
  EXPECT_EQ(view_->DrawGrid1->Row(), 4);
}

}  // namespace
