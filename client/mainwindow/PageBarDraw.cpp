// The page bar's painting: the bar's colour ramp, each button as a flat
// highlight (across the top) or a tab (upright, in layout 1), its caption
// on one line or down a column, and PageOther's drop-down mark.
#include <algorithm>
#include <string>

#include "foundation/AntialiasedLine.h"
#include "mainwindow/MainSkin.h"
#include "mainwindow/TMFrame.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/GbkText.h"
#include "platform/win/windows.h"

namespace {

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void Pixels(HDC dc, int x0, int x1, int y, COLORREF color) {
  for (int x = x0; x <= x1; ++x) SetPixelV(dc, x, y, color);
}

void Column(HDC dc, int x, int y0, int y1, COLORREF color) {
  for (int y = y0; y <= y1; ++y) SetPixelV(dc, x, y, color);
}

// The upright tab: an outline in `edge` filled with `fill`, its slanted
// lower edge smoothed.
void DrawTab(HDC dc, const RECT &r, COLORREF fill, COLORREF edge) {
  // The right side gets no outline, only the top, left and slanted bottom. LineTo leaves out its
  // end point, so the left line drawn to B - 10 ends at B - 11, where the slant begins.
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  HPEN edgePen = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ oldPen = SelectObject(dc, edgePen);
  Line(dc, L + 4, T, R, T);
  SetPixelV(dc, L + 3, T + 1, edge);
  Line(dc, L + 2, T + 2, L + 2, B - 10);
  Line(dc, L + 2, B - 11, R + 1, B);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // The fill spreads until it meets `edge`, so the outline, slant included, must already stand in
  // that colour.
  FloodFill(dc, L + 4, T + 1, edge);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  HPEN fillPen = CreatePen(PS_SOLID, 1, fill);
  SelectObject(dc, fillPen);
  // The hard slant was needed to hold the fill; it is painted over in `fill` so that the smoothed
  // line drawn last has no jagged pixels under it.
  Line(dc, L + 2, B - 11, R + 1, B);
  SelectObject(dc, oldPen);
  DeleteObject(fillPen);
  DeleteObject(edgePen);
  DrawAntialiasedLine(dc, L + 2, B - 11, R + 1, B, edge);
}

}  // namespace

void DrawVerticalText(HDC dc, std::string_view text, const RECT &rect) {
  const int width = rect.right - rect.left;
  int x = rect.left, y = rect.top, line = 0;
  size_t pos = 0;
  for (int count = 0; pos < text.size() && count < 64; ++count) {
    const size_t n = platform::GbkCharLength(text, pos);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text.data() + pos, static_cast<int>(n), &size);
    // A character wider than the column still gets a line of its own, since an empty line never
    // wraps. With a width of 12, two 6-wide digits share a line (6 + 6 = 12), while a second
    // 12-wide character moves down.
    if (line > 0 && line + size.cx > width) {
      // The next line would cover y + cy to y + 2 * cy, so it must fit whole.
      if (y + 2 * size.cy > rect.bottom) return;
      y += size.cy;
      x = rect.left;
      line = 0;
    }
    TextOutA(dc, x, y, text.data() + pos, static_cast<int>(n));
    x += size.cx;
    line += size.cx;
    pos += n;
  }
}

void TMFrame::PageBarAdvancedCustomDraw(TToolBar *sender, const RECT &rect, TCustomDrawStage stage,
                                        bool &defaultDraw) {
  defaultDraw = false;
  if (stage != cdPrePaint) return;
  HDC target = sender->Canvas()->Handle();
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!target || w <= 0 || h <= 0) return;
  POINT pointer{-1, -1};
  if (GetCursorPos(&pointer) && sender->HandleAllocated()) ::ScreenToClient(sender->Handle(), &pointer);

  // Off screen, then copied in one piece: no flicker of the ramp.
  HDC dc = CreateCompatibleDC(target);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, sender->Font()->Handle());
  // Lets the ramp and the buttons draw in the bar's own coordinates: with rect.left at 5, x = 5
  // lands on bitmap column 0.
  SetViewportOrgEx(dc, -rect.left, -rect.top, nullptr);
  FillColorRamp(dc, rect, PageColors.top, PageColors.bottom);
  for (int i = 0; i < sender->ButtonCount(); ++i) {
    TToolButton *b = sender->Buttons(i);
    if (!b->Visible()) continue;
    const RECT r = b->BoundsRect();
    const bool inside = pointer.x >= r.left && pointer.x < r.right && pointer.y >= r.top && pointer.y < r.bottom;
    DrawPageButton(dc, b, b->Down() || inside);
  }
  // BitBlt reads its source in logical coordinates, so the shift must be undone or (0, 0) would
  // miss the bitmap's corner.
  SetViewportOrgEx(dc, 0, 0, nullptr);
  BitBlt(target, rect.left, rect.top, w, h, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void TMFrame::DrawPageButton(HDC dc, TToolButton *button, bool highlighted) {
  const RECT r = button->BoundsRect();
  const bool horizontal = PageBarHorizontal();
  if (horizontal && highlighted) FillColorRamp(dc, r, PageColors.selectedTop, PageColors.selectedBottom);
  if (!horizontal) DrawTab(dc, r, highlighted ? PageColors.selectedBottom : PageColors.normalTop, PageColors.border);

  const COLORREF color = highlighted ? PageColors.hotText : PageColors.text;
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  std::string caption = button->Caption().substr(0, 61);
  const bool other = button == PageOther;
  if (horizontal) {
    if (other) caption += ' ';
    RECT box = r;
    DrawTextA(dc, caption.data(), static_cast<int>(caption.size()), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (!other) return;
    // A triangle pointing down, with rows of 7, 5, 3 and 1 pixels. For a button from 0 to 26, M is
    // 14, the widest row is at y 12 and the tip at 15. It lies within the last 18 pixels that
    // SysPageClickAt takes as the mark.
    const int M = (r.top + r.bottom) / 2 + 1, R = r.right;
    SetPixelV(dc, R - 10, M + 1, color);
    Pixels(dc, R - 11, R - 9, M, color);
    Pixels(dc, R - 12, R - 8, M - 1, color);
    Pixels(dc, R - 13, R - 7, M - 2, color);
    return;
  }
  SIZE glyph{0, 0};
  GetTextExtentPoint32A(dc, "沪", 2, &glyph);
  RECT column;
  // One full-width character sets the column's width. In a 30-pixel button with a 12-pixel glyph
  // the column starts (30 - 12 - 2) / 2 + 3 = 11 from the left.
  column.left = r.left + (r.right - r.left - glyph.cx - 2) / 2 + 3;
  column.right = column.left + glyph.cx;
  column.top = r.top + (other ? 10 : 14);
  column.bottom = r.bottom - (other ? 19 : 11);
  DrawVerticalText(dc, caption, column);
  if (!other) return;
  // The same triangle turned to point right, its tall side running from b + 5 to b + 11. As b is
  // 25 above the button's bottom, that is 20 to 14 above it, inside SysPageClickAt's 24-pixel
  // strip.
  const int c = (column.left + column.right + 1) / 2, b = column.bottom - 6;
  SetPixelV(dc, c + 1, b + 8, color);
  Column(dc, c, b + 7, b + 9, color);
  Column(dc, c - 1, b + 6, b + 10, color);
  Column(dc, c - 2, b + 5, b + 11, color);
}
