// CreateWindowExA, with the messages of a Windows creation in their order:
// the CBT hook, WM_GETMINMAXINFO (resizable and overlapped windows),
// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY,
// then showing when WS_VISIBLE was asked for.
#include <algorithm>

#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// Ties the window to the calling thread's queue. The procedure is copied from the class, so
// replacing it later through GWLP_WNDPROC changes this window alone.
WindowPtr MakeWindow(const std::shared_ptr<WindowClass> &cls, DWORD exStyle, DWORD style, HMENU menu,
                     HINSTANCE instance) {
  MessageQueue &queue = MessageQueue::Current();
  auto w = std::make_shared<WindowObject>();
  w->cls = cls;
  w->queue = queue.shared_from_this();
  w->threadId = queue.ThreadId();
  w->proc = cls->proc;
  // Showing, minimizing and maximizing come at the end, through ShowWindow.
  w->style = style & ~((style & WS_VISIBLE) ? (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE) : 0);
  if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CLIPSIBLINGS | WS_CAPTION;  // overlapped windows have a caption
  w->exStyle = exStyle;
  // WS_CAPTION includes WS_DLGFRAME, so an overlapped window gets the raised edge even when the
  // caller passed style 0.
  if ((exStyle & WS_EX_DLGMODALFRAME) || (w->style & (WS_DLGFRAME | WS_THICKFRAME))) w->exStyle |= WS_EX_WINDOWEDGE;
  w->instance = instance;
  // The menu argument doubles as the control identifier of a child window, and is kept here as a
  // number.
  w->id = reinterpret_cast<UINT_PTR>(menu);
  w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
  return w;
}

// A creation that failed after WM_NCCREATE was sent ends with WM_NCDESTROY.
void Abandon(WindowObject &w) {
  // A handler may already have destroyed the window, and then nothing is left to undo.
  if (!w.Alive()) return;
  w.state.store(WindowState::Destroying);
  SendMessageA(w.handle, WM_NCDESTROY, 0, 0);
  ReleaseWindow(w);
}

}  // namespace

// Tells each ancestor in turn about the same child, until a window is not a child, carries
// WS_EX_NOPARENTNOTIFY or has no parent. The event is in the low word and the child's id in the
// high one: WM_CREATE (1) for id 100 gives 0x00640001.
void NotifyParents(WindowObject &child, UINT event) {
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(child.id));
  const LPARAM lParam = reinterpret_cast<LPARAM>(child.handle);
  WindowPtr current = child.shared_from_this();
  while ((current->style & WS_CHILD) && !(current->exStyle & WS_EX_NOPARENTNOTIFY)) {
    WindowPtr parent;
    {
      // The lock covers only the step to the parent. The message goes out after it is released,
      // since a handler may call functions that take the same mutex, and the shared pointer keeps
      // the parent's object meanwhile.
      std::lock_guard lock(TreeMutex());
      if (!current->parent) break;
      parent = current->parent->shared_from_this();
    }
    SendMessageA(parent->handle, WM_PARENTNOTIFY, wParam, lParam);
    current = parent;
  }
}

}  // namespace platform::windowing

using namespace platform::windowing;

// Each message below runs code that may destroy the new window. The shared pointer keeps the
// object readable, and the Alive checks end the creation with null.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (parent == HWND_MESSAGE) parent = nullptr;  // a message-only window is a hidden top-level window here
  WindowPtr parentWindow;
  if (parent) {
    parentWindow = Need(parent);
    if (!parentWindow) return nullptr;
  }
  if ((style & WS_CHILD) && !parentWindow) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
  if (x == CW_USEDEFAULT) x = y = 0;
  // A default width discards the given height as well. On a 1920 by 1080 screen an overlapped
  // window gets 1440 by 810; other windows get 0 by 0.
  if (width == CW_USEDEFAULT) {
    width = overlapped ? GetSystemMetrics(SM_CXSCREEN) * 3 / 4 : 0;
    height = overlapped ? GetSystemMetrics(SM_CYSCREEN) * 3 / 4 : 0;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  WindowPtr w = MakeWindow(cls, exStyle, style, menu, instance);
  w->rect = RECT{x, y, x + width, y + height};
  const HWND hwnd = AddToTable(w);
  cls->windows.fetch_add(1);
  {
    std::lock_guard lock(TreeMutex());
    if (style & WS_CHILD) {
      w->parent = parentWindow.get();
      PlaceLocked(*w, HWND_BOTTOM);  // siblings stay in creation order, as dialog controls do
    } else {
      // An owner is a top-level window, so passing a child control as parent makes the window at
      // its root the owner.
      w->owner = parentWindow ? RootLocked(*parentWindow) : nullptr;
      PlaceLocked(*w, HWND_TOP);
    }
  }
  w->queue->windows.push_back(w.get());

  // The structure lists height before width and y before x. The same one goes to the hook,
  // WM_NCCREATE and WM_CREATE, so a size changed on the way is seen by the later receivers.
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  if (HooksInstalled(WH_CBT)) {
    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    // A nonzero answer refuses the window. WM_NCCREATE has not been sent yet, so it is released
    // without WM_NCDESTROY.
    if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
      ReleaseWindow(*w);
      return nullptr;
    }
    w->rect = RECT{cs.x, cs.y, cs.x + std::max(cs.cx, 0), cs.y + std::max(cs.cy, 0)};  // the hook may move it
  }
  if (WantsMinMaxInfo(w->style)) {
    int cx = cs.cx, cy = cs.cy;
    ClampToTrackSize(hwnd, w->style, cx, cy);
    if (!w->Alive()) return nullptr;
    cs.cx = cx;
    cs.cy = cy;
    w->rect.right = w->rect.left + cx;
    w->rect.bottom = w->rect.top + cy;
  }
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    Abandon(*w);
    return nullptr;
  }
  if (!w->Alive()) return nullptr;
  RECT client = w->rect;
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (!w->Alive()) return nullptr;
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  // The client area is stored relative to the window's corner. With a window at
  // (100,100)-(500,400) and a client area of (104,123)-(496,396), this stores (4,23)-(396,296);
  // WM_SIZE below then carries 392 by 273 and WM_MOVE carries (104,123).
  w->client = RECT{client.left - w->rect.left, client.top - w->rect.top, client.right - w->rect.left,
                   client.bottom - w->rect.top};
  // Unlike a refused WM_NCCREATE, a -1 here takes the ordinary DestroyWindow path.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!w->Alive()) return nullptr;
  SendMessageA(hwnd, WM_SIZE, SizeKind(*w),
               MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
  if (!w->Alive()) return nullptr;
  if (style & WS_CHILD) NotifyParents(*w, WM_CREATE);
  if (!w->Alive()) return nullptr;
  // MakeWindow held these style bits back, so ShowWindow makes the real change from hidden to
  // shown. Maximized wins when both size bits are set.
  if (style & WS_VISIBLE)
    ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  return w->Alive() ? hwnd : nullptr;
}
