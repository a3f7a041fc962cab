/*
 * Maps window handles to window objects and keeps the tree of parents, children and z-order, with
 * one mutex guarding both. Functions whose names end in Locked expect the caller to hold that
 * mutex, while Lookup, Need, NeedOwn, AddToTable and RemoveFromTable take it themselves and must
 * not be called with it held. The map holds counted references, but the sibling lists hold plain
 * pointers, so a window has to leave its list before its entry is dropped. Sibling lists run from
 * the top of the z-order to the bottom.
 */
#include "platform/win/WinThread.h"

#include <algorithm>
#include <unordered_map>

#include "platform/win/WindowObject.h"

namespace platform::windowing {
namespace {

// Handle values stay below 2^31 (the terminal passes them as int on command
// lines) and step by 4 so that a freed value comes back only after about
// half a billion windows.
constexpr uintptr_t kFirstHandle = 0x00010010;
constexpr uintptr_t kHandleStep = 4;
constexpr uintptr_t kLastHandle = 0x7FFFFFF0;

struct Table {
  std::unordered_map<HWND, WindowPtr> windows;
  std::vector<WindowObject *> topLevels;
  uintptr_t next = kFirstHandle;
};

// The table is built on first use, so it doesn't depend on the order in which static objects are
// set up.
Table &TheTable() {
  static Table table;
  return table;
}

bool IsTopmost(const WindowObject *w) { return (w->exStyle & WS_EX_TOPMOST) != 0; }

}  // namespace

std::mutex &TreeMutex() {
  static std::mutex mutex;
  return mutex;
}

// One numbering of threads for windows, queues, hooks and CreateThread.
DWORD CurrentThreadId() { return ::GetCurrentThreadId(); }

WindowPtr LookupLocked(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto &windows = TheTable().windows;
  auto it = windows.find(hwnd);
  // A window that is no longer alive counts as unknown, even while someone still holds a reference
  // to it.
  if (it == windows.end() || !it->second->Alive()) return nullptr;
  return it->second;
}

WindowPtr Lookup(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard lock(TreeMutex());
  return LookupLocked(hwnd);
}

WindowPtr Need(HWND hwnd) {
  WindowPtr w = Lookup(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Guards calls that change a window: only the thread recorded in the window may go on. The two
// failures differ in the last error, invalid handle or access denied.
WindowPtr NeedOwn(HWND hwnd) {
  WindowPtr w = Need(hwnd);
  if (w && w->threadId != CurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return w;
}

HWND AddToTable(const WindowPtr &window) {
  std::lock_guard lock(TreeMutex());
  Table &t = TheTable();
  for (;;) {
    HWND h = reinterpret_cast<HWND>(t.next);
    t.next = t.next >= kLastHandle ? kFirstHandle : t.next + kHandleStep;
    // After kLastHandle the numbering wraps to kFirstHandle, where long-lived windows may still
    // hold their values, so those are skipped.
    if (t.windows.count(h)) continue;
    window->handle = h;
    t.windows.emplace(h, window);
    return h;
  }
}

void RemoveFromTable(WindowObject &window) {
  WindowPtr keep;  // the last reference may go only after the lock is released
  std::lock_guard lock(TreeMutex());
  Table &t = TheTable();
  // Must come first, while window.parent still tells which list the window is in.
  UnlinkLocked(window);
  // Windows left behind by a thread that ended keep no dangling links.
  for (WindowObject *child : window.children) {
    child->parent = nullptr;
    t.topLevels.push_back(child);
  }
  window.children.clear();
  // Owners have no list of the windows they own, so the whole table is searched.
  for (auto &[h, w] : t.windows)
    if (w->owner == &window) w->owner = nullptr;
  window.state.store(WindowState::Gone, std::memory_order_release);
  auto it = t.windows.find(window.handle);
  if (it != t.windows.end()) {
    keep = std::move(it->second);
    t.windows.erase(it);
  }
}

std::vector<WindowObject *> &TopLevelsLocked() { return TheTable().topLevels; }

std::vector<WindowObject *> &SiblingsLocked(WindowObject &window) {
  return window.parent ? window.parent->children : TheTable().topLevels;
}

void UnlinkLocked(WindowObject &window) {
  auto &siblings = SiblingsLocked(window);
  std::erase(siblings, &window);
}

// Moves a window within its siblings, front being the top. With T1 and T2 topmost and A and B
// normal, placing B at HWND_TOP gives T1, T2, B, A.
void PlaceLocked(WindowObject &window, HWND after) {
  auto &siblings = SiblingsLocked(window);
  // Removal comes before the iterators below are taken, since erasing would invalidate them.
  std::erase(siblings, &window);
  const bool topLevel = window.parent == nullptr;
  if (topLevel && after == HWND_TOPMOST) window.exStyle |= WS_EX_TOPMOST;
  if (topLevel && after == HWND_NOTOPMOST) window.exStyle &= ~WS_EX_TOPMOST;
  // Among top-level windows the topmost ones stay above all others.
  auto bandBegin = siblings.begin();
  auto bandEnd = siblings.end();
  if (topLevel) {
    auto firstNormal = std::find_if(siblings.begin(), siblings.end(), [](auto *w) { return !IsTopmost(w); });
    if (IsTopmost(&window)) bandEnd = firstNormal;
    else bandBegin = firstNormal;
  }
  // If `after` is not found in the window's own band, this start stays: a normal window placed
  // after a topmost one lands at the top of the normal ones.
  auto at = bandBegin;
  if (after == HWND_BOTTOM) {
    at = bandEnd;
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find_if(bandBegin, bandEnd, [after](auto *w) { return w->handle == after; });
    if (it != bandEnd) at = it + 1;
  }
  siblings.insert(at, &window);
}

WindowObject *RootLocked(WindowObject &window) {
  WindowObject *w = &window;
  while (w->parent) w = w->parent;
  return w;
}

// A window is not its own descendant, so SetParent tests for equality separately.
bool IsDescendantLocked(const WindowObject *ancestor, const WindowObject *window) {
  for (const WindowObject *w = window ? window->parent : nullptr; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

}  // namespace platform::windowing
