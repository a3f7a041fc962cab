// What the styled controls share: the fixed palette, "repaint now" and the
// hover tracking that asks for one WM_MOUSELEAVE per visit.
//
// Every styled control paints itself (WM_PAINT handled, WM_ERASEBKGND
// answered 1) and repaints at once when its look changes, so that nothing
// flickers and a test sees the new pixels as soon as the call returns.
#pragma once

#include <functional>

#include "platform/win/WinGdi.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinWindow.h"

namespace vexon::controls {

// The palette of the styled controls.
namespace palette {
constexpr COLORREF FlatFrame = RGB(127, 157, 185);  // edits, combo, lists, up-down, date field
constexpr COLORREF ButtonBorder = RGB(0, 60, 116);
constexpr COLORREF CheckBorder = RGB(28, 81, 128);
constexpr COLORREF DisabledText = RGB(161, 161, 146);
constexpr COLORREF DropNormal = RGB(183, 206, 251);
constexpr COLORREF DropHot = RGB(221, 239, 253);
constexpr COLORREF DropHotFrame = RGB(152, 177, 228);
constexpr COLORREF DropPressed = RGB(138, 165, 244);
constexpr COLORREF DropPressedFrame = RGB(133, 146, 217);
constexpr COLORREF Arrow = RGB(77, 97, 133);
constexpr COLORREF CheckMark = RGB(33, 161, 33);
constexpr COLORREF CheckDisabled = RGB(202, 200, 187);
}  // namespace palette

// The component palette page every styled control class is listed on.
inline constexpr const char *PalettePage = "VX Controls";

// Invalidates the whole client area without erasing and updates the window
// at once: the paint has run when this returns.
void RepaintNow(HWND hwnd);

// Asks for a single WM_MOUSELEAVE when the pointer leaves hwnd
// (TME_LEAVE, HOVER_DEFAULT).
void RequestLeaveNotice(HWND hwnd);

// The hover flag of a control. Begin() on a mouse move: when the flag was
// clear it is set, the leave notice is requested and true is returned (the
// caller then decides its state and repaints). End() on WM_MOUSELEAVE:
// true when the flag was set and is now clear.
struct HoverFlag {
  int value = 0;  // 0 or 1, as the controls keep it
  bool Begin(HWND hwnd);
  bool End();
  explicit operator bool() const { return value != 0; }
};

// Runs paint(dc) between BeginPaint and EndPaint of hwnd: the paint
// message's answer for a control that draws itself.
template <typename Paint>
void PaintWith(HWND hwnd, Paint paint) {
  PAINTSTRUCT ps{};
  if (HDC dc = BeginPaint(hwnd, &ps)) {
    paint(dc);
    EndPaint(hwnd, &ps);
  }
}

// Draws hwnd's client area into a compatible bitmap and copies it to dc in
// one step, so that nothing flickers; when no bitmap can be had, draws
// straight into dc. draw(target, offScreen) does the drawing.
void PaintOffScreen(HWND hwnd, HDC dc, const std::function<void(HDC target, bool offScreen)> &draw);

// 0 <= x < width and 0 <= y < height of hwnd's client area.
bool InsideClient(HWND hwnd, int x, int y);

// Client coordinates of a mouse message: the sign-extended low and high
// words of lParam.
inline int MouseX(LPARAM lParam) { return static_cast<short>(lParam & 0xFFFF); }
inline int MouseY(LPARAM lParam) { return static_cast<short>((lParam >> 16) & 0xFFFF); }

}  // namespace vexon::controls
