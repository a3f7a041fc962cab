/*
 * Implements a scrolling cell grid, its in-place editor and a grid that stores a text per cell.
 * Input arrives in the grid's Dispatch, which turns mouse, key and scroll messages into calls to
 * FocusCell or SetTopLeft; these clamp the target, update the current cell or the scroll origin
 * and invalidate. Painting and hit testing both derive pixel positions from the same widths,
 * heights and scroll origin, with one extra pixel after each cell for the grid line. The editor is
 * a child window that writes back through SetEditText to whatever cell is current, so it has to be
 * closed before the current cell changes.
 */
#include "platform/vcl/Grids.h"

#include "platform/win/WinPaint.h"

#include <algorithm>

#include "platform/win/WinCtlStd.h"
#include "platform/win/WinInput.h"

namespace {

// Pixels on either side of a divider that still grab it: with the divider at x = 64, points 61 to
// 67 count.
constexpr int kSizingGrip = 3;
// Scroll codes as the window system numbers them.
constexpr WORD kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5;

// Posted to the grid itself: open the always-shown editor.
constexpr UINT kGridShowEditor = CM_BASE + 0x101;

}  // namespace

// --- in-place editor -------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomGrid *grid) : TCustomControl(grid), grid_(grid) {
  SetTabStop(true);
  SetColor(clWindow);
}

void TInplaceEdit::CreateParams(TCreateParams &params) {
  TCustomControl::CreateParams(params);
  params.WinClassName = "TInplaceEdit";
}

void TInplaceEdit::Dispatch(TMessage &message) {
  switch (message.Msg) {
    case WM_KEYDOWN: {
      const WORD key = static_cast<WORD>(message.WParam);
      // Enter and Escape differ only in whether the text is stored; an ordinary editor closes
      // either way.
      if (key == VK_RETURN || key == VK_ESCAPE) {
        // An editor that is always shown keeps or drops the text and stays.
        if (grid_->AlwaysEditing()) {
          if (key == VK_RETURN) grid_->SetEditText(grid_->col_, grid_->row_, Caption());
          else SetCaption(grid_->GetEditText(grid_->col_, grid_->row_));
          grid_->Invalidate();
          Invalidate();
          return;
        }
        grid_->HideEditor(key == VK_RETURN);
        return;
      }
      // The text is stored before the grid moves, since HideEditor writes to the current cell.
      // With an always-shown editor, FocusCell then opens it again over the new cell.
      if (key == VK_UP || key == VK_DOWN || key == VK_TAB) {
        grid_->HideEditor(true);
        grid_->KeyDown(key);
        return;
      }
      break;
    }
    case WM_CHAR: {
      TWinControl::Dispatch(message);  // OnKeyPress may drop the key
      const auto ch = static_cast<unsigned char>(message.WParam);
      // Enter, Escape and Tab were already acted on as key presses; without this test their
      // characters would be added to the text.
      if (ch == 0 || ch == '\r' || ch == 27 || ch == '\t') return;
      std::string text = Caption();
      if (ch == '\b') {
        // A double-byte character goes as one.
        if (!text.empty()) {
          // Walks from the start because a trail byte may also lie in the lead-byte range, so the
          // last character can't be found from the end. For the bytes 41 D6 D0, `last` goes 0,
          // then 1, and erasing from 1 leaves 41. A lead byte with nothing after it counts as one
          // byte.
          size_t i = 0, last = 0;
          while (i < text.size()) {
            last = i;
            i += static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
          }
          text.erase(last);
        }
      } else {
        text.push_back(static_cast<char>(ch));
      }
      SetCaption(text);
      Invalidate();
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(message);
}

// The whole editor is redrawn from the caption. Typing and Backspace work only at the end of the
// text, so the caret is just a line drawn after its measured width.
void TInplaceEdit::Paint() {
  RECT r = ClientRect();
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(r);
  canvas_.Font()->Assign(Font());
  canvas_.Brush()->SetStyle(bsClear);
  const SIZE s = canvas_.TextExtent(Caption());
  // Centred vertically: a text 12 pixels high in a 24-pixel editor starts at y = 6.
  canvas_.TextOut(2, (r.bottom - s.cy) / 2, Caption());
  // The caret at the end of the text.
  canvas_.Pen()->SetColor(clWindowText);
  canvas_.MoveTo(2 + s.cx, 2);
  canvas_.LineTo(2 + s.cx, r.bottom - 2);
}

// --- grid ------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent *AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  width_ = 320;
  height_ = 120;
}

TCustomGrid::~TCustomGrid() { BeginDestroy(); }

void TCustomGrid::CreateParams(TCreateParams &params) {
  TCustomControl::CreateParams(params);
  params.WinClassName = "TDrawGrid";
  // ScrollBars is read here, while the window's parameters are filled in; UpdateScrollBars later
  // goes by the style the window really has.
  if (ScrollBars == ssVertical || ScrollBars == ssBoth) params.Style |= WS_VSCROLL;
  if (ScrollBars == ssHorizontal || ScrollBars == ssBoth) params.Style |= WS_HSCROLL;
}

// Keeps at least one scrolling column: with one fixed column, asking for 0 gives 2. The current
// and leftmost columns are pulled back inside the new count. Widths set for columns beyond it stay
// in the map and apply again if the grid grows.
void TCustomGrid::SetColCount(int n) {
  colCount_ = std::max(n, fixedCols_ + 1);
  col_ = std::min(col_, colCount_ - 1);
  leftCol_ = std::min(leftCol_, colCount_ - 1);
  Invalidate();
}

void TCustomGrid::SetRowCount(int n) {
  rowCount_ = std::max(n, fixedRows_ + 1);
  row_ = std::min(row_, rowCount_ - 1);
  topRow_ = std::min(topRow_, rowCount_ - 1);
  Invalidate();
}

// The upper limit leaves one column to scroll, and colCount_ is at least 1, so the clamp's bounds
// are in order. The scroll origin and current cell are only pushed up out of the fixed area;
// lowering the fixed count leaves them where they are.
void TCustomGrid::SetFixedCols(int n) {
  fixedCols_ = std::clamp(n, 0, colCount_ - 1);
  leftCol_ = std::max(leftCol_, fixedCols_);
  col_ = std::max(col_, fixedCols_);
  Invalidate();
}

void TCustomGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, rowCount_ - 1);
  topRow_ = std::max(topRow_, fixedRows_);
  row_ = std::max(row_, fixedRows_);
  Invalidate();
}

// Drops the widths set for single columns, so every column takes the new default. ColWidthsChanged
// is called even if the value is the same.
void TCustomGrid::SetDefaultColWidth(int w) {
  defaultColWidth_ = std::max(0, w);
  colWidths_.clear();
  Invalidate();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = std::max(0, h);
  rowHeights_.clear();
  Invalidate();
}

int TCustomGrid::ColWidths(int col) const {
  const auto it = colWidths_.find(col);
  return it == colWidths_.end() ? defaultColWidth_ : it->second;
}

void TCustomGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  // Read before the write so that the clamped result can be compared; a drag step that leaves the
  // width alone doesn't notify.
  const int old = ColWidths(col);
  colWidths_[col] = std::max(0, width);
  Invalidate();
  if (ColWidths(col) != old) ColWidthsChanged();
}

int TCustomGrid::RowHeights(int row) const {
  const auto it = rowHeights_.find(row);
  return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

void TCustomGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= rowCount_) return;
  rowHeights_[row] = std::max(0, height);
  Invalidate();
}

// Adds up the fixed columns, then those from leftCol_ on. With 64-pixel columns, one of them
// fixed, and leftCol_ = 3, column 0 is at 0, column 3 at 65, column 4 at 130, and column 2,
// scrolled away, gives -1. Columns past the right edge still get their position, so callers
// compare it with the client width themselves.
int TCustomGrid::ColLeft(int col) const {
  int x = 0;
  for (int c = 0; c < fixedCols_; ++c) {
    if (c == col) return x;
    x += ColWidths(c) + 1;
  }
  if (col < leftCol_) return -1;
  for (int c = leftCol_; c < col; ++c) x += ColWidths(c) + 1;
  return x;
}

int TCustomGrid::RowTop(int row) const {
  int y = 0;
  for (int r = 0; r < fixedRows_; ++r) {
    if (r == row) return y;
    y += RowHeights(r) + 1;
  }
  if (row < topRow_) return -1;
  for (int r = topRow_; r < row; ++r) y += RowHeights(r) + 1;
  return y;
}

// The client size is asked once: it is a window query, not a field.
int TCustomGrid::VisibleColCount() const {
  // Counts columns whose cell fits whole; the grid line after the last one may be cut off. In a
  // client width of 320 with the default columns, cells end at 129, 194, 259 and 324, so the
  // result is 3.
  const int width = ClientWidth();
  int x = ColLeft(leftCol_), n = 0;
  for (int c = leftCol_; c < colCount_ && x + ColWidths(c) <= width; ++c, ++n) x += ColWidths(c) + 1;
  return n;
}

int TCustomGrid::VisibleRowCount() const {
  const int height = ClientHeight();
  int y = RowTop(topRow_), n = 0;
  for (int r = topRow_; r < rowCount_ && y + RowHeights(r) <= height; ++r, ++n) y += RowHeights(r) + 1;
  return n;
}

// The rectangle leaves out the grid line to the right and below. A cell cut by the client edge is
// returned at full size, while one scrolled away or starting past the edge gives the empty
// rectangle.
RECT TCustomGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= colCount_ || ARow < 0 || ARow >= rowCount_) return RECT{};
  const int x = ColLeft(ACol), y = RowTop(ARow);
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return RECT{};
  return RECT{x, y, x + ColWidths(ACol), y + RowHeights(ARow)};
}

// A grid line belongs to the cell on its left or above it: with a 64-pixel first column, x = 64 is
// still column 0. Columns and rows hidden by scrolling report -1 and are skipped; once a start
// lies past the point the search ends. A hit needs both a column and a row.
void TCustomGrid::MouseToCell(int x, int y, int &ACol, int &ARow) const {
  ACol = ARow = -1;
  for (int c = 0; c < colCount_; ++c) {
    const int left = ColLeft(c);
    if (left < 0) continue;
    if (left > x) break;
    if (x < left + ColWidths(c) + 1) {
      ACol = c;
      break;
    }
  }
  for (int r = 0; r < rowCount_; ++r) {
    const int top = RowTop(r);
    if (top < 0) continue;
    if (top > y) break;
    if (y < top + RowHeights(r) + 1) {
      ARow = r;
      break;
    }
  }
  if (ACol < 0 || ARow < 0) ACol = ARow = -1;
}

// All scrolling ends here, so callers may pass positions out of range. When nothing changes it
// returns before the editor is closed or the event is raised. An open editor sits at the old pixel
// position, so its text is stored and it is hidden; only an always-shown one is opened again,
// placed by the new origin.
void TCustomGrid::SetTopLeft(int top, int left) {
  top = std::clamp(top, fixedRows_, rowCount_ - 1);
  left = std::clamp(left, fixedCols_, colCount_ - 1);
  if (top == topRow_ && left == leftCol_) return;
  topRow_ = top;
  leftCol_ = left;
  const bool editing = EditorMode();
  if (editing) HideEditor(true);
  Invalidate();
  UpdateScrollBars();
  if (editing && AlwaysEditing()) ShowEditor();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::SetTopRow(int row) { SetTopLeft(row, leftCol_); }
void TCustomGrid::SetLeftCol(int col) { SetTopLeft(topRow_, col); }

void TCustomGrid::ScrollIntoView(int col, int row) {
  int top = topRow_, left = leftCol_;
  const int width = ClientWidth(), height = ClientHeight();
  if (row >= fixedRows_) {
    // A row above the view becomes the top one. For a row below, the top advances until the fixed
    // rows and everything from top to row fit, or the row itself is on top. With 24-pixel rows,
    // one fixed, and a height of 120, reaching row 4 from top 1 needs 124 pixels, so top becomes
    // 2, which needs 99. The -1 leaves out the last grid line.
    if (row < top) top = row;
    while (top < row) {
      int y = 0;
      for (int r = 0; r < fixedRows_; ++r) y += RowHeights(r) + 1;
      for (int r = top; r <= row; ++r) y += RowHeights(r) + 1;
      if (y - 1 <= height) break;
      ++top;
    }
  }
  if (col >= fixedCols_) {
    if (col < left) left = col;
    while (left < col) {
      int x = 0;
      for (int c = 0; c < fixedCols_; ++c) x += ColWidths(c) + 1;
      for (int c = left; c <= col; ++c) x += ColWidths(c) + 1;
      if (x - 1 <= width) break;
      ++left;
    }
  }
  SetTopLeft(top, left);
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

// Moves the current cell, clamped to the scrolling area, so a step past the edge ends in the early
// return without asking OnSelectCell. The handler can refuse the move before anything has changed.
void TCustomGrid::FocusCell(int col, int row, bool) {
  col = std::clamp(col, fixedCols_, colCount_ - 1);
  row = std::clamp(row, fixedRows_, rowCount_ - 1);
  if (col == col_ && row == row_) return;
  if (!SelectCell(col, row)) return;
  // Noted before the editor is hidden. The Focused() part covers an editor that its own Up, Down
  // or Tab handling has just closed, handing the focus back to the grid.
  const bool editing = EditorMode() || (AlwaysEditing() && Focused());
  // Must come before col_ and row_ change, or the text would land in the new cell.
  if (EditorMode()) HideEditor(true);
  col_ = col;
  row_ = row;
  ScrollIntoView(col, row);
  Invalidate();
  // An always-shown editor moves with the current cell.
  if (editing && AlwaysEditing() && !EditorMode()) ShowEditor();
}

bool TCustomGrid::AlwaysEditing() const {
  return (Options & goEditing) && (Options & goAlwaysShowEditor) && !(Options & goRowSelect);
}

void TCustomGrid::ShowEditor() {
  if (!(Options & goEditing) || (Options & goRowSelect)) return;
  // Created on first use with the grid as owner and parent, then reused; each opening gives it the
  // current cell's bounds and text again.
  if (!editor_) {
    editor_ = new TInplaceEdit(this);
    editor_->SetParent(this);
  }
  const RECT r = CellRect(col_, row_);
  editor_->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  editor_->SetCaption(GetEditText(col_, row_));
  editor_->Show();
  editor_->SetFocus();
}

// Does nothing when no editor is showing. `keep` decides whether the text is stored; the focus
// then goes back to the grid so that keys keep working there.
void TCustomGrid::HideEditor(bool keep) {
  if (!EditorMode()) return;
  if (keep) SetEditText(col_, row_, editor_->Text());
  editor_->Hide();
  if (CanFocus()) SetFocus();
  Invalidate();
}

void TCustomGrid::SetEditorMode(bool on) {
  if (on) ShowEditor();
  else HideEditor(true);
}

bool TCustomGrid::WantsKey(WORD key) const {
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || (key == VK_TAB && (Options & goTabs)) ||
         (key == VK_RETURN && (Options & goEditing));
}

// Also called by the editor for the keys it passes on. Targets are not range-checked here because
// FocusCell clamps them: paging down by 4 from row 3 of 5 lands on row 4. A page is at least 1, so
// paging still moves when no whole row fits.
void TCustomGrid::KeyDown(WORD key) {
  const int page = std::max(1, VisibleRowCount());
  switch (key) {
    case VK_UP: FocusCell(col_, row_ - 1, true); break;
    case VK_DOWN: FocusCell(col_, row_ + 1, true); break;
    // With goRowSelect the cell stays put, so FocusCell returns at once and the key scrolls by one
    // column instead.
    case VK_LEFT: FocusCell(Options & goRowSelect ? col_ : col_ - 1, row_, true); if (Options & goRowSelect) SetLeftCol(leftCol_ - 1); break;
    case VK_RIGHT: FocusCell(Options & goRowSelect ? col_ : col_ + 1, row_, true); if (Options & goRowSelect) SetLeftCol(leftCol_ + 1); break;
    case VK_PRIOR: FocusCell(col_, row_ - page, true); break;
    case VK_NEXT: FocusCell(col_, row_ + page, true); break;
    case VK_HOME: FocusCell(fixedCols_, row_, true); break;
    case VK_END: FocusCell(colCount_ - 1, row_, true); break;
    case VK_TAB: FocusCell(col_ + 1, row_, true); break;
    case VK_RETURN:
    case VK_F2: ShowEditor(); break;
    default: break;
  }
}

// The column whose right divider in a fixed row lies under the point.
int TCustomGrid::SizingColumnAt(int x, int y) const {
  // Only the fixed rows' band counts: with one 24-pixel fixed row that is y up to 24, its grid
  // line included.
  if (!(Options & goColSizing) || fixedRows_ == 0 || y >= RowTop(fixedRows_ - 1) + RowHeights(fixedRows_ - 1) + 1) return -1;
  for (int c = 0; c < colCount_; ++c) {
    const int left = ColLeft(c);
    if (left < 0) continue;
    const int right = left + ColWidths(c);
    if (x >= right - kSizingGrip && x <= right + kSizingGrip) return c;
    // Tested after the grip, so a column narrower than the grip can still be caught from just left
    // of it.
    if (left > x) break;
  }
  return -1;
}

void TCustomGrid::Dispatch(TMessage &message) {
  // Read as signed values, since a captured drag can go left of or above the client area. They
  // have meaning only for the client mouse messages below.
  const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  switch (message.Msg) {
    case WM_LBUTTONDOWN: {
      if (CanFocus() && !Focused() && !EditorMode()) SetFocus();
      // Tried before column moving, which starts in the same fixed row, so a press near a divider
      // sizes. The capture keeps the drag coming when the pointer leaves the window.
      if (const int c = SizingColumnAt(x, y); c >= 0) {
        sizing_ = c;
        sizingStart_ = x;
        sizingWidth_ = ColWidths(c);
        SetCapture(handle_);
        break;
      }
      int col = -1, row = -1;
      MouseToCell(x, y, col, row);
      if ((Options & goColMoving) && row >= 0 && row < fixedRows_ && col >= fixedCols_) {
        moving_ = col;
        SetCapture(handle_);
        break;
      }
      if (col >= fixedCols_ && row >= fixedRows_) {
        // Taken before FocusCell changes the current cell: the first click on a cell selects it
        // and a further click opens the editor.
        const bool same = col == col_ && row == row_;
        FocusCell(col, row, true);
        if (same && (Options & goEditing)) ShowEditor();
      }
      break;
    }
    case WM_LBUTTONDBLCLK: {
      int col = -1, row = -1;
      MouseToCell(x, y, col, row);
      if (col == col_ && row == row_) ShowEditor();
      break;
    }
    case WM_NCLBUTTONDOWN:
      // A press on a scroll bar takes the focus; the bar itself is the frame's.
      if (message.WParam == static_cast<WPARAM>(HTVSCROLL) || message.WParam == static_cast<WPARAM>(HTHSCROLL))
        if (CanFocus() && !Focused() && !EditorMode()) SetFocus();
      break;
    case WM_MOUSEMOVE:
      // Measured from where the drag began, so steps don't add up errors: 64 wide, pressed at 65
      // and now at 85, gives 84. The minimum of 1 keeps a drag from closing the column to nothing.
      if (sizing_ >= 0) SetColWidths(sizing_, std::max(1, sizingWidth_ + x - sizingStart_));
      break;
    case WM_LBUTTONUP:
      if (sizing_ >= 0) {
        sizing_ = -1;
        ReleaseCapture();
      }
      if (moving_ >= 0) {
        // Copied so that the drag state is cleared before the capture is released and the column
        // moves.
        const int from = moving_;
        moving_ = -1;
        ReleaseCapture();
        // The column under the release point, judged by x alone so that a
        // release above or below the grid still counts.
        int to = -1, row = -1;
        // The top of the first scrolling row is used as y because MouseToCell reports no column
        // when the row misses. A release over a fixed column or past the last one moves nothing.
        MouseToCell(x, RowTop(topRow_) >= 0 ? RowTop(topRow_) : 0, to, row);
        if (to >= fixedCols_ && to != from) MoveColumn(from, to);
      }
      break;
    case WM_SETCURSOR: {
      // The message carries no position, so the pointer is asked for and converted to client
      // coordinates. Returning with a TRUE result keeps the sizing cursor from being replaced by
      // later handling.
      POINT p{};
      GetCursorPos(&p);
      p = ScreenToClient(p);
      if (sizing_ >= 0 || SizingColumnAt(p.x, p.y) >= 0) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        message.Result = TRUE;
        return;
      }
      break;
    }
    case WM_KEYDOWN: {
      WORD key = static_cast<WORD>(message.WParam);
      // The key handler goes first; when it reports the key as used, the grid does not act on it.
      if (DoKeyDown(key, message.LParam)) return;
      KeyDown(key);
      return;
    }
    case WM_SETFOCUS:
      TCustomControl::Dispatch(message);
      // Opened once the focus has settled: a focus moved inside the focus
      // change would not hold.
      if (AlwaysEditing() && !EditorMode() && handle_)
        PostMessageA(handle_, kGridShowEditor, 0, 0);
      return;
    case kGridShowEditor:
      // Tested again because the focus or the options may have changed while the message was
      // waiting.
      if (AlwaysEditing() && Focused() && !EditorMode()) ShowEditor();
      return;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool vertical = message.Msg == WM_VSCROLL;
      // Positions are row or column indexes, matching the range set in UpdateScrollBars, and
      // SetTopLeft clamps the result. Without goThumbTracking a thumb drag leaves `to` at the
      // present position, and the view moves only when the thumb is released.
      const int page = std::max(1, vertical ? VisibleRowCount() : VisibleColCount());
      const int at = vertical ? topRow_ : leftCol_;
      int to = at;
      switch (LOWORD(message.WParam)) {
        case kLineUp: to = at - 1; break;
        case kLineDown: to = at + 1; break;
        case kPageUp: to = at - page; break;
        case kPageDown: to = at + page; break;
        case kThumbTrack:
          if (!(Options & goThumbTracking)) break;
          to = static_cast<SHORT>(HIWORD(message.WParam));
          break;
        case kThumbPosition: to = static_cast<SHORT>(HIWORD(message.WParam)); break;
        default: break;
      }
      if (vertical) SetTopRow(to);
      else SetLeftCol(to);
      return;
    }
    // One row for each wheel step of 120, up for a positive delta: -240 scrolls two rows down. A
    // delta smaller than 120 divides to zero and scrolls nothing.
    case WM_MOUSEWHEEL: SetTopRow(topRow_ - static_cast<SHORT>(HIWORD(message.WParam)) / 120); return;
    default: break;
  }
  TCustomControl::Dispatch(message);
}

// Draws the fixed rows, then those from topRow_ until the client's bottom, and each row's columns
// likewise, advancing by size plus one just as ColLeft and RowTop do. Setters that only
// invalidate, such as SetRowCount, rely on this paint to bring the scroll bars up to date.
void TCustomGrid::Paint() {
  const RECT client = ClientRect();
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(client);
  canvas_.Font()->Assign(Font());
  auto drawRow = [&](int r, int y) {
    auto drawCol = [&](int c, int x) {
      const RECT cell{x, y, x + ColWidths(c), y + RowHeights(r)};
      const bool fixed = c < fixedCols_ || r < fixedRows_;
      TGridDrawState state = fixed ? gdFixed : 0;
      // Fixed cells are never marked selected or focused. With goRowSelect the whole row is
      // selected, yet only the current cell can have the focus mark.
      if (!fixed && r == row_ && (c == col_ || (Options & goRowSelect))) state |= gdSelected;
      if (!fixed && r == row_ && c == col_ && Focused()) state |= gdFocused;
      DrawCell(c, r, cell, state);
      const bool vert = fixed ? (Options & goFixedVertLine) : (Options & goVertLine);
      const bool horz = fixed ? (Options & goFixedHorzLine) : (Options & goHorzLine);
      canvas_.Pen()->SetColor(fixed ? clBlack : clSilver);
      if (vert) {
        canvas_.MoveTo(cell.right, cell.top);
        // LineTo leaves out its end point, so the extra pixel fills the corner where the two grid
        // lines meet.
        canvas_.LineTo(cell.right, cell.bottom + 1);
      }
      if (horz) {
        canvas_.MoveTo(cell.left, cell.bottom);
        canvas_.LineTo(cell.right + 1, cell.bottom);
      }
    };
    int x = 0;
    for (int c = 0; c < fixedCols_ && x < client.right; ++c) drawCol(c, x), x += ColWidths(c) + 1;
    for (int c = leftCol_; c < colCount_ && x < client.right; ++c) drawCol(c, x), x += ColWidths(c) + 1;
  };
  int y = 0;
  for (int r = 0; r < fixedRows_ && y < client.bottom; ++r) drawRow(r, y), y += RowHeights(r) + 1;
  for (int r = topRow_; r < rowCount_ && y < client.bottom; ++r) drawRow(r, y), y += RowHeights(r) + 1;
  // The thumbs follow the scrolled position.
  UpdateScrollBars();
}

// The handler runs after the default background, so it paints on top with the font colour already
// chosen. That colour is set for each cell; otherwise the highlight text colour would carry over
// to the next one. Without DefaultDrawing the handler draws everything.
void TCustomGrid::DrawCell(int ACol, int ARow, RECT rect, TGridDrawState state) {
  if (DefaultDrawing) {
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(state & gdFixed ? FixedColor : state & gdSelected ? clHighlight : Color());
    canvas_.FillRect(rect);
    canvas_.Font()->SetColor(state & gdSelected ? clHighlightText : Font()->Color());
    if (state & gdFocused) canvas_.DrawFocusRect(rect);
  }
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, rect, state);
}

// --- string grid -----------------------------------------------------------

std::string TStringGrid::Cells(int ACol, int ARow) const {
  const auto it = cells_.find({ACol, ARow});
  return it == cells_.end() ? std::string() : it->second;
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string &text) {
  if (ACol < 0 || ARow < 0) return;
  // Empty text removes the entry, so the map holds only cells with text, and Cells gives an empty
  // string for the rest. Indexes past the present counts are accepted and show up if the grid
  // grows.
  if (text.empty()) cells_.erase({ACol, ARow});
  else cells_[{ACol, ARow}] = text;
  const RECT r = CellRect(ACol, ARow);
  // Only the changed cell is repainted, and only when the window exists and the cell is in view.
  if (handle_ && r.right > r.left) InvalidateRect(handle_, &r, TRUE);
}

void TStringGrid::DrawCell(int ACol, int ARow, RECT rect, TGridDrawState state) {
  if (DefaultDrawing) {
    // The inherited call must come first, as it fills the background that the text is drawn over.
    TDrawGrid::DrawCell(ACol, ARow, rect, state);
    if (OnDrawCell) return;  // the handler drew the cell
    const std::string text = Cells(ACol, ARow);
    if (!text.empty()) {
      canvas_.Brush()->SetStyle(bsClear);
      // Inset by 2 pixels, the same left margin the editor uses, so text doesn't shift sideways
      // when editing starts.
      RECT t{rect.left + 2, rect.top, rect.right - 2, rect.bottom};
      DrawTextA(canvas_.Handle(), text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    return;
  }
  TDrawGrid::DrawCell(ACol, ARow, rect, state);
}

// Moving 1 to 3 maps 1 to 3, 2 to 1 and 3 to 2; moving 3 to 1 maps 3 to 1, 1 to 2 and 2 to 3.
// Others keep their place. No two columns get the same index, which the maps rebuilt with it
// depend on.
int TCustomGrid::MovedIndex(int c, int from, int to) {
  if (c == from) return to;
  if (from < to && c > from && c <= to) return c - 1;
  if (to < from && c >= to && c < from) return c + 1;
  return c;
}

void TCustomGrid::MoveColumn(int from, int to) {
  if (from < 0 || to < 0 || from >= colCount_ || to >= colCount_ || from == to) return;
  // Done before the event, so a handler already sees the new order.
  ColumnMoved(from, to);
  if (OnColumnMoved) OnColumnMoved(this, from, to);
}

void TCustomGrid::ColumnMoved(int from, int to) {
  // Built as a new map, since changing keys in place could overwrite a width not yet moved. The
  // current cell follows its column.
  std::map<int, int> widths;
  for (const auto &[c, w] : colWidths_) widths[MovedIndex(c, from, to)] = w;
  colWidths_ = std::move(widths);
  col_ = MovedIndex(col_, from, to);
  Invalidate();
}

// Texts move to their new column in the same row; the inherited part then moves the widths and the
// current column.
void TStringGrid::ColumnMoved(int from, int to) {
  std::map<std::pair<int, int>, std::string> cells;
  for (auto &[at, text] : cells_) cells[{MovedIndex(at.first, from, to), at.second}] = std::move(text);
  cells_ = std::move(cells);
  TDrawGrid::ColumnMoved(from, to);
}

void TCustomGrid::UpdateScrollBars() {
  if (!handle_) return;
  const LONG style = GetWindowLongA(handle_, GWL_STYLE);
  if (style & WS_VSCROLL) {
    // The range covers only the scrolling rows. A scroll bar stops its thumb at maximum - page +
    // 1: with rows 1 to 4 and 3 in view, the last position is 2.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, fixedRows_, rowCount_ - 1,
                  static_cast<UINT>(std::max(1, VisibleRowCount())), topRow_, 0};
    SetScrollInfo(handle_, SB_VERT, &si, TRUE);
  }
  if (style & WS_HSCROLL) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, fixedCols_, colCount_ - 1,
                  static_cast<UINT>(std::max(1, VisibleColCount())), leftCol_, 0};
    SetScrollInfo(handle_, SB_HORZ, &si, TRUE);
  }
}
