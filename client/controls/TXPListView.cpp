/*
 * Handles scroll events before the base list view, and the frame and double-clicks after it. In
 * report style the header, a separate child window, gets a replacement procedure that draws its
 * background and items and leaves its other messages to the old procedure. That old procedure is
 * stored in the header window itself, so the static procedure needs no list view object.
 */
#include "controls/TXPListView.h"

#include <cstdint>

#include "controls/FlatFrame.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinVersion.h"

namespace vexon::controls {
namespace {

DWORD MajorWindowsVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  // A failed query gives 0, which the caller treats as a release before 6.
  return GetVersionExA(&info) ? info.dwMajorVersion : 0;
}

}  // namespace

void TXPListView::CreateParams(TCreateParams &params) {
  TListView::CreateParams(params);
  flat::ApplyStyles(params);
}

void TXPListView::CreateWnd() {
  TListView::CreateWnd();
  // The header is looked up only in report style, once the base class has created the window.
  if (!HandleAllocated() || ViewStyle() != vsReport) return;
  HWND header = reinterpret_cast<HWND>(SendMessageA(handle_, LVM_GETHEADER, 0, 0));
  if (!header) return;
  const LONG_PTR previous = SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NewHeadCtrlProc));
  // Until this call the new procedure finds no predecessor and answers 0 to messages it does not
  // draw itself.
  SetWindowLongPtrA(header, GWLP_USERDATA, previous);
}

void TXPListView::WndProc(TMessage &message) {
  if (message.Msg == WM_HSCROLL || message.Msg == WM_VSCROLL) {
    const TXPListViewScrollEvent &event = message.Msg == WM_HSCROLL ? OnHScroll : OnVScroll;
    if (event) {
      // Starts as false, so a handler that ignores the flag lets the list scroll as usual.
      bool handled = false;
      event(LOWORD(message.WParam), HIWORD(message.WParam), reinterpret_cast<HWND>(message.LParam), &handled);
      if (handled) {
        message.Result = 0;
        return;
      }
    }
  }
  TListView::WndProc(message);
  if (!HandleAllocated()) return;
  if (message.Msg == WM_NCPAINT) {
    if (!extendedStyles_) {
      // Set before the styles are sent, so that a WM_NCPAINT they cause does not enter this block
      // again.
      extendedStyles_ = true;
      DWORD ex = static_cast<DWORD>(SendMessageA(handle_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
      // Adds to the styles read from the control, which keeps those already set.
      ex |= LVS_EX_FULLROWSELECT;
      if (MajorWindowsVersion() < 6) ex |= LVS_EX_FLATSB;
      SendMessageA(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ex));
    }
    flat::PaintFrame(handle_);
  } else if (message.Msg == WM_LBUTTONDBLCLK && OnLButtonDblClk) {
    OnLButtonDblClk(LOWORD(message.LParam), HIWORD(message.LParam));
    message.Result = 0;
  }
}

LRESULT CALLBACK TXPListView::NewHeadCtrlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // BeginPaint sends WM_ERASEBKGND when an erase is due, so the white background and bottom
      // line are in place before the items are drawn.
      if (HDC dc = BeginPaint(hwnd, &ps)) {
        OnHeaderPaint(hwnd, dc);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    case WM_ERASEBKGND: OnHeaderEraseBkgnd(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    default: break;
  }
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  return previous ? CallWindowProcA(previous, hwnd, message, wParam, lParam) : 0;
}

void TXPListView::OnHeaderEraseBkgnd(HWND header, HDC dc) {
  RECT rc{};
  if (!dc || !GetClientRect(header, &rc)) return;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &rc, white);
  HPEN pen = CreatePen(PS_SOLID, 1, palette::FlatFrame);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 0, rc.bottom - 1, nullptr);
  LineTo(dc, rc.right, rc.bottom - 1);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  DeleteObject(white);
}

void TXPListView::OnHeaderPaint(HWND header, HDC dc) {
  const int n = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  // The count is -1 when the header cannot give it, and that ends here like an empty header.
  if (n <= 0 || !dc) return;
  HPEN pen = CreatePen(PS_SOLID, 1, palette::FlatFrame);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(header, WM_GETFONT, 0, 0)));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < n; ++i) {
    // Cleared for each item, so a failed query draws an empty text and not the previous item's.
    char text[260] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    RECT r{};
    // The rectangle comes from the header, so items dragged into another order are drawn where
    // they now stand.
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    // An item from 100 to 180 gets its text between 106 and 174.
    RECT textRect{r.left + 6, r.top, r.right - 6, r.bottom};
    // Only a format that is the alignment alone aligns the text.
    const UINT align = item.fmt == HDF_CENTER ? DT_CENTER : item.fmt == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawTextA(dc, text, -1, &textRect, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The column r.right is the first one of the next item. That item's text starts 6 pixels
    // further in and leaves the line intact.
    MoveToEx(dc, r.right, r.top - 1, nullptr);
    LineTo(dc, r.right, r.bottom);
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  // Takes the pen out of the context, as it could not be deleted while selected.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

}  // namespace vexon::controls
