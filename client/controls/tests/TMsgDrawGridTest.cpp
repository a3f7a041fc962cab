/*
 * Checks the events that the grid raises ahead of or after its own work. Key and mouse handlers
 * get a flag that is already true, meaning handled: leaving it swallows the input, and clearing it
 * lets the grid act as usual. The tests tell the two apart by the grid's selected cell and by its
 * ordinary events. The last test covers the notices that follow a column width change and a
 * finished paint.
 */
#include "controls/TMsgDrawGrid.h"

#include "controls/tests/PaintProbe.h"

using namespace controltest;
using vexon::controls::TMsgDrawGrid;

namespace {

// The tests count from the cell selected at the start, column 1 and row 1, since row 0 and column
// 0 are fixed.
class MsgDrawGridTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    grid_ = new TMsgDrawGrid(form_);
    grid_->ScrollBars = ssNone;
    grid_->SetParent(form_);
    grid_->SetBounds(10, 10, 300, 200);
    grid_->SetDefaultColWidth(50);
    grid_->SetDefaultRowHeight(20);
    ShowForm();
    // Keyboard input goes to the window that has the focus.
    grid_->SetFocus();
    Pump();
  }
  // The client point in the middle of a cell.
  POINT Middle(int col, int row) {
    const RECT r = grid_->CellRect(col, row);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  TMsgDrawGrid *grid_ = nullptr;
};

// Down is left flagged, so the row stays 1 and OnKeyDown is not called. Right has its flag
// cleared, so the column goes from 1 to 2 and OnKeyDown counts once.
TEST_F(MsgDrawGridTest, AKeyHandlerThatLeavesTheFlagSwallowsTheKey) {
  int gridKeys = 0;
  std::vector<DWORD> seen;
  grid_->OnKeyDown = [&](TObject *, WORD &, TShiftState) { ++gridKeys; };
  grid_->OnKeyDown2 = [&](TObject *sender, DWORD key, bool *handled) {
    EXPECT_EQ(sender, grid_);
    EXPECT_TRUE(*handled);
    seen.push_back(key);
    if (key == VK_RIGHT) *handled = false;  // this one the grid may have
  };
  ASSERT_EQ(grid_->Row(), 1);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(grid_->Row(), 1);
  EXPECT_EQ(gridKeys, 0);
  Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(grid_->Col(), 2);
  EXPECT_EQ(gridKeys, 1);
  EXPECT_EQ(seen, (std::vector<DWORD>{VK_DOWN, VK_RIGHT}));

  // Key-up goes to its own event; without the events the grid has its keys.
  int ups = 0;
  grid_->OnKeyUp2 = [&](TObject *, DWORD, bool *) { ++ups; };
  // With the key-down event removed, the grid moves again. The key-up handler stays set and leaves
  // its flag alone, which does not hold back the move.
  grid_->OnKeyDown2 = nullptr;
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(grid_->Row(), 2);
  EXPECT_EQ(ups, 1);
}

TEST_F(MsgDrawGridTest, MouseButtonsReachTheFormFirst) {
  struct Seen {
    UINT msg;
    int x, y;
  };
  std::vector<Seen> seen;
  bool letThrough = false;
  auto record = [&](UINT msg) {
    // The message id is captured by value because record's parameter is gone once it returns. The
    // list and the switch are captured by reference, so changing letThrough later affects handlers
    // already set.
    return [&, msg](TObject *, int x, int y, bool *handled) {
      seen.push_back({msg, x, y});
      if (letThrough) *handled = false;
    };
  };
  grid_->OnLButtonDown = record(WM_LBUTTONDOWN);
  grid_->OnLButtonUp = record(WM_LBUTTONUP);
  grid_->OnRButtonDown = record(WM_RBUTTONDOWN);
  grid_->OnRButtonUp = record(WM_RBUTTONUP);
  int gridDowns = 0;
  grid_->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { ++gridDowns; };

  const POINT cell = Middle(3, 4);
  for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP})
    EXPECT_EQ(SendMessageA(grid_->Handle(), msg, 0, MAKELPARAM(cell.x, cell.y)), 0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].msg, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_EQ(seen[0].x, cell.x);
  EXPECT_EQ(seen[0].y, cell.y);
  // The press was on column 3, so a grid that had handled it would no longer be at its starting
  // column.
  EXPECT_EQ(grid_->Col(), 1);  // swallowed: the grid selected nothing
  EXPECT_EQ(gridDowns, 0);

  // A handler that clears the flag lets the grid select the cell.
  letThrough = true;
  SendMessageA(grid_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
  SendMessageA(grid_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(cell.x, cell.y));
  EXPECT_EQ(grid_->Col(), 3);
  EXPECT_EQ(grid_->Row(), 4);
  EXPECT_EQ(gridDowns, 1);

  // The coordinates are the message's words taken as unsigned.
  seen.clear();
  // As a 16-bit word, -2 is 0xFFFE. Without sign extension the handler gets 65534, not -2.
  SendMessageA(grid_->Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(-2), 7));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].x, 0xFFFE);
}

// Counts one notice for each real change, whether it comes from one column's width, from the
// default width or from a drag.
TEST_F(MsgDrawGridTest, TellsOfColumnWidthsAndOfEachFinishedPaint) {
  int widths = 0;
  grid_->OnColWidthsChanged = [&](TObject *sender) {
    EXPECT_EQ(sender, grid_);
    ++widths;
  };
  grid_->SetColWidths(2, 80);
  EXPECT_EQ(widths, 1);
  grid_->SetColWidths(2, 80);  // no change
  EXPECT_EQ(widths, 1);
  grid_->SetDefaultColWidth(40);
  EXPECT_EQ(widths, 2);
  // Sized by dragging a divider in the fixed row.
  grid_->Options |= goColSizing;
  const RECT head = grid_->CellRect(1, 0);
  const int y = (head.top + head.bottom) / 2;
  // The right edge of the column 1 header is its divider. Dragging it 15 pixels takes the width
  // from the default of 40 to 55, and the whole drag gives one notice.
  SendMessageA(grid_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(head.right, y));
  SendMessageA(grid_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(head.right + 15, y));
  SendMessageA(grid_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(head.right + 15, y));
  EXPECT_EQ(grid_->ColWidths(1), 55);
  EXPECT_EQ(widths, 3);

  // Told after the grid has drawn its cells: the cell colour is there.
  const COLORREF cellColour = RGB(10, 200, 30);
  grid_->OnDrawCell = [&](TObject *, int col, int row, RECT r, TGridDrawState) {
    if (col != 2 || row != 2) return;
    grid_->Canvas()->Brush()->SetColor(cellColour);
    grid_->Canvas()->FillRect(r);
  };
  // Measured after the width changes, which have moved the cells.
  const POINT cell = Middle(2, 2);
  std::vector<COLORREF> atPaint;
  // The pixel is read inside the event, so it shows what was on the window at that moment and not
  // after later painting.
  grid_->OnPainted = [&](TObject *) { atPaint.push_back(ClientPixel(grid_, cell.x, cell.y)); };
  grid_->Repaint();
  ASSERT_EQ(atPaint.size(), 1u);
  EXPECT_EQ(atPaint[0], cellColour);
}

}  // namespace
