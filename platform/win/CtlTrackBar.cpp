// The "msctls_trackbar32" class: a channel with a thumb on it and tick
// marks. Keys, a press beside the thumb (a page) and dragging the thumb
// move the position inside the range.
#include <algorithm>

#include "platform/win/WinCtlStd.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinPaint.h"

namespace {

// Maps a position to a pixel and back, and lets the mouse and keys change it. User input runs
// through Move, which clamps, stores, repaints and then tells the parent; the TBM_ messages write
// the state themselves and tell the parent nothing. The state is made on first use, hangs on the
// window as a property and is deleted at WM_NCDESTROY. The position is kept within the inclusive
// range `min`..`max`, so code that changes either end clamps it again.
constexpr char kTrackProp[] = "VxTrackBarState";
constexpr int kThumb = 11;  // the thumb's length along the channel
// More than half the thumb, so the thumb stays inside the window at both ends.
constexpr int kMargin = 8;  // from each end to the thumb's centre at its extremes

struct TrackState {
  int min = 0, max = 100, pos = 0;
  int line = 1, page = 20, ticFreq = 1;
  // Goes with the mouse capture: set when it is taken, cleared on release or when the capture is
  // lost.
  bool dragging = false;
};

bool Vertical(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & TBS_VERT) != 0; }

TrackState &State(HWND hwnd) {
  if (auto *s = static_cast<TrackState *>(GetPropA(hwnd, kTrackProp))) return *s;
  auto *s = new TrackState;
  SetPropA(hwnd, kTrackProp, s);
  return *s;
}

int Length(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return Vertical(hwnd) ? rc.bottom : rc.right;
}

// The pixel of a position's centre along the channel, and back.
int PixelOf(HWND hwnd, const TrackState &s, int pos) {
  // At least 1, as PosOf divides by the same span and a tiny window would make it zero or
  // negative. A channel window 216 long has a span of 200; in a range of 0..100, position 25 lies
  // at 8 + 50 = 58.
  const int span = std::max(1, Length(hwnd) - 2 * kMargin);
  return kMargin + (s.max > s.min ? static_cast<int>(static_cast<long long>(span) * (pos - s.min) / (s.max - s.min)) : 0);
}

// Rounds to the nearest position: in the example above pixel 58 gives 25 and pixel 59 gives 26.
// Pixels beyond the ends count as the ends, so a drag outside the window stops at `min` or `max`.
int PosOf(HWND hwnd, const TrackState &s, int pixel) {
  const int span = std::max(1, Length(hwnd) - 2 * kMargin);
  const int at = std::clamp(pixel - kMargin, 0, span);
  return s.min + static_cast<int>((static_cast<long long>(at) * (s.max - s.min) + span / 2) / span);
}

// Callers may pass a position outside the range, such as `pos` minus a page. The parent is told
// even when nothing changed, which the closing codes rely on. The position is stored before the
// message goes out, so TBM_GETPOS already answers with the new one; the message itself carries
// only its low 16 bits.
void Move(HWND hwnd, TrackState &s, int pos, WORD code) {
  pos = std::clamp(pos, s.min, s.max);
  const bool changed = pos != s.pos;
  s.pos = pos;
  if (changed) InvalidateRect(hwnd, nullptr, TRUE);
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(s.pos)),
                 reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, const TrackState &s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  const bool v = Vertical(hwnd);
  const int across = (v ? rc.right : rc.bottom) / 2;
  const int length = v ? rc.bottom : rc.right;
  RECT channel = v ? RECT{across - 2, kMargin, across + 2, length - kMargin}
                   : RECT{kMargin, across - 2, length - kMargin, across + 2};
  FillRect(dc, &channel, GetSysColorBrush(COLOR_BTNSHADOW));
  // A frequency of zero means no marks, and must be kept out of the loop, which would never
  // advance. The last position gets a mark only if the step lands on it: 0..100 by 30 marks 0, 30,
  // 60 and 90.
  if (s.ticFreq > 0 && s.max > s.min)
    for (int p = s.min; p <= s.max; p += s.ticFreq) {
      const int at = PixelOf(hwnd, s, p);
      RECT tic = v ? RECT{across + 8, at, across + 11, at + 1} : RECT{at, across + 8, at + 1, across + 11};
      FillRect(dc, &tic, GetSysColorBrush(COLOR_BTNTEXT));
    }
  const int c = PixelOf(hwnd, s, s.pos);
  // The far edge is exclusive, hence the + 1: c - 5 to c + 6 covers 11 pixels, the same ones the
  // press test accepts.
  RECT thumb = v ? RECT{across - 7, c - kThumb / 2, across + 7, c + kThumb / 2 + 1}
                 : RECT{c - kThumb / 2, across - 7, c + kThumb / 2 + 1, across + 7};
  FillRect(dc, &thumb, GetSysColorBrush(s.dragging ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
  EndPaint(hwnd, &ps);
}

}  // namespace

namespace platform {

LRESULT CALLBACK TrackBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    delete static_cast<TrackState *>(RemovePropA(hwnd, kTrackProp));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  TrackState &s = State(hwnd);
  // Only meaningful for the mouse messages; others carry something else in lParam.
  const int along = Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const int c = PixelOf(hwnd, s, s.pos);
      if (std::abs(along - c) <= kThumb / 2) {
        s.dragging = true;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
      } else {
        // One page towards the press, not a jump to it: from 25 with a page of 20, a press beyond
        // the thumb goes to 45.
        Move(hwnd, s, along < c ? s.pos - s.page : s.pos + s.page, along < c ? SB_PAGEUP : SB_PAGEDOWN);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragging) {
        const int p = PosOf(hwnd, s, along);
        // Checked here because Move would notify on each mouse message, even within the same
        // position.
        if (p != s.pos) Move(hwnd, s, p, SB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.dragging) {
        s.dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        // The position was stored during the drag, so this only reports where it ended.
        Move(hwnd, s, s.pos, SB_THUMBPOSITION);
      }
      Move(hwnd, s, s.pos, SB_ENDSCROLL);
      return 0;
    case WM_CAPTURECHANGED: s.dragging = false; return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        // Up and left lower the value in either orientation.
        case VK_UP: Move(hwnd, s, s.pos - s.line, SB_LINEUP); break;
        case VK_RIGHT:
        case VK_DOWN: Move(hwnd, s, s.pos + s.line, SB_LINEDOWN); break;
        case VK_PRIOR: Move(hwnd, s, s.pos - s.page, SB_PAGEUP); break;
        case VK_NEXT: Move(hwnd, s, s.pos + s.page, SB_PAGEDOWN); break;
        case VK_HOME: Move(hwnd, s, s.min, SB_TOP); break;
        case VK_END: Move(hwnd, s, s.max, SB_BOTTOM); break;
        default: return 0;
      }
      return 0;
    case TBM_GETPOS: return s.pos;
    case TBM_SETPOS:
      s.pos = std::clamp(static_cast<int>(lParam), s.min, s.max);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETRANGEMIN: return s.min;
    case TBM_GETRANGEMAX: return s.max;
    case TBM_SETRANGE:
      // Both ends are signed 16-bit halves: a low word of 0xFFF6 means -10. Wider ranges need the
      // two messages below.
      s.min = static_cast<SHORT>(LOWORD(lParam));
      s.max = std::max(s.min, static_cast<int>(static_cast<SHORT>(HIWORD(lParam))));
      s.pos = std::clamp(s.pos, s.min, s.max);
      return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      (message == TBM_SETRANGEMIN ? s.min : s.max) = static_cast<int>(lParam);
      // An end moved past the other takes it along: setting the minimum of 0..100 to 150 gives
      // 150..150, and the position follows.
      if (s.max < s.min) (message == TBM_SETRANGEMIN ? s.max : s.min) = static_cast<int>(lParam);
      s.pos = std::clamp(s.pos, s.min, s.max);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETTICFREQ: s.ticFreq = std::max(0, static_cast<int>(wParam)); return 0;
    case TBM_SETPAGESIZE: {
      const int old = s.page;
      // At least 1, so that a page step always has a direction and a length.
      s.page = std::max(1, static_cast<int>(lParam));
      return old;
    }
    case TBM_GETPAGESIZE: return s.page;
    case TBM_SETLINESIZE: {
      const int old = s.line;
      s.line = std::max(1, static_cast<int>(lParam));
      return old;
    }
    case TBM_GETLINESIZE: return s.line;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace platform
