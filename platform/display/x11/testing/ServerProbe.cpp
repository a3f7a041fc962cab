/*
 * Looks at windows and makes input through an X connection of its own, so what it reports is the
 * state held by the server and not the program's idea of it. Open must have returned true before
 * any query or input. Queries turn the HWND into its X window and ask the server about it; input
 * goes in through XTest and reaches the program as ordinary events. Nothing here waits for the
 * program, so callers pump messages and poll.
 */
#include "platform/display/x11/testing/ServerProbe.h"

#include "platform/display/x11/X11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace serverprobe {
namespace {

Display *g_probe = nullptr;

}  // namespace

bool Open() {
  if (!g_probe) g_probe = XOpenDisplay(nullptr);
  return g_probe != nullptr;
}

void Close() {
  if (g_probe) XCloseDisplay(g_probe);
  // Cleared so that Open can connect again.
  g_probe = nullptr;
}

bool ShownWithFocus(HWND top) {
  const Window w = platform::display::x11::WindowOf(top);
  XWindowAttributes a{};
  if (!w || !XGetWindowAttributes(g_probe, w, &a) || a.map_state != IsViewable) return false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(g_probe, &focus, &revert);
  return focus == w;
}

std::vector<uint32_t> Pixels(HWND top, int &width, int &height) {
  std::vector<uint32_t> out;
  const Window w = platform::display::x11::WindowOf(top);
  XWindowAttributes a{};
  XSync(g_probe, False);
  // XGetImage on an unmapped window is an X error, so the map state is tested first.
  if (!w || !XGetWindowAttributes(g_probe, w, &a) || a.map_state != IsViewable) return out;
  XImage *image = XGetImage(g_probe, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return out;
  // Set only on success; on an empty result the caller's values stay.
  width = a.width;
  height = a.height;
  out.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return out;
}

void Tap(Key key) {
  const KeyCode code = XKeysymToKeycode(g_probe, key == Key::Return ? XK_Return : XK_Escape);
  XTestFakeKeyEvent(g_probe, code, True, 0);
  XTestFakeKeyEvent(g_probe, code, False, 0);
  // Requests wait in Xlib's buffer until flushed.
  XFlush(g_probe);
}

bool Shown(HWND top) {
  const Window w = platform::display::x11::WindowOf(top);
  XWindowAttributes a{};
  return w && XGetWindowAttributes(g_probe, w, &a) && a.map_state == IsViewable;
}

void Click(POINT screen) {
  XTestFakeMotionEvent(g_probe, DefaultScreen(g_probe), screen.x, screen.y, 0);
  XTestFakeButtonEvent(g_probe, 1, True, 0);
  XTestFakeButtonEvent(g_probe, 1, False, 0);
  XFlush(g_probe);
}

}  // namespace serverprobe
