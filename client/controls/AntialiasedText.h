// The optional drawing library: smoothed text output and the conversion of
// a BMP file into another picture format. No outside library is ever loaded:
// the conversion is bound to the layer's own PNG, JPG and GIF writers at
// first use, and text, for which the layer has no smoothing, falls back to
// TextOutA. Tests may stand in for the library with SetAntialiasHelper.
#pragma once

#include "platform/win/WinGdi.h"

// Binds what can be bound, unless something is bound already.
void LoadAntialiasHelper();
// True when any entry point is bound.
bool IsAntialiasHelperLoaded();

// TextOutA through the library when it draws text, else TextOutA itself.
BOOL TextOutAntialiased(HDC dc, int x, int y, const char *text, int length);
// Converts a 24-bit BMP file into the format the target's extension names
// (the layer writes ".png", ".jpg" and ".gif"); false when nothing is bound
// or the conversion failed. Both names are the program's (Windows form).
bool ConvertBitmapFile(const char *sourceBmp, const char *target);

// The library's entry points as a test binds them; null entries are unbound.
// An outside library is given host paths.
struct AntialiasHelper {
  BOOL(WINAPI *drawLine)(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) = nullptr;  // never called
  BOOL(WINAPI *textOut)(HDC dc, int x, int y, const char *text, int length) = nullptr;
  BOOL(WINAPI *convertBitmap)(const char *source, const char *target) = nullptr;
};
// Binds exactly `helper` (all null: the library is absent, and the layer's
// conversion is not bound either); null forgets every binding.
void SetAntialiasHelper(const AntialiasHelper *helper);
