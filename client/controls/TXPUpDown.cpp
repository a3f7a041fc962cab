/*
 * Keeps one state for both arrows and draws the vertical control from it. The mouse handlers turn
 * a client point into a half with HalfAt, set state_ and, except for the leave, let the base class
 * handle the message afterwards. A move that changes the state and a leave that ends the hover
 * repaint at once, while a press or release only sets the state.
 */
#include "controls/TXPUpDown.h"

#include "controls/StyledLook.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {
namespace {

void FillSolid(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A filled rectangle with a one-pixel outline (right and bottom exclusive).
void Box(HDC dc, const RECT &r, COLORREF fill, COLORREF outline) {
  HPEN pen = CreatePen(PS_SOLID, 1, outline);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// One arrow: its tip at (cx, tip), its rows stepping away by `step`; the
// widest row stays open in the middle.
void Arrow(HDC dc, int cx, int tip, int step, COLORREF colour) {
  // With tip = 9 and step = 1 the rows are 9 to 12, spanning 1, 3, 5 and 7 pixels; step = -1 turns
  // the arrow over.
  SetPixelV(dc, cx, tip, colour);
  for (int x = cx - 1; x <= cx + 1; ++x) SetPixelV(dc, x, tip + step, colour);
  for (int x = cx - 2; x <= cx + 2; ++x) SetPixelV(dc, x, tip + 2 * step, colour);
  for (int x = cx - 3; x <= cx + 3; ++x)
    if (x != cx) SetPixelV(dc, x, tip + 3 * step, colour);
}

}  // namespace

TXPUpDown::TXPUpDown(TComponent *AOwner) : TUpDown(AOwner) {}

TXPUpDown::Half TXPUpDown::HalfAt(int x, int y) {
  RECT rc{};
  // Without a window the size stays 0, and a point at 0 or beyond counts as Lower.
  if (HandleAllocated()) GetClientRect(handle_, &rc);
  const int p = Horizontal() ? x : y;
  const int s = Horizontal() ? rc.right : rc.bottom;
  // An odd size has one middle pixel that belongs to neither half: of 21 pixels, 0 to 9 are upper,
  // 10 is middle and 11 to 20 lower. An even size has no middle.
  if (p < s / 2) return Half::Upper;
  if (p < s - s / 2) return Half::Middle;
  return Half::Lower;
}

void TXPUpDown::WndProc(TMessage &message) {
  // A quick second click is a second press.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
  switch (message.Msg) {
    case WM_CREATE: OnCreate(); break;
    case WM_PAINT:
      if (Horizontal()) break;  // the standard class draws the horizontal arrows
      if (HandleAllocated()) {
        PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      }
      message.Result = 0;
      return;
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_MOUSEMOVE: OnMouseMove(message.WParam, MouseX(message.LParam), MouseY(message.LParam)); break;
    case WM_LBUTTONDOWN: OnLButtonDown(MouseX(message.LParam), MouseY(message.LParam)); break;
    case WM_LBUTTONUP: OnLButtonUp(MouseX(message.LParam), MouseY(message.LParam)); break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      message.Result = 0;
      return;
    default: break;
  }
  TUpDown::WndProc(message);
}

void TXPUpDown::OnLButtonDown(int x, int y) {
  switch (HalfAt(x, y)) {
    case Half::Upper: state_ = stUpPressed; break;
    case Half::Lower: state_ = stDownPressed; break;
    case Half::Middle: state_ = stNone; break;
  }
}

void TXPUpDown::OnLButtonUp(int x, int y) {
  // After a release outside the client area the pointer is over neither half, so none may stay
  // hot.
  if (!HandleAllocated() || !InsideClient(handle_, x, y)) {
    state_ = stNone;
    return;
  }
  switch (HalfAt(x, y)) {
    case Half::Upper: state_ = stUpHot; break;
    case Half::Lower: state_ = stDownHot; break;
    case Half::Middle: state_ = stNone; break;
  }
}

void TXPUpDown::OnMouseMove(WPARAM keys, int x, int y) {
  if (!HandleAllocated()) return;
  hover_.Begin(handle_);
  const bool held = (keys & MK_LBUTTON) != 0;
  // With the button held, the half under the pointer shows pressed, so a drag from one half to the
  // other takes the pressed look along.
  int next = stNone;
  switch (HalfAt(x, y)) {
    case Half::Upper: next = held ? stUpPressed : stUpHot; break;
    case Half::Lower: next = held ? stDownPressed : stDownHot; break;
    case Half::Middle: next = stNone; break;
  }
  // Moves arrive in quick succession, so only a change of state is worth a repaint.
  if (next == state_) return;
  state_ = next;
  RepaintNow(handle_);
}

void TXPUpDown::OnMouseLeave() {
  if (!hover_.End()) return;
  state_ = stNone;
  RepaintNow(handle_);
}

void TXPUpDown::OnPaint(HDC dc) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  const int w = rc.right, h = rc.bottom;
  if (w <= 0 || h <= 0) return;
  FillSolid(dc, RECT{0, 0, w, h}, palette::DropNormal);

  // The frame on three sides; the left one touches the bound edit.
  HPEN pen = CreatePen(PS_SOLID, 1, palette::FlatFrame);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 0, 0, nullptr);
  // LineTo leaves out its end point: the top line stops at w - 2, and the right-hand line draws
  // the corner pixel.
  LineTo(dc, w - 1, 0);
  MoveToEx(dc, w - 1, 0, nullptr);
  LineTo(dc, w - 1, h - 1);
  MoveToEx(dc, 0, h - 1, nullptr);
  LineTo(dc, w, h - 1);
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  // Rounded up, so that the two boxes share the middle row of an odd height: for h = 21, half is
  // 11, upper covers rows 1 to 10 and lower rows 10 to 19.
  const int half = (h + 1) / 2;
  const RECT upper{0, 1, w - 1, half};
  const RECT lower{0, h - half, w - 1, h - 1};
  switch (state_) {
    case stUpHot: Box(dc, upper, palette::DropHot, palette::DropHotFrame); break;
    case stDownHot: Box(dc, lower, palette::DropHot, palette::DropHotFrame); break;
    case stUpPressed: Box(dc, upper, palette::DropPressed, palette::DropPressedFrame); break;
    case stDownPressed: Box(dc, lower, palette::DropPressed, palette::DropPressedFrame); break;
    default: break;
  }

  // For h = 21, q is 5 and r is 15: the upper arrow runs from its tip at 4 down to 7, the lower
  // one from its tip at 16 up to 13, mirrored about row 10.
  const int cx = (w - 1) / 2, q = h / 4, r = h - q - 1;
  Arrow(dc, cx, q - 1, 1, palette::Arrow);
  Arrow(dc, cx, r + 1, -1, palette::Arrow);
}

}  // namespace vexon::controls
