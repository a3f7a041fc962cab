// Window placement: the restored ("normal") rectangle, the show state and
// the minimised and maximised positions. Top-level windows (other than tool
// windows) give their normal rectangle in workspace coordinates, relative to
// the work area's top-left corner; child windows in their parent's client
// coordinates. The maximised rectangle is the one WM_GETMINMAXINFO gives.
#pragma once

#include "platform/win/WinTypes.h"

constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
constexpr UINT WPF_ASYNCWINDOWPLACEMENT = 0x0004;

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT *;

// showCmd is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL; the
// positions of the states the window is not in are (-1, -1). FALSE for an
// invalid window or a length that is not the structure's.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT *placement);
// Sets the normal rectangle and shows the window with showCmd (SW_HIDE,
// SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, ...); a minimised window
// with WPF_RESTORETOMAXIMIZED is restored to maximised.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT *placement);
