// A string grid on a form, driven by injected keys and mouse.
#include "platform/vcl/Grids.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

class GridTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(0, 0, 400, 300);
    grid_ = new TStringGrid(form_);
    grid_->ScrollBars = ssNone;  // the geometry below is of the cells alone
    grid_->SetParent(form_);
    grid_->SetBounds(0, 0, 300, 130);  // 5 rows of 25 pixels: the fixed row and 4 more
    grid_->SetColCount(6);
    grid_->SetRowCount(20);
    grid_->SetDefaultColWidth(60);  // 61 with its line: a fixed column and 3 more whole
    grid_->SetDefaultRowHeight(24);
    form_->Show();
    Pump();
  }

  void Click(int x, int y) {
    platform::InjectMouse(grid_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{x, y});
    platform::InjectMouse(grid_->Handle(), WM_LBUTTONUP, 0, POINT{x, y});
    Pump();
  }

  TForm *form_ = nullptr;
  TStringGrid *grid_ = nullptr;
};

}  // namespace

TEST_F(GridTest, GeometryMapsPointsToCellsAndBack) {
  EXPECT_EQ(grid_->VisibleRowCount(), 4);
  EXPECT_EQ(grid_->VisibleColCount(), 3);
  const RECT r = grid_->CellRect(2, 3);
  EXPECT_EQ(r.left, 122);
  EXPECT_EQ(r.top, 75);
  EXPECT_EQ(r.right, 182);
  EXPECT_EQ(r.bottom, 99);
  struct Case { int x, y, col, row; };
  for (const Case c : {Case{0, 0, 0, 0}, Case{122, 75, 2, 3}, Case{182, 99, 2, 3}, Case{183, 100, 3, 4}, Case{299, 129, 4, 5}})
  {
    int col = -2, row = -2;
    grid_->MouseToCell(c.x, c.y, col, row);
    EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
  grid_->SetTopRow(10);
  EXPECT_EQ(grid_->CellRect(2, 3).right, 0);  // scrolled out of view
  EXPECT_EQ(grid_->CellRect(2, 10).top, 25);
}

TEST_F(GridTest, KeysAndClicksMoveTheCurrentCellAndScrollItIntoView) {
  int topLeftChanges = 0;
  grid_->OnTopLeftChanged = [&](TObject *) { ++topLeftChanges; };
  bool allow = true;
  grid_->OnSelectCell = [&](TObject *, int, int row, bool &can) { can = allow || row != 4; };
  grid_->SetFocus();
  for (int i = 0; i < 5; ++i) Key(VK_DOWN);
  Pump();
  EXPECT_EQ(grid_->Row(), 6);
  EXPECT_EQ(grid_->TopRow(), 3);  // the current row is the last one in view
  EXPECT_EQ(topLeftChanges, 2);

  Click(130, 30);  // first scrolled row in view, column 2
  EXPECT_EQ(grid_->Row(), 3);
  EXPECT_EQ(grid_->Col(), 2);
  allow = false;
  Click(130, 55);
  EXPECT_EQ(grid_->Row(), 3);  // a refused cell is not entered
  Click(10, 55);               // fixed cells are not current cells
  EXPECT_EQ(grid_->Col(), 2);

  grid_->Perform(WM_VSCROLL, 1, 0);  // a line down
  EXPECT_EQ(grid_->TopRow(), 4);
  grid_->Perform(WM_VSCROLL, MAKEWPARAM(5, 12), 0);  // thumb tracking is off
  EXPECT_EQ(grid_->TopRow(), 4);
  grid_->Options |= goThumbTracking;
  grid_->Perform(WM_VSCROLL, MAKEWPARAM(5, 12), 0);
  EXPECT_EQ(grid_->TopRow(), 12);
  grid_->SetTopRow(100);
  EXPECT_EQ(grid_->TopRow(), 19);
}

TEST_F(GridTest, DraggingAFixedRowDividerSizesTheColumn) {
  grid_->Options |= goColSizing;
  const int divider = 60 + 61;  // right edge of column 1
  platform::InjectMouse(grid_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{divider, 10});
  platform::InjectMouse(grid_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{divider + 25, 10});
  platform::InjectMouse(grid_->Handle(), WM_LBUTTONUP, 0, POINT{divider + 25, 10});
  Pump();
  EXPECT_EQ(grid_->ColWidths(1), 85);
  EXPECT_EQ(grid_->CellRect(2, 1).left, 61 + 86);
  // Without the option the same drag only selects.
  grid_->Options &= ~goColSizing;
  platform::InjectMouse(grid_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{61 + 86 + 85, 10});
  platform::InjectMouse(grid_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{61 + 86 + 120, 10});
  Pump();
  EXPECT_EQ(grid_->ColWidths(2), 60);
}

TEST_F(GridTest, InPlaceEditorKeepsTypedTextOnEnterAndDropsItOnEscape) {
  grid_->Options |= goEditing;
  grid_->SetCells(1, 1, "10.5");
  grid_->SetFocus();
  Key(VK_RETURN);
  Pump();
  ASSERT_TRUE(grid_->EditorMode());
  EXPECT_TRUE(grid_->InplaceEditor()->Focused());
  const RECT cell = grid_->CellRect(1, 1);
  EXPECT_EQ(grid_->InplaceEditor()->Left(), cell.left);
  platform::InjectText("\b\b卖");
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(grid_->EditorMode());
  EXPECT_EQ(grid_->Cells(1, 1), "10卖");

  // A second click on the current cell opens the editor too; Escape drops it.
  Click(cell.left + 5, cell.top + 5);
  ASSERT_TRUE(grid_->EditorMode());
  platform::InjectText("999");
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(grid_->EditorMode());
  EXPECT_EQ(grid_->Cells(1, 1), "10卖");

  // Row select grids do not edit.
  grid_->Options |= goRowSelect;
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(grid_->EditorMode());
}

// An editor that is always shown opens with the focus, stays open through
// Enter and Escape, and moves with the current cell; what is typed is kept
// when it moves or is closed.
TEST_F(GridTest, AnAlwaysShownEditorStaysOpenAndKeepsWhatIsTyped) {
  grid_->Options |= goEditing | goAlwaysShowEditor;
  grid_->SetCells(1, 1, "A");
  grid_->SetCells(1, 2, "B");
  form_->SetFocus();  // the grid takes the focus anew
  grid_->SetFocus();
  Pump();
  ASSERT_TRUE(grid_->EditorMode());
  EXPECT_TRUE(grid_->InplaceEditor()->Focused());
  platform::InjectText("1");
  Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->Cells(1, 1), "A1");
  platform::InjectText("2");
  Key(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "A1");

  // Down with typed text: kept in its cell, the editor on the next row.
  platform::InjectText("3");
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(grid_->Cells(1, 1), "A13");
  ASSERT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->Row(), 2);
  EXPECT_EQ(grid_->InplaceEditor()->Top(), grid_->CellRect(1, 2).top);
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "B");

  // Closing it by code keeps the text; with the focus it opens again.
  platform::InjectText("4");
  Pump();
  grid_->SetEditorMode(false);
  EXPECT_FALSE(grid_->EditorMode());
  EXPECT_EQ(grid_->Cells(1, 2), "B4");
  Pump();
  ASSERT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "B4");
}

TEST_F(GridTest, OwnerDrawingReplacesTheCellTexts) {
  grid_->SetCells(1, 1, "X");
  std::vector<std::pair<int, int>> drawn;
  grid_->OnDrawCell = [&](TObject *, int col, int row, RECT, TGridDrawState state) {
    if (col == 1 && row == 1) {
      EXPECT_TRUE(state & gdSelected);
    }
    if (row == 0) {
      EXPECT_TRUE(state & gdFixed);
    }
    drawn.emplace_back(col, row);
  };
  grid_->Invalidate();
  Pump();
  // Only what is in view: 5 columns touch the width, 6 rows the height.
  EXPECT_EQ(drawn.size(), 5u * 6u);
}

TEST_F(GridTest, ColumnMovingCarriesTheCellsAndWidthAndReportsTheMove) {
  for (int c = 0; c < 6; ++c) grid_->SetCells(c, 1, std::string(1, static_cast<char>('a' + c)));
  grid_->SetColWidths(1, 40);
  std::vector<std::pair<int, int>> moves;
  grid_->OnColumnMoved = [&](TObject *, int from, int to) { moves.emplace_back(from, to); };
  auto drag = [&](int fromX, int toX, int toY) {
    clock_.Advance(1000);  // no press makes a double click with the one before
    platform::InjectMouse(grid_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{fromX, 10});
    platform::InjectMouse(grid_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{toX, toY});
    platform::InjectMouse(grid_->Handle(), WM_LBUTTONUP, 0, POINT{toX, toY});
    Pump();
  };
  drag(80, 80, 10);  // without goColMoving nothing moves
  EXPECT_TRUE(moves.empty());
  grid_->Options |= goColMoving;
  // Column 1 (x 61..100) dropped on column 3 (x 163..223), released below the header.
  drag(80, 190, 60);
  ASSERT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 3}}));
  std::string row;
  for (int c = 0; c < 6; ++c) row += grid_->Cells(c, 1);
  EXPECT_EQ(row, "acdbef");
  EXPECT_EQ(grid_->ColWidths(3), 40);
  EXPECT_EQ(grid_->ColWidths(1), 60);
  drag(5, 190, 10);  // the fixed column does not move
  drag(80, 80, 10);  // nor a column dropped on itself
  EXPECT_EQ(moves.size(), 1u);
}

TEST_F(GridTest, ScrollBarsScrollByArrowPageAndThumb) {
  auto *grid = new TDrawGrid(form_);
  grid->ScrollBars = ssVertical;
  grid->Options |= goThumbTracking;
  grid->SetParent(form_);
  grid->SetBounds(0, 140, 200, 130);  // 5 rows of 25: the fixed row and 4
  grid->SetRowCount(20);
  Pump();
  const int cw = grid->ClientWidth(), ch = grid->ClientHeight();
  EXPECT_EQ(cw, 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(grid_->ClientWidth(), 300);  // no bars, the whole width
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  auto press = [&](POINT p, POINT release) {
    clock_.Advance(1000);
    platform::InjectMouse(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, release);
    platform::InjectMouse(grid->Handle(), WM_LBUTTONUP, 0, release);
    Pump();
  };
  press({cw + 3, ch - 3}, {cw + 3, ch - 3});  // the down arrow
  EXPECT_EQ(grid->TopRow(), 2);
  press({cw + 3, ch - arrow - 2}, {cw + 3, ch - arrow - 2});  // the track below the thumb
  EXPECT_EQ(grid->TopRow(), 2 + grid->VisibleRowCount());
  press({cw + 3, 3}, {cw + 3, 3});  // the up arrow
  EXPECT_EQ(grid->TopRow(), 1 + grid->VisibleRowCount());
  // The thumb dragged from just below the top arrow to the bottom: the last page.
  grid->SetTopRow(1);
  clock_.Advance(1000);
  platform::InjectMouse(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{cw + 3, arrow + 2});
  Pump();  // the grid holds the capture from here
  platform::InjectMouse(grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{cw + 3, ch / 2});
  Pump();
  EXPECT_GT(grid->TopRow(), 1);  // thumb tracking
  platform::InjectMouse(grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{cw + 3, ch + 50});
  platform::InjectMouse(grid->Handle(), WM_LBUTTONUP, 0, POINT{cw + 3, ch + 50});
  Pump();
  EXPECT_EQ(grid->TopRow(), 20 - grid->VisibleRowCount());
}
