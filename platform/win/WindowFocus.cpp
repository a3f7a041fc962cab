// Keyboard focus, mouse capture and activation, kept per thread as Windows
// keeps them; the foreground window is process-wide.
#include <atomic>

#include "platform/display/Display.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// Atomic because the windows' threads share it, unlike the per-thread queue fields. It may still
// name a destroyed window, so readers pass it through Valid.
std::atomic<HWND> g_foreground{nullptr};

HWND Valid(HWND hwnd) { return IsWindow(hwnd) ? hwnd : nullptr; }

HWND RootOf(WindowObject &w) {
  std::lock_guard lock(TreeMutex());
  return RootLocked(w)->handle;
}

// Counts `outer` itself as well as its descendants; a null or dead handle is within nothing.
bool WithinLocked(const WindowObject &outer, HWND hwnd) {
  WindowPtr w = LookupLocked(hwnd);
  return w && (w.get() == &outer || IsDescendantLocked(&outer, w.get()));
}

// Follows the owner chain to any depth; a window does not own itself.
bool OwnedByLocked(const WindowObject *w, const WindowObject *owner) {
  for (const WindowObject *o = w->owner; o; o = o->owner)
    if (o == owner) return true;
  return false;
}

// WM_ACTIVATEAPP to every top-level window of the thread when the program
// gains or loses the activation as a whole.
void NotifyApp(bool active, DWORD threadId) {
  std::vector<HWND> tops;
  {
    // The handles are collected first because no window procedure may run under the tree mutex. A
    // handler can destroy a later window in the list, hence the IsWindow test before each send.
    std::lock_guard lock(TreeMutex());
    for (WindowObject *t : TopLevelsLocked())
      if (t->threadId == CurrentThreadId() && t->state.load() == WindowState::Alive) tops.push_back(t->handle);
  }
  for (HWND t : tops)
    if (IsWindow(t)) SendMessageA(t, WM_ACTIVATEAPP, active, static_cast<LPARAM>(threadId));
}

// The caller holds the tree mutex.
bool Activatable(const WindowObject *w) {
  return w->state.load() == WindowState::Alive && VisibleLocked(*w) && !(w->style & WS_DISABLED);
}

}  // namespace

// Prefers the owner, then the topmost usable window of the same thread. Windows owned by the
// leaving one are passed over, as they go with it. With none left, null is passed on and the
// thread has no active window.
void ActivateOther(WindowObject &leaving) {
  HWND next = nullptr;
  {
    std::lock_guard lock(TreeMutex());
    if (leaving.owner && Activatable(leaving.owner)) {
      next = leaving.owner->handle;
    } else {
      for (WindowObject *t : TopLevelsLocked()) {
        if (t == &leaving || t->threadId != leaving.threadId || !Activatable(t) || OwnedByLocked(t, &leaving)) continue;
        next = t->handle;
        break;
      }
    }
  }
  // Outside the lock: SetActiveWindow sends messages and takes the tree mutex itself.
  SetActiveWindow(next);
}

void LeaveWindow(WindowObject &window) {
  MessageQueue &queue = *window.queue;
  bool hadCapture, hadFocus;
  HWND parent = nullptr;
  {
    std::lock_guard lock(TreeMutex());
    hadCapture = WithinLocked(window, queue.capture);
    hadFocus = WithinLocked(window, queue.focus);
    // A parent that is being destroyed too must not receive the focus; it stays null and SetFocus
    // then clears the focus.
    if (window.parent && window.parent->state.load() == WindowState::Alive) parent = window.parent->handle;
  }
  if (hadCapture) ReleaseCapture();
  // Only for child windows. For a top-level window the focus follows from the change of activation
  // below.
  if (hadFocus && window.parent) SetFocus(parent);
  if (queue.active == window.handle) ActivateOther(window);
}

}  // namespace platform::windowing

using namespace platform::windowing;

HWND SetActiveWindow(HWND hwnd) {
  MessageQueue &queue = MessageQueue::Current();
  if (hwnd) {
    WindowPtr w = NeedOwn(hwnd);
    if (!w) return nullptr;
    hwnd = RootOf(*w);  // activation is for top-level windows
  }
  HWND old = Valid(queue.active);
  if (old == hwnd) return old;
  // Recorded before any message goes out, so that handlers calling GetActiveWindow or SetFocus
  // already find the new window and do not start the switch again.
  queue.active = hwnd;
  // On deactivation the foreground is cleared only if it is still the old window; one set
  // meanwhile by another thread stays.
  if (hwnd) g_foreground.store(hwnd);
  else if (HWND expected = old; expected) g_foreground.compare_exchange_strong(expected, nullptr);
  // Sent only when the thread had no active window, not when activation moves between its windows.
  if (!old && hwnd) NotifyApp(true, 0);
  if (old) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
  }
  // The handlers of the old window may have activated another window or destroyed this one, which
  // then must not be told that it is active.
  if (hwnd && queue.active == hwnd && IsWindow(hwnd)) {
    SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
    platform::display::TopLevelActivated(hwnd);
  } else if (!hwnd && Valid(queue.focus)) {
    SetFocus(nullptr);  // nothing active keeps nothing focused
  }
  if (old && !hwnd) NotifyApp(false, 0);
  return old;
}

HWND GetActiveWindow() { return Valid(MessageQueue::Current().active); }

// The root is activated first. Its default WM_ACTIVATE handling focuses the root itself, so the
// focus may pass through the root before it reaches a child, and `old` is read only after that.
HWND SetFocus(HWND hwnd) {
  MessageQueue &queue = MessageQueue::Current();
  if (hwnd) {
    WindowPtr w = NeedOwn(hwnd);
    if (!w) return nullptr;
    HWND root = RootOf(*w);
    if (Valid(queue.active) != root) {
      SetActiveWindow(root);
      // Handlers run during activation may have destroyed the window.
      if (!IsWindow(hwnd)) return nullptr;
    }
  }
  HWND old = Valid(queue.focus);
  if (old == hwnd) return old;
  queue.focus = hwnd;
  if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && queue.focus == hwnd && IsWindow(hwnd)) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return Valid(MessageQueue::Current().focus); }

HWND SetCapture(HWND hwnd) {
  MessageQueue &queue = MessageQueue::Current();
  if (!NeedOwn(hwnd)) return nullptr;
  HWND old = Valid(queue.capture);
  queue.capture = hwnd;
  // Taking the capture again for the same window sends nothing.
  if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  MessageQueue &queue = MessageQueue::Current();
  HWND old = Valid(queue.capture);
  // Cleared before the message, so the handler already sees no capture.
  queue.capture = nullptr;
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Valid(MessageQueue::Current().capture); }

BOOL SetForegroundWindow(HWND hwnd) {
  WindowPtr w = Need(hwnd);
  if (!w) return FALSE;
  HWND root = RootOf(*w);
  if (w->threadId == CurrentThreadId()) SetActiveWindow(root);
  // Stored here as well, since SetActiveWindow returns early when the root is already active and
  // does nothing for another thread's window.
  g_foreground.store(root);
  return TRUE;
}

HWND GetForegroundWindow() { return Valid(g_foreground.load()); }
