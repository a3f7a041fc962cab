// Parents, owners, children and the z-order of siblings.
#include <algorithm>

#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

HWND HandleOf(const WindowObject *w) { return w ? w->handle : nullptr; }

// Lists each window before its own children, and siblings from the top of the z-order down. The
// caller holds TreeMutex.
void CollectLocked(const WindowObject &w, std::vector<HWND> &out) {
  for (const WindowObject *c : w.children) {
    out.push_back(c->handle);
    CollectLocked(*c, out);
  }
}

}  // namespace
}  // namespace platform::windowing

using namespace platform::windowing;

HWND GetParent(HWND hwnd) {
  std::lock_guard lock(TreeMutex());
  WindowPtr w = LookupLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (w->parent) return w->parent->handle;
  // Only a popup reports its owner. An overlapped window with an owner gives null, and GetWindow
  // with GW_OWNER is the way to get it.
  return (w->style & WS_POPUP) ? HandleOf(w->owner) : nullptr;
}

// The tree is changed in short locked sections, because the SetWindowPos calls in between send
// messages and take TreeMutex themselves.
HWND SetParent(HWND child, HWND newParent) {
  WindowPtr w = Need(child);
  if (!w) return nullptr;
  WindowPtr p;
  // For null and HWND_MESSAGE alike p stays null, and the window joins the top-level list.
  if (newParent && newParent != HWND_MESSAGE) {
    p = Need(newParent);
    if (!p) return nullptr;
  }
  HWND old;
  {
    std::lock_guard lock(TreeMutex());
    if (p && (p == w || IsDescendantLocked(w.get(), p.get()))) {  // a window cannot hold its own ancestor
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    old = HandleOf(w->parent);
  }
  const bool visible = w->style & WS_VISIBLE;
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  // Hiding the window while it still has its old parent makes that parent repaint the area it
  // covered. Showing it again below paints it in the new place.
  if (visible) SetWindowPos(child, nullptr, 0, 0, 0, 0, keep | SWP_HIDEWINDOW);
  {
    std::lock_guard lock(TreeMutex());
    // Unlinking must come before the parent changes, because the list to remove it from is chosen
    // by the current parent.
    UnlinkLocked(*w);
    w->parent = p.get();
    PlaceLocked(*w, HWND_TOP);
  }
  if (visible) SetWindowPos(child, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW);
  SetLastError(ERROR_SUCCESS);  // a null result means "no parent before", not failure
  return old;
}

HWND GetWindow(HWND hwnd, UINT command) {
  std::lock_guard lock(TreeMutex());
  WindowPtr w = LookupLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The front of the list is the top of the z-order, so GW_HWNDNEXT gives the window just below
  // and GW_HWNDPREV the one just above.
  const auto &siblings = SiblingsLocked(*w);
  auto self = std::find(siblings.begin(), siblings.end(), w.get());
  switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT: return (self == siblings.end() || self + 1 == siblings.end()) ? nullptr : self[1]->handle;
    case GW_HWNDPREV: return (self == siblings.end() || self == siblings.begin()) ? nullptr : self[-1]->handle;
    case GW_OWNER: return HandleOf(w->owner);
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
      for (WindowObject *t : TopLevelsLocked())
        if (t->owner == w.get() && (t->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) return t->handle;
      return nullptr;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard lock(TreeMutex());
  WindowPtr w = LookupLocked(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    // Unlike GetParent, this never returns an owner.
    case GA_PARENT: return HandleOf(w->parent);
    case GA_ROOT: return RootLocked(*w)->handle;
    case GA_ROOTOWNER: {
      WindowObject *r = RootLocked(*w);
      while (r->owner) r = RootLocked(*r->owner);
      return r->handle;
    }
    default: return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard lock(TreeMutex());
  WindowPtr p = LookupLocked(parent), w = LookupLocked(hwnd);
  if (!p || !w) return FALSE;
  // The walk stops at the first window without WS_CHILD, so a popup inside a parent is not its
  // child here. A window is not a child of itself either.
  for (const WindowObject *x = w.get(); x->parent && (x->style & WS_CHILD); x = x->parent)
    if (x->parent == p.get()) return TRUE;
  return FALSE;
}

// Handles are copied under the lock and the callbacks run without it, so a callback may create,
// move or destroy windows. A null parent lists the top-level windows only, without their
// descendants. A callback that returns FALSE ends the loop, but the result is still TRUE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    std::lock_guard lock(TreeMutex());
    if (parent) {
      WindowPtr p = LookupLocked(parent);
      if (!p) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
      }
      CollectLocked(*p, list);
    } else {
      for (WindowObject *t : TopLevelsLocked()) list.push_back(t->handle);
    }
  }
  for (HWND h : list) {
    if (!IsWindow(h)) continue;  // destroyed by an earlier callback
    if (!proc(h, lParam)) break;
  }
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard lock(TreeMutex());
  WindowPtr d = LookupLocked(dialog);
  if (!d) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Only direct children are searched, from the top of the z-order, so the uppermost one wins when
  // several share an id.
  for (WindowObject *c : d->children)
    if (static_cast<int>(c->id) == id) return c->handle;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowPtr w = Need(hwnd);
  // A window without WS_CHILD gives 0 and sets no error, while an invalid handle gives 0 with the
  // last error set by Need.
  if (!w || !(w->style & WS_CHILD)) return 0;
  return static_cast<int>(w->id);
}
