// DefWindowProcA: what a window does with a message its procedure leaves to
// the system.
#include <cstring>

#include "platform/win/CtlFrameScroll.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WindowInternal.h"
#include "platform/win/WindowPaint.h"

namespace platform::windowing {
namespace {

// Half-open on the right and bottom edges, so two rectangles that share an edge do not both claim
// a point on it.
bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The areas are tried from the client area outwards and the first match wins; what no test claims
// inside the window is HTBORDER. A client area that covers the whole window therefore hides the
// sizing edges and the caption from this test.
LRESULT HitTest(WindowObject &w, POINT pt) {
  RECT window;
  GetWindowRect(w.handle, &window);
  if (!Inside(window, pt)) return HTNOWHERE;
  // w.client is relative to the window's corner, so only its size is used here, laid at the client
  // origin on the screen.
  const POINT origin = ClientOriginOnScreen(w);
  const RECT client{origin.x, origin.y, origin.x + (w.client.right - w.client.left),
                    origin.y + (w.client.bottom - w.client.top)};
  if (Inside(client, pt)) return HTCLIENT;
  // A maximized or minimized window has no sizing edges; its frame falls through to the tests
  // below.
  if ((w.style & WS_THICKFRAME) && !(w.style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    const int f = GetSystemMetrics(SM_CXFRAME);
    const bool left = pt.x < window.left + f, right = pt.x >= window.right - f;
    const bool top = pt.y < window.top + f, bottom = pt.y >= window.bottom - f;
    // Corners are f by f squares. With f = 4 and a window from (100, 100), the point (102, 101) is
    // both left and top and gives HTTOPLEFT, while (200, 101) gives HTTOP.
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a plain border
  // alone must not count as a caption.
  if ((w.style & WS_CAPTION) == WS_CAPTION && pt.y < client.top && pt.x >= client.left && pt.x < client.right)
    return HTCAPTION;
  // Scroll bars lie just outside the client area. The corner where the two bars meet is beyond it
  // in both directions, matches neither test and ends as HTBORDER.
  if ((w.style & WS_VSCROLL) && pt.x >= client.right && pt.x < client.right + GetSystemMetrics(SM_CXVSCROLL) &&
      pt.y >= client.top && pt.y < client.bottom)
    return HTVSCROLL;
  if ((w.style & WS_HSCROLL) && pt.y >= client.bottom && pt.y < client.bottom + GetSystemMetrics(SM_CYHSCROLL) &&
      pt.x >= client.left && pt.x < client.right)
    return HTHSCROLL;
  return HTBORDER;
}

// Returns null for windows without WS_CHILD. The tree mutex is released on return, so the caller
// may send to the parent, which must not happen under the lock.
HWND ParentOf(WindowObject &w) {
  if (!(w.style & WS_CHILD)) return nullptr;
  std::lock_guard lock(TreeMutex());
  return w.parent ? w.parent->handle : nullptr;
}

// `size` includes the terminating zero. With size 4 and a text of two double-byte characters, at
// most 3 bytes fit, GbkPrefix gives 2, and one whole character plus the zero is stored.
LRESULT CopyText(WindowObject &w, WPARAM size, LPSTR buffer) {
  // A size of 0 has no room even for the zero, and size - 1 would wrap to a huge limit.
  if (!buffer || size == 0) return 0;
  std::lock_guard lock(TreeMutex());
  const size_t n = GbkPrefix(w.text.data(), w.text.size(), size - 1);
  std::memcpy(buffer, w.text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

void SetText(WindowObject &w, LPCSTR text) {
  std::lock_guard lock(TreeMutex());
  // A null or a small integer in place of a pointer cannot be read as a string and empties the
  // text.
  w.text = text && !IS_INTRESOURCE(text) ? text : "";
}

// The cursor DefWindowProcA shows over a part of a window.
LRESULT SetDefaultCursor(WindowObject &w, HWND hwnd, WPARAM over, LPARAM lParam) {
  // The parent is asked first, and a nonzero answer is final. `over` stays the window under the
  // mouse, which is how a parent further up tells a child's question from its own. For frame parts
  // a parent does not step back, so it may set the cursor for a child's edge.
  if (HWND parent = ParentOf(w))
    if (LRESULT r = SendMessageA(parent, WM_SETCURSOR, over, lParam)) return r;
  // A parent asked about a child's client area leaves the cursor to it.
  const auto hit = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
  if (reinterpret_cast<HWND>(over) != hwnd && hit == HTCLIENT) return FALSE;
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT:
      if (!w.cls->cursor) return FALSE;  // the window sets its own
      SetCursor(w.cls->cursor);
      return TRUE;
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    case HTERROR:
      // The high word is the mouse message behind the request, so only a left press beeps and mere
      // movement does not.
      if (HIWORD(static_cast<DWORD_PTR>(lParam)) == WM_LBUTTONDOWN) MessageBeep(0);
      break;
    default: break;
  }
  SetCursor(LoadCursorA(nullptr, shape));
  return TRUE;
}

LRESULT OnSysCommand(HWND hwnd, WPARAM command) {
  // The low four bits are not part of the command: SC_MOVE | HTCAPTION is 0xF012 and is masked to
  // 0xF010, SC_MOVE.
  switch (command & 0xFFF0) {
    case SC_MOVE:
      // Only the mouse moves windows here (the low bits say how it started).
      if (command & 0x000F) StartMoveSize(hwnd, 0);
      break;
    case SC_SIZE:
      // Here the low bits are the WMSZ_* edge. Zero must not be passed on, since StartMoveSize
      // takes edge 0 as a move.
      if (command & 0x000F) StartMoveSize(hwnd, command & 0x000F);
      break;
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break;
  }
  return 0;
}

// Changes cx and cy in the sender's WINDOWPOS, which is how the limited size gets back to it. With
// SWP_NOSIZE those fields carry no size and are left alone.
void ClampTracking(WindowObject &w, WINDOWPOS &pos) {
  if ((pos.flags & SWP_NOSIZE) || (w.style & WS_MINIMIZE) || !WantsMinMaxInfo(w.style)) return;
  ClampToTrackSize(w.handle, w.style, pos.cx, pos.cy);
}

}  // namespace
}  // namespace platform::windowing

using namespace platform::windowing;

// Many defaults work by sending a further message to the same window: a press on the caption
// becomes WM_SYSCOMMAND, and SC_CLOSE becomes WM_CLOSE, which destroys the window. The window's
// procedure can step in at each stage. `w` keeps the object alive when such a nested message
// destroys the window.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowPtr w = Lookup(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto *cs = reinterpret_cast<CREATESTRUCTA *>(lParam);
      if (cs && cs->lpszName) SetText(*w, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      if (!lParam) return 0;
      // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the new
      // window rectangle; otherwise it points to a single RECT. Either way the client rectangle
      // overwrites it.
      RECT *r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS *>(lParam)->rgrc[0] : reinterpret_cast<RECT *>(lParam);
      *r = DefaultClientRect(*r, w->style, w->exStyle);
      return 0;
    }
    case WM_NCHITTEST: return HitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCACTIVATE:
      // The caption shows the new state at once, drawn by the window's own
      // WM_NCPAINT: a window that skins its frame keeps its skin.
      if ((w->style & WS_CAPTION) == WS_CAPTION && IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
      return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return OnSysCommand(hwnd, wParam);
    case WM_SETTEXT: SetText(*w, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_GETTEXT: return CopyText(*w, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
      std::lock_guard lock(TreeMutex());
      return static_cast<LRESULT>(w->text.size());
    }
    case WM_WINDOWPOSCHANGING:
      if (lParam) ClampTracking(*w, *reinterpret_cast<WINDOWPOS *>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto *pos = reinterpret_cast<const WINDOWPOS *>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOCLIENTMOVE)) {
        // rect is in the parent's client coordinates and client is relative to rect, so the sum is
        // the client origin as the parent sees it: 100 + 4 gives 104.
        const LONG x = w->rect.left + w->client.left, y = w->rect.top + w->client.top;
        // The WORD casts keep the sign within 16 bits: -8 is packed as 0xFFF8, and GET_X_LPARAM
        // reads -8 again.
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
      }
      // The WM_MOVE handler may have destroyed the window.
      if (!(pos->flags & SWP_NOCLIENTSIZE) && w->Alive()) {
        const LONG cx = w->client.right - w->client.left, cy = w->client.bottom - w->client.top;
        SendMessageA(hwnd, WM_SIZE, SizeKind(*w), MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)));
      }
      return 0;
    }
    case WM_PAINT: platform::CurrentPaintHandlers().paint(hwnd); return 0;
    case WM_ERASEBKGND:
      return platform::CurrentPaintHandlers().eraseBackground(hwnd, reinterpret_cast<HDC>(wParam), w->cls->background);
    case WM_ACTIVATE:
      // The high word is set for a minimized window, which gets no focus. SetActiveWindow has
      // already recorded the window as active, so SetFocus does not activate it again.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (HWND parent = ParentOf(*w))
        if (LRESULT r = SendMessageA(parent, message, wParam, lParam)) return r;
      return MA_ACTIVATE;
    case WM_SETCURSOR: return SetDefaultCursor(*w, hwnd, wParam, lParam);
    case WM_NCPAINT: DrawDefaultFrame(hwnd); return 0;
    case WM_NCLBUTTONDOWN:
      // The caption moves the window and the frame sizes it, wherever the
      // window's own WM_NCHITTEST puts them.
      if (wParam == static_cast<WPARAM>(HTCAPTION)) {
        // HTCAPTION supplies the nonzero low bits by which OnSysCommand knows that the mouse
        // started the move.
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      } else if (wParam >= static_cast<WPARAM>(HTLEFT) && wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT)) {
        // The hit codes and the WMSZ_* edges run in the same order, from 10 and from 1. HTTOP is
        // 12, and 12 - 10 + 1 = 3, WMSZ_TOP.
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), lParam);
      } else if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)) {
        TrackFrameScrollBar(hwnd, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == static_cast<WPARAM>(HTCAPTION) && (w->style & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      // Children pass these up to whoever handles them.
      if (HWND parent = ParentOf(*w)) return SendMessageA(parent, message, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_RBUTTONUP carries client coordinates, WM_CONTEXTMENU screen coordinates. wParam names
      // the clicked window, so that a parent the message is passed up to still knows it.
      ClientToScreen(hwnd, &pt);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                   MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Bit 29 says that Alt is down. The close goes to the root, because the key arrives at the
      // focused window, often a child.
      if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (1 << 29)))
        SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SETREDRAW:
      // Redrawing off hides the window from painting without hiding it.
      if (wParam) w->style |= WS_VISIBLE;
      else w->style &= ~WS_VISIBLE;
      return 0;
    // These ask for consent; the 0 of the default branch would refuse.
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    default:
      return 0;
  }
}
