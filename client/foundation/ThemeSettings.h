// The colour and font theme that every view draws with: 68 colours and 17
// fonts per theme, in "clrfont.ini" sections "Color%d" and "Font%d".
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

constexpr int kThemeColorCount = 68;
constexpr int kThemeFontCount = 17;

// The colours of a falling, unchanged and rising price.
constexpr int kColorFalling = 18;
constexpr int kColorUnchanged = 19;
constexpr int kColorRising = 20;

struct FontEntry {
  uint8_t charset;
  char face[15];  // terminated
  int32_t size;
};

extern COLORREF ThemeColors[kThemeColorCount];
extern FontEntry ThemeFonts[kThemeFontCount];

void LoadThemeColors(int theme);
// A font text without all three fields ("charset,size,face") leaves the
// fields it lacks as they were.
void LoadThemeFonts(int theme);

// 18, 19 or 20: the colour of a quote value against its reference. The
// invalid-quote marker counts as 0; a price of 0 is unchanged.
int PriceColorIndex(int32_t price, int32_t reference);
