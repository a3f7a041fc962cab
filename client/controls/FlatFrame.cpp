/*
 * Swaps a window's raised and sunken border styles for a static edge, and paints a one-pixel ring
 * over its frame.
 */
#include "controls/FlatFrame.h"

#include "platform/win/WinPaint.h"

namespace vexon::controls::flat {

void ApplyStyles(TCreateParams &params) {
  params.Style &= ~static_cast<DWORD>(WS_BORDER);
  params.ExStyle &= ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
  params.ExStyle |= WS_EX_STATICEDGE;
}

void PaintRing(HWND hwnd, COLORREF colour, int inset) {
  RECT wr{};
  if (!hwnd || !GetWindowRect(hwnd, &wr)) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  // GetWindowRect gives screen coordinates but a window context starts at the window's corner, so
  // only the size is used.
  RECT r{inset, inset, wr.right - wr.left - inset, wr.bottom - wr.top - inset};
  if (r.right > r.left && r.bottom > r.top) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace vexon::controls::flat
