// The login window on a real X server (run under xvfb-run): the server
// shows its picture, its frame and the status line, and a screenshot is
// written to the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "foundation/UserPath.h"
#include "netclient/NetMessages.h"
#include "netclient/login/TClientRight.h"
#include "platform/display/Display.h"
#include "platform/display/x11/testing/ServerProbe.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"

namespace {

// Taken during static initialization, before a fixture exists, so the screenshot lands in the
// folder the program was started from even if the current folder changes later.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

class LoginWindowX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset and an empty DISPLAY are treated alike. GTEST_SKIP returns from SetUp at once, so
    // nothing below runs without a server.
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!platform::display::Choose(platform::display::Kind::X11)) GTEST_SKIP() << "the X server cannot be reached";
    ASSERT_TRUE(serverprobe::Open());
    std::filesystem::create_directories("../cfg");
    // This folder has to exist before the user's SERVER.INI is written into it further down.
    std::filesystem::create_directories("../user");
    std::strcpy(UserPath, "..\\user\\");
    WritePrivateProfileStringA("RIGHT", "svraddr0", "127.0.0.1", ".\\SERVER.INI");
    WritePrivateProfileStringA("RIGHT", "company0", "甲站", ".\\SERVER.INI");
    WritePrivateProfileStringA("Server", "UserName", "alice", "..\\user\\SERVER.INI");
    // Tested today: no automatic speed test.
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The format gives eight digits, such as 20240320 for 20 March 2024, which fit in 16 bytes
    // with the terminator.
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    WritePrivateProfileStringA("SpeedTest", "LastSpeedTestData", date, ".\\SERVER.INI");
    // The global is swapped for the test's own object and put back in TearDown, so other tests in
    // the program see the one they had.
    saved_ = Application;
    Application = new TApplication(nullptr);
  }
  void TearDown() override {
    serverprobe::Close();
    // TearDown also runs when SetUp skipped or failed early. If Application was null and was not
    // replaced by then, it equals saved_ and nothing is deleted.
    if (Application != saved_) {
      delete Application;
      Application = saved_;
    }
    UserPath[0] = '\0';
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
  // work of both.
  platform::testing::TempDir dir_;
  TApplication *saved_ = nullptr;
};

TEST_F(LoginWindowX11, TheServerShowsTheWindowAndItsStatusLine) {
  TClientRight window(Application, false);
  window.DoCreate();
  window.Show();
  // Sent, not posted: the handler has finished when the call returns, so the status text can be
  // checked without running the message loop.
  SendMessageA(window.Handle(), WM_LOGIN_CONNECTED, 0, 0);
  ASSERT_EQ(window.StatusText(), "提示: 服务器连接中");

  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  // Counts the pure white pixels with x0 <= x < x1 and y0 <= y < y1. It captures by reference and
  // so sees the latest picture; the rectangle must lie inside it.
  auto white = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pixels[static_cast<size_t>(y) * width + x] == 0xFFFFFF;
    return n;
  };
  // The server draws at its own pace, so the picture is polled for up to four seconds. The steady
  // clock keeps the limit right if the system time is changed.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < end) {
    // Messages are handled in each round, since a window that gets no chance to process them would
    // not paint.
    Application->ProcessMessages();
    pixels = serverprobe::Pixels(window.Handle(), width, height);
    if (!pixels.empty() && white(24, 384, 200, 400) > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // These are ASSERTs because the indexing below is only valid for a picture of the expected size.
  ASSERT_FALSE(pixels.empty());
  ASSERT_EQ(width, 730);
  ASSERT_EQ(height, 410);
  // The index is row * width + column: 200 * 730 + 0 = 146000 is the leftmost pixel of row 200,
  // and the next check looks 100 pixels further right.
  EXPECT_EQ(pixels[200 * width + 0], 0x26668Au) << "the frame";
  EXPECT_EQ(pixels[200 * width + 100], 0xFFFFFFu) << "the picture";
  EXPECT_GT(white(24, 384, 200, 400), 10) << "the status text";
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(window.Handle(), (g_buildFolder / "login_x11.png").string()));
}

}  // namespace
