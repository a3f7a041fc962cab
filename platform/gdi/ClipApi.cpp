// Region objects and the clip region of a context.
#include <algorithm>

#include "platform/gdi/DrawSupport.h"

using namespace platform::gdi;

namespace {

// Accepts corners in either order: (10, 0, 5, 8) becomes left 5, top 0, right 10, bottom 8.
RECT Ordered(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Gives null for a handle that is not a region. The pointer is borrowed, so use it within the call
// and do not store it.
RegionObject *FindRegion(HRGN region) {
  auto o = LookupAs<RegionObject>(AsObject(region));
  return o.get();  // the table keeps it alive
}

// The kind of the clip as it applies to drawing.
int ClipKind(DeviceContext &dc) { return dc.Clip().Kind(); }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<RegionObject>();
  r->region = Region(Ordered(left, top, right, bottom));
  return AsHandle<HRGN>(RegisterObject(r));
}

HRGN CreateRectRgnIndirect(const RECT *rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  RegionObject *r = FindRegion(region);
  if (!r) return FALSE;
  // Replaces the contents of the existing object, so the handle stays the same.
  r->region = Region(Ordered(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  RegionObject *d = FindRegion(dest), *a = FindRegion(src1);
  if (!d || !a) return ERROR;
  // Handled before src2 is looked up, because a copy ignores it and callers may pass null.
  if (mode == RGN_COPY) {
    d->region = a->region;
    return d->region.Kind();
  }
  RegionObject *b = FindRegion(src2);
  if (!b || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  // The destination is assigned only after the combination is done, so it may also be one of the
  // sources.
  d->region = Region::Combine(a->region, b->region, mode);
  return d->region.Kind();
}

int OffsetRgn(HRGN region, int dx, int dy) {
  RegionObject *r = FindRegion(region);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return r->region.Kind();
}

int GetRgnBox(HRGN region, LPRECT box) {
  RegionObject *r = FindRegion(region);
  if (!r || !box) return ERROR;
  *box = r->region.Box();
  return r->region.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  RegionObject *r = FindRegion(region);
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

int SelectClipRgn(HDC dc, HRGN region) {
  DeviceContext *c = LookupDC(dc);
  if (!c) return ERROR;
  // A null region removes the clip that was set. What remains is reported as simple unless nothing
  // can be drawn at all.
  if (!region) {
    c->SetClip(std::nullopt);
    return ClipKind(*c) == NULLREGION ? NULLREGION : SIMPLEREGION;
  }
  RegionObject *r = FindRegion(region);
  if (!r) return ERROR;
  c->SetClip(r->region);
  return ClipKind(*c);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  // Only a copy may come with a null region, so it goes to SelectClipRgn before the null check
  // below.
  if (mode == RGN_COPY) return SelectClipRgn(dc, region);
  DeviceContext *c = LookupDC(dc);
  RegionObject *r = FindRegion(region);
  if (!c || !r || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  // Combines with the current clip, or the default one if none was set. The region is taken in
  // device coordinates, without adding the viewport origin as CombineClipRect does.
  c->SetClip(Region::Combine(c->DeviceClipOrDefault(), r->region, mode));
  return ClipKind(*c);
}

namespace {

int CombineClipRect(HDC dc, int left, int top, int right, int bottom, int mode) {
  DeviceContext *c = LookupDC(dc);
  if (!c) return ERROR;
  // The rectangle comes in logical coordinates while the clip is kept in device ones. With a
  // viewport origin of x = 20, a left edge of 5 becomes 25.
  POINT o = c->State().viewportOrg;
  RECT r = Ordered(left + o.x, top + o.y, right + o.x, bottom + o.y);
  c->SetClip(Region::Combine(c->DeviceClipOrDefault(), Region(r), mode));
  return ClipKind(*c);
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return CombineClipRect(dc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  // RGN_DIFF takes the rectangle out of the clip, where IntersectClipRect keeps only what lies
  // inside it.
  return CombineClipRect(dc, left, top, right, bottom, RGN_DIFF);
}

int GetClipBox(HDC dc, LPRECT box) {
  DeviceContext *c = LookupDC(dc);
  if (!c || !box) return ERROR;
  const Region &clip = c->Clip();
  RECT b = clip.Box();
  // Subtracting the offsets turns the device box back into the caller's logical coordinates.
  int ox = c->OffsetX(), oy = c->OffsetY();
  *box = RECT{b.left - ox, b.top - oy, b.right - ox, b.bottom - oy};
  // Without this, an empty clip would give a box moved by the offsets instead of all zeros.
  if (clip.Empty()) *box = RECT{0, 0, 0, 0};
  return clip.Kind();
}

int GetClipRgn(HDC dc, HRGN region) {
  DeviceContext *c = LookupDC(dc);
  RegionObject *r = FindRegion(region);
  if (!c || !r) return -1;
  // Tells three cases apart: -1 for a bad handle, 0 when no clip has been set, with the caller's
  // region left unchanged, and 1 when the clip was copied into it.
  if (!c->State().clip) return 0;
  r->region = *c->State().clip;
  return 1;
}
