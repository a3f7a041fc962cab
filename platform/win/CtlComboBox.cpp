// The "ComboBox" class: an item list with a current selection, shown in an
// inner "Edit" (drop-down style) or drawn in place (drop-down list style),
// and a drop list in a pop-up "ComboLBox" window that holds the mouse while
// it is open. Items may be drawn by the parent (WM_DRAWITEM).
#include <algorithm>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/win/WinCtlStd.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinPaint.h"

namespace {

// Runs the combo box as one window procedure over a ComboState hung on the window as a property.
// Messages and keys change items, sel or hot; ShowSelection puts the chosen text on display and
// Notify tells the parent. Drop creates the list window and gives it the capture, ComboListProc
// gets back to the owner's state through a second property, and Close takes the list down again,
// for a choice as well as a cancel. An index of -1 stands for no item, and a null list handle
// means the list is closed.
constexpr char kComboProp[] = "VxComboState";
constexpr char kListOwnerProp[] = "VxComboOwner";
constexpr int kButtonWidth = 17;
constexpr int kEditId = 1001;
constexpr int kMaxDropItems = 8;

struct Item {
  std::string text;
  ULONG_PTR data = 0;
};

struct ComboState {
  std::vector<Item> items;
  // Index into items, or -1 for none; inserting and deleting shift it so that it stays on the same
  // item.
  int sel = -1;
  int hot = -1;  // the highlighted row of the open list
  int top = 0;   // first row shown in the list
  int itemHeight = 16;
  HWND edit = nullptr;
  HWND list = nullptr;
  HFONT font = nullptr;
};

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
// The low two bits are a number and must be compared whole: CBS_DROPDOWNLIST is 3, which contains
// the bits of both other kinds.
DWORD Kind(HWND hwnd) { return Style(hwnd) & 3; }
bool OwnerDraw(HWND hwnd) { return (Style(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// Looks the state up without making one, so the list's procedure gets null once the combo box has
// dropped it.
ComboState *Find(HWND hwnd) { return static_cast<ComboState *>(GetPropA(hwnd, kComboProp)); }

// Makes the state on first use and leaves it to the window property; WM_NCDESTROY removes the
// property and deletes the state.
ComboState &State(HWND hwnd) {
  if (ComboState *s = Find(hwnd)) return *s;
  auto *s = new ComboState;
  SetPropA(hwnd, kComboProp, s);
  return *s;
}

void Notify(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrA(hwnd, GWLP_ID)), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

// The button takes the rightmost 17 pixels at full height: a client 100 wide gives 83 to 100. A
// narrower client than that is all button.
RECT ButtonRect(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return RECT{std::max<LONG>(0, rc.right - kButtonWidth), 0, rc.right, rc.bottom};
}

RECT ItemRect(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return RECT{2, 2, std::max<LONG>(2, rc.right - kButtonWidth), std::max<LONG>(2, rc.bottom - 2)};
}

// Shows the selection in the inner edit or in place.
void ShowSelection(HWND hwnd, ComboState &s) {
  // A copy, because the messages to the edit lead on to the parent, which may change items while
  // the text is in use.
  const std::string text = s.sel >= 0 ? s.items[static_cast<size_t>(s.sel)].text : std::string();
  if (s.edit) {
    // The edit answers with EN_CHANGE, which WM_COMMAND below passes on to the parent as
    // CBN_EDITCHANGE.
    SendMessageA(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(s.edit, EM_SETSEL, 0, -1);
  } else {
    // Stored as the window's own text, where WM_GETTEXT finds it when there is no edit.
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Draws one row, for the list or for the closed box. An owner-drawn combo box leaves all of it to
// the parent, which for index -1 gets an itemID of all one bits and itemData 0.
void DrawItem(HWND combo, ComboState &s, HDC dc, int index, RECT r, UINT state) {
  if (OwnerDraw(combo)) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_COMBOBOX;
    di.CtlID = static_cast<UINT>(GetWindowLongPtrA(combo, GWLP_ID));
    di.itemID = static_cast<UINT>(index);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = state;
    di.hwndItem = combo;
    di.hDC = dc;
    di.rcItem = r;
    di.itemData = index >= 0 ? s.items[static_cast<size_t>(index)].data : 0;
    SendMessageA(GetParent(combo), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  const bool selected = (state & ODS_SELECTED) != 0;
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (index < 0) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const std::string &text = s.items[static_cast<size_t>(index)].text;
  TextOutA(dc, r.left + 2, r.top + 1, text.c_str(), static_cast<int>(text.size()));
}

HGDIOBJ UseFont(HDC dc, const ComboState &s) {
  return s.font ? SelectObject(dc, s.font) : SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
}

void Paint(HWND hwnd, ComboState &s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old = UseFont(dc, s);
  if (!s.edit) {
    // The highlight marks the focus only while the list is closed; once it is open, the list's hot
    // row carries the highlight.
    const UINT state = ODS_COMBOBOXEDIT | (GetFocus() == hwnd && !s.list ? ODS_SELECTED | ODS_FOCUS : 0u);
    DrawItem(hwnd, s, dc, s.sel, ItemRect(hwnd), state);
  }
  // The drop button: a raised face with a down arrow.
  RECT b = ButtonRect(hwnd);
  FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge{b.left, b.top, b.left + 1, b.bottom};
  FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
  const int cx = b.left + (b.right - b.left) / 2, cy = b.top + (b.bottom - b.top) / 2;
  // Four rows 7, 5, 3 and 1 pixels wide make the arrow: row 0 runs from cx - 3 up to but not
  // including cx + 4, row 3 covers cx alone.
  for (int row = 0; row < 4; ++row) {
    RECT line{cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row};
    FillRect(dc, &line, GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// --- the drop list -------------------------------------------------------

int Rows(const ComboState &s) { return std::clamp(static_cast<int>(s.items.size()), 1, kMaxDropItems); }

// Moves top no further than needed. With 20 items, 8 rows and top 0, a hot row of 12 gives top 12
// - 8 + 1 = 5, so rows 5 to 12 show.
void KeepHotShown(ComboState &s) {
  if (s.hot < 0) return;
  if (s.hot < s.top) s.top = s.hot;
  if (s.hot >= s.top + Rows(s)) s.top = s.hot - Rows(s) + 1;
}

// Takes the list down, and with accept makes the hot row the selection. CBN_CLOSEUP comes last
// either way, and a list that is not open sends nothing.
void Close(HWND hwnd, ComboState &s, bool accept) {
  if (!s.list) return;
  HWND list = s.list;
  // Cleared before the capture is released: that sends WM_CAPTURECHANGED to the list, whose
  // handler would otherwise call Close again.
  s.list = nullptr;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  if (accept && s.hot >= 0 && s.hot != s.sel) {
    s.sel = s.hot;
    ShowSelection(hwnd, s);
    Notify(hwnd, CBN_SELENDOK);
    Notify(hwnd, CBN_SELCHANGE);
  } else if (!accept) {
    Notify(hwnd, CBN_SELENDCANCEL);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, CBN_CLOSEUP);
}

void Drop(HWND hwnd, ComboState &s) {
  if (s.list) return;
  // Sent before the list is measured, so items the parent adds in response count towards its
  // height.
  Notify(hwnd, CBN_DROPDOWN);
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  s.hot = s.sel;
  s.top = 0;
  KeepHotShown(s);
  // The list hangs from the combo box's bottom edge at the same width. Eight rows of 16 pixels
  // make it 130 high.
  s.list = CreateWindowExA(0, WC_COMBOLBOXA, "", WS_POPUP | WS_BORDER, wr.left, wr.bottom, wr.right - wr.left,
                           Rows(s) * s.itemHeight + 2, hwnd, nullptr, nullptr, nullptr);
  if (!s.list) return;
  SetPropA(s.list, kListOwnerProp, hwnd);
  ShowWindow(s.list, SW_SHOWNA);
  // With the capture, a press outside the list still reaches ComboListProc, which can then close
  // it.
  SetCapture(s.list);
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CALLBACK ComboListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto combo = static_cast<HWND>(GetPropA(list, kListOwnerProp));
  ComboState *s = combo ? Find(combo) : nullptr;
  if (!s) return DefWindowProcA(list, message, wParam, lParam);
  RECT rc{};
  GetClientRect(list, &rc);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  const bool inside = x >= 0 && y >= 0 && x < rc.right && y < rc.bottom;
  // With top 5 and rows of 16 pixels, y 40 is row 5 + 2 = 7. The row can lie past the last item,
  // so the handlers compare it with the item count.
  const int row = inside ? s->top + y / s->itemHeight : -1;
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(list, &ps);
      if (!dc) return 0;
      FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
      HGDIOBJ old = UseFont(dc, *s);
      for (int i = s->top; i < static_cast<int>(s->items.size()) && i < s->top + Rows(*s); ++i) {
        const int top = (i - s->top) * s->itemHeight;
        DrawItem(combo, *s, dc, i, RECT{0, top, rc.right, top + s->itemHeight}, i == s->hot ? ODS_SELECTED : 0u);
      }
      SelectObject(dc, old);
      EndPaint(list, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (row >= 0 && row < static_cast<int>(s->items.size()) && row != s->hot) {
        s->hot = row;
        InvalidateRect(list, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (!inside) Close(combo, *s, false);  // a press elsewhere closes without choosing
      return 0;
    case WM_LBUTTONUP:
      // The release of the press that opened the list lands outside it.
      if (inside && row < static_cast<int>(s->items.size())) {
        s->hot = row;
        Close(combo, *s, true);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Close clears s->list before it releases the capture itself, so this test passes only when
      // the mouse goes to another window while the list is open.
      if (reinterpret_cast<HWND>(lParam) != list && s->list == list) Close(combo, *s, false);
      return 0;
    default: break;
  }
  return DefWindowProcA(list, message, wParam, lParam);
}

// An open list moves only its hot row, and the parent hears of no change until Close accepts it. A
// closed one changes the selection at once and notifies. Both stop at the ends, and from -1 either
// step lands on item 0.
void SelectBy(HWND hwnd, ComboState &s, int step) {
  if (s.items.empty()) return;
  if (s.list) {
    s.hot = std::clamp(s.hot + step, 0, static_cast<int>(s.items.size()) - 1);
    KeepHotShown(s);
    InvalidateRect(s.list, nullptr, TRUE);
    return;
  }
  const int next = std::clamp(s.sel + step, 0, static_cast<int>(s.items.size()) - 1);
  if (next == s.sel) return;
  s.sel = next;
  ShowSelection(hwnd, s);
  Notify(hwnd, CBN_SELCHANGE);
}

// Searches in a circle from the item behind `after`, which is itself tested last: with 3 items and
// after 1 the order is 2, 0, 1. An `after` of -1 begins at item 0. Case is ignored, and without
// `exact` the text need only begin the item.
int FindItem(const ComboState &s, WPARAM after, const char *text, bool exact) {
  if (!text) return static_cast<int>(CB_ERR);
  const int n = static_cast<int>(s.items.size());
  const std::string want = text;
  const int start = static_cast<int>(after) < 0 ? 0 : static_cast<int>(after) + 1;
  for (int k = 0; k < n; ++k) {
    const std::string &t = s.items[static_cast<size_t>((start + k) % n)].text;
    const bool match = exact ? t.size() == want.size() && strncasecmp(t.c_str(), want.c_str(), t.size()) == 0
                             : strncasecmp(t.c_str(), want.c_str(), want.size()) == 0;
    if (match) return (start + k) % n;
  }
  return static_cast<int>(CB_ERR);
}

// WPARAM is unsigned, so -1 becomes a huge value and fails this test too.
bool Valid(const ComboState &s, WPARAM index) { return index < s.items.size(); }

}  // namespace

namespace platform {

LRESULT CALLBACK ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    delete static_cast<ComboState *>(RemovePropA(hwnd, kComboProp));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  ComboState &s = State(hwnd);
  switch (message) {
    case WM_CREATE: {
      static const bool listClass = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ComboListProc;
        wc.lpszClassName = WC_COMBOLBOXA;
        RegisterClassA(&wc);
        return true;
      }();
      (void)listClass;
      if (Kind(hwnd) != CBS_DROPDOWNLIST) {
        const RECT r = ItemRect(hwnd);
        s.edit = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
      }
      return 0;
    }
    case WM_DESTROY:
      // The list is a pop-up and not a child window, so it is closed here, while the state it
      // draws from still exists.
      if (s.list) Close(hwnd, s, false);
      return 0;
    case WM_SIZE:
      if (s.edit) {
        const RECT r = ItemRect(hwnd);
        MoveWindow(s.edit, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (s.edit) SendMessageA(s.edit, WM_SETFONT, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETTEXT:
      if (s.edit) return SendMessageA(s.edit, WM_SETTEXT, wParam, lParam);
      break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (s.edit) return SendMessageA(s.edit, message, wParam, lParam);
      break;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      // With an edit the focus goes on to it, whose notice tells the parent.
      if (s.edit) SetFocus(s.edit);
      else Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // When the focus only moves on to the inner edit, the list stays open and the parent is not
      // told of a loss.
      if (s.list && reinterpret_cast<HWND>(wParam) != s.edit) Close(hwnd, s, false);
      InvalidateRect(hwnd, nullptr, TRUE);
      if (reinterpret_cast<HWND>(wParam) != s.edit || !s.edit) Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd && GetFocus() != s.edit) SetFocus(hwnd);
      const RECT b = ButtonRect(hwnd);
      const int x = GET_X_LPARAM(lParam);
      // In the drop-down list style the whole face acts as the button; otherwise only the part
      // from b.left on does.
      if (Kind(hwnd) == CBS_DROPDOWNLIST || x >= b.left) {
        if (s.list) Close(hwnd, s, false);
        else Drop(hwnd, s);
      }
      return 0;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_DOWN:
          if (GetKeyState(VK_MENU) < 0 && !s.list) Drop(hwnd, s);
          else SelectBy(hwnd, s, 1);
          return 0;
        case VK_UP: SelectBy(hwnd, s, -1); return 0;
        case VK_F4:
          if (s.list) Close(hwnd, s, true);
          else Drop(hwnd, s);
          return 0;
        case VK_RETURN: Close(hwnd, s, true); return 0;
        case VK_ESCAPE: Close(hwnd, s, false); return 0;
        default: return 0;
      }
    case WM_COMMAND:
      // The inner edit's changes are the combo box's.
      // Its focus is the combo box's too: a click straight into the edit
      // gives the combo box the focus as a whole.
      if (reinterpret_cast<HWND>(lParam) == s.edit && s.edit) {
        if (HIWORD(wParam) == EN_CHANGE) Notify(hwnd, CBN_EDITCHANGE);
        else if (HIWORD(wParam) == EN_UPDATE) Notify(hwnd, CBN_EDITUPDATE);
        else if (HIWORD(wParam) == EN_SETFOCUS) Notify(hwnd, CBN_SETFOCUS);
        else if (HIWORD(wParam) == EN_KILLFOCUS && GetFocus() != hwnd) Notify(hwnd, CBN_KILLFOCUS);
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (HWND parent = GetParent(hwnd)) return SendMessageA(parent, message, wParam, lParam);
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      Item item{lParam ? reinterpret_cast<const char *>(lParam) : "", 0};
      size_t at = s.items.size();
      // An index of -1 appends, even under CBS_SORT. An index equal to the count appends too, and
      // a larger one is refused.
      if (message == CB_INSERTSTRING && static_cast<int>(wParam) >= 0) {
        if (wParam > s.items.size()) return CB_ERR;
        at = wParam;
      } else if (message == CB_ADDSTRING && (Style(hwnd) & CBS_SORT)) {
        // An equal string goes after those already there: adding pear to apple and Pear gives
        // position 2. The search relies on items being in order, ignoring case.
        at = static_cast<size_t>(std::upper_bound(s.items.begin(), s.items.end(), item,
                                                  [](const Item &a, const Item &b) {
                                                    return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
                                                  }) -
                                 s.items.begin());
      }
      s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
      // With sel 2, an insert at 1 makes it 3. With no selection, sel is -1 and below every
      // position, so it stays.
      if (s.sel >= static_cast<int>(at)) ++s.sel;
      if (s.list) InvalidateRect(s.list, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case CB_DELETESTRING:
      if (!Valid(s, wParam)) return CB_ERR;
      s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(wParam));
      if (s.sel == static_cast<int>(wParam)) {
        s.sel = -1;
        ShowSelection(hwnd, s);
      } else if (s.sel > static_cast<int>(wParam)) {
        --s.sel;
      }
      return static_cast<LRESULT>(s.items.size());
    case CB_RESETCONTENT:
      s.items.clear();
      s.sel = s.hot = -1;
      ShowSelection(hwnd, s);
      return 0;
    case CB_GETCOUNT: return static_cast<LRESULT>(s.items.size());
    case CB_GETCURSEL: return s.sel;
    case CB_SETCURSEL:
      // Passing -1 is how a caller clears the selection, and it returns CB_ERR just as a bad index
      // does. Neither outcome of this message sends CBN_SELCHANGE.
      if (static_cast<int>(wParam) < 0 || !Valid(s, wParam)) {
        s.sel = -1;
        ShowSelection(hwnd, s);
        return CB_ERR;
      }
      s.sel = static_cast<int>(wParam);
      ShowSelection(hwnd, s);
      return s.sel;
    case CB_GETLBTEXT:
      if (!Valid(s, wParam) || !lParam) return CB_ERR;
      // The caller's buffer must hold the text and its NUL, one byte more than CB_GETLBTEXTLEN
      // returns.
      std::copy(s.items[wParam].text.begin(), s.items[wParam].text.end(), reinterpret_cast<char *>(lParam));
      reinterpret_cast<char *>(lParam)[s.items[wParam].text.size()] = '\0';
      return static_cast<LRESULT>(s.items[wParam].text.size());
    case CB_GETLBTEXTLEN: return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : CB_ERR;
    case CB_GETITEMDATA: return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!Valid(s, wParam)) return CB_ERR;
      s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case CB_FINDSTRING: return FindItem(s, wParam, reinterpret_cast<const char *>(lParam), false);
    case CB_FINDSTRINGEXACT: return FindItem(s, wParam, reinterpret_cast<const char *>(lParam), true);
    case CB_SELECTSTRING: {
      const int found = FindItem(s, wParam, reinterpret_cast<const char *>(lParam), false);
      if (found < 0) return CB_ERR;
      s.sel = found;
      ShowSelection(hwnd, s);
      return found;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) Drop(hwnd, s);
      else Close(hwnd, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s.list != nullptr;
    case CB_SETITEMHEIGHT:
      // ComboListProc divides by this height, so zero must never be stored.
      if (static_cast<int>(lParam) <= 0) return CB_ERR;
      s.itemHeight = static_cast<int>(lParam);
      return 0;
    case CB_GETITEMHEIGHT: return s.itemHeight;
    case CB_LIMITTEXT:
      if (s.edit) SendMessageA(s.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL: return s.edit ? SendMessageA(s.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      // The halves are read as signed, so an end of 0xFFFF becomes -1, which the edit takes as the
      // end of its text.
      SendMessageA(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                   static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case CB_GETCOMBOBOXINFO: {
      auto *info = reinterpret_cast<COMBOBOXINFO *>(lParam);
      if (!info) return FALSE;
      info->rcItem = ItemRect(hwnd);
      info->rcButton = ButtonRect(hwnd);
      info->stateButton = 0;
      info->hwndCombo = hwnd;
      info->hwndItem = s.edit ? s.edit : hwnd;
      info->hwndList = s.list;
      return TRUE;
    }
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace platform
