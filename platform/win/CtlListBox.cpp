// The "ListBox" class: a scrolling list of items with one current item (the
// caret) and a selection that is the caret's (single), toggled per item
// (LBS_MULTIPLESEL), or a range from an anchor with Shift and Ctrl
// (LBS_EXTENDEDSEL). Items may be drawn by the parent (WM_DRAWITEM). With
// LBS_MULTICOLUMN the items flow down each column of LB_SETCOLUMNWIDTH
// pixels, then into the next one to the right, and the list scrolls
// sideways by whole columns.
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/WinCtlStd.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinPaint.h"

namespace {

// Runs the window procedure of a list box together with the layout, painting and selection helpers
// it calls. A window's state hangs on it as a property, made by the first message that asks for it
// and deleted at WM_NCDESTROY. Input and LB_ messages change the items, caret, anchor or first
// item shown, then invalidate the client area, and WM_PAINT draws from that state later. Painting
// and hit-testing share the same row height, column width and first item, so they agree on where
// an item lies. A change to the item count or to the layout must therefore bring the first item
// back into range through SetTop.
constexpr char kListProp[] = "VxListBoxState";

struct Item {
  // One entry of the list. The selected flag counts in lists with multiple or extended selection;
  // in a single-selection list IsSelected compares the index with the caret and ignores the flag.
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// Indices here refer to positions in items, with -1 for no caret or no anchor, so inserting and
// deleting must shift them. The item height stays at 1 or more because Rows and ItemAt divide by
// it. The font is borrowed: it is stored and selected but not deleted here.
struct ListState {
  std::vector<Item> items;
  int caret = -1;
  int anchor = -1;
  int top = 0;
  int itemHeight = 16;
  int columnWidth = 0;  // multi-column lists; 0 until set: the client's width
  bool tracking = false;  // the left button is down on the list
  HFONT font = nullptr;
};

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
bool Multi(HWND hwnd) { return (Style(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDraw(HWND hwnd) { return (Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
int Count(const ListState &s) { return static_cast<int>(s.items.size()); }
// The index is unsigned, so a caller's -1 turns into a huge number and fails the same comparison
// as an index past the end.
bool Valid(const ListState &s, WPARAM index) { return index < s.items.size(); }

ListState *Find(HWND hwnd) { return static_cast<ListState *>(GetPropA(hwnd, kListProp)); }

// Creates the state on demand, so a message that arrives before anything else has set it up still
// finds valid defaults.
ListState &State(HWND hwnd) {
  if (ListState *s = Find(hwnd)) return *s;
  auto *s = new ListState;
  SetPropA(hwnd, kListProp, s);
  return *s;
}

// Reports to the parent only under LBS_NOTIFY. The control id goes in the low word and the code in
// the high word of wParam.
void Notify(HWND hwnd, WORD code) {
  if (!(Style(hwnd) & LBS_NOTIFY)) return;
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrA(hwnd, GWLP_ID)), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

bool MultiColumn(HWND hwnd) { return (Style(hwnd) & LBS_MULTICOLUMN) != 0; }

RECT Client(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

// The rows in view; in a multi-column list the rows of each column.
int Rows(HWND hwnd, const ListState &s) { return std::max(1, static_cast<int>(Client(hwnd).bottom) / s.itemHeight); }

// The lower bound of 1 matters for a client area of zero width, since callers divide by the
// result.
int ColumnWidth(HWND hwnd, const ListState &s) {
  return s.columnWidth > 0 ? s.columnWidth : std::max(1, static_cast<int>(Client(hwnd).right));
}

// Columns wholly in view (at least one), and all the list's columns.
int FullColumns(HWND hwnd, const ListState &s) {
  return std::max(1, static_cast<int>(Client(hwnd).right) / ColumnWidth(hwnd, s));
}
// Rounds up so that a partly filled last column counts: 10 items in 4 rows give (10 + 3) / 4 = 3
// columns.
int TotalColumns(HWND hwnd, const ListState &s) { return (Count(s) + Rows(hwnd, s) - 1) / Rows(hwnd, s); }

// The items a page holds: the rows, or the rows of the whole columns.
int PageItems(HWND hwnd, const ListState &s) {
  return MultiColumn(hwnd) ? Rows(hwnd, s) * FullColumns(hwnd, s) : Rows(hwnd, s);
}

// The largest first item that still fills the view. With 10 items and 4 rows it is 6 in a plain
// list; in a multi-column list with 2 whole columns in view it is (3 - 2) * 4 = 4. When everything
// fits it is 0.
int MaxTop(HWND hwnd, const ListState &s) {
  if (MultiColumn(hwnd)) return std::max(0, TotalColumns(hwnd, s) - FullColumns(hwnd, s)) * Rows(hwnd, s);
  return std::max(0, Count(s) - Rows(hwnd, s));
}

// The frame's bar shows the rows (or columns) in view among all of them.
void UpdateBar(HWND hwnd, const ListState &s) {
  // The sideways bar counts columns, not items, so the first item is divided by the rows here and
  // Scroll multiplies the thumb position back.
  if (MultiColumn(hwnd)) {
    if (!(Style(hwnd) & WS_HSCROLL)) return;
    SCROLLINFO info{sizeof info,          SIF_RANGE | SIF_PAGE | SIF_POS, 0, TotalColumns(hwnd, s) - 1,
                    static_cast<UINT>(FullColumns(hwnd, s)), s.top / Rows(hwnd, s), 0};
    SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    return;
  }
  if (!(Style(hwnd) & WS_VSCROLL)) return;
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, Count(s) - 1, static_cast<UINT>(Rows(hwnd, s)), s.top, 0};
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// Brings the wanted first item into range and repaints if it moved. When the value stays the same
// it returns before touching the bar or the client area, so callers that changed items or sizes
// have to invalidate on their own. In a multi-column list with 4 rows, a request for 6 becomes 4,
// the start of that column.
void SetTop(HWND hwnd, ListState &s, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, s));
  // A multi-column list shows whole columns from its left edge.
  if (MultiColumn(hwnd)) top -= top % Rows(hwnd, s);
  if (top == s.top) return;
  s.top = top;
  UpdateBar(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls no further than needed to bring the caret into view. In a plain list of 4 rows at top 0,
// caret 6 gives top 3, showing 3 to 6. With 4 rows and 2 whole columns, caret 13 is in column 3,
// so the top becomes (3 - 2 + 1) * 4 = 8.
void ShowCaret(HWND hwnd, ListState &s) {
  if (s.caret < 0) return;
  if (s.caret < s.top) SetTop(hwnd, s, s.caret);
  else if (s.caret >= s.top + PageItems(hwnd, s))
    // A multi-column list brings the caret's column in as the last whole one.
    SetTop(hwnd, s, MultiColumn(hwnd) ? (s.caret / Rows(hwnd, s) - FullColumns(hwnd, s) + 1) * Rows(hwnd, s)
                                      : s.caret - Rows(hwnd, s) + 1);
}

// Floor division: items before the top sit in columns left of the client.
int FloorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Gives the item's place in client coordinates, also for items scrolled out of view. With 4 rows
// and top 4, item 3 has k = -1, which floors to column -1 and row 3, just left of the client;
// plain division would have put it in column 0 at row -1.
RECT ItemRect(HWND hwnd, const ListState &s, int index) {
  if (MultiColumn(hwnd)) {
    const int rows = Rows(hwnd, s), width = ColumnWidth(hwnd, s);
    const int k = index - s.top, column = FloorDiv(k, rows), row = k - column * rows;
    return RECT{column * width, row * s.itemHeight, (column + 1) * width, (row + 1) * s.itemHeight};
  }
  const int top = (index - s.top) * s.itemHeight;
  return RECT{0, top, Client(hwnd).right, top + s.itemHeight};
}

// The reverse of ItemRect: the item at a client point, or -1 where there is none. A plain list
// ignores x. With 4 rows and columns of 100 pixels, x = 250 in the second row gives top + 2 * 4 +
// 1.
int ItemAt(HWND hwnd, const ListState &s, int x, int y) {
  // Division truncates towards zero, so without this test a point just above the client would
  // count as the first row.
  if (y < 0) return -1;
  int i = s.top + y / s.itemHeight;
  if (MultiColumn(hwnd)) {
    const int rows = Rows(hwnd, s);
    // The strip below the last whole row belongs to no item; without this test it would hit the
    // top of the next column.
    if (x < 0 || y / s.itemHeight >= rows) return -1;
    i = s.top + x / ColumnWidth(hwnd, s) * rows + y / s.itemHeight;
  }
  return i < Count(s) ? i : -1;
}

// The index must be valid, as the items are read without a range check.
bool IsSelected(HWND hwnd, const ListState &s, int i) {
  return Multi(hwnd) ? s.items[static_cast<size_t>(i)].selected : i == s.caret;
}

// Draws one item in the colours and font that Paint has put into the device context, or hands the
// work to the parent. The index must be valid.
void DrawItem(HWND hwnd, ListState &s, HDC dc, int index) {
  const RECT r = ItemRect(hwnd, s, index);
  const bool focused = GetFocus() == hwnd && index == s.caret;
  UINT state = IsSelected(hwnd, s, index) ? ODS_SELECTED : 0u;
  if (focused) state |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
  // An owner-drawn item is left to the parent entirely, highlight and focus mark included. The
  // parent is given the index, the state bits and the item data, but not the text.
  if (OwnerDraw(hwnd)) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTBOX;
    di.CtlID = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
    di.itemID = static_cast<UINT>(index);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = state;
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = r;
    di.itemData = s.items[static_cast<size_t>(index)].data;
    // The structure lives on this stack frame, which works because SendMessageA returns after the
    // parent has handled it.
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  const bool selected = (state & ODS_SELECTED) != 0;
  if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  // Text must not paint its own background, or it would cover the highlight or the parent's brush.
  SetBkMode(dc, TRANSPARENT);
  if (selected) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  const std::string &text = s.items[static_cast<size_t>(index)].text;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // Centres the text in the row: a row of 16 pixels and a font 13 high leave (16 - 13) / 2 = 1
  // pixel above.
  TextOutA(dc, r.left + 2, r.top + (r.bottom - r.top - tm.tmHeight) / 2, text.c_str(), static_cast<int>(text.size()));
  if (focused) DrawFocusRect(dc, &r);
}

void Paint(HWND hwnd, ListState &s) {
  UpdateBar(hwnd, s);  // items come and go without a paint of the frame
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  // The parent chooses the colours, as for the other standard classes.
  HBRUSH back = GetSysColorBrush(COLOR_WINDOW);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (HWND parent = GetParent(hwnd))
    if (auto b = reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(hwnd))))
      back = b;
  // Fills the whole client area, because WM_ERASEBKGND reports the background as done without
  // drawing anything.
  FillRect(dc, &rc, back);
  // Read after the parent has answered WM_CTLCOLORLISTBOX, so a text colour it set there is the
  // one used for the items.
  const COLORREF text = GetTextColor(dc);
  HGDIOBJ old = s.font ? SelectObject(dc, s.font) : SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // The rows in view and a partly shown one below them, or every column
  // that shows at least in part.
  const int last = MultiColumn(hwnd) ? s.top + Rows(hwnd, s) * ((static_cast<int>(rc.right) + ColumnWidth(hwnd, s) - 1) /
                                                                ColumnWidth(hwnd, s)) - 1
                                     : s.top + Rows(hwnd, s);
  // The bound is inclusive. A plain list with 4 rows draws up to 5 items; a multi-column one with
  // a client 250 wide and columns of 100 draws up to 3 columns, which is 12 items.
  for (int i = s.top; i < Count(s) && i <= last; ++i) {
    // A selected item leaves the highlight text colour behind, so the normal one is put back
    // before the next item.
    SetTextColor(dc, text);
    DrawItem(hwnd, s, dc, i);
  }
  // The previous font must be back in the device context before EndPaint releases it.
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// Moves the caret to `index` the way a click or a key with `keys` does.
void MoveTo(HWND hwnd, ListState &s, int index, bool shift, bool control, bool toggle) {
  // The clamp below needs an upper bound of at least 0, which an empty list cannot give.
  if (Count(s) == 0) return;
  // Key handling relies on this: it passes targets before the first or after the last item without
  // checking them.
  index = std::clamp(index, 0, Count(s) - 1);
  const DWORD style = Style(hwnd);
  if (style & LBS_EXTENDEDSEL) {
    // A move without Shift starts a new range here. With Shift the anchor stays, so a range can
    // grow, shrink or turn around it.
    if (!shift || s.anchor < 0) s.anchor = index;
    // Without Ctrl the earlier selection is dropped first; with Ctrl the new item or range is
    // added to it.
    if (!control)
      for (Item &item : s.items) item.selected = false;
    if (shift) {
      // The anchor may lie on either side: anchor 5 and index 2 select 2 to 5, and a following
      // Shift move to 7 selects 5 to 7.
      for (int i = std::min(s.anchor, index); i <= std::max(s.anchor, index); ++i)
        s.items[static_cast<size_t>(i)].selected = true;
    } else if (control && toggle) {
      s.items[static_cast<size_t>(index)].selected = !s.items[static_cast<size_t>(index)].selected;
    } else {
      s.items[static_cast<size_t>(index)].selected = true;
    }
  } else if ((style & LBS_MULTIPLESEL) && toggle) {
    // Arrow keys pass toggle as false, so in this mode they move the caret and leave the selection
    // as it is.
    s.items[static_cast<size_t>(index)].selected = !s.items[static_cast<size_t>(index)].selected;
  }
  s.caret = index;
  ShowCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  // Sent last, so a parent that queries the list from its handler sees the new caret and
  // selection. LB_SETCURSEL does not come through here and sends no such notice.
  Notify(hwnd, LBN_SELCHANGE);
}

// Looks through the list once, starting behind `after` and wrapping round, so `after` itself is
// tried last. With 5 items and after = 3 the order is 4, 0, 1, 2, 3; with -1 it starts at 0. Case
// is ignored, and a search that is not exact compares the beginning of the text.
int FindItem(const ListState &s, WPARAM after, const char *text, bool exact) {
  if (!text || s.items.empty()) return static_cast<int>(LB_ERR);
  const int n = Count(s);
  const size_t want = strlen(text);
  const int start = static_cast<int>(after) < 0 ? 0 : static_cast<int>(after) + 1;
  for (int k = 0; k < n; ++k) {
    const std::string &t = s.items[static_cast<size_t>((start + k) % n)].text;
    const bool match = exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, want) == 0;
    if (match) return (start + k) % n;
  }
  return static_cast<int>(LB_ERR);
}

// `unit` items make a line: one row, or a column's rows sideways.
void Scroll(HWND hwnd, ListState &s, WORD code, int pos, int unit, int page) {
  switch (code) {
    case SB_LINEUP: SetTop(hwnd, s, s.top - unit); break;
    case SB_LINEDOWN: SetTop(hwnd, s, s.top + unit); break;
    case SB_PAGEUP: SetTop(hwnd, s, s.top - page); break;
    case SB_PAGEDOWN: SetTop(hwnd, s, s.top + page); break;
    case SB_THUMBPOSITION:
    // The thumb position counts lines of the bar, so in a multi-column list with 4 rows position 2
    // means item 8.
    case SB_THUMBTRACK: SetTop(hwnd, s, pos * unit); break;
    case SB_TOP: SetTop(hwnd, s, 0); break;
    case SB_BOTTOM: SetTop(hwnd, s, MaxTop(hwnd, s)); break;
    default: break;
  }
}

}  // namespace

namespace platform {

LRESULT CALLBACK ListBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before State is called, so a window that is going away does not get a new state. If
  // none was ever made, the removed property is null and delete does nothing.
  if (message == WM_NCDESTROY) {
    delete static_cast<ListState *>(RemovePropA(hwnd, kListProp));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  ListState &s = State(hwnd);
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // A taller or wider client lowers the largest top: 10 items at top 6 with 4 rows move to top 4
    // when 6 rows fit.
    case WM_SIZE: SetTop(hwnd, s, s.top); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle is part of the painted item, so gaining or losing the focus needs a
      // repaint.
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const int i = ItemAt(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // A click on empty space takes the focus but leaves caret and selection alone.
      if (i < 0) return 0;
      s.tracking = true;
      // With the capture, moves and the button release still arrive when the pointer leaves the
      // window.
      SetCapture(hwnd);
      MoveTo(hwnd, s, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Dragging with the button down moves the caret (and extends an
      // extended selection) but never toggles items.
      if (s.tracking && !(Style(hwnd) & LBS_MULTIPLESEL)) {
        // Pulling x up to 0 lets a drag past the left edge go on in the first visible column.
        const int x = std::max(0, static_cast<int>(GET_X_LPARAM(lParam))), y = GET_Y_LPARAM(lParam);
        const int at = ItemAt(hwnd, s, x, y);
        // Above the client the target is the item before the top one, so each such move scrolls up
        // by one; at empty places it is the last item. Both can give -1, at the start of the list
        // or when it is empty, which the next test drops.
        const int i = y < 0 ? s.top - 1 : at < 0 ? Count(s) - 1 : at;
        if (i >= 0 && i != s.caret) MoveTo(hwnd, s, i, (Style(hwnd) & LBS_EXTENDEDSEL) != 0, false, false);
      }
      return 0;
    case WM_LBUTTONUP:
      // Cleared before the capture is released, which itself causes a WM_CAPTURECHANGED.
      s.tracking = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      if (ItemAt(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) >= 0) Notify(hwnd, LBN_DBLCLK);
      return 0;
    // Losing the capture to another window ends the drag as well, since the button release may
    // then not arrive here.
    case WM_CAPTURECHANGED: s.tracking = false; return 0;
    case WM_MOUSEWHEEL:
      // Three rows a notch, or one column of a multi-column list.
      SetTop(hwnd, s,
             s.top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * (MultiColumn(hwnd) ? Rows(hwnd, s) : 3));
      return 0;
    case WM_VSCROLL:
      if (!MultiColumn(hwnd)) Scroll(hwnd, s, LOWORD(wParam), HIWORD(wParam), 1, Rows(hwnd, s));
      return 0;
    case WM_HSCROLL:
      if (MultiColumn(hwnd)) Scroll(hwnd, s, LOWORD(wParam), HIWORD(wParam), Rows(hwnd, s), PageItems(hwnd, s));
      return 0;
    case WM_KEYDOWN: {
      const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
      int to = s.caret;
      switch (wParam) {
        case VK_UP: to = s.caret - 1; break;
        case VK_DOWN: to = s.caret + 1; break;
        case VK_LEFT:
          if (!MultiColumn(hwnd)) return 0;
          to = s.caret - Rows(hwnd, s);
          break;
        case VK_RIGHT:
          if (!MultiColumn(hwnd)) return 0;
          to = s.caret + Rows(hwnd, s);
          break;
        // One item less than a page, so an item carries over: with a page of 4, Page Down takes
        // the caret from 3 to 6 and Page Up back to 3.
        case VK_PRIOR: to = s.caret - PageItems(hwnd, s) + 1; break;
        case VK_NEXT: to = s.caret + PageItems(hwnd, s) - 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = Count(s) - 1; break;
        case VK_SPACE:
          // Passing Ctrl and toggle flips the caret's item and keeps the others, in multiple and
          // extended lists alike.
          if (Multi(hwnd) && s.caret >= 0) MoveTo(hwnd, s, s.caret, false, true, true);
          return 0;
        default: return 0;
      }
      // Without a caret the movement keys have no starting point, so they go to the first item.
      if (s.caret < 0) to = 0;
      if (to != s.caret || s.caret < 0) MoveTo(hwnd, s, to, shift, control && (Style(hwnd) & LBS_EXTENDEDSEL), false);
      return 0;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      Item item{lParam ? reinterpret_cast<const char *>(lParam) : "", 0, false};
      size_t at = s.items.size();
      // Index -1 appends, as does an index equal to the count; a larger one is refused.
      if (message == LB_INSERTSTRING && static_cast<int>(wParam) >= 0) {
        if (wParam > s.items.size()) return LB_ERR;
        at = wParam;
      } else if (message == LB_ADDSTRING && (Style(hwnd) & LBS_SORT)) {
        // Finds the place behind equal texts, so duplicates keep the order in which they were
        // added. The binary search relies on the items already being in this order, ignoring case.
        at = static_cast<size_t>(std::upper_bound(s.items.begin(), s.items.end(), item,
                                                  [](const Item &a, const Item &b) {
                                                    return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
                                                  }) -
                                 s.items.begin());
      }
      s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
      const int i = static_cast<int>(at);
      // Keeps caret and anchor on the same items: with the caret at 3, an insertion at 2 or 3
      // moves it to 4. The value -1 is below every index and stays.
      if (s.caret >= i) ++s.caret;
      if (s.anchor >= i) ++s.anchor;
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case LB_DELETESTRING: {
      if (!Valid(s, wParam)) return LB_ERR;
      const int i = static_cast<int>(wParam);
      s.items.erase(s.items.begin() + i);
      // Deleting the caret's item leaves no caret rather than passing it to the neighbour; the
      // anchor follows the same rule.
      if (s.caret == i) s.caret = -1;
      else if (s.caret > i) --s.caret;
      if (s.anchor == i) s.anchor = -1;
      else if (s.anchor > i) --s.anchor;
      // Fewer items may put the top past its limit. The repaint below is still needed, as SetTop
      // does nothing when the top stays.
      SetTop(hwnd, s, s.top);
      InvalidateRect(hwnd, nullptr, TRUE);
      return Count(s);
    }
    case LB_RESETCONTENT:
      s.items.clear();
      s.caret = s.anchor = -1;
      s.top = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT: return Count(s);
    case LB_GETCURSEL:
      // With several items selectable, the caret's index is reported only while that item is
      // selected.
      if (Multi(hwnd)) return s.caret >= 0 && s.items[static_cast<size_t>(s.caret)].selected ? s.caret : LB_ERR;
      return s.caret;
    case LB_SETCURSEL:
      if (Multi(hwnd)) return LB_ERR;
      // An index outside the list, such as -1, clears the caret and with it the selection.
      s.caret = Valid(s, wParam) ? static_cast<int>(wParam) : -1;
      ShowCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return s.caret < 0 && static_cast<int>(wParam) != -1 ? LB_ERR : s.caret;
    case LB_GETCARETINDEX: return s.caret;
    case LB_SETCARETINDEX:
      if (!Valid(s, wParam)) return LB_ERR;
      // In a single-selection list the caret is the selection, so moving it is the same as
      // selecting.
      if (!Multi(hwnd)) return SendMessageA(hwnd, LB_SETCURSEL, wParam, 0) == LB_ERR ? LB_ERR : 0;
      s.caret = static_cast<int>(wParam);
      ShowCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETSEL:
      if (!Valid(s, wParam)) return LB_ERR;
      return IsSelected(hwnd, s, static_cast<int>(wParam)) ? 1 : 0;
    case LB_SETSEL: {
      // lParam is the item, -1 for all of them.
      if (!Multi(hwnd)) return LB_ERR;
      const int i = static_cast<int>(lParam);
      if (i == -1) {
        for (Item &item : s.items) item.selected = wParam != 0;
      } else {
        if (!Valid(s, static_cast<WPARAM>(i))) return LB_ERR;
        s.items[static_cast<size_t>(i)].selected = wParam != 0;
        // The item becomes the starting point for a later Shift range, even when it was
        // deselected. The branch for the whole list leaves caret and anchor alone.
        s.caret = s.anchor = i;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETSELCOUNT:
      if (!Multi(hwnd)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const Item &i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!Multi(hwnd)) return LB_ERR;
      auto *out = reinterpret_cast<int *>(lParam);
      int n = 0;
      // Stops at the caller's capacity in wParam, and a null buffer yields 0. Indices come out in
      // ascending order.
      for (int i = 0; out && i < Count(s) && n < static_cast<int>(wParam); ++i)
        if (s.items[static_cast<size_t>(i)].selected) out[n++] = i;
      return n;
    }
    case LB_GETTEXT:
      // The message carries no buffer size, so the caller must provide room for LB_GETTEXTLEN
      // characters plus the terminator.
      if (!Valid(s, wParam) || !lParam) return LB_ERR;
      std::copy(s.items[wParam].text.begin(), s.items[wParam].text.end(), reinterpret_cast<char *>(lParam));
      reinterpret_cast<char *>(lParam)[s.items[wParam].text.size()] = '\0';
      return static_cast<LRESULT>(s.items[wParam].text.size());
    case LB_GETTEXTLEN: return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(s, wParam)) return LB_ERR;
      s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_FINDSTRING: return FindItem(s, wParam, reinterpret_cast<const char *>(lParam), false);
    case LB_FINDSTRINGEXACT: return FindItem(s, wParam, reinterpret_cast<const char *>(lParam), true);
    case LB_SELECTSTRING: {
      const int found = FindItem(s, wParam, reinterpret_cast<const char *>(lParam), false);
      // LB_SETCURSEL refuses lists with multiple selection, so for those the index found is
      // returned and nothing is selected.
      if (found < 0 || Multi(hwnd)) return found;
      return SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty list too, so going to the top does not fail.
      if (!Valid(s, wParam) && wParam != 0) return LB_ERR;
      SetTop(hwnd, s, static_cast<int>(wParam));
      return 0;
    case LB_GETITEMRECT: {
      if (!Valid(s, wParam) || !lParam) return LB_ERR;
      *reinterpret_cast<RECT *>(lParam) = ItemRect(hwnd, s, static_cast<int>(wParam));
      return 1;
    }
    case LB_SETITEMHEIGHT:
      // A height of 0 would make Rows and ItemAt divide by zero.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      s.itemHeight = LOWORD(lParam);
      SetTop(hwnd, s, s.top);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETITEMHEIGHT: return s.itemHeight;
    case LB_SETCOLUMNWIDTH:
      s.columnWidth = std::max(1, static_cast<int>(wParam));
      SetTop(hwnd, s, s.top);
      // The number of columns in view can change while the top stays, and then SetTop leaves the
      // bar untouched.
      UpdateBar(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_ITEMFROMPOINT: {
      // The nearest item in the low word; the high word is 1 when the
      // point lies outside the client area.
      const RECT rc = Client(hwnd);
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      const bool outside = x < 0 || y < 0 || x >= rc.right || y >= rc.bottom;
      const int i = ItemAt(hwnd, s, std::max(0, x), std::max(0, y));
      // A point that meets no item falls back to the last one, or to 0 in an empty list. The high
      // word is then 1 too, even for a point inside the client.
      const int nearest = i >= 0 ? i : std::max(0, Count(s) - 1);
      return MAKELONG(static_cast<WORD>(nearest), outside || i < 0 ? 1 : 0);
    }
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace platform
