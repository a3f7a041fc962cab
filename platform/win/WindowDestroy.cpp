// DestroyWindow: owned windows first, then the window is hidden and loses
// focus, capture and activation; WM_DESTROY goes to the window and then to
// its children, WM_NCDESTROY to the children first and the window last.
// The handle stays valid until its WM_NCDESTROY has been handled.
#include "platform/display/Display.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

std::vector<WindowPtr> ChildrenOf(const WindowObject &w) {
  std::vector<WindowPtr> list;
  std::lock_guard lock(TreeMutex());
  for (WindowObject *c : w.children) list.push_back(c->shared_from_this());
  return list;
}

void SendDestroy(WindowObject &w) {
  SendMessageA(w.handle, WM_DESTROY, 0, 0);
  for (const WindowPtr &c : ChildrenOf(w)) {
    if (!c->Alive()) continue;
    c->state.store(WindowState::Destroying);
    SendDestroy(*c);
  }
}

void SendNcDestroy(WindowObject &w) {
  for (const WindowPtr &c : ChildrenOf(w))
    if (c->Alive()) SendNcDestroy(*c);
  if (!w.Alive()) return;
  SendMessageA(w.handle, WM_NCDESTROY, 0, 0);
  ReleaseWindow(w);
}

}  // namespace

void ReleaseWindow(WindowObject &window) {
  if (!window.Alive()) return;
  MessageQueue &queue = *window.queue;
  const HWND hwnd = window.handle;
  KillWindowTimers(queue, hwnd);
  queue.Forget(hwnd);
  if (window.paintCounted) {
    window.paintCounted = false;
    --queue.paintCount;
  }
  std::erase(queue.windows, &window);
  if (queue.focus == hwnd) queue.focus = nullptr;
  if (queue.capture == hwnd) queue.capture = nullptr;
  if (queue.active == hwnd) queue.active = nullptr;
  window.props.clear();
  if (!window.parent) platform::display::TopLevelDestroyed(hwnd);
  window.cls->windows.fetch_sub(1);
  RemoveFromTable(window);  // last: the table may hold the last reference
}

}  // namespace platform::windowing

using namespace platform::windowing;

BOOL DestroyWindow(HWND hwnd) {
  WindowPtr w = NeedOwn(hwnd);  // only the owning thread destroys a window
  if (!w) return FALSE;
  if (w->state.load() != WindowState::Alive) return TRUE;  // already being destroyed
  if (HooksInstalled(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) return FALSE;
  w->state.store(WindowState::Destroying);
  if (w->style & WS_CHILD) NotifyParents(*w, WM_DESTROY);

  std::vector<HWND> owned;
  {
    std::lock_guard lock(TreeMutex());
    for (WindowObject *t : TopLevelsLocked())
      if (t->owner == w.get()) owned.push_back(t->handle);
  }
  for (HWND o : owned) DestroyWindow(o);

  if (w->style & WS_VISIBLE)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  LeaveWindow(*w);
  SendDestroy(*w);
  SendNcDestroy(*w);
  return TRUE;
}
