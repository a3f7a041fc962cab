// Creating, describing and deleting pens, brushes and fonts; the generic
// object calls.
#include <algorithm>
#include <cstring>

#include "platform/gdi/DrawSupport.h"

using namespace platform::gdi;

// A negative width is stored as 0.
HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN pen{static_cast<UINT>(style), POINT{width < 0 ? 0 : width, 0}, color};
  return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN *pen) {
  if (!pen) return nullptr;
  return AsHandle<HPEN>(RegisterObject(std::make_shared<PenObject>(*pen)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH brush{BS_SOLID, color, 0};
  return CreateBrushIndirect(&brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *brush) {
  if (!brush) return nullptr;
  return AsHandle<HBRUSH>(RegisterObject(std::make_shared<BrushObject>(*brush)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with 0 before narrowing: a flag of 256 cast straight to BYTE would become 0.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName) {
    // Cut at a whole GBK character so the name stays valid text.
    size_t n = 0, limit = LF_FACESIZE - 1;
    while (faceName[n] && n < limit) {
      // A byte from 0x81 up takes the next byte with it, unless the string ends there. With 30
      // bytes counted and a limit of 31, a two-byte character would reach 32, so the loop stops at
      // 30.
      size_t step = (static_cast<unsigned char>(faceName[n]) >= 0x81 && faceName[n + 1]) ? 2 : 1;
      if (n + step > limit) break;
      n += step;
    }
    // lf was zeroed and n is at most LF_FACESIZE - 1, so the name is terminated without a further
    // store.
    std::memcpy(lf.lfFaceName, faceName, n);
  }
  return CreateFontIndirectA(&lf);
}

HFONT CreateFontIndirectA(const LOGFONTA *font) {
  if (!font) return nullptr;
  // Works on a copy because the caller's structure is const and its face name may fill the whole
  // array without a terminator.
  LOGFONTA lf = *font;
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  return AsHandle<HFONT>(RegisterObject(std::make_shared<FontObject>(lf)));
}

HGDIOBJ GetStockObject(int index) { return StockObject(index); }

// Stock objects report success but stay registered. Device contexts are refused, and so is a
// bitmap while it is selected into one; other types get no such check here.
BOOL DeleteObject(GdiObjectArg object) {
  std::shared_ptr<GdiObject> o = LookupObject(object.h);
  if (!o) return FALSE;
  if (o->Stock()) return TRUE;
  if (o->Type() == OBJ_DC || o->Type() == OBJ_MEMDC) return FALSE;
  if (o->Type() == OBJ_BITMAP && static_cast<BitmapObject &>(*o).selectedIn) return FALSE;
  return UnregisterObject(object.h) ? TRUE : FALSE;
}

DWORD GetObjectType(GdiObjectArg object) {
  std::shared_ptr<GdiObject> o = LookupObject(object.h);
  return o ? o->Type() : 0;
}

namespace {

// A null buffer asks for the size needed. Otherwise at most size bytes are copied, so a short
// buffer gets the front part of the structure, and a zero or negative size gives 0.
template <class T>
int CopyOut(const T &value, int size, LPVOID buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  int n = std::min<int>(size, static_cast<int>(sizeof(T)));
  if (n <= 0) return 0;
  std::memcpy(buffer, &value, static_cast<size_t>(n));
  return n;
}

}  // namespace

int GetObjectA(GdiObjectArg object, int size, LPVOID buffer) {
  std::shared_ptr<GdiObject> o = LookupObject(object.h);
  if (!o) return 0;
  switch (o->Type()) {
    case OBJ_PEN: return CopyOut(static_cast<PenObject &>(*o).log, size, buffer);
    case OBJ_BRUSH: return CopyOut(static_cast<BrushObject &>(*o).log, size, buffer);
    case OBJ_FONT: return CopyOut(static_cast<FontObject &>(*o).log, size, buffer);
    case OBJ_BITMAP: {
      const BitmapObject &b = static_cast<BitmapObject &>(*o);
      const Surface &s = *b.surface;
      DIBSECTION ds{};
      ds.dsBm.bmWidth = s.Width();
      ds.dsBm.bmHeight = s.Height();
      ds.dsBm.bmWidthBytes = s.Stride();
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(s.BitsPerPixel());
      // The pixel address is given out only for DIB sections; other bitmaps report null.
      ds.dsBm.bmBits = b.dib ? s.Bits() : nullptr;
      // The full DIBSECTION is filled only when the caller's size has room for it; a smaller size
      // gets just the BITMAP part.
      if (b.dib && (size >= static_cast<int>(sizeof(DIBSECTION)) || !buffer)) {
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = s.Width();
        // A negative height marks top-down rows: 480 such rows give -480 here, while bmHeight
        // stays 480.
        ds.dsBmih.biHeight = s.TopDown() ? -s.Height() : s.Height();
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = static_cast<WORD>(s.BitsPerPixel());
        ds.dsBmih.biCompression = BI_RGB;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(s.SizeBytes());
        // A size query answers sizeof(BITMAP) for DIB sections too, so a caller who wants the
        // header must pass sizeof(DIBSECTION) on its own account.
        if (!buffer) return static_cast<int>(sizeof(BITMAP));
        return CopyOut(ds, size, buffer);
      }
      return CopyOut(ds.dsBm, size, buffer);
    }
    default: return 0;
  }
}
