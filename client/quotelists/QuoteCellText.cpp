/*
 * Measures text in the device context's current font, checks that it fits the cell with room to
 * spare, and draws it at the place its alignment asks for. A pair is measured and placed as one
 * text, then drawn in three pieces, each starting where the one before ends.
 */
#include "quotelists/QuoteCellText.h"

#include <cstring>

namespace {

constexpr int kSpare = 6;
constexpr int kMargin = 3;
constexpr char kNoRoom[] = "***";

SIZE Measure(HDC dc, const char *text, int length) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, length, &size);
  return size;
}

// Serves both axes; an alignment that is neither the low nor the high one centres. Between 0 and
// 100, an extent of 40 starts at 3, 57 or 30 for low, high and centred.
int Place(int low, int high, int extent, int align, int lowAlign, int highAlign) {
  if (align == lowAlign) return low + kMargin;
  if (align == highAlign) return high - extent - kMargin;
  return low + (high - low - extent) / 2;
}

// A cell 100 pixels wide takes text up to 94 wide; the height is held to the same rule.
bool Fits(const RECT &rect, SIZE size) {
  return size.cx + kSpare <= rect.right - rect.left && size.cy + kSpare <= rect.bottom - rect.top;
}

void NoRoom(HDC dc, const RECT &rect) { TextOutA(dc, rect.left + 2, rect.top + 2, kNoRoom, 3); }

}  // namespace

void PaintCellText(HDC dc, const RECT &rect, const char *text, int hAlign, int vAlign) {
  const int length = static_cast<int>(std::strlen(text));
  const SIZE size = Measure(dc, text, length);
  if (!Fits(rect, size)) return NoRoom(dc, rect);
  TextOutA(dc, Place(rect.left, rect.right, size.cx, hAlign, kAlignLeft, kAlignRight),
           Place(rect.top, rect.bottom, size.cy, vAlign, kAlignTop, kAlignBottom), text, length);
}

void PaintPairCellText(HDC dc, const RECT &rect, COLORREF firstColor, COLORREF secondColor, COLORREF separatorColor,
                       const char *first, const char *second, int hAlign, int vAlign) {
  static constexpr char kSeparator[] = " / ";
  const int firstLength = static_cast<int>(std::strlen(first));
  const int secondLength = static_cast<int>(std::strlen(second));
  const SIZE a = Measure(dc, first, firstLength);
  const SIZE b = Measure(dc, kSeparator, 3);
  const SIZE c = Measure(dc, second, secondLength);
  // All three parts use one font, so the first one's height stands for the whole.
  const SIZE total{a.cx + b.cx + c.cx, a.cy};
  if (!Fits(rect, total)) return NoRoom(dc, rect);
  int x = Place(rect.left, rect.right, total.cx, hAlign, kAlignLeft, kAlignRight);
  const int y = Place(rect.top, rect.bottom, total.cy, vAlign, kAlignTop, kAlignBottom);
  const COLORREF previous = SetTextColor(dc, firstColor);
  TextOutA(dc, x, y, first, firstLength);
  x += a.cx;
  SetTextColor(dc, separatorColor);
  TextOutA(dc, x, y, kSeparator, 3);
  x += b.cx;
  SetTextColor(dc, secondColor);
  TextOutA(dc, x, y, second, secondLength);
  // The caller's text colour is put back, as three others were set for the parts.
  SetTextColor(dc, previous);
}
