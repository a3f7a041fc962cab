// The window the clients report to: the main window, which sets itself
// here once it exists. Null until then; a message for no window is dropped.
#pragma once

#include "platform/win/WinTypes.h"

HWND GetMainWindowHandle();
void SetMainWindowHandle(HWND window);
