// The path of mouse input, real or made by the program: the pointer
// position and its confinement, the window under the pointer, non-client
// hit testing, WM_SETCURSOR, activation by a click, double clicks, leave and
// hover tracking, and the moving and sizing of windows that the program's
// own WM_NCHITTEST answers ask for.
#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/display/Display.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinTime.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

constexpr DWORD kDoubleClickMs = 500;
constexpr DWORD kHoverMs = 400;
constexpr int kHoverSize = 4;

bool IsWheel(UINT m) { return m == WM_MOUSEWHEEL || m == WM_MOUSEHWHEEL; }
bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_XBUTTONDOWN;
}
bool IsButtonUp(UINT m) { return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_XBUTTONUP; }

// Guards g_clipped and g_clip, which all threads share, unlike the tracking and drag state below.
// It is not recursive, so Clamped must not be called while it is held.
std::mutex g_clipMutex;
bool g_clipped = false;
RECT g_clip{0, 0, 0, 0};

// Per GUI thread: what TrackMouseEvent asked for, and a window being moved
// or sized.
struct Tracking {
  HWND window = nullptr;
  DWORD flags = 0;  // TME_LEAVE, TME_HOVER, TME_NONCLIENT
  DWORD hoverTime = kHoverMs;
  POINT hoverAnchor{0, 0};
  UINT_PTR hoverTimer = 0;
};
struct MoveSize {
  HWND window = nullptr;
  WPARAM edge = 0;  // 0 moves, else WMSZ_LEFT ... WMSZ_BOTTOMRIGHT
  POINT grab{0, 0};
  RECT start{0, 0, 0, 0};  // in the parent's client coordinates (screen for a top-level window)
};
thread_local Tracking t_track;
thread_local MoveSize t_moveSize;

POINT Clamped(POINT p) {
  std::lock_guard lock(g_clipMutex);
  if (!g_clipped) return p;
  // The last pixel inside is right - 1, as the right edge is exclusive. Confinement is on only for
  // a non-empty rectangle, so the lower bound never passes the upper.
  p.x = std::clamp<LONG>(p.x, g_clip.left, g_clip.right - 1);
  p.y = std::clamp<LONG>(p.y, g_clip.top, g_clip.bottom - 1);
  return p;
}

bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest visible, enabled child of `window` under the screen point.
WindowObject *DeepestLocked(WindowObject *window, POINT screen) {
  for (bool descended = true; descended;) {
    descended = false;
    // The screen position of the window's client origin, found by adding up the offsets of all its
    // ancestors: a top-level window at x = 100 with a client offset of 4 starts at 104, so screen
    // x = 150 becomes local 46.
    const POINT origin = [&] {
      POINT p{window->rect.left + window->client.left, window->rect.top + window->client.top};
      for (const WindowObject *up = window->parent; up; up = up->parent) {
        p.x += up->rect.left + up->client.left;
        p.y += up->rect.top + up->client.top;
      }
      return p;
    }();
    const POINT local{screen.x - origin.x, screen.y - origin.y};
    for (WindowObject *child : window->children) {
      // A hidden or disabled child is passed over, so the point falls to a sibling at the same
      // place or to the parent.
      if ((child->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
      if (!Inside(child->rect, local)) continue;
      window = child;
      descended = true;
      break;
    }
  }
  return window;
}

HWND TopLevelAtLocked(POINT screen) {
  for (WindowObject *t : TopLevelsLocked()) {
    if (!(t->style & WS_VISIBLE) || (t->style & WS_MINIMIZE) || t->state.load() == WindowState::Gone) continue;
    if (Inside(t->rect, screen)) return t->handle;
  }
  return nullptr;
}

HWND ParentOf(HWND hwnd) {
  std::lock_guard lock(TreeMutex());
  WindowPtr w = LookupLocked(hwnd);
  return w && w->parent ? w->parent->handle : nullptr;
}

// Each coordinate keeps its low 16 bits, so -5 travels as 0xFFFB and reads back as -5 when taken
// as a signed word.
LPARAM Pack(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

bool HitIsClient(LRESULT hit) { return hit == HTCLIENT; }

// Which window and part the pointer is over, as the leave tracking sees it.
void NoteWhereThePointerIs(HWND window, LRESULT hit) {
  Tracking &t = t_track;
  if (!t.window) return;
  if (!IsWindow(t.window)) {
    t = Tracking{};
    return;
  }
  const bool nonClient = t.flags & TME_NONCLIENT;
  // Over means in the tracked part as well as on the tracked window: a client hit counts for
  // client tracking, any other hit for non-client tracking. Moving from the client area to the
  // title bar thus ends client tracking.
  const bool over = window == t.window && HitIsClient(hit) != nonClient;
  if ((t.flags & TME_LEAVE) && !over) {
    PostMessageA(t.window, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    t.flags &= ~TME_LEAVE;
  }
  if ((t.flags & TME_HOVER) && !over) {
    KillTimer(nullptr, t.hoverTimer);
    t.flags &= ~TME_HOVER;
  }
  if (!(t.flags & (TME_LEAVE | TME_HOVER))) t = Tracking{};
}

void CALLBACK HoverDue(HWND, UINT, UINT_PTR id, DWORD) {
  Tracking &t = t_track;
  // Timers repeat, so this one is stopped first; a hover is reported once for each request.
  KillTimer(nullptr, id);
  // A timer may outlive its request, as when the tracking was reset because the window died; its
  // id no longer matches then.
  if (id != t.hoverTimer || !(t.flags & TME_HOVER)) return;
  t.hoverTimer = 0;
  t.flags &= ~TME_HOVER;
  if (!IsWindow(t.window)) return;
  POINT p = LastCursorPos();
  const bool nonClient = t.flags & TME_NONCLIENT;
  WPARAM keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (nonClient) {
    PostMessageA(t.window, WM_NCMOUSEHOVER, HTCLIENT, Pack(p));
  } else {
    ScreenToClient(t.window, &p);
    PostMessageA(t.window, WM_MOUSEHOVER, keys, Pack(p));
  }
  if (!(t.flags & TME_LEAVE)) t = Tracking{};
}

void StartHover(POINT anchor) {
  Tracking &t = t_track;
  if (t.hoverTimer) KillTimer(nullptr, t.hoverTimer);
  t.hoverAnchor = anchor;
  t.hoverTimer = SetTimer(nullptr, 0, t.hoverTime, HoverDue);
}

void NoteHoverMove(POINT screen) {
  Tracking &t = t_track;
  if (!(t.flags & TME_HOVER)) return;
  // A drift of up to 2 pixels from the anchor leaves the timer running; 3 pixels restart it with
  // the new point as anchor.
  if (std::abs(screen.x - t.hoverAnchor.x) > kHoverSize / 2 || std::abs(screen.y - t.hoverAnchor.y) > kHoverSize / 2)
    StartHover(screen);
}

// A second press of the same button soon after the first, near it, on the
// same window of a CS_DBLCLKS class (any window for the non-client area).
UINT ClickMessage(MessageQueue &queue, HWND target, UINT message, POINT screen, bool nonClient) {
  if (!IsButtonDown(message)) return message;
  WindowPtr t = Lookup(target);
  const DWORD now = GetTickCount();
  MSG &last = queue.lastClick;
  const bool wants = t && (nonClient || (t->cls->style & CS_DBLCLKS));
  // now - last.time is unsigned, so the interval stays right when GetTickCount wraps to 0.
  if (wants && last.hwnd == target && last.message == message && now - last.time <= kDoubleClickMs &&
      std::abs(screen.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
      std::abs(screen.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
    last = MSG{};  // a third press starts again
    // Each button's double click is numbered 2 above its press, for example WM_RBUTTONDOWN 0x204
    // and WM_RBUTTONDBLCLK 0x206, so one offset serves them all.
    return message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
  }
  last = MSG{target, message, 0, 0, now, screen};
  return message;
}

void EndMoveSize() {
  HWND hwnd = t_moveSize.window;
  // Cleared before the message is sent, so that the window can start a new drag from its
  // WM_EXITSIZEMOVE handler without it being wiped here.
  t_moveSize = MoveSize{};
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void TrackMoveSize(UINT message, POINT screen) {
  MoveSize &m = t_moveSize;
  WindowPtr w = Lookup(m.window);
  if (!w) {
    t_moveSize = MoveSize{};
    return;
  }
  if (IsButtonUp(message)) {
    EndMoveSize();
    return;
  }
  if (message != WM_MOUSEMOVE) return;
  // The offset is measured from where the drag began and applied to the starting rectangle, so
  // steps do not add up errors, and changes the program made to an earlier rectangle are not
  // carried on.
  const int dx = screen.x - m.grab.x, dy = screen.y - m.grab.y;
  RECT r = m.start;
  if (m.edge == 0) {
    r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    SendMessageA(m.window, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    // The position comes from r after WM_MOVING, so the window may have altered it; a size it
    // changed is ignored.
    SetWindowPos(m.window, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const bool left = m.edge == WMSZ_LEFT || m.edge == WMSZ_TOPLEFT || m.edge == WMSZ_BOTTOMLEFT;
  const bool right = m.edge == WMSZ_RIGHT || m.edge == WMSZ_TOPRIGHT || m.edge == WMSZ_BOTTOMRIGHT;
  const bool top = m.edge == WMSZ_TOP || m.edge == WMSZ_TOPLEFT || m.edge == WMSZ_TOPRIGHT;
  const bool bottom = m.edge == WMSZ_BOTTOM || m.edge == WMSZ_BOTTOMLEFT || m.edge == WMSZ_BOTTOMRIGHT;
  if (left) r.left += dx;
  if (right) r.right += dx;
  if (top) r.top += dy;
  if (bottom) r.bottom += dy;
  SendMessageA(m.window, WM_SIZING, m.edge, reinterpret_cast<LPARAM>(&r));
  // The edge that is not dragged stays where it is, also when the size
  // meets the window's limits.
  int cx = std::max<int>(r.right - r.left, 0), cy = std::max<int>(r.bottom - r.top, 0);
  if (WantsMinMaxInfo(w->style)) ClampToTrackSize(m.window, w->style, cx, cy);
  // For example, a window from 100 to 300 whose left edge is dragged by 150 gets cx = 50; if the
  // limits raise that to 120, left becomes 180 and the right edge stays at 300. Dragged by 250, cx
  // is first cut from -50 to 0.
  if (left) r.left = r.right - cx;
  if (top) r.top = r.bottom - cy;
  SetWindowPos(m.window, nullptr, r.left, r.top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Activation by a click: the window is asked first (WM_MOUSEACTIVATE).
// False when the click is to be eaten.
bool ActivateByClick(HWND window, LRESULT hit, UINT message) {
  HWND root = GetAncestor(window, GA_ROOT);
  if (!root || root == GetActiveWindow()) return true;
  const LRESULT answer = SendMessageA(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                      MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
  WindowPtr r = Lookup(root);
  if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && r && !(r->exStyle & WS_EX_NOACTIVATE))
    SetActiveWindow(root);
  // Activation and eating are separate answers: MA_ACTIVATEANDEAT activates and drops the click,
  // MA_NOACTIVATE lets it through without activating.
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// Posts the event, unlike Deliver in MessageSend.cpp, which calls the window procedure. Client
// events carry the key state and client coordinates; non-client ones carry the hit code and screen
// coordinates.
bool Deliver(HWND window, UINT message, WPARAM keys, POINT screen, LRESULT hit) {
  MessageQueue &queue = MessageQueue::Current();
  if (hit == HTCLIENT) {
    const UINT m = ClickMessage(queue, window, message, screen, false);
    POINT local = screen;
    ScreenToClient(window, &local);
    return PostMessageA(window, m, keys, Pack(local));
  }
  if (message > WM_MBUTTONDBLCLK) return true;  // no non-client form of the extra buttons
  // Both families are numbered alike, so a shift converts them: WM_LBUTTONDOWN 0x201 - 0x200 +
  // 0xA0 gives WM_NCLBUTTONDOWN 0xA1.
  const UINT m = ClickMessage(queue, window, message, screen, true) - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  return PostMessageA(window, m, static_cast<WPARAM>(hit), Pack(screen));
}

}  // namespace

// The whole path for one mouse event at a screen point. `start` is the
// top-level window the event came to (null: the window under the point).
bool MouseAt(HWND start, UINT message, WPARAM keys, POINT screen) {
  if (message < WM_MOUSEFIRST || message > WM_MOUSELAST) return false;
  MessageQueue &queue = MessageQueue::Current();
  if (IsWheel(message)) {
    // The wheel goes to the focus, as in Windows; the point stays screen-wide.
    HWND target = IsWindow(queue.focus) ? queue.focus : start ? start : WindowFromPoint(screen);
    if (!target) return false;
    WindowPtr w = Lookup(target);
    if (!w || (w->style & WS_DISABLED)) return false;
    return PostMessageA(target, message, keys, Pack(screen));
  }
  screen = Clamped(screen);
  NoteCursorPos(screen);
  NoteButtonsNow(keys);
  // During a drag the mouse, apart from the wheel, belongs to it: no hit test, cursor or click
  // message goes out.
  if (t_moveSize.window) {
    TrackMoveSize(message, screen);
    return true;
  }

  HWND window;
  {
    std::lock_guard lock(TreeMutex());
    WindowPtr s = start ? LookupLocked(start) : nullptr;
    if (!s) {
      HWND top = TopLevelAtLocked(screen);
      s = top ? LookupLocked(top) : nullptr;
    }
    window = s ? DeepestLocked(s.get(), screen)->handle : nullptr;
  }
  if (window) {
    WindowPtr w = Lookup(window);
    WindowObject *root;
    {
      std::lock_guard lock(TreeMutex());
      root = RootLocked(*w);
    }
    // Focus, capture and tracking here are those of the calling thread, so another thread's window
    // is refused.
    if (w->threadId != CurrentThreadId()) return false;
    if ((w->style & WS_DISABLED) || (root->style & WS_DISABLED)) {
      if (start) return false;  // behind a modal dialog
      window = nullptr;
    }
  }

  if (HWND capture = IsWindow(queue.capture) ? queue.capture : nullptr) {
    NoteWhereThePointerIs(window, window ? SendMessageA(window, WM_NCHITTEST, 0, Pack(screen)) : HTNOWHERE);
    NoteHoverMove(screen);
    // The capture takes the mouse wherever it is, as client input.
    const UINT m = ClickMessage(queue, capture, message, screen, false);
    POINT local = screen;
    ScreenToClient(capture, &local);
    return PostMessageA(capture, m, keys, Pack(local));
  }
  if (!window) {
    NoteWhereThePointerIs(nullptr, HTNOWHERE);
    // Nothing is under the point: true for a caller that named no window, false for one that did.
    return !start;
  }

  LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, Pack(screen));
  // A transparent window passes the question up its parent chain until one claims the point; when
  // the top is transparent too, the event is dropped and reported as handled.
  while (hit == HTTRANSPARENT) {
    window = ParentOf(window);
    if (!window) return true;
    hit = SendMessageA(window, WM_NCHITTEST, 0, Pack(screen));
  }
  // Every message sent to the window can run code that destroys it, hence the checks here and
  // again after WM_SETCURSOR and activation.
  if (!IsWindow(window)) return false;
  NoteWhereThePointerIs(window, hit);
  NoteHoverMove(screen);
  SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
               MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
  if (IsButtonDown(message) && !ActivateByClick(window, hit, message)) return true;
  if (!IsWindow(window)) return true;
  return Deliver(window, message, keys, screen, hit);
}

void StartMoveSize(HWND hwnd, WPARAM edge) {
  WindowPtr w = Lookup(hwnd);
  // The drag state is per thread and fed by this thread's MouseAt, so a window of another thread
  // cannot be dragged from here.
  if (!w || w->threadId != CurrentThreadId() || (w->style & WS_MAXIMIZE) || edge > WMSZ_BOTTOMRIGHT) return;
  if (t_moveSize.window) EndMoveSize();
  RECT r;
  GetWindowRect(hwnd, &r);
  // SetWindowPos places a child in its parent's client coordinates, so the starting rectangle is
  // turned into those.
  if (HWND parent = ParentOf(hwnd)) {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, parent, corners, 2);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  if (!IsWindow(hwnd)) return;
  // Set only after WM_ENTERSIZEMOVE, so mouse events handled during that call are not yet taken as
  // dragging.
  t_moveSize = MoveSize{hwnd, edge, LastCursorPos(), r};
}

bool MovingOrSizing(HWND hwnd) { return t_moveSize.window && t_moveSize.window == hwnd; }

}  // namespace platform::windowing

using namespace platform::windowing;

namespace platform {

// Takes client coordinates of the named window, for wheel events too, and turns them into screen
// coordinates for MouseAt.
bool InjectMouse(HWND window, UINT message, WPARAM keys, POINT point) {
  NoteUserInput();
  WindowPtr w = Need(window);
  if (!w) return false;
  if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
    if ((w->style & WS_DISABLED)) return false;
  }
  ClientToScreen(window, &point);
  HWND root = GetAncestor(window, GA_ROOT);
  // The named window is where the event happened; its top-level window is
  // searched from there, so that a window under test need not be on top.
  return MouseAt(window == root ? window : root, message, keys, point);
}

bool InjectMouseAt(HWND top, UINT message, WPARAM keys, POINT screen) {
  NoteUserInput();
  return MouseAt(top, message, keys, screen);
}

}  // namespace platform

HWND WindowFromPoint(POINT point) {
  std::lock_guard lock(TreeMutex());
  HWND top = TopLevelAtLocked(point);
  WindowPtr t = top ? LookupLocked(top) : nullptr;
  return t ? DeepestLocked(t.get(), point)->handle : nullptr;
}

// Looks at direct children only and answers the parent itself when none holds the point, or null
// outside its client area.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  WindowPtr p = Need(parent);
  if (!p) return nullptr;
  RECT client;
  GetClientRect(parent, &client);
  if (!Inside(client, point)) return nullptr;
  std::lock_guard lock(TreeMutex());
  for (WindowObject *c : p->children)
    if (Inside(c->rect, point)) return c->handle;  // hidden and disabled children too, as in Windows
  return parent;
}

BOOL GetCursorPos(POINT *point) {
  if (!point) return FALSE;
  *point = LastCursorPos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  const POINT p = Clamped(POINT{x, y});
  platform::display::CursorMoved(p);
  WPARAM keys = 0;
  if (GetAsyncKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetAsyncKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetAsyncKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetAsyncKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  MouseAt(nullptr, WM_MOUSEMOVE, keys, p);
  return TRUE;
}

BOOL ClipCursor(const RECT *rect) {
  {
    // The scope ends before Clamped is called, since Clamped takes the same mutex.
    std::lock_guard lock(g_clipMutex);
    g_clipped = rect && rect->right > rect->left && rect->bottom > rect->top;
    if (g_clipped) g_clip = *rect;
  }
  const POINT now = LastCursorPos(), held = Clamped(now);
  // The pointer moves only if the new rectangle excludes it: at x = 50 with a left bound of 80 it
  // goes to 80.
  if (held.x != now.x || held.y != now.y) SetCursorPos(held.x, held.y);
  return TRUE;
}

BOOL GetClipCursor(RECT *rect) {
  if (!rect) return FALSE;
  std::lock_guard lock(g_clipMutex);
  *rect = g_clipped ? g_clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT *track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Tracking &t = t_track;
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = t.window ? t.flags : 0;
    track->hwndTrack = t.window;
    track->dwHoverTime = t.hoverTime;
    return TRUE;
  }
  const DWORD asked = track->dwFlags & (TME_LEAVE | TME_HOVER);
  if (track->dwFlags & TME_CANCEL) {
    if (t.window == track->hwndTrack) {
      if ((asked & TME_HOVER) && t.hoverTimer) KillTimer(nullptr, t.hoverTimer);
      t.flags &= ~asked;
      if (!(t.flags & (TME_LEAVE | TME_HOVER))) t = Tracking{};
    }
    return TRUE;
  }
  if (!NeedOwn(track->hwndTrack)) return FALSE;
  const bool nonClient = track->dwFlags & TME_NONCLIENT;
  // Where the pointer is now: a window it is not over gets its leave at once.
  const POINT p = LastCursorPos();
  HWND under = WindowFromPoint(p);
  // Only the tracked window itself is asked; with the pointer over one of its enabled children,
  // WindowFromPoint names the child and the window counts as left.
  const LRESULT hit = under == track->hwndTrack ? SendMessageA(under, WM_NCHITTEST, 0, Pack(p)) : HTNOWHERE;
  const bool over = under == track->hwndTrack && HitIsClient(hit) != nonClient;
  // A thread tracks one window at a time; a request for another drops the earlier one without a
  // leave message.
  if (t.window != track->hwndTrack) {
    if (t.hoverTimer) KillTimer(nullptr, t.hoverTimer);
    t = Tracking{};
  }
  if (!over) {
    // The request is then used up: nothing is stored, and a hover asked for here is dropped.
    if (asked & TME_LEAVE) PostMessageA(track->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  t.window = track->hwndTrack;
  t.flags = (t.flags | asked) | (nonClient ? TME_NONCLIENT : 0);
  if (asked & TME_HOVER) {
    t.hoverTime = track->dwHoverTime == HOVER_DEFAULT || track->dwHoverTime == 0 ? kHoverMs : track->dwHoverTime;
    StartHover(p);
  }
  return TRUE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR) {
  POINT p = LastCursorPos();
  if (flags & MOUSEEVENTF_MOVE) {
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      // Absolute positions run over 65536 steps: on a screen 1920 wide, 32768 gives 960 and 65535
      // gives 1919, the last column. The product is 64-bit because it can exceed 32 bits.
      p.x = static_cast<LONG>((int64_t{static_cast<int32_t>(dx)} * GetSystemMetrics(SM_CXSCREEN)) / 65536);
      p.y = static_cast<LONG>((int64_t{static_cast<int32_t>(dy)} * GetSystemMetrics(SM_CYSCREEN)) / 65536);
    } else {
      // The unsigned parameter carries a signed step: 0xFFFFFFFF moves by -1.
      p.x += static_cast<int32_t>(dx);
      p.y += static_cast<int32_t>(dy);
    }
  }
  p = Clamped(p);
  if (flags & MOUSEEVENTF_MOVE) platform::display::CursorMoved(p);
  struct Step {
    DWORD flag;
    UINT message;
    int vk;
    bool down;
  };
  // The order of the table is the order of events: a call with move, left down and left up becomes
  // a move followed by a click at the new point.
  static constexpr Step kSteps[] = {
      {MOUSEEVENTF_MOVE, WM_MOUSEMOVE, 0, false},          {MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN, VK_LBUTTON, true},
      {MOUSEEVENTF_LEFTUP, WM_LBUTTONUP, VK_LBUTTON, false}, {MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN, VK_RBUTTON, true},
      {MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP, VK_RBUTTON, false}, {MOUSEEVENTF_MIDDLEDOWN, WM_MBUTTONDOWN, VK_MBUTTON, true},
      {MOUSEEVENTF_MIDDLEUP, WM_MBUTTONUP, VK_MBUTTON, false},
  };
  for (const Step &s : kSteps) {
    if (!(flags & s.flag)) continue;
    if (s.vk) NoteAsyncKey(s.vk, s.down);
    MouseAt(nullptr, s.message, CurrentMouseKeys(), p);
  }
  if (flags & (MOUSEEVENTF_WHEEL | MOUSEEVENTF_HWHEEL)) {
    const UINT m = (flags & MOUSEEVENTF_WHEEL) ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
    // data is cut to its low 16 bits, which keeps a negative turn: -120 becomes 0xFF88 in the high
    // word.
    MouseAt(nullptr, m, MAKEWPARAM(static_cast<WORD>(CurrentMouseKeys()), static_cast<WORD>(data)), p);
  }
}
