// Making and releasing device contexts, selection, saved states and the
// simple attributes.
#include "platform/gdi/DrawSupport.h"

using namespace platform::gdi;

// The reference context is ignored: the result is always a memory context that starts on the stock
// bitmap, so a caller selects its own bitmap to get a surface of another size.
HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_shared<DeviceContext>();
  return AsHandle<HDC>(RegisterObject(dc));
}

BOOL DeleteDC(HDC dc) {
  // The lookup comes first so that a handle naming no context is refused before anything is
  // unregistered.
  if (!LookupDC(dc)) return FALSE;
  return UnregisterObject(AsObject(dc)) ? TRUE : FALSE;
}

int SaveDC(HDC dc) {
  DeviceContext *c = LookupDC(dc);
  // The answer is the depth of the saved stack after the push, 1 or more, which leaves 0 free to
  // mean failure.
  return c ? c->Save() : 0;
}

BOOL RestoreDC(HDC dc, int level) {
  DeviceContext *c = LookupDC(dc);
  return c && c->Restore(level) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, GdiObjectArg object) {
  DeviceContext *c = LookupDC(dc);
  std::shared_ptr<GdiObject> o = LookupObject(object.h);
  if (!c || !o) return nullptr;
  // The type value alone justifies the static casts below, so each value must stay tied to one
  // class. The context keeps the shared pointer, so an object lives on while it is selected.
  switch (o->Type()) {
    case OBJ_PEN: return c->SelectPen(object.h, std::static_pointer_cast<PenObject>(o));
    case OBJ_BRUSH: return c->SelectBrush(object.h, std::static_pointer_cast<BrushObject>(o));
    case OBJ_FONT: return c->SelectFont(object.h, std::static_pointer_cast<FontObject>(o));
    case OBJ_BITMAP: return c->SelectBitmap(object.h, std::static_pointer_cast<BitmapObject>(o));
    case OBJ_REGION: {
      // Selecting a region selects a copy as the clip region and answers
      // with the kind of region, as Windows does.
      int kind = SelectClipRgn(dc, AsHandle<HRGN>(object.h));
      // ERROR is 0 and would read as a null handle, so a failed region selection goes back as
      // GDI_ERROR.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind == ERROR ? GDI_ERROR : kind));
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  DeviceContext *c = LookupDC(dc);
  if (!c) return nullptr;
  switch (type) {
    case OBJ_PEN: return c->State().penHandle;
    case OBJ_BRUSH: return c->State().brushHandle;
    case OBJ_FONT: return c->State().fontHandle;
    // A window context has no selected bitmap, so it answers null here.
    case OBJ_BITMAP: return c->State().bitmapHandle;
    default: return nullptr;
  }
}

namespace {

// Shared body of the attribute setters. The old value is copied out before the new one is stored,
// and an unknown context gives back the caller's invalid value. On a new context, SetTextColor
// with RGB(255, 0, 0) returns black.
template <class T, class Get, class Set>
T Exchange(HDC dc, T invalid, Get get, Set set) {
  DeviceContext *c = LookupDC(dc);
  if (!c) return invalid;
  T previous = get(c->State());
  set(c->State());
  return previous;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return Exchange<COLORREF>(
      dc, CLR_INVALID, [](DcState &s) { return s.textColor; }, [&](DcState &s) { s.textColor = color; });
}

COLORREF GetTextColor(HDC dc) {
  DeviceContext *c = LookupDC(dc);
  // CLR_INVALID has its top byte set, so it cannot be mistaken for an RGB() colour.
  return c ? c->State().textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return Exchange<COLORREF>(
      dc, CLR_INVALID, [](DcState &s) { return s.bkColor; }, [&](DcState &s) { s.bkColor = color; });
}

COLORREF GetBkColor(HDC dc) {
  DeviceContext *c = LookupDC(dc);
  return c ? c->State().bkColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
  // A refused mode leaves the state as it was. 0 is neither TRANSPARENT nor OPAQUE, so it cannot
  // pass for a previous mode.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Exchange<int>(
      dc, 0, [](DcState &s) { return s.bkMode; }, [&](DcState &s) { s.bkMode = mode; });
}

int GetBkMode(HDC dc) {
  DeviceContext *c = LookupDC(dc);
  return c ? c->State().bkMode : 0;
}

int SetROP2(HDC dc, int mode) {
  // The raster operations run without a gap from R2_BLACK (1) to R2_WHITE (16), so a range check
  // is enough.
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return Exchange<int>(
      dc, 0, [](DcState &s) { return s.rop2; }, [&](DcState &s) { s.rop2 = mode; });
}

int GetROP2(HDC dc) {
  DeviceContext *c = LookupDC(dc);
  return c ? c->State().rop2 : 0;
}

UINT SetTextAlign(HDC dc, UINT align) {
  return Exchange<UINT>(
      dc, GDI_TA_ERROR, [](DcState &s) { return s.textAlign; }, [&](DcState &s) { s.textAlign = align; });
}

UINT GetTextAlign(HDC dc) {
  DeviceContext *c = LookupDC(dc);
  return c ? c->State().textAlign : GDI_TA_ERROR;
}

int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Exchange<int>(
      dc, 0, [](DcState &s) { return s.polyFillMode; }, [&](DcState &s) { s.polyFillMode = mode; });
}

int GetPolyFillMode(HDC dc) {
  DeviceContext *c = LookupDC(dc);
  return c ? c->State().polyFillMode : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Exchange<int>(
      dc, 0, [](DcState &s) { return s.stretchMode; }, [&](DcState &s) { s.stretchMode = mode; });
}

int GetStretchBltMode(HDC dc) {
  DeviceContext *c = LookupDC(dc);
  return c ? c->State().stretchMode : 0;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  DeviceContext *c = LookupDC(dc);
  if (!c) return FALSE;
  if (previous) *previous = c->State().viewportOrg;
  // Both parts are held to 27 bits, as in DrawScope, to keep later coordinate sums within an int.
  c->State().viewportOrg = POINT{DrawScope::Limit(x), DrawScope::Limit(y)};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  DeviceContext *c = LookupDC(dc);
  if (!c) return FALSE;
  POINT &o = c->State().viewportOrg;
  // o refers to the live state, so the old origin must be copied out before the two sums change
  // it.
  if (previous) *previous = o;
  // The sum is made in 64 bits and then limited: 1 + 2147483647 would overflow an int, but here
  // becomes 134217728.
  o.x = DrawScope::Limit(int64_t{o.x} + dx);
  o.y = DrawScope::Limit(int64_t{o.y} + dy);
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
  DeviceContext *c = LookupDC(dc);
  if (!c || !origin) return FALSE;
  *origin = c->State().viewportOrg;
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  DeviceContext *c = LookupDC(dc);
  if (!c) return FALSE;
  if (previous) *previous = c->State().position;
  c->State().position = POINT{x, y};
  // A move starts a new figure, so a styled pen begins its pattern afresh at the next line.
  c->State().styleStep = 0;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) {
  DeviceContext *c = LookupDC(dc);
  if (!c || !position) return FALSE;
  *position = c->State().position;
  return TRUE;
}
