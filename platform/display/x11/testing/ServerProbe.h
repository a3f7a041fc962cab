// A second connection to the X server for tests that also use the class
// library (whose global Screen clashes with Xlib's type of that name).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/WinWindow.h"

namespace serverprobe {

bool Open();
void Close();
// The window is mapped on the server and has its input focus.
bool ShownWithFocus(HWND top);
// The window's pixels as the server has them, 0x00RRGGBB by rows; empty
// while the window is not shown on the server.
std::vector<uint32_t> Pixels(HWND top, int &width, int &height);
enum class Key { Return, Escape };
void Tap(Key key);
// The window is mapped on the server.
bool Shown(HWND top);
// A press and release of the left button at a screen point, made at the server.
void Click(POINT screen);

}  // namespace serverprobe
