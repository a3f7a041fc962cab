/*
 * Runs each window message through a handler that updates the button state, then through the class
 * library's combo box, and paints the flat look over the result. Mouse messages change the state
 * before the base class sees them, and a later paint picks its fill colour from that state. A
 * version number shared by all instances decides between this path and the plain one. It is read
 * in CreateParams, so it has its value before the window's first message arrives.
 */
#include "controls/TXPComboBox.h"

#include "controls/FlatFrame.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinVersion.h"

namespace vexon::controls {
namespace {

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The down arrow around its centre (cx, cy), row by row.
void DrawArrow(HDC dc, int cx, int cy) {
  struct Run {
    int dy, from, to;
  };
  // Offsets from the centre, both ends included: a V 9 pixels wide and 6 high. Row -2 is the two
  // single pixels at -3 and 3, and row 3 is the tip.
  static constexpr Run kRuns[] = {
      {-2, -3, -3}, {-2, 3, 3}, {-1, -4, -2}, {-1, 2, 4}, {0, -3, -1}, {0, 1, 3}, {1, -2, 2}, {2, -1, 1}, {3, 0, 0},
  };
  for (const Run &run : kRuns)
    for (int dx = run.from; dx <= run.to; ++dx) SetPixel(dc, cx + dx, cy + run.dy, palette::Arrow);
}

}  // namespace

void TXPComboBox::CreateParams(TCreateParams &params) {
  TComboBox::CreateParams(params);
  // Version 5.1 gives 50001 and 6.0 gives 60000. If the query fails the value stays 0, which
  // selects the plain look, and the next window created asks again.
  if (WindowsVersion == 0) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (GetVersionExA(&info)) WindowsVersion = static_cast<int>(info.dwMajorVersion * 10000 + info.dwMinorVersion);
  }
  if (WindowsVersion >= StyledVersion) flat::ApplyStyles(params);
}

void TXPComboBox::WndProc(TMessage &message) {
  if (WindowsVersion < StyledVersion) {
    TComboBox::WndProc(message);
    return;
  }
  // Rewriting the message itself means the base class below also sees a plain press.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;  // a quick second click presses again
  switch (message.Msg) {
    case WM_CREATE: OnCreate(); break;
    case WM_MOUSEMOVE: OnMouseMove(message.WParam); break;
    case WM_LBUTTONDOWN: OnLButtonDown(); break;
    case WM_LBUTTONUP: OnLButtonUp(MouseX(message.LParam), MouseY(message.LParam)); break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      message.Result = 0;
      return;
    default: break;
  }
  TComboBox::WndProc(message);
  // The base class may have handled the end of the window, so the handle is checked again before
  // drawing.
  if (!HandleAllocated()) return;
  if (message.Msg == WM_PAINT) {
    // The base class has finished its own paint by now, so a fresh context draws over it without
    // the clipping of that paint.
    if (HDC dc = GetDC(handle_)) {
      OnPaint(dc);
      ReleaseDC(handle_, dc);
    }
  } else if (message.Msg == WM_NCPAINT) {
    flat::PaintFrame(handle_);
  }
}

void TXPComboBox::OnLButtonUp(int x, int y) { state_ = InsideClient(handle_, x, y) ? bsHot : bsNormal; }

// Runs on every mouse move but repaints only when the look changes. With the left button held the
// look is pressed, otherwise hot.
void TXPComboBox::OnMouseMove(WPARAM keys) {
  hover_.Begin(handle_);
  const int state = (keys & MK_LBUTTON) ? bsPressed : bsHot;
  if (state == state_) return;
  state_ = state;
  RepaintNow(handle_);
}

void TXPComboBox::OnMouseLeave() {
  if (!hover_.End()) return;
  state_ = bsNormal;
  RepaintNow(handle_);
}

void TXPComboBox::OnPaint(HDC dc) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // The control reports where its button lies. Without that answer nothing is painted over.
  if (!SendMessageA(handle_, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return;
  RECT drop = info.rcButton;
  drop.top -= 2;
  const int L = drop.left, T = drop.top, R = drop.right, B = drop.bottom;
  const COLORREF fill = state_ == bsPressed ? palette::DropPressed : state_ == bsHot ? palette::DropHot
                                                                                    : palette::DropNormal;
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &drop, brush);
  DeleteObject(brush);

  HPEN framePen = CreatePen(PS_SOLID, 1, palette::FlatFrame);
  HGDIOBJ oldPen = SelectObject(dc, framePen);
  Line(dc, L, T, L, B - 1);
  // Over the inner sunken edge along the top and the left.
  RECT client{};
  GetClientRect(handle_, &client);
  const int H = client.bottom;
  HPEN facePen = CreatePen(PS_SOLID, 1, ColorToRGB(Color()));
  SelectObject(dc, facePen);
  // LineTo leaves out its end point. The corner (0, 0) is missed by the top line and drawn by the
  // left one, which starts there.
  Line(dc, L - 1, 0, 0, 0);
  LineTo(dc, 0, H - 1);
  Line(dc, L - 1, 1, 1, 1);
  LineTo(dc, 1, H - 1);
  // A pen must not be deleted while selected, so the original goes back first.
  SelectObject(dc, oldPen);
  DeleteObject(facePen);
  DeleteObject(framePen);

  // The centre column of a button from 80 to 97 is 80 + 16 / 2 = 88, the middle of columns 80 to
  // 96.
  DrawArrow(dc, L + (R - L - 1) / 2, T + (B - T) / 2);
}

}  // namespace vexon::controls
