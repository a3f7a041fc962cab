/*
 * Keeps the glyphs as constant stroke tables and maps a button kind to one of them. The caller
 * gets a pointer and a count, not a copy; the tables last as long as the program, so nothing is to
 * be freed. The count in each stroke must match the points written beside it, as unused points are
 * plain zeros.
 */
#include "views/CmdBoxGlyphs.h"

#include <iterator>

namespace {

// Each diagonal is drawn twice, one pixel apart in x, to make it thicker. With the end point left
// out, (4,3) to (11,10) covers x 4 to 10.
const CmdBoxStroke kClose[] = {
    {2, {{4, 3}, {11, 10}}}, {2, {{5, 3}, {12, 10}}}, {2, {{4, 9}, {11, 2}}}, {2, {{5, 9}, {12, 2}}}};
const CmdBoxStroke kZoom[] = {
    {2, {{3, 2}, {13, 2}}}, {2, {{3, 3}, {13, 3}}}, {4, {{3, 4}, {3, 10}, {12, 10}, {12, 3}}}};
const CmdBoxStroke kRestore[] = {
    {2, {{6, 2}, {13, 2}}}, {2, {{6, 3}, {13, 3}}}, {2, {{6, 4}, {6, 6}}},  {2, {{12, 4}, {12, 8}}},
    {2, {{12, 7}, {8, 7}}}, {2, {{3, 6}, {10, 6}}}, {2, {{3, 7}, {10, 7}}}, {4, {{3, 8}, {3, 11}, {9, 11}, {9, 7}}}};
const CmdBoxStroke kSplitH[] = {{2, {{4, 6}, {14, 6}}}, {2, {{4, 7}, {14, 7}}}};
const CmdBoxStroke kSplitV[] = {{2, {{8, 2}, {8, 12}}}, {2, {{9, 2}, {9, 12}}}};
// The outline closes by repeating its first point as the last, and so uses all eight places of
// `points`.
const CmdBoxStroke kLeft[] = {{8, {{2, 6}, {6, 2}, {6, 4}, {13, 4}, {13, 8}, {6, 8}, {6, 10}, {2, 6}}}};
const CmdBoxStroke kRight[] = {{8, {{13, 6}, {9, 2}, {9, 4}, {2, 4}, {2, 8}, {9, 8}, {9, 10}, {13, 6}}}};
const CmdBoxStroke kBars[] = {{2, {{1, 8}, {10, 8}}},  {2, {{10, 1}, {10, 13}}}, {2, {{12, 3}, {14, 3}}},
                              {2, {{12, 5}, {14, 5}}}, {2, {{12, 7}, {14, 7}}},  {2, {{12, 9}, {14, 9}}}};
const CmdBoxStroke kWide[] = {
    {5, {{5, 9}, {5, 2}, {13, 2}, {13, 12}, {10, 12}}},
    {2, {{7, 4}, {11, 4}}},
    {2, {{6, 6}, {12, 6}}},
    {2, {{8, 3}, {8, 7}}},
    {5, {{7, 8}, {10, 8}, {10, 10}, {7, 10}, {7, 8}}},
    {2, {{4, 10}, {4, 12}}},
    {2, {{3, 12}, {4, 12}}},
    {2, {{16, 2}, {16, 9}}},
    {2, {{19, 2}, {19, 11}}},
    {2, {{15, 3}, {21, 3}}},
    {2, {{17, 5}, {19, 5}}},
    {2, {{17, 7}, {19, 7}}},
    {2, {{15, 9}, {21, 9}}},
    {5, {{22, 11}, {22, 2}, {25, 2}, {25, 12}, {23, 12}}},
    {2, {{23, 5}, {25, 5}}},
    {2, {{23, 8}, {25, 8}}},
    {2, {{17, 10}, {18, 10}}},
    {2, {{16, 11}, {17, 11}}},
    {2, {{15, 12}, {16, 12}}},
    {2, {{20, 11}, {21, 11}}},
    {2, {{21, 12}, {22, 12}}},
    {2, {{3, 13}, {27, 13}}}};

template <size_t N>
CmdBoxGlyph Glyph(const CmdBoxStroke (&strokes)[N]) {
  // N comes from the array's type, so a stroke added to a table is counted without further change.
  return CmdBoxGlyph{strokes, static_cast<int>(N)};
}

}  // namespace

CmdBoxGlyph CmdBoxGlyphOf(int kind) {
  switch (kind) {
    case 0: return Glyph(kClose);
    case 1: return Glyph(kZoom);
    case 2: return Glyph(kRestore);
    case 3: return Glyph(kSplitH);
    case 4: return Glyph(kSplitV);
    case 5: return Glyph(kLeft);
    case 6: return Glyph(kRight);
    case 7: return Glyph(kBars);
    case 8: return Glyph(kWide);
    default: return CmdBoxGlyph{nullptr, 0};
  }
}
