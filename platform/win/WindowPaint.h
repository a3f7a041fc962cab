// What the drawing layer needs from the window system to paint: the pending
// update of a window (BeginPaint takes and validates it, then sends
// WM_NCPAINT when the frame is due and WM_ERASEBKGND when the erase flag is
// set) and where a window's client area lies within its top-level window,
// whose surface it draws into.
#pragma once

#include "platform/win/WinWindow.h"

namespace platform {

struct PendingPaint {
  RECT update;  // client coordinates; empty when only the frame or an internal paint is due
  bool erase;   // the background is to be erased first
  bool frame;   // the non-client area is to be drawn
};

// Takes what waits to be painted in a window of the calling thread and
// validates it. False for an invalid window.
bool TakePendingPaint(HWND hwnd, PendingPaint *out);

// The top-level window that holds `hwnd` (itself when top-level), and the
// offset of hwnd's client area from that window's top-left corner.
HWND RootWindow(HWND hwnd, POINT *clientOffset);

// What DefWindowProcA does for WM_PAINT and WM_ERASEBKGND: by default
// WM_PAINT runs BeginPaint and EndPaint, and WM_ERASEBKGND fills the client
// area with the class brush and answers 1, or answers 0 without one.
struct PaintHandlers {
  void (*paint)(HWND hwnd);
  LRESULT (*eraseBackground)(HWND hwnd, HDC dc, HBRUSH classBrush);
};
void SetPaintHandlers(const PaintHandlers &handlers);
const PaintHandlers &CurrentPaintHandlers();

}  // namespace platform
