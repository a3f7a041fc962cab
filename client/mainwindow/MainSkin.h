// The main window's share of the skin: the colours of the tool bar, the page
// bar, the status bar, the splitters and the window frame, the tool buttons'
// image strip, and the status bar's background (rebuilt when the bar's width
// changes or a skin loads). The two bar layouts the skin layout number picks.
// GUI thread only.
#pragma once

#include "platform/win/WinGdi.h"

// The tool bar's panel height when it lies across the top (one row of
// buttons) and the skin sets none.
constexpr int kToolPanelHeight = 28;
// Its width down the left side (one button per row).
constexpr int kToolPanelWidth = 30;

struct MainSkin {
  COLORREF ToolBarTop = 0xFFFFFF, ToolBarBottom = 0xFFFFFF, ToolBarMask = 0xFFFFFF;
  COLORREF PageBarTop = 0xFFFFFF, PageBarBottom = 0xFFFFFF;
  COLORREF PageBarSelectedTop = 0xFFFFFF, PageBarSelectedBottom = 0xFFFFFF;
  COLORREF PageBarNormalTop = 0xFFFFFF, PageBarNormalBottom = 0xFFFFFF;
  COLORREF PageBarText = 0, PageBarHotText = 0;
  COLORREF StatusCol = 0, StatusText = 0, StatusTextRed = 0, StatusTextGreen = 0, StatusTextYellow = 0;
  COLORREF Splitter = 0xFFFFFF;
  COLORREF HotBackground = 0xC6FDD7, CtrlBorder = 0;
  // "toolbar.bmp": image i is the cell at x = ImageWidth * i.
  HBITMAP ToolBarImages = nullptr;
  int ImageWidth = 16, ImageHeight = 16;
  // The status bar's whole background; null until the next resize builds it.
  HBITMAP StatusBackground = nullptr;

  MainSkin() = default;
  MainSkin(const MainSkin &) = delete;
  MainSkin &operator=(const MainSkin &) = delete;
  ~MainSkin();
  void DeleteStatusBackground();
};

// Fills rows y0 .. y1 - 1 of `rect`, each a 1-pixel line, from `top` to
// `bottom`: per channel top - trunc((top - bottom) * t), t = (y - y0) / (y1 - y0 - 1).
void FillColorRamp(HDC dc, const RECT &rect, COLORREF top, COLORREF bottom);
// One channel-wise step of the ramps: from - trunc((from - to) * t).
COLORREF RampColor(COLORREF from, COLORREF to, double t);

// The layer's transparent blit, looked up once in "Msimg32.dll"; null when
// the library or the function is missing.
using TransparentBltProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
TransparentBltProc TransparentBltFunction();
