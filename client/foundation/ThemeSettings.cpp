/*
 * Loads one theme's colours and fonts into the global tables and picks the colour index for a
 * price. Both loaders build the section name from the theme number and overwrite the tables in
 * place, without a lock. A colour that is not set becomes 0, while a font text that breaks off
 * keeps what the entry held before.
 */
#include "foundation/ThemeSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/CommonCalculator.h"
#include "foundation/ConfigureMgr.h"

COLORREF ThemeColors[kThemeColorCount];
FontEntry ThemeFonts[kThemeFontCount];

namespace {

constexpr uint8_t kColorFile = 2;

// Reads a signed decimal at `text`; false when there is none.
bool ReadNumber(const char *&text, int32_t &value) {
  // strtol skips leading blanks, so a space before a number is accepted; text moves only when
  // digits were read.
  char *end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text) return false;
  value = static_cast<int32_t>(n);
  text = end;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The face, up to the first blank, cut to what the field holds without
// splitting a double-byte character.
void CopyFace(const char *text, char (&face)[15]) {
  size_t n = 0;
  while (text[n] && !IsBlank(text[n])) ++n;
  size_t limit = sizeof(face) - 1;
  size_t cut = 0;
  while (cut < n && cut < limit) {
    // A byte from 0x81 up takes the next one with it. With 14 bytes of room, one letter and seven
    // double-byte characters stop at 13, because 13 + 2 would not fit.
    bool lead = static_cast<unsigned char>(text[cut]) >= 0x81 && cut + 1 < n;
    size_t step = lead ? 2 : 1;
    if (cut + step > limit) break;
    cut += step;
  }
  std::memset(face, 0, sizeof(face));
  std::memcpy(face, text, cut);
}

}  // namespace

void LoadThemeColors(int theme) {
  char section[32];
  std::snprintf(section, sizeof section, "Color%d", theme);
  ConfigureMgr *settings = ConfigureMgr::Instance();
  for (int i = 0; i < kThemeColorCount; ++i) {
    char key[16];
    // Keys count from 1 and the table from 0: index 18, the falling colour, is COLOR19.
    std::snprintf(key, sizeof key, "COLOR%02d", i + 1);
    ThemeColors[i] = static_cast<COLORREF>(settings->ReadInt(kColorFile, section, key, 0));
  }
}

void LoadThemeFonts(int theme) {
  char section[32];
  std::snprintf(section, sizeof section, "Font%d", theme);
  ConfigureMgr *settings = ConfigureMgr::Instance();
  for (int i = 0; i < kThemeFontCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "FONT%02d", i + 1);
    char text[40];
    ConfigureMgr::CopyString(settings->ReadString(kColorFile, section, key, "0,12,宋体"), text, sizeof text);

    // "%d,%d,%s": each field is stored as soon as it is read.
    FontEntry &font = ThemeFonts[i];
    const char *at = text;
    int32_t value;
    if (!ReadNumber(at, value)) continue;
    font.charset = static_cast<uint8_t>(value);
    // At the end of the text the comma test fails first, so nothing is read past the terminator.
    if (*at++ != ',' || !ReadNumber(at, value)) continue;
    font.size = value;
    if (*at++ != ',') continue;
    while (IsBlank(*at)) ++at;
    if (*at) CopyFace(at, font.face);
  }
}

int PriceColorIndex(int32_t price, int32_t reference) {
  price = CommonCalculator::ValidOrZero(price);
  reference = CommonCalculator::ValidOrZero(reference);
  // The test for 0 comes first; otherwise a missing price against a reference of 100 would show as
  // falling.
  if (price == 0 || price == reference) return kColorUnchanged;
  return price > reference ? kColorRising : kColorFalling;
}
