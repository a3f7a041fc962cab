/*
 * Paints the client area of the grid itself, taking cells, sizes and scroll position from the base
 * class. OnPaint works in layers: background, fixed bands, grid lines, then texts with the
 * highlight beneath them. The passes walk the fixed rows and columns first and then the scrolled
 * ones from TopRow and LeftCol. They must advance by the same amounts, or lines, highlight and
 * texts drift apart.
 */
#include "controls/TXPStringGrid.h"

#include <string>

#include "controls/FlatFrame.h"
#include "controls/StyledLook.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

namespace {

constexpr COLORREF kGridLine = RGB(192, 192, 192);

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

void TXPStringGrid::CreateParams(TCreateParams &params) {
  TStringGrid::CreateParams(params);
  flat::ApplyStyles(params);
}

void TXPStringGrid::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_PAINT: {
      if (!HandleAllocated()) return;
      PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      message.Result = 0;
      return;
    }
    case WM_ERASEBKGND: message.Result = 1; return;
    default: break;
  }
  TStringGrid::WndProc(message);
  if (message.Msg == WM_NCPAINT && HandleAllocated()) flat::PaintFrame(handle_);
}

// The text of a cell whose top-left corner is (x, y): one line, vertically
// centred, 3 pixels in from the cell's left line and cut 3 before its right.
void TXPStringGrid::CellText(HDC dc, int col, int row, int x, int y) {
  const std::string text = Cells(col, row);
  if (text.empty()) return;
  // A column 64 pixels wide at x = 100 gives its text the room from 103 up to 161.
  RECT r{x + 3, y, x + ColWidths(col) - 3, y + RowHeights(row)};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// Fixed rows and columns follow one another without a gap; every scrolled
// row and column is followed by one pixel for its grid line. Every loop
// stops at the edge of the control.
void TXPStringGrid::OnPaint(HDC dc) {
  const int W = Width(), H = Height();
  const int fixedRows = FixedRows(), fixedCols = FixedCols(), rows = RowCount(), cols = ColCount();
  const int top = TopRow(), left = LeftCol();
  Fill(dc, RECT{0, 0, W, H}, ColorToRGB(Color()));

  // The far ends of the painted rows and columns, where the bands and lines stop. One fixed and
  // three scrolled rows, each 20 high, give ys = 20 + 3 * 21 = 83.
  int ys = 0, xs = 0;
  for (int r = 0; r < fixedRows && ys < H; ++r) ys += RowHeights(r);
  for (int r = top; r < rows && ys < H; ++r) ys += RowHeights(r) + 1;
  for (int c = 0; c < fixedCols && xs < W; ++c) xs += ColWidths(c);
  for (int c = left; c < cols && xs < W; ++c) xs += ColWidths(c) + 1;

  const COLORREF fixedColour = ColorToRGB(FixedColor);
  if (fixedRows > 0) {
    int height = 0;
    for (int r = 0; r < fixedRows; ++r) height += RowHeights(r);
    Fill(dc, RECT{0, 0, xs, height}, fixedColour);
  }
  if (fixedCols > 0) {
    int width = 0;
    for (int c = 0; c < fixedCols; ++c) width += ColWidths(c);
    Fill(dc, RECT{0, 0, width, ys}, fixedColour);
  }

  HPEN pen = CreatePen(PS_SOLID, 1, kGridLine);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  auto line = [dc](int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
  };
  int y = 0;
  // LineTo leaves out its end point, so xs + 1 brings the line to pixel xs, where the last
  // vertical line stands.
  for (int r = 0; r < fixedRows && y < H; ++r) y += RowHeights(r), line(0, y, xs + 1, y);
  for (int r = top; r < rows && y < H; ++r) y += RowHeights(r) + 1, line(0, y, xs + 1, y);
  int x = 0;
  for (int c = 0; c < fixedCols && x < W; ++c) x += ColWidths(c), line(x, 0, x, ys);
  for (int c = left; c < cols && x < W; ++c) x += ColWidths(c) + 1, line(x, 0, x, ys);
  // The pen must leave the DC before it can be deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  TFont *f = Font();
  const uint8_t style = f->Style();
  HFONT font = CreateFontA(f->Height(), 0, 0, 0, (style & fsBold) ? FW_BOLD : FW_NORMAL, (style & fsItalic) ? 1 : 0,
                           (style & fsUnderline) ? 1 : 0, (style & fsStrikeOut) ? 1 : 0, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           f->Name().c_str());
  // If no font could be made, the DC keeps the one it has, and nothing is put back or deleted at
  // the end.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF text = ColorToRGB(f->Color());
  const COLORREF oldText = SetTextColor(dc, text);

  y = 0;
  // Fixed rows show the scrolled columns from the same LeftCol, which keeps headings above their
  // columns.
  for (int r = 0; r < fixedRows && y < H; ++r) {
    x = 0;
    for (int c = 0; c < fixedCols && x < W; ++c) CellText(dc, c, r, x, y), x += ColWidths(c);
    for (int c = left; c < cols && x < W; ++c) CellText(dc, c, r, x, y), x += ColWidths(c) + 1;
    y += RowHeights(r);
  }
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const bool rowSelect = (Options & goRowSelect) != 0;
  for (int r = top; r < rows && y < H; ++r) {
    x = 0;
    for (int c = 0; c < fixedCols && x < W; ++c) {
      // Set again here because a highlighted cell at the end of the row before leaves the colour
      // white.
      SetTextColor(dc, text);
      CellText(dc, c, r, x, y);
      x += ColWidths(c);
    }
    for (int c = left; c < cols && x < W; ++c) {
      if (r == Row() && (c == Col() || rowSelect)) {
        // Moved by one pixel to fit between the lines: a scrolled row 20 high at y = 20 has lines
        // at 20 and 41, and the highlight fills 21 to 40.
        Fill(dc, RECT{x + 1, y + 1, x + ColWidths(c) + 1, y + RowHeights(r) + 1}, highlight);
        SetTextColor(dc, RGB(255, 255, 255));
      } else {
        SetTextColor(dc, text);
      }
      CellText(dc, c, r, x, y);
      x += ColWidths(c) + 1;
    }
    y += RowHeights(r) + 1;
  }

  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
}

}  // namespace vexon::controls
