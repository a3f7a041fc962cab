// Invalidation and validation; WM_PAINT is made from the update regions
// when nothing else is queued, once per window until it is validated, a
// parent before its children.
#include <algorithm>

#include "platform/gdi/GdiObjects.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinTime.h"
#include "platform/win/WindowInternal.h"
#include "platform/win/WindowPaint.h"

namespace platform::windowing {
namespace {

using gdi::Region;

// Even with nothing to draw, BeginPaint must take the update; otherwise TakePaint would produce
// WM_PAINT for this window again and again.
void DefaultPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
}

// The class brush, which may be a system colour index + 1, over the
// part of the client area the context may touch.
LRESULT DefaultErase(HWND hwnd, HDC dc, HBRUSH brush) {
  // 0 tells the sender that the background was not erased.
  if (!brush) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  return 1;
}

// Neither entry is ever null, as SetPaintHandlers puts the default back for a null one;
// DefWindowProcA calls them unchecked.
platform::PaintHandlers g_handlers{DefaultPaint, DefaultErase};

RECT ClientArea(const WindowObject &w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

bool Visible(const WindowObject &w) {
  std::lock_guard lock(TreeMutex());
  return VisibleLocked(w);
}

// Strong references taken under the lock, so the caller can send messages without it while
// children are destroyed or reordered.
std::vector<WindowPtr> Children(const WindowObject &w) {
  std::vector<WindowPtr> list;
  std::lock_guard lock(TreeMutex());
  for (WindowObject *c : w.children) list.push_back(c->shared_from_this());
  return list;
}

bool NeedsPaint(const WindowObject &w) { return !w.update.Empty() || w.framePending || w.internalPaint; }

// Parent before children, going down the whole tree, with visibility and life tested again at each
// window because an earlier WM_PAINT may have changed them.
void PaintNow(WindowObject &w, bool children) {
  if (!w.Alive() || !Visible(w)) return;
  // An internal paint request alone is not sent from here; it waits for TakePaint.
  if (!w.update.Empty() || w.framePending) SendMessageA(w.handle, WM_PAINT, 0, 0);
  if (!children) return;
  for (const WindowPtr &c : Children(w)) PaintNow(*c, true);
}

std::shared_ptr<gdi::RegionObject> RegionOf(HRGN region) {
  return gdi::LookupAs<gdi::RegionObject>(gdi::AsObject(region));
}

}  // namespace

// Keeps queue->paintCount equal to the number of its windows with paintCounted set. It acts only
// on a change, so repeated calls are harmless, but it must follow every change to the update,
// framePending or internalPaint, or TakePaint may miss the window.
void NotePaintState(WindowObject &window) {
  const bool needs = window.Alive() && NeedsPaint(window);
  if (needs == window.paintCounted) return;
  window.paintCounted = needs;
  window.queue->paintCount += needs ? 1 : -1;
}

void ClipUpdateToClient(WindowObject &window) {
  window.update.Clip(ClientArea(window));
  // Without an area left there is no background to erase.
  if (window.update.Empty()) window.erase = false;
  NotePaintState(window);
}

void InvalidateArea(WindowObject &w, const RECT *rect, UINT flags) {
  if (rect) {
    InvalidateRegion(w, Region(*rect), flags);
    return;
  }
  InvalidateRegion(w, Region(ClientArea(w)), flags);
}

// Applies the flags to this window, then hands the part of the area under each child down to it.
// The area is in client coordinates and is cut to the client area first, so nothing outside is
// ever recorded.
void InvalidateRegion(WindowObject &w, const Region &given, UINT flags) {
  if (!Visible(w)) return;  // a hidden window collects no update
  const Region area = Region::Combine(given, Region(ClientArea(w)), RGN_AND);
  if (flags & RDW_INVALIDATE) {
    if (!area.Empty()) {
      w.update.Add(area);
      if (flags & RDW_ERASE) w.erase = true;
    }
    // Outside the test for an empty area: the frame can need drawing when no client pixel does.
    if (flags & RDW_FRAME) w.framePending = true;
  }
  if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  if (flags & RDW_VALIDATE) {
    w.update.Subtract(area);
    // Validating only part keeps the erase request for the rest.
    if (w.update.Empty()) w.erase = false;
    if (flags & RDW_NOFRAME) w.framePending = false;
  }
  if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
  if (flags & RDW_NOERASE) w.erase = false;
  NotePaintState(w);

  // Children share the area unless the parent clips them out of its painting.
  const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
  if (!children) return;
  for (const WindowPtr &c : Children(w)) {
    // c->rect is in this window's client coordinates. For an area of 0 to 100 and a child at 20 to
    // 60 with a border of 2, the overlap 20 to 60 moves by -22 to -2 to 38, and the child's own
    // call cuts it to its client area, 0 to 36.
    Region local = Region::Combine(area, Region(c->rect), RGN_AND);
    if (local.Empty()) continue;
    local.Offset(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
    // RDW_ALLCHILDREN stays in the flags, so it reaches grandchildren even below a child with
    // WS_CLIPCHILDREN.
    InvalidateRegion(*c, local, flags & ~RDW_NOCHILDREN);
  }
}

// Makes the message without clearing anything, so the same window is offered again until
// TakeUpdate or a validation ends its wait. The count lets the usual case, nothing to paint,
// return without a search.
bool TakePaint(MessageQueue &queue, const MessageFilter &filter, MSG *out) {
  if (queue.paintCount <= 0 || !filter.MatchesNumber(WM_PAINT)) return false;
  for (WindowObject *w : queue.windows) {
    if (!w->paintCounted || !Visible(*w)) continue;
    // A parent that waits too paints first: its background goes under the
    // children's pictures.
    WindowObject *first = w;
    {
      // The walk goes right to the top and the last match wins: if the grandparent waits and the
      // parent does not, the grandparent still paints first. Ancestors on another thread's queue
      // are ignored.
      std::lock_guard lock(TreeMutex());
      for (WindowObject *up = w->parent; up; up = up->parent)
        if (up->paintCounted && up->queue.get() == &queue) first = up;
    }
    // A filter for one child may exclude the waiting ancestor; the child is then painted without
    // it.
    if (!filter.MatchesWindow(first->handle)) {
      if (!filter.MatchesWindow(w->handle)) continue;
      first = w;
    }
    *out = MSG{first->handle, WM_PAINT, 0, 0, GetTickCount(), queue.messagePos};
    return true;
  }
  return false;
}

// Hands over the pending state and clears all of it at once, which takes the window off the
// queue's count. What is invalidated during painting starts a new update.
void TakeUpdate(WindowObject &w, Region *update, bool *erase, bool *frame) {
  *update = w.update.Area();
  *erase = w.erase;
  *frame = w.framePending;
  w.update.Clear();
  w.erase = w.framePending = w.internalPaint = false;
  NotePaintState(w);
}

}  // namespace platform::windowing

namespace platform {

using namespace windowing;

bool TakePendingPaint(HWND hwnd, PendingPaint *out) {
  WindowPtr w = Need(hwnd);
  // `out` is checked before TakeUpdate, since an update taken with nowhere to put it would be
  // lost. Only the owning thread may touch these fields.
  if (!w || !out || w->threadId != CurrentThreadId()) return false;
  gdi::Region update;
  bool erase, frame;
  TakeUpdate(*w, &update, &erase, &frame);
  *out = PendingPaint{update.Box(), erase, frame};
  return true;
}

HWND RootWindow(HWND hwnd, POINT *clientOffset) {
  WindowPtr w = Need(hwnd);
  if (!w) return nullptr;
  WindowPtr root;
  {
    std::lock_guard lock(TreeMutex());
    root = RootLocked(*w)->shared_from_this();
  }
  // The offset runs from the root's window corner, not its client area: a client origin at (110,
  // 140) in a root at (100, 100) gives (10, 40).
  if (clientOffset) {
    const POINT client = ClientOriginOnScreen(*w), origin = WindowOriginOnScreen(*root);
    *clientOffset = POINT{client.x - origin.x, client.y - origin.y};
  }
  return root->handle;
}

void SetPaintHandlers(const PaintHandlers &handlers) {
  g_handlers.paint = handlers.paint ? handlers.paint : DefaultPaint;
  g_handlers.eraseBackground = handlers.eraseBackground ? handlers.eraseBackground : DefaultErase;
}

const PaintHandlers &CurrentPaintHandlers() { return g_handlers; }

}  // namespace platform

using namespace platform::windowing;

// A rectangle takes precedence over a region, and with neither the whole client area is meant.
// Invalidation comes first and RDW_UPDATENOW paints afterwards, so the paint covers the new area.
BOOL RedrawWindow(HWND hwnd, const RECT *rect, HRGN region, UINT flags) {
  if (!hwnd) {
    // The whole screen: every top-level window of this thread, the
    // rectangle taken in screen coordinates.
    std::vector<WindowPtr> tops;
    {
      std::lock_guard lock(TreeMutex());
      for (WindowObject *t : TopLevelsLocked())
        if (t->threadId == CurrentThreadId()) tops.push_back(t->shared_from_this());
    }
    for (const WindowPtr &t : tops) {
      RECT local;
      if (rect) {
        const POINT o = ClientOriginOnScreen(*t);
        // Each window needs its own copy: a left edge of 150 on the screen is 40 in a client area
        // that starts at 110.
        local = RECT{rect->left - o.x, rect->top - o.y, rect->right - o.x, rect->bottom - o.y};
      }
      // The handle is not null now, so this goes one level deep only. A window destroyed by an
      // earlier one's painting simply fails there.
      RedrawWindow(t->handle, rect ? &local : nullptr, nullptr, flags);
    }
    return TRUE;
  }
  WindowPtr w = NeedOwn(hwnd);
  if (!w) return FALSE;
  if (rect) {
    InvalidateArea(*w, rect, flags);
  } else if (auto r = region ? RegionOf(region) : nullptr) {
    InvalidateRegion(*w, r->region, flags);
  } else {
    InvalidateArea(*w, nullptr, flags);
  }
  // The affected windows paint before the call returns: children too,
  // unless they were left out.
  if (flags & RDW_UPDATENOW) PaintNow(*w, !(flags & RDW_NOCHILDREN));
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// RDW_NOCHILDREN leaves the children's own updates pending.
BOOL ValidateRect(HWND hwnd, const RECT *rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  // RedrawWindow treats a region it cannot find like none and would take the whole client area, so
  // a bad handle has to be stopped here.
  if (region && !RegionOf(region)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  // As in InvalidateRgn, a bad handle would otherwise validate everything.
  if (region && !RegionOf(region)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT *rect, BOOL) {
  WindowPtr w = Need(hwnd);
  if (!w) return FALSE;
  // Only reports the bounds; the update stays pending.
  if (rect) *rect = w->update.Bounds();
  return !w->update.Empty();
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  WindowPtr w = Need(hwnd);
  auto r = RegionOf(region);
  if (!w || !r) return ERROR;
  // The caller's region gets a copy in client coordinates, and the result says whether it is
  // empty, one rectangle or more complex.
  r->region = w->update.Area();
  return r->region.Kind();
}

BOOL UpdateWindow(HWND hwnd) {
  WindowPtr w = Need(hwnd);
  if (!w) return FALSE;
  // Sends WM_PAINT directly, past the queue and its filter, and only to windows with something to
  // paint.
  if (w->threadId == CurrentThreadId()) PaintNow(*w, true);
  return TRUE;
}
