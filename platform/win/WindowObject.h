// One window as the window functions keep it, and the process-wide table of
// windows by handle.
//
// Locking: the tree mutex guards the table, the links between windows
// (parent, owner, children, the top-level list) and the window text. All
// other fields belong to the window's own thread. Never lock a message queue
// while holding the tree mutex, and never call a window procedure with it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/UpdateRegion.h"
#include "platform/win/WinWindow.h"
#include "platform/win/WindowClass.h"

namespace platform::windowing {

class MessageQueue;

enum class WindowState : uint8_t { Alive, Destroying, Gone };

struct WindowObject : std::enable_shared_from_this<WindowObject> {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::shared_ptr<MessageQueue> queue;  // of the owning thread
  DWORD threadId = 0;
  std::atomic<WindowState> state{WindowState::Alive};

  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE instance = nullptr;
  UINT_PTR id = 0;  // the hMenu argument: a child's control id, a top-level window's menu
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  std::vector<std::pair<std::string, HANDLE>> props;
  std::string text;  // under the tree mutex

  // Links, under the tree mutex.
  WindowObject *parent = nullptr;  // null for a top-level window
  WindowObject *owner = nullptr;
  std::vector<WindowObject *> children;  // z-order, topmost first

  RECT rect{};        // window rectangle in the parent's client coordinates (screen for top-level)
  RECT client{};      // client rectangle relative to the window's top-left corner
  RECT normalRect{};  // where a minimized or maximized window goes back to
  bool restoreMaximized = false;  // minimized from maximized: restoring maximizes again

  UpdateRegion update;  // client coordinates
  bool erase = false;
  bool internalPaint = false;
  bool framePending = false;
  bool paintCounted = false;  // counted in the queue's windows waiting for WM_PAINT

  bool Alive() const { return state.load(std::memory_order_acquire) != WindowState::Gone; }
  bool IsChildStyle() const { return (style & WS_CHILD) != 0; }
};

using WindowPtr = std::shared_ptr<WindowObject>;

std::mutex &TreeMutex();

// The window behind a handle, or null for an unknown or destroyed handle.
WindowPtr Lookup(HWND hwnd);
WindowPtr LookupLocked(HWND hwnd);
// Like Lookup, and sets ERROR_INVALID_WINDOW_HANDLE when there is none.
WindowPtr Need(HWND hwnd);
// Like Need, for a window of the calling thread; ERROR_ACCESS_DENIED for
// another thread's window.
WindowPtr NeedOwn(HWND hwnd);

// Enters a new window and gives it a handle that is not reused soon.
HWND AddToTable(const WindowPtr &window);
// Takes a window out of the table and the tree; its handle is dead from now on.
void RemoveFromTable(WindowObject &window);

// Tree links; the caller holds the tree mutex.
std::vector<WindowObject *> &TopLevelsLocked();
std::vector<WindowObject *> &SiblingsLocked(WindowObject &window);
// Places a window among its siblings: at the top, at the bottom, or after
// `after` (a sibling, HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST).
void PlaceLocked(WindowObject &window, HWND after);
void UnlinkLocked(WindowObject &window);
WindowObject *RootLocked(WindowObject &window);
bool IsDescendantLocked(const WindowObject *ancestor, const WindowObject *window);

// The calling thread's id (the kernel thread id).
DWORD CurrentThreadId();

}  // namespace platform::windowing
