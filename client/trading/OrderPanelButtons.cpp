/*
 * Draws the fold arrow and the lock pictures with code, pixel by pixel, so they need no image
 * resource. The fold button paints its face through a canvas and then sets the arrow's pixels on
 * the same device context. The two padlocks are drawn side by side in one strip and go into the
 * image list with a single call.
 */
#include "trading/OrderPanelButtons.h"

#include "platform/vcl/Graphics.h"
#include "platform/win/WinGdi.h"

namespace {

// The arrow's colour on a disabled button.
constexpr COLORREF kDisabled = 10070188;
constexpr COLORREF kLockInk = RGB(64, 64, 64);

}  // namespace

void DrawOrderPanelFoldArrow(HDC dc, const RECT &client, bool folded, COLORREF colour) {
  const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    // With cx = 10 the columns run 11, 10, 9, 8 when folded and 8, 9, 10, 11 otherwise; the first
    // is the one-pixel tip.
    const int x = folded ? cx + 1 - i : cx - 2 + i;
    for (int y = cy - i; y <= cy + i; ++y) SetPixel(dc, x, y, colour);
  }
}

void TOrderPanelFoldButton::PaintWindow(HDC dc) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  const RECT r = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.Pen()->SetColor(pressed_ ? clBlack : clGray);
  canvas.Rectangle(r);
  canvas.SetHandle(nullptr);
  DrawOrderPanelFoldArrow(dc, r, Tag != 0, Enabled() ? RGB(0, 0, 0) : kDisabled);
}

void AddContractLockImages(TCustomImageList &list) {
  list.Width = 16;
  list.Height = 16;
  TBitmap strip;
  strip.SetSize(32, 16);
  TCanvas &c = *strip.Canvas();
  c.Brush()->SetColor(clWhite);
  c.FillRect(RECT{0, 0, 32, 16});
  for (int image = 0; image < 2; ++image) {
    const int x0 = image * 16;
    // The body with its keyhole.
    for (int y = 7; y <= 14; ++y)
      for (int x = 3; x <= 12; ++x) c.SetPixel(x0 + x, y, static_cast<TColor>(kLockInk));
    for (int y = 9; y <= 11; ++y) c.SetPixel(x0 + 7, y, clWhite);
    // The shackle: closed on both legs (0), open on the left (1).
    for (int x = 6; x <= 9; ++x) c.SetPixel(x0 + x, 2, static_cast<TColor>(kLockInk));
    for (int y = 3; y <= 6; ++y) c.SetPixel(x0 + 10, y, static_cast<TColor>(kLockInk));
    // The left leg reaches the body in picture 0 and is one pixel long in picture 1.
    for (int y = 3; y <= (image == 0 ? 6 : 3); ++y) c.SetPixel(x0 + 5, y, static_cast<TColor>(kLockInk));
  }
  // At a list width of 16 the 32-pixel strip counts as two pictures.
  list.Add(&strip, nullptr);
}
