// The "ScrollBar" class: arrows at both ends, a thumb and the page areas
// between. The bar reports what the user does to its parent (WM_HSCROLL or
// WM_VSCROLL with the bar's window in lParam) and leaves the position to
// the parent, which sets it with SBM_SETPOS or SBM_SETSCROLLINFO.
#include <algorithm>

#include "platform/win/CtlFrameScroll.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinPaint.h"

namespace {

// Turns a range, page and position into pixels and turns mouse and key input into scroll codes for
// the parent. The state is a heap block hung on the window as a property, made on first use and
// deleted at WM_NCDESTROY. Measure is the one place that lays out the bar, so painting, hit
// testing and dragging agree. Input ends in Report and leaves `pos` alone; the SBM_ setters go
// through SetPos, which clamps and reports nothing.
constexpr char kBarProp[] = "VxScrollBarState";
constexpr int kMinThumb = 8;

enum Part { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

struct BarState {
  int min = 0;
  int max = 100;
  // Zero means no proportional thumb: it is then as long as the bar is thick.
  int page = 0;
  int pos = 0;
  // Meaningful only while `pressed` is kThumb; the press seeds it from `pos`.
  int trackPos = 0;
  Part pressed = kNone;
  int grab = 0;  // where in the thumb it was taken
};

bool Vertical(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

BarState *Find(HWND hwnd) { return static_cast<BarState *>(GetPropA(hwnd, kBarProp)); }

// The property owns the block, so the reference holds until WM_NCDESTROY deletes it.
BarState &State(HWND hwnd) {
  if (BarState *s = Find(hwnd)) return *s;
  auto *s = new BarState;
  SetPropA(hwnd, kBarProp, s);
  return *s;
}

// The highest position the thumb's start can take.
int MaxPos(const BarState &s) { return std::max(s.min, s.max - std::max(s.page - 1, 0)); }

struct Geometry {
  int length, thickness, arrow, thumbStart, thumbLength;
};

// `pos` is passed apart from the state so that a drag can be drawn at `trackPos`. Example: a bar
// 200 long and 16 thick, range 0..99, page 10, gives a track of 168 and a thumb of 16. The highest
// position is 90, so position 45 puts the thumb at 16 + 152 * 45 / 90 = 92.
Geometry Measure(HWND hwnd, const BarState &s, int pos) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  Geometry g{};
  g.length = Vertical(hwnd) ? rc.bottom : rc.right;
  g.thickness = Vertical(hwnd) ? rc.right : rc.bottom;
  // On a short bar the arrows share the length: 20 long and 16 thick gives two arrows of 10 and no
  // track.
  g.arrow = std::min(g.thickness, g.length / 2);
  const int track = std::max(0, g.length - 2 * g.arrow);
  const int span = s.max - s.min + 1;
  // The product is taken in 64 bits because track times page can pass the range of int.
  g.thumbLength = s.page > 0 && span > 0 ? std::max(kMinThumb, static_cast<int>(static_cast<long long>(track) * s.page / span))
                                         : g.thickness;
  g.thumbLength = std::min(g.thumbLength, track);
  const int range = MaxPos(s) - s.min;
  const int room = track - g.thumbLength;
  g.thumbStart = g.arrow + (range > 0 ? static_cast<int>(static_cast<long long>(room) * (pos - s.min) / range) : 0);
  return g;
}

// Looks only along the bar, not across it. The arrows are tested before the empty range, so they
// still report when there is nothing to scroll. In the example at Measure, 16..91 is page up,
// 92..107 the thumb and 108..183 page down.
Part PartAt(HWND hwnd, const BarState &s, POINT p) {
  const Geometry g = Measure(hwnd, s, s.pos);
  const int at = Vertical(hwnd) ? p.y : p.x;
  if (at < 0 || at >= g.length) return kNone;
  if (at < g.arrow) return kLineUp;
  if (at >= g.length - g.arrow) return kLineDown;
  if (s.max <= s.min) return kNone;  // nothing to scroll: the track is dead
  if (at < g.thumbStart) return kPageUp;
  if (at < g.thumbStart + g.thumbLength) return kThumb;
  return kPageDown;
}

// The message carries only 16 bits of position: 70000 arrives as 4464. During SB_THUMBTRACK the
// parent can read the full value with SBM_GETSCROLLINFO and SIF_TRACKPOS.
void Report(HWND hwnd, WORD code, int pos = 0) {
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                 reinterpret_cast<LPARAM>(hwnd));
}

WORD CodeOf(Part part) {
  switch (part) {
    case kLineUp: return SB_LINEUP;
    case kPageUp: return SB_PAGEUP;
    case kPageDown: return SB_PAGEDOWN;
    case kLineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

RECT PartRect(HWND hwnd, int from, int to, int thickness) {
  return Vertical(hwnd) ? RECT{0, from, thickness, to} : RECT{from, 0, to, thickness};
}

// Drawn as the frame's bars are: raised arrow buttons and thumb on the track.
void Paint(HWND hwnd, const BarState &s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  // A dragged thumb follows the mouse even if the parent has not yet set the new position.
  const Geometry g = Measure(hwnd, s, s.pressed == kThumb ? s.trackPos : s.pos);
  const RECT all = PartRect(hwnd, 0, g.length, g.thickness);
  FillRect(dc, &all, GetSysColorBrush(COLOR_SCROLLBAR));
  const bool vertical = Vertical(hwnd), enabled = IsWindowEnabled(hwnd) != FALSE;
  platform::windowing::DrawScrollArrow(dc, PartRect(hwnd, 0, g.arrow, g.thickness), vertical ? 0 : 2, enabled,
                                       s.pressed == kLineUp);
  platform::windowing::DrawScrollArrow(dc, PartRect(hwnd, g.length - g.arrow, g.length, g.thickness), vertical ? 1 : 3,
                                       enabled, s.pressed == kLineDown);
  if (s.max > s.min && g.thumbLength > 0)
    platform::windowing::DrawScrollRaised(dc, PartRect(hwnd, g.thumbStart, g.thumbStart + g.thumbLength, g.thickness));
  EndPaint(hwnd, &ps);
}

// A range of 0..100 with page 10 stops at 91, where the last page ends on 100. MaxPos is at least
// `min`, which std::clamp needs.
void SetPos(HWND hwnd, BarState &s, int pos, bool redraw) {
  s.pos = std::clamp(pos, s.min, MaxPos(s));
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

namespace platform {

LRESULT CALLBACK ScrollBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Must come before State, which would allocate a new block for the dying window.
  if (message == WM_NCDESTROY) {
    delete static_cast<BarState *>(RemovePropA(hwnd, kBarProp));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  BarState &s = State(hwnd);
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      s.pressed = PartAt(hwnd, s, p);
      if (s.pressed == kNone) return 0;
      SetCapture(hwnd);
      if (s.pressed == kThumb) {
        s.trackPos = s.pos;
        // Kept so the thumb does not jump under the mouse: a press at 100 on a thumb starting at
        // 92 stores 8.
        s.grab = (Vertical(hwnd) ? p.y : p.x) - Measure(hwnd, s, s.pos).thumbStart;
      } else {
        Report(hwnd, CodeOf(s.pressed));
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.pressed == kThumb) {
        // Any position would do here, as only the lengths are used.
        const Geometry g = Measure(hwnd, s, s.min);
        const int room = g.length - 2 * g.arrow - g.thumbLength;
        const int at = (Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - s.grab - g.arrow;
        const int range = MaxPos(s) - s.min;
        // The inverse of Measure, rounded to the nearest position. With room 152 and range 90,
        // `at` 96 gives (8640 + 76) / 152 = 57.
        const int track =
            room > 0 ? s.min + static_cast<int>((static_cast<long long>(std::clamp(at, 0, room)) * range + room / 2) / room)
                     : s.min;
        if (track != s.trackPos) {
          s.trackPos = track;
          InvalidateRect(hwnd, nullptr, TRUE);
          Report(hwnd, SB_THUMBTRACK, track);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      const Part was = s.pressed;
      if (was == kNone) return 0;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this procedure;
      // that nested call then finds kNone and returns, so the end is reported once.
      s.pressed = kNone;
      if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      if (was == kThumb) Report(hwnd, SB_THUMBPOSITION, s.trackPos);
      Report(hwnd, SB_ENDSCROLL);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_KEYDOWN: {
      WORD code;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      Report(hwnd, code);
      Report(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case SBM_GETPOS: return s.pos;
    case SBM_SETPOS: {
      const int old = s.pos;
      SetPos(hwnd, s, static_cast<int>(wParam), lParam != 0);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int *>(wParam) = s.min;
      if (lParam) *reinterpret_cast<int *>(lParam) = s.max;
      return 0;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int old = s.pos;
      s.min = static_cast<int>(wParam);
      // A reversed range collapses onto its minimum: 10..5 becomes 10..10.
      s.max = std::max(s.min, static_cast<int>(lParam));
      SetPos(hwnd, s, s.pos, message == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETSCROLLINFO: {
      auto *si = reinterpret_cast<SCROLLINFO *>(lParam);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = s.min;
        si->nMax = s.max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(s.page);
      if (si->fMask & SIF_POS) si->nPos = s.pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.pressed == kThumb ? s.trackPos : s.pos;
      return TRUE;
    }
    case SBM_SETSCROLLINFO: {
      const auto *si = reinterpret_cast<const SCROLLINFO *>(lParam);
      if (!si) return s.pos;
      if (si->fMask & SIF_RANGE) {
        s.min = si->nMin;
        s.max = std::max(si->nMin, si->nMax);
      }
      // Capped at the number of positions, so the range has to be stored first: 0..9 allows a page
      // of at most 10.
      if (si->fMask & SIF_PAGE) s.page = static_cast<int>(std::min<UINT>(si->nPage, static_cast<UINT>(s.max - s.min + 1)));
      // Without SIF_POS the old position is still clamped again, since a new range or page can
      // leave it outside.
      SetPos(hwnd, s, (si->fMask & SIF_POS) ? si->nPos : s.pos, wParam != 0);
      return s.pos;
    }
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace platform
