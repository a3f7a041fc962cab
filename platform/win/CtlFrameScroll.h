// The frame's scroll bars as the window system uses them: drawn with the
// frame (NonClient.cpp) and tracked from DefWindowProcA's WM_NCLBUTTONDOWN;
// the "ScrollBar" class draws its parts with the same routines.
// Not for use outside the window system; programs use the functions of
// WinCtlStd.h.
#pragma once

#include "platform/win/WinCtlStd.h"

namespace platform::windowing {

// Draws the window's bars (and the corner between them) into its window
// context.
void DrawFrameScrollBars(HWND hwnd, HDC windowDC);
// The classic raised box of a scroll bar's arrow buttons and thumb: light
// edges top and left, dark ones bottom and right, the face inside.
void DrawScrollRaised(HDC dc, RECT r);
// An arrow button with its triangle pointing up (0), down (1), left (2) or
// right (3); a pressed one is flat in its shadow frame.
void DrawScrollArrow(HDC dc, RECT r, int direction, bool enabled, bool pressed = false);
// A press at a screen point on HTVSCROLL or HTHSCROLL: sends its code, or
// takes the thumb, and tracks the mouse input until the left button is
// released; returns at once.
void TrackFrameScrollBar(HWND hwnd, WPARAM hit, POINT screen);

}  // namespace platform::windowing
