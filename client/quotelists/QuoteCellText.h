// Cell text of the quote list: a text placed in a cell by its alignment, or
// "***" when the cell cannot spare 6 pixels around it.
#pragma once

#include "platform/win/WinGdi.h"

// Horizontal: 1 left, 0 centred, 2 right; vertical: 1 top, 0 centred,
// 2 bottom; 3 pixels of margin on the aligned side.
enum : int { kAlignCentre = 0, kAlignLeft = 1, kAlignRight = 2 };
enum : int { kAlignMiddle = 0, kAlignTop = 1, kAlignBottom = 2 };

// The text in the context's font and colours.
void PaintCellText(HDC dc, const RECT &rect, const char *text, int hAlign, int vAlign);
// Two texts with " / " between them, each part in its own colour (the
// separator in `separatorColor`), placed as one text.
void PaintPairCellText(HDC dc, const RECT &rect, COLORREF firstColor, COLORREF secondColor, COLORREF separatorColor,
                       const char *first, const char *second, int hAlign, int vAlign);
