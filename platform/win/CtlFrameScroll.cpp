// The scroll bars of a window's frame: their range, page and position kept
// per window, their drawing, and the tracking of a press on them.
#include "platform/win/CtlFrameScroll.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win/WinGdi.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// A bar that was never set reads as these defaults. trackPos means something only while tracking
// is true; at other times pos alone places the thumb.
struct BarInfo {
  int min = 0, max = 100;  // the default range of a frame bar
  int page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
  UINT disabled = ESB_ENABLE_BOTH;
};

struct Entry {
  std::weak_ptr<WindowObject> window;  // a handle used again starts afresh
  // Indexed directly by SB_HORZ (0) and SB_VERT (1), so other bar codes must be turned away before
  // Read or Write.
  BarInfo bars[2];
};

// Guards g_bars and is not recursive. No message is sent while it is held, because a window
// procedure may call straight back into SetScrollInfo or GetScrollInfo.
std::mutex g_lock;
std::map<HWND, Entry> g_bars;

// A copy of the window's bar, or the defaults.
BarInfo Read(HWND hwnd, int bar) {
  WindowPtr w = Lookup(hwnd);
  std::lock_guard lock(g_lock);
  auto it = g_bars.find(hwnd);
  if (!w || it == g_bars.end() || it->second.window.lock() != w) return BarInfo{};
  return it->second.bars[bar];
}

// Runs change on the stored bar under g_lock, making a default entry first if the window has none.
// change must therefore send no messages and call neither Read nor Write. For a handle without a
// window it returns false and change never runs.
template <class Change>
bool Write(HWND hwnd, int bar, Change change) {
  WindowPtr w = Lookup(hwnd);
  if (!w) return false;
  std::lock_guard lock(g_lock);
  auto it = g_bars.find(hwnd);
  if (it == g_bars.end() || it->second.window.lock() != w) {
    // Entries of dead windows are swept out only here, when a new entry is about to be made. The
    // sweep may invalidate the iterator, which is why it is assigned again below.
    std::erase_if(g_bars, [](const auto &e) { return e.second.window.expired(); });
    Entry fresh;
    fresh.window = w;
    it = g_bars.insert_or_assign(hwnd, fresh).first;
  }
  change(it->second.bars[bar]);
  return true;
}

// The last position at which the page still fits in the range. For 0..99 with page 10 it is 99 -
// 10 + 1 = 90; page 0 counts as 1 and gives 99.
int MaxPos(const BarInfo &b) { return std::max(b.min, b.max - std::max(b.page, 1) + 1); }

// The order matters: the page limit needs a valid range, and the position limit needs the final
// page. A range 0..9 with page 20 ends with page 10 and position 0.
void Clamp(BarInfo &b) {
  if (b.max < b.min) b.max = b.min;
  b.page = std::clamp(b.page, 0, b.max - b.min + 1);
  b.pos = std::clamp(b.pos, b.min, MaxPos(b));
}

// Scrolling is possible: a range longer than the page, not disabled.
bool Scrollable(const BarInfo &b) {
  return b.max > b.min && MaxPos(b) > b.min && b.disabled != ESB_DISABLE_BOTH;
}

bool Vertical(int bar) { return bar == SB_VERT; }

struct Geometry {
  RECT bar;  // window coordinates
  int length, arrow;
  bool thumb;
  int thumbStart, thumbLength;  // from the bar's start
};

// Where the bar lies beside the client area, as the default hit test has it.
Geometry GeometryOf(HWND hwnd, int bar, const BarInfo &b) {
  // The client origin in screen coordinates, less the window's corner, gives the client area's
  // offset inside the window.
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  const int cx = origin.x - window.left, cy = origin.y - window.top;
  Geometry g{};
  if (Vertical(bar)) {
    g.bar = RECT{cx + client.right, cy, cx + client.right + GetSystemMetrics(SM_CXVSCROLL), cy + client.bottom};
    g.length = client.bottom;
    g.arrow = GetSystemMetrics(SM_CYVSCROLL);
  } else {
    g.bar = RECT{cx, cy + client.bottom, cx + client.right, cy + client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    g.length = client.right;
    g.arrow = GetSystemMetrics(SM_CXHSCROLL);
  }
  g.arrow = std::min(g.arrow, g.length / 2);  // squeezed into a short bar
  const int track = g.length - 2 * g.arrow;
  // Scrollable guarantees that MaxPos exceeds min, so the division for thumbStart has a nonzero
  // divisor. A track of at least 8 keeps the clamp bounds for thumbLength in order.
  g.thumb = Scrollable(b) && track >= 8;
  if (!g.thumb) return g;
  const int range = b.max - b.min + 1;
  // The thumb is to the track as the page is to the range: a length of 200 with arrows of 17
  // leaves a track of 166, and page 10 of 0..99 gives 166 * 10 / 100 = 16. Without a page the
  // thumb is as long as an arrow.
  g.thumbLength = b.page > 0 ? std::clamp(track * b.page / range, 8, track) : std::min(g.arrow, track);
  // During a drag the thumb shows the tracked value, even if the window has not changed its
  // position. With the numbers above, position 45 gives 17 + 150 * 45 / 90 = 92.
  const int at = (b.tracking ? b.trackPos : b.pos) - b.min;
  g.thumbStart = g.arrow + (track - g.thumbLength) * std::clamp(at, 0, MaxPos(b) - b.min) / (MaxPos(b) - b.min);
  return g;
}

RECT Part(const Geometry &g, bool vertical, int from, int to) {
  return vertical ? RECT{g.bar.left, g.bar.top + from, g.bar.right, g.bar.top + to}
                  : RECT{g.bar.left + from, g.bar.top, g.bar.left + to, g.bar.bottom};
}

// System colour brushes belong to the system and must not be deleted.
void Fill(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// Draws a frame one pixel wide and shrinks r to its inside, so a second call nests within the
// first. A rectangle under two pixels either way is left undrawn and unchanged.
void Edge(HDC dc, RECT &r, int topLeft, int bottomRight) {
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  Fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

}  // namespace

void DrawScrollRaised(HDC dc, RECT r) {
  Edge(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  Fill(dc, r, COLOR_BTNFACE);
}

// direction is 0 for up, 1 for down, 2 for left and anything else for right.
void DrawScrollArrow(HDC dc, RECT r, int direction, bool enabled, bool pressed) {
  // Pressed: flat in the shadow's frame, the arrow a pixel down and right.
  const int shift = pressed ? 1 : 0;
  if (pressed) {
    Fill(dc, r, COLOR_BTNSHADOW);
    if (r.right - r.left > 2 && r.bottom - r.top > 2)
      Fill(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_BTNFACE);
  } else {
    DrawScrollRaised(dc, r);
  }
  const int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
  // A quarter of the shorter side, at least one row. A 16 by 16 button gets four rows, 1, 3, 5 and
  // 7 pixels wide.
  const int size = std::max(1, std::min(r.right - r.left, r.bottom - r.top) / 4);
  const int colour = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (int i = 0; i < size; ++i) {
    const int half = i;  // row i of the triangle, from its tip
    switch (direction) {
      case 0: Fill(dc, RECT{cx - half, cy - size / 2 + i, cx + half + 1, cy - size / 2 + i + 1}, colour); break;
      case 1: Fill(dc, RECT{cx - half, cy + size / 2 - i, cx + half + 1, cy + size / 2 - i + 1}, colour); break;
      case 2: Fill(dc, RECT{cx - size / 2 + i, cy - half, cx - size / 2 + i + 1, cy + half + 1}, colour); break;
      default: Fill(dc, RECT{cx + size / 2 - i, cy - half, cx + size / 2 - i + 1, cy + half + 1}, colour); break;
    }
  }
}

namespace {

void DrawBar(HWND hwnd, HDC dc, int bar) {
  // One copy serves both the layout and the arrow colours, so they agree even if the bar is
  // changed during the drawing.
  const BarInfo b = Read(hwnd, bar);
  const Geometry g = GeometryOf(hwnd, bar, b);
  const bool vertical = Vertical(bar);
  Fill(dc, g.bar, COLOR_SCROLLBAR);
  if (g.length <= 0) return;
  const bool enabled = Scrollable(b);
  DrawScrollArrow(dc, Part(g, vertical, 0, g.arrow), vertical ? 0 : 2, enabled && !(b.disabled & ESB_DISABLE_LTUP));
  DrawScrollArrow(dc, Part(g, vertical, g.length - g.arrow, g.length), vertical ? 1 : 3,
                  enabled && !(b.disabled & ESB_DISABLE_RTDN));
  if (g.thumb) DrawScrollRaised(dc, Part(g, vertical, g.thumbStart, g.thumbStart + g.thumbLength));
}

// Paints at once through the window procedure, with 1 standing for the whole frame. Call it only
// after Write has returned and released g_lock.
void Redraw(HWND hwnd) {
  if (IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

bool FrameBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

}  // namespace

void DrawFrameScrollBars(HWND hwnd, HDC dc) {
  const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  if (style & WS_VSCROLL) DrawBar(hwnd, dc, SB_VERT);
  if (style & WS_HSCROLL) DrawBar(hwnd, dc, SB_HORZ);
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    // The corner needs only the bars' rectangles, which don't depend on the scroll values, so
    // default values will do.
    const Geometry v = GeometryOf(hwnd, SB_VERT, BarInfo{});
    const Geometry h = GeometryOf(hwnd, SB_HORZ, BarInfo{});
    Fill(dc, RECT{v.bar.left, h.bar.top, v.bar.right, h.bar.bottom}, COLOR_BTNFACE);
  }
}

namespace {

// The press being tracked on this thread: the window holds the capture and
// a mouse hook takes the window's mouse input until the release, so that
// the tracking needs no loop of its own.
struct Tracking {
  // Null means that no press is being tracked; TrackHook then passes everything on.
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  bool thumb = false;
  int grab = 0;  // where the thumb was taken, from its start
  // The layout and values as they were at the press. The whole drag is measured against them, so a
  // range changed meanwhile does not shift the mapping.
  Geometry geometry{};
  BarInfo info{};
  int trackPos = 0;
  HHOOK hook = nullptr;
};
thread_local Tracking t_track;

UINT ScrollMessage(int bar) { return Vertical(bar) ? WM_VSCROLL : WM_HSCROLL; }

// The pointer's distance from the bar's start. The window rectangle is read anew each time, so the
// result holds if the window moves during the press.
int Along(const Tracking &t, POINT screen) {
  RECT window{};
  GetWindowRect(t.hwnd, &window);
  return Vertical(t.bar) ? screen.y - window.top - t.geometry.bar.top : screen.x - window.left - t.geometry.bar.left;
}

void EndTracking() {
  // The shared state is cleared before anything else, since the calls below can run window code
  // that starts another press or comes back here.
  Tracking t = t_track;
  t_track = Tracking{};
  if (t.hook) UnhookWindowsHookEx(t.hook);
  if (!t.hwnd) return;
  if (GetCapture() == t.hwnd) ReleaseCapture();
  // Cleared before SB_ENDSCROLL is sent, so that a handler asking for the track position gets the
  // settled one.
  Write(t.hwnd, t.bar, [](BarInfo &info) { info.tracking = false; });
  if (IsWindow(t.hwnd)) {
    SendMessageA(t.hwnd, ScrollMessage(t.bar), SB_ENDSCROLL, 0);
    Redraw(t.hwnd);
  }
}

// The thumb follows the pointer: SB_THUMBTRACK for each new value, and
// SB_THUMBPOSITION for the release.
void MoveThumb(POINT screen, bool release) {
  Tracking &t = t_track;
  const Geometry &g = t.geometry;
  // The pixels the thumb can travel, the inverse of the thumbStart calculation in GeometryOf.
  const int room = g.length - 2 * g.arrow - g.thumbLength;
  const int start = std::clamp(Along(t, screen) - t.grab - g.arrow, 0, std::max(room, 0));
  const int span = MaxPos(t.info) - t.info.min;
  // Adding room / 2 rounds to the nearest value. With room 150, span 90 and start 75, (6750 + 75)
  // / 150 gives 45.
  const int v = room > 0 ? t.info.min + (start * span + room / 2) / room : t.info.min;
  // A release is reported even when the value is unchanged, since the window may act only on
  // SB_THUMBPOSITION.
  if (v == t.trackPos && !release) return;
  t.trackPos = v;
  // Copied out because t refers to t_track, which a handler run by the calls below may reset.
  const HWND hwnd = t.hwnd;
  const int bar = t.bar;
  // Stored before painting and notifying, so both see the new value. The message carries only its
  // low 16 bits; the full value is read with SIF_TRACKPOS. The bar's own position stays as it is
  // until the window sets it.
  Write(hwnd, bar, [v](BarInfo &info) { info.trackPos = v; });
  Redraw(hwnd);
  SendMessageA(hwnd, ScrollMessage(bar), MAKEWPARAM(release ? SB_THUMBPOSITION : SB_THUMBTRACK, v), 0);
}

bool IsMouseInput(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// Sees every message the thread takes: mouse input goes to the press
// while it lasts, whatever window it was meant for, and the windows get a
// WM_NULL in its place.
LRESULT CALLBACK TrackHook(int code, WPARAM remove, LPARAM lParam) {
  auto *msg = reinterpret_cast<MSG *>(lParam);
  if (code < 0 || !t_track.hwnd || !msg || !IsMouseInput(msg->message))
    return CallNextHookEx(t_track.hook, code, remove, lParam);
  if (!IsWindow(t_track.hwnd) || GetCapture() != t_track.hwnd) {
    EndTracking();  // the capture went elsewhere: the press is over
    // EndTracking has already cleared the stored hook handle. The message itself goes on
    // unchanged.
    return CallNextHookEx(nullptr, code, remove, lParam);
  }
  const UINT m = msg->message;
  msg->message = WM_NULL;
  if (remove != PM_REMOVE) return 0;  // only looked at: it comes again
  // A move without the button is a release that was not seen.
  const bool up = m == WM_LBUTTONUP || m == WM_NCLBUTTONUP || (m == WM_MOUSEMOVE && !(msg->wParam & MK_LBUTTON));
  const bool move = m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;
  // The final SB_THUMBPOSITION must precede the SB_ENDSCROLL sent by EndTracking. Presses on an
  // arrow or the track ignore movement.
  if ((move || up) && t_track.thumb) MoveThumb(msg->pt, up);
  if (up) EndTracking();
  return 0;
}

}  // namespace

void TrackFrameScrollBar(HWND hwnd, WPARAM hit, POINT screen) {
  if (t_track.hwnd) EndTracking();
  // Built up locally and published in t_track only at the end, so window code run by the messages
  // below never meets a half-filled state.
  Tracking t;
  t.hwnd = hwnd;
  t.bar = hit == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ;
  t.info = Read(hwnd, t.bar);
  t.geometry = GeometryOf(hwnd, t.bar, t.info);
  if (!Scrollable(t.info)) return;
  const Geometry &g = t.geometry;
  const int at = Along(t, screen);
  t.thumb = g.thumb && at >= g.thumbStart && at < g.thumbStart + g.thumbLength;
  // Keeps the thumb from jumping to the pointer. A thumb starting at 92 and pressed at 97 gives 5,
  // which MoveThumb subtracts again.
  t.grab = at - g.thumbStart;
  t.trackPos = t.info.pos;
  // Here SB_ENDSCROLL means there is no scroll step to send. The up and down codes equal the left
  // and right ones, so they serve both bars.
  WORD code = SB_ENDSCROLL;
  if (at < g.arrow) code = (t.info.disabled & ESB_DISABLE_LTUP) ? SB_ENDSCROLL : SB_LINEUP;
  else if (at >= g.length - g.arrow) code = (t.info.disabled & ESB_DISABLE_RTDN) ? SB_ENDSCROLL : SB_LINEDOWN;
  else if (!t.thumb) code = at < g.thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
  if (t.thumb) {
    Write(hwnd, t.bar, [](BarInfo &info) {
      info.tracking = true;
      info.trackPos = info.pos;
    });
  } else if (code != SB_ENDSCROLL) {
    SendMessageA(hwnd, ScrollMessage(t.bar), code, 0);
  }
  // The handler of the scroll message may have destroyed the window.
  if (!IsWindow(hwnd)) return;
  // The button may be up already, its release lost (pressed and released
  // where no window was): then there is nothing to track.
  MSG pending;
  // Mouse input still waiting in the queue may hold the release, so it is only peeked at and left
  // for the hook to handle.
  if (!(CurrentMouseKeys() & MK_LBUTTON) && !PeekMessageA(&pending, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) &&
      !PeekMessageA(&pending, nullptr, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK, PM_NOREMOVE)) {
    if (t.thumb) Write(hwnd, t.bar, [](BarInfo &info) { info.tracking = false; });
    SendMessageA(hwnd, ScrollMessage(t.bar), SB_ENDSCROLL, 0);
    return;
  }
  SetCapture(hwnd);
  // The hook covers this thread alone, which is why the tracking state is thread-local. Until
  // t_track is filled below, the hook lets messages through.
  t.hook = SetWindowsHookExA(WH_GETMESSAGE, TrackHook, nullptr, CurrentThreadId());
  t_track = t;
}

}  // namespace platform::windowing

using namespace platform::windowing;

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO *info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL) {
    SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info));
    return static_cast<int>(SendMessageA(hwnd, SBM_GETPOS, 0, 0));
  }
  if (!FrameBar(bar)) return 0;
  bool changed = false;
  int pos = 0;
  Write(hwnd, bar, [&](BarInfo &b) {
    const BarInfo before = b;
    if (info->fMask & SIF_RANGE) {
      b.min = info->nMin;
      b.max = info->nMax;
    }
    // nPage is unsigned, so it is capped before the cast to keep a huge page from turning
    // negative.
    if (info->fMask & SIF_PAGE) b.page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
    if (info->fMask & SIF_POS) b.pos = info->nPos;
    // Clamped once all requested fields are in, so a position is judged against the new range and
    // page, not the old.
    Clamp(b);
    changed = b.min != before.min || b.max != before.max || b.page != before.page || b.pos != before.pos;
    pos = b.pos;
  });
  // Done outside the callback, since painting reads the bar and takes g_lock again.
  if (changed && redraw) Redraw(hwnd);
  return pos;
}

// Fills only the fields named in fMask. A window whose bars were never set succeeds with the
// defaults.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO *info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
  if (!FrameBar(bar) || !IsWindow(hwnd)) return FALSE;
  const BarInfo b = Read(hwnd, bar);
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(b.page);
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.tracking ? b.trackPos : b.pos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  // Read before the change, because SetScrollInfo returns the new position and callers here expect
  // the old one.
  const int previous = GetScrollPos(hwnd, bar);
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

// The page and position are kept but clamped into the new range by SetScrollInfo.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessageA(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
    return TRUE;
  }
  if (!FrameBar(bar) || !IsWindow(hwnd)) return FALSE;
  SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

// Either output pointer may be null, and both targets stay untouched on failure.
BOOL GetScrollRange(HWND hwnd, int bar, int *minPos, int *maxPos) {
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  if (!IsWindow(hwnd)) return FALSE;
  DWORD bits = 0;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (!bits) return FALSE;
  const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const DWORD wanted = show ? (style | bits) : (style & ~bits);
  if (wanted != style) {
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
    // SWP_FRAMECHANGED makes the window recompute its client area, which a style change alone does
    // not do.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

// Returns TRUE only if the state of at least one named bar changed, so repeating a call gives
// FALSE. For SB_CTL it always returns TRUE.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == static_cast<UINT>(SB_CTL)) return EnableWindow(hwnd, arrows != ESB_DISABLE_BOTH), TRUE;
  bool changed = false;
  for (const int b : {SB_HORZ, SB_VERT}) {
    if (bar != static_cast<UINT>(b) && bar != static_cast<UINT>(SB_BOTH)) continue;
    Write(hwnd, b, [&](BarInfo &info) {
      // Accumulated with or, so that with SB_BOTH a change to the first bar is not lost when the
      // second stays the same.
      changed |= info.disabled != (arrows & ESB_DISABLE_BOTH);
      info.disabled = arrows & ESB_DISABLE_BOTH;
    });
  }
  if (changed) Redraw(hwnd);
  return changed;
}
