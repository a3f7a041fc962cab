// Walking the top-level windows, all of them or those of one thread, in
// z-order from the top.
#pragma once

#include "platform/win/WinWindow.h"

// The callback may destroy windows: those gone are skipped. FALSE from it
// ends the walk (the call still succeeds).
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// FALSE when the thread has no top-level windows or the callback stopped.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
