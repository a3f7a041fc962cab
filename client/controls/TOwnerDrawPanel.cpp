/*
 * Turns the panel's window messages into calls to the form's handlers. WndProc ends a message
 * itself once a handler has dealt with it, while one whose event is unassigned falls through to
 * TPanel. Painting goes through PaintWith to OnPaint, which calls OnDraw or fills with Color.
 */
#include "controls/TOwnerDrawPanel.h"

#include "controls/StyledLook.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

void TOwnerDrawPanel::WndProc(TMessage &message) {
  const int x = LOWORD(message.LParam), y = HIWORD(message.LParam);
  switch (message.Msg) {
    case WM_PAINT: {
      if (!HandleAllocated()) return;
      PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      message.Result = 0;
      return;
    }
    // Claims the erase as done, so the paint has to cover the whole client area.
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_SETCURSOR:
      if (OnSetCursor) {
        bool handled = false;
        OnSetCursor(this, LOWORD(message.LParam), &handled);
        // Only a handler that sets the flag keeps the base from choosing the cursor.
        if (handled) {
          message.Result = 1;
          return;
        }
      }
      break;
    case WM_GETMINMAXINFO:
      if (OnGetMinMaxInfo) {
        OnGetMinMaxInfo(this, reinterpret_cast<MINMAXINFO *>(message.LParam));
        message.Result = 0;
        return;
      }
      break;
    case WM_NCHITTEST:
      if (OnNcHittest) {
        // The point is in screen coordinates here, unlike the client coordinates of the button
        // messages; the handler writes its hit code straight into Result.
        OnNcHittest(this, x, y, &message.Result);
        return;
      }
      break;
    case WM_LBUTTONDOWN:
      if (OnLButtonDown) {
        OnLButtonDown(this, x, y);
        message.Result = 0;
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (OnLButtonUp) {
        OnLButtonUp(this, x, y);
        message.Result = 0;
        return;
      }
      break;
    default: break;
  }
  TPanel::WndProc(message);
}

void TOwnerDrawPanel::OnPaint(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  if (HandleAllocated()) GetClientRect(handle_, &r);
  if (OnDraw) {
    OnDraw(this, dc, &r);
    return;
  }
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace vexon::controls
