// The quote list's mouse: selecting a row (and handing it to the order
// panel), sorting by a double click on a title, opening a chart by a double
// click on a row, moving a column, starting a drag.
#include "marketdata/MarketTable.h"
#include "quotelists/ColumnSchemes.h"
#include "quotelists/ReportScheme.h"
#include "quotelists/TReport.h"
#include "platform/win/WinInput.h"
#include "views/ViewFrame.h"

using vexon::controls::TMsgDrawGrid;

namespace {

// The column ids a title double click sorts by.
bool SortsByTitle(int id) {
  return (id >= 0 && id <= 14) || id == 20 || id == 21 || (id >= 24 && id <= 30) || id == 45 || (id >= 59 && id <= 89);
}

template <class T>
void MoveEntry(T *values, int from, int to) {
  // Moves one entry and closes the gap, keeping the others in order: moving 0 to 2 turns a b c d
  // into b c a d. Both indexes must lie inside the array.
  const T moved = values[from];
  if (from < to)
    for (int i = from; i < to; ++i) values[i] = values[i + 1];
  else
    for (int i = from; i > to; --i) values[i] = values[i - 1];
  values[to] = moved;
}

}  // namespace

// Makes a data row current as a press does; the order panel hears of it
// only from the active pane.
void TReport::SelectRowKeepingLeft(int row) {
  TMsgDrawGrid &g = *DrawGrid1;
  const int previous = g.Row(), left = g.LeftCol(), top = g.TopRow();
  auto drawCell = g.OnDrawCell;
  auto topLeft = g.OnTopLeftChanged;
  // Without its handlers the grid stays quiet while SelectGridRow may scroll it and the left
  // column is put back; they must be restored before the redraw below.
  g.OnDrawCell = nullptr;
  g.OnTopLeftChanged = nullptr;
  SelectGridRow(row);
  g.SetLeftCol(left);
  g.OnDrawCell = drawCell;
  g.OnTopLeftChanged = topLeft;
  const int record = g.Row() - g.FixedRows();
  if (record >= 0 && record < rows_.Count()) Attr.stock = BytesOf(RowKey(rows_.Rows()[record]));
  if (Active) SyncFrameInstrument();
  RedrawRowPair(g.Row(), previous);
  // A scroll made during the silent part was not reported, so it is reported here.
  if (g.LeftCol() != left || g.TopRow() != top) DrawGrid1TopLeftChanged(&g);
}

void TReport::DrawGrid1LButtonDown(TObject *, int x, int y, bool *handled) {
  TMsgDrawGrid &g = *DrawGrid1;
  if (g.CanFocus()) g.SetFocus();
  int col = -1, row = -1;
  g.MouseToCell(x, y, col, row);
  if (col < 0 || row < 0) {
    // Tag carries the press to the later mouse events: -1 outside the cells, 0 on a title, 1 on a
    // data row. Only 1 lets DrawGrid1MouseMove start a drag.
    g.Tag = -1;
    return;
  }
  if (row < g.FixedRows()) {
    g.Tag = 0;
    SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
    *handled = false;
    return;
  }
  g.Tag = 1;
  if (row == g.Row()) SyncFrameInstrument();
  else SelectRowKeepingLeft(row);
  Activate();
}

void TReport::DrawGrid1LButtonUp(TObject *, int, int, bool *handled) {
  // A press on a row or outside the cells ends here; Tag 0, left by a title press, goes on to
  // refresh the grid, since the columns may have been resized or moved.
  if (DrawGrid1->Tag != 0) {
    DrawGrid1->Tag = 0;
    return;
  }
  *handled = false;
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  UpdateHorzScrollBar();
  DrawGrid1->Invalidate();
}

void TReport::DrawGrid1RButtonDown(TObject *, int x, int y, bool *handled) {
  *handled = false;
  TMsgDrawGrid &g = *DrawGrid1;
  int col = -1, row = -1;
  g.MouseToCell(x, y, col, row);
  if (col < 0 || row < g.FixedRows()) return;
  // The row under the pointer becomes current first, so the menu's commands act on the row that
  // was clicked.
  if (row != g.Row()) SelectRowKeepingLeft(row);
  Activate();
}

void TReport::DrawGrid1MouseMove(TObject *, TShiftState shift, int, int) {
  if (!shift.Contains(ssLeft) || DrawGrid1->Tag != 1) return;
  StartDrag();
  // StartDrag returns only when the drag is over; clearing the tag then keeps further moves of the
  // same press from starting another.
  DrawGrid1->Tag = 0;
}

void TReport::DrawGrid1DblClick(TObject *) {
  TMsgDrawGrid &g = *DrawGrid1;
  POINT at{};
  // The event brings no position, so the cell is found from the cursor's present place.
  GetCursorPos(&at);
  if (g.HandleAllocated()) ::ScreenToClient(g.Handle(), &at);
  int col = -1, row = -1;
  g.MouseToCell(at.x, at.y, col, row);
  // The limit of 128 keeps col inside columnIds_.
  if (row == 0 && col >= 0 && col < 128 && Tabs->TabIndex() >= 0) {
    const int id = columnIds_[col];
    bool futuresType = false;
    const int record = g.Row() - g.FixedRows();
    if (record >= 0 && record < rows_.Count()) {
      const int market = rows_.Rows()[record].market;
      futuresType = market < MarketCount && (MarketInfo[market].kind == 1 || MarketInfo[market].kind == 5);
    }
    // Column id 2 sorts only when the selected row's market is of kind 1 or 5; without a valid
    // selected row it doesn't sort.
    if ((futuresType || id != 2) && SortsByTitle(id)) {
      selectFirst_ = 1;
      // A second double click on the sorted column flips the direction; another column takes over
      // the direction in force.
      if (static_cast<uint32_t>(id) == Attr.sortColumn) sortDirection_ = sortDirection_ == 1 ? 0 : 1;
      else Attr.sortColumn = static_cast<uint32_t>(id);
      ++sortRequest_;
      SortRows(1);
    }
  } else if (row > 0 && rows_.Count() > 0) {
    // Control passes through DrawGrid1KeyDown first and triggers RestoreTabCursor there, so the
    // Enter that follows finds the tab cursor put back and opens the chart instead of loading
    // another tab.
    PostMessageA(g.Handle(), WM_KEYDOWN, VK_CONTROL, 0);
    PostMessageA(g.Handle(), WM_KEYDOWN, VK_RETURN, 0);
  }
}

void TReport::DrawGrid1ColumnMoved(TObject *, int from, int to) {
  const int count = DrawGrid1->ColCount();
  // Also refuses more columns than the arrays moved below are meant to hold.
  if (from < 0 || to < 0 || from >= count || to >= count || count > kMaxSchemeColumns) return;
  MoveEntry(columnIds_, from, to);
  MoveEntry(columnWidths_, from, to);
  // The view's saved columns follow only if they cover every grid column; otherwise an index could
  // lie beyond the saved entries.
  if (static_cast<uint32_t>(count) <= Attr.columnCount) MoveEntry(Attr.columns, from, to);
  // Without a block there is no scheme to follow the move.
  ColumnScheme *store = ColumnSchemeStore();
  if (currentBlock_ && store) {
    // Scheme numbers start at 1 and the store at 0, so scheme 1 is store[0]. The change goes into
    // the shared store, where other lists using the scheme will find it.
    const int n = ChooseReportScheme(*currentBlock_).scheme;
    if (n >= 1 && n <= kColumnSchemeCount) {
      ColumnScheme &scheme = store[n - 1];
      if (from < scheme.count && to < scheme.count) {
        MoveEntry(scheme.ids, from, to);
        MoveEntry(scheme.widths, from, to);
      }
    }
  }
  DrawGrid1->Invalidate();
  UpdateHorzScrollBar();
}
