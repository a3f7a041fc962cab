// The one monitor and window placement, over the maximised rectangle that
// WM_GETMINMAXINFO gives and the work area.
#include "platform/display/Display.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMonitor.h"
#include "platform/win/WinPlacement.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

// The work area is shared by all tests in the program. Setting the empty rectangle on leaving
// keeps one test's area out of the next, also when an ASSERT returns early.
struct WorkAreaGuard {
  explicit WorkAreaGuard(RECT r) { platform::display::SetWorkArea(r); }
  ~WorkAreaGuard() { platform::display::SetWorkArea(RECT{}); }
};

TEST(Monitor, OnePrimaryMonitorByPointRectAndFlags) {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(primary, nullptr);
  struct Case {
    RECT r;
    bool on;
  };
  // The edges are exclusive; an empty rectangle meets nothing.
  const Case cases[] = {{{100, 100, 900, 700}, true},     {{cx - 1, cy - 1, cx + 50, cy + 50}, true},
                        {{cx, 0, cx + 100, 100}, false},  {{-300, -300, 0, 0}, false},
                        {{-32000, -32000, -31840, -31969}, false}, {{200, 200, 200, 300}, false}};
  // The second case covers just the last pixel of the screen, cx - 1, cy - 1, and still counts.
  // The third starts at cx, one past the edge, and does not. The flags other than
  // MONITOR_DEFAULTTONULL give the primary monitor even for rectangles that miss it.
  for (const Case &c : cases) {
    EXPECT_EQ(MonitorFromRect(&c.r, MONITOR_DEFAULTTONULL), c.on ? primary : nullptr) << c.r.left << "," << c.r.top;
    EXPECT_EQ(MonitorFromRect(&c.r, MONITOR_DEFAULTTONEAREST), primary);
    EXPECT_EQ(MonitorFromRect(&c.r, MONITOR_DEFAULTTOPRIMARY), primary);
  }
  EXPECT_EQ(MonitorFromPoint(POINT{cx - 1, cy - 1}, MONITOR_DEFAULTTONULL), primary);
  EXPECT_EQ(MonitorFromPoint(POINT{cx, 5}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint(POINT{-1, 5}, MONITOR_DEFAULTTONEAREST), primary);
}

TEST(Monitor, InfoIsTheScreenAndTheWorkArea) {
  WorkAreaGuard work(RECT{0, 24, 1920, 1040});
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{5, 5}, MONITOR_DEFAULTTOPRIMARY), &mi));
  EXPECT_EQ(mi.rcMonitor.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(mi.rcMonitor.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(mi.rcWork.top, 24);
  EXPECT_EQ(mi.rcWork.bottom, 1040);
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  // A size that does not fit the structure is refused, though the monitor is valid. The size is
  // put right again below, so that the null monitor alone causes the second failure.
  mi.cbSize = sizeof mi + 4;
  EXPECT_FALSE(GetMonitorInfoA(MonitorFromPoint(POINT{5, 5}, MONITOR_DEFAULTTOPRIMARY), &mi));
  mi.cbSize = sizeof mi;
  EXPECT_FALSE(GetMonitorInfoA(nullptr, &mi));
}

class Placement : public WindowTest {};

TEST_F(Placement, ShowStatesAndTheNormalRectangle) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 900, 700});
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(wp.rcNormalPosition.left, 100);
  EXPECT_EQ(wp.rcNormalPosition.bottom, 700);
  // The window has not been maximised yet, so there is no maximised position to report and x is
  // -1.
  EXPECT_EQ(wp.ptMaxPosition.x, -1);

  ShowWindow(h, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(wp.ptMaxPosition.x, r.left);
  EXPECT_EQ(wp.rcNormalPosition.right, 900);  // kept for the restore

  // Minimised from maximised, it comes back maximised.
  ShowWindow(h, SW_MINIMIZE);
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.flags, WPF_RESTORETOMAXIMIZED);
  EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL));
  // Two restores are needed to get back: the first goes from minimised to maximised, the second
  // from maximised to the normal rectangle, which was kept through both states.
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(h));
  ShowWindow(h, SW_RESTORE);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 700);
  // The length is checked on every call, so a structure that worked before is refused once it is
  // cleared.
  wp.length = 0;
  EXPECT_FALSE(GetWindowPlacement(h, &wp));
  // A handle that is no window gives no monitor, even with the flag that asks for the primary one.
  EXPECT_EQ(MonitorFromWindow(reinterpret_cast<HWND>(0x5), MONITOR_DEFAULTTOPRIMARY), nullptr);
}

TEST_F(Placement, SetPlacesTheRestoredRectangleInWorkspaceCoordinates) {
  WorkAreaGuard work(RECT{0, 30, 1920, 1080});
  // Maximised follows WM_GETMINMAXINFO: here the work area.
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_GETMINMAXINFO) return std::nullopt;
    auto *mmi = reinterpret_cast<MINMAXINFO *>(l);
    mmi->ptMaxPosition = POINT{0, 30};
    // A size, not a corner: from y = 30 a height of 1050 ends at 1080, the bottom edge checked
    // below.
    mmi->ptMaxSize = POINT{1920, 1050};
    return 0;
  };
  // Created without WS_VISIBLE, so the placement call has to show the window as well as move it.
  HWND h = Create(WS_OVERLAPPEDWINDOW, nullptr, {0, 0, 300, 300});
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.showCmd = SW_SHOWMAXIMIZED;
  // Workspace coordinates count from the work area's corner, here 0, 30. On the screen the left
  // edge stays at 50 and the top becomes 50 + 30 = 80.
  wp.rcNormalPosition = RECT{50, 50, 850, 650};
  ASSERT_TRUE(SetWindowPlacement(h, &wp));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, 1080);
  wp.showCmd = SW_SHOWNORMAL;
  ASSERT_TRUE(SetWindowPlacement(h, &wp));
  GetWindowRect(h, &r);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 80);  // 50 below the work area's top
  // Reading turns the screen position back into workspace coordinates, 80 - 30 = 50, so a
  // placement that is saved and set again does not creep down the screen.
  WINDOWPLACEMENT back{};
  back.length = sizeof back;
  ASSERT_TRUE(GetWindowPlacement(h, &back));
  EXPECT_EQ(back.rcNormalPosition.top, 50);

  wp.showCmd = SW_SHOWMINIMIZED;
  // The flag alone decides where the restore leads: the window was in its normal state just
  // before, yet it comes back maximised.
  wp.flags = WPF_RESTORETOMAXIMIZED;
  ASSERT_TRUE(SetWindowPlacement(h, &wp));
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(h));
  // 99 is no show command; the rest of the structure was accepted a moment ago, so this value
  // causes the refusal.
  wp.showCmd = 99;
  EXPECT_FALSE(SetWindowPlacement(h, &wp));
}

}  // namespace
