// The standard window frame of the classic look, drawn by DefWindowProcA
// for WM_NCPAINT: thick and dialog frames as raised edges, a single border,
// the caption with its text and buttons, client and static edges as
// sunken ones, and the scroll bars (CtlFrameScroll.cpp).
#include <string>

#include "platform/win/CtlFrameScroll.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

void Pixel(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  RECT r{x0, y0, x1, y1};
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// One ring of 1 pixel, then the rectangle is one smaller on each side.
void Ring(HDC dc, RECT &r, int topLeft, int bottomRight) {
  // With no pixel left, `r` stays as it is, so further rings on a window too small for its frame
  // draw nothing.
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  // The top and left lines stop one pixel short, which leaves the top right and bottom left
  // corners to the `bottomRight` colour.
  Pixel(dc, r.left, r.top, r.right - 1, r.top + 1, GetSysColor(topLeft));
  Pixel(dc, r.left, r.top, r.left + 1, r.bottom - 1, GetSysColor(topLeft));
  Pixel(dc, r.left, r.bottom - 1, r.right, r.bottom, GetSysColor(bottomRight));
  Pixel(dc, r.right - 1, r.top, r.right, r.bottom, GetSysColor(bottomRight));
  r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// Moves `r` in by `width` pixels on each side; a width of zero or less draws nothing and leaves
// `r` alone.
void Band(HDC dc, RECT &r, int width, int colour) {
  for (int i = 0; i < width; ++i) Ring(dc, r, colour, colour);
}

// The first match wins: thick, then dialog, then plain border. WS_CAPTION holds the WS_DLGFRAME
// bit, so a captioned window without a thick frame gets the dialog width.
int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

void CaptionButton(HDC dc, RECT r, int glyph) {
  // `inner` shrinks by 2 pixels a side through the two rings, while `r` keeps the full button for
  // finding the centre.
  RECT inner = r;
  Ring(dc, inner, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  Ring(dc, inner, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (glyph) {
    case 0:  // close: a cross
      // Two passes one pixel apart make each stroke 2 pixels wide. LineTo leaves out its end
      // point, so both diagonals cover the 7 rows from cy - 3 to cy + 3.
      for (int d = 0; d < 2; ++d) {
        MoveToEx(dc, cx - 4 + d, cy - 3, nullptr);
        LineTo(dc, cx + 3 + d, cy + 4);
        MoveToEx(dc, cx + 2 + d, cy - 3, nullptr);
        LineTo(dc, cx - 5 + d, cy + 4);
      }
      break;
    case 1:  // maximize or restore: a box with a thick top
      Pixel(dc, cx - 5, cy - 4, cx + 4, cy - 2, GetSysColor(COLOR_BTNTEXT));
      Pixel(dc, cx - 5, cy - 4, cx - 4, cy + 4, GetSysColor(COLOR_BTNTEXT));
      Pixel(dc, cx + 3, cy - 4, cx + 4, cy + 4, GetSysColor(COLOR_BTNTEXT));
      Pixel(dc, cx - 5, cy + 3, cx + 4, cy + 4, GetSysColor(COLOR_BTNTEXT));
      break;
    default:  // minimize: a bar at the bottom
      Pixel(dc, cx - 4, cy + 2, cx + 2, cy + 4, GetSysColor(COLOR_BTNTEXT));
      break;
  }
  // The pen must be out of the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Caption(HDC dc, HWND hwnd, RECT r, DWORD style, DWORD exStyle) {
  const bool active = GetActiveWindow() == hwnd;
  const int height = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  // One row short of the caption height: the last row is the button-face line drawn under the
  // gradient. With a height of 19 the gradient has 18 rows.
  RECT bar{r.left, r.top, r.right, r.top + height - 1};
  // The classic two-colour gradient, left to right.
  const COLORREF a = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  const COLORREF b = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  // Gradient channels are 16 bits wide, so each 8-bit colour part moves to the high byte: 0xFF
  // becomes 0xFF00.
  TRIVERTEX v[2] = {{bar.left, bar.top, static_cast<COLOR16>(GetRValue(a) << 8), static_cast<COLOR16>(GetGValue(a) << 8),
                     static_cast<COLOR16>(GetBValue(a) << 8), 0},
                    {bar.right, bar.bottom, static_cast<COLOR16>(GetRValue(b) << 8),
                     static_cast<COLOR16>(GetGValue(b) << 8), static_cast<COLOR16>(GetBValue(b) << 8), 0}};
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
  Pixel(dc, r.left, bar.bottom, r.right, bar.bottom + 1, GetSysColor(COLOR_BTNFACE));

  // The right limit of what is still free; each group of buttons moves it left, and the text ends
  // before it.
  int right = bar.right - 2;
  if (style & WS_SYSMENU) {
    const int bw = GetSystemMetrics(SM_CXSIZE) - 2, bh = GetSystemMetrics(SM_CYSIZE) - 4;
    const int top = bar.top + (height - 1 - bh) / 2;
    CaptionButton(dc, RECT{right - bw, top, right, top + bh}, 0);
    right -= bw + 2;
    // Either style brings both buttons. With `bw` 16 and `right` 100, close takes 84 to 100,
    // maximize 66 to 82 and minimize 50 to 66, and `right` ends at 48.
    if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
      CaptionButton(dc, RECT{right - bw, top, right, top + bh}, 1);
      CaptionButton(dc, RECT{right - 2 * bw, top, right - bw, top + bh}, 2);
      right -= 2 * bw + 2;
    }
  }
  // One byte more than the length for the NUL that GetWindowTextA writes; the resize then keeps
  // just the count it copied.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return;
  // The caption face of a Chinese system: 宋体 of 12 pixels, bold. At the
  // 11 pixels of a Latin caption face a Chinese glyph loses strokes.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ oldFont = SelectObject(dc, font);
  // Without this the text would paint a solid box over the gradient.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT textRect{bar.left + 4, bar.top, right - 2, bar.bottom};
  DrawTextA(dc, text.c_str(), -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

}  // namespace

// Works from the outside in: each step draws along the edge of `r` and then shrinks it, so the
// order of the steps sets where each part lands.
void DrawDefaultFrame(HWND hwnd) {
  WindowPtr w = Lookup(hwnd);
  if (!w) return;
  const DWORD style = w->style, exStyle = w->exStyle;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  // A window DC has its origin at the window's own top left corner, so only the size of the screen
  // rectangle counts.
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  const int frame = FrameWidth(style, exStyle);
  if (style & (WS_THICKFRAME | WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    Ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    // The two rings above already took 2 pixels of the frame: a width of 4 leaves a band of 2.
    Band(dc, r, frame - 2, (style & WS_THICKFRAME) ? COLOR_ACTIVEBORDER : COLOR_BTNFACE);
  } else if (style & WS_BORDER) {
    Band(dc, r, frame, COLOR_WINDOWFRAME);
  }
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain `&` test would
  // also give a caption to a window with just a border.
  if ((style & WS_CAPTION) == WS_CAPTION && !(style & WS_MINIMIZE)) {
    Caption(dc, hwnd, r, style, exStyle);
    r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    // The raised edge's colours swapped, dark at the top left, make the edge look sunken.
    Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (exStyle & WS_EX_STATICEDGE) Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  DrawFrameScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

}  // namespace platform::windowing
