// Invalidation and validation; WM_PAINT is made from the update regions
// when nothing else is queued, once per window until it is validated.
#include <algorithm>

#include "platform/win/WinTime.h"
#include "platform/win/WindowInternal.h"
#include "platform/win/WindowPaint.h"

namespace platform::windowing {
namespace {

void DefaultPaint(HWND hwnd) {
  platform::PendingPaint scratch;
  platform::TakePendingPaint(hwnd, &scratch);
}

LRESULT DefaultErase(HWND, HDC, HBRUSH brush) { return brush ? 1 : 0; }

platform::PaintHandlers g_handlers{DefaultPaint, DefaultErase};

RECT ClientArea(const WindowObject &w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

RECT Intersect(const RECT &a, const RECT &b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool Visible(const WindowObject &w) {
  std::lock_guard lock(TreeMutex());
  return VisibleLocked(w);
}

std::vector<WindowPtr> Children(const WindowObject &w) {
  std::vector<WindowPtr> list;
  std::lock_guard lock(TreeMutex());
  for (WindowObject *c : w.children) list.push_back(c->shared_from_this());
  return list;
}

void PaintNow(WindowObject &w, bool children) {
  if (!w.Alive() || !Visible(w)) return;
  if (!w.update.Empty() || w.framePending) SendMessageA(w.handle, WM_PAINT, 0, 0);
  if (!children) return;
  for (const WindowPtr &c : Children(w)) PaintNow(*c, true);
}

}  // namespace

void NotePaintState(WindowObject &window) {
  const bool needs = window.Alive() && (!window.update.Empty() || window.internalPaint || window.framePending);
  if (needs == window.paintCounted) return;
  window.paintCounted = needs;
  window.queue->paintCount += needs ? 1 : -1;
}

void ClipUpdateToClient(WindowObject &window) {
  window.update.Clip(ClientArea(window));
  if (window.update.Empty()) window.erase = false;
  NotePaintState(window);
}

void InvalidateArea(WindowObject &w, const RECT *rect, UINT flags) {
  if (!Visible(w)) return;  // a hidden window collects no update
  const RECT area = rect ? Intersect(*rect, ClientArea(w)) : ClientArea(w);
  if (flags & RDW_INVALIDATE) {
    if (area.right > area.left && area.bottom > area.top) {
      w.update.Add(area);
      if (flags & RDW_ERASE) w.erase = true;
    }
    if (flags & RDW_FRAME) w.framePending = true;
  }
  if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  if (flags & RDW_VALIDATE) {
    w.update.Subtract(area);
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
    RECT local = Intersect(area, c->rect);
    if (local.right <= local.left || local.bottom <= local.top) continue;
    const int dx = c->rect.left + c->client.left, dy = c->rect.top + c->client.top;
    local = RECT{local.left - dx, local.top - dy, local.right - dx, local.bottom - dy};
    InvalidateArea(*c, &local, flags & ~RDW_NOCHILDREN);
  }
}

bool TakePaint(MessageQueue &queue, const MessageFilter &filter, MSG *out) {
  if (queue.paintCount <= 0 || !filter.MatchesNumber(WM_PAINT)) return false;
  for (WindowObject *w : queue.windows) {
    if (!w->paintCounted || !Visible(*w) || !filter.MatchesWindow(w->handle)) continue;
    *out = MSG{w->handle, WM_PAINT, 0, 0, GetTickCount(), queue.messagePos};
    return true;
  }
  return false;
}

}  // namespace platform::windowing

namespace platform {

using namespace windowing;

bool TakePendingPaint(HWND hwnd, PendingPaint *out) {
  WindowPtr w = Need(hwnd);
  if (!w || !out || w->threadId != CurrentThreadId()) return false;
  *out = PendingPaint{w->update.Bounds(), w->erase, w->framePending};
  w->update.Clear();
  w->erase = w->framePending = w->internalPaint = false;
  NotePaintState(*w);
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

BOOL RedrawWindow(HWND hwnd, const RECT *rect, HRGN, UINT flags) {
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
        local = RECT{rect->left - o.x, rect->top - o.y, rect->right - o.x, rect->bottom - o.y};
      }
      RedrawWindow(t->handle, rect ? &local : nullptr, nullptr, flags);
    }
    return TRUE;
  }
  WindowPtr w = NeedOwn(hwnd);
  if (!w) return FALSE;
  InvalidateArea(*w, rect, flags);
  if (flags & RDW_UPDATENOW) PaintNow(*w, (flags & RDW_ALLCHILDREN) != 0);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT *rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT *rect, BOOL) {
  WindowPtr w = Need(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update.Bounds();
  return !w->update.Empty();
}

BOOL UpdateWindow(HWND hwnd) {
  WindowPtr w = Need(hwnd);
  if (!w) return FALSE;
  if (w->threadId == CurrentThreadId()) PaintNow(*w, false);
  return TRUE;
}
