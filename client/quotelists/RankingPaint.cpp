/*
 * Draws one ranking panel with GDI in a fixed order: background and border, the line under the
 * title row, the title, the member rows and last the frame of the selected row, which so lies on
 * top. Colours come from the theme table, and the flags of each row choose those of its price and
 * figure. RankRowTop places both the rows and the selection frame, so the two stay aligned.
 */
#include "quotelists/RankingPaint.h"

#include <cstdio>
#include <cstring>

#include "foundation/ThemeSettings.h"
#include "views/ViewFonts.h"

namespace {

// Theme numbers here count from 1: Color(17) reads ThemeColors[16], so n must be at least 1.
COLORREF Color(int n) { return ThemeColors[n - 1]; }

int TextWidth(HDC dc, const char *text) { return TextExtent(dc, text).cx; }

void Fill(HDC dc, const RECT &rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT &rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

// Right-aligned in the cell; "*" when wider than `room`.
void Number(HDC dc, RECT cell, const char *text, int room, COLORREF color) {
  const char *shown = TextWidth(dc, text) > room ? "*" : text;
  SetTextColor(dc, color);
  DrawTextA(dc, shown, -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The order of the tests decides when several bits are set: flat wins over none, none over up. A
// row with none of the three gets Color(19).
COLORREF PriceColor(uint32_t flags) {
  if (flags & kRankPriceFlat) return Color(20);
  if (flags & kRankPriceNone) return Color(48);
  if (flags & kRankPriceUp) return Color(21);
  return Color(19);
}

COLORREF FigureColor(uint32_t flags) {
  if (flags & kRankFigureFlat) return Color(20);
  if (flags & kRankFigureNone) return Color(48);
  if (flags & kRankFigureUp) return Color(21);
  return Color(19);
}

}  // namespace

void PaintRankPanel(HDC dc, const RankPaint &paint, const RankPanelImage &panel) {
  const int w = panel.width, h = panel.height, rh = paint.rowHeight;
  // The ink is the background with all 24 colour bits inverted, so 0x000000 gives 0xFFFFFF.
  const COLORREF back = Color(17), ink = Color(17) ^ 0xFFFFFF;
  Fill(dc, RECT{0, 0, w, h}, back);
  Frame(dc, RECT{0, 0, w, h}, ink);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 0, rh, nullptr);
  LineTo(dc, w, rh);
  // The pen has to leave the device context before it is deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  HGDIOBJ oldFont = paint.font ? SelectObject(dc, paint.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  RECT title{0, 0, w, rh};
  DrawTextA(dc, panel.title, -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

  const int rest = w - paint.nameWidth;
  // The space after the name is shared 19 to 29 in 48ths. With w 252 and nameWidth 60, rest is
  // 192, the price ends at 60 + 76 = 136 and figureRoom is 116.
  const int priceRight = paint.nameWidth + rest * 19 / 48;
  const int figureRoom = rest * 29 / 48;
  const char *format = RankPanelThreeDecimals(panel.index) ? "%.3f" : "%.2f";
  for (int i = 0; i < paint.rowsPerPanel && i < panel.rowCount; ++i) {
    const ISCI &row = panel.rows[i];
    const int top = RankRowTop(paint, i), bottom = top + rh;
    SetTextColor(dc, Color(47));
    RECT name{0, top, paint.nameWidth, bottom};
    DrawTextA(dc, row.name, -1, &name, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    char text[64];
    if (row.price == 0)
      std::snprintf(text, sizeof text, "---");
    else
      std::snprintf(text, sizeof text, "%.2f", row.price);
    Number(dc, RECT{paint.nameWidth, top, priceRight, bottom}, text, priceRight - paint.nameWidth,
           PriceColor(row.flags));

    // Both bounds are exclusive, so the marker value of either sign shows dashes, and so does a
    // NaN, which fails both comparisons.
    if (row.figure > -kRankNoFigure && row.figure < kRankNoFigure)
      std::snprintf(text, sizeof text, format, row.figure);
    else
      std::snprintf(text, sizeof text, "---");
    Number(dc, RECT{priceRight, top, w - 4, bottom}, text, figureRoom, FigureColor(row.flags));
  }
  if (panel.selectedRow >= 0) {
    const int top = RankRowTop(paint, panel.selectedRow);
    // With a row height of 20, row 0 starts at 22 and its frame spans 22 to 41, one pixel short of
    // the next row.
    Frame(dc, RECT{2, top, w - 2, top + rh - 1}, Color(26));
  }
  if (oldFont) SelectObject(dc, oldFont);
}
