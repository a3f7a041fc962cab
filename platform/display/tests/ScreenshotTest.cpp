/*
 * Checks what the display layer draws, by reading single pixels from its surfaces and comparing
 * them with system colours or with other surfaces. The first test paints one scene, samples its
 * frame, caption and child window, then saves it as PNG and compares the reloaded picture pixel by
 * pixel. The second composes the whole screen from two overlapping scenes and repeats this after
 * each change of order or visibility. Both pump messages after creating their scenes and before
 * they read pixels.
 */
#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/display/tests/Scene.h"
#include "platform/gdi/ImageFile.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WindowPaint.h"

namespace {

// The pixels of a bitmap, rows top-down, as 0x00RRGGBB values.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int width, int height) {
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  BITMAPINFO info{};
  // The negative height asks GDI for top-down rows, the order in which the other overload walks a
  // surface; a positive one would return the picture upside down.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDIBits(dc, bitmap, 0, height, out.data(), &info, DIB_RGB_COLORS), height);
  DeleteDC(dc);
  // The fourth byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared before values are
  // compared.
  for (uint32_t &p : out) p &= 0xFFFFFF;
  return out;
}

std::vector<uint32_t> Pixels(const platform::gdi::Surface &s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) out.push_back(s.Get(x, y));
  return out;
}

TEST(Screenshot, WindowWithChildrenPaintsAndItsPngHoldsTheSamePixels) {
  platform::gdi::ScopedTestFont font;
  platform::testing::TempDir dir;
  ASSERT_TRUE(platform::display::Choose(platform::display::Kind::Headless));
  scene::Scene s;
  scene::Scene::Pump();
  auto surface = platform::display::WindowSurface(s.top);
  ASSERT_TRUE(surface);
  ASSERT_EQ(surface->Width(), 240);
  // Caption, face, the children's frames and content are all there.
  EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(0, 0)), GetSysColor(COLOR_3DLIGHT));  // the dialog frame
  EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(1, 1)), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(3, 8)), GetSysColor(COLOR_ACTIVECAPTION));
  POINT origin{0, 0};
  // Fills origin with the child's place inside the top-level window, so the samples below can be
  // given relative to the child.
  ASSERT_EQ(platform::RootWindow(s.text, &origin), s.top);
  EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(origin.x + 10, origin.y + 10)), RGB(200, 30, 30));
  EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(origin.x - 1, origin.y - 1)), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(origin.x + 100, origin.y + 30)), GetSysColor(COLOR_BTNFACE));

  ASSERT_TRUE(platform::display::SaveWindowScreenshot(s.text, "..\\shot.png"));  // any window: its top-level's picture
  HBITMAP png = platform::LoadPngFile("..\\shot.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(Pixels(png, 240, 160), Pixels(*surface));
  DeleteObject(png);
}

TEST(Screenshot, ScreenShowsTheWindowsInZOrder) {
  platform::testing::TempDir dir;
  scene::Scene below({0, 0});
  scene::Scene above({100, 50});
  scene::Scene::Pump();
  auto screen = platform::display::ComposeScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->Width(), GetSystemMetrics(SM_CXSCREEN));
  auto a = platform::display::WindowSurface(above.top), b = platform::display::WindowSurface(below.top);
  // The upper scene starts at (100, 50), so screen point (120, 70) is its own point (20, 20).
  EXPECT_EQ(screen->Get(120, 70), a->Get(20, 20));  // where they overlap, the upper one
  EXPECT_EQ(screen->Get(5, 5), b->Get(5, 5));
  EXPECT_EQ(platform::gdi::PixelToColor(screen->Get(400, 300)), GetSysColor(COLOR_BACKGROUND));
  // SWP_NOMOVE and SWP_NOSIZE make the four zeros ignored; only the z-order changes.
  SetWindowPos(below.top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  screen = platform::display::ComposeScreen();
  EXPECT_EQ(screen->Get(120, 70), b->Get(120, 70));
  ShowWindow(below.top, SW_HIDE);
  screen = platform::display::ComposeScreen();
  // The other scene starts at (100, 50) and doesn't reach (5, 5), so hiding this one bares the
  // background.
  EXPECT_EQ(screen->Get(5, 5), platform::gdi::ColorToPixel(GetSysColor(COLOR_BACKGROUND)));
  ASSERT_TRUE(platform::display::SaveScreenScreenshot("screen.png"));
  HBITMAP png = platform::LoadPngFile("screen.png");
  ASSERT_NE(png, nullptr);
  DeleteObject(png);
}

}  // namespace
