// The idle time counts only input that comes from the user.
#include "platform/win/DisplayInput.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinTime.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

class LastInput : public WindowTest {};

// The size field must be set before the call, as a wrong size is refused; the end of the test
// shows this.
DWORD LastInputTime() {
  LASTINPUTINFO li{};
  li.cbSize = sizeof li;
  EXPECT_TRUE(GetLastInputInfo(&li));
  return li.dwTime;
}

TEST_F(LastInput, RealInputMovesItProgramInputDoesNot) {
  platform::ManualClock clock(1'000'000);
  platform::ScopedClock scoped(clock);
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetFocus(h);
  // The clock does not move between the two events, so both carry the starting time.
  platform::InjectKeyEvent('A', true, false);
  platform::InjectKeyEvent('A', false, false);
  EXPECT_EQ(LastInputTime(), 1'000'000u);

  // The name is printed when a check fails, to tell which way of making input moved the time.
  struct Synthetic {
    const char *name;
    void (*make)(HWND);
  };
  const Synthetic synthetic[] = {
      {"mouse_event", [](HWND) { mouse_event(MOUSEEVENTF_MOVE, 1, 1, 0, 0); }},
      {"keybd_event",
       [](HWND) {
         keybd_event('B', 0, 0, 0);
         keybd_event('B', 0, KEYEVENTF_KEYUP, 0);
       }},
      {"SendInput",
       [](HWND) {
         INPUT in[2]{};
         in[0].type = in[1].type = INPUT_KEYBOARD;
         in[0].ki.wVk = in[1].ki.wVk = 'C';
         in[1].ki.dwFlags = KEYEVENTF_KEYUP;
         SendInput(2, in, sizeof in[0]);
       }},
      {"posted", [](HWND w) { PostMessageA(w, WM_MOUSEMOVE, 0, 0); }},
      {"sent", [](HWND w) { SendMessageA(w, WM_CHAR, 'D', 0); }},
  };
  for (const Synthetic &s : synthetic) {
    // Each of the five cases is tried a minute later, so a wrong update would show as a different
    // time.
    clock.Advance(60'000);
    s.make(h);
    Pump();
    EXPECT_EQ(LastInputTime(), 1'000'000u) << s.name;
  }

  clock.Advance(5'000);
  platform::InjectMouse(h, WM_MOUSEMOVE, 0, POINT{10, 10});
  // No Pump comes before the check: the time is taken on injection, not on delivery. It is
  // 1'000'000 + 5 * 60'000 + 5'000.
  EXPECT_EQ(LastInputTime(), 1'305'000u);
  clock.Advance(5'000);
  platform::InjectText("x");
  EXPECT_EQ(LastInputTime(), 1'310'000u);
  Pump();

  LASTINPUTINFO wrong{};
  // The real structure has two 4-byte fields, so 4 is too small.
  wrong.cbSize = 4;
  EXPECT_FALSE(GetLastInputInfo(&wrong));
}

}  // namespace
