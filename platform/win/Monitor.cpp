/*
 * Answers monitor queries for a display with a single monitor, whose one handle is the constant
 * kPrimary. The lookups by window and by rectangle share one intersection test with the screen
 * rectangle; a point is tested by itself. When nothing is hit, Fallback gives null for
 * MONITOR_DEFAULTTONULL and the monitor for other flags.
 */
#include "platform/display/Display.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMonitor.h"
#include "platform/win/WinPlacement.h"
#include "platform/win/WinWindow.h"

namespace {

// Any value that is not null names the one monitor.
HMONITOR const kPrimary = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001));

RECT ScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

HMONITOR Fallback(DWORD flags) { return flags == MONITOR_DEFAULTTONULL ? nullptr : kPrimary; }

}  // namespace

HMONITOR MonitorFromPoint(POINT p, DWORD flags) {
  const RECT s = ScreenRect();
  // Right and bottom are exclusive: on a screen 1024 wide, x = 1023 hits and x = 1024 misses.
  if (p.x >= s.left && p.x < s.right && p.y >= s.top && p.y < s.bottom) return kPrimary;
  return Fallback(flags);
}

HMONITOR MonitorFromRect(const RECT *r, DWORD flags) {
  if (!r) return Fallback(flags);
  const RECT s = ScreenRect();
  // Touching edges do not meet, and an empty or inverted rectangle meets nothing, even inside the
  // screen.
  const bool meets = r->left < s.right && r->right > s.left && r->top < s.bottom && r->bottom > s.top &&
                     r->left < r->right && r->top < r->bottom;
  return meets ? kPrimary : Fallback(flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return nullptr;
  if (IsIconic(hwnd)) {
    // A minimised window stands where it will be restored.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (GetWindowPlacement(hwnd, &wp)) r = wp.rcNormalPosition;
  }
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  if (monitor != kPrimary || !info || info->cbSize != sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = ScreenRect();
  info->rcWork = platform::display::WorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}
