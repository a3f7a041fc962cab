// The quote list's scroll bars: columns scroll by ScrollBar1 in the strip
// of tabs, rows by ScrollBar2 at the grid's right edge, both in pixels; the
// grid's own bars are off.
#include "quotelists/TReport.h"
#include "quotelists/TReportScrollBar.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

using vexon::controls::TMsgDrawGrid;

namespace {

// One flag for all quote lists: while it is set, DrawGrid1TopLeftChanged posts no rebuild.
bool g_scrollInProgress = false;

void PostRebuild() {
  // PostMessageA with a null window would post to the thread's own queue, hence the check on the
  // handle.
  if (CViewFrame *frame = ViewFrame())
    if (HWND main = frame->FrameWindow()) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}

}  // namespace

bool TReport::ScrollInProgress() { return g_scrollInProgress; }
void TReport::SetScrollInProgress(bool on) { g_scrollInProgress = on; }

// ReportScrollBarProc: a press starts a scroll that lasts until the bar lets
// the capture go.
void TReportScrollBar::WndProc(TMessage &message) {
  if (tracksPress_) {
    if (message.Msg == WM_LBUTTONDOWN) {
      // Set before the inherited handling, so that scrolling the press causes already finds the
      // flag.
      g_scrollInProgress = true;
    } else if (message.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(message.LParam) != Handle()) {
      // LParam is the window that gains the capture. Once that is another one the hold is over,
      // and a single rebuild stands for those held back.
      g_scrollInProgress = false;
      PostRebuild();
    }
  }
  vexon::controls::TVexoScrollBar::WndProc(message);
}

void TReport::BuildInputControls() {
  DrawGrid1->ScrollBars = ssNone;
  DrawGrid1->Options |= goColSizing | goColMoving | goThumbTracking;
  DrawGrid1->Tag = -1;

  Panel1 = new TPanel(ToolPanel);
  Panel1->SetParent(ToolPanel);
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(60);
  Panel1->BevelOuter = bvNone;
  Panel1->BevelInner = bvLowered;
  Panel1->SetVisible(false);
  // The horizontal bar doesn't track the press, so each column step posts its rebuild at once.
  ScrollBar1 = new TReportScrollBar(Panel1, false);
  ScrollBar1->SetParent(Panel1);
  ScrollBar1->SetKind(sbHorizontal);
  ScrollBar1->SetAlign(alClient);
  ScrollBar1->SetTabStop(false);
  ScrollBar1->SetPageSize(0);
  ScrollBar1->OnScroll = [this](TObject *s, TScrollCode code, int &pos) { ScrollBar1Scroll(s, code, pos); };

  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetAlign(alRight);
  Panel2->SetWidth(17);
  Panel2->BevelOuter = bvNone;
  Panel2->SetVisible(false);
  Panel3 = new TPanel(Panel2);
  Panel3->SetParent(Panel2);
  Panel3->SetAlign(alTop);
  Panel3->SetHeight(15);
  Panel3->BevelOuter = bvNone;
  ScrollBar2 = new TReportScrollBar(Panel2, true);
  ScrollBar2->SetParent(Panel2);
  ScrollBar2->SetKind(sbVertical);
  ScrollBar2->SetAlign(alClient);
  ScrollBar2->SetTabStop(false);
  ScrollBar2->SetPageSize(0);
  ScrollBar2->OnScroll = [this](TObject *s, TScrollCode code, int &pos) { ScrollBar2Scroll(s, code, pos); };

  // The paging and arrow keys reach the second event first here; the first
  // event runs before it, as it does for every other key.
  DrawGrid1->OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { DrawGrid1KeyDown(s, key, shift); };
  DrawGrid1->OnKeyUp = [this](TObject *s, WORD &key, TShiftState shift) { DrawGrid1KeyUp(s, key, shift); };
  DrawGrid1->OnKeyDown2 = [this](TObject *s, DWORD key, bool *handled) {
    // OnKeyDown2 brings no shift state, so it is read from the keyboard. The handler gets a copy
    // of the key, and a change it makes there doesn't reach DrawGrid1KeyDown2.
    if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) {
      WORD first = static_cast<WORD>(key);
      DrawGrid1KeyDown(s, first, ShiftFromKeyboard());
    }
    DrawGrid1KeyDown2(s, key, handled);
  };
  DrawGrid1->OnKeyUp2 = [this](TObject *s, DWORD key, bool *handled) { DrawGrid1KeyUp2(s, key, handled); };
  DrawGrid1->OnLButtonDown = [this](TObject *s, int x, int y, bool *h) { DrawGrid1LButtonDown(s, x, y, h); };
  DrawGrid1->OnLButtonUp = [this](TObject *s, int x, int y, bool *h) { DrawGrid1LButtonUp(s, x, y, h); };
  DrawGrid1->OnRButtonDown = [this](TObject *s, int x, int y, bool *h) { DrawGrid1RButtonDown(s, x, y, h); };
  DrawGrid1->OnRButtonUp = [this](TObject *s, int x, int y, bool *h) { DrawGrid1RButtonUp(s, x, y, h); };
  DrawGrid1->OnMouseMove = [this](TObject *s, TShiftState shift, int x, int y) { DrawGrid1MouseMove(s, shift, x, y); };
  DrawGrid1->OnDblClick = [this](TObject *s) { DrawGrid1DblClick(s); };
  DrawGrid1->OnColumnMoved = [this](TObject *s, int from, int to) { DrawGrid1ColumnMoved(s, from, to); };
  DrawGrid1->OnTopLeftChanged = [this](TObject *s) { DrawGrid1TopLeftChanged(s); };
  DrawGrid1->OnColWidthsChanged = [this](TObject *) { UpdateHorzScrollBar(); };

  OnResize = [this](TObject *s) { ReportFormResize(s); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  TCustomForm::OnActivate = [this](TObject *s) { FormActivate(s); };
  Tabs->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { TabsMouseDown(s, b, sh, x, y); };
}

// --- pixel sums --------------------------------------------------------------
// In the grid's pixels: a row or a column is followed by its grid line.

namespace {

int RowPitch(const TCustomGrid &g) { return g.DefaultRowHeight() + g.GridLineWidth(); }
int ColPitch(const TCustomGrid &g, int c) { return g.ColWidths(c) + g.GridLineWidth(); }

}  // namespace

int TReport::FixedColumnsWidth() const {
  int w = 0;
  for (int c = 0; c < DrawGrid1->FixedCols(); ++c) w += ColPitch(*DrawGrid1, c);
  return w;
}

// The columns from the left column to the last.
int TReport::ScrollColumnsWidth() const {
  int w = 0;
  for (int c = DrawGrid1->LeftCol(); c < DrawGrid1->ColCount(); ++c) w += ColPitch(*DrawGrid1, c);
  return w;
}

int TReport::FixedRowsHeight() const { return DrawGrid1->FixedRows() * RowPitch(*DrawGrid1); }

int TReport::VisibleRowsHeight() const {
  const int h = DrawGrid1->DefaultRowHeight(), top = DrawGrid1->TopRow(), visible = DrawGrid1->VisibleRowCount();
  int sum = visible * RowPitch(*DrawGrid1);
  const int row = DrawGrid1->Row();
  // The current row is taller by RowFactor(), which counts only while it is in view: 10 rows of 20
  // with a line of 1 and a factor of 1.5 give 210 + 10 = 220.
  if (row >= top && row < top + visible) sum += static_cast<int>((RowFactor() - 1) * h);
  return sum;
}

namespace {

// Summed widths of the scrolling columns before `column`.
int WidthBefore(const TCustomGrid &grid, int column) {
  // The first scrolling column gives 0; ColCount() gives the width of all scrolling columns.
  int w = 0;
  for (int c = grid.FixedCols(); c < column && c < grid.ColCount(); ++c) w += ColPitch(grid, c);
  return w;
}

void SetBar(TScrollBar &bar, int max, int page, int position) {
  // The old page is cut to 1 first so that it can't limit the new range, and the position is set
  // again once the real page is in.
  bar.SetPageSize(1);
  bar.SetParams(position, 0, max < 0 ? 0 : max);
  bar.SetPageSize(page);
  bar.SetPosition(position);
}

}  // namespace

// --- layout --------------------------------------------------------------------

void TReport::UpdateVertScrollBar() {
  TMsgDrawGrid &g = *DrawGrid1;
  const int h = RowPitch(g);
  const int fixed = g.FixedRows();
  const int height = g.ClientHeight();
  if (h > 0 && g.TopRow() > fixed) {
    // Room left under the last row, as after the window grew, is filled by moving the rows down:
    // with a pitch of 21 and 50 pixels free, the top row goes back by 2, but not past the first
    // scrolling row.
    const int free = height - VisibleRowsHeight() - FixedRowsHeight();
    if (free >= h) {
      const int top = g.TopRow() - free / h;
      g.SetTopRow(top < fixed ? fixed : top);
    }
  }
  const int a = height - FixedRowsHeight();
  if (h > 0 && g.RowCount() - g.VisibleRowCount() != fixed && a > 0) {
    Panel2->SetVisible(true);
    const double t = (RowFactor() - 1) * g.DefaultRowHeight() + static_cast<double>(g.RowCount() - fixed) * h;
    int d = static_cast<int>(t);
    if (a < d) d = a / h * h;
    // `e` pads the range so that the last page begins on a row's edge. 100 rows of pitch 21 in 430
    // pixels, factor 1: d = 420, e = 10, the maximum is 2109, and the furthest position 2109 - 430
    // + 1 = 1680 is 80 rows down, with the last 20 in view.
    const int e = d == 0 ? a - h : a - d;
    SetBar(*ScrollBar2, static_cast<int>(t + e) - 1, a, (g.TopRow() - fixed) * h);
  } else {
    Panel2->SetVisible(false);
  }
}

namespace {

// The horizontal bar of both layouts; false when every column fits.
bool LayHorzBar(TCustomGrid &g, TScrollBar &bar, int fixedWidth) {
  const int a = g.ClientWidth() - fixedWidth;
  if (g.ColCount() - g.VisibleColCount() == g.FixedCols() || a <= 0) return false;
  const int last = g.ColCount() - 1;
  int s = 0;
  // Sums the whole columns that fit, from the last one back. If not even that one fits, `s` is 0
  // and the range is set so that it can still become the left column.
  for (int c = last; c >= g.FixedCols() && s + ColPitch(g, c) <= a; --c) s += ColPitch(g, c);
  int e = s == 0 ? a - ColPitch(g, last) : a - s;
  e += WidthBefore(g, g.ColCount());
  SetBar(bar, e - 1, a, WidthBefore(g, g.LeftCol()));
  return true;
}

}  // namespace

void TReport::UpdateHorzScrollBar() {
  TMsgDrawGrid &g = *DrawGrid1;
  while (g.LeftCol() > g.FixedCols() &&
         g.ClientWidth() >= ScrollColumnsWidth() + FixedColumnsWidth() + ColPitch(g, g.LeftCol() - 1)) {
    const int before = g.LeftCol();
    g.SetLeftCol(before - 1);
    // A left column that refuses to move would keep the loop going for ever.
    if (g.LeftCol() == before) break;
  }
  Panel1->SetVisible(LayHorzBar(g, *ScrollBar1, FixedColumnsWidth()));
}

// The same sums as UpdateVertScrollBar, but the top row isn't touched: setting it here would raise
// this event again.
void TReport::DrawGrid1TopLeftChanged(TObject *) {
  TMsgDrawGrid &g = *DrawGrid1;
  const int fixed = g.FixedRows();
  const int a = g.ClientHeight() - FixedRowsHeight();
  const int h = RowPitch(g);
  if (h > 0 && g.RowCount() - g.VisibleRowCount() != fixed && a > 0) {
    Panel2->SetVisible(true);
    const int b = (g.RowCount() - fixed) * h;
    const int c = a < b ? h * (a / h) : b;
    const int d = c == 0 ? a - h : a - c;
    SetBar(*ScrollBar2, static_cast<int>(g.DefaultRowHeight() * (RowFactor() - 1) + b + d) - 1, a, (g.TopRow() - fixed) * h);
  } else {
    Panel2->SetVisible(false);
  }
  Panel1->SetVisible(LayHorzBar(g, *ScrollBar1, FixedColumnsWidth()));
  // While the vertical bar is held the post waits; TReportScrollBar sends one on release.
  if (!g_scrollInProgress) PostRebuild();
}

// --- the bars' events ------------------------------------------------------------

void TReport::ScrollBar1Scroll(TObject *, TScrollCode code, int &position) {
  TMsgDrawGrid &g = *DrawGrid1;
  // Codes after scTrack, such as scEndScroll, move nothing: the thumb stays where it is.
  if (code > scTrack) {
    position = ScrollBar1->Position();
    return;
  }
  const int left = g.LeftCol();
  switch (code) {
    case scLineDown:
    case scPageDown:
      // A line and a page both move one column, and only while columns remain hidden to the right.
      if (g.VisibleColCount() + left < g.ColCount()) g.SetLeftCol(left + 1);
      break;
    case scPosition:
    case scTrack: {
      int c = g.FixedCols(), before = 0;
      for (; c < g.ColCount() - 1; ++c) {
        // Picks the first column whose middle is at or past the position: with pitches of 80,
        // position 40 stays at the first column and 50 goes to the second.
        if (before + ColPitch(g, c) / 2 >= position) break;
        before += ColPitch(g, c);
      }
      if (c != left) g.SetLeftCol(c);
      break;
    }
    default:
      if (left > g.FixedCols()) g.SetLeftCol(left - 1);
      break;
  }
  // During a drag the thumb follows the mouse; afterwards it snaps to the left column's edge and
  // the grid gets the focus.
  if (code == scTrack) return;
  position = WidthBefore(g, g.LeftCol());
  if (g.CanFocus()) g.SetFocus();
  Activate();
}

void TReport::ScrollBar2Scroll(TObject *, TScrollCode code, int &position) {
  TMsgDrawGrid &g = *DrawGrid1;
  if (code > scTrack) {
    position = ScrollBar2->Position();
    return;
  }
  const int top = g.TopRow(), fixed = g.FixedRows(), visible = g.VisibleRowCount(), rows = g.RowCount();
  const int h = RowPitch(g) > 0 ? RowPitch(g) : 1;
  int to = top;
  switch (code) {
    case scLineUp:
      if (top > fixed) to = top - 1;
      break;
    case scLineDown:
      if (visible + top < rows) to = top + 1;
      break;
    case scPageUp: to = top - visible < fixed ? fixed : top - visible; break;
    // The last page stays full: with 101 rows, 20 visible and the top at 70, 90 is past 81, so 81
    // is taken.
    case scPageDown: to = top + visible < rows - visible ? top + visible : rows - visible; break;
    default: {
      // Rounds to the nearest row: pitch 21, position 50 gives (50 + 10) / 21 = 2 rows below the
      // first scrolling one.
      const int at = (position + h / 2) / h + fixed;
      to = at < rows - 1 ? at : rows - 1;
      break;
    }
  }
  if (to != top) g.SetTopRow(to);
  if (code == scTrack) return;
  position = (g.TopRow() - fixed) * h;
  if (g.CanFocus()) g.SetFocus();
  Activate();
}

// --- the form's events -----------------------------------------------------------

void TReport::ReportFormResize(TObject *sender) {
  FormResize(sender);
  if (!DrawGrid1 || !ScrollBar1) return;
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
}

void TReport::FormActivate(TObject *) {
  // A control that is hidden or disabled can't take the focus, and SetFocus would raise an
  // exception.
  if (DrawGrid1->CanFocus()) DrawGrid1->SetFocus();
}
