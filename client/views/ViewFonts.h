// The fonts every view draws with: FONT03, FONT04 and FONT05 of the theme,
// and the zoomed list font, which may be the FONT05 font itself.
#pragma once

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
