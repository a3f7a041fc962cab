// The list view in report style: rows of texts under a header of columns,
// selection by mouse and keyboard, custom draw. It keeps rows in the order
// they were put in; sorting is the caller's business.
#include <vector>

#include "platform/win/CtlCommon.h"
#include "platform/win/WinCtlStd.h"

// Registers the list view class and implements its window procedure for report style. Each window
// has a state object, attached as a property at WM_NCCREATE and freed at WM_NCDESTROY, while the
// columns live in a child header control that is asked for their number, place and alignment when
// needed. Mouse and keyboard selection goes through ClickSelect, which changes rows through
// SetState so that a real change repaints the row and is reported. Painting and hit-testing count
// from the first row shown. Changes to the row count or the window size must therefore bring that
// row back into range and refresh the scroll bar.
void RegisterHeaderClass();
void RegisterTabControlClass();

namespace {

constexpr char kProp[] = "VxListView";
constexpr int kHeaderHeight = 20;
// Fixed whatever the font: WM_SETFONT does not change it, and layout, hit-testing and scrolling
// divide or multiply by it.
constexpr int kRowHeight = 17;
// Scroll codes and the dialog code, as the window system numbers them.
constexpr WORD kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5, kTop = 6,
               kBottom = 7;
constexpr LRESULT kWantArrows = 0x0001;

// The state holds LVIS_ bits, and both the selection and the focused row are recorded there and
// nowhere else. There may be fewer texts than columns; the remaining cells are then painted
// without text.
struct Row {
  std::vector<std::string> texts;  // one per column, the first the caption
  // Change it through SetState once the row is in the list, so that the repaint and the
  // notification are not missed.
  UINT state = 0;
  LPARAM lParam = 0;
  int image = -1;
};

struct ListState {
  // Created in report style only and null otherwise, so code that uses it has to test it first.
  HWND header = nullptr;
  std::vector<Row> rows;
  DWORD exStyle = 0;
  // Borrowed from whoever sent WM_SETFONT and not deleted here; null stands for the default font.
  HFONT font = nullptr;
  int top = 0;     // first row shown
  int anchor = -1; // where a shift-range selection starts
};

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// A list without a visible header has its rows start at y = 0. LVS_NOCOLUMNHEADER hides the header
// but keeps it, so its columns still apply.
int HeaderHeight(const ListState &s) { return s.header && IsWindowVisible(s.header) ? kHeaderHeight : 0; }

// Without a header there is one column, which shows the caption. With a header the result can be 0
// until columns are inserted.
int ColumnCount(const ListState &s) {
  return s.header ? static_cast<int>(SendMessageA(s.header, HDM_GETITEMCOUNT, 0, 0)) : 1;
}

// The header sits at the left edge of the client area, so its x values are used for the rows
// unchanged. Without a header the rectangle is empty.
RECT ColumnRect(const ListState &s, int column) {
  RECT r{};
  if (s.header) SendMessageA(s.header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  return r;
}

// Counts whole rows below the header, at least one so that paging still moves: a client 200 high
// with the header gives (200 - 20) / 17 = 10.
int RowsVisible(HWND hwnd, const ListState &s) {
  RECT c{};
  GetClientRect(hwnd, &c);
  return std::max(1, (c.bottom - HeaderHeight(s)) / kRowHeight);
}

// The place of a row in client coordinates, also for rows scrolled out of view. With the header
// shown and top 3, row 5 starts at 20 + 2 * 17 = 54. The right edge reaches to the last column's
// end when that lies beyond the client.
RECT RowRect(HWND hwnd, const ListState &s, int row) {
  RECT c{};
  GetClientRect(hwnd, &c);
  int right = c.right;
  if (const int n = ColumnCount(s); s.header && n > 0) right = std::max(right, static_cast<int>(ColumnRect(s, n - 1).right));
  const int y = HeaderHeight(s) + (row - s.top) * kRowHeight;
  return RECT{0, y, right, y + kRowHeight};
}

// Tests the height alone, so a point to the right of the last column still hits the row. Returns
// -1 over the header and below the last row.
int RowAt(HWND hwnd, const ListState &s, POINT p) {
  // Has to come before the division, which truncates towards zero and would take points inside the
  // header for the first row.
  if (p.y < HeaderHeight(s)) return -1;
  const int row = s.top + (p.y - HeaderHeight(s)) / kRowHeight;
  if (row < 0 || row >= static_cast<int>(s.rows.size())) return -1;
  (void)hwnd;
  return row;
}

LRESULT NotifyRow(HWND hwnd, UINT code, int row, UINT oldState, UINT newState, POINT at = {}) {
  NMLISTVIEW nm{};
  nm.iItem = row;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  nm.ptAction = at;
  // The row's lParam travels with the notification, so the receiver can tell which of its records
  // is meant without asking back.
  if (ListState *s = platform::ctl::State<ListState>(hwnd, kProp); s && row >= 0 && row < static_cast<int>(s->rows.size()))
    nm.lParam = s->rows[static_cast<size_t>(row)].lParam;
  return platform::ctl::Notify(hwnd, &nm.hdr, code);
}

// Changes just the bits in mask: selected and focused with state 0 and mask LVIS_FOCUSED leaves
// selected. The row index must be valid.
void SetState(HWND hwnd, ListState &s, int row, UINT state, UINT mask) {
  Row &r = s.rows[static_cast<size_t>(row)];
  const UINT old = r.state;
  r.state = (r.state & ~mask) | (state & mask);
  // Setting bits that are already there neither repaints nor notifies, which lets callers run over
  // the whole list and report real changes only.
  if (r.state == old) return;
  RECT rr = RowRect(hwnd, s, row);
  InvalidateRect(hwnd, &rr, TRUE);
  // Sent after the new state is stored, so a handler that queries the row reads the new value.
  NotifyRow(hwnd, LVN_ITEMCHANGED, row, old, r.state);
}

// A negative row stands for the whole list; a row past the end is ignored.
void SetStateAll(HWND hwnd, ListState &s, int row, UINT state, UINT mask) {
  if (row >= 0) {
    if (row < static_cast<int>(s.rows.size())) SetState(hwnd, s, row, state, mask);
    return;
  }
  for (size_t i = 0; i < s.rows.size(); ++i) SetState(hwnd, s, static_cast<int>(i), state, mask);
}

// Selects `row` as a click does: alone, toggled with Ctrl, a range with Shift.
void ClickSelect(HWND hwnd, ListState &s, int row, bool ctrl, bool shift) {
  const bool single = (Style(hwnd) & LVS_SINGLESEL) != 0;
  // Takes the focus from the other rows first, so the row chosen below ends up as the one focused
  // row. For a click on empty space row is -1, and no row keeps the focus.
  for (size_t i = 0; i < s.rows.size(); ++i)
    if (static_cast<int>(i) != row && (s.rows[i].state & LVIS_FOCUSED)) SetState(hwnd, s, static_cast<int>(i), 0, LVIS_FOCUSED);
  if (row < 0) {
    // Clicking empty space clears the selection, unless Ctrl or Shift shows that it is being
    // extended.
    if (!ctrl && !shift) SetStateAll(hwnd, s, -1, 0, LVIS_SELECTED);
    return;
  }
  if (!single && ctrl) {
    // The exclusive-or flips the selected bit while the focus bit is forced on: a plain row
    // becomes selected and focused, a selected one just focused. The mask keeps other bits out of
    // it.
    SetState(hwnd, s, row, (s.rows[static_cast<size_t>(row)].state ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    s.anchor = row;
    return;
  }
  // The anchor is not moved here, so a further Shift click forms a new range from the same end:
  // with anchor 4, row 1 selects 1 to 4 and then row 6 selects 4 to 6.
  if (!single && shift && s.anchor >= 0) {
    const int lo = std::min(s.anchor, row), hi = std::max(s.anchor, row);
    for (size_t i = 0; i < s.rows.size(); ++i) {
      const int k = static_cast<int>(i);
      SetState(hwnd, s, k, k >= lo && k <= hi ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    // Focus is set apart from the range, because the clicked row can be at either end of it.
    SetState(hwnd, s, row, LVIS_FOCUSED, LVIS_FOCUSED);
    return;
  }
  // Single-selection lists arrive here even with Ctrl or Shift held. The other rows are cleared
  // first, so their notifications come before that of the new row.
  for (size_t i = 0; i < s.rows.size(); ++i)
    if (static_cast<int>(i) != row) SetState(hwnd, s, static_cast<int>(i), 0, LVIS_SELECTED);
  SetState(hwnd, s, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  s.anchor = row;
}

// Moves the view no further than needed: with 10 rows shown from top 0, row 12 gives top 3, and
// rows 3 to 12 are in view. The row is not range-checked here.
void EnsureVisible(HWND hwnd, ListState &s, int row) {
  const int shown = RowsVisible(hwnd, s);
  int top = s.top;
  if (row < top) top = row;
  if (row >= top + shown) top = row - shown + 1;
  if (top != s.top) {
    s.top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

void LayoutHeader(HWND hwnd, ListState &s) {
  if (!s.header) return;
  RECT c{};
  GetClientRect(hwnd, &c);
  // The header spans the client width at a fixed height; a client of zero width still gets 1
  // pixel.
  MoveWindow(s.header, 0, 0, std::max(c.right, 1), kHeaderHeight, TRUE);
}

// Fills in the stage and sends NM_CUSTOMDRAW. The caller keeps one structure for the whole paint,
// so colours that the handler changes in it come back to Paint. For stages that concern the whole
// control row is -1 and the item number is sent as 0.
LRESULT CustomDraw(HWND hwnd, HDC dc, DWORD stage, const RECT &r, int row, UINT state, NMLVCUSTOMDRAW &cd) {
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = r;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row < 0 ? 0 : row);
  cd.nmcd.uItemState = (state & LVIS_SELECTED ? CDIS_SELECTED : 0) | (state & LVIS_FOCUSED ? CDIS_FOCUS : 0);
  return platform::ctl::Notify(hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW);
}

void Paint(HWND hwnd, ListState &s, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  NMLVCUSTOMDRAW cd{};
  // The answer steers the rest of the paint: skip everything, ask again for each row, or report
  // once more at the end.
  const LRESULT pre = CustomDraw(hwnd, dc, CDDS_PREPAINT, client, -1, 0, cd);
  // Leaves before the font is selected, so there is nothing to restore.
  if (pre & CDRF_SKIPDEFAULT) return;
  HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : platform::ctl::DefaultFont());
  const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
  // Selected rows are shown as such while the list has the focus, or without it under
  // LVS_SHOWSELALWAYS.
  const bool focused = GetFocus() == hwnd || (Style(hwnd) & LVS_SHOWSELALWAYS);
  const int columns = std::max(1, ColumnCount(s));
  // One row more than fits completely, so that a partly visible row at the bottom is drawn too.
  const int last = std::min(static_cast<int>(s.rows.size()), s.top + RowsVisible(hwnd, s) + 1);
  for (int i = s.top; i < last; ++i) {
    const Row &row = s.rows[static_cast<size_t>(i)];
    const RECT rr = RowRect(hwnd, s, i);
    const bool selected = (row.state & LVIS_SELECTED) && focused;
    // Set anew for each row before the handler is asked, so colours it chose for one row do not
    // carry over to the next.
    cd.clrText = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    cd.clrTextBk = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    if (pre & CDRF_NOTIFYITEMDRAW) {
      const LRESULT item = CustomDraw(hwnd, dc, CDDS_ITEMPREPAINT, rr, i, row.state, cd);
      // The handler has drawn the row itself; this also passes over the grid line below it.
      if (item & CDRF_SKIPDEFAULT) continue;
    }
    for (int c = 0; c < columns; ++c) {
      // The header gives the horizontal extent and the row the vertical one. Without a header one
      // cell spans the row.
      RECT cell = s.header ? ColumnRect(s, c) : RECT{0, 0, rr.right, 0};
      cell.top = rr.top;
      cell.bottom = rr.bottom;
      const bool lit = selected && (fullRow || c == 0);
      if (lit || cd.clrTextBk != GetSysColor(COLOR_WINDOW)) {
        HBRUSH b = CreateSolidBrush(lit ? cd.clrTextBk : cd.clrTextBk);
        FillRect(dc, &cell, b);
        DeleteObject(b);
      }
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, lit || !selected ? cd.clrText : GetSysColor(COLOR_WINDOWTEXT));
      // Rows may hold fewer texts than there are columns, for example right after LVM_INSERTITEMA,
      // which stores the caption alone.
      if (static_cast<size_t>(c) < row.texts.size()) {
        RECT text{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
        int fmt = LVCFMT_LEFT;
        if (s.header) {
          HDITEMA hd{};
          hd.mask = HDI_FORMAT;
          SendMessageA(s.header, HDM_GETITEMA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hd));
          // The two low bits hold the alignment; other format flags of the header must not reach
          // the comparison below.
          fmt = hd.fmt & 3;
        }
        const UINT align = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        // DT_NOPREFIX prints an ampersand as it is instead of underlining the next letter, and
        // text too long for its cell ends in an ellipsis.
        DrawTextA(dc, row.texts[static_cast<size_t>(c)].c_str(), -1, &text,
                  align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      }
    }
    if ((s.exStyle & LVS_EX_GRIDLINES)) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
      HGDIOBJ old = SelectObject(dc, pen);
      // The line runs along the last pixel row inside this row, so the next row does not paint
      // over it.
      MoveToEx(dc, rr.left, rr.bottom - 1, nullptr);
      LineTo(dc, rr.right, rr.bottom - 1);
      // A pen must be out of the device context before it is deleted.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
  SelectObject(dc, oldFont);
  // Comes after the rows and with the original font back in place, so the handler can draw on top
  // of them.
  if (pre & CDRF_NOTIFYPOSTPAINT) CustomDraw(hwnd, dc, CDDS_POSTPAINT, client, -1, 0, cd);
}

// The frame's vertical bar, there while the rows do not all fit (it takes
// width, so the rows that fit stay the same with it).
void UpdateBar(HWND hwnd, ListState &s) {
  const int rows = static_cast<int>(s.rows.size());
  const bool need = !(Style(hwnd) & LVS_NOSCROLL) && rows > RowsVisible(hwnd, s);
  // Called on a change only. If showing the bar resizes the client, WM_SIZE leads back here, and
  // this test then finds nothing left to switch.
  if (need != ((Style(hwnd) & WS_VSCROLL) != 0)) ShowScrollBar(hwnd, SB_VERT, need);
  if (!need) return;
  // The range ends at the last row, and the page size keeps the thumb from going that far: 30 rows
  // with 10 shown let it reach 29 - 10 + 1 = 20, the same limit that Scroll uses.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, rows - 1, static_cast<UINT>(RowsVisible(hwnd, s)), s.top, 0};
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Clamps the wanted top, so callers may add or subtract a page without checking. With an unchanged
// top it returns before UpdateBar, which is why handlers that change the row count or size call
// UpdateBar themselves.
void Scroll(HWND hwnd, ListState &s, int top) {
  const int maxTop = std::max(0, static_cast<int>(s.rows.size()) - RowsVisible(hwnd, s));
  top = std::clamp(top, 0, maxTop);
  if (top == s.top) return;
  s.top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateBar(hwnd, s);
}

// Checks the row against the list but a sub-item only for being negative: writing extends the row
// to it, and reading past the end yields an empty text.
bool ReadRow(const ListState &s, const LVITEMA *item) {
  return item && item->iItem >= 0 && item->iItem < static_cast<int>(s.rows.size()) && item->iSubItem >= 0;
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using platform::ctl::State;
  if (message == WM_NCCREATE) {
    // The state has to exist before later messages are handled; those that find none go to
    // DefWindowProcA.
    SetPropA(hwnd, kProp, new ListState);
    return TRUE;
  }
  ListState *s = State<ListState>(hwnd, kProp);
  if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Taken before the message changes anything, so in the insert and delete handlers it is the old
  // number of rows.
  const int count = static_cast<int>(s->rows.size());
  switch (message) {
    case WM_CREATE:
      if ((Style(hwnd) & LVS_TYPEMASK) == LVS_REPORT) {
        // The header is created even when it is to stay hidden, because it stores the columns.
        const DWORD hidden = Style(hwnd) & LVS_NOCOLUMNHEADER ? 0 : WS_VISIBLE;
        s->header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | hidden, 0, 0, 1, kHeaderHeight, hwnd, nullptr, nullptr, nullptr);
        LayoutHeader(hwnd, *s);
      }
      return 0;
    case WM_NCDESTROY:
      // The property goes first, so a later message cannot find the state that is deleted next.
      RemovePropA(hwnd, kProp);
      delete s;
      return 0;
    case WM_SIZE:
      LayoutHeader(hwnd, *s);
      // Scroll brings the top back into range for the new height, and UpdateBar follows because
      // the page size can change while the top does not.
      Scroll(hwnd, *s, s->top);
      UpdateBar(hwnd, *s);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (s->header) SendMessageA(s->header, WM_SETFONT, wParam, lParam);
      // lParam is the sender's redraw flag; without it the new font shows at the next repaint.
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font ? s->font : platform::ctl::DefaultFont());
    case WM_ERASEBKGND: return platform::ctl::EraseWithSysColor(hwnd, reinterpret_cast<HDC>(wParam), COLOR_WINDOW);
    case WM_PAINT:
    case WM_PRINTCLIENT: return platform::ctl::PaintOrPrint(hwnd, wParam, [&](HDC dc) { Paint(hwnd, *s, dc); });
    case WM_NOTIFY: {
      const auto *hdr = reinterpret_cast<const NMHDR *>(lParam);
      // Only the list's own header is listened to.
      if (!hdr || hdr->hwndFrom != s->header) return 0;
      const auto *nh = reinterpret_cast<const NMHEADERA *>(lParam);
      if (hdr->code == HDN_ITEMCLICKA) {
        NMLISTVIEW nm{};
        // A column click concerns no row, so the item is -1 and the column goes in the sub-item.
        nm.iItem = -1;
        nm.iSubItem = nh->iItem;
        platform::ctl::Notify(hwnd, &nm.hdr, LVN_COLUMNCLICK);
      } else if (hdr->code == HDN_ITEMCHANGEDA) {
        // A changed column width moves the cells of the rows, which are laid out from the header
        // while painting.
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int row = RowAt(hwnd, *s, p);
      if (message == WM_RBUTTONDOWN && row >= 0 && (s->rows[static_cast<size_t>(row)].state & LVIS_SELECTED)) return 0;
      ClickSelect(hwnd, *s, row, (wParam & MK_CONTROL) != 0, (wParam & MK_SHIFT) != 0);
      NMLISTVIEW nm{};
      nm.iItem = row;
      nm.ptAction = p;
      // Sent once the selection is up to date. The item is -1 when the click met no row.
      platform::ctl::Notify(hwnd, &nm.hdr, message == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      NMLISTVIEW nm{};
      nm.ptAction = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A double click leaves the selection alone, since the first click of the pair has already
      // set it.
      nm.iItem = RowAt(hwnd, *s, nm.ptAction);
      platform::ctl::Notify(hwnd, &nm.hdr, NM_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      int focus = -1;
      // The focused row is not stored separately, so it is looked up from the state bits; -1 means
      // none, and Down then starts at row 0.
      for (int i = 0; i < count; ++i)
        if (s->rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) focus = i;
      int next = focus;
      switch (wParam) {
        case VK_UP: next = focus - 1; break;
        case VK_DOWN: next = focus + 1; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = count - 1; break;
        case VK_PRIOR: next = focus - RowsVisible(hwnd, *s); break;
        case VK_NEXT: next = focus + RowsVisible(hwnd, *s); break;
        default: return 0;
      }
      // An empty list has no row to go to, and std::clamp needs its upper bound not to be below
      // the lower one.
      if (count == 0) return 0;
      next = std::clamp(next, 0, count - 1);
      // Keys replace the selection, or extend it from the anchor with Shift; Ctrl is not passed
      // on.
      ClickSelect(hwnd, *s, next, false, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      EnsureVisible(hwnd, *s, next);
      return 0;
    }
    case WM_GETDLGCODE: return kWantArrows;
    case WM_VSCROLL:
      switch (LOWORD(wParam)) {
        case kLineUp: Scroll(hwnd, *s, s->top - 1); break;
        case kLineDown: Scroll(hwnd, *s, s->top + 1); break;
        case kPageUp: Scroll(hwnd, *s, s->top - RowsVisible(hwnd, *s)); break;
        case kPageDown: Scroll(hwnd, *s, s->top + RowsVisible(hwnd, *s)); break;
        case kThumbTrack:
        case kThumbPosition: Scroll(hwnd, *s, static_cast<SHORT>(HIWORD(wParam))); break;
        case kTop: Scroll(hwnd, *s, 0); break;
        // The row count lies past the last possible top, and Scroll cuts it down to that.
        case kBottom: Scroll(hwnd, *s, count); break;
        default: break;
      }
      return 0;
    // Multiplies before dividing, so partial notches still count: a delta of 120 scrolls 3 rows
    // up, and 60 gives 180 / 120 = 1 row.
    case WM_MOUSEWHEEL: Scroll(hwnd, *s, s->top - 3 * static_cast<SHORT>(HIWORD(wParam)) / 120); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;

    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);
    case LVM_GETITEMCOUNT: return count;
    case LVM_GETTOPINDEX: return s->top;
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(s->exStyle);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A mask of 0 means that the whole style is replaced. Otherwise bits outside the mask keep
      // their value: old 0x20 with lParam 0x01 and mask 0x01 gives 0x21.
      const DWORD old = s->exStyle, mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    case LVM_INSERTCOLUMNA:
    case LVM_SETCOLUMNA: {
      const auto *col = reinterpret_cast<const LVCOLUMNA *>(lParam);
      // Failure is told differently: inserting returns an index, so it needs -1, while setting
      // returns a truth value.
      if (!col || !s->header) return message == LVM_INSERTCOLUMNA ? -1 : FALSE;
      HDITEMA hd{};
      // Passes on just the parts that the caller marked as filled in; the others are not named in
      // the header's mask.
      if (col->mask & LVCF_WIDTH) hd.mask |= HDI_WIDTH, hd.cxy = col->cx;
      if (col->mask & LVCF_TEXT) hd.mask |= HDI_TEXT, hd.pszText = col->pszText;
      if (col->mask & LVCF_FMT) hd.mask |= HDI_FORMAT, hd.fmt = col->fmt & 3;
      InvalidateRect(hwnd, nullptr, TRUE);
      return SendMessageA(s->header, message == LVM_INSERTCOLUMNA ? HDM_INSERTITEMA : HDM_SETITEMA, wParam,
                          reinterpret_cast<LPARAM>(&hd));
    }
    case LVM_GETCOLUMNA: {
      auto *col = reinterpret_cast<LVCOLUMNA *>(lParam);
      if (!col || !s->header) return FALSE;
      HDITEMA hd{};
      // Text is requested only if the caller wants it, and then the caller's own buffer is handed
      // to the header.
      hd.mask = HDI_WIDTH | HDI_FORMAT | ((col->mask & LVCF_TEXT) ? HDI_TEXT : 0);
      hd.pszText = col->pszText;
      hd.cchTextMax = col->cchTextMax;
      if (!SendMessageA(s->header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&hd))) return FALSE;
      col->cx = hd.cxy;
      col->fmt = hd.fmt & 3;
      return TRUE;
    }
    case LVM_DELETECOLUMN: {
      InvalidateRect(hwnd, nullptr, TRUE);
      // The header decides whether the column exists; the rows are touched only if it agrees.
      const LRESULT ok = s->header ? SendMessageA(s->header, HDM_DELETEITEM, wParam, 0) : FALSE;
      // Texts are matched to columns by index, so the later ones have to move up: removing column
      // 1 turns a, b, c into a, c. Rows too short to have that column are left alone.
      if (ok)
        for (Row &r : s->rows)
          if (wParam < r.texts.size()) r.texts.erase(r.texts.begin() + static_cast<long>(wParam));
      return ok;
    }
    case LVM_GETCOLUMNWIDTH: {
      HDITEMA hd{};
      hd.mask = HDI_WIDTH;
      return s->header && SendMessageA(s->header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&hd)) ? hd.cxy : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      HDITEMA hd{};
      hd.mask = HDI_WIDTH;
      hd.cxy = static_cast<SHORT>(LOWORD(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return s->header ? SendMessageA(s->header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&hd)) : FALSE;
    }
    case LVM_INSERTITEMA: {
      const auto *item = reinterpret_cast<const LVITEMA *>(lParam);
      // A row is created through its caption; the texts of the other columns are put in afterwards
      // with LVM_SETITEMTEXTA.
      if (!item || item->iSubItem != 0) return -1;
      // An index past the end appends and a negative one inserts at the front. The index really
      // used is returned.
      const int at = std::clamp(item->iItem, 0, count);
      Row row;
      row.texts.emplace_back((item->mask & LVIF_TEXT) && item->pszText ? item->pszText : "");
      if (item->mask & LVIF_PARAM) row.lParam = item->lParam;
      if (item->mask & LVIF_IMAGE) row.image = item->iImage;
      // Stored directly, so inserting a row that is already selected sends no LVN_ITEMCHANGED.
      if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
      s->rows.insert(s->rows.begin() + at, std::move(row));
      // Keeps the anchor on the same row: with anchor 3, an insertion at 2 moves it to 4. An
      // anchor of -1 stays, as the insertion index is at least 0.
      if (s->anchor >= at) ++s->anchor;
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateBar(hwnd, *s);
      return at;
    }
    case LVM_DELETEITEM: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return FALSE;
      s->rows.erase(s->rows.begin() + i);
      // With its row gone the anchor is unset, and the next Shift click selects as a plain click
      // does and sets it again.
      if (s->anchor == i) s->anchor = -1;
      else if (s->anchor > i) --s->anchor;
      // Fewer rows can leave the top past its limit. If it stays, Scroll does nothing, so the
      // repaint and the bar are seen to separately below.
      Scroll(hwnd, *s, s->top);
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateBar(hwnd, *s);
      return TRUE;
    }
    case LVM_DELETEALLITEMS:
      s->rows.clear();
      s->top = 0;
      s->anchor = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateBar(hwnd, *s);
      return TRUE;
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA: {
      auto *item = reinterpret_cast<LVITEMA *>(lParam);
      // The text message carries the row in wParam and may leave the mask unset. Filling in both
      // lets the two messages share the code below.
      if (message == LVM_SETITEMTEXTA && item) item->iItem = static_cast<int>(wParam), item->mask = LVIF_TEXT;
      if (!ReadRow(*s, item)) return FALSE;
      Row &row = s->rows[static_cast<size_t>(item->iItem)];
      if (item->mask & LVIF_TEXT) {
        // Fills the gap with empty texts: a row holding just its caption, given sub-item 3, grows
        // to 4 texts.
        if (row.texts.size() <= static_cast<size_t>(item->iSubItem)) row.texts.resize(static_cast<size_t>(item->iSubItem) + 1);
        row.texts[static_cast<size_t>(item->iSubItem)] = item->pszText ? item->pszText : "";
      }
      if (item->mask & LVIF_PARAM) row.lParam = item->lParam;
      if (item->mask & LVIF_IMAGE) row.image = item->iImage;
      // Goes through SetState so that a change is also reported.
      if (item->mask & LVIF_STATE) SetState(hwnd, *s, item->iItem, item->state, item->stateMask);
      // Text changes do not pass through SetState, so the row is invalidated here.
      RECT rr = RowRect(hwnd, *s, item->iItem);
      InvalidateRect(hwnd, &rr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMA:
    case LVM_GETITEMTEXTA: {
      auto *item = reinterpret_cast<LVITEMA *>(lParam);
      if (message == LVM_GETITEMTEXTA && item) item->iItem = static_cast<int>(wParam), item->mask = LVIF_TEXT;
      if (!ReadRow(*s, item)) return message == LVM_GETITEMA ? FALSE : 0;
      const Row &row = s->rows[static_cast<size_t>(item->iItem)];
      int n = 0;
      if (item->mask & LVIF_TEXT) {
        // Stands in for a text the row does not have, and gives both branches below the same type,
        // so the string is not copied.
        static const std::string empty;
        const size_t sub = static_cast<size_t>(item->iSubItem);
        n = platform::ctl::CopyOut(sub < row.texts.size() ? row.texts[sub] : empty, item->pszText, item->cchTextMax);
      }
      if (item->mask & LVIF_PARAM) item->lParam = row.lParam;
      if (item->mask & LVIF_IMAGE) item->iImage = row.image;
      if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
      // LVM_GETITEMA answers whether it worked, while the text message returns what CopyOut gave.
      return message == LVM_GETITEMA ? TRUE : n;
    }
    case LVM_SETITEMSTATE: {
      const auto *item = reinterpret_cast<const LVITEMA *>(lParam);
      if (!item) return FALSE;
      // An index of -1 applies the change to the whole list.
      SetStateAll(hwnd, *s, static_cast<int>(static_cast<intptr_t>(wParam)), item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      const int i = static_cast<int>(wParam);
      return i >= 0 && i < count ? static_cast<LRESULT>(s->rows[static_cast<size_t>(i)].state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_GETNEXTITEM: {
      // With neither bit asked for, the test below holds for every row, so the search simply gives
      // the following one. It starts behind wParam, so -1 begins at row 0.
      const UINT want = LOWORD(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      for (int i = static_cast<int>(static_cast<intptr_t>(wParam)) + 1; i < count; ++i)
        if ((s->rows[static_cast<size_t>(i)].state & want) == want) return i;
      return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      for (const Row &r : s->rows) n += (r.state & LVIS_SELECTED) != 0;
      return n;
    }
    case LVM_ENSUREVISIBLE: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return FALSE;
      EnsureVisible(hwnd, *s, i);
      // EnsureVisible moves the top without touching the bar, so the thumb is brought up to date
      // here.
      UpdateBar(hwnd, *s);
      return TRUE;
    }
    case LVM_GETITEMRECT: {
      auto *r = reinterpret_cast<RECT *>(lParam);
      const int i = static_cast<int>(wParam);
      if (!r || i < 0 || i >= count) return FALSE;
      *r = RowRect(hwnd, *s, i);
      return TRUE;
    }
    case LVM_HITTEST: {
      auto *info = reinterpret_cast<LVHITTESTINFO *>(lParam);
      if (!info) return -1;
      info->iItem = RowAt(hwnd, *s, info->pt);
      info->flags = info->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
      // Stays 0 if the point lies beside the columns or meets no row.
      info->iSubItem = 0;
      for (int c = 0; info->iItem >= 0 && c < ColumnCount(*s); ++c) {
        const RECT cr = ColumnRect(*s, c);
        // The right edge is excluded, so a point on the border between two columns belongs to the
        // right one.
        if (info->pt.x >= cr.left && info->pt.x < cr.right) info->iSubItem = c;
      }
      return info->iItem;
    }
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

void InitCommonControls() {
  RegisterHeaderClass();
  RegisterTabControlClass();
  WNDCLASSA wc{};
  // The class may be there already from an earlier call, and is then left as it is.
  if (GetClassInfoA(nullptr, WC_LISTVIEWA, &wc)) return;
  // Without this style the window would get no WM_LBUTTONDBLCLK, and NM_DBLCLK would not be sent.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ListViewProc;
  wc.lpszClassName = WC_LISTVIEWA;
  RegisterClassA(&wc);
}
