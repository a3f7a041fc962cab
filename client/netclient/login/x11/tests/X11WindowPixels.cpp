/*
 * Reads a window's pixels back from the X server over one connection that the functions share.
 * Open must have succeeded before Read is called; calling it again keeps the connection, and after
 * Close it makes a new one. Read turns the HWND into an X window, checks that it is viewable and
 * copies its image row by row.
 */
#include "client/netclient/login/x11/tests/X11WindowPixels.h"

#include "platform/display/x11/X11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11pixels {
namespace {
Display *g_display = nullptr;
}

bool Open() {
  if (!g_display) g_display = XOpenDisplay(nullptr);
  return g_display != nullptr;
}

void Close() {
  if (g_display) XCloseDisplay(g_display);
  g_display = nullptr;
}

std::vector<uint32_t> Read(HWND top, int &width, int &height) {
  std::vector<uint32_t> out;
  const Window w = platform::display::x11::WindowOf(top);
  XWindowAttributes a{};
  // Waits until the server has handled this connection's earlier requests; False keeps the queued
  // events.
  XSync(g_display, False);
  // XGetImage raises an X error for a window that is not viewable, so the map state is checked
  // first. On this early return width and height keep the caller's values.
  if (!w || !XGetWindowAttributes(g_display, w, &a) || a.map_state != IsViewable) return out;
  XImage *image = XGetImage(g_display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return out;
  width = a.width;
  height = a.height;
  out.reserve(static_cast<size_t>(width) * height);
  // The mask drops whatever lies above the low 24 bits, so callers can compare with plain colour
  // values.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return out;
}

}  // namespace x11pixels
