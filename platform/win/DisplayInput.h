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

// A mouse message at `point` in the client coordinates of `window`. It goes
// to the window that holds the capture, else to the deepest visible and
// enabled child under the point, with the point in that window's client
// coordinates; a second button press soon after the first at the same place
// becomes a double click for classes with CS_DBLCLKS. Wheel messages go to
// the focus window with the point in screen coordinates, as in Windows.
// False when the window is invalid or disabled (as behind a modal dialog).
bool InjectMouse(HWND window, UINT message, WPARAM keys, POINT point);

// The screen that GetSystemMetrics reports (1920 x 1080 until set).
void SetScreenSize(int width, int height);

}  // namespace platform
