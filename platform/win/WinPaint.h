// Device contexts of windows and the paint cycle.
//
// Every top-level window owns a surface the size of its window rectangle,
// which the display back end shows; its child windows draw into that
// surface. A window's context is clipped to the parts of the window that
// its parents and the siblings above it (in z-order) leave visible, and,
// for a window with WS_CLIPCHILDREN, to the parts its own children leave
// free. BeginPaint also clips to the update region: it takes and validates
// the update, sends WM_NCPAINT when the frame is due and WM_ERASEBKGND when
// the background is to be erased, in that order. The screen context
// (GetDC(nullptr)) draws on a surface of the screen's size of its own.
#pragma once

#include <cstddef>

#include "platform/win/WinGdi.h"
#include "platform/win/WinWindow.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;   // the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;  // the bounds of the update region, client coordinates
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT *;

// GetDCEx flags.
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_NORESETATTRS = 0x00000004;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
constexpr DWORD DCX_VALIDATE = 0x00200000;

// The client area's context; null gives the screen's.
HDC GetDC(HWND hwnd);
// The whole window's context, frame included; origin at the window's corner.
HDC GetWindowDC(HWND hwnd);
// DCX_WINDOW for the whole window, DCX_CLIPCHILDREN, DCX_INTERSECTRGN and
// DCX_EXCLUDERGN with `clip` in the coordinates of the context (client or
// window); siblings are always clipped.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
// 1 when the context came from GetDC, GetWindowDC or GetDCEx of that window.
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);

HDC BeginPaint(HWND hwnd, PAINTSTRUCT *paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *paint);

// The update region as a region, in client coordinates (NULLREGION,
// SIMPLEREGION or COMPLEXREGION, ERROR for a bad argument).
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN region);

namespace platform {

// Window and screen contexts not yet released (for tests that check a
// caller gives back what it takes).
size_t WindowContextsInUse();

}  // namespace platform
