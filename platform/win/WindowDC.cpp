// Device contexts of windows over their top-level window's surface, and the
// paint cycle of BeginPaint and EndPaint.
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

using gdi::Region;

struct DcRecord {
  HWND hwnd;  // null for the screen
  HWND root;
  RECT drawable;  // what the context may touch, root surface coordinates
};

using ContextMap = std::unordered_map<HDC, DcRecord>;

std::mutex g_dcMutex;
ContextMap &Contexts() {
  static auto *map = new ContextMap;
  return *map;
}

// The entries of the last contexts ended, kept for the next ones: a
// repaint then costs no allocation here.
std::vector<ContextMap::node_type> &SpareEntries() {
  static auto *spare = [] {
    auto *v = new std::vector<ContextMap::node_type>;
    v->reserve(16);
    return v;
  }();
  return *spare;
}

// Under g_dcMutex.
void EnterContext(HDC dc, const DcRecord &record) {
  std::vector<ContextMap::node_type> &spare = SpareEntries();
  if (spare.empty()) {
    Contexts()[dc] = record;
    return;
  }
  ContextMap::node_type entry = std::move(spare.back());
  spare.pop_back();
  entry.key() = dc;
  entry.mapped() = record;
  auto placed = Contexts().insert(std::move(entry));
  if (!placed.inserted) placed.position->second = record;
}

// Under g_dcMutex.
void LeaveContext(ContextMap::iterator it) {
  std::vector<ContextMap::node_type> &spare = SpareEntries();
  if (spare.size() < 16)
    spare.push_back(Contexts().extract(it));
  else
    Contexts().erase(it);
}

RECT Offset(const RECT &r, POINT d) { return RECT{r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y}; }

// The window's top-left corner in its top-level window's coordinates.
POINT OriginInRootLocked(const WindowObject &w) {
  POINT p{0, 0};
  for (const WindowObject *x = &w; x->parent; x = x->parent) {
    p.x += x->rect.left;
    p.y += x->rect.top;
    p.x += x->parent->client.left;
    p.y += x->parent->client.top;
  }
  return p;
}

RECT WindowRectInRootLocked(const WindowObject &w) {
  const POINT o = OriginInRootLocked(w);
  return RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

RECT ClientRectInRootLocked(const WindowObject &w) {
  const POINT o = OriginInRootLocked(w);
  return Offset(w.client, o);
}

bool ShownLocked(const WindowObject &w) { return (w.style & WS_VISIBLE) && w.state.load() != WindowState::Gone; }

}  // namespace

// What of a window (its client area, or the whole window) is left visible
// by its parents and the siblings above it, in root surface coordinates;
// with `clipChildren` its visible children are cut out too.
Region VisibleRegionLocked(const WindowObject &w, bool whole, bool clipChildren) {
  if (!VisibleLocked(w)) return Region();
  Region r(whole ? WindowRectInRootLocked(w) : ClientRectInRootLocked(w));
  for (const WindowObject *x = &w; x->parent; x = x->parent) {
    r = Region::Combine(r, Region(ClientRectInRootLocked(*x->parent)), RGN_AND);
    for (const WindowObject *s : x->parent->children) {
      if (s == x) break;  // the rest lie below
      if (ShownLocked(*s)) r = Region::Combine(r, Region(WindowRectInRootLocked(*s)), RGN_DIFF);
    }
    if (r.Empty()) return r;
  }
  if (clipChildren)
    for (const WindowObject *c : w.children)
      if (ShownLocked(*c)) r = Region::Combine(r, Region(WindowRectInRootLocked(*c)), RGN_DIFF);
  return r;
}

namespace {

struct Placement {
  HWND root = nullptr;
  POINT origin{0, 0};  // of the context in root surface coordinates
  Region visible;
};

Placement Place(const WindowObject &w, bool whole, bool clipChildren) {
  std::lock_guard lock(TreeMutex());
  Placement p;
  p.root = RootLocked(const_cast<WindowObject &>(w))->handle;
  const RECT r = whole ? WindowRectInRootLocked(w) : ClientRectInRootLocked(w);
  p.origin = POINT{r.left, r.top};
  p.visible = VisibleRegionLocked(w, whole, clipChildren);
  return p;
}

HDC MakeContext(HWND hwnd, const Placement &p) {
  std::shared_ptr<gdi::Surface> surface = display::WindowSurface(p.root);
  HDC dc = gdi::CreateSurfaceDC(surface, p.origin, p.visible);
  if (!dc) return nullptr;
  std::lock_guard lock(g_dcMutex);
  EnterContext(dc, DcRecord{hwnd, p.root, p.visible.Box()});
  return dc;
}

// Ends a window's context; the part it could touch goes to the screen once
// nothing else waits to be painted.
bool EndContext(HDC dc, HWND expected, bool checkWindow) {
  DcRecord record;
  {
    std::lock_guard lock(g_dcMutex);
    auto it = Contexts().find(dc);
    if (it == Contexts().end() || (checkWindow && it->second.hwnd != expected)) return false;
    record = it->second;
    LeaveContext(it);
  }
  DeleteDC(dc);
  if (!record.root) return true;
  display::Drawn(record.root, record.drawable);
  if (MessageQueue::Current().paintCount <= 0) display::Flush();
  return true;
}

HDC WindowContext(HWND hwnd, bool whole, bool clipChildren, const Region *intersect, const Region *exclude) {
  WindowPtr w = Need(hwnd);
  if (!w) return nullptr;
  Placement p = Place(*w, whole, clipChildren || (!whole && (w->style & WS_CLIPCHILDREN)));
  auto toRoot = [&](const Region &r) {
    Region moved = r;
    moved.Offset(p.origin.x, p.origin.y);
    return moved;
  };
  if (intersect) p.visible = Region::Combine(p.visible, toRoot(*intersect), RGN_AND);
  if (exclude) p.visible = Region::Combine(p.visible, toRoot(*exclude), RGN_DIFF);
  return MakeContext(hwnd, p);
}

}  // namespace
}  // namespace platform::windowing

using namespace platform::windowing;

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    // The screen context reads what is on the screen at its first pixel:
    // the windows composed over the desktop. Most callers only measure text
    // or make compatible objects, and never pay for the composition.
    std::shared_ptr<platform::gdi::Surface> screen = platform::display::ScreenSurface();
    HDC dc = platform::gdi::CreateSurfaceDC(screen, POINT{0, 0}, std::nullopt, [](platform::gdi::Surface &target) {
      if (std::shared_ptr<platform::gdi::Surface> shown = platform::display::ComposeScreen();
          shown && shown->Width() == target.Width() && shown->Height() == target.Height())
        std::memcpy(target.Bits(), shown->Bits(), static_cast<size_t>(target.Stride()) * target.Height());
    });
    if (dc) {
      std::lock_guard lock(g_dcMutex);
      EnterContext(dc, DcRecord{nullptr, nullptr, RECT{0, 0, 0, 0}});
    }
    return dc;
  }
  return WindowContext(hwnd, false, false, nullptr, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(nullptr);
  return WindowContext(hwnd, true, false, nullptr, nullptr);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (!hwnd) return GetDC(nullptr);
  std::shared_ptr<platform::gdi::RegionObject> region;
  if (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) {
    region = platform::gdi::LookupAs<platform::gdi::RegionObject>(platform::gdi::AsObject(clip));
    if (!region && (flags & DCX_INTERSECTRGN)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  const platform::gdi::Region *intersect = (flags & DCX_INTERSECTRGN) && region ? &region->region : nullptr;
  const platform::gdi::Region *exclude = (flags & DCX_EXCLUDERGN) && region ? &region->region : nullptr;
  return WindowContext(hwnd, (flags & DCX_WINDOW) != 0, (flags & DCX_CLIPCHILDREN) != 0, intersect, exclude);
}

int ReleaseDC(HWND hwnd, HDC dc) { return EndContext(dc, hwnd, hwnd != nullptr) ? 1 : 0; }

HWND WindowFromDC(HDC dc) {
  std::lock_guard lock(g_dcMutex);
  auto it = Contexts().find(dc);
  return it == Contexts().end() ? nullptr : it->second.hwnd;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT *paint) {
  WindowPtr w = NeedOwn(hwnd);
  if (!w || !paint) return nullptr;
  platform::gdi::Region update;
  bool erase = false, frame = false;
  TakeUpdate(*w, &update, &erase, &frame);
  if (frame) {
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (!w->Alive()) return nullptr;
  }
  const Placement p = Place(*w, false, (w->style & WS_CLIPCHILDREN) != 0);
  Placement clipped = p;
  platform::gdi::Region moved = update;
  moved.Offset(p.origin.x, p.origin.y);
  clipped.visible = platform::gdi::Region::Combine(p.visible, moved, RGN_AND);
  HDC dc = MakeContext(hwnd, clipped);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = update.Box();
  if (erase && dc) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *paint) {
  if (!paint || !paint->hdc) return FALSE;
  EndContext(paint->hdc, hwnd, false);
  return TRUE;
}

size_t platform::WindowContextsInUse() {
  std::lock_guard lock(g_dcMutex);
  return Contexts().size();
}
