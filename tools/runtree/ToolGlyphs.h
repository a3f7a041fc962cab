// The pictures of the generated skin's tool bar: one 16 x 16 glyph a
// button, drawn in code in the skin's colours on the mask colour, in the
// order of the bar's image indexes (quotes, intraday chart, K-line chart,
// start page, news, background, refresh, zoom in, zoom out, display style,
// page cycle, drawing tools, alerts, online service, trading).
#pragma once

#include "platform/win/windows.h"

namespace runtree {

constexpr int kToolGlyphCount = 15;
constexpr int kToolGlyphSize = 16;
constexpr COLORREF kToolGlyphMask = RGB(255, 0, 255);

// Draws glyph `index` with its top left at (x, y).
void DrawToolGlyph(HDC dc, int index, int x, int y);
// The strip of all glyphs, 16 * kToolGlyphCount x 16 on the mask colour.
HBITMAP MakeToolGlyphStrip();

}  // namespace runtree
