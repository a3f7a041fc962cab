// The optional anti-aliasing drawing library: text output through it when it
// is bound, else the plain text output, and the conversion of a BMP file
// into other picture formats. No such library is bound in this build; tests
// may stand in for it with SetAntialiasHelper.
#pragma once

#include "platform/win/WinGdi.h"

BOOL TextOutAntialiased(HDC dc, int x, int y, const char *text, int length);
// A smoothed line in `color` when the library is bound, else a plain 1-pixel
// line (end point excluded, as LineTo).
void DrawAntialiasedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color);

// Binds the library once; false when it is absent (always, in this build).
bool LoadAntialiasHelper();
// True when any entry point of the library is bound.
bool IsAntialiasHelperLoaded();
// Converts a BMP file into the format of the target's extension; false when
// the library is not bound or the conversion fails. Both names are the
// program's (Windows form); the library is given host paths.
bool ConvertBitmapFile(const char *sourceBmp, const char *target);

// The library's entry points as a test binds them; null entries are unbound.
struct AntialiasHelper {
  BOOL(WINAPI *textOut)(HDC dc, int x, int y, const char *text, int length) = nullptr;
  BOOL(WINAPI *convertBitmap)(const char *source, const char *target) = nullptr;
};
// Binds `helper` in place of the library; null unbinds.
void SetAntialiasHelper(const AntialiasHelper *helper);
