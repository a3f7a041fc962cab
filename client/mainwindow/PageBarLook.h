// The page bar's colours from the skin and its drawing helpers.
#pragma once

#include <string_view>

#include "platform/win/WinGdi.h"

struct PageBarColors {
  COLORREF top = 0xFFFFFF, bottom = 0xFFFFFF;
  COLORREF selectedTop = 0xFFFFFF, selectedBottom = 0xFFFFFF;
  COLORREF normalTop = 0xFFFFFF, normalBottom = 0xFFFFFF;
  COLORREF text = 0, hotText = 0;
  // The tab outline of the upright bar (the menu bar's CtrlBorder).
  COLORREF border = 0;
};

// The bar's ramp is the skin's FillColorRamp (MainSkin.h).

// Draws the GBK text a character at a time down a column from the rectangle's
// top left, at most 64 characters: a character that does not fit the rest of
// the line starts the next line, unless that line would pass the bottom,
// which ends the drawing.
void DrawVerticalText(HDC dc, std::string_view text, const RECT &rect);
