// Registered window classes (process-wide; names compare without regard to
// case, as in Windows).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/win/WinWindow.h"

namespace platform::windowing {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  std::atomic<int> windows{0};  // live windows of the class; it cannot be unregistered while any exist
};

// The class named by a string or by MAKEINTATOM, or null.
std::shared_ptr<WindowClass> FindClass(LPCSTR name);

}  // namespace platform::windowing
