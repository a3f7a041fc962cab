// Debugger output: the text goes to standard error, written with one
// write(2), so that a fault handler may use it.
#pragma once

#include "platform/win/WinTypes.h"

void OutputDebugStringA(LPCSTR text);
inline void OutputDebugString(LPCSTR text) { OutputDebugStringA(text); }
