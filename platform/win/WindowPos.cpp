// Window geometry: positions, sizes, z-order, showing and hiding, and the
// mapping between client and screen coordinates.
#include <algorithm>
#include <vector>

#include "platform/display/Display.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// Adds up the chain of parents: rect is relative to the parent's client area, and client is
// relative to the window's own corner. A child at (10, 20) in a top-level window at (100, 100)
// whose client area starts at (4, 23) comes out at (114, 143). The caller holds TreeMutex, so no
// parent link changes during the walk.
POINT WindowOriginLocked(const WindowObject &w) {
  POINT p{w.rect.left, w.rect.top};
  for (const WindowObject *up = w.parent; up; up = up->parent) {
    p.x += up->rect.left + up->client.left;
    p.y += up->rect.top + up->client.top;
  }
  return p;
}

// The first matching style decides, and widths are not added together. WS_CAPTION contains
// WS_DLGFRAME, so a captioned window without WS_THICKFRAME gets the dialog frame rather than the
// thin border.
int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// A negative distance grows the rectangle, which MaximizedRect relies on.
void Inset(RECT &r, int d) {
  r.left += d;
  r.top += d;
  r.right -= d;
  r.bottom -= d;
}

int Width(const RECT &r) { return r.right - r.left; }
int Height(const RECT &r) { return r.bottom - r.top; }

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Where a minimized or maximized window goes.
RECT MinimizedRect(const WindowObject &w) {
  const int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
  // A top-level window is parked far off the screen, while a child goes to the bottom left corner
  // of its parent's client area.
  if (!w.parent) return RECT{-32000, -32000, -32000 + cx, -32000 + cy};
  const int bottom = Height(w.parent->client);
  return RECT{0, bottom - cy, cx, bottom};
}

// A child fills its parent's client area and is grown by its frame, so that the frame falls
// outside what the parent shows. A top-level window is asked through WM_GETMINMAXINFO, whose
// handler may change the defaults. That sends a message, so TreeMutex must not be held here.
RECT MaximizedRect(WindowObject &w) {
  if (w.parent) {
    RECT r{0, 0, Width(w.parent->client), Height(w.parent->client)};
    Inset(r, -FrameWidth(w.style, w.exStyle));
    return r;
  }
  MINMAXINFO mmi = DefaultMinMaxInfo(w.style, w.exStyle);
  SendMessageA(w.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
              mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

// The parts of `before` outside `now`: up to four bands.
std::vector<RECT> Uncovered(const RECT &before, const RECT &now) {
  const RECT cut{std::max(before.left, now.left), std::max(before.top, now.top), std::min(before.right, now.right),
                 std::min(before.bottom, now.bottom)};
  // Without an overlap the whole old rectangle is uncovered. The empty rectangle that Repaint
  // passes for a hidden window ends here too, because its cut can have no width.
  if (cut.left >= cut.right || cut.top >= cut.bottom) return {before};
  std::vector<RECT> out;
  if (cut.top > before.top) out.push_back({before.left, before.top, before.right, cut.top});
  if (cut.bottom < before.bottom) out.push_back({before.left, cut.bottom, before.right, before.bottom});
  // The side bands span only the height of the cut, so they don't overlap the top and bottom
  // bands. For (0, 0, 100, 100) moved to (50, 50, 150, 150) the cut is (50, 50, 100, 100), which
  // leaves (0, 0, 100, 50) and (0, 50, 50, 100).
  if (cut.left > before.left) out.push_back({before.left, cut.top, cut.left, cut.bottom});
  if (cut.right < before.right) out.push_back({cut.right, cut.top, before.right, cut.bottom});
  return out;
}

// Runs after SetWindowPos has stored the new rect and visibility, so w describes the new state and
// oldRect the previous one. `changed` covers a move, a new size or a new frame.
void Repaint(WindowObject &w, const RECT &oldRect, bool wasVisible, bool moved, bool changed, UINT flags) {
  if (flags & SWP_NOREDRAW) return;
  // A window that appears paints all of itself and its children; so does
  // one that moved, whose children's pictures stayed where they were (a
  // backing store keeps no bits to carry along); one that only changed
  // size repaints itself.
  if ((flags & SWP_SHOWWINDOW) || (moved && (w.style & WS_VISIBLE)))
    InvalidateArea(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  else if (changed && (w.style & WS_VISIBLE))
    InvalidateArea(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  HWND parent = nullptr;
  {
    // Only the handle is read under the lock. The invalidation calls below run without it, as they
    // look windows up themselves.
    std::lock_guard lock(TreeMutex());
    if (w.parent) parent = w.parent->handle;
  }
  // What the window covered before shows its parent again, and the part it
  // no longer covers the siblings under it, each painting its piece.
  if (parent && wasVisible && ((flags & SWP_HIDEWINDOW) || changed)) {
    // oldRect is already in the parent's client coordinates, so it needs no mapping. Top-level
    // windows have no parent and skip this block.
    InvalidateRect(parent, &oldRect, TRUE);
    const RECT now = (flags & SWP_HIDEWINDOW) ? RECT{} : w.rect;
    for (const RECT &piece : Uncovered(oldRect, now))
      RedrawWindow(parent, &piece, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

}  // namespace

POINT WindowOriginOnScreen(const WindowObject &window) {
  std::lock_guard lock(TreeMutex());
  return WindowOriginLocked(window);
}

POINT ClientOriginOnScreen(const WindowObject &window) {
  std::lock_guard lock(TreeMutex());
  POINT p = WindowOriginLocked(window);
  return POINT{p.x + window.client.left, p.y + window.client.top};
}

// A window counts as visible only when it and all its ancestors carry WS_VISIBLE, so a shown child
// of a hidden parent gives false. The caller holds TreeMutex.
bool VisibleLocked(const WindowObject &window) {
  for (const WindowObject *w = &window; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// The result is in the same coordinates as windowRect. With a frame of 4 and a caption of 19, a
// window at (100, 100, 300, 200) gets the client area (104, 123, 296, 196) before edges and scroll
// bars are taken off. A minimized window has an empty one.
RECT DefaultClientRect(const RECT &windowRect, DWORD style, DWORD exStyle) {
  RECT c = windowRect;
  if (style & WS_MINIMIZE) return RECT{c.left, c.top, c.left, c.top};
  Inset(c, FrameWidth(style, exStyle));
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Testing for just one of them would
  // give every bordered window a caption.
  if ((style & WS_CAPTION) == WS_CAPTION)
    c.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (exStyle & WS_EX_CLIENTEDGE) Inset(c, GetSystemMetrics(SM_CXEDGE));
  if (exStyle & WS_EX_STATICEDGE) Inset(c, GetSystemMetrics(SM_CXBORDER));
  if (style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its own decorations gets an empty client area, not one of negative size.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

MINMAXINFO DefaultMinMaxInfo(DWORD style, DWORD exStyle) {
  const int frame = FrameWidth(style, exStyle);
  MINMAXINFO mmi{};
  // A maximized window is larger than the screen by its frame on each side. On a 1024 by 768
  // screen with a frame of 4 it measures 1032 by 776 and sits at (-4, -4), which pushes the frame
  // out of view.
  mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN) + 2 * frame, GetSystemMetrics(SM_CYSCREEN) + 2 * frame};
  mmi.ptMaxPosition = POINT{-frame, -frame};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return mmi;
}

// True for every window with a sizing frame, and for overlapped windows, which are those with
// neither WS_POPUP nor WS_CHILD.
bool WantsMinMaxInfo(DWORD style) { return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)); }

// The extended style is passed as 0 because it affects only the maximized size and position, not
// the track sizes used here. The minimum is applied last, so it wins when a handler sets a maximum
// below it.
void ClampToTrackSize(HWND hwnd, DWORD style, int &cx, int &cy) {
  MINMAXINFO mmi = DefaultMinMaxInfo(style, 0);
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  cx = std::max(std::min(cx, static_cast<int>(mmi.ptMaxTrackSize.x)), static_cast<int>(mmi.ptMinTrackSize.x));
  cy = std::max(std::min(cy, static_cast<int>(mmi.ptMaxTrackSize.y)), static_cast<int>(mmi.ptMinTrackSize.y));
}

WPARAM SizeKind(const WindowObject &window) {
  if (window.style & WS_MINIMIZE) return SIZE_MINIMIZED;
  if (window.style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

}  // namespace platform::windowing

using namespace platform::windowing;

// Other calls that move, size, show or hide a window end up here. The steps keep a fixed order:
// the handler may adjust the request, the client area is computed, geometry, z-order and
// visibility are stored, repainting is queued, and WM_WINDOWPOSCHANGED reports the outcome.
// Messages are sent without TreeMutex, and after those in the middle the window may be gone.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowPtr w = NeedOwn(hwnd);
  if (!w) return FALSE;
  WindowObject &win = *w;
  // These two bits are results, worked out at the end for WM_WINDOWPOSCHANGED, so what the caller
  // passed is dropped.
  flags &= ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
  const bool wasVisible = win.style & WS_VISIBLE;
  // Showing a visible window or hiding a hidden one is no transition. Dropping the flag avoids a
  // needless full repaint.
  if (wasVisible) flags &= ~SWP_SHOWWINDOW;
  else flags &= ~SWP_HIDEWINDOW;
  // PlaceLocked takes the window out of its list before it looks for the one to follow, so a
  // window cannot be placed after itself.
  if (insertAfter == hwnd) flags |= SWP_NOZORDER;

  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  const RECT oldRect = win.rect;
  const RECT oldClient = win.client;
  // The handler of WM_WINDOWPOSCHANGING gets the real current geometry, even where the caller
  // passed zeros along with SWP_NOMOVE or SWP_NOSIZE.
  if (flags & SWP_NOMOVE) pos.x = oldRect.left, pos.y = oldRect.top;
  if (flags & SWP_NOSIZE) pos.cx = Width(oldRect), pos.cy = Height(oldRect);
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!win.Alive()) return FALSE;
  }
  // The handler may have changed the flags as well as the numbers, so from here on its version
  // counts.
  flags = pos.flags;
  RECT newRect = oldRect;
  if (!(flags & SWP_NOMOVE)) newRect = Offset(newRect, pos.x - oldRect.left, pos.y - oldRect.top);
  if (!(flags & SWP_NOSIZE)) {
    // The size is applied after the move, measured from the new corner. Negative sizes become 0.
    newRect.right = newRect.left + std::max(pos.cx, 0);
    newRect.bottom = newRect.top + std::max(pos.cy, 0);
  }
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);

  // A plain move keeps the client area at its offset within the window, so no WM_NCCALCSIZE is
  // needed. With a client left of 4, moving the window from 10 to 60 takes the client area from 14
  // to 64.
  RECT client = Offset(oldClient, newRect.left, newRect.top);  // in the parent's coordinates
  if (sized || (flags & SWP_FRAMECHANGED)) {
    // The three rectangles are the new window, the old window and the old client area. The handler
    // replaces the first with the new client area, read back below.
    NCCALCSIZE_PARAMS params{{newRect, oldRect, Offset(oldClient, oldRect.left, oldRect.top)}, &pos};
    SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (!win.Alive()) return FALSE;
    client = params.rgrc[0];
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
  }
  win.rect = newRect;
  // client is stored relative to the window's corner, so that later moves need not touch it.
  win.client = Offset(client, -newRect.left, -newRect.top);
  // Compared in the parent's coordinates, so an ordinary move counts as a move of the client area
  // too.
  const bool clientMoved = client.left != oldRect.left + oldClient.left || client.top != oldRect.top + oldClient.top;
  const bool clientSized = Width(client) != Width(oldClient) || Height(client) != Height(oldClient);

  if (!(flags & SWP_NOZORDER)) {
    std::lock_guard lock(TreeMutex());
    HWND after = insertAfter;
    // Only top-level windows have a topmost band. For a child both values mean the top of its
    // siblings.
    if (win.parent && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) after = HWND_TOP;
    PlaceLocked(win, after);
  }
  if (flags & SWP_SHOWWINDOW) win.style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) win.style &= ~WS_VISIBLE;
  ClipUpdateToClient(win);
  Repaint(win, oldRect, wasVisible, moved, moved || sized || (flags & SWP_FRAMECHANGED), flags);

  if (!(flags & SWP_NOACTIVATE) && !win.IsChildStyle() && (win.style & WS_VISIBLE)) SetActiveWindow(hwnd);
  if (flags & SWP_HIDEWINDOW) LeaveWindow(win);

  // The display shows top-level windows where they are now.
  if (!win.IsChildStyle() && !win.parent) platform::display::TopLevelChanged(hwnd);

  // The handler is told the final geometry. After a pure move, SWP_NOSIZE and SWP_NOCLIENTSIZE are
  // set even if the caller passed a size, because it matched the old one.
  pos.x = newRect.left;
  pos.y = newRect.top;
  pos.cx = Width(newRect);
  pos.cy = Height(newRect);
  pos.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) | (clientMoved ? 0 : SWP_NOCLIENTMOVE) |
              (clientSized ? 0 : SWP_NOCLIENTSIZE);
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // A null insertAfter equals HWND_TOP, so without SWP_NOZORDER each move would also raise the
  // window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The result is whether the window was visible before, not whether the call worked. The command is
// first turned into style bits and a target rectangle, and then one SetWindowPos applies them.
BOOL ShowWindow(HWND hwnd, int command) {
  WindowPtr w = NeedOwn(hwnd);
  if (!w) return FALSE;
  WindowObject &win = *w;
  const bool wasVisible = win.style & WS_VISIBLE;
  const bool minimized = win.style & WS_MINIMIZE, maximized = win.style & WS_MAXIMIZE;
  UINT swp = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
  bool show = true, activate = false;
  RECT target = win.rect;
  auto place = [&](const RECT &r) {
    target = r;
    // The client area depends on the style bits, so it must be recomputed even if the size stays
    // the same. SWP_FRAMECHANGED forces that.
    swp = (swp & ~(SWP_NOMOVE | SWP_NOSIZE)) | SWP_FRAMECHANGED;
  };
  auto restore = [&] {
    if (!minimized && !maximized) return;
    // A window minimized while maximized goes back to maximized first. The mark is used up here,
    // so the next restore reaches normalRect.
    if (minimized && win.restoreMaximized) {
      win.restoreMaximized = false;
      win.style = (win.style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      place(MaximizedRect(win));
      return;
    }
    win.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    place(win.normalRect);
  };
  switch (command) {
    case SW_HIDE:
      // Hiding a hidden window ends here, before any message is sent.
      if (!wasVisible) return FALSE;
      show = false;
      break;
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
      activate = command == SW_SHOWMINIMIZED;
      if (!minimized) {
        // When the window is maximized, rect is the maximized rectangle and must not overwrite
        // normalRect. A window at (50, 50, 450, 350) that is maximized and then minimized still
        // has that as normalRect, and takes two restores to return to it.
        if (!maximized) win.normalRect = win.rect;
        win.restoreMaximized = maximized;
        win.style = (win.style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        place(MinimizedRect(win));
      }
      break;
    case SW_SHOWMAXIMIZED:
      activate = true;
      if (!maximized) {
        if (!minimized) win.normalRect = win.rect;
        win.restoreMaximized = false;
        win.style = (win.style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        place(MaximizedRect(win));
      }
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      activate = true;
      restore();
      break;
    case SW_SHOWNOACTIVATE:
      restore();
      break;
    case SW_SHOW:
      activate = true;
      break;
    case SW_SHOWNA:
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return wasVisible;
  }
  // WM_SHOWWINDOW goes out only on a real change of visibility and before the style changes. Its
  // handler may destroy the window.
  if (show != wasVisible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, show, 0);
    if (!win.Alive()) return wasVisible;
  }
  swp |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top, swp);
  // Activation waits until the window is in place and visible, which is why SetWindowPos was given
  // SWP_NOACTIVATE.
  if (activate && show && win.Alive() && !win.IsChildStyle()) SetActiveWindow(hwnd);
  return wasVisible;
}

BOOL GetWindowRect(HWND hwnd, RECT *rect) {
  WindowPtr w = Need(hwnd);
  if (!w || !rect) return FALSE;
  POINT p = WindowOriginOnScreen(*w);
  *rect = RECT{p.x, p.y, p.x + Width(w->rect), p.y + Height(w->rect)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT *rect) {
  WindowPtr w = Need(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, Width(w->client), Height(w->client)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT *point) {
  WindowPtr w = Need(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT *point) {
  WindowPtr w = Need(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null window stands for the screen, with origin (0, 0). With client origins at (114, 143) and
// (104, 123), each point shifts by (10, 20) and the result is 0x0014000A, with dx in the low word.
// An invalid window gives 0 and leaves the points alone. Null points still give the offset.
int MapWindowPoints(HWND from, HWND to, POINT *points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) {
    WindowPtr w = Need(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(*w);
  }
  if (to) {
    WindowPtr w = Need(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(*w);
  }
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(ERROR_SUCCESS);  // a zero offset is a success too
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// The lookup and the walk up the parents happen under one lock. Lookup can't be used here because
// it takes the same non-recursive mutex.
BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard lock(TreeMutex());
  WindowPtr w = LookupLocked(hwnd);
  return w && VisibleLocked(*w);
}

BOOL IsIconic(HWND hwnd) {
  WindowPtr w = Lookup(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  WindowPtr w = Lookup(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}
