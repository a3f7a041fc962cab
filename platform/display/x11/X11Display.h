// What the X11 back end offers beyond the display interface.
#pragma once

#include "platform/win/WinMessageBox.h"
#include "platform/win/WinWindow.h"

namespace platform::display::x11 {

// The X window that shows a top-level window, or 0 (not shown, or not X11).
unsigned long WindowOf(HWND top);

// Message boxes as modal windows drawn with the layer: caption, text, an
// icon by severity and the buttons, always on top. Installed by the X11
// back end unless it runs under tests.
MessageBoxHandler &MessageBoxes();

// The X server's bell (nothing when X11 is not in use).
void Bell();

}  // namespace platform::display::x11
