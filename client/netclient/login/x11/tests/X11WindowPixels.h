// The pixels of a top-level window as the X server shows them, read over a
// connection of the test's own (kept apart from the class library, whose
// names Xlib's headers would clash with).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/WinWindow.h"

namespace x11pixels {

bool Open();
void Close();
// 0x00RRGGBB by rows; empty while the window is not shown on the server.
std::vector<uint32_t> Read(HWND top, int &width, int &height);

}  // namespace x11pixels
