// What the common control classes share: their state hung on the window,
// notifications to the parent and the default GUI font.
#pragma once

#include <algorithm>
#include <string>

#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"

namespace platform::ctl {

// The control's state object, made on WM_NCCREATE and freed on
// WM_NCDESTROY by the class's procedure.
template <class T>
T *State(HWND hwnd, const char *prop) {
  return static_cast<T *>(GetPropA(hwnd, prop));
}

// Sends a WM_NOTIFY with the header filled in; returns the parent's answer.
inline LRESULT Notify(HWND hwnd, NMHDR *hdr, UINT code) {
  hdr->hwndFrom = hwnd;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  hdr->code = code;
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageA(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// WM_ERASEBKGND: the client area in a system colour (COLOR_BTNFACE, COLOR_WINDOW).
inline LRESULT EraseWithSysColor(HWND hwnd, HDC dc, int colorIndex) {
  RECT r{};
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(colorIndex + 1)));
  return 1;
}

// WM_PAINT, or WM_PRINTCLIENT into the dc in wParam, through one paint routine.
template <class Paint>
LRESULT PaintOrPrint(HWND hwnd, WPARAM wParam, Paint paint) {
  PAINTSTRUCT ps{};
  HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps);
  paint(dc);
  if (!wParam) EndPaint(hwnd, &ps);
  return 0;
}

// Lines a notch of the mouse wheel scrolls.
constexpr int kWheelLines = 3;

// Where a WM_VSCROLL/WM_HSCROLL code takes a view that starts at `pos`: a
// line or a page either way, the thumb's position or an end, kept within
// 0..last. Codes that do not move it (SB_ENDSCROLL) leave `pos`.
inline int ScrollTarget(WORD code, int pos, int line, int page, int last, int thumb) {
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = thumb; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = last; break;
    default: break;
  }
  return std::clamp(pos, 0, std::max(last, 0));
}

// Keeps one of the frame's bars in step with a view of `total` units that
// shows `page` of them from `pos`.
inline void SetFrameBar(HWND hwnd, int bar, int total, int page, int pos) {
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(total, 1) - 1,
                  static_cast<UINT>(std::max(page, 1)), pos, 0};
  SetScrollInfo(hwnd, bar, &info, TRUE);
}

inline HFONT DefaultFont() { return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Copies text into a caller's buffer of `size` bytes, cut and terminated.
inline int CopyOut(const std::string &text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  text.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace platform::ctl
