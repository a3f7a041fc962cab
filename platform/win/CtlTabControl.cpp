// The tab control: a row of tabs over a page area. A click asks the parent
// first (TCN_SELCHANGING, a non-zero answer keeps the current tab), then
// tells it (TCN_SELCHANGE).
#include <vector>

#include "platform/win/CtlCommon.h"

namespace {

// Keeps a list of tabs and the current index in a TabState that lives on the window from
// WM_NCCREATE to WM_NCDESTROY. No layout is stored: TabRect measures the texts anew for painting,
// hit testing and TCM_GETITEMRECT, so these agree after a change of text or font. Clicks and arrow
// keys go through Select, which involves the parent, while the TCM_ messages change the index
// directly. The index is -1 exactly when there are no tabs.
constexpr char kProp[] = "VxTabControl";
// Both the bottom of the tabs and the height at which the page frame starts.
constexpr int kTabHeight = 20;
constexpr int kTabPadding = 8;

struct Tab {
  std::string text;
  // The caller's own value, stored and handed back without being interpreted.
  LPARAM lParam = 0;
};

struct TabState {
  std::vector<Tab> tabs;
  int current = -1;
  // Belongs to whoever sent WM_SETFONT and is not deleted here; null selects the default font.
  HFONT font = nullptr;
};

// Each tab starts where the one before it ends, so the walk begins at the first. Text widths of 30
// and 40 give 2..48 and 48..104. `index` must be below the number of tabs.
RECT TabRect(HWND hwnd, const TabState &s, int index) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, s.font ? s.font : platform::ctl::DefaultFont());
  int x = 2;
  RECT r{};
  for (int i = 0; i <= index; ++i) {
    SIZE size{};
    const std::string &t = s.tabs[static_cast<size_t>(i)].text;
    GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &size);
    r = RECT{x, 2, x + size.cx + 2 * kTabPadding, kTabHeight};
    x = r.right;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return r;
}

int HitTest(HWND hwnd, const TabState &s, POINT p) {
  for (size_t i = 0; i < s.tabs.size(); ++i) {
    const RECT r = TabRect(hwnd, s, static_cast<int>(i));
    // The right edge is exclusive, so a shared edge such as 48 belongs to the second tab. The
    // strip above the tabs counts too, because the current tab is drawn up into it.
    if (p.x >= r.left && p.x < r.right && p.y >= 0 && p.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// Moves to `index` when the parent allows it; true when it moved.
bool Select(HWND hwnd, TabState &s, int index) {
  // Lets the arrow keys pass current - 1 or current + 1 unchecked at either end, and keeps a click
  // on the current tab from notifying.
  if (index == s.current || index < 0 || index >= static_cast<int>(s.tabs.size())) return false;
  NMHDR nm{};
  if (platform::ctl::Notify(hwnd, &nm, TCN_SELCHANGING)) return false;
  // Changed between the two notifications: a parent that asks for TCM_GETCURSEL gets the old tab
  // during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
  s.current = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  platform::ctl::Notify(hwnd, &nm, TCN_SELCHANGE);
  return true;
}

void Paint(HWND hwnd, TabState &s, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : platform::ctl::DefaultFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, dark);
  for (size_t i = 0; i < s.tabs.size(); ++i) {
    RECT r = TabRect(hwnd, s, static_cast<int>(i));
    if (static_cast<int>(i) == s.current) r.top -= 2;
    // Only three sides are drawn; the bottom is left to the page frame.
    MoveToEx(dc, r.left, r.bottom, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    LineTo(dc, r.right - 1, r.bottom);
    DrawTextA(dc, s.tabs[i].text.c_str(), -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // The page frame, open under the current tab.
  MoveToEx(dc, 0, kTabHeight, nullptr);
  // With the current tab at 48..104 the top line runs up to 48 and resumes at 103, leaving the
  // gap. Without a current tab the rectangle is empty and the line has no gap.
  RECT cur = s.current >= 0 ? TabRect(hwnd, s, s.current) : RECT{};
  LineTo(dc, cur.left, kTabHeight);
  MoveToEx(dc, cur.right - 1, kTabHeight, nullptr);
  LineTo(dc, client.right - 1, kTabHeight);
  LineTo(dc, client.right - 1, client.bottom - 1);
  LineTo(dc, 0, client.bottom - 1);
  LineTo(dc, 0, kTabHeight);
  // The pen has to leave the DC before DeleteObject, since GDI does not delete a selected pen.
  SelectObject(dc, oldPen);
  DeleteObject(dark);
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using platform::ctl::State;
  if (message == WM_NCCREATE) {
    SetPropA(hwnd, kProp, new TabState);
    return TRUE;
  }
  TabState *s = State<TabState>(hwnd, kProp);
  // Reached by messages that come before WM_NCCREATE or after the state is gone.
  if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Taken before the message is handled, so after an insert or erase below it is still the old
  // number.
  const int count = static_cast<int>(s->tabs.size());
  switch (message) {
    case WM_NCDESTROY:
      RemovePropA(hwnd, kProp);
      delete s;
      return 0;
    case WM_SETFONT: s->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font ? s->font : platform::ctl::DefaultFont());
    case WM_ERASEBKGND: return platform::ctl::EraseWithSysColor(hwnd, reinterpret_cast<HDC>(wParam), COLOR_BTNFACE);
    case WM_PAINT:
    case WM_PRINTCLIENT: return platform::ctl::PaintOrPrint(hwnd, wParam, [&](HDC dc) { Paint(hwnd, *s, dc); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int i = HitTest(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (i >= 0) Select(hwnd, *s, i);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_LEFT) Select(hwnd, *s, s->current - 1);
      if (wParam == VK_RIGHT) Select(hwnd, *s, s->current + 1);
      return 0;
    case TCM_GETITEMCOUNT: return count;
    case TCM_INSERTITEMA: {
      const auto *item = reinterpret_cast<const TCITEMA *>(lParam);
      if (!item) return -1;
      // An index past the end appends.
      const int at = std::clamp(static_cast<int>(wParam), 0, count);
      Tab t;
      if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
      if (item->mask & TCIF_PARAM) t.lParam = item->lParam;
      s->tabs.insert(s->tabs.begin() + at, std::move(t));
      // The first tab becomes current by itself. Later inserts at or before the current tab shift
      // the index so that the same tab stays current: 1 becomes 2 after an insert at 0.
      if (s->current < 0) s->current = 0;
      else if (s->current >= at && count > 0) ++s->current;
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
      auto *item = reinterpret_cast<TCITEMA *>(lParam);
      const int i = static_cast<int>(wParam);
      if (!item || i < 0 || i >= count) return FALSE;
      Tab &t = s->tabs[static_cast<size_t>(i)];
      if (message == TCM_SETITEMA) {
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_PARAM) t.lParam = item->lParam;
        InvalidateRect(hwnd, nullptr, TRUE);
      } else {
        if (item->mask & TCIF_TEXT) platform::ctl::CopyOut(t.text, item->pszText, item->cchTextMax);
        if (item->mask & TCIF_PARAM) item->lParam = t.lParam;
      }
      return TRUE;
    }
    case TCM_DELETEITEM: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return FALSE;
      s->tabs.erase(s->tabs.begin() + i);
      // Keeps the same tab current when an earlier one goes. If the current tab itself goes, its
      // successor takes over, or the one before it when it was last; deleting the only tab gives
      // -1.
      if (s->current > i || s->current >= count - 1) --s->current;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->current = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_GETCURSEL: return s->current;
    case TCM_SETCURSEL: {
      // Set by the program: no notifications.
      const int old = s->current, i = static_cast<int>(wParam);
      // A bad index, -1 included, leaves the selection as it is.
      if (i < 0 || i >= count) return -1;
      s->current = i;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case TCM_GETITEMRECT: {
      auto *r = reinterpret_cast<RECT *>(lParam);
      const int i = static_cast<int>(wParam);
      if (!r || i < 0 || i >= count) return FALSE;
      *r = TabRect(hwnd, *s, i);
      return TRUE;
    }
    case TCM_HITTEST: {
      const auto *info = reinterpret_cast<const TCHITTESTINFO *>(lParam);
      return info ? HitTest(hwnd, *s, info->pt) : -1;
    }
    case TCM_ADJUSTRECT: {
      // wParam false: the page area inside a window rectangle.
      auto *r = reinterpret_cast<RECT *>(lParam);
      if (!r) return 0;
      // The exact reverse of the other branch: a window of 0,0,200,100 has the page area
      // 2,21,198,98, and this turns it back.
      if (wParam) {
        r->top -= kTabHeight + 1;
        r->left -= 2, r->right += 2, r->bottom += 2;
      } else {
        r->top += kTabHeight + 1;
        r->left += 2, r->right -= 2, r->bottom -= 2;
      }
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// An existing class of this name is kept, so calling again changes nothing.
void RegisterTabControlClass() {
  WNDCLASSA wc{};
  if (GetClassInfoA(nullptr, WC_TABCONTROLA, &wc)) return;
  // Without this style Windows sends no WM_LBUTTONDBLCLK, which the procedure handles as another
  // press.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TabControlProc;
  wc.lpszClassName = WC_TABCONTROLA;
  RegisterClassA(&wc);
}
