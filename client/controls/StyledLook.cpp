/*
 * Lets self-drawn controls repaint at once, track hovering and draw without flicker.
 * HoverFlag::Begin asks for a leave notice only when its flag was clear, and End clears the flag
 * so that the next mouse move asks again.
 */
#include "controls/StyledLook.h"

#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

void RepaintNow(HWND hwnd) {
  if (!hwnd) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

void RequestLeaveNotice(HWND hwnd) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = hwnd;
  track.dwHoverTime = HOVER_DEFAULT;
  TrackMouseEvent(&track);
}

bool HoverFlag::Begin(HWND hwnd) {
  if (value) return false;
  value = 1;
  RequestLeaveNotice(hwnd);
  return true;
}

bool HoverFlag::End() {
  if (!value) return false;
  value = 0;
  return true;
}

void PaintOffScreen(HWND hwnd, HDC dc, const std::function<void(HDC, bool)> &draw) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const int w = rc.right, h = rc.bottom;
  HDC mem = CreateCompatibleDC(dc);
  // An empty client area gets no bitmap and takes the direct path, so draw runs exactly once
  // either way.
  HBITMAP bitmap = mem && w > 0 && h > 0 ? CreateCompatibleBitmap(dc, w, h) : nullptr;
  if (bitmap) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    draw(mem, true);
    BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
  } else {
    draw(dc, false);
  }
  if (mem) DeleteDC(mem);
}

bool InsideClient(HWND hwnd, int x, int y) {
  RECT rc{};
  if (!GetClientRect(hwnd, &rc)) return false;
  // The far edges are outside: at width 100, x = 99 is inside and 100 is not.
  return x >= 0 && x < rc.right - rc.left && y >= 0 && y < rc.bottom - rc.top;
}

}  // namespace vexon::controls
