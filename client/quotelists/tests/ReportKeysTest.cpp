// The quote list's keys and mouse, injected through the window system.
#include <gtest/gtest.h>

#include "netclient/QuoteNotify.h"
#include "quotelists/TRankingView.h"
#include "quotelists/tests/ReportInputFixture.h"
#include "views/PagingList.h"
#include "views/ViewAttr.h"

using reportfix::Contract;
using reportfix::Is;
using reportfix::Key;
using reportfix::kFu2;
using reportfix::kSse;

namespace {

// Tests open a list, inject input into its grid and compare the current row, the selected
// instrument and the messages recorded from the frame and page windows. Grid row 0 is the title
// row, so grid row n shows the list's row n - 1, and many checks subtract one for that reason.
// Press and DoubleClick run the queue themselves, while events sent with Mouse or InjectKey wait
// for a Pump or a Take. Take also empties the log of one message, so it is called before an action
// to discard older ones and afterwards to read what the action caused.
class ReportKeysTest : public reportfix::ReportInputTest {};

TEST_F(ReportKeysTest, ArrowsAndPagesWrapAndKeepTheDistanceFromTheTop) {
  Open({sector_}, sector_, Key(kSse, 0));  // 40 rows: grid rows 1 to 40
  const int v = view_->DrawGrid1->VisibleRowCount();
  ASSERT_GT(v, 3);
  // Two full pages must fit in the 40 rows, or the plain page down case would already meet the end
  // of the list.
  ASSERT_LT(2 * v, 40);
  // With 10 visible rows the last page starts at 31 and shows rows 31 to 40.
  const int last = 41 - v;  // the top row of the last page
  // The case starts with top row 1 + v, so a page down aims at 1 + 2v. With v = 10 that is 21, and
  // a page from there ends at 31, within 41, so 21 stands. With v = 15 it would be 31 and end at
  // 46, so the top is reduced to 26. Row 3 lies above the starting top row, and the cursor is
  // expected on the new top row.
  const int below = 1 + 3 * v > 41 ? last : 1 + 2 * v;
  struct Case {
    const char *name;
    int row, top, key, wantRow, wantTop;
  } cases[] = {
      {"down on the last row", 40, last, VK_DOWN, 1, 1},
      {"up on the first row", 1, 1, VK_UP, 40, last},
      {"down", 5, 1, VK_DOWN, 6, 1},
      {"page down on the last page", last + 2, last, VK_NEXT, 3, 1},
      {"page up on the first page", 3, 1, VK_PRIOR, last + 2, last},
      {"page down", 2, 1, VK_NEXT, 2 + v, 1 + v},
      // Reduced only when a page from there would pass the row count.
      {"page down near the end", 3, 1 + v, VK_NEXT, below, below},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.row, c.top);
    Press(c.key);
    EXPECT_EQ(view_->DrawGrid1->Row(), c.wantRow);
    EXPECT_EQ(view_->DrawGrid1->TopRow(), c.wantTop);
    EXPECT_TRUE(Is(KeyOf(view_->Attr.stock), Key(kSse, static_cast<uint16_t>(c.wantRow - 1))));
  }
}

TEST_F(ReportKeysTest, APagingKeyHoldsTheSubscriptionUntilItsRelease) {
  Open({sector_}, sector_, Key(kSse, 0));
  // Discards the requests made by opening the list, so that the counts below belong to the key
  // alone.
  PostedRebuilds();
  view_->DrawGrid1->SetFocus();
  platform::InjectKey(WM_KEYDOWN, VK_NEXT);
  // Counting pumps the queue first, so the key press has been handled by now and the zero is a
  // real result.
  EXPECT_EQ(PostedRebuilds(), 0u);  // the top row moved, but the key is held
  EXPECT_TRUE(TReport::ScrollInProgress());
  platform::InjectKey(WM_KEYUP, VK_NEXT);
  EXPECT_EQ(PostedRebuilds(), 1u);
  EXPECT_FALSE(TReport::ScrollInProgress());
}

// Commodities AAAA, BBBB and CCCC; a fifth byte "2" marks a contract that is
// chosen only as the first of a commodity whose others weigh nothing.
const std::vector<Contract> kContracts = {
    {"AAAA1", 5, 0},   {"AAAA2", 90, 10}, {"AAAA3", 3, 4},  // best: AAAA3 (7)
    {"BBBB2", 0, 0},   {"BBBB1", 0, 0},   {"BBBB3", 0, 0},  // best: BBBB2
    {"CCCC1", 1, 0},   {"CCCC2", 50, 0},  {"CCCC3", 2, 0},  // best: CCCC3
};

TEST_F(ReportKeysTest, PagingInAFuturesListJumpsToTheHeaviestContractOfTheNextCommodity) {
  BLOCK *futures = Futures(kContracts);
  // Rows 1 to 3 are AAAA, 4 to 6 BBBB and 7 to 9 CCCC. From row 4 down, CCCC3 with weight 2 beats
  // CCCC1 with 1, and CCCC2 is passed over despite its 50. BBBB has no weight at all, so direction
  // decides: paging down from row 1 lands on its first row, 4, and paging up from row 9 on its
  // last, 6.
  struct Case {
    const char *name;
    uint32_t uiFlags;
    int row, key, wantRow;
  } cases[] = {
      {"down from the last commodity wraps to the first", 0x100, 8, VK_NEXT, 3},
      {"down picks the first contract of a commodity without weight", 0x100, 1, VK_NEXT, 4},
      {"down past a heavier second-month contract", 0x100, 4, VK_NEXT, 9},
      {"up from the first commodity wraps to the last", 0x100, 2, VK_PRIOR, 9},
      {"up takes the heaviest of the commodity before", 0x100, 9, VK_PRIOR, 6},
      {"the option off pages as usual", 0, 2, VK_NEXT, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Open({futures}, futures, Key(kFu2, 0));
    // Set after opening, since Open builds its own attributes. The flag is read when the key is
    // handled.
    view_->Attr.uiFlags = c.uiFlags;
    view_->DrawGrid1->SetRow(c.row);
    Press(c.key);
    EXPECT_EQ(view_->DrawGrid1->Row(), c.wantRow);
    // Every case opens a new list, so this one is closed and its messages are run before view_ is
    // replaced.
    view_->Close();
    Pump();
  }
}

TEST_F(ReportKeysTest, PagingByCommodityOnlyInBlockOrderOrByNameOrCode) {
  BLOCK *futures = Futures(kContracts);
  Open({futures}, futures, Key(kFu2, 0));
  view_->Attr.uiFlags = 0x100;
  view_->Attr.sortColumn = 10;  // a value column: no jump by commodity
  // Row 2 is in AAAA, so a jump by commodity would land on row 4 and could not be mistaken for the
  // result checked below.
  view_->DrawGrid1->SetRow(2);
  Press(VK_NEXT);
  EXPECT_EQ(view_->DrawGrid1->Row(), 2);  // all rows in view: back to the top, the distance kept
}

TEST_F(ReportKeysTest, EnterPostsOneChartRequestPagingEveryRowInDisplayOrder) {
  BLOCK *big = MakeBlock("大", kBlockUser, 0);
  // Since 7 and 300 share no factor, the first 300 members are distinct and out of index order,
  // and the remaining 200 repeat earlier ones. Row 37 shows sse 252, which comes again at row 337,
  // so the paging position has to come from the row and not from a search for the instrument.
  for (int i = 0; i < 500; ++i) AddBlockMember(big, Key(kSse, static_cast<uint16_t>((i * 7) % 300)));
  struct Case {
    bool trendFirst;
    int16_t kind;
    int row;
  } cases[] = {{false, kViewKLine, 37}, {true, kViewIntraday, 500}};
  Open({big}, big, Key(kSse, 0));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    // Static, because the lambda below captures nothing and could not read an ordinary local
    // variable.
    static bool trend;
    trend = c.trendFirst;
    SetRankingFrameLink(RankingFrameLink{[] { return trend; }, nullptr});
    view_->DrawGrid1->SetRow(c.row);
    Take(WM_QUOTE_NOTIFY);
    Press(VK_RETURN);
    const auto posted = Take(WM_QUOTE_NOTIFY);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 0u);
    const ReportChartRequest &chart = ReportOpenChartRecord();
    // The message carries the address of this record instead of a copy, so its contents are those
    // of the latest request.
    EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(&chart));
    EXPECT_EQ(chart.attr.kind, c.kind);
    EXPECT_TRUE(Is(KeyOf(chart.attr.stock), KeyOf(view_->Attr.stock)));
    EXPECT_EQ(chart.attr.currentBlock, big->id);
    EXPECT_EQ(chart.pagingPosition, c.row - 1);
    ASSERT_NE(chart.pagingList, nullptr);
    ASSERT_EQ(chart.pagingList->count, 500);
    // The paging list arrives with no reference taken on it yet.
    EXPECT_EQ(chart.pagingList->references, 0);
    for (int i = 0; i < 500; ++i) EXPECT_TRUE(Is(chart.pagingList->entries[i], RowKey(view_->Rows().Rows()[i])));
    EXPECT_TRUE(Is(chart.pagingList->entries[c.row - 1], KeyOf(view_->Attr.stock)));
  }
  // Puts back an empty link, so that later tests do not call the lambda set here.
  SetRankingFrameLink(RankingFrameLink{});
}

TEST_F(ReportKeysTest, EnterLoadsTheTabUnderTheCursorAndAnyOtherKeyPutsTheCursorBack) {
  Open({sector_, user_}, sector_, Key(kSse, 0));
  // Moves the tab index with OnChange unhooked, so the tab control's cursor and the loaded block
  // come apart, as they do while the user is choosing a tab. The handler is put back at once.
  auto moveCursor = [&](int tab) {
    auto change = view_->Tabs->OnChange;
    view_->Tabs->OnChange = nullptr;
    view_->Tabs->SetTabIndex(tab);
    view_->Tabs->OnChange = change;
  };
  moveCursor(1);
  Press(VK_DOWN);
  EXPECT_EQ(view_->Tabs->TabIndex(), 0);
  EXPECT_EQ(view_->CurrentBlock(), sector_);
  moveCursor(1);
  // Drops earlier notifications, so that the empty result below speaks for Enter alone.
  Take(WM_QUOTE_NOTIFY);
  Press(VK_RETURN);
  EXPECT_EQ(view_->CurrentTab(), 1);
  EXPECT_EQ(view_->CurrentBlock(), user_);
  EXPECT_TRUE(Take(WM_QUOTE_NOTIFY).empty());  // no chart
}

// Left and Right move the tab cursor without loading (teal off the current
// tab), Enter loads the tab under it, any other key puts it back.
TEST_F(ReportKeysTest, LeftAndRightMoveTheTabCursorEnterLoadsItOtherKeysPutItBack) {
  BLOCK *third = MakeBlock("三", kBlockTitle, 3);
  struct Case {
    const char *what;
    std::vector<int> keys;
    int cursor;
    BLOCK *loaded;
    TColor colour;
  };
  // The current tab is 2, the last, so there is room to move left and none to move right. The
  // cursor column is the tab index expected after the keys, and teal is expected just where that
  // differs from the loaded tab.
  const Case cases[] = {
      {"left twice moves two tabs", {VK_LEFT, VK_LEFT}, 0, third, clTeal},
      {"not past the first tab", {VK_LEFT, VK_LEFT, VK_LEFT}, 0, third, clTeal},
      {"not past the last tab", {VK_RIGHT}, 2, third, clBtnFace},
      {"back on the current tab", {VK_LEFT, VK_RIGHT}, 2, third, clBtnFace},
      {"another key puts it back", {VK_LEFT, VK_LEFT, VK_DOWN}, 2, third, clBtnFace},
      {"escape puts it back too", {VK_LEFT, VK_ESCAPE}, 2, third, clBtnFace},
      {"enter loads the tab under it", {VK_LEFT, VK_LEFT, VK_RETURN}, 0, sector_, clBtnFace},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Open({sector_, user_, third}, third, Key(kSse, 0));
    const int column = view_->DrawGrid1->Col();
    Take(WM_QUOTE_NOTIFY);
    for (int key : c.keys) Press(key);
    EXPECT_EQ(view_->Tabs->TabIndex(), c.cursor);
    EXPECT_EQ(view_->CurrentBlock(), c.loaded);
    // Tab 0 belongs to sector_, which is loaded in the Enter case alone; in the others the current
    // tab must stay 2 wherever the cursor went.
    EXPECT_EQ(view_->CurrentTab(), c.loaded == sector_ ? 0 : 2);
    EXPECT_EQ(view_->TabCursorColor(), c.colour);
    EXPECT_EQ(view_->DrawGrid1->Col(), column) << "the keys are the cursor's, not the grid's";
    EXPECT_TRUE(Take(WM_QUOTE_NOTIFY).empty()) << "no chart";
    view_->Close();
    Pump();
  }
}

// Delete removes the row's instrument from the user block shown, like "删除".
TEST_F(ReportKeysTest, DeleteRemovesTheRowFromAUserBlockOnly) {
  // Both blocks contain sse 1, and the list opens on it, so the same key press has a row to remove
  // in either. The sector must come through unchanged.
  for (BLOCK *block : {user_, sector_}) {
    SCOPED_TRACE(block->name);
    Open({block}, block, Key(kSse, 1));
    const int before = block->memberCount;
    Press(VK_DELETE);
    const int removed = block == user_ ? 1 : 0;
    EXPECT_EQ(block->memberCount, before - removed);
    EXPECT_EQ(view_->Rows().Count(), before - removed);
    // Find gives a negative number for a missing instrument. Comparing it with the expected
    // removal covers both blocks in one check.
    EXPECT_EQ(view_->Rows().Find(Key(kSse, 1)) < 0, removed == 1);
    view_->Close();
    Pump();
  }
}

TEST_F(ReportKeysTest, EscapeAsksThePageToGoBack) {
  Open({sector_}, sector_, Key(kSse, 0));
  Take(kPaneMsgGoBack);
  Press(VK_ESCAPE);
  const auto back = Take(kPaneMsgGoBack);
  ASSERT_EQ(back.size(), 1u);
  // The cast to the base class comes first because a base part may sit at another address than the
  // whole object, and the page is sent the base pointer.
  EXPECT_EQ(back[0].lParam, reinterpret_cast<LPARAM>(static_cast<TMultiViewChild *>(view_)));
}

// ---- mouse

TEST_F(ReportKeysTest, APressSelectsARowAndOnTheSelectedRowHandsItToTheOrderPanel) {
  Open({sector_}, sector_, Key(kSse, 0));
  struct Case {
    const char *name;
    bool active;
    int row;
    bool contract;  // handed to the order panel before the pane is activated
  } cases[] = {
      {"the selected row, pane inactive", false, 1, true},
      {"another row, pane inactive", false, 4, false},
      {"another row, pane active", true, 6, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the active pane anew for each case, because the click of the case before has activated
    // this one.
    page_->SetActiveChild(c.active ? view_ : nullptr);
    frame_.Log.clear();
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(2, c.row));
    Mouse(WM_LBUTTONUP, 0, CellPoint(2, c.row));
    Pump();
    EXPECT_EQ(view_->DrawGrid1->Row(), c.row);
    EXPECT_TRUE(Is(KeyOf(view_->Attr.stock), Key(kSse, static_cast<uint16_t>(c.row - 1))));
    // Looks at the first entry alone, because the hand-over must come before whatever activating
    // the pane adds to the log. Row 1 is selected from opening; rows 4 and 6 are not, and row 6 is
    // handed over because the pane is already active.
    const bool handed = !frame_.Log.empty() && frame_.Log[0] == "Contract1";
    EXPECT_EQ(handed, c.contract);
    EXPECT_TRUE(view_->Active);
  }
  // A right press selects too, and leaves the press to the grid, whose
  // release opens the list's pop-up menu: Escape closes it.
  Mouse(WM_RBUTTONDOWN, MK_RBUTTON, CellPoint(2, 3));
  Mouse(WM_RBUTTONUP, 0, CellPoint(2, 3));
  // Escape is queued before the Pump, since an open pop-up menu runs a message loop of its own and
  // would wait there for input.
  platform::InjectKey(WM_KEYDOWN, VK_ESCAPE);
  platform::InjectKey(WM_KEYUP, VK_ESCAPE);
  Pump();
  EXPECT_EQ(view_->DrawGrid1->Row(), 3);
}

// Replaces the column scheme by four known columns, so that a test can name a title by position:
// columns 0 to 3 carry ids 9, 1, 2 and 6.
class ReportTitleTest : public reportfix::ReportInputTest {
 protected:
  void SetUp() override {
    ReportInputTest::SetUp();
    // Code, name, yesterday's close or settlement, last.
    const char *scheme = "Count=4\r\nFixedCol=0\r\nId=9,1,2,6\r\nColWidth=6,4,6,6\r\n";
    // Both sections get the same columns. The file is written after the base setup and the
    // remembered schemes are dropped afterwards, so the next list opened reads these.
    platform::testing::TempDir::Write("../cfg/Setting.ini",
                                      std::string("[TableDef1]\r\n") + scheme + "[TableDef2]\r\n" + scheme);
    ForgetColumnSchemes();
  }
};

TEST_F(ReportTitleTest, ADoubleClickOnATitleSortsOrFlipsAndSkipsTheSettlementOfStocks) {
  BLOCK *futures = Futures(kContracts);
  // The steps build on each other, so their order counts. The second flips the direction set by
  // the first, and the third expects column 9 and direction 0 to remain because no sort is
  // requested for it.
  struct Step {
    const char *name;
    bool futuresList;
    int col;
    uint32_t wantColumn;
    uint8_t wantDirection;
    int wantRequests;  // sort requests made by the click
  } steps[] = {
      {"code", false, 0, 9, 1, 1},
      {"code again flips", false, 0, 9, 0, 1},
      {"settlement of stocks", false, 2, 9, 0, 0},
      {"last", false, 3, 6, 0, 1},
      {"settlement of futures", true, 2, 2, 1, 1},
  };
  bool futuresOpen = false;
  Open({sector_}, sector_, Key(kSse, 0));
  for (const Step &s : steps) {
    SCOPED_TRACE(s.name);
    if (s.futuresList && !futuresOpen) {
      view_->Close();
      Pump();
      Open({futures}, futures, Key(kFu2, 0));
      futuresOpen = true;
    }
    // Read after a possible change of list, so the difference counts the requests of this
    // double-click on the list now shown.
    const int requests = view_->SortRequestNumber();
    DoubleClick(CellPoint(s.col, 0));
    EXPECT_EQ(view_->SortColumn(), static_cast<int>(s.wantColumn));
    EXPECT_EQ(view_->SortDirection(), s.wantDirection);
    EXPECT_EQ(view_->SortRequestNumber() - requests, s.wantRequests);
  }
}

TEST_F(ReportTitleTest, ADoubleClickOnARowOpensItsChart) {
  Open({sector_}, sector_, Key(kSse, 0));
  Take(WM_QUOTE_NOTIFY);
  DoubleClick(CellPoint(1, 5));
  // A double-click is sent as two full presses and releases, yet it must ask for one chart.
  EXPECT_EQ(Take(WM_QUOTE_NOTIFY).size(), 1u);
  EXPECT_EQ(ReportOpenChartRecord().pagingPosition, 4);
}

TEST_F(ReportTitleTest, AMovedColumnMovesTheListsAndTheSchemesIdsAndWidths) {
  Open({sector_}, sector_, Key(kSse, 0));
  // Both points are worked out before the press, while the columns still have their old places and
  // widths.
  const POINT from = CellPoint(0, 0), to = CellPoint(2, 0);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
  Mouse(WM_LBUTTONUP, 0, to);
  Pump();
  const ColumnScheme &scheme = ColumnSchemeStore()[1];
  // Column 0 is taken out and put in at position 2, so 9, 1, 2, 6 becomes 1, 2, 9, 6. The widths
  // go with their ids: 6, 4, 6, 6 becomes 4, 6, 6, 6.
  EXPECT_EQ(std::vector<int>(scheme.ids, scheme.ids + 4), (std::vector<int>{1, 2, 9, 6}));
  EXPECT_EQ(std::vector<int>(scheme.widths, scheme.widths + 4), (std::vector<int>{4, 6, 6, 6}));
  EXPECT_EQ(std::vector<int>(view_->Attr.columns, view_->Attr.columns + 4), (std::vector<int>{1, 2, 9, 6}));
  // The list shows what the scheme now says when it lays itself out again.
  const int width = view_->DrawGrid1->ColWidths(2);
  view_->ApplyColumnScheme();
  EXPECT_EQ(view_->DrawGrid1->ColWidths(2), width);
}

}  // namespace
