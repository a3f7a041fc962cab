// The input paths: hit testing, moving and sizing by the window's own hit
// test, cursors, activation by clicks, leave and hover tracking, keys as
// the keyboard reports them, and input the program makes itself.
#include <cstring>

#include "platform/testing/TempDir.h"
#include "platform/win/CursorObject.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinTime.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

using Seq = std::vector<UINT>;

// The signed macros keep a point left of or above the screen's origin negative. For a borderless
// window at (100, 100), the screen point (150, 110) becomes (50, 10).
POINT Client(HWND h, LPARAM screen) {
  POINT p{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)};
  ScreenToClient(h, &p);
  return p;
}

RECT WindowRect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

bool Same(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The three helpers name no window, so their points are screen coordinates and the window that
// gets the input is found by hit testing.
class InputTest : public WindowTest {
 public:
  void TearDown() override {
    // A clip outlives the window of the test that set it. Left in place, it would hold the pointer
    // inside its rectangle in the tests that follow.
    ClipCursor(nullptr);
    WindowTest::TearDown();
  }
  // The keys are the buttons held during the move; a drag passes MK_LBUTTON, a plain move passes
  // nothing.
  static void Move(POINT p, WPARAM keys = 0) { platform::InjectMouseAt(nullptr, WM_MOUSEMOVE, keys, p); }
  static void Press(POINT p) { platform::InjectMouseAt(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, p); }
  static void Release(POINT p) { platform::InjectMouseAt(nullptr, WM_LBUTTONUP, 0, p); }
};

// The popup has no frame of its own. The handler's answers to WM_NCHITTEST supply one, and the
// usual handling of those answers does the moving and sizing, so the test checks rectangles and
// the messages on the way.
TEST_F(InputTest, BorderlessWindowMovesAndSizesByItsOwnHitTest) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 300, 250});
  CurrentHandler() = [&](HWND w, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // An empty result leaves the message to the usual handling. The drag depends on that, as the
    // handler does nothing about the button itself.
    if (w != h || m != WM_NCHITTEST) return std::nullopt;
    RECT r = WindowRect(w);
    const POINT p = Client(w, l);
    // The order decides where zones overlap: the left strip wins over the caption and the bottom
    // left corner, and the corner is tried before the caption.
    if (p.x < 4) return HTLEFT;
    // At 200 x 150 the corner starts at client (192, 142). With the window at (120, 130), the
    // screen point (318, 278) is client (198, 148) and falls in it.
    if (p.x >= r.right - r.left - 8 && p.y >= r.bottom - r.top - 8) return HTBOTTOMRIGHT;
    if (p.y < 20) return HTCAPTION;
    return HTCLIENT;
  };
  // Takes the messages left from creating the window, so that the log cleared next holds the drag
  // alone.
  Pump();
  Log().clear();
  Move({150, 110});
  Press({150, 110});
  // The press has to be taken from the queue before the pointer moves on, since handling it is
  // what starts the drag.
  Pump();
  // The pointer goes 20 right and 30 down from the press, so the corner at (100, 100) comes to
  // (120, 130) and the size stays 200 x 150.
  Move({170, 140}, MK_LBUTTON);
  EXPECT_TRUE(Same(WindowRect(h), {120, 130, 320, 280}));
  Release({170, 140});
  // This point is client (60, 20) of the moved window, the first row below the caption strip, so
  // it adds no second WM_NCMOUSEMOVE to the sequence below.
  Move({180, 150});
  EXPECT_TRUE(Same(WindowRect(h), {120, 130, 320, 280}));  // the drag has ended
  EXPECT_EQ(Sequence(h, {WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}),
            (Seq{WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}));
  // For a button outside the client area wParam carries the hit test's answer, here the one given
  // by the handler.
  EXPECT_EQ(Last(h, WM_NCLBUTTONDOWN)->wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(Last(h, WM_NCLBUTTONDOWN)->lParam, MAKELPARAM(150, 110));  // screen coordinates

  Move({318, 278});
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENWSE));
  Press({318, 278});
  Pump();
  // Moves the corner by (20, 10): right goes from 320 to 340 and bottom from 280 to 290, while
  // left and top stay.
  Move({338, 288}, MK_LBUTTON);
  Release({338, 288});
  EXPECT_TRUE(Same(WindowRect(h), {120, 130, 340, 290}));
  // WM_SIZING names the dragged edge by a WMSZ_ code, which is a different set of numbers from the
  // HT codes.
  EXPECT_EQ(Last(h, WM_SIZING)->wParam, static_cast<WPARAM>(WMSZ_BOTTOMRIGHT));

  // Client x is 1, inside the strip of 4 pixels that answers HTLEFT. The drag of 10 to the left
  // takes the left edge from 120 to 110 and widens the window from 220 to 230.
  Move({121, 200});
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
  Press({121, 200});
  Pump();
  Move({111, 200}, MK_LBUTTON);
  Release({111, 200});
  EXPECT_TRUE(Same(WindowRect(h), {110, 130, 340, 290}));  // the right edge stays

  // A maximized window is not dragged.
  ShowWindow(h, SW_MAXIMIZE);
  // Read after maximizing, so the check below compares with the real full rectangle and needs no
  // screen size.
  const RECT full = WindowRect(h);
  Move({150, 5});
  // With the window's top at 0 this is in the caption strip, and the handler still says HTCAPTION.
  // What stops the drag is the maximized state, not the hit test.
  Press({150, 5});
  Pump();
  Move({300, 300}, MK_LBUTTON);
  Release({300, 300});
  EXPECT_TRUE(Same(WindowRect(h), full));
}

// Moves the pointer over four places in turn: a child whose class has a cursor, a child that sets
// its own, the sizing frame's left edge and its corner.
TEST_F(InputTest, CursorComesFromTheClassTheFrameOrTheWindow) {
  // A static is set up once in the process. Registering the same class name again, as when the
  // test is repeated, would fail and give 0.
  static const ATOM atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    wc.lpszClassName = "VxCursorTest";
    return RegisterClassA(&wc);
  }();
  ASSERT_NE(atom, 0);
  HWND top = Create(WS_POPUP | WS_THICKFRAME | WS_VISIBLE, nullptr, {0, 0, 200, 100});
  HWND child = CreateWindowExA(0, "VxCursorTest", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, nullptr, nullptr,
                               nullptr);
  // This window is not made by Create, so it is added to the fixture's list by hand.
  created_.push_back(child);
  HWND hand = Create(WS_CHILD | WS_VISIBLE, top, {100, 10, 150, 60});
  CurrentHandler() = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (w != hand || m != WM_SETCURSOR) return std::nullopt;
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    // TRUE ends the handling of WM_SETCURSOR. Without it the default handling would go on and
    // could replace the hand.
    return TRUE;
  };
  Pump();
  Move({30, 30});
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_CROSS));
  // The low word is the hit test result and the high word the mouse message that caused the
  // question.
  EXPECT_EQ(Last(child, WM_SETCURSOR)->lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // The default handling in a child passes WM_SETCURSOR to its parent before using the class
  // cursor. wParam still names the window under the pointer, not the one being asked.
  EXPECT_EQ(Last(top, WM_SETCURSOR)->wParam, reinterpret_cast<WPARAM>(child));  // the parent was asked first
  Move({120, 30});
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
  // Pixel 1 lies in the left frame, and y 50 is far from both corners of a window 100 high.
  Move({1, 50});
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
  // Right and bottom edges are exclusive, so (199, 99) is the last pixel of the 200 x 100 window.
  Move({199, 99});
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENWSE));
}

// Covers three clicks: one that activates the window, one that is refused, and one made while no
// window is active.
TEST_F(InputTest, ClickOnAnInactiveWindowAsksItAndActivatesIt) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  HWND b = Create(WS_POPUP | WS_VISIBLE, nullptr, {200, 0, 300, 100});
  HWND child = Create(WS_CHILD | WS_VISIBLE, a, {10, 10, 60, 60});
  Pump();
  // The window shown last is the active one. The click on the other below is a real change only if
  // this holds.
  ASSERT_EQ(GetActiveWindow(), b);
  Log().clear();
  // The point is inside the child, so the question starts there and the default handling passes it
  // up to the top window.
  Press({20, 20});
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Logged &l : Log())
    if (l.message == WM_MOUSEACTIVATE || l.message == WM_ACTIVATE || l.message == WM_LBUTTONDOWN)
      order.emplace_back(l.hwnd, l.message);
  // Both questions come before any change, then the old window loses activation before the new one
  // gains it, and the click itself arrives last.
  const std::vector<std::pair<HWND, UINT>> want = {
      {child, WM_MOUSEACTIVATE}, {a, WM_MOUSEACTIVATE}, {b, WM_ACTIVATE}, {a, WM_ACTIVATE}, {child, WM_LBUTTONDOWN}};
  EXPECT_EQ(order, want);
  EXPECT_EQ(Last(a, WM_MOUSEACTIVATE)->lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  // Each press is paired with a release, so the next part does not start with the button down.
  Release({20, 20});

  // A window may refuse and swallow the click.
  CurrentHandler() = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // This answer does two things: the window stays inactive, and the button message is dropped.
    // The checks below look at both.
    if (w == b && m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
    return std::nullopt;
  };
  Log().clear();
  Press({250, 50});
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Sequence(b, {WM_LBUTTONDOWN}), Seq{});
  Release({250, 50});

  // Activation coming from nothing tells the program as a whole.
  SetActiveWindow(nullptr);
  EXPECT_EQ(Last(a, WM_ACTIVATEAPP)->wParam, static_cast<WPARAM>(FALSE));
  // Drops the FALSE notice seen above, so that Last can find only notices caused by the next
  // click.
  Log().clear();
  Press({20, 20});
  Pump();
  EXPECT_EQ(Last(a, WM_ACTIVATEAPP)->wParam, static_cast<WPARAM>(TRUE));
  // The other window is not activated by the click but is told all the same: WM_ACTIVATEAPP goes
  // to the program's top windows.
  EXPECT_EQ(Last(b, WM_ACTIVATEAPP)->wParam, static_cast<WPARAM>(TRUE));
  Release({20, 20});
}

TEST_F(InputTest, LeaveAndHoverComeOncePerRequest) {
  // Time passes here only through Advance, so the hover time can be tested to the millisecond. The
  // scope object is declared after the clock and so is destroyed before it.
  platform::ManualClock clock(1000);
  platform::ScopedClock scoped(clock);
  HWND a = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  HWND b = Create(WS_POPUP | WS_VISIBLE, nullptr, {200, 0, 300, 100});
  // The pointer must be over the window before tracking is asked for; otherwise the leave would
  // come at once, as in the last part.
  Move({50, 60});
  Pump();
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | TME_HOVER, a, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&t));
  // A query fills the structure with the request in force and starts nothing. It also shows that
  // HOVER_DEFAULT was replaced by the real time, 400.
  TRACKMOUSEEVENT q{sizeof q, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&q));
  EXPECT_EQ(q.hwndTrack, a);
  EXPECT_EQ(q.dwFlags, TME_LEAVE | TME_HOVER);
  EXPECT_EQ(q.dwHoverTime, 400u);
  Log().clear();
  // One millisecond short of the 400 asked for.
  clock.Advance(399);
  Pump();
  EXPECT_EQ(Sequence(a, {WM_MOUSEHOVER}), Seq{});
  Move({51, 60});  // within the hover rectangle: the wait goes on
  // This makes 400 in all since the request. Had the small move restarted the wait, no hover would
  // come yet.
  clock.Advance(1);
  Pump();
  ASSERT_EQ(Sequence(a, {WM_MOUSEHOVER}), Seq{WM_MOUSEHOVER});
  // The position is where the pointer is when the hover comes, not (50, 60), where the wait began.
  EXPECT_EQ(Last(a, WM_MOUSEHOVER)->lParam, MAKELPARAM(51, 60));
  // More than two further hover times pass with the pointer at rest, yet no second hover comes:
  // the request is used up.
  clock.Advance(1000);
  Pump();
  EXPECT_EQ(Sequence(a, {WM_MOUSEHOVER}).size(), 1u);

  // The leave part of the request is still open after the hover. Two moves outside the window must
  // give one leave between them.
  Move({250, 50});
  Move({260, 50});
  Pump();
  EXPECT_EQ(Sequence(a, {WM_MOUSELEAVE}), Seq{WM_MOUSELEAVE});
  // Asked for a window the pointer is not over, the leave comes at once.
  Log().clear();
  TRACKMOUSEEVENT away{sizeof away, TME_LEAVE, a, 0};
  TrackMouseEvent(&away);
  Pump();
  EXPECT_EQ(Sequence(a, {WM_MOUSELEAVE}), Seq{WM_MOUSELEAVE});
  EXPECT_EQ(Sequence(b, {WM_MOUSELEAVE}), Seq{});
}

TEST_F(InputTest, KeysArriveAsTheKeyboardReportsThem) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  SetFocus(h);
  Pump();
  // The steps share one keyboard state, so their order matters: 'F' is a system key because Alt is
  // still down from the step before, and the second 'A' is a repeat because the first was not
  // released.
  struct Step {
    int vk;
    bool down, extended;
    UINT message;
    WPARAM wParam;
    // Bit 24 marks an extended key, 29 that Alt is held, 30 that the key was down before, 31 that
    // it is going up. A release thus has 3u << 30, and releasing Alt itself lacks bit 29.
    DWORD bits;  // of lParam above the repeat count
  } steps[] = {
      {VK_LMENU, true, false, WM_SYSKEYDOWN, VK_MENU, 1u << 29},
      {'F', true, false, WM_SYSKEYDOWN, 'F', 1u << 29},
      {'F', false, false, WM_SYSKEYUP, 'F', (1u << 29) | (3u << 30)},
      {VK_LMENU, false, false, WM_SYSKEYUP, VK_MENU, 3u << 30},
      {VK_F10, true, false, WM_SYSKEYDOWN, VK_F10, 0},
      {VK_F10, false, false, WM_SYSKEYUP, VK_F10, 3u << 30},
      {'A', true, false, WM_KEYDOWN, 'A', 0},
      {'A', true, false, WM_KEYDOWN, 'A', 1u << 30},  // a repeat
      {'A', false, false, WM_KEYUP, 'A', 3u << 30},
      {VK_RCONTROL, true, false, WM_KEYDOWN, VK_CONTROL, 1u << 24},
      {VK_RMENU, true, false, WM_KEYDOWN, VK_MENU, (1u << 24)},  // Ctrl with Alt: plain keys
      {'Q', true, false, WM_KEYDOWN, 'Q', 0},
      {'Q', false, false, WM_KEYUP, 'Q', 3u << 30},
      {VK_RMENU, false, false, WM_KEYUP, VK_MENU, (1u << 24) | (3u << 30)},
      {VK_RCONTROL, false, false, WM_KEYUP, VK_CONTROL, (1u << 24) | (3u << 30)},
      {VK_LEFT, true, true, WM_KEYDOWN, VK_LEFT, 1u << 24},
      {VK_LEFT, false, true, WM_KEYUP, VK_LEFT, (1u << 24) | (3u << 30)},
  };
  for (const Step &s : steps) {
    Log().clear();
    ASSERT_TRUE(platform::InjectKeyEvent(s.vk, s.down, s.extended));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, s.message) << s.vk << (s.down ? " down" : " up");
    EXPECT_EQ(msg.wParam, s.wParam) << s.vk;
    // The mask removes just the repeat count, so the comparison also requires the scan code bits,
    // 16 to 23, to be zero.
    EXPECT_EQ(static_cast<DWORD>(msg.lParam) & ~0xFFFFu, s.bits) << s.vk << (s.down ? " down" : " up");
    EXPECT_EQ(msg.lParam & 0xFFFF, 1);
    // Runs between steps so that the next PeekMessageA meets the message of its own key first.
    Drain();
  }
  // The state now, and the state of the messages taken.
  keybd_event('Z', 0, 0, 0);
  // The top bit means down now, the lowest bit pressed since the last call. Reading clears the
  // lowest bit, hence 0x8000 on the second call. The mask is there because the result is a signed
  // short.
  EXPECT_EQ(GetAsyncKeyState('Z') & 0xFFFF, 0x8001);
  EXPECT_EQ(GetAsyncKeyState('Z') & 0xFFFF, 0x8000);  // pressed once, reported once
  // GetKeyState follows the messages taken from the queue, and the press is still waiting. After
  // Pump it reports the key as down.
  EXPECT_EQ(GetKeyState('Z') & 0x8000, 0);
  Pump();
  EXPECT_NE(GetKeyState('Z') & 0x8000, 0);
  keybd_event('Z', 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(GetAsyncKeyState('Z'), 0);
  Pump();

  // A character without a key is typed text, in GBK.
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  // With KEYEVENTF_UNICODE the scan code field holds a UTF-16 unit and no virtual key is given.
  in[0].ki.wScan = 0x63D0;  // 提
  in[0].ki.dwFlags = KEYEVENTF_UNICODE;
  in[1].ki.wScan = 0x63D0;
  in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
  EXPECT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
  // The input is still queued at this point, so clearing the log loses nothing of it.
  Log().clear();
  Pump();
  std::vector<WPARAM> chars;
  for (const Logged &l : Log())
    if (l.message == WM_CHAR) chars.push_back(l.wParam);
  // The one character takes two bytes in GBK and so comes as two WM_CHAR messages, lead byte
  // first. The release adds none.
  EXPECT_EQ(chars, (std::vector<WPARAM>{0xCC, 0xE1}));
}

TEST_F(InputTest, ProgramMadeMouseInputTakesThePathOfRealInput) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  Pump();
  Log().clear();
  // The window starts at (0, 0) without a frame, so screen and client coordinates are equal
  // throughout this test.
  ASSERT_TRUE(SetCursorPos(30, 40));
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 40);
  Pump();
  ASSERT_TRUE(Last(h, WM_MOUSEMOVE));
  EXPECT_EQ(Last(h, WM_MOUSEMOVE)->lParam, MAKELPARAM(30, 40));

  RECT clip{0, 0, 50, 50};
  ClipCursor(&clip);
  // The clip's right and bottom are exclusive, so (80, 90) is pulled back to (49, 49), the last
  // pixel inside.
  SetCursorPos(80, 90);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 49);
  EXPECT_EQ(p.y, 49);
  RECT held;
  GetClipCursor(&held);
  EXPECT_TRUE(Same(held, clip));
  ClipCursor(nullptr);

  // Absolute positions run from 0 to 65535 across the screen, whatever its size, so 32768 is the
  // middle.
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32768, 32768, 0, 0);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, GetSystemMetrics(SM_CXSCREEN) / 2);
  EXPECT_EQ(p.y, GetSystemMetrics(SM_CYSCREEN) / 2);
  SetCursorPos(20, 20);
  // Without the absolute flag the values are offsets: (20, 20) with -5 and 3 gives (15, 23). The
  // cast carries the negative offset through an unsigned parameter.
  mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(-5), 3, 0, 0);
  Log().clear();
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  // A negative result means the top bit is set. The button counts as down at once, before its
  // message is taken.
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Pump();
  EXPECT_EQ(Sequence(h, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (Seq{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(Last(h, WM_LBUTTONDOWN)->lParam, MAKELPARAM(15, 23));
  EXPECT_EQ(Last(h, WM_LBUTTONDOWN)->wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(WindowFromPoint(POINT{15, 23}), h);
  EXPECT_EQ(WindowFromPoint(POINT{150, 23}), nullptr);
}

// Keys and text typed right after a click go where the click put the focus,
// as the input queue keeps their order: not to the window focused when they
// were typed, before the click was taken.
TEST_F(InputTest, TextTypedAfterAClickGoesToTheEditTheClickFocused) {
  // The EDIT class has to exist before the windows of that class are created below.
  platform::RegisterStandardControls();
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 300, 200});
  HWND panel = Create(WS_CHILD | WS_VISIBLE, h, {10, 10, 290, 190});
  HWND first = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 20, panel, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 40, 150, 20, panel, nullptr, nullptr, nullptr);
  ASSERT_TRUE(first && second);
  SetFocus(first);
  Pump();
  // The order makes both passes change the focus: it starts on the first edit, goes to the second,
  // then comes back.
  for (HWND target : {second, first}) {
    platform::InjectMouse(target, WM_LBUTTONDOWN, MK_LBUTTON, POINT{5, 5});
    platform::InjectMouse(target, WM_LBUTTONUP, 0, POINT{5, 5});
    // Click, text and Backspace are all queued before Pump. Were the target fixed at typing time,
    // the text would land in the edit that still had the focus.
    ASSERT_TRUE(platform::InjectText(target == second ? "vxdemo" : "1"));
    ASSERT_TRUE(platform::InjectKeyEvent(VK_BACK, true, false));
    ASSERT_TRUE(platform::InjectKeyEvent(VK_BACK, false, false));
    Pump();
    EXPECT_EQ(GetFocus(), target);
  }
  char text[32];
  GetWindowTextA(second, text, sizeof text);
  // Backspace takes off the last character: "vxdemo" leaves "vxdem", and "1" leaves nothing.
  EXPECT_STREQ(text, "vxdem");
  GetWindowTextA(first, text, sizeof text);
  EXPECT_STREQ(text, "");
  // A character the program posts, on the first of typed ones (a search
  // box opened by it), comes before those still waiting.
  SetWindowTextA(second, "");
  SetFocus(second);
  ASSERT_TRUE(platform::InjectText("u8"));
  PostMessageA(second, WM_CHAR, 'c', 0);
  Pump();
  GetWindowTextA(second, text, sizeof text);
  EXPECT_STREQ(text, "cu8");
  DestroyWindow(first);
  DestroyWindow(second);
}

TEST(Cursors, SystemAndProgramCursors) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // System cursors are shared: loading one again gives the same handle, not a copy.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadCursorA(nullptr, IDC_SIZEWE), arrow);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

  platform::testing::TempDir dir;
  // A 2 x 2 cursor of 32 bits with its hot spot at (1, 0).
  std::string file;
  // Both helpers write the low byte first, as the cursor file format requires.
  auto u16 = [&](unsigned v) { file += static_cast<char>(v & 0xFF), file += static_cast<char>(v >> 8); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  // Type 2 makes it a cursor file, with one picture. In such a file the two fields after the sizes
  // hold the hot spot.
  u16(0), u16(2), u16(1);
  file += '\x02', file += '\x02', file += '\0', file += '\0';
  // The picture takes 64 bytes: 40 of header, 16 for four pixels and 8 of mask. It starts at 22,
  // after 6 bytes of file header and 16 of entry.
  u16(1), u16(0), u32(40 + 16 + 8), u32(22);
  // The height is 4 for a picture 2 high, since the header counts the colour rows and the mask
  // rows together.
  u32(40), u32(2), u32(4), u16(1), u16(32), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
  u32(0xFF0000FF), u32(0x00000000);  // bottom row: opaque red, transparent
  u32(0xFF00FF00), u32(0xFFFFFFFF);  // top row
  // The mask has one bit a pixel, but each row is padded to 4 bytes, so two rows take 8.
  u32(0), u32(0);                    // AND mask
  std::filesystem::create_directories("res");
  platform::testing::TempDir::Write("res/IDC_RUBBER.cur", file);
  // The whole file has 86 bytes. Cut at 40, it ends inside the picture's header, and loading must
  // fail, not give a partial cursor.
  platform::testing::TempDir::Write("res/Broken.cur", file.substr(0, 40));
  HINSTANCE self = GetModuleHandleA(nullptr);
  HCURSOR rubber = LoadCursorA(self, "IDC_RUBBER");
  ASSERT_NE(rubber, nullptr);
  EXPECT_EQ(LoadCursorA(self, "idc_rubber"), rubber);
  auto object = platform::LookupCursor(rubber);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->width, 2);
  EXPECT_EQ(object->hotspot.x, 1);
  EXPECT_EQ(object->argb[0], 0xFF00FF00u);  // rows come out top-down
  // Pixels are indexed by row * width + column, so index 2 starts the second row, which the file
  // stores first.
  EXPECT_EQ(object->argb[2], 0xFF0000FFu);
  EXPECT_EQ(object->argb[3] >> 24, 0u);
  EXPECT_EQ(LoadCursorA(self, "Broken"), nullptr);
  EXPECT_EQ(LoadCursorA(self, "Missing"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // Loading by file path gives a cursor of the caller's own, with a new handle, which
  // DestroyCursor really frees. The shared ones below survive it.
  HCURSOR loose = LoadCursorFromFileA(".\\res\\IDC_RUBBER.cur");
  ASSERT_NE(loose, nullptr);
  EXPECT_NE(loose, rubber);
  EXPECT_TRUE(DestroyCursor(loose));
  EXPECT_EQ(platform::LookupCursor(loose), nullptr);
  EXPECT_TRUE(DestroyCursor(arrow));  // shared: stays
  EXPECT_NE(platform::LookupCursor(arrow), nullptr);

  // SetCursor returns the cursor it replaces. It is kept and put back at the end, as the current
  // cursor outlives this test.
  HCURSOR before = SetCursor(arrow);
  EXPECT_EQ(SetCursor(rubber), arrow);
  EXPECT_EQ(GetCursor(), rubber);
  SetCursor(before);
}

// A picture the program registers is its resource of that name, found in
// any case; the first one given a name stays, and a bad one is refused.
TEST(Cursors, TheProgramRegistersItsOwnPictures) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  auto picture = std::make_shared<platform::CursorObject>();
  picture->width = picture->height = 2;
  picture->hotspot = POINT{1, 1};
  picture->argb = {0xFF000000u, 0, 0, 0xFFFFFFFFu};
  // Shows the name is unknown beforehand, so the later hit can come only from the registration.
  EXPECT_EQ(LoadCursorA(self, "IDC_ZOOMTEST"), nullptr);
  HCURSOR zoom = platform::RegisterProgramCursor("IDC_ZOOMTEST", picture);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(LoadCursorA(self, "idc_zoomtest"), zoom);
  EXPECT_NE(zoom, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(platform::LookupCursor(zoom)->argb, picture->argb);
  // The copy is a different object under a name already taken. The first handle comes back and the
  // copy is not used.
  EXPECT_EQ(platform::RegisterProgramCursor("IDC_ZOOMTEST", std::make_shared<platform::CursorObject>(*picture)), zoom);
  EXPECT_TRUE(DestroyCursor(zoom));  // a resource: stays
  EXPECT_EQ(LoadCursorA(self, "IDC_ZOOMTEST"), zoom);
  auto hollow = std::make_shared<platform::CursorObject>(*picture);
  // Three pixels are left for a 2 x 2 picture that needs four.
  hollow->argb.pop_back();
  EXPECT_EQ(platform::RegisterProgramCursor("IDC_HOLLOW", hollow), nullptr);
  EXPECT_EQ(platform::RegisterProgramCursor("", picture), nullptr);
  EXPECT_EQ(platform::RegisterProgramCursor("IDC_NONE", nullptr), nullptr);
}

TEST(SystemParameters, WorkAreaAndMenuAnimation) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  // The work area reaches the full screen size: nothing is taken off for a taskbar.
  EXPECT_EQ(work.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(work.bottom, GetSystemMetrics(SM_CYSCREEN));
  // Starts as TRUE so that the FALSE checked below must have been written by the call.
  BOOL animate = TRUE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &animate, 0));
  EXPECT_FALSE(animate);
  UINT hover = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hover, 0));
  EXPECT_EQ(hover, 400u);
  // An unknown action must fail, so that a caller does not take its untouched variable for an
  // answer.
  EXPECT_FALSE(SystemParametersInfoA(0x7777, 0, &hover, 0));
}

}  // namespace
