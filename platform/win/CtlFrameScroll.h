// The frame's scroll bars as the window system uses them: drawn with the
// frame (NonClient.cpp) and tracked from DefWindowProcA's WM_NCLBUTTONDOWN.
// Not for use outside the window system; programs use the functions of
// WinCtlStd.h.
#pragma once

#include "platform/win/WinCtlStd.h"

namespace platform::windowing {

// Draws the window's bars (and the corner between them) into its window
// context.
void DrawFrameScrollBars(HWND hwnd, HDC windowDC);
// A press at a screen point on HTVSCROLL or HTHSCROLL: sends its code, or
// takes the thumb, and tracks the mouse input until the left button is
// released; returns at once.
void TrackFrameScrollBar(HWND hwnd, WPARAM hit, POINT screen);

}  // namespace platform::windowing
