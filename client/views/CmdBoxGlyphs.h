// The glyphs of the pane command strip's buttons: lines, x from the
// button's left edge, y from the strip's top. A stroke of two points is one
// line, a longer one a chain; each line leaves out its end point.
#pragma once

#include <cstdint>

struct CmdBoxStroke {
  uint8_t count;
  int8_t points[8][2];
};

struct CmdBoxGlyph {
  const CmdBoxStroke *strokes;
  int count;
};

// Kinds 0 to 8; kind −1 (the gap) and any other have none.
CmdBoxGlyph CmdBoxGlyphOf(int kind);
// 31 for kind 8, 17 for every other kind.
inline int CmdBoxButtonWidth(int kind) { return kind == 8 ? 31 : 17; }
