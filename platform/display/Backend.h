// What a display back end does beside the surfaces that Display.cpp keeps.
// Every call comes on the thread that runs the windows.
#pragma once

#include <memory>

#include "platform/gdi/Surface.h"
#include "platform/win/WinWindow.h"

namespace platform::display {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void Changed(HWND top) = 0;
  virtual void Destroyed(HWND top) = 0;
  virtual void Activated(HWND top) = 0;
  // Shows `dirty` (surface coordinates) of the window's surface.
  virtual void Present(HWND top, const gdi::Surface &surface, const RECT &dirty) = 0;
  virtual void CursorChanged(HCURSOR cursor) = 0;
  virtual void CursorMoved(POINT screen) = 0;
};

// Null when no X server can be reached.
std::unique_ptr<Backend> MakeX11Backend();

}  // namespace platform::display
