// The header control: a row of column titles that can be clicked and whose
// dividers can be dragged to size the columns.
#include <vector>

#include "platform/win/CtlCommon.h"

namespace {

constexpr char kProp[] = "VxHeader";
// Reach of a divider on either side of an item's right edge. The test is half-open: an edge at x =
// 100 is gripped from 97 through 102.
constexpr int kDividerGrip = 3;

// An item has no id of its own; its place in the vector is its index in messages and
// notifications. The width stays at 0 or more, since both setting and dragging clamp it.
struct HeaderItem {
  std::string text;
  int width = 0;
  int fmt = HDF_LEFT;
  LPARAM lParam = 0;
};

// One per window, made on WM_NCCREATE and deleted on WM_NCDESTROY. The font is only borrowed from
// WM_SETFONT and is not deleted here; null means the default GUI font.
struct HeaderState {
  std::vector<HeaderItem> items;
  HFONT font = nullptr;
  int tracking = -1;  // item whose divider is dragged
  // The mouse x and the item's width at the press; a drag computes every new width from these two.
  int trackStart = 0, trackWidth = 0;
  int pressed = -1;   // item pressed for a click
};

// The left edge is the sum of the widths before the item: with widths 50 and 80, item 1 spans 50
// to 130. The index must be valid, as it is not checked here.
RECT ItemRect(HWND hwnd, const HeaderState &s, int index) {
  RECT client{};
  GetClientRect(hwnd, &client);
  int x = 0;
  for (int i = 0; i < index; ++i) x += s.items[static_cast<size_t>(i)].width;
  return RECT{x, 0, x + s.items[static_cast<size_t>(index)].width, client.bottom};
}

// The item under a point, and whether the point is on its right divider.
int HitTest(HWND hwnd, const HeaderState &s, POINT p, UINT &flags) {
  int x = 0;
  for (size_t i = 0; i < s.items.size(); ++i) {
    const int right = x + s.items[i].width;
    // The divider is tested before the body, and items go left to right, so the first pixels of an
    // item still belong to the divider of the one before it.
    if (p.x >= right - kDividerGrip && p.x < right + kDividerGrip) {
      flags = HHT_ONDIVIDER;
      return static_cast<int>(i);
    }
    if (p.x >= x && p.x < right) {
      flags = HHT_ONHEADER;
      return static_cast<int>(i);
    }
    x = right;
  }
  (void)hwnd;
  flags = HHT_NOWHERE;
  return -1;
}

// Takes only the fields named in the mask, so the same routine fills a new item and changes part
// of an existing one. A null text leaves the old one.
void SetItem(HeaderItem &item, const HDITEMA &in) {
  if (in.mask & HDI_WIDTH) item.width = std::max(0, in.cxy);
  if ((in.mask & HDI_TEXT) && in.pszText) item.text = in.pszText;
  if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
  if (in.mask & HDI_LPARAM) item.lParam = in.lParam;
}

// Tells the parent about an item, passing its current width only. The structures live on this
// stack frame, so the parent may use them only while it handles the message.
LRESULT NotifyItem(HWND hwnd, UINT code, int index, HeaderState &s) {
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  item.cxy = s.items[static_cast<size_t>(index)].width;
  NMHEADERA nm{};
  nm.iItem = index;
  nm.pitem = &item;
  return platform::ctl::Notify(hwnd, &nm.hdr, code);
}

void Paint(HWND hwnd, HeaderState &s, HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : platform::ctl::DefaultFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, shadow);
  for (size_t i = 0; i < s.items.size(); ++i) {
    RECT r = ItemRect(hwnd, s, static_cast<int>(i));
    // The line takes the last pixel column inside the item, so it moves with the width.
    MoveToEx(dc, r.right - 1, r.top, nullptr);
    LineTo(dc, r.right - 1, r.bottom);
    RECT text{r.left + 6, r.top, r.right - 6, r.bottom};
    UINT align = s.items[i].fmt & HDF_RIGHT ? DT_RIGHT : s.items[i].fmt & HDF_CENTER ? DT_CENTER : DT_LEFT;
    DrawTextA(dc, s.items[i].text.c_str(), -1, &text, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  MoveToEx(dc, 0, client.bottom - 1, nullptr);
  LineTo(dc, client.right, client.bottom - 1);
  // The pen must be out of the dc before it is deleted.
  SelectObject(dc, oldPen);
  DeleteObject(shadow);
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using platform::ctl::State;
  if (message == WM_NCCREATE) {
    SetPropA(hwnd, kProp, new HeaderState);
    return TRUE;
  }
  HeaderState *s = State<HeaderState>(hwnd, kProp);
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get the
  // default handling.
  if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
  const int count = static_cast<int>(s->items.size());
  switch (message) {
    case WM_NCDESTROY:
      RemovePropA(hwnd, kProp);
      delete s;
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font ? s->font : platform::ctl::DefaultFont());
    case WM_ERASEBKGND: return platform::ctl::EraseWithSysColor(hwnd, reinterpret_cast<HDC>(wParam), COLOR_BTNFACE);
    case WM_PAINT:
    case WM_PRINTCLIENT: return platform::ctl::PaintOrPrint(hwnd, wParam, [&](HDC dc) { Paint(hwnd, *s, dc); });
    case HDM_GETITEMCOUNT: return count;
    case HDM_INSERTITEMA: {
      const auto *in = reinterpret_cast<const HDITEMA *>(lParam);
      if (!in) return -1;
      // An index past the end appends: with 3 items, 99 inserts at 3.
      const int at = std::clamp(static_cast<int>(wParam), 0, count);
      HeaderItem item;
      SetItem(item, *in);
      s->items.insert(s->items.begin() + at, item);
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case HDM_DELETEITEM:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return FALSE;
      s->items.erase(s->items.begin() + static_cast<int>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMA:
    case HDM_SETITEMA: {
      auto *io = reinterpret_cast<HDITEMA *>(lParam);
      const int i = static_cast<int>(wParam);
      if (!io || i < 0 || i >= count) return FALSE;
      HeaderItem &item = s->items[static_cast<size_t>(i)];
      if (message == HDM_SETITEMA) {
        SetItem(item, *io);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      // Only the fields asked for in the mask are written; the text is cut to the caller's buffer.
      if (io->mask & HDI_WIDTH) io->cxy = item.width;
      if (io->mask & HDI_TEXT) platform::ctl::CopyOut(item.text, io->pszText, io->cchTextMax);
      if (io->mask & HDI_FORMAT) io->fmt = item.fmt | HDF_STRING;
      if (io->mask & HDI_LPARAM) io->lParam = item.lParam;
      // Columns are not reordered, so the order equals the index.
      if (io->mask & HDI_ORDER) io->iOrder = i;
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto *r = reinterpret_cast<RECT *>(lParam);
      const int i = static_cast<int>(wParam);
      if (!r || i < 0 || i >= count) return FALSE;
      *r = ItemRect(hwnd, *s, i);
      return TRUE;
    }
    case HDM_HITTEST: {
      auto *info = reinterpret_cast<HDHITTESTINFO *>(lParam);
      if (!info) return -1;
      info->iItem = HitTest(hwnd, *s, info->pt, info->flags);
      return info->iItem;
    }
    case WM_SETCURSOR: {
      // The message carries no position, so the pointer is read from the screen and converted.
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      UINT flags = 0;
      HitTest(hwnd, *s, p, flags);
      if (flags == HHT_ONDIVIDER || s->tracking >= 0) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags = 0;
      const int i = HitTest(hwnd, *s, p, flags);
      if (i < 0) return 0;
      // With the capture, moves and the release reach this window even when the pointer has left
      // it.
      SetCapture(hwnd);
      if (flags == HHT_ONDIVIDER) {
        s->tracking = i;
        s->trackStart = p.x;
        s->trackWidth = s->items[static_cast<size_t>(i)].width;
      } else {
        s->pressed = i;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking >= 0) {
        // Measured from the press, not from the last move, so clamping loses nothing: width 80
        // pressed at x = 200 gives 0 at x = 100 and 10 again at x = 130.
        const int w = std::max(0, s->trackWidth + GET_X_LPARAM(lParam) - s->trackStart);
        if (w != s->items[static_cast<size_t>(s->tracking)].width) {
          s->items[static_cast<size_t>(s->tracking)].width = w;
          InvalidateRect(hwnd, nullptr, TRUE);
          NotifyItem(hwnd, HDN_ITEMCHANGEDA, s->tracking, *s);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      // Copied and cleared first, because ReleaseCapture brings WM_CAPTURECHANGED, which resets
      // both fields.
      const int tracking = s->tracking, pressed = s->pressed;
      s->tracking = s->pressed = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (tracking >= 0) {
        NotifyItem(hwnd, HDN_ENDTRACKA, tracking, *s);
      } else if (pressed >= 0) {
        UINT flags = 0;
        // A click counts only when the release hits the pressed item again; its right divider
        // still counts as that item.
        if (HitTest(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags) == pressed)
          NotifyItem(hwnd, HDN_ITEMCLICKA, pressed, *s);
      }
      return 0;
    }
    // Losing the capture ends a drag or press without a notification; the width reached so far
    // stays.
    case WM_CAPTURECHANGED: s->tracking = s->pressed = -1; return 0;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterHeaderClass() {
  WNDCLASSA wc{};
  // A class that already exists is left alone, so repeated calls do nothing.
  if (GetClassInfoA(nullptr, WC_HEADERA, &wc)) return;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = HeaderProc;
  wc.lpszClassName = WC_HEADERA;
  RegisterClassA(&wc);
}
