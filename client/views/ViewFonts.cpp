/*
 * Rebuilds the shared font handles from theme entries 2 to 4 and the zoom setting. The old handles
 * are deleted first, so a copy kept by a caller is dead after a rebuild.
 */
#include "views/ViewFonts.h"

#include <cstring>
#include <strings.h>

#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"

CViewFonts ViewFonts;

namespace {

// The first byte of a theme font holds its style bits: 1 bold, 2 italic,
// 4 underline, 8 strike-out.
HFONT MakeFont(const FontEntry &entry, int height, const char *face) {
  const uint8_t style = entry.charset;
  return CreateFontA(height, 0, 0, 0, (style & 0x1) ? 700 : 400, (style & 0x2) ? 1 : 0, (style & 0x4) ? 1 : 0,
                     (style & 0x8) ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, FF_SWISS, face);
}

void Delete(HFONT &font) {
  if (font) DeleteObject(font);
  font = nullptr;
}

}  // namespace

void RecreateViewFonts() {
  CViewFonts &f = ViewFonts;
  // The zoomed font may be the third one: deleted once.
  if (f.zoomedList != f.font05) Delete(f.zoomedList);
  // Drops the alias when the zoomed font was font05, before font05 itself is deleted.
  f.zoomedList = nullptr;
  Delete(f.font03);
  Delete(f.font04);
  Delete(f.font05);

  const int zoom = ConfigureMgr::Instance()->ReadInt(3, "UI", "BSZoom1", 6);
  const FontEntry &e3 = ThemeFonts[2], &e4 = ThemeFonts[3], &e5 = ThemeFonts[4];
  f.font03 = MakeFont(e3, -e3.size, e3.face);
  f.font04 = MakeFont(e4, -e4.size, e4.face);
  f.font05 = MakeFont(e5, -e5.size, e5.face);
  if (zoom < 1) {
    f.zoomedList = f.font05;
  } else if (strcasecmp(e5.face, "System") == 0 || strcasecmp(e5.face, "Fixedsys") == 0) {
    // The two bitmap faces scale badly, so Arial is used, 3 units taller: size 12 at zoom 6 gives
    // -21, against -18 for another face.
    f.zoomedList = MakeFont(e5, -(zoom + e5.size + 3), "Arial");
  } else {
    f.zoomedList = MakeFont(e5, -(zoom + e5.size), e5.face);
  }
}
