// The X11 back end against a real X server (run under xvfb-run): the
// pixels on the server are the surface's, and input made at the server
// (XTest) arrives as the window messages of the same keys and clicks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/tests/Scene.h"
#include "platform/display/x11/X11Display.h"
#include "platform/win/DisplayInput.h"

// After the test framework: Xlib's macros (None, Bool, ...) would clash with it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Seen = std::vector<std::pair<UINT, WPARAM>>;

// Messages in the order they came. The message box test uses it to carry the box's topmost bit
// instead.
Seen g_seen;
// The lParam of each recorded key message, at the same index as in g_seen. In the message box test
// its first element is the key that AnswerBox is to press.
std::vector<LPARAM> g_keyData;
POINT g_lastClick{-1, -1};

// Records what arrives and then lets the default handling go on, which moves the window when its
// caption is dragged.
LRESULT CALLBACK KeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      g_seen.emplace_back(message, wParam);
      g_keyData.push_back(lParam);
      break;
    case WM_LBUTTONDOWN: g_lastClick = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; break;
    case WM_NCHITTEST: {
      const LRESULT hit = DefWindowProcA(hwnd, message, wParam, lParam);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd, &p);
      // Only the top 20 client rows count as caption: a press at (10, 5) drags the window, one at
      // (50, 60) is a client click.
      return hit == HTCLIENT && p.y < 20 ? HTCAPTION : hit;  // a borderless window's own caption strip
    }
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Runs the loop until `done` or the time is up.
template <class F>
bool PumpUntil(F done, int ms = 4000) {
  // The server and the program run side by side, so a result can be awaited but not expected at
  // once. The steady clock keeps the limit independent of changes to the system time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    scene::Scene::Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last round and test, so that something arriving during the final sleep still counts.
  scene::Scene::Pump();
  return done();
}

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!platform::display::Choose(platform::display::Kind::X11)) GTEST_SKIP() << "the X server cannot be reached";
    // Opened once and shared by the tests of this fixture. Being separate from the back end's
    // connection, it sees only what has really reached the server.
    if (!probe_) probe_ = XOpenDisplay(nullptr);
    ASSERT_NE(probe_, nullptr);
    // A class name can be registered only once, and SetUp runs for each test, so the static keeps
    // the atom of the first time.
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = KeyProc;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
      wc.lpszClassName = "VxX11Keys";
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
    g_seen.clear();
    g_keyData.clear();
  }

  static bool Viewable(HWND hwnd) {
    const Window w = platform::display::x11::WindowOf(hwnd);
    XWindowAttributes a{};
    // A window without an X window yet gives 0 and counts as not viewable.
    return w && XGetWindowAttributes(probe_, w, &a) && a.map_state == IsViewable;
  }

  static RECT ServerRect(HWND hwnd) {
    const Window w = platform::display::x11::WindowOf(hwnd);
    XWindowAttributes a{};
    XGetWindowAttributes(probe_, w, &a);
    int x = 0, y = 0;
    Window child;
    // The position in the attributes is relative to the parent window, so the client origin is
    // translated to the root to get screen coordinates.
    XTranslateCoordinates(probe_, w, DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
    return RECT{x, y, x + a.width, y + a.height};
  }

  // Pixels on the server that differ from the window's surface.
  static int Differences(HWND hwnd) {
    // Needs a window that is viewable on the server, as XGetImage fails on others.
    auto surface = platform::display::WindowSurface(hwnd);
    const Window w = platform::display::x11::WindowOf(hwnd);
    XImage *image = XGetImage(probe_, w, 0, 0, static_cast<unsigned>(surface->Width()),
                              static_cast<unsigned>(surface->Height()), AllPlanes, ZPixmap);
    // -1 and not 0, so that a failed read is not taken for a perfect match.
    if (!image) return -1;
    int wrong = 0;
    for (int y = 0; y < surface->Height(); ++y)
      for (int x = 0; x < surface->Width(); ++x)
        if ((XGetPixel(image, x, y) & 0xFFFFFF) != surface->Get(x, y)) ++wrong;
    XDestroyImage(image);
    return wrong;
  }

  // Press and release are separate so that a modifier can be held around other keys.
  static void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(probe_, XKeysymToKeycode(probe_, sym), down, 0);
    XFlush(probe_);
  }
  static void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }

  static Display *probe_;
};

Display *X11Test::probe_ = nullptr;

TEST_F(X11Test, ServerShowsTheSurfacesPixels) {
  platform::gdi::ScopedTestFont font;
  scene::Scene s({50, 40});
  ASSERT_TRUE(PumpUntil([&] { return Viewable(s.top); }));
  // The picture may reach the server some time after the window is mapped, so the comparison is
  // repeated until it holds.
  EXPECT_TRUE(PumpUntil([&] { return Differences(s.top) == 0; })) << Differences(s.top) << " pixels differ";
  RECT r = ServerRect(s.top);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 240);

  // Moved and repainted by the program, the server follows.
  SetWindowPos(s.top, nullptr, 70, 60, 260, 170, SWP_NOZORDER);
  InvalidateRect(s.text, nullptr, TRUE);
  // Position, size and pixels must agree in the same round, since the move and the new picture can
  // arrive apart.
  EXPECT_TRUE(PumpUntil([&] {
    RECT now = ServerRect(s.top);
    return now.left == 70 && now.top == 60 && now.right - now.left == 260 && Differences(s.top) == 0;
  }));
}

TEST_F(X11Test, KeysFromTheServerArriveAsVirtualKeys) {
  HWND h = CreateWindowExA(0, "VxX11Keys", "keys", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  SetFocus(h);
  // The server sends keys to the window with the input focus; pressed before this one has it, they
  // would be lost to the test.
  ASSERT_TRUE(PumpUntil([&] {
    Window focus;
    int revert;
    XGetInputFocus(probe_, &focus, &revert);
    return Viewable(h) && focus == platform::display::x11::WindowOf(h);
  }));
  Tap(XK_a);
  // Held over the 1, Shift leaves the virtual key '1' as it is and changes the character to '!'.
  Key(XK_Shift_L, true);
  Tap(XK_1);
  Key(XK_Shift_L, false);
  Tap(XK_F10);
  Key(XK_Alt_L, true);
  Tap(XK_f);
  Key(XK_Alt_L, false);
  Tap(XK_KP_1);  // Num Lock off: End
  Tap(XK_Num_Lock);
  Tap(XK_KP_1);  // on: the digit
  // Num Lock is a state of the whole server, so it is switched back for whatever runs next.
  Tap(XK_Num_Lock);
  Tap(XK_Return);
  Tap(XK_Left);
  // Key downs and characters only, as KeyProc does not record releases. F10 and keys pressed with
  // Alt come as system keys; End and Left make no character.
  const Seen want = {{WM_KEYDOWN, 'A'},          {WM_CHAR, 'a'},           {WM_KEYDOWN, VK_SHIFT},
                     {WM_KEYDOWN, '1'},          {WM_CHAR, '!'},           {WM_SYSKEYDOWN, VK_F10},
                     {WM_SYSKEYDOWN, VK_MENU},   {WM_SYSKEYDOWN, 'F'},     {WM_KEYDOWN, VK_END},
                     {WM_KEYDOWN, VK_NUMLOCK},   {WM_KEYDOWN, VK_NUMPAD1}, {WM_CHAR, '1'},
                     {WM_KEYDOWN, VK_NUMLOCK},   {WM_KEYDOWN, VK_RETURN},  {WM_CHAR, '\r'},
                     {WM_KEYDOWN, VK_LEFT}};
  PumpUntil([&] { return g_seen.size() >= want.size(); });
  // Alt with F gives WM_SYSCHAR, which is not recorded.
  EXPECT_EQ(g_seen, want);
  // The indexes below are right only if all the messages came: entry 8 is the keypad's End, the
  // last one is Left.
  if (g_seen.size() == want.size()) {
    // Bit 24 of lParam marks an extended key. It tells the separate arrow and navigation keys from
    // those of the keypad, which share their virtual keys.
    EXPECT_TRUE(g_keyData.back() & (1 << 24));  // the arrow key is an extended key
    EXPECT_FALSE(g_keyData[8] & (1 << 24));     // the keypad's End is not
  }
  DestroyWindow(h);
}

TEST_F(X11Test, PointerFromTheServerClicksAndDragsByTheWindowsHitTest) {
  HWND h = CreateWindowExA(0, "VxX11Keys", "drag", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(h); }));
  const int screen = DefaultScreen(probe_);
  // The window starts at (300, 300), so this is client point (50, 60), below the caption strip.
  XTestFakeMotionEvent(probe_, screen, 350, 360, 0);
  XTestFakeButtonEvent(probe_, 1, True, 0);
  XTestFakeButtonEvent(probe_, 1, False, 0);
  XFlush(probe_);
  EXPECT_TRUE(PumpUntil([&] { return g_lastClick.x == 50 && g_lastClick.y == 60; }));

  // Client point (10, 5), inside the strip that KeyProc reports as caption.
  XTestFakeMotionEvent(probe_, screen, 310, 305, 0);
  XTestFakeButtonEvent(probe_, 1, True, 0);
  XFlush(probe_);
  // The condition never holds, so this just runs the loop for 100 ms. The press has to start the
  // drag before the pointer moves.
  PumpUntil([&] { return false; }, 100);
  XTestFakeMotionEvent(probe_, screen, 330, 325, 0);
  XTestFakeButtonEvent(probe_, 1, False, 0);
  XFlush(probe_);
  // The pointer went 20 right and 20 down, so the window goes from (300, 300) to (320, 320), both
  // in the program's view and on the server.
  EXPECT_TRUE(PumpUntil([&] {
    RECT r = ServerRect(h), own;
    GetWindowRect(h, &own);
    return own.left == 320 && own.top == 320 && r.left == 320 && r.top == 320;
  }));
  DestroyWindow(h);
}

// MessageBoxA does not return until the box is answered, so the answer has to come from a timer
// that the box's own loop dispatches. Each early return leaves the timer running to try again 20
// ms later.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = GetActiveWindow();
  char name[32] = "";
  if (!box || !GetClassNameA(box, name, sizeof name) || std::string(name) != "VxMessageBox") return;
  if (!platform::display::x11::WindowOf(box)) return;  // not on the server yet
  // Stopped before the key is sent, so that one box gets one key.
  KillTimer(nullptr, id);
  // The box is gone when MessageBoxA returns, so its topmost bit is noted now for the test to
  // check.
  g_seen.emplace_back(static_cast<UINT>(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST), 0);
  platform::InjectKeyEvent(static_cast<int>(g_keyData.front()), true, false);
}

TEST_F(X11Test, MessageBoxIsAModalTopmostWindow) {
  // Installed by hand so that MessageBoxA is sure to use the X11 box; it is taken out again at the
  // end of the test.
  platform::SetMessageBoxHandler(&platform::display::x11::MessageBoxes());
  HWND owner = CreateWindowExA(0, "VxX11Keys", "owner", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  struct Case {
    UINT type;
    // The cases cover Enter on a default button that is not the first, Escape on a box with
    // Cancel, Enter on a single button, and the letter of a label.
    int key, answer;
  } cases[] = {{MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, VK_RETURN, IDNO},
               {MB_OKCANCEL | MB_ICONWARNING, VK_ESCAPE, IDCANCEL},
               {MB_OK | MB_ICONERROR, VK_RETURN, IDOK},
               {MB_YESNO, 'Y', IDYES}};
  for (const Case &c : cases) {
    g_seen.clear();
    g_keyData.assign(1, c.key);
    // Without a window the timer gets a new id from the system, which AnswerBox receives and uses
    // to stop it.
    SetTimer(nullptr, 0, 20, AnswerBox);
    EXPECT_EQ(MessageBoxA(owner, "连接服务器失败，无法取得即时数据。  ", "提示", c.type | MB_TOPMOST), c.answer);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.front().first, WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowEnabled(owner));  // given back after the box
  }
  platform::SetMessageBoxHandler(nullptr);
  DestroyWindow(owner);
}

}  // namespace
