// Wu's anti-aliased line with a 16-bit error accumulator, blended against
// what is already drawn. Horizontal, vertical and 45-degree lines are solid;
// both end points are drawn; the order of the end points does not matter.
#pragma once

#include "platform/win/WinGdi.h"

class EDibBitmap;

// Through GetPixel and SetPixel of the context: slow, for short lines.
void DrawAntialiasedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color);
// Straight on the off-screen surface; pixels outside it are not written.
void DrawAntialiasedLineOnDib(EDibBitmap *dib, int x0, int y0, int x1, int y1, COLORREF color);
