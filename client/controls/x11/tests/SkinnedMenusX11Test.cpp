// The menu bar and an open skinned pop-up menu with its submenu on a real X
// server (run under xvfb-run): the server shows the skin's pixels, and the
// screenshots of both are written to the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/controls/tests/SkinFixture.h"
#include "platform/display/x11/testing/ServerProbe.h"
#include "controls/MenuBar.h"
#include "controls/Skin.h"
#include "controls/SkinMenu.h"
#include "foundation/UserPath.h"
#include "platform/display/Display.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinPaint.h"

using namespace vexon::controls;

namespace {

// Next to the test program, in the build folder, wherever it is run from.
const std::filesystem::path g_buildFolder = std::filesystem::canonical("/proc/self/exe").parent_path();

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// TickProc is a bare function pointer with no room for state, so the test hands it a closure
// through this global. The closure refers to locals of the test body and must not outlive it.
std::function<void()> g_onTick;
void TickProc(HWND, UINT, UINT_PTR, DWORD) {
  if (g_onTick) g_onTick();
}

// The pixels are 0x00RRGGBB while a COLORREF has red in its low byte: 0x00112233 comes back as
// 0x00332211. There is no bounds check, so callers test for an empty picture first.
COLORREF At(const std::vector<uint32_t> &pixels, int width, int x, int y) {
  const uint32_t v = pixels[static_cast<size_t>(y) * width + x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Takes what is queued and returns without waiting, so a caller that expects something later has
// to call it again.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// gtest runs TearDown even when SetUp skips or fails part way, which is why the handles start as
// null and are tested before use.
class SkinnedMenusX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!platform::display::Choose(platform::display::Kind::X11)) GTEST_SKIP() << "the X server cannot be reached";
    ASSERT_TRUE(serverprobe::Open());
    std::strcpy(UserPath, "..\\user\\");
    std::string ini = skintest::DefaultIni(10);
    // Runs until no match is left; it ends because the new text does not contain the searched one.
    // The 9 is the length of "VexonTest".
    for (size_t at; (at = ini.find("VexonTest")) != std::string::npos;) ini.replace(at, 9, "宋体");
    skintest::WriteSkin(1, 1, ini);
    InstallMenuHook();
    // Registered once per process: a second RegisterClassA under the same name would return 0 and
    // fail the assertion for a further test of this fixture.
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = PlainProc;
      wc.lpszClassName = "VxX11BarHost";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
    // A popup without a frame, so client and window coordinates agree. With the host and the bar
    // both at 0,0, a bar position is also the position in the picture read from the server.
    main_ = CreateWindowExA(0, "VxX11BarHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 640, 360, nullptr, nullptr,
                            nullptr, nullptr);
    host_ = CreateWindowExA(0, "VxX11BarHost", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, skintest::kBarHeight, main_,
                            nullptr, nullptr, nullptr);
    auto item = [](TMenuItem *parent, const char *caption) {
      auto *i = new TMenuItem(nullptr);
      i->Caption = caption;
      parent->Add(i);
      return i;
    };
    TMenuItem *file = item(menu_.Items(), "文件(&F)");
    item(file, "打开(&O)");
    // Stands at position 1 of its menu, the index the test passes to GetMenuItemRect.
    TMenuItem *recent = item(file, "最近打开(&R)");
    item(recent, "甲.txt");
    item(recent, "乙.txt");
    item(file, "-");
    item(file, "退出(&X)");
    item(item(menu_.Items(), "视图(&V)"), "行情");
    item(item(menu_.Items(), "特色功能"), "选项");
    bar_ = std::make_unique<EMenuBar>(&menu_);
    ASSERT_TRUE(bar_->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 640, skintest::kBarHeight, host_));
    LoadMenuSkin(*bar_);
    bar_->LayoutItems();
    bar_->Resize(640, skintest::kBarHeight);
    bar_->SetCaptionText("Orvik");
    SetActiveWindow(main_);
  }
  // The closure goes first, since Pump below still dispatches messages and the locals it refers to
  // are gone by then.
  void TearDown() override {
    g_onTick = nullptr;
    if (bar_) {
      // The image handles are read from the bar, so this has to come before the reset.
      for (HBITMAP image : {bar_->m_hLeftImage, bar_->m_hRightImage, bar_->m_hMinImage, bar_->m_hMaxImage,
                            bar_->m_hRestoreImage, bar_->m_hCloseImage})
        DeleteObject(image);
      bar_.reset();
    }
    if (main_) DestroyWindow(main_);
    Pump();
    serverprobe::Close();
    // The two menu colours are process-wide; putting the defaults back keeps this skin's colours
    // out of later tests.
    g_clrMenuDark = kDefaultMenuDark;
    g_clrMenuLight = kDefaultMenuLight;
  }

  platform::testing::TempDir dir_;
  HWND main_ = nullptr, host_ = nullptr;
  // Declared before bar_, which is given its address: members are destroyed in reverse order, so
  // the menu outlives the bar.
  TMainMenu menu_{nullptr};
  std::unique_ptr<EMenuBar> bar_;
};

}  // namespace

TEST_F(SkinnedMenusX11, TheServerShowsTheBarAndTheOpenMenuWithItsSubmenu) {
  // The bar: its gradient reaches the server.
  const int xL = skintest::kLeftWidth - 1, xR = 640 - skintest::kRightWidth;
  std::vector<uint32_t> bar;
  int width = 0, height = 0;
  // Drawing reaches the server asynchronously, so the picture is polled for up to four seconds.
  // Running out of time is no failure here; the expectations after the loop report it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < end) {
    Pump();
    bar = serverprobe::Pixels(main_, width, height);
    if (!bar.empty() && At(bar, width, xL + 1, 0) == skintest::kLeftEnd) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(bar.empty());
  EXPECT_EQ(At(bar, width, xL + 1, 0), skintest::kLeftEnd);
  EXPECT_EQ(At(bar, width, xR - 1, 0), skintest::kRightStart);
  EXPECT_EQ(At(bar, width, 640 - 2 - 8, 15), skintest::kCloseColor);
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(main_, (g_buildFolder / "menu_bar_x11.png").string()));

  // A click on "文件" opens its skinned menu; the pointer opens the submenu.
  HWND top = nullptr, sub = nullptr;
  std::vector<uint32_t> topPixels, subPixels;
  int topWidth = 0, topHeight = 0, subWidth = 0, subHeight = 0;
  int ticks = 0;
  // Runs from the timer while the click below is still being handled. The first tick finds the
  // menu and moves the pointer, later ones wait for the submenu, and EndMenu lets the click
  // return.
  g_onTick = [&] {
    ++ticks;
    if (!top) {
      top = GetCapture();
      if (!IsMenuWindow(top) || !SkinMenus().count(top)) {
        EndMenu();
        return;
      }
      RECT item{};
      GetMenuItemRect(top, SkinMenus().at(top)->menu, 1, &item);
      // GetMenuItemRect answers in screen coordinates, while the injected move is given in the
      // menu window's own.
      POINT p{item.left + 10, item.top + 5};
      ScreenToClient(top, &p);
      platform::InjectMouse(top, WM_MOUSEMOVE, 0, p);
      return;
    }
    for (const auto &entry : SkinMenus())
      if (entry.first != top) sub = entry.first;
    if (sub) {
      topPixels = serverprobe::Pixels(top, topWidth, topHeight);
      subPixels = serverprobe::Pixels(sub, subWidth, subHeight);
      const bool shown = !topPixels.empty() && !subPixels.empty() &&
                         At(topPixels, topWidth, 0, 0) == skintest::kMenuDark &&
                         At(subPixels, subWidth, 0, 0) == skintest::kMenuDark &&
                         At(subPixels, subWidth, 3, 3) == skintest::kMenuDark;
      // With a 30 ms timer, 100 ticks are about three seconds. The screenshot comes before
      // EndMenu, while the menus are still up, and is taken on a timeout too.
      if (shown || ticks > 100) {
        platform::display::SaveScreenScreenshot((g_buildFolder / "skin_popup_menu_x11.png").string());
        EndMenu();
      }
    } else if (ticks > 100) {
      EndMenu();
    }
  };
  // Has to be running before the click, because SendMessageA does not come back until the menu has
  // ended.
  SetTimer(main_, 9, 30, TickProc);
  SendMessageA(bar_->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  KillTimer(main_, 9);
  ASSERT_TRUE(top);
  ASSERT_TRUE(sub);
  ASSERT_FALSE(topPixels.empty());
  ASSERT_FALSE(subPixels.empty());
  EXPECT_EQ(At(topPixels, topWidth, 0, 0), skintest::kMenuDark);
  // Dark at 0, white at 1 and dark again at 3 along the diagonal: a menu filled with the dark
  // colour alone would not pass.
  EXPECT_EQ(At(topPixels, topWidth, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(At(topPixels, topWidth, 3, 3), skintest::kMenuDark);
  EXPECT_EQ(At(subPixels, subWidth, 0, 0), skintest::kMenuDark);
  EXPECT_EQ(At(subPixels, subWidth, 3, 3), skintest::kMenuDark);
  EXPECT_TRUE(SkinMenus().empty());
  EXPECT_TRUE(std::filesystem::exists(g_buildFolder / "skin_popup_menu_x11.png"));
}
