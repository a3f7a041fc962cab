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

bool InsideClient(HWND hwnd, int x, int y) {
  RECT rc{};
  if (!GetClientRect(hwnd, &rc)) return false;
  return x >= 0 && x < rc.right - rc.left && y >= 0 && y < rc.bottom - rc.top;
}

}  // namespace vexon::controls
