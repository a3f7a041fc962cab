// The look the styled tab control and page control share: rounded tabs
// over a white page area, lit in orange when selected or under the pointer,
// with corner pixels mixed from the parent's colour so that they blend into
// it.
#pragma once

#include "controls/StyledLook.h"
#include "platform/vcl/ComCtrls.h"

namespace vexon::controls::xptabs {

namespace colour {
constexpr COLORREF PageFrame = RGB(145, 155, 156);
constexpr COLORREF TabBorder = RGB(145, 167, 180);
constexpr COLORREF Orange = RGB(230, 139, 44);
constexpr COLORREF LightOrange = RGB(255, 199, 60);
constexpr COLORREF Glint = RGB(249, 185, 56);
constexpr COLORREF PlainCorner = RGB(227, 234, 236);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF InactiveFace = RGB(235, 235, 235);  // of the tab control's tabs
constexpr COLORREF InactiveText = RGB(101, 101, 101);  // of the tab control's captions
}  // namespace colour

// Channel by channel: a channel of p above t keeps n/d of its distance to
// t, one at or below t moves n/d of the way to it (integer division).
COLORREF Mix(COLORREF p, COLORREF t, int n, int d);

// The shades and corners mixed from the parent's colour.
struct Shades {
  explicit Shades(COLORREF parent);
  COLORREF parent, shade1, shade2, tabCorner1, tabCorner2, litCorner1, litCorner2;
};

// What differs between the two controls.
struct TabStyle {
  COLORREF inactiveFace;
  // The tab control centres its captions and greys the inactive ones; the
  // page control writes them from a fixed point in the text colour.
  bool centredCaptions;
};

// Draws the whole control; the pointer decides at this moment which
// unselected tab looks hot.
void PaintTabs(TCustomTabControl &control, HDC dc, const TabStyle &style);

// Index of the tab whose rectangle holds the client point, or -1.
int TabAt(HWND hwnd, int x, int y);

}  // namespace vexon::controls::xptabs
