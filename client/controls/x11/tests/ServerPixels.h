// The pixels of a top-level window as the X server shows them, read over a
// connection of the test's own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/WinWindow.h"

namespace serverpixels {

bool Open();
void Close();
// 0x00RRGGBB by rows; empty when the window is not on the server.
std::vector<uint32_t> Read(HWND top, int &width, int &height);

}  // namespace serverpixels
