// The flat frame of the styled controls that replace their border: the
// window keeps a static edge (one pixel) instead of its client edge, and
// after every non-client paint a one-pixel ring in the frame colour is
// drawn over the outermost pixels of the window.
#pragma once

#include "controls/StyledLook.h"
#include "platform/vcl/Controls.h"

namespace vexon::controls::flat {

// Removes WS_BORDER, WS_EX_DLGMODALFRAME, WS_EX_WINDOWEDGE and
// WS_EX_CLIENTEDGE and adds WS_EX_STATICEDGE.
void ApplyStyles(TCreateParams &params);

// A one-pixel ring `inset` pixels inside the window rectangle, drawn through
// the window's own context.
void PaintRing(HWND hwnd, COLORREF colour, int inset);

// The ring in palette::FlatFrame on the outermost pixels.
inline void PaintFrame(HWND hwnd) { PaintRing(hwnd, palette::FlatFrame, 0); }

}  // namespace vexon::controls::flat
