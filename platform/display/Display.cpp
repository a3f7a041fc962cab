/*
 * Keeps a memory surface for each top-level window, with the rectangle drawn since the last flush,
 * and passes both to a back end when there is one. Drawn grows that rectangle; Flush takes and
 * clears it, then presents the surface. The shared state sits in one State behind a mutex that is
 * not recursive, so calls to the back end are made after it is released. They are made only on the
 * thread that created the back end; on another thread OwnBackend gives null.
 */
#include "platform/display/Display.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/display/Backend.h"
#include "platform/display/InputScript.h"
#include "platform/gdi/ImageFile.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinThread.h"

namespace platform::display {
namespace {

// `dirty` is in surface coordinates; an empty rectangle means that nothing waits to be presented.
struct Entry {
  std::shared_ptr<gdi::Surface> surface;
  RECT dirty{0, 0, 0, 0};
};

struct State {
  std::mutex mutex;
  bool chosen = false;
  Kind kind = Kind::Headless;
  std::unique_ptr<Backend> backend;
  // Has a meaning only while `backend` is set.
  DWORD backendThread = 0;
  std::unordered_map<HWND, Entry> surfaces;
  std::shared_ptr<gdi::Surface> screen;
  bool workAreaSet = false;
  RECT workArea{0, 0, 0, 0};
};

State &TheState() {
  static State *state = new State;  // windows may go during exit, after statics
  return *state;
}

// Right and bottom are exclusive, so {5, 5, 5, 9} is empty, as is a rectangle with its edges
// swapped.
bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

// The bounding box of both. Empty inputs are passed over first, because the {0, 0, 0, 0} of a
// flushed entry would otherwise stretch {10, 10, 20, 20} to {0, 0, 20, 20}.
RECT Union(const RECT &a, const RECT &b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// A non-empty VEXON_DISPLAY settles it, and any value but exactly "x11" means headless. VEXON_TEST
// counts by being present, even when empty.
Kind FromEnvironment() {
  const char *setting = std::getenv("VEXON_DISPLAY");
  if (setting && *setting) return std::strcmp(setting, "x11") == 0 ? Kind::X11 : Kind::Headless;
  if (std::getenv("VEXON_TEST")) return Kind::Headless;
  const char *display = std::getenv("DISPLAY");
  return display && *display ? Kind::X11 : Kind::Headless;
}

// Makes the choice once; the X11 back end belongs to the calling thread.
void EnsureChosen(State &s, std::unique_lock<std::mutex> &lock, std::optional<Kind> wanted) {
  // Without a wanted kind the first choice stands; a kind given through Choose gets past this and
  // can replace it.
  if (s.chosen && !wanted) return;
  const Kind kind = wanted ? *wanted : FromEnvironment();
  s.chosen = true;
  if (kind == Kind::Headless) {
    s.backend.reset();
    s.kind = Kind::Headless;
    return;
  }
  if (s.kind == Kind::X11 && s.backend) return;
  // A function here that locks the mutex, such as SetWorkArea, would deadlock if it were called
  // while the back end is being made. `s` may change meanwhile.
  lock.unlock();
  std::unique_ptr<Backend> backend = MakeX11Backend();
  lock.lock();
  if (backend) {
    s.backend = std::move(backend);
    s.backendThread = GetCurrentThreadId();
    s.kind = Kind::X11;
  } else {
    // `chosen` stays true, so Current does not try the X server again; only another
    // Choose(Kind::X11) does.
    s.kind = Kind::Headless;
  }
}

// The back end when the calling thread owns it. The choice is made when a
// window is first shown (on the thread that runs the windows), not by a
// worker that happens to release a screen context first.
Backend *OwnBackend(bool choose = false) {
  State &s = TheState();
  std::unique_lock lock(s.mutex);
  if (choose) EnsureChosen(s, lock, std::nullopt);
  if (!s.backend || s.backendThread != GetCurrentThreadId()) return nullptr;
  return s.backend.get();
}

}  // namespace

Kind Current() {
  State &s = TheState();
  std::unique_lock lock(s.mutex);
  EnsureChosen(s, lock, std::nullopt);
  return s.kind;
}

bool Choose(Kind kind) {
  State &s = TheState();
  std::unique_lock lock(s.mutex);
  EnsureChosen(s, lock, kind);
  return s.kind == kind;
}

std::shared_ptr<gdi::Surface> WindowSurface(HWND top) {
  RECT r;
  if (!GetWindowRect(top, &r)) return nullptr;
  const int width = r.right - r.left, height = r.bottom - r.top;
  State &s = TheState();
  std::lock_guard lock(s.mutex);
  Entry &e = s.surfaces[top];
  // Sizes are compared after raising them to 1, so a 0 x 0 window matches its 1 x 1 surface and
  // does not get a new one at each call.
  if (e.surface && e.surface->Width() == std::max(width, 1) && e.surface->Height() == std::max(height, 1))
    return e.surface;
  // An empty window still gets one pixel, so that its contexts stay usable.
  auto fresh = std::make_shared<gdi::Surface>(std::max(width, 1), std::max(height, 1), 32, true);
  // When the new surface cannot be made, the caller keeps the old one, which is null for a window
  // seen for the first time.
  if (!fresh->Valid()) return e.surface;
  if (e.surface) {
    // Only the overlap is kept: from 200 x 100 to 300 x 80, the top left 200 x 80 pixels are
    // copied, at 4 bytes each.
    const int w = std::min(fresh->Width(), e.surface->Width()), h = std::min(fresh->Height(), e.surface->Height());
    for (int y = 0; y < h; ++y) std::memcpy(fresh->Row(y), e.surface->Row(y), static_cast<size_t>(w) * 4);
  }
  e.surface = std::move(fresh);
  // The back end has shown nothing of the new surface yet, so all of it is due, not just what is
  // drawn next.
  e.dirty = RECT{0, 0, e.surface->Width(), e.surface->Height()};
  return e.surface;
}

std::shared_ptr<gdi::Surface> ScreenSurface() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  State &s = TheState();
  std::lock_guard lock(s.mutex);
  if (!s.screen || s.screen->Width() != width || s.screen->Height() != height)
    s.screen = std::make_shared<gdi::Surface>(width, height, 32, true);
  return s.screen;
}

void Drawn(HWND top, const RECT &area) {
  if (Empty(area)) return;
  State &s = TheState();
  std::lock_guard lock(s.mutex);
  auto it = s.surfaces.find(top);
  // No entry is made here, so drawing that ends after TopLevelDestroyed does not bring the
  // window's entry back.
  if (it == s.surfaces.end()) return;
  it->second.dirty = Union(it->second.dirty, area);
}

void Flush() {
  Backend *backend = OwnBackend();
  if (!backend) {
    // Headless: the surfaces are the picture; nothing waits to be shown.
    State &s = TheState();
    std::lock_guard lock(s.mutex);
    for (auto &[top, e] : s.surfaces) e.dirty = RECT{0, 0, 0, 0};
    return;
  }
  // Holds shared ownership, so a surface that is replaced or erased during Present lives until the
  // loop ends.
  std::vector<std::pair<HWND, std::pair<std::shared_ptr<gdi::Surface>, RECT>>> due;
  {
    State &s = TheState();
    std::lock_guard lock(s.mutex);
    for (auto &[top, e] : s.surfaces) {
      if (Empty(e.dirty) || !e.surface) continue;
      due.push_back({top, {e.surface, e.dirty}});
      e.dirty = RECT{0, 0, 0, 0};
    }
  }
  for (const auto &[top, item] : due) backend->Present(top, *item.first, item.second);
}

void TopLevelChanged(HWND top) {
  if (Backend *backend = OwnBackend(true)) backend->Changed(top);
  // A run without a screen may be driven by a script from its first window on.
  StartInputScriptOnce();
}

void TopLevelDestroyed(HWND top) {
  if (Backend *backend = OwnBackend()) backend->Destroyed(top);
  State &s = TheState();
  std::lock_guard lock(s.mutex);
  s.surfaces.erase(top);
}

void TopLevelActivated(HWND top) {
  if (Backend *backend = OwnBackend()) backend->Activated(top);
}

void CursorChanged(HCURSOR cursor) {
  if (Backend *backend = OwnBackend()) backend->CursorChanged(cursor);
}

void CursorMoved(POINT screen) {
  if (Backend *backend = OwnBackend()) backend->CursorMoved(screen);
}

RECT WorkArea() {
  State &s = TheState();
  {
    std::lock_guard lock(s.mutex);
    if (s.workAreaSet) return s.workArea;
  }
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void SetWorkArea(const RECT &area) {
  State &s = TheState();
  std::lock_guard lock(s.mutex);
  // An empty area lifts the setting, and WorkArea reports the whole screen again.
  s.workAreaSet = !Empty(area);
  s.workArea = area;
}

}  // namespace platform::display
