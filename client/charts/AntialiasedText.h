// Text output through the optional anti-aliasing drawing library when it is
// bound, else the plain text output. No such library is bound in this
// build, so the text goes out as TextOutA draws it.
#pragma once

#include "platform/win/WinGdi.h"

BOOL TextOutAntialiased(HDC dc, int x, int y, const char *text, int length);
