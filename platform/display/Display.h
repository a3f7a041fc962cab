// Where top-level windows are shown. Every top-level window paints into a
// surface of its own in memory (32-bit, top-down, the size of its window
// rectangle); the back end shows those surfaces:
//
// - headless: nothing more; a screenshot of a window or of the whole
//   screen (the windows composited in z-order) writes a PNG. The default
//   under tests and when there is no display.
// - X11: one X window per top-level window, the dirty parts of its surface
//   put on screen, and the X input turned into window messages on the
//   thread that showed the first window.
//
// The back end is chosen when the first top-level window changes (or at
// Current or Choose, called on the thread that runs the windows): the
// environment variable
// VEXON_DISPLAY ("headless" or "x11") when set, else headless under tests
// (VEXON_TEST) or without DISPLAY, else X11; when the X server cannot be
// reached the display stays headless.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gdi/Surface.h"
#include "platform/win/WinWindow.h"

namespace platform::display {

enum class Kind { Headless, X11 };

Kind Current();
// Chooses the back end before any window is shown (a program's setting,
// or a test that needs X11). False when the X server cannot be reached;
// the display then stays headless.
bool Choose(Kind kind);

// The surface of a top-level window, made or resized (keeping what fits)
// to its window rectangle. Null for an invalid window.
std::shared_ptr<gdi::Surface> WindowSurface(HWND top);
// The screen context's own surface.
std::shared_ptr<gdi::Surface> ScreenSurface();

// A context released or a paint ended after drawing `area` (surface
// coordinates) of a top-level window's surface.
void Drawn(HWND top, const RECT &area);
// Puts what was drawn on the screen (X11); called once a paint pass ends.
void Flush();

// From the window system: a top-level window was shown, hidden, moved,
// sized or raised; is going; became the active window.
void TopLevelChanged(HWND top);
void TopLevelDestroyed(HWND top);
void TopLevelActivated(HWND top);
// From the input functions: the cursor shape or position changed.
void CursorChanged(HCURSOR cursor);
void CursorMoved(POINT screen);

// The screen as a person sees it: the desktop colour and every visible
// top-level window over it, bottom to top.
std::shared_ptr<gdi::Surface> ComposeScreen();
// How many times the screen was composed (tests).
int ScreenCompositions();
bool SaveWindowScreenshot(HWND top, std::string_view path);
bool SaveScreenScreenshot(std::string_view path);

// The part of the screen that windows may cover (less panels and task
// bars that the X desktop reserves); the whole screen when headless.
RECT WorkArea();
void SetWorkArea(const RECT &area);

}  // namespace platform::display
