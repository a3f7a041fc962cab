/*
 * Sends WM_PAINT through PaintWith to OnDraw when a handler is assigned, and leaves other
 * messages, apart from the background erase, to TScrollBar.
 */
#include "controls/TVexoScrollBar.h"

#include "controls/StyledLook.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

void TVexoScrollBar::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_CREATE: OnCreate(); break;
    case WM_PAINT:
      // Leaving the switch here hands the paint to the base class.
      if (!OnDraw || !HandleAllocated()) break;
      PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      message.Result = 0;
      return;
    case WM_ERASEBKGND: message.Result = 1; return;
    default: break;
  }
  TScrollBar::WndProc(message);
}

void TVexoScrollBar::OnPaint(HDC dc) {
  RECT r{};
  GetClientRect(handle_, &r);
  if (OnDraw) OnDraw(this, dc, &r);
}

}  // namespace vexon::controls
