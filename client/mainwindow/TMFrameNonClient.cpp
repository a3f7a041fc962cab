// The frame the main window draws itself: three coloured lines for a
// border, its own hit test for resizing and its size limits.
#include "mainwindow/TMFrame.h"
#include "platform/win/WinMonitor.h"
#include "platform/win/WinPlacement.h"
#include "platform/win/windows.h"

namespace {
// Gives the main window a border of its own in place of the system's. CreateParams drops the
// caption but keeps the sizing style, OnNcCalcSize reserves a strip of kFrameLines pixels on each
// side, OnNcPaint fills it and OnHitTest makes it resize the window. OnMinMaxInfo sets the
// maximised and minimum sizes and, on its first pass through the primary monitor's branch, the
// starting placement. HandleFrameMessage leads to these handlers and returns true for the messages
// they have answered.
constexpr int kFrameLines = 3;
}  // namespace

// Listed from the outer edge inwards, one pixel each. Their number must equal kFrameLines, or the
// painting would run into the client area or leave part of the strip bare.
COLORREF FrameBorderColors[3] = {RGB(0x0D, 0x60, 0x88), RGB(0x9F, 0xC0, 0xD0), RGB(0x0D, 0x60, 0x88)};

bool TMFrame::HandleFrameMessage(TMessage &message) {
  switch (message.Msg) {
    case WM_GETMINMAXINFO: OnMinMaxInfo(message); return true;
    case WM_NCHITTEST: OnHitTest(message); return true;
    case WM_NCPAINT: OnNcPaint(message); return true;
    case WM_NCCALCSIZE: OnNcCalcSize(message); return true;
    default: return false;
  }
}

void TMFrame::OnMinMaxInfo(TMessage &message) {
  auto *info = reinterpret_cast<MINMAXINFO *>(message.LParam);
  message.Result = 0;
  if (!info) return;
  RECT window{};
  GetWindowRect(Handle(), &window);
  const POINT centre{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The monitor is found by the window's centre. If that lies on no monitor the handle is null,
  // and the primary monitor's branch below applies.
  if (HMONITOR on = MonitorFromPoint(centre, MONITOR_DEFAULTTONULL);
      on && GetMonitorInfoA(on, &monitor) && !(monitor.dwFlags & MONITORINFOF_PRIMARY)) {
    const RECT &w = monitor.rcWork;
    // The position counts from the monitor's corner. Two pixels of the border are pushed out on
    // each side: a work area of 1920 by 1040 gives 1924 by 1044 at -2, -2.
    info->ptMaxPosition = POINT{-2, -2};
    info->ptMaxSize = POINT{w.right - w.left + 4, w.bottom - w.top + 4};
    return;
  }
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (!firstPlacementDone_) {
    // Set before the placement call, which can itself bring another WM_GETMINMAXINFO and would
    // otherwise enter this block again.
    firstPlacementDone_ = 1;
    const int w = 640, h = 460;
    // Centred in the work area: with 1920 by 1040 from the origin, left is 640 and top is 290.
    const int left = work.left + (work.right - work.left - w) / 2;
    const int top = work.top + (work.bottom - work.top - h) / 2;
    NormalPlacement = RECT{left, top, left + w, top + h};
    SetNormalPlacement(NormalPlacement);
  }
  info->ptMaxPosition = POINT{-2, -2};
  info->ptMaxSize = POINT{work.right - work.left + 4, work.bottom - work.top + 4};
  info->ptMinTrackSize = restoreSeen_ ? POINT{250, 275} : POINT{640, 460};
}

void TMFrame::OnHitTest(TMessage &message) {
  // A maximised window has no edges to drag, so the inherited handling answers.
  if (IsZoomed(Handle())) {
    TForm::WndProc(message);
    return;
  }
  // The macros keep the sign, which is needed on monitors left of or above the primary one. In
  // client coordinates the left and top borders are then negative.
  POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  ::ScreenToClient(Handle(), &p);
  RECT client{};
  GetClientRect(Handle(), &client);
  const int x = p.x, y = p.y, W = client.right, H = client.bottom;
  LRESULT code;
  if (x < 0) {
    // On the right and bottom the last four client pixels also count as edge. In a client area of
    // 800 by 600, the point 797, 300 gives HTRIGHT, 797, 598 the bottom right corner, and -1, 300
    // HTLEFT.
    code = y < 0 ? HTTOPLEFT : y < H - 4 ? HTLEFT : HTBOTTOMLEFT;
  } else if (x < W - 4) {
    if (y >= 0 && y < H - 4) {
      TForm::WndProc(message);
      return;
    }
    code = y < 0 ? HTTOP : HTBOTTOM;
  } else {
    code = y < 0 ? HTTOPRIGHT : y < H - 4 ? HTRIGHT : HTBOTTOMRIGHT;
  }
  message.Result = code;
}

void TMFrame::OnNcPaint(TMessage &message) {
  // This context covers the whole window with its origin at the window's corner, hence a rectangle
  // starting at 0, 0 and not at screen coordinates.
  HDC dc = GetWindowDC(Handle());
  RECT window{};
  GetWindowRect(Handle(), &window);
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  for (COLORREF colour : FrameBorderColors) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  ReleaseDC(Handle(), dc);
  message.Result = 0;
}

void TMFrame::OnNcCalcSize(TMessage &message) {
  message.Result = 0;
  if (!message.LParam) return;
  // With wParam set, lParam points to a structure whose first rectangle is the proposed window;
  // otherwise to a bare rectangle. Either is shrunk in place to become the client area: 800 by 600
  // leaves 794 by 594.
  RECT *r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS *>(message.LParam)->rgrc[0]
                           : reinterpret_cast<RECT *>(message.LParam);
  // The three lines of the border and nothing else: the menu bar carries
  // the caption's buttons.
  *r = RECT{r->left + kFrameLines, r->top + kFrameLines, r->right - kFrameLines, r->bottom - kFrameLines};
}

void TMFrame::CreateParams(TCreateParams &params) {
  TForm::CreateParams(params);
  // A sizing frame without the system caption: the window draws both.
  params.Style = (params.Style & ~WS_CAPTION) | WS_THICKFRAME;
}

void TMFrame::SetNormalPlacement(const RECT &rect) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // Read first so that the fields not changed below, such as the minimised and maximised
  // positions, go back as they were.
  if (!GetWindowPlacement(Handle(), &placement)) return;
  // Workspace coordinates: from the work area's corner.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  placement.rcNormalPosition = RECT{rect.left - work.left, rect.top - work.top, rect.right - work.left,
                                    rect.bottom - work.top};
  // Not yet shown: the placement stays hidden until the form shows itself.
  if (!IsWindowVisible(Handle())) placement.showCmd = SW_HIDE;
  SetWindowPlacement(Handle(), &placement);
}
