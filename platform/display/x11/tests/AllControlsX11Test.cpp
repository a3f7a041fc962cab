// The form holding every standard control, shown on a real X server: the
// pixels the server has are those the same form has headless. Both back
// ends draw through the same rasterizer into the same kind of surface, so
// the two pictures must match exactly. The headless picture is made by this
// program run again in a process of its own with the headless back end
// (the back end is chosen once per process). Both pictures go next to the
// test program: "all_controls_headless.png" and "all_controls_x11.png".
// Clicks made at the server then work the check box and the combo box.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/x11/testing/ServerProbe.h"
#include "platform/gdi/ImageFile.h"
#include "platform/vcl/tests/AllControlsForm.h"

extern char **environ;

namespace {

constexpr char kPictureVar[] = "VEXON_ALL_CONTROLS_PICTURE";

std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

void PumpFor(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Runs this program again with the headless back end to write the form's
// headless picture to `path`; true when it did.
bool MakeHeadlessPicture(const std::string &path) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("VEXON_DISPLAY=", 0) != 0 && entry.rfind(kPictureVar, 0) != 0) env.push_back(entry);
  }
  env.push_back("VEXON_DISPLAY=headless");
  env.push_back(std::string(kPictureVar) + "=" + path);
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=AllControlsHeadless.*";
  std::string quiet = "--gtest_brief=1";
  char *argv[] = {self.data(), filter.data(), quiet.data(), nullptr};
  std::error_code ec;
  std::filesystem::remove(path, ec);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(path);
}

}  // namespace

// Run only by the test below, in a process of its own.
TEST(AllControlsHeadless, WritesThePicture) {
  const char *path = std::getenv(kPictureVar);
  if (!path) GTEST_SKIP() << "made by AllControlsX11 in a process of its own";
  ASSERT_EQ(platform::display::Current(), platform::display::Kind::Headless);
  allcontrols::Form f;
  allcontrols::Build(f);
  f.form->Show();
  f.form->Repaint();
  PumpFor(2);
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(f.form->Handle(), path));
  delete f.form;
}

TEST(AllControlsX11, TheServerShowsTheHeadlessPixels) {
  if (std::getenv(kPictureVar)) GTEST_SKIP() << "the headless run";
  const char *display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!platform::display::Choose(platform::display::Kind::X11)) GTEST_SKIP() << "the X server cannot be reached";
  ASSERT_TRUE(serverprobe::Open());
  const std::string headlessPath = (ProgramFolder() / "all_controls_headless.png").string();
  const std::string x11Path = (ProgramFolder() / "all_controls_x11.png").string();
  ASSERT_TRUE(MakeHeadlessPicture(headlessPath));
  TBitmap headless;
  ASSERT_TRUE(headless.LoadFromFile(headlessPath));

  allcontrols::Form f;
  allcontrols::Build(f);
  f.form->Show();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!serverprobe::ShownWithFocus(f.form->Handle()) && std::chrono::steady_clock::now() < deadline) PumpFor(1);
  ASSERT_TRUE(serverprobe::ShownWithFocus(f.form->Handle()));
  f.form->Repaint();
  PumpFor(20);  // the surface reaches the server within a few rounds
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = serverprobe::Pixels(f.form->Handle(), width, height);
  ASSERT_EQ(width, headless.Width());
  ASSERT_EQ(height, headless.Height());
  platform::gdi::Surface shown(width, height, 32, true);
  int differ = 0;
  POINT first{-1, -1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t v = pixels[static_cast<size_t>(y) * width + x];
      shown.Put(x, y, v);
      const COLORREF server = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
      if (server != headless.Canvas()->Pixel(x, y) && differ++ == 0) first = POINT{x, y};
    }
  EXPECT_TRUE(platform::SavePngFile(shown, x11Path));
  EXPECT_EQ(differ, 0) << "first at " << first.x << "," << first.y << "; see " << x11Path;

  // Clicks made at the server reach the controls of the form.
  auto until = [](auto done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done() && std::chrono::steady_clock::now() < end) PumpFor(1);
    return done();
  };
  serverprobe::Click(f.check->ClientToScreen(POINT{6, 8}));
  EXPECT_TRUE(until([&] { return f.check->Checked(); }));
  serverprobe::Click(f.combo->ClientToScreen(POINT{10, 10}));
  ASSERT_TRUE(until([&] { return f.combo->DroppedDown(); }));
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  SendMessageA(f.combo->Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_TRUE(until([&] { return serverprobe::Shown(info.hwndList); }));
  POINT item{10, 16 + 8};  // the second row
  ClientToScreen(info.hwndList, &item);
  serverprobe::Click(item);
  EXPECT_TRUE(until([&] { return !f.combo->DroppedDown() && f.combo->Text() == "深圳"; }));
  delete f.form;
  serverprobe::Close();
}
