// The palette buttons' pictures.
#pragma once

#include "platform/vcl/vcl.h"

// The tool of the Tag drawn into the glyph (twice as wide for delete-all).
void DrawToolGlyph(TBitmap *glyph, int tag, COLORREF ink);
