// What a display back end (or a test standing in for the user) feeds into the
// window system: keyboard, character and mouse input, and the screen size.
// Input goes through the input queue of the receiving window's thread, after
// posted messages, as hardware input does; call these on that thread.
#pragma once

#include <string_view>

#include "platform/win/WinWindow.h"

namespace platform {

// A keystroke (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) for the
// window with the keyboard focus, or the active window when none has it.
// False when there is no such window.
bool InjectKey(UINT message, int virtualKey);

// Typed text, GBK: one WM_CHAR per byte (lead byte, then trail byte for a
// double-byte character), as an ANSI window receives composed input.
bool InjectText(std::string_view gbk);

// A key as the keyboard reports it going down (again, for a repeat) or up:
// WM_SYSKEYDOWN / WM_SYSKEYUP for Alt itself, for keys while Alt is held
// (without Ctrl) and for F10, else WM_KEYDOWN / WM_KEYUP; the left and
// right Shift, Ctrl and Alt keys arrive as VK_SHIFT, VK_CONTROL, VK_MENU.
// `extended` marks the keys outside the main block and the keypad (arrows,
// Insert, Delete, Home, End, Page Up and Down, right Ctrl and Alt, keypad
// Enter and Divide). Updates the state GetAsyncKeyState reports.
bool InjectKeyEvent(int virtualKey, bool down, bool extended);

// A mouse message (a client message number: WM_MOUSEMOVE, WM_LBUTTONDOWN,
// ...) at `point` in the client coordinates of `window`. The pointer moves
// there. A window that holds the capture gets it as client input. Else the
// deepest visible and enabled child of the window's top-level window under
// the point is asked where the point lies (WM_NCHITTEST) and which cursor
// to show (WM_SETCURSOR); a press on a window that is not active asks it
// (WM_MOUSEACTIVATE) and activates it; the window then gets the client
// message, or over its frame the non-client one (WM_NCMOUSEMOVE, ...,
// screen coordinates, the hit code in wParam). A second press soon after
// the first at the same place becomes a double click for classes with
// CS_DBLCLKS (always in the frame). Wheel messages go to the focus window
// with the point in screen coordinates, as in Windows. False when the
// window is invalid or disabled (as behind a modal dialog).
bool InjectMouse(HWND window, UINT message, WPARAM keys, POINT point);
// The same at a screen point arriving at the top-level window `top`, or,
// with null, at the window under the point.
bool InjectMouseAt(HWND top, UINT message, WPARAM keys, POINT screen);

// The screen that GetSystemMetrics reports (1920 x 1080 until set).
void SetScreenSize(int width, int height);

}  // namespace platform
