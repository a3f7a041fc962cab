/*
 * Watches the messages sent to the thread's windows, replaces the procedure of menu windows and
 * keeps one CSkinMenu for each attached window. A window and its HMENU become known through
 * different messages, in either order, so g_current and g_pendingMenu hold the half that came
 * first until the other arrives. Once attached, a window's messages pass through SkinMenuWndProc
 * to CSkinMenu::WindowProc, which adjusts size, frame and painting and calls the window's own
 * procedure for the rest. DetachSkinMenu undoes this and clears the pointers other states hold to
 * the one removed.
 */
#include "controls/SkinMenu.h"

#include <algorithm>
#include <cstring>

#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinThread.h"

namespace vexon::controls {

COLORREF g_clrMenuDark = kDefaultMenuDark;
COLORREF g_clrMenuLight = kDefaultMenuLight;
COLORREF g_clrTabSet = kDefaultTabSet;
COLORREF g_clrTabSetLight = kDefaultTabSetLight;
COLORREF g_clrTabSetCaption = kDefaultTabSetCaption;
COLORREF g_clrTabSetCol = kDefaultTabSetCol;
COLORREF g_clrTabSetHot = kDefaultTabSetHot;
COLORREF g_clrTabSetHotLight = kDefaultTabSetHotLight;
COLORREF g_clrTabSetHotCaption = kDefaultTabSetHotCaption;

namespace {

// Shared so that a window detached while its own handler runs keeps its
// state until that handler returns.
std::map<HWND, std::shared_ptr<CSkinMenu>> g_skinMenus;
HHOOK g_hook = nullptr;
// A plain pointer into a state owned by g_skinMenus; DetachSkinMenu clears it before erasing an
// entry, so it never outlives the state.
CSkinMenu *g_current = nullptr;  // attached last, still waiting for its menu
HMENU g_pendingMenu = nullptr;   // announced before its window attached
// Set while OnMenuWindowMessage works, so that messages sent by its own calls return at once
// instead of attaching or detaching again midway.
bool g_inHook = false;

std::shared_ptr<CSkinMenu> Lookup(HWND window) {
  auto it = g_skinMenus.find(window);
  return it == g_skinMenus.end() ? nullptr : it->second;
}

RECT ClientRectOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

// An empty r adds nothing, and an empty target is replaced instead of merged. Otherwise uniting
// {0,0,0,0} with {100,50,220,70} would give {0,0,220,70}, stretched to the origin.
void UniteRect(RECT &into, const RECT &r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (into.right <= into.left || into.bottom <= into.top) {
    into = r;
    return;
  }
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

// A memory context with a compatible bitmap of the given size selected.
class MemoryDc {
 public:
  MemoryDc(HDC like, int width, int height)
      : dc_(CreateCompatibleDC(like)), bitmap_(CreateCompatibleBitmap(like, width, height)) {
    // old_ is set only when the DC, the bitmap and the selection all succeeded, so Ok() needs to
    // test nothing else.
    if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryDc() {
    // The bitmap has to be deselected before it can be deleted.
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc &) = delete;
  MemoryDc &operator=(const MemoryDc &) = delete;
  bool Ok() const { return old_ != nullptr; }
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

// --- drawing helpers -------------------------------------------------------

void FillSolidRect(HDC dc, const RECT &rect, COLORREF color) {
  const COLORREF old = SetBkColor(dc, color);
  // With ETO_OPAQUE and no text the call just fills the rectangle with the background colour, so
  // no brush has to be created.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

void FillSolidRectXY(HDC dc, int x, int y, int width, int height, COLORREF color) {
  FillSolidRect(dc, RECT{x, y, x + width, y + height}, color);
}

// The top and left edges stop one pixel short, which gives the top-right and bottom-left corners
// to bottomRight. For 10 by 6 at 0,0 the top edge covers x 0 to 8 and the right edge the whole
// column x = 9.
void DrawFrameRect(HDC dc, int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRectXY(dc, x, y, width - 1, 1, topLeft);
  FillSolidRectXY(dc, x, y, 1, height - 1, topLeft);
  FillSolidRectXY(dc, x + width - 1, y, 1, height, bottomRight);
  FillSolidRectXY(dc, x, y + height - 1, width, 1, bottomRight);
}

int GradientFillRect(HDC dc, const RECT &rect, COLORREF color1, COLORREF color2, bool horizontal) {
  // TRIVERTEX wants 16-bit channels, so each byte moves to the high half: 0x88600D gives red
  // 0x0D00, green 0x6000 and blue 0x8800.
  auto channel = [](COLORREF c, int shift) { return static_cast<COLOR16>(((c >> shift) & 0xFF) << 8); };
  TRIVERTEX v[2] = {
      {rect.left, rect.top, channel(color1, 0), channel(color1, 8), channel(color1, 16), 0},
      {rect.right, rect.bottom, channel(color2, 0), channel(color2, 8), channel(color2, 16), 0},
  };
  GRADIENT_RECT mesh{0, 1};
  return GradientFill(dc, v, 2, &mesh, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V) ? 1 : 0;
}

int FillMenuStripe(HDC dc, const RECT *rect) {
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  // Equal colours need no gradient, and a failed gradient falls back to the plain dark colour, so
  // any non-empty rectangle ends up filled and the result is 1.
  if (g_clrMenuDark == g_clrMenuLight || !GradientFillRect(dc, *rect, g_clrMenuDark, g_clrMenuLight, false))
    FillSolidRect(dc, *rect, g_clrMenuDark);
  return 1;
}

// --- the hook ---------------------------------------------------------------

int InstallMenuHook() {
  // A hook limited to a thread of this process needs no module handle. If installing fails, g_hook
  // stays null and the next call tries again.
  if (!g_hook) g_hook = SetWindowsHookExA(WH_CALLWNDPROC, SkinMenuHookProc, nullptr, GetCurrentThreadId());
  return 1;
}

LRESULT CALLBACK SkinMenuHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam) {
    const auto *cwp = reinterpret_cast<const CWPSTRUCT *>(lParam);
    // This kind of hook sees a message before the window procedure does but cannot alter it, which
    // is why changing sizes and painting needs the subclassing.
    OnMenuWindowMessage(cwp->hwnd, cwp->message, cwp->wParam, cwp->lParam);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

bool IsMenuWindow(HWND window) {
  if (!window) return false;
  char name[8] = {};
  if (!GetClassNameA(window, name, sizeof name)) return false;
  // Seven bytes include the terminating null, so a longer class name that merely begins with
  // "#32768" does not match.
  return std::memcmp(name, "#32768", 7) == 0;
}

void OnMenuWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_inHook) return;
  g_inHook = true;
  switch (message) {
    case WM_CREATE:
      if (IsMenuWindow(window)) AttachSkinMenu(window);
      break;
    case WM_DESTROY:
    case WM_NCDESTROY:
      if (IsMenuWindow(window)) DetachSkinMenu(window);
      break;
    case WM_SHOWWINDOW:
      if (IsMenuWindow(window)) {
        if (wParam) AttachSkinMenu(window);
        else DetachSkinMenu(window);
      }
      break;
    case WM_WINDOWPOSCHANGING:
      if (lParam && IsMenuWindow(window)) {
        const auto *pos = reinterpret_cast<const WINDOWPOS *>(lParam);
        // A window can also be shown or hidden through position flags. Several notices for one
        // window do not add up, since AttachSkinMenu returns early when the window is already in
        // the map.
        if (pos->flags & SWP_SHOWWINDOW) AttachSkinMenu(window);
        else if (pos->flags & SWP_HIDEWINDOW) DetachSkinMenu(window);
      }
      break;
    case WM_INITMENUPOPUP: {
      HMENU menu = reinterpret_cast<HMENU>(wParam);
      // This message goes to the menu's owner, so it names the HMENU but not the menu window. If
      // no attached window is waiting, the handle is kept for the next attach. For a submenu B of
      // an open A, g_current already has A, so B becomes pending and B's window picks it up when
      // it attaches.
      if (!g_current || g_current->menu) {
        g_pendingMenu = menu;
      } else {
        g_current->SetMenu(menu, FindParentSkinMenu(menu));
        g_pendingMenu = nullptr;
        g_current = nullptr;
      }
      break;
    }
    // A new context menu starts a new sequence; a window still waiting from before must not
    // receive its handle.
    case WM_CONTEXTMENU: g_current = nullptr; break;
    case MN_SIZEWINDOW:
      if (wParam && IsMenuWindow(window)) AttachSkinMenu(window);
      break;
    default: break;
  }
  g_inHook = false;
}

int AttachSkinMenu(HWND window) {
  if (g_skinMenus.count(window)) return 1;
  auto state = std::make_shared<CSkinMenu>();
  BOOL animate = FALSE;
  SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &animate, 0);
  state->animate = animate;
  state->window = window;
  state->ownProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinMenuWndProc)));
  // Failure leaves before g_current or the map is touched, so no half-attached state remains.
  if (!state->ownProc) return 0;
  g_current = state.get();
  state->SetMenu(g_pendingMenu, FindParentSkinMenu(g_pendingMenu));
  // The move hands over ownership without relocating the object, so g_current stays valid.
  g_skinMenus[window] = std::move(state);
  return 1;
}

int DetachSkinMenu(HWND window) {
  // Both halves are forgotten even if the window was never attached, so a stale handle cannot be
  // paired with a later window.
  g_current = nullptr;
  g_pendingMenu = nullptr;
  auto it = g_skinMenus.find(window);
  if (it == g_skinMenus.end()) return 1;
  // This copy keeps the state alive past the erase; its address and ownProc are still needed
  // below.
  std::shared_ptr<CSkinMenu> state = it->second;
  g_skinMenus.erase(it);
  // parent is a plain pointer, so submenus still open must let go of it before the state dies.
  for (auto &other : g_skinMenus)
    if (other.second->parent == state.get()) other.second->parent = nullptr;
  if (IsWindow(window)) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state->ownProc));
  return 1;
}

CSkinMenu *FindParentSkinMenu(HMENU menu) {
  if (!menu) return nullptr;
  for (auto &entry : g_skinMenus) {
    CSkinMenu *state = entry.second.get();
    if (!state->menu || state->menu == menu) continue;
    // If GetMenuItemCount fails it returns -1, i starts at -2 and the menu is skipped.
    for (int i = GetMenuItemCount(state->menu) - 1; i >= 0; --i)
      if (GetSubMenu(state->menu, i) == menu) return state;
  }
  return nullptr;
}

const std::map<HWND, std::shared_ptr<CSkinMenu>> &SkinMenus() { return g_skinMenus; }

LRESULT CALLBACK SkinMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<CSkinMenu> state = Lookup(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  return state->WindowProc(message, wParam, lParam);
}

// --- one menu window ----------------------------------------------------------

void CSkinMenu::SetMenu(HMENU newMenu, CSkinMenu *newParent) {
  // A menu once set stays until it is cleared with null; a second handle is ignored together with
  // its parent.
  if (menu && newMenu) return;
  menu = IsMenu(newMenu) ? newMenu : nullptr;
  parent = newParent;
}

// An index of -2 means nothing was selected before, so the whole client area is returned, while -1
// (no item) adds nothing. The result is one rectangle: moving from item 2 to item 5 also covers
// items 3 and 4.
RECT CSkinMenu::GetItemsRect(int newIndex, int oldIndex) const {
  if (!menu || newIndex == -2 || oldIndex == -2) return ClientRectOf(window);
  RECT area{0, 0, 0, 0};
  for (int index : {newIndex, oldIndex}) {
    RECT r{};
    if (index >= 0 && GetMenuItemRect(window, menu, static_cast<UINT>(index), &r)) UniteRect(area, r);
  }
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  // GetMenuItemRect answers in screen coordinates, but InvalidateRect needs client ones.
  MapWindowPoints(nullptr, window, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CSkinMenu::PaintFrame(HDC dc) const {
  RECT w{};
  GetWindowRect(window, &w);
  const int width = w.right - w.left, height = w.bottom - w.top;
  RECT client = ClientRectOf(window);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // A window DC starts at the window's corner, so the client area is shifted to match: a window at
  // x = 100 with its client origin at 108 and a client width of 120 gives left 8 and right 128.
  client = RECT{origin.x - w.left, origin.y - w.top, origin.x - w.left + client.right, origin.y - w.top + client.bottom};
  MemoryDc memory(dc, width, height);
  if (!memory.Ok()) return;
  const RECT stripe{kMenuStripeInset, kMenuStripeInset, kMenuStripeInset + kMenuStripeWidth, height - kMenuStripeInset};
  if (!FillMenuStripe(memory.Dc(), &stripe)) FillSolidRect(memory.Dc(), stripe, g_clrMenuDark);
  // The finished stripe is clipped out so that the white fill after it does not paint over it.
  ExcludeClipRect(memory.Dc(), stripe.left, stripe.top, stripe.right, stripe.bottom);
  FillSolidRect(memory.Dc(), RECT{0, 0, width, height}, RGB(255, 255, 255));
  DrawFrameRect(memory.Dc(), 0, 0, width, height, g_clrMenuDark, g_clrMenuDark);
  const int saved = SaveDC(dc);
  // Keeps the copy off the items. The DC may belong to the caller, as with WM_PRINT, so the
  // clipping is undone afterwards.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  BitBlt(dc, 0, 0, width, height, memory.Dc(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
}

void CSkinMenu::PaintClient(HDC dc) const {
  const RECT client = ClientRectOf(window);
  MemoryDc memory(dc, client.right, client.bottom);
  if (!memory.Ok()) return;
  SetBkMode(memory.Dc(), TRANSPARENT);
  SetBkColor(memory.Dc(), RGB(255, 255, 255));
  FillSolidRect(memory.Dc(), client, RGB(255, 255, 255));
  // Calls the own procedure directly; sending the message to the window would come back to
  // WindowProc and PaintClient without end.
  CallWindowProcA(ownProc, window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.Dc()), PRF_CLIENT);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory.Dc(), 0, 0, SRCCOPY);
}

LRESULT CSkinMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(window, &ps);
      // Comes back to this procedure as WM_PRINTCLIENT and so reaches PaintClient; BeginPaint's DC
      // limits the copy to the invalid region.
      if (dc) SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_CHILDREN);
      EndPaint(window, &ps);
      return 0;
    }
    // PaintClient fills the background itself, and erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_WINDOWPOSCHANGING: {
      if (auto *pos = reinterpret_cast<WINDOWPOS *>(lParam)) {
        if (!(pos->flags & SWP_NOSIZE)) pos->cx += kMenuStripeRoom;
        if (parent && !(pos->flags & SWP_NOMOVE) && IsWindow(parent->window)) {
          RECT p{};
          GetWindowRect(parent->window, &p);
          // Only a submenu placed to the right of its parent's left edge is moved, to the right
          // edge of the parent's client area. If that edge is at 250, a proposed x of 240 becomes
          // 250; a submenu opening to the left keeps its place.
          if (p.left < pos->x) {
            POINT right{ClientRectOf(parent->window).right, 0};
            ClientToScreen(parent->window, &right);
            pos->x = right.x;
          }
        }
      }
      return CallWindowProcA(ownProc, window, message, wParam, lParam);
    }
    case WM_NCCALCSIZE: {
      const LRESULT result = CallWindowProcA(ownProc, window, message, wParam, lParam);
      if (lParam) {
        RECT *r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS *>(lParam)->rgrc[0] : reinterpret_cast<RECT *>(lParam);
        // Runs after the own procedure has set the client area. The limits keep left from passing
        // right: 103 with right 260 becomes 108, but 10 with right 12 stops at 12.
        r->left = std::min(r->left + kMenuStripeRoom, std::max(r->left, r->right));
      }
      return result;
    }
    case WM_NCPAINT:
      // During an animated first showing the own procedure draws the frame; ours follows with the
      // first MN_SELECTITEM.
      if (animate && firstShow) return CallWindowProcA(ownProc, window, message, wParam, lParam);
      if (HDC dc = GetWindowDC(window)) {
        PaintFrame(dc);
        ReleaseDC(window, dc);
      }
      return 0;
    case MN_SELECTITEM: {
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      LRESULT result;
      if (index != selected) {
        // Must be taken before selected changes, as it needs both the old and the new item.
        const RECT area = GetItemsRect(index, selected);
        // With redraw off the own procedure changes its selection without drawing on screen; the
        // invalidated area is then painted through the off-screen bitmap.
        SendMessageA(window, WM_SETREDRAW, FALSE, 0);
        result = CallWindowProcA(ownProc, window, message, wParam, lParam);
        SendMessageA(window, WM_SETREDRAW, TRUE, 0);
        selected = index;
        InvalidateRect(window, &area, FALSE);
        if (!firstShow) UpdateWindow(window);
      } else {
        result = CallWindowProcA(ownProc, window, message, wParam, lParam);
      }
      if (animate && firstShow)
        if (HDC dc = GetWindowDC(window)) {
          PaintFrame(dc);
          ReleaseDC(window, dc);
        }
      // Cleared last, because both tests above still need the old value.
      firstShow = 0;
      return result;
    }
    case WM_PRINT: {
      const LRESULT result = CallWindowProcA(ownProc, window, message, wParam, lParam);
      if (wParam) PaintFrame(reinterpret_cast<HDC>(wParam));
      return result;
    }
    case WM_PRINTCLIENT:
      if (wParam) PaintClient(reinterpret_cast<HDC>(wParam));
      return 0;
    default: return CallWindowProcA(ownProc, window, message, wParam, lParam);
  }
}

}  // namespace vexon::controls
