// The "msctls_updown32" class: a pair of arrows that step a position inside
// a range, ask the parent first (UDN_DELTAPOS), tell it after (WM_VSCROLL or
// WM_HSCROLL) and write the position into the buddy window.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/win/WinCtlStd.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinPaint.h"

namespace {

constexpr char kUpDownProp[] = "VxUpDownState";

struct UpDownState {
  int low = 0, high = 100;  // high may lie below low: the arrows then count down
  int pos = 0;
  int increment = 1;
  HWND buddy = nullptr;
  int pressed = 0;  // +1 up arrow held, -1 down arrow
};

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// The state is allocated on the first message that needs it and hangs on the window as a property,
// which owns it until WM_NCDESTROY takes it off and deletes it. The reference must not be kept
// past that.
UpDownState &State(HWND hwnd) {
  if (auto *s = static_cast<UpDownState *>(GetPropA(hwnd, kUpDownProp))) return *s;
  auto *s = new UpDownState;
  SetPropA(hwnd, kUpDownProp, s);
  return *s;
}

// The value is widened before its sign is dropped, since the lowest int has no positive
// counterpart. A comma goes in wherever the digits still to come are a multiple of three: 1234567
// gets one at i = 1 (six left) and at i = 4 (three left), giving 1,234,567.
std::string Format(int value, bool thousands) {
  const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : static_cast<long long>(value));
  std::string out = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (thousands && i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void SetBuddyText(HWND hwnd, const UpDownState &s) {
  if (!s.buddy || !(Style(hwnd) & UDS_SETBUDDYINT)) return;
  const std::string text = Format(s.pos, !(Style(hwnd) & UDS_NOTHOUSANDS));
  SendMessageA(s.buddy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The buddy's number, when it holds one (thousands separators skipped).
bool BuddyValue(const UpDownState &s, int &out) {
  if (!s.buddy) return false;
  char buffer[64] = {};
  GetWindowTextA(s.buddy, buffer, sizeof buffer);
  std::string digits;
  for (const char *p = buffer; *p; ++p)
    if (*p != ',') digits += *p;
  if (digits.empty()) return false;
  char *end = nullptr;
  const long v = std::strtol(digits.c_str(), &end, 10);
  // strtol stops at the first character that is not part of the number, so "12a" or a lone "-" is
  // refused, while "-1,200" has lost its comma above and gives -1200.
  if (*end) return false;
  out = static_cast<int>(v);
  return true;
}

// std::clamp needs its lower bound first, so the ends are sorted for a range that runs downwards.
int Clamp(const UpDownState &s, int v) { return std::clamp(v, std::min(s.low, s.high), std::max(s.low, s.high)); }

// One step in direction dir (+1 the up arrow): what the position becomes
// is offered to the parent, which may refuse it.
void Step(HWND hwnd, UpDownState &s, int dir) {
  int current = s.pos;
  // The user may have typed into the buddy since the last step, so its number is the starting
  // point; text that is no number leaves the stored position in use.
  if ((Style(hwnd) & UDS_SETBUDDYINT) && BuddyValue(s, current)) current = Clamp(s, current);
  const int lo = std::min(s.low, s.high), hi = std::max(s.low, s.high);
  // With low 100 and high 0 the up arrow gives a negative delta and so still moves towards high.
  const int delta = (s.high < s.low ? -dir : dir) * s.increment;
  long long next = static_cast<long long>(current) + delta;
  if (next > hi || next < lo) {
    // From 98 in 0 to 100 with an increment of 5, wrapping lands on 0, not on 2; without UDS_WRAP
    // the step is cut to 100.
    if (Style(hwnd) & UDS_WRAP) next = next > hi ? lo : hi;
    else next = std::clamp<long long>(next, lo, hi);
  }
  // At a limit there is nothing to report, unless the buddy held a number other than the stored
  // position: then the step goes on with a zero delta, so that the position takes over the typed
  // value.
  if (next == current && current == s.pos) return;
  NMUPDOWN nm{};
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID));
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = current;
  nm.iDelta = static_cast<int>(next - current);
  HWND parent = GetParent(hwnd);
  if (parent && SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  // Position and buddy text change before the scroll message goes out, so a parent that reads
  // either in its handler finds the new value.
  s.pos = static_cast<int>(next);
  SetBuddyText(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (parent)
    SendMessageA(parent, (Style(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, const UpDownState &s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const bool horz = (Style(hwnd) & UDS_HORZ) != 0;
  const int mid = horz ? rc.right / 2 : rc.bottom / 2;
  for (int half = 0; half < 2; ++half) {
    RECT r = horz ? RECT{half ? mid : 0, 0, half ? rc.right : mid, rc.bottom}
                  : RECT{0, half ? mid : 0, rc.right, half ? rc.bottom : mid};
    const bool down = (half == 0 && s.pressed > 0) || (half == 1 && s.pressed < 0);
    FillRect(dc, &r, GetSysColorBrush(down ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Three strips one pixel thick and 1, 3 and 5 pixels long make an arrow; in the top half of a
    // vertical control they run from row cy - 1 down to cy + 1, tip first.
    for (int k = 0; k < 3; ++k) {
      // Up (or right) arrow on the first half for vertical, the second for horizontal.
      const bool pointsUp = horz ? false : half == 0;
      RECT line = horz ? RECT{half ? cx - 1 + k : cx + 1 - k, cy - k, half ? cx + k : cx + 2 - k, cy + k + 1}
                       : RECT{cx - k, pointsUp ? cy - 1 + k : cy + 1 - k, cx + k + 1, pointsUp ? cy + k : cy + 2 - k};
      FillRect(dc, &line, GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

namespace platform {

LRESULT CALLBACK UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before State is called, which would otherwise allocate a new state for a window that
  // is going away.
  if (message == WM_NCDESTROY) {
    delete static_cast<UpDownState *>(RemovePropA(hwnd, kUpDownProp));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  UpDownState &s = State(hwnd);
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT rc{};
      GetClientRect(hwnd, &rc);
      const bool horz = (Style(hwnd) & UDS_HORZ) != 0;
      const bool first = horz ? GET_X_LPARAM(lParam) >= rc.right / 2 : GET_Y_LPARAM(lParam) < rc.bottom / 2;
      s.pressed = first ? 1 : -1;
      SetCapture(hwnd);
      Step(hwnd, s, s.pressed);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONUP:
      if (s.pressed) {
        s.pressed = 0;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        if (HWND parent = GetParent(hwnd))
          SendMessageA(parent, (Style(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                       MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(hwnd));
      }
      return 0;
    case WM_CAPTURECHANGED: s.pressed = 0; return 0;
    case WM_KEYDOWN:
      if (!(Style(hwnd) & UDS_ARROWKEYS)) break;
      if (wParam == VK_UP || wParam == VK_RIGHT) Step(hwnd, s, 1);
      else if (wParam == VK_DOWN || wParam == VK_LEFT) Step(hwnd, s, -1);
      return 0;
    // Each end is a signed 16-bit number, so 0xFFFF is read as -1. The position stays as it is
    // even outside the new range; a later accepted step brings it back inside.
    case UDM_SETRANGE:
      s.high = static_cast<SHORT>(LOWORD(lParam));
      s.low = static_cast<SHORT>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s.high), static_cast<WORD>(s.low));
    case UDM_SETRANGE32:
      s.low = static_cast<int>(wParam);
      s.high = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int *>(wParam) = s.low;
      if (lParam) *reinterpret_cast<int *>(lParam) = s.high;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = s.pos;
      // This does not go through Step, so the parent gets neither UDN_DELTAPOS nor a scroll
      // message for a position set by code.
      s.pos = Clamp(s, message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam));
      SetBuddyText(hwnd, s);
      return old;
    }
    case UDM_GETPOS: return MAKELONG(static_cast<WORD>(s.pos), 0);
    case UDM_GETPOS32: return s.pos;
    case UDM_SETBUDDY: {
      HWND old = s.buddy;
      s.buddy = reinterpret_cast<HWND>(wParam);
      SetBuddyText(hwnd, s);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETACCEL:
      // Only the first entry counts, and its increment is raised to at least 1, since with 0 the
      // arrows would not move.
      if (wParam && lParam) s.increment = std::max<int>(1, static_cast<int>(reinterpret_cast<const UDACCEL *>(lParam)->nInc));
      return TRUE;
    case UDM_GETACCEL:
      if (wParam && lParam) *reinterpret_cast<UDACCEL *>(lParam) = UDACCEL{0, static_cast<UINT>(s.increment)};
      return 1;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace platform
