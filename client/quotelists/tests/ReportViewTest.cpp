/*
 * Checks how a report list shows and updates its block: grid rows, repaints after quotes and timer
 * ticks, zoom, block changes, subscriptions, dropped instruments, column schemes, printing and
 * fast-change requests. Most tests open a list on prepared blocks, send it a notification code or
 * message, and compare rows, state or recorded drawing calls. Grid row 0 is the header, so record
 * n is grid row n + 1 throughout. Painting is judged from the opaque text fills captured while a
 * recording is in scope. Hooks and settings that belong to the process, not to the list, are set
 * by the test that needs them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/Printers.h"
#include "platform/win/Path.h"
#include "quotelists/HandOverFile.h"
#include "quotelists/QuoteChangeTick.h"
#include "quotelists/ReportScheme.h"
#include "quotelists/tests/ReportFixture.h"
#include "foundation/FencedHeap.h"
#include "netclient/RankingReply.h"
#include "quotelists/SortRequest.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneRequests.h"
#include "views/QuoteColumns.h"
#include "views/ViewFactory.h"

using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;
using reportfix::Key;
using reportfix::kOpt;
using reportfix::kSse;

namespace {

class ReportViewTest : public reportfix::ReportTest {
 protected:
  // The grid rows whose cells were painted, by the tops of the cells'
  // opaque backgrounds.
  std::vector<int> PaintedRows(const DrawRecorder &recorder) const {
    std::vector<int> rows;
    const int h = view_->DrawGrid1->DefaultRowHeight();
    for (const auto &r : recorder.records) {
      if (r.op != "ExtTextOut" || !(r.flags & ETO_OPAQUE)) continue;
      // The header fills the first row height, so a cell 3 heights down with top row 1 belongs to
      // grid row 1 + 3 - 1 = 3; the division drops the pixels added by grid lines.
      const int row = view_->DrawGrid1->TopRow() + r.rect.top / h - 1;
      // A row has many cells; it is noted at its first one, so the result is in the order of
      // painting, not sorted.
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(ReportViewTest, GridRowsShowTheRecordsOfTheBlockAndAnEmptyBlockTwoRows) {
  Open({sector_, empty_}, sector_, Key(kSse, 20));
  EXPECT_EQ(view_->TabStripCount(), 2);
  EXPECT_EQ(view_->Rows().Count(), 40);
  EXPECT_EQ(view_->DrawGrid1->RowCount(), 41);
  EXPECT_EQ(view_->DrawGrid1->Row(), 21);  // record 20
  EXPECT_EQ(+view_->Rows().Rows()[view_->DrawGrid1->Row() - 1].index, 20);
  // A third of the visible rows above it.
  const int visible = view_->DrawGrid1->VisibleRowCount();
  EXPECT_EQ(view_->DrawGrid1->TopRow(), 21 - visible / 3);

  // Selecting the tab loads its block. With no records the grid still has two rows, the header and
  // a blank one.
  view_->Tabs->SetTabIndex(1);
  EXPECT_EQ(view_->CurrentBlock(), empty_);
  EXPECT_EQ(view_->Rows().Count(), 0);
  EXPECT_EQ(view_->DrawGrid1->RowCount(), 2);
}

TEST_F(ReportViewTest, ReloadDropsVanishedTabsAndKeepsASavedTopRowThatStillShowsTheRow) {
  BLOCK *gone = MakeBlock("旧", kBlockSector, 3);
  const uint16_t goneId = gone->id;
  gone->inUse = 0;
  // Top row 12 still shows record 20 (grid row 21); top row 2 does not.
  Open({sector_, gone, user_}, sector_, Key(kSse, 20), 12);
  EXPECT_EQ(view_->TabStripCount(), 2);
  EXPECT_EQ(view_->Tabs->Tabs()->Count(), 2);
  EXPECT_EQ(view_->Attr.tabCount, 2u);
  EXPECT_NE(view_->TabBlockIds()[1], goneId);
  EXPECT_EQ(view_->TabBlockIds()[1], user_->id);
  const int visible = view_->DrawGrid1->VisibleRowCount();
  // Guards the numbers against another window height: row 21 must be in sight from top row 12, and
  // out of sight from top row 2, which holds for fewer than 20 visible rows.
  ASSERT_TRUE(visible < 20 && 21 - visible <= 12 && 12 <= 21 - visible / 3) << visible;
  EXPECT_EQ(view_->DrawGrid1->TopRow(), 12);
}

TEST_F(ReportViewTest, AQuoteMarksItsFirstRowAndRepaintsOnlyThatRowAndOptionRowsBeforeIt) {
  BLOCK *mixed = MakeBlock("混合", kBlockSector, 0);
  AddBlockMember(mixed, Key(kOpt, 0));
  AddBlockMember(mixed, Key(kSse, 1));
  AddBlockMember(mixed, Key(kSse, 7));
  AddBlockMember(mixed, Key(kOpt, 1));  // after the row: not examined
  AddBlockMember(mixed, Key(kSse, 7));  // a second row of it: not marked
  // Records 0 to 4 are option 0, sse 1, sse 7, option 1 and sse 7 again. Both an option and a
  // second row of the quoted instrument follow its first row, to show that the search ends there.
  Open({mixed}, mixed, Key(kSse, 1));
  view_->SetTick(500);

  DrawRecorder recorder;
  {
    ScopedDrawRecording recording(recorder);
    // Code 0 is a quote, and its last argument has the flags of the changed fields.
    view_->Notify(0, Key(kSse, 7), 0, kChangedLast | kChangedBid);
  }
  const QuoteRow *rows = view_->Rows().Rows();
  EXPECT_EQ(+rows[2].changeFlags, kChangedLast | kChangedBid);
  EXPECT_EQ(+rows[2].changeTick, 500);
  EXPECT_EQ(+rows[0].changeFlags, kChangedLast | kChangedBid);  // the option before it
  EXPECT_EQ(+rows[3].changeFlags, 0u);
  EXPECT_EQ(+rows[4].changeFlags, 0u);
  // Record 0, the option, and record 2, the quoted row, are grid rows 1 and 3.
  EXPECT_EQ(PaintedRows(recorder), (std::vector<int>{1, 3}));

  // Without bit 0x1 the option row is left alone.
  recorder.Clear();
  {
    ScopedDrawRecording recording(recorder);
    view_->Notify(0, Key(kSse, 1), 0, kChangedBid);
  }
  EXPECT_EQ(PaintedRows(recorder), (std::vector<int>{2}));
}

TEST_F(ReportViewTest, ARowBelowTheVisibleOnesChangesButPaintsNothing) {
  Open({sector_}, sector_, Key(kSse, 0));
  const int visible = view_->DrawGrid1->VisibleRowCount();
  // The quote below is for the last of the 40 records, which must lie well under the rows in sight
  // for the test to mean anything.
  ASSERT_LT(visible + 2, 40);
  DrawRecorder recorder;
  {
    ScopedDrawRecording recording(recorder);
    view_->Notify(0, Key(kSse, 39), 0, kChangedVolume);
  }
  // The change is noted in the record even though nothing is drawn, so the data stay right for
  // when the row scrolls into view.
  EXPECT_EQ(+view_->Rows().Rows()[39].changeFlags, kChangedVolume);
  EXPECT_TRUE(PaintedRows(recorder).empty()) << recorder.Dump();
}

TEST_F(ReportViewTest, TheTimerRepaintsARowOnceWhenItsHighlightEndsAcrossTheWrap) {
  Open({sector_}, sector_, Key(kSse, 0));
  // The tick starts again at 0 after 65000 steps: from 64990, ten timer calls reach 0, fifteen
  // reach 5 and sixteen reach 6. The age has to be worked out across that jump.
  view_->SetTick(64990);
  view_->Notify(0, Key(kSse, 2), 0, kChangedLast);
  std::vector<int> repaints;
  for (int n = 1; n <= 20; ++n) {
    // A new recorder for each tick, so that a repaint is credited to the tick that caused it.
    DrawRecorder recorder;
    {
      ScopedDrawRecording recording(recorder);
      view_->Timer1Timer(nullptr);
    }
    if (!PaintedRows(recorder).empty()) repaints.push_back(view_->Tick());
    if (view_->Tick() == 5) {
      EXPECT_TRUE(view_->IsFieldChanged(6, 3));
    }
  }
  // Fresh through tick 5 (age 15), repainted at 6, never again.
  EXPECT_EQ(repaints, (std::vector<int>{6}));
  // When the highlight ends the flags are cleared as well, which is why later ticks don't repaint
  // the row.
  EXPECT_EQ(+view_->Rows().Rows()[2].changeFlags, 0u);
}

TEST_F(ReportViewTest, ZoomStopsAtTenAndOneAndEnlargesTheRows) {
  Open({sector_}, sector_, Key(kSse, 0));
  const int start = view_->DrawGrid1->DefaultRowHeight();
  // Twelve steps are more than the range has, so both loops run into the limit: up from 1 to 10,
  // then down to 1 again, where the row height is what it was at the start.
  for (int i = 0; i < 12; ++i) view_->Notify(15, Key(kSse, 0), +1, 0);
  EXPECT_EQ(view_->Attr.zoomStep, 10);
  EXPECT_GT(view_->DrawGrid1->DefaultRowHeight(), start);
  for (int i = 0; i < 12; ++i) view_->Notify(15, Key(kSse, 0), -1, 0);
  EXPECT_EQ(view_->Attr.zoomStep, 1);
  EXPECT_EQ(view_->DrawGrid1->DefaultRowHeight(), start);
}

TEST_F(ReportViewTest, BlockChangeReloadsTheSelectedTabAndFallsBackToBlockZero) {
  Open({sector_, user_}, user_, Key(kSse, 0));
  // user_ had five members; the count of 6 after the notification shows that the selected tab was
  // loaded again.
  AddBlockMember(user_, Key(kSse, 30));
  view_->Notify(10, Key(kSse, 0), user_->id, 0);
  EXPECT_EQ(view_->Rows().Count(), 6);

  // Renamed to a name no block has: the tab takes block 0, and tab 0 (not
  // shown) is the one noted, so nothing reloads.
  SetBlockName(user_->name, "改名");
  view_->Notify(10, Key(kSse, 0), user_->id, 0);
  EXPECT_EQ(view_->TabBlockIds()[1], BlockTable[0].id);
  EXPECT_EQ(view_->Tabs->Tabs()->Strings(1), BlockTable[0].name);
  // Block 0 has 40 members, so a count still at 6 shows that the list was not loaded from it,
  // although the tab now carries its id.
  EXPECT_EQ(view_->Rows().Count(), 6);
}

// A "…市场" tab shows its block's name without that ending (and a
// market's sub-block category a "^" before it): a change of another block
// leaves such tabs on their blocks, and one whose block went is found
// again by its full name.
TEST_F(ReportViewTest, BlockChangeKeepsTabsCaptionedWithoutTheMarketEnding) {
  BLOCK *market = MakeBlock("深圳市场", kBlockTitle, 3);
  BLOCK *sub = MakeBlock("中金所市场", kBlockSector, 3);
  // user_ is selected and is the block reported as changed, so the first two tabs are tested as
  // bystanders.
  Open({market, sub, user_}, user_, Key(kSse, 0));
  ASSERT_EQ(view_->Tabs->Tabs()->Strings(0), "深圳");
  ASSERT_EQ(view_->Tabs->Tabs()->Strings(1), "^中金所");
  view_->Notify(10, Key(kSse, 0), user_->id, 0);
  EXPECT_EQ(view_->TabBlockIds()[0], market->id);
  EXPECT_EQ(view_->TabBlockIds()[1], sub->id);
  EXPECT_EQ(view_->Attr.tabIds[0], market->id);
  EXPECT_EQ(view_->Tabs->Tabs()->Strings(0), "深圳");

  // The block renamed and one of the tab's name made: the tab follows the name.
  SetBlockName(market->name, "旧名");
  BLOCK *again = MakeBlock("深圳市场", kBlockTitle, 2);
  // Without different ids the check below could not tell the new block from the renamed one.
  ASSERT_NE(again->id, market->id);
  view_->Notify(10, Key(kSse, 0), user_->id, 0);
  EXPECT_EQ(view_->TabBlockIds()[0], again->id);
}

TEST_F(ReportViewTest, PageTurningPostsPageDownOrWrapsToTheFirstRow) {
  Open({sector_}, sector_, Key(kSse, 39));
  EXPECT_EQ(view_->DrawGrid1->Row(), 40);
  // Code 8 turns the page. From the last row, 40, it goes back to row 1, and the frame is asked to
  // rebuild the subscriptions because other rows are now in sight.
  view_->Notify(8, Key(kSse, 0), 0, 0);
  EXPECT_EQ(view_->DrawGrid1->Row(), 1);
  EXPECT_EQ(Posted(frame_.window, WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).size() >= 1, true);
  view_->Notify(8, Key(kSse, 0), 0, 0);
  // Anywhere but on the last row the turn is a key press posted to the grid: one message for the
  // key going down and one for it coming up.
  EXPECT_EQ(Posted(view_->DrawGrid1->Handle(), WM_KEYDOWN, WM_KEYUP).size(), 2u);
}

TEST_F(ReportViewTest, SubscribesAtMost256VisibleRowsAndEveryUnderlyingInKeyOrder) {
  BLOCK *big = MakeBlock("大", kBlockSector, 300);
  AddBlockMember(big, Key(kOpt, 2));  // underlying sse 3
  AddBlockMember(big, Key(kOpt, 0));  // underlying sse 7
  // 300 stock records and the two options make 302 records, grid rows 1 to 302.
  Open({big}, big, Key(kSse, 0));
  view_->SetBounds(0, 0, 400, 8000);  // more than 256 rows visible
  ASSERT_GT(view_->DrawGrid1->VisibleRowCount(), 256);
  EArray<STKMS> list(64);
  view_->CollectInstruments(list);
  // More than 256 rows are in sight, but the list stops there. The underlyings sse 3 and 7 add
  // nothing, since an instrument is listed once.
  ASSERT_EQ(list.GetCount(), 256);  // sse 3 and 7 are among them already
  EXPECT_EQ(list.GetAt(255).index, 255);

  view_->SetBounds(0, 0, 400, 300);
  // Row 290 is record 289, far from sse 3 and 7, so the underlyings can't come in as visible rows
  // and must be added on their own.
  view_->DrawGrid1->SetTopRow(290);
  EArray<STKMS> low(64);
  view_->CollectInstruments(low);
  const int visible = view_->DrawGrid1->VisibleRowCount();
  // From row 290 to the last row there are 302 - 290 + 1 = 13 rows; a window that shows fewer
  // counts one more than its full rows, for the one cut off at the bottom.
  const int shown = std::min(visible + 1, 302 - 290 + 1);
  ASSERT_EQ(low.GetCount(), shown + 2);
  EXPECT_EQ(low.GetAt(0).index, 289);  // top to top + visible, inclusive
  // The underlyings follow after the rows in sight, lower key first.
  EXPECT_EQ(low.GetAt(shown).index, 3);
  EXPECT_EQ(low.GetAt(shown + 1).index, 7);

  // Another pane zoomed: nothing.
  TMultiViewChild *other = new TMultiViewChild(page_, nullptr, nullptr, nullptr);
  // While one pane of the page is zoomed the others are hidden behind it, so this list asks for no
  // instruments. The flag is taken back at the end.
  other->Zoomed = true;
  EArray<STKMS> none(8);
  view_->CollectInstruments(none);
  EXPECT_EQ(none.GetCount(), 0);
  other->Zoomed = false;
}

// ---- drops

class ReportDropTest : public ReportViewTest {
 protected:
  // The base comes first because it provides the temporary directory. The variable then points
  // there, which keeps the files of these tests out of the user's own configuration directory.
  void SetUp() override {
    ReportViewTest::SetUp();
    if (const char *old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
    setenv("XDG_CONFIG_HOME", (dir_.Root() / "appdata").c_str(), 1);
  }
  // Restores the variable before the base goes. An empty previous_ stands for a variable that was
  // not set, so it is removed instead of being set to nothing.
  void TearDown() override {
    if (previous_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    ReportViewTest::TearDown();
  }
  // Posts 2552 for the instrument dropped on grid row `row` (-1 below the rows).
  int Drop(const char *code, int row, uint32_t *number = nullptr, const char *market = "sse") {
    // Market and code are each ended by a zero byte, as in "sse\0code\0"; text.size() counts both
    // zeros, so they reach the file.
    std::string text = std::string(market) + '\0' + code + '\0';
    uint32_t n = 0;
    EXPECT_TRUE(WriteHandOverFile(text.data(), text.size(), n));
    if (number) *number = n;
    POINT at{5, 0};
    const int h = view_->DrawGrid1->DefaultRowHeight();
    // Aims at the middle of the row, past one header height: row 4 with top row 1 gives 4 * h + h
    // / 2. For -1 the point is 2 pixels above the grid's lower edge, which is below the rows only
    // if they don't fill the grid.
    at.y = row < 0 ? view_->DrawGrid1->Height() - 2 : (row - view_->DrawGrid1->TopRow() + 1) * h + h / 2;
    ClientToScreen(view_->DrawGrid1->Handle(), &at);
    // SendMessage returns after the handler has run, so the result, the block and the file can be
    // checked straight away. The point travels in screen coordinates, x in the low word and y in
    // the high word.
    return static_cast<int>(SendMessageA(view_->Handle(), WM_DROP_INSTRUMENT, n,
                                         static_cast<LPARAM>((at.x & 0xFFFF) | (at.y << 16))));
  }
  bool FileLeft(uint32_t n) {
    char path[MAX_PATH + 16];
    return HandOverPath(n, path, sizeof path) && std::filesystem::exists(platform::HostPath(path));
  }
  std::string previous_;
};

TEST_F(ReportDropTest, MovesAMemberInBlockAndReversedOrderAndSavesTheNumbering) {
  Open({user_}, user_, Key(kSse, 0));  // members 0..4
  uint32_t n = 0;
  EXPECT_EQ(Drop(Code(0).c_str(), 4, &n), 0);  // onto record 3
  // Record 0 moves to the place of record 3 and the records between move up by one: 0 1 2 3 4
  // becomes 1 2 3 0 4.
  EXPECT_EQ(Indexes(*user_), (std::vector<uint16_t>{1, 2, 3, 0, 4}));
  // The positions are numbered afresh from 0 without gaps after the move.
  for (int i = 0; i < user_->memberCount; ++i) EXPECT_EQ(+user_->members[i].position, i);
  EXPECT_EQ(Order(), Indexes(*user_));
  EXPECT_FALSE(FileLeft(n));
}

TEST_F(ReportDropTest, InsertsANewMemberAtTheDropRowOrTheEndAndRefusesAtTheCap) {
  Open({user_}, user_, Key(kSse, 0));
  EXPECT_EQ(Drop(Code(100).c_str(), 2), 0);  // onto record 1
  // The new member takes index 1, the record it was dropped on, and that record and those after it
  // move down.
  EXPECT_EQ(Indexes(*user_), (std::vector<uint16_t>{0, 100, 1, 2, 3, 4}));
  EXPECT_EQ(view_->DrawGrid1->RowCount(), 7);
  EXPECT_EQ(Drop(Code(101).c_str(), -1), 0);
  EXPECT_EQ(Indexes(*user_).back(), 101);
  EXPECT_EQ(Order(), Indexes(*user_));

  // At 32,768 members: the box, nothing added, the file gone.
  while (user_->memberCount < kMaxBlockMembers) AddBlockMember(user_, Key(kSse, 250));
  uint32_t n = 0;
  EXPECT_EQ(Drop(Code(102).c_str(), -1, &n), -1);
  EXPECT_EQ(user_->memberCount, kMaxBlockMembers);
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].caption, "错误");
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].text, "自选品种数量太多，请加至其它自选板块。  ");
  // The file is removed on a refusal as well; otherwise refused drops would pile up on disk.
  EXPECT_FALSE(FileLeft(n));
}

TEST_F(ReportDropTest, LeavesSystemBlocksAndUnknownInstrumentsAloneAndDeletesTheFile) {
  Open({sector_}, sector_, Key(kSse, 0));
  uint32_t a = 0, b = 0;
  // sector_ is a system block, so its members can't be changed by a drop, even with a valid
  // instrument. The file is used up all the same.
  EXPECT_EQ(Drop(Code(100).c_str(), 2, &a), -1);
  EXPECT_EQ(sector_->memberCount, 40);
  EXPECT_EQ(Drop("nosuch", 2, &b), -1);
  EXPECT_FALSE(FileLeft(a));
  EXPECT_FALSE(FileLeft(b));
  // A number this process never issued reads nothing.
  EXPECT_EQ(SendMessageA(view_->Handle(), WM_DROP_INSTRUMENT, a + 7, 0), -1);
}

// ---- schemes, sub-blocks, printing

TEST_F(ReportViewTest, SchemesByTheFirstMatchingRuleWithTheirHeaderNames) {
  // Markets of the fixture by position, counting on from 2: kFut2 is 3, kBnd 4, up to kFf at 8.
  enum : uint8_t { kFut = 2, kFut2, kBnd, kHk, kFx, kIdx, kFf };
  struct Case {
    uint8_t market, cls, kind;
    const char *name;
    int scheme;
    int id;
    const char *header;  // of `id`
  } cases[] = {
      {kSse, 0, kBlockUser, "自选", 7, 2, "昨收/昨结"},
      {kSse, 0, kBlockTitle, "组", 7, 8, "额/仓"},
      {kOpt, 0, kBlockClass, "期权", 15, 2, nullptr},  // before the stock rules
      {kBnd, 0, kBlockClass, "国债期货", 13, 8, "成交金额"},
      {kBnd, 1, kBlockClass, "国债", 14, 2, "昨收"},
      {kBnd, 2, kBlockClass, "现货", 8, 27, "均价"},
      {kBnd, 2, kBlockClass, "现货", 8, 30, "订货差"},
      {kBnd, 3, kBlockClass, "利率", 9, 2, nullptr},
      {kBnd, 4, kBlockClass, "利率", 9, 2, nullptr},
      {kHk, 0, kBlockClass, "港股", 5, 2, "昨收"},
      {kSse, 0, kBlockSector, "沪深300", 11, 2, "昨收"},
      {kSse, 0, kBlockSector, "其他", 2, 2, "昨收"},
      {kFut, 0, kBlockClass, "股指", 10, 2, nullptr},
      {kFut2, 0, kBlockClass, "期货", 1, 2, nullptr},
      {kBnd, 5, kBlockClass, "期货类", 1, 2, nullptr},  // class 100 in a stock market
      {kBnd, 6, kBlockClass, "外汇类", 3, 2, nullptr},  // class 201
      {kFx, 0, kBlockClass, "外汇", 3, 2, nullptr},
      {kIdx, 0, kBlockClass, "指数", 4, 2, nullptr},
      {kFf, 0, kBlockClass, "外盘", 6, 2, nullptr},
      {kFf, 1, kBlockClass, "外盘", 12, 2, nullptr},
      {200, 0, kBlockClass, "无", 7, 2, nullptr},  // no such market
  };
  // Rules are tried in order and the first match decides, so the cases vary one input at a time:
  // for sse with class 0, user and title blocks get 7, while a sector block gets 11 or 2 depending
  // on its name. Market 200 is not in the table and falls back to 7.
  for (const Case &c : cases) {
    BLOCK block{};
    block.market = c.market;
    block.cls = c.cls;
    block.kind = c.kind;
    // No category, so the scheme can depend only on the market, class, kind and name given here.
    block.category = -1;
    SetBlockName(block.name, c.name);
    const ReportScheme r = ChooseReportScheme(block);
    // The unary plus prints the market and class as numbers; a uint8_t would otherwise come out as
    // a character.
    EXPECT_EQ(r.scheme, c.scheme) << +c.market << "/" << +c.cls << " " << c.name;
    // A null header in the table means that the scheme does not rename the column, so the name in
    // the general catalogue is expected.
    EXPECT_STREQ(r.NameOf(c.id), c.header ? c.header : ColumnNames[c.id]) << c.scheme << " id " << c.id;
  }
  // Ids outside the catalogue have no name.
  const ReportScheme r = ChooseReportScheme(*sector_);
  EXPECT_STREQ(r.NameOf(-1), "");
  EXPECT_STREQ(r.NameOf(100), "");
}

TEST_F(ReportViewTest, ColumnWidthsFollowTheDigitsAndTheTitleAndTheRowHeightTheFonts) {
  platform::testing::TempDir::Write("../cfg/Setting.ini",
                                    "[TableDef2]\r\nCount=3\r\nFixedCol=1\r\nId=1,6,2\r\nColWidth=5,1,8\r\n");
  // Column schemes are kept once read, so they are dropped here to make the list take the three
  // columns just written for table 2.
  ForgetColumnSchemes();
  Open({sector_}, sector_, Key(kSse, 0));
  ASSERT_EQ(view_->DrawGrid1->ColCount(), 3);
  EXPECT_EQ(view_->DrawGrid1->FixedCols(), 1);
  HDC dc = GetDC(view_->Handle());
  // Measures with the given font and puts the old one back before returning, so the device context
  // leaves with the object it came with. Width and height are both used below.
  auto width = [&](HFONT f, const char *t) {
    HGDIOBJ old = SelectObject(dc, f);
    SIZE s{};
    GetTextExtentPoint32A(dc, t, static_cast<int>(strlen(t)), &s);
    SelectObject(dc, old);
    return s;
  };
  // Supplies the list's own fonts; measuring with other ones would make the expected widths
  // meaningless.
  QuoteListView v = view_->PaintView(dc);
  const int name = width(v.nameFont, "字").cx, title = width(v.titleFont, "字").cx, eight = width(v.numberFont, "8").cx;
  // Titles of four bytes take (4 + 3) / 2 characters.
  // Id 1 "名称": three characters for five digits.
  EXPECT_EQ(view_->DrawGrid1->ColWidths(0), std::max(3 * name, 3 * title) + 6);
  // Id 6 "最新": one digit against the title.
  EXPECT_EQ(view_->DrawGrid1->ColWidths(1), std::max(eight, 3 * title) + 6);
  // Id 2 measured as "昨收".
  EXPECT_EQ(view_->DrawGrid1->ColWidths(2), std::max(8 * eight, 3 * title) + 6);
  // The tallest of the three fonts decides, since name, title and number cells share one row
  // height; 6 pixels of space are added.
  const int height = std::max({width(v.nameFont, "字").cy, width(v.titleFont, "字").cy, width(v.numberFont, "8").cy});
  EXPECT_EQ(view_->DrawGrid1->DefaultRowHeight(), height + 6);
  ReleaseDC(view_->Handle(), dc);
}

TEST_F(ReportViewTest, SubBlockPopUpBreaksColumnsAndMarksTheChoiceWithACaret) {
  BLOCKTYPE *category = AddBlockType(2, "市场");
  std::vector<BLOCK *> subs;
  for (int i = 0; i < 40; ++i) {
    subs.push_back(MakeBlock(("子" + std::to_string(i)).c_str(), kBlockSector, 2));
    subs.back()->category = category->id;
    AddBlockToType(category, subs.back());
  }
  HMENU menu = BuildSubBlockMenu(*category, subs[3]->id);
  ASSERT_EQ(GetMenuItemCount(menu), 40);
  for (int i = 0; i < 40; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
    ASSERT_TRUE(GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info));
    // A column holds 16 items, so a new one begins at positions 16 and 32; the last has the
    // remaining 8.
    EXPECT_EQ((info.fType & MFT_MENUBARBREAK) != 0, i == 16 || i == 32) << i;
    // The check mark goes to the item of the id passed in, here the fourth sub-block.
    EXPECT_EQ((info.fState & MFS_CHECKED) != 0, i == 3) << i;
    // The item's command id is the block's id, which lets the pop-up's answer be used as a block
    // without a lookup by position.
    EXPECT_EQ(info.wID, subs[i]->id);
  }
  DestroyMenu(menu);

  // Static, so that the chooser can use them without a capture.
  static int chosen = 0, offered = 0;
  chosen = subs[20]->id;
  offered = 0;
  TReport::SetSubBlockChooser([](HMENU, int, int, HWND) { return ++offered, chosen; });
  // The first load selects its tab without offering the pop-up.
  Open({sector_, subs[0]}, subs[0], Key(kSse, 0));
  EXPECT_EQ(offered, 0);
  EXPECT_EQ(view_->CurrentBlock(), subs[0]);
  bool allow = true;
  // Changing to the tab that is already selected offers the pop-up; the chosen block then replaces
  // the one in the tab, caption included.
  view_->TabsChange(view_->Tabs, 1, allow);
  EXPECT_TRUE(allow);
  EXPECT_EQ(view_->CurrentBlock(), subs[20]);
  EXPECT_EQ(view_->Tabs->Tabs()->Strings(1), "^子20");
  chosen = 0;
  allow = true;
  view_->TabsChange(view_->Tabs, 1, allow);
  // No choice refuses the change through `allow`, so the strip stays as it is.
  EXPECT_FALSE(allow);
  // The chooser is shared by the whole process and would otherwise answer in later tests.
  TReport::SetSubBlockChooser(nullptr);
}

TEST_F(ReportViewTest, PrintsOneBlackAndWhitePageTurnedWhenTheOrientationsDiffer) {
  Open({sector_}, sector_, Key(kSse, 0));
  for (bool wide : {true, false}) {
    // One view wider than high, which has to be turned to fit a portrait page, and one higher than
    // wide, which does not.
    view_->SetBounds(0, 0, wide ? 400 : 150, wide ? 150 : 290);
    Pump();
    TMemoryPrinter printer;
    DrawRecorder recorder;
    {
      ScopedDrawRecording recording(recorder);
      ASSERT_TRUE(view_->PrintTo(printer));
    }
    ASSERT_EQ(printer.Printed.size(), 1u);
    TBitmap &page = *printer.Printed[0];
    // The margins are a twentieth of the page on each side, so the checks hold for whatever size
    // the printer reports.
    const int W = page.Width(), H = page.Height(), mx = W / 20, my = H / 20;
    const auto *year = recorder.Texts().empty() ? nullptr : recorder.Texts()[0];
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->face, "宋体");
    EXPECT_EQ(year->fontHeight, 48);
    EXPECT_EQ(year->points[0].x, mx);
    // The first text drawn sits in the top margin, 56 pixels above the picture's edge.
    EXPECT_EQ(year->points[0].y, my - 56);
    // The picture's box: a portrait page takes a wide view turned.
    const DrawRecord *stretch = nullptr;
    for (const auto &r : recorder.records)
      if (r.op == "StretchBlt") stretch = &r;
    ASSERT_NE(stretch, nullptr);
    const int pw = stretch->rect.right - stretch->rect.left, ph = stretch->rect.bottom - stretch->rect.top;
    // Turned, the wide view's height runs across the page.
    const double expected = wide ? 150.0 / 400 : 150.0 / 290;
    // For the 400 by 150 view the picture is 150 / 400 = 0.375 as wide as it is high, for the 150
    // by 290 view 150 / 290 = 0.517. The 0.02 leaves room for rounding to whole pixels.
    EXPECT_NEAR(static_cast<double>(pw + 1) / (ph + 1), expected, 0.02) << wide;
    // Only black and white inside the picture.
    HDC dc = page.Canvas()->Handle();
    // Looks at every seventh pixel in both directions, enough to meet a grey or coloured area
    // without reading the whole page.
    for (int y = my; y < my + ph; y += 7)
      for (int x = mx; x < mx + pw; x += 7) {
        const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
        ASSERT_TRUE(c == 0 || c == 0xFFFFFF) << x << "," << y;
      }
  }
}

}  // namespace

namespace {

TEST_F(ReportViewTest, ThePageFactoryMakesAQuoteListForItsKind) {
  InstallReportHooks();
  VIEW_ATTR_15 attr;
  // The attributes must carry the kind before CreateView, which picks the registered maker by it.
  SetDefaultViewAttr(kReportViewKind, attr);
  TMultiViewChild *pane = CreateView(page_, attr, nullptr, nullptr, nullptr);
  EXPECT_NE(dynamic_cast<TReport *>(pane), nullptr);
  // Takes the maker out of the process-wide table again, so that later tests don't depend on this
  // one having run.
  RegisterViewKind(kReportViewKind, nullptr);
}

}  // namespace

namespace {

// One request as it reached the link, with the instrument list unpacked so that it can be checked
// after the buffer is freed.
struct FastChangeAsk {
  uint32_t cookie, column;
  uint16_t count, routing;
  std::vector<uint16_t> indexes;
  void *view;
};
// Outside the test so that the send hook needs no capture.
std::vector<FastChangeAsk> asked;

TEST_F(ReportViewTest, FastChangeAsksForTheVisibleRowsWithTheViewsToken) {
  SortDataLink link;
  link.connected = [] { return true; };
  link.send = [](uint32_t cookie, uint32_t column, uint16_t count, uint8_t *list, void *view, uint16_t routing) {
    FastChangeAsk a{cookie, column, count, routing, {}, view};
    // An entry takes 4 bytes, with the instrument's index in the last two, low byte first: 0x2C
    // 0x01 is 0x012C = 300. A null list leaves the indexes empty.
    for (int i = 0; list && i < count; ++i) a.indexes.push_back(static_cast<uint16_t>(list[4 * i + 2] | list[4 * i + 3] << 8));
    asked.push_back(a);
    MemFree(list);
  };
  SetSortDataLink(link);
  asked.clear();
  Open({sector_}, sector_, Key(kSse, 0));
  // Column 21 must be among the list's columns, or there would be nothing to ask for.
  ASSERT_TRUE(std::find(view_->Attr.columns, view_->Attr.columns + view_->Attr.columnCount, 21) !=
              view_->Attr.columns + view_->Attr.columnCount);
  // Opening may have asked already; from here on just the notification counts.
  asked.clear();
  // Code 8 again, but with 2 as its argument: it asks for fast-change values where 0 turns the
  // page.
  view_->Notify(8, Key(kSse, 0), 2, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].cookie, 0u);
  EXPECT_EQ(asked[0].column, 21u);
  EXPECT_EQ(asked[0].routing, 1);
  EXPECT_EQ(asked[0].view, PaneRequestToken(view_->RequestId()));
  const int visible = view_->DrawGrid1->VisibleRowCount();
  ASSERT_EQ(asked[0].count, visible);
  // In sector_ record i is sse i, and the top grid row shows record TopRow - 1, so the first index
  // follows from the scroll position.
  EXPECT_EQ(asked[0].indexes.front(), view_->DrawGrid1->TopRow() - 1);

  // Sorted by the column itself, or another pane zoomed: not asked.
  view_->Attr.sortColumn = 21;
  view_->Notify(8, Key(kSse, 0), 2, 0);
  EXPECT_EQ(asked.size(), 1u);
  // The link is global; an empty one keeps later tests from calling these hooks.
  SetSortDataLink(SortDataLink{});
}

}  // namespace

namespace {

// The reply side of the fast-change values: the ranking reply calls the
// hook with the token its request carried; the list repaints the cells of
// "快速涨跌%" in the rows in sight, where the grid has them, and nothing
// else: no other column, no row above the top row, no row past the last.
TEST_F(ReportViewTest, AFastChangeReplyRepaintsTheColumnsVisibleCellsOnly) {
  InstallReportHooks();
  struct Case {
    const char *what;
    BLOCK *block;
    int topRow;
  };
  // The long list starts above the window and goes on below it; the short one has 5 records, so it
  // ends inside the window and the repaint has to stop at its last row.
  for (const Case &c : {Case{"scrolled down a long list", sector_, 10}, Case{"rows ending above the bottom", user_, 1}}) {
    SCOPED_TRACE(c.what);
    Open({c.block}, c.block, Key(kSse, 0));
    view_->SetBounds(0, 0, 1600, 300);  // every column in sight
    Pump();
    view_->DrawGrid1->SetTopRow(c.topRow);
    // The reply concerns column id 21, whose place in the grid depends on the column settings, so
    // it is looked up.
    int col = -1;
    for (int i = 0; i < view_->DrawGrid1->ColCount(); ++i)
      if (view_->Attr.columns[i] == 21) col = i;
    ASSERT_GE(col, 0);

    DrawRecorder recorder;
    {
      ScopedDrawRecording recording(recorder);
      GetRankingViews().redrawFastChange(PaneRequestToken(view_->RequestId()));
    }
    std::vector<RECT> painted;  // each cell's background, its first fill
    for (const DrawRecord &r : recorder.records)
      if (r.op == "ExtTextOut" && (r.flags & ETO_OPAQUE) &&
          (painted.empty() || painted.back().top != r.rect.top))
        painted.push_back(r.rect);
    std::vector<RECT> expected;
    // Runs one row past the full ones, for a row cut off at the bottom, but not past the last row:
    // for user_ that is row 5, whatever the window could show.
    const int last = std::min(view_->DrawGrid1->TopRow() + view_->DrawGrid1->VisibleRowCount(),
                              view_->DrawGrid1->RowCount() - 1);
    for (int row = view_->DrawGrid1->TopRow(); row <= last; ++row) {
      const RECT cell = view_->DrawGrid1->CellRect(col, row);
      if (cell.bottom > cell.top) expected.push_back(cell);
    }
    // Without this the comparison would pass if nothing was expected and nothing painted.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(painted.size(), expected.size()) << recorder.Dump();
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(painted[i].left, expected[i].left) << "cell " << i;
      EXPECT_EQ(painted[i].top, expected[i].top) << "cell " << i;
      EXPECT_EQ(painted[i].bottom, expected[i].bottom) << "cell " << i;
    }
  }
}

// A quote's repaint of its row lands on the cells the grid painted, the
// grid's lines between them counted, below an enlarged current row too.
TEST_F(ReportViewTest, AQuoteRepaintsItsRowWhereTheGridHasIt) {
  Open({sector_}, sector_, Key(kSse, 0));
  view_->SetBounds(0, 0, 1600, 300);
  Pump();
  // Row 1 is the current, enlarged one, row 2 lies right below it, and row 6 is far enough down
  // for the grid lines above to add up.
  for (int row : {1, 2, 6}) {
    DrawRecorder recorder;
    {
      ScopedDrawRecording recording(recorder);
      // Record n holds sse n, so the quote for grid row 6 is for sse 5.
      view_->Notify(0, Key(kSse, static_cast<uint16_t>(row - 1)), 0, kChangedLast);
    }
    // Here the cells of one row are told apart by their left edges, and the first fill of each is
    // kept. Painted left to right, entry n is column n.
    std::vector<RECT> painted;
    for (const DrawRecord &r : recorder.records)
      if (r.op == "ExtTextOut" && (r.flags & ETO_OPAQUE) && (painted.empty() || painted.back().left != r.rect.left))
        painted.push_back(r.rect);
    ASSERT_EQ(static_cast<int>(painted.size()), view_->DrawGrid1->ColCount()) << "row " << row;
    for (int col = 0; col < view_->DrawGrid1->ColCount(); ++col) {
      const RECT cell = view_->DrawGrid1->CellRect(col, row);
      EXPECT_EQ(painted[static_cast<size_t>(col)].left, cell.left) << "row " << row << " col " << col;
      // The enlarged row and the grid lines above make the top differ from a plain multiple of the
      // row height; the painting has to agree with CellRect.
      EXPECT_EQ(painted[static_cast<size_t>(col)].top, cell.top) << "row " << row << " col " << col;
      EXPECT_EQ(painted[static_cast<size_t>(col)].bottom, cell.bottom) << "row " << row << " col " << col;
    }
  }
}

}  // namespace
