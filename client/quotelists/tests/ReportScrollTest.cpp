// The quote list's own scroll bars: their layout in the grid's pixels and
// what each scroll code does to the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "quotelists/TReportScrollBar.h"
#include "quotelists/tests/ReportInputFixture.h"

using reportfix::Key;
using reportfix::kSse;

namespace {

class ReportScrollTest : public reportfix::ReportInputTest {
 protected:
  int Pitch() const { return view_->DrawGrid1->DefaultRowHeight() + 1; }
  int ColPitch(int c) const { return view_->DrawGrid1->ColWidths(c) + 1; }
  // Left edge of column col in the columns bar's pixels: the widths from the first column that
  // scrolls up to, but not including, col.
  int WidthBefore(int col) const {
    int w = 0;
    for (int c = view_->DrawGrid1->FixedCols(); c < col; ++c) w += ColPitch(c);
    return w;
  }
};

TEST_F(ReportScrollTest, TheBarsShowOnlyWhatDoesNotFitAndTheGridHasNoneOfItsOwn) {
  // The scheme written here has three narrow columns and is used by the 40-row block, so nothing
  // is left over sideways; dropping the loaded schemes makes the list read the file.
  platform::testing::TempDir::Write("../cfg/Setting.ini", "[TableDef2]\r\nCount=3\r\nId=9,1,6\r\nColWidth=6,4,6\r\n");
  ForgetColumnSchemes();
  struct Case {
    const char *name;
    BLOCK *block;
    bool rowsBar, columnsBar;
  } cases[] = {
      {"40 rows of three columns", MakeBlock("四十", kBlockSector, 40), true, false},
      {"no rows, sixteen columns", empty_, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Open({sector_, c.block}, sector_, Key(kSse, 0));
    bool allow = true;
    // Both cases are reached by changing tabs from sector_, so the bars must be laid out again on
    // the change and not just on opening.
    view_->TabsChange(nullptr, 1, allow);
    ASSERT_EQ(view_->CurrentBlock(), c.block);
    EXPECT_EQ(GetWindowLongA(view_->DrawGrid1->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    EXPECT_EQ(view_->Panel2->Visible(), c.rowsBar);
    EXPECT_EQ(view_->Panel1->Visible(), c.columnsBar);
    view_->Close();
    Pump();
  }
}

TEST_F(ReportScrollTest, TheRowsBarSpansTheRowsAndTheSpaceBelowTheLastWholeRow) {
  Open({sector_}, sector_, Key(kSse, 0));
  const int h = Pitch();
  // The height for data below the title row is a, that of all 40 rows b. With h = 20 and a client
  // height of 250, a is 230, b is 800 and Max is 800 + 10 - 1 = 809. The last position a bar can
  // reach, Max - PageSize + 1 = 580, is then a whole 29 rows, which brings the last row fully into
  // view.
  const int a = view_->DrawGrid1->ClientHeight() - h;
  const int b = 40 * h;
  ASSERT_LT(a, b);
  EXPECT_EQ(view_->ScrollBar2->Min(), 0);
  EXPECT_EQ(view_->ScrollBar2->Max(), b + (a - h * (a / h)) - 1);
  EXPECT_EQ(view_->ScrollBar2->PageSize(), a);
  EXPECT_EQ(view_->ScrollBar2->Position(), 0);
  view_->DrawGrid1->SetTopRow(7);
  EXPECT_EQ(view_->ScrollBar2->Position(), 6 * h);
  // Taller than its rows: the bar goes.
  view_->SetBounds(0, 0, 400, 45 * h);
  Pump();
  EXPECT_FALSE(view_->Panel2->Visible());
  EXPECT_EQ(view_->DrawGrid1->TopRow(), 1);
}

TEST_F(ReportScrollTest, EachRowsBarCodeMovesTheTopRowAndTheBarFollows) {
  Open({sector_}, sector_, Key(kSse, 0));
  const int h = Pitch(), v = view_->DrawGrid1->VisibleRowCount();
  // With v whole rows in view the last full page starts at row 41 - v; page down stops there,
  // while tracking may go on to row 40. The position case lies just short of half a row past three
  // rows and so rounds down, to top row 4.
  struct Case {
    const char *name;
    int top;
    TScrollCode code;
    int position;
    int wantTop;
    bool moved;  // the bar's position follows the top row
  } cases[] = {
      {"line down", 1, scLineDown, 0, 2, true},
      {"line up at the top", 1, scLineUp, 0, 1, true},
      {"line up", 5, scLineUp, 0, 4, true},
      {"page down", 1, scPageDown, 0, std::min(1 + v, 41 - v), true},
      {"page up", 5, scPageUp, 0, 1, true},
      {"position rounds to the nearest row", 1, scPosition, 3 * h + h / 2 - 1, 4, true},
      {"track past the end leaves one row", 1, scTrack, 100 * h, 40, false},
      {"top is ignored", 5, scTop, 0, 5, false},
      {"end of scroll is ignored", 5, scEndScroll, 0, 5, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view_->DrawGrid1->SetTopRow(c.top);
    PostedRebuilds();
    int position = c.position;
    view_->ScrollBar2Scroll(view_->ScrollBar2, c.code, position);
    EXPECT_EQ(view_->DrawGrid1->TopRow(), c.wantTop);
    if (c.moved) {
      // The handler writes the position back through its reference argument, so the thumb lands on
      // a row boundary; for an ignored code it hands back the bar's present position rather than
      // the 0 passed in.
      EXPECT_EQ(position, (c.wantTop - 1) * h);
    } else if (c.code != scTrack) {
      EXPECT_EQ(position, view_->ScrollBar2->Position());
    }
    EXPECT_EQ(PostedRebuilds(), c.wantTop != c.top ? 1u : 0u);
  }
}

TEST_F(ReportScrollTest, EachColumnsBarCodeMovesTheLeftColumnByWholeColumns) {
  Open({sector_}, sector_, Key(kSse, 0));  // sixteen columns, none fixed
  ASSERT_TRUE(view_->Panel1->Visible());
  const int cols = view_->DrawGrid1->ColCount();
  // Paging moves one column, the same as a line. A position up to half of a column stays with that
  // column and one more pixel goes to the next: with a pitch of 60, 30 past the start of column 3
  // gives column 3, and 31 gives column 4.
  struct Case {
    const char *name;
    int left;
    TScrollCode code;
    int position;
    int wantLeft;
  } cases[] = {
      {"line right", 0, scLineDown, 0, 1},
      {"page right", 2, scPageDown, 0, 3},
      {"line left at the first", 0, scLineUp, 0, 0},
      {"page left", 3, scPageUp, 0, 2},
      {"position at half a column", 0, scPosition, WidthBefore(3) + ColPitch(3) / 2, 3},
      {"position past half a column", 0, scPosition, WidthBefore(3) + ColPitch(3) / 2 + 1, 4},
      {"top is ignored", 2, scTop, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view_->DrawGrid1->SetLeftCol(c.left);
    ASSERT_EQ(view_->DrawGrid1->LeftCol(), c.left);
    int position = c.position;
    view_->ScrollBar1Scroll(view_->ScrollBar1, c.code, position);
    EXPECT_EQ(view_->DrawGrid1->LeftCol(), c.wantLeft);
    if (c.code <= scTrack) {
      EXPECT_EQ(position, WidthBefore(c.wantLeft));
    }
  }
  // Right stops once the last column is in view.
  view_->DrawGrid1->SetLeftCol(cols - view_->DrawGrid1->VisibleColCount());
  const int left = view_->DrawGrid1->LeftCol();
  int position = 0;
  view_->ScrollBar1Scroll(view_->ScrollBar1, scLineDown, position);
  EXPECT_EQ(view_->DrawGrid1->LeftCol(), left);
}

TEST_F(ReportScrollTest, HoldingTheRowsBarHoldsTheSubscriptionUntilItLetsGo) {
  Open({sector_}, sector_, Key(kSse, 0));
  // A point near the bottom of the bar. The list is at its first row, so the thumb is at the top
  // and the press falls on the track below it, which pages down.
  const POINT onTrack{view_->ScrollBar2->Width() / 2, view_->ScrollBar2->Height() - 30};
  PostedRebuilds();
  platform::InjectMouse(view_->ScrollBar2->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onTrack);
  EXPECT_EQ(PostedRebuilds(), 0u);
  EXPECT_TRUE(TReport::ScrollInProgress());
  EXPECT_GT(view_->DrawGrid1->TopRow(), 1);  // the press paged down
  platform::InjectMouse(view_->ScrollBar2->Handle(), WM_LBUTTONUP, 0, onTrack);
  EXPECT_EQ(PostedRebuilds(), 1u);
  EXPECT_FALSE(TReport::ScrollInProgress());
}

// The row commands and the font zoom lay the bars out again: a list whose
// rows fit once a row went shows from the top without its rows bar; rows
// that grew past the grid get one, and lose it when they shrink back.
TEST_F(ReportScrollTest, RowCommandsAndTheZoomLayTheRowsBarOutAgain) {
  Open({sector_}, sector_, Key(kSse, 0));
  // This depends on the font and the window, so the cases are built from it: a list of fit + 1
  // rows needs the bar by a single row.
  const int fit = view_->DrawGrid1->VisibleRowCount();  // data rows that fit
  view_->Close();
  Pump();
  struct Case {
    const char *what;
    uint8_t kind;
    int rows;
    // The lambdas look up view_ when called, so they act on the view opened in that round, not on
    // the one closed above.
    std::function<void()> command;
    bool rowsBar;
    int top;
  };
  const Case cases[] = {
      {"删除 on a user block", kBlockUser, fit + 1, [this] { view_->N9Click(nullptr); }, false, 1},
      {"Delete on a user block", kBlockUser, fit + 1, [this] { Press(VK_DELETE); }, false, 1},
      {"隐藏 on a system block", kBlockSector, fit + 1, [this] { view_->H1Click(nullptr); }, false, 1},
      {"zoom in", kBlockSector, fit,
       [this] {
         for (int i = 0; i < 9; ++i) view_->Notify(15, Key(kSse, 0), +1, 0);
       },
       true, 1},
      {"zoom in and out again", kBlockSector, fit,
       [this] {
         for (int i = 0; i < 9; ++i) view_->Notify(15, Key(kSse, 0), +1, 0);
         for (int i = 0; i < 9; ++i) view_->Notify(15, Key(kSse, 0), -1, 0);
       },
       false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    platform::testing::TempDir::Write("../user/HideCode.ini", "");
    BLOCK *block = MakeBlock(c.what, c.kind, c.rows);
    Open({block}, block, Key(kSse, 0));
    if (c.rows > fit) {
      ASSERT_TRUE(view_->Panel2->Visible());
      // With rows 2 to fit + 1 in view, a layout that did not move the top row back would leave
      // the first row out of sight.
      Place(c.rows, 2);  // the last row selected, the list scrolled to the end
    } else {
      ASSERT_FALSE(view_->Panel2->Visible());
    }
    c.command();
    EXPECT_EQ(view_->Panel2->Visible(), c.rowsBar);
    EXPECT_EQ(view_->DrawGrid1->TopRow(), c.top);
    view_->Close();
    Pump();
  }
}

}  // namespace
