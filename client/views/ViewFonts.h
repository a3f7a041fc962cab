// The fonts every view draws with: FONT03, FONT04 and FONT05 of the theme,
// and the zoomed list font, which may be the FONT05 font itself.
#pragma once

#include <cstring>

#include "platform/win/WinGdi.h"

struct CViewFonts {
  HFONT font03 = nullptr;
  HFONT font04 = nullptr;
  HFONT font05 = nullptr;
  HFONT zoomedList = nullptr;  // == font05 when "BSZoom1" is below 1
};
extern CViewFonts ViewFonts;

// Rebuilds the four from the theme fonts and "BSZoom1" of "defui.ini".
void RecreateViewFonts();

// The extent of a text in `font`, selected for the measure and put back
// after it; a null font measures in the context's current one.
inline SIZE TextExtent(HDC dc, const char *text, HFONT font = nullptr) {
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (old) SelectObject(dc, old);
  return size;
}
