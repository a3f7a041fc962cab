// Screenshots: a window's own surface, or the screen composited from the
// visible top-level windows in z-order.
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/Raster.h"
#include "platform/win/WinGdi.h"

namespace platform::display {
namespace {

// TRUE keeps the enumeration going, so that the list gets every window it offers.
BOOL CALLBACK CollectTop(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND> *>(list)->push_back(hwnd);
  return TRUE;
}

std::atomic<int> compositions{0};

}  // namespace

int ScreenCompositions() { return compositions.load(); }

// Builds a new surface at each call: the desktop colour first, then the windows over it. Null when
// that surface cannot be made.
std::shared_ptr<gdi::Surface> ComposeScreen() {
  ++compositions;
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  auto screen = std::make_shared<gdi::Surface>(width, height, 32, true);
  if (!screen->Valid()) return nullptr;
  const uint32_t desktop = gdi::ColorToPixel(GetSysColor(COLOR_BACKGROUND));
  for (int y = 0; y < height; ++y) {
    gdi::FillPixels32(reinterpret_cast<uint32_t *>(screen->Row(y)), static_cast<size_t>(width), desktop);
  }
  std::vector<HWND> tops;  // topmost first
  EnumChildWindows(nullptr, CollectTop, reinterpret_cast<LPARAM>(&tops));
  // Goes from the bottom window up, so that higher windows overwrite the lower ones they cover.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (!IsWindowVisible(*it) || IsIconic(*it)) continue;
    RECT r;
    GetWindowRect(*it, &r);
    std::shared_ptr<gdi::Surface> s = WindowSurface(*it);
    if (!s) continue;
    // Clips to the screen. A 300 wide window at left -30 gets x0 = 0 and x1 = 270, and its rows
    // are read from column 30.
    const int x0 = std::max<int>(r.left, 0), x1 = std::min<int>(r.left + s->Width(), width);
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.top + s->Height(), height); ++y) {
      // A window wholly to one side of the screen has no columns left; a negative count cast to
      // size_t would be a huge copy.
      if (x0 >= x1) break;
      std::memcpy(screen->Row(y) + x0 * 4, s->Row(y - r.top) + (x0 - r.left) * 4, static_cast<size_t>(x1 - x0) * 4);
    }
  }
  return screen;
}

bool SaveWindowScreenshot(HWND top, std::string_view path) {
  // A child's handle works too: the picture is that of its top-level window.
  std::shared_ptr<gdi::Surface> s = IsWindow(top) ? WindowSurface(GetAncestor(top, GA_ROOT)) : nullptr;
  return s && SavePngFile(*s, path);
}

bool SaveScreenScreenshot(std::string_view path) {
  std::shared_ptr<gdi::Surface> s = ComposeScreen();
  return s && SavePngFile(*s, path);
}

}  // namespace platform::display
