// Monitors: the layer shows one, the primary, covering the screen that
// GetSystemMetrics reports, with the work area of SPI_GETWORKAREA (the
// desktop's _NET_WORKAREA under X11).
#pragma once

#include "platform/win/WinTypes.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__ *;

constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;

constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO *;

// The monitor that holds the point (or meets the rectangle, or the window's
// rectangle; a minimised window's restored one); outside it, null with
// MONITOR_DEFAULTTONULL, else the primary monitor.
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT *rect, DWORD flags);
// Null for a window that does not exist.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
// FALSE for an unknown monitor or a cbSize that is not the structure's.
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
inline BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) { return GetMonitorInfoA(monitor, info); }
