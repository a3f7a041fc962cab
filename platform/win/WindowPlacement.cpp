// GetWindowPlacement and SetWindowPlacement over the geometry of
// WindowPos.cpp: the normal rectangle is the one ShowWindow restores.
#include "platform/display/Display.h"
#include "platform/win/WinPlacement.h"
#include "platform/win/WindowInternal.h"

using namespace platform::windowing;

namespace {

// Workspace coordinates start at the work area for top-level windows other
// than tool windows.
POINT WorkspaceOrigin(const WindowObject &w) {
  // Windows with a parent, and tool windows, use their stored coordinates unchanged. For the rest,
  // if the work area starts at (0, 30), a window whose rect has top 130 is reported with top 100,
  // and setting 100 adds the 30 back.
  if (w.parent || (w.exStyle & WS_EX_TOOLWINDOW)) return POINT{0, 0};
  const RECT work = platform::display::WorkArea();
  return POINT{work.left, work.top};
}

RECT Moved(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool MinimizeCommand(UINT cmd) {
  return cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE || cmd == SW_FORCEMINIMIZE;
}

}  // namespace

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT *wp) {
  WindowPtr w = Need(hwnd);
  if (!w) return FALSE;
  if (!wp || wp->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool minimized = w->style & WS_MINIMIZE, maximized = w->style & WS_MAXIMIZE;
  const POINT o = WorkspaceOrigin(*w);
  // The flag is reported only while the window is minimized, since it tells where the next restore
  // leads.
  wp->flags = minimized && w->restoreMaximized ? WPF_RESTORETOMAXIMIZED : 0;
  wp->showCmd = minimized ? SW_SHOWMINIMIZED : maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  wp->ptMinPosition = minimized ? POINT{w->rect.left, w->rect.top} : POINT{-1, -1};
  wp->ptMaxPosition = maximized ? POINT{w->rect.left, w->rect.top} : POINT{-1, -1};
  // normalRect is brought up to date when a window leaves its normal state, so in the normal state
  // the current rect is the one to report.
  wp->rcNormalPosition = Moved(minimized || maximized ? w->normalRect : w->rect, -o.x, -o.y);
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT *wp) {
  WindowPtr w = NeedOwn(hwnd);
  if (!w) return FALSE;
  // showCmd is unsigned, so a negative command passed by the caller turns into a huge value and is
  // rejected here too.
  if (!wp || wp->length != sizeof(WINDOWPLACEMENT) || wp->showCmd > static_cast<UINT>(SW_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowObject &win = *w;
  const POINT o = WorkspaceOrigin(win);
  const RECT normal = Moved(wp->rcNormalPosition, o.x, o.y);
  const UINT cmd = wp->showCmd;
  const bool inNormalState = !(win.style & (WS_MINIMIZE | WS_MAXIMIZE));
  // A window in its normal state moves at once; otherwise the rectangle
  // waits for the restore.
  if (inNormalState)
    SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  else
    win.normalRect = normal;
  // SetWindowPos sends messages, and a handler may destroy the window. The WindowPtr keeps the
  // object readable, but nothing more may be done with it.
  if (!win.Alive()) return FALSE;

  if (cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOWDEFAULT || cmd == SW_SHOWNOACTIVATE) {
    // This has to be cleared before ShowWindow, which would otherwise take a minimized window back
    // to maximized instead of to the rectangle just set.
    win.restoreMaximized = false;
    ShowWindow(hwnd, cmd == SW_SHOWNOACTIVATE ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
  } else if (cmd == SW_HIDE) {
    if (win.style & WS_VISIBLE) ShowWindow(hwnd, SW_HIDE);
  } else {
    ShowWindow(hwnd, static_cast<int>(cmd));
  }
  // ShowWindow derives restoreMaximized from the state it minimizes from, so the caller's flag can
  // be applied only afterwards.
  if (MinimizeCommand(cmd) && win.Alive()) win.restoreMaximized = (wp->flags & WPF_RESTORETOMAXIMIZED) != 0;
  return TRUE;
}
