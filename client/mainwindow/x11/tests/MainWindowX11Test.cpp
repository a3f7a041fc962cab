// The main window on a real X server (run under xvfb-run): the login
// against the stand-ins shows the main window on the server, and a line
// the stand-ins drop is logged in again by the reconnection.
#include <cstdlib>

#include "controls/Skin.h"
#include "controls/tests/SkinFixture.h"
#include "platform/vcl/ToolBar.h"

#include "mainwindow/tests/FrameFixture.h"
#include "platform/display/Display.h"
#include "platform/display/x11/testing/ServerProbe.h"

using namespace frametest;

namespace {

// Runs the live login of LiveFrame on a real X display and lets the tests read the window back
// from the server through serverprobe. The order in SetUp matters: the X11 display is chosen and
// the probe opened before the base class sets up its frame. Without a usable display the test is
// skipped, not failed, and TearDown then finds no frame to take down.
class MainWindowX11 : public LiveFrame {
 public:
  void SetUp() override {
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!platform::display::Choose(platform::display::Kind::X11)) GTEST_SKIP() << "the X server cannot be reached";
    ASSERT_TRUE(serverprobe::Open());
    LiveFrame::SetUp();
  }
  void TearDown() override {
    // googletest calls TearDown after a skipped SetUp too, so Close also runs when Open was never
    // reached, and frame_ may still be null.
    serverprobe::Close();
    if (frame_) LiveFrame::TearDown();
  }
};

}  // namespace

TEST_F(MainWindowX11, LogsInShowsTheWindowAndLogsInAgainAfterTheLineDrops) {
  ASSERT_EQ(frame_->GetNetClientState(), 3);
  frame_->Show();
  ASSERT_TRUE(PumpUntil([&] { return serverprobe::Shown(frame_->Handle()); }, 5000));
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));

  // With the timer off, the only tick after the drop is the direct Timer1Timer call below.
  frame_->Timer1->SetEnabled(false);
  const uint16_t infoPort = server_.Port(), realPort = real_.Port();
  server_.Stop();
  real_.Stop();
  // Waiting for state 0 first keeps the state 3 of the old login from passing for the new one.
  ASSERT_TRUE(PumpUntil([&] { return frame_->GetNetClientState() == 0; }, 5000));
  ASSERT_TRUE(server_.Start({"127.0.0.1"}, infoPort));
  ASSERT_TRUE(real_.Start({"127.0.0.1"}, realPort));
  frame_->Timer1Timer(frame_->Timer1);
  ASSERT_TRUE(PumpUntil([&] { return frame_->GetNetClientState() == 3 && frame_->ReconnectCounter == 12; }, 10000));
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  EXPECT_EQ(real_.LoginUser(), "alice");
}

namespace {

// The skin of layout 1 with the tool bar's ramp colour and the status bar's
// ends, shown on the server.
class SkinnedMainWindowX11 : public MainWindowX11 {
 public:
  // Used for both ends of the ramp, so the sampled pixel has this colour at whatever height it is
  // taken.
  static constexpr COLORREF kTop = RGB(70, 100, 150);
  void BeforeLogin() override {
    using platform::testing::TempDir;
    TempDir::Write("../cfg/defui.ini", "[UI]\r\nLayout=1\r\nSkin=1\r\n");
    skintest::WriteSkin(1, 1,
                        "[Color]\r\nToolBarTop=" + skintest::Decimal(kTop) +
                            "\r\nToolBarBottom=" + skintest::Decimal(kTop) + "\r\n");
    // The test samples x = 99, the last column of this 100 wide bitmap, and expects the second
    // colour there; likewise the last column of the right one.
    skintest::WriteBitmap("skin/1/1/leftbottom.bmp", 100, 30, RGB(5, 5, 5), RGB(0, 0, 0));
    skintest::WriteBitmap("skin/1/1/rightbottom.bmp", 120, 30, RGB(200, 100, 50), RGB(7, 7, 7));
  }
};

}  // namespace

TEST_F(SkinnedMainWindowX11, TheServerShowsTheSkinnedToolBarAndStatusBar) {
  // Wholly on the 1280 x 1024 screen, so that the server gives its pixels.
  frame_->SetWindowState(wsNormal);
  frame_->SetBounds(0, 0, 1000, 700);
  frame_->Show();
  ASSERT_TRUE(PumpUntil([&] { return serverprobe::Shown(frame_->Handle()); }, 5000));
  // 0x00RRGGBB on the server.
  auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
  // Kept outside the lambda so that a failed wait can print the last colours read.
  uint32_t seen[3] = {};
  int width = 0, height = 0;
  auto pixelsMatch = [&] {
    // The image starts at the window's corner, not at the client area, so a point goes from client
    // to screen and then loses the window's origin: screen (110, 25) in a window at (10, 20) is
    // pixel (100, 5).
    RECT w{};
    GetWindowRect(frame_->Handle(), &w);
    auto at = [&](TWinControl *c, int x, int y) {
      POINT p{x, y};
      ClientToScreen(c->Handle(), &p);
      return POINT{p.x - w.left, p.y - w.top};
    };
    const std::vector<uint32_t> pixels = serverprobe::Pixels(frame_->Handle(), width, height);
    auto pixel = [&](POINT p) {
      // Outside the image the result has its top byte set, which no 0x00RRGGBB colour has, so a
      // missing or small image is a mismatch and is polled again.
      return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height ? pixels[p.y * width + p.x] : 0xFFFFFFFFu;
    };
    seen[0] = pixel(at(frame_->ToolBar1, frame_->ToolBar1->Width() - 2, 1));
    seen[1] = pixel(at(frame_->IndexPanel, 99, 3));
    seen[2] = pixel(at(frame_->ClockPanel, frame_->ClockPanel->Width() - 1, 3));
    return seen[0] == rgb(kTop) && seen[1] == 0 && seen[2] == rgb(RGB(7, 7, 7));
  };
  EXPECT_TRUE(PumpUntil(pixelsMatch, 5000)) << width << " x " << height << std::hex << ": " << seen[0] << " " << seen[1] << " " << seen[2];
}

// On the server too the frame is the window's own: three lines and no
// caption above the menu bar, whatever the activation.
TEST_F(SkinnedMainWindowX11, TheServerShowsTheThreeLineFrameWithoutACaption) {
  frame_->SetWindowState(wsNormal);
  frame_->SetBounds(0, 0, 1000, 700);
  frame_->Show();
  ASSERT_TRUE(PumpUntil([&] { return serverprobe::Shown(frame_->Handle()); }, 5000));
  // A COLORREF has red in its lowest byte, the server in its third: RGB(70, 100, 150) is
  // 0x00966446 here and 0x00466496 there.
  auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
  for (BOOL active : {FALSE, TRUE}) {
    SendMessageA(frame_->Handle(), WM_NCACTIVATE, active, 0);
    uint32_t lines[3] = {}, below = 0;
    auto matches = [&] {
      int width = 0, height = 0;
      const std::vector<uint32_t> pixels = serverprobe::Pixels(frame_->Handle(), width, height);
      // Column 200 and row 8 are read below, so a smaller image would be indexed past its end.
      if (width <= 200 || height <= 8) return false;
      for (int y = 0; y < 3; ++y) lines[y] = pixels[static_cast<size_t>(y * width + 200)];
      below = pixels[static_cast<size_t>(8 * width + 200)];
      for (int y = 0; y < 3; ++y)
        if (lines[y] != rgb(FrameBorderColors[y])) return false;
      return below != rgb(GetSysColor(COLOR_ACTIVECAPTION)) && below != rgb(GetSysColor(COLOR_INACTIVECAPTION));
    };
    EXPECT_TRUE(PumpUntil(matches, 5000)) << "active " << active << std::hex << ": " << lines[0] << " " << lines[1]
                                          << " " << lines[2] << " below " << below;
  }
}
