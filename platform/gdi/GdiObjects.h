// GDI objects and their handle table. Pens, brushes, fonts, bitmaps,
// regions and device contexts share one table; a handle stays valid until
// DeleteObject (or DeleteDC). A device context holds its selected objects
// by reference, so an object deleted while selected keeps working for that
// context until it is replaced, and its handle is already gone.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/win/WinGdi.h"

namespace platform::gdi {

class DeviceContext;
struct RealizedFont;

class GdiObject {
 public:
  explicit GdiObject(DWORD type) : type_(type) {}
  virtual ~GdiObject() = default;
  DWORD Type() const { return type_; }
  bool Stock() const { return stock_; }
  void MarkStock() { stock_ = true; }

 private:
  DWORD type_;
  bool stock_ = false;
};

class PenObject : public GdiObject {
 public:
  explicit PenObject(const LOGPEN &pen);
  LOGPEN log;
  int style;  // PS_SOLID .. PS_INSIDEFRAME; styled pens wider than 1 become solid
  int width;  // 1 for the thinnest (widths 0 and 1)
  uint32_t pixel;
  bool Null() const { return style == PS_NULL; }
};

class BrushObject : public GdiObject {
 public:
  explicit BrushObject(const LOGBRUSH &brush);
  LOGBRUSH log;
  uint32_t pixel;
  bool Hollow() const { return log.lbStyle == BS_NULL; }
};

class FontObject : public GdiObject {
 public:
  explicit FontObject(const LOGFONTA &font) : GdiObject(OBJ_FONT), log(font) {}
  LOGFONTA log;
  // The realisation, made at first use and kept with the font, and whether
  // it was made while the test font stood in for every font.
  std::shared_ptr<RealizedFont> realized;
  bool realizedAsTest = false;
};

class BitmapObject : public GdiObject {
 public:
  BitmapObject(std::shared_ptr<Surface> s, bool dibSection)
      : GdiObject(OBJ_BITMAP), surface(std::move(s)), dib(dibSection) {}
  std::shared_ptr<Surface> surface;
  bool dib;
  DeviceContext *selectedIn = nullptr;  // a bitmap is selected into one context at a time
};

class RegionObject : public GdiObject {
 public:
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region region;
};

// Enters an object and returns its handle.
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle);
// Removes the handle; false when it was not open.
bool UnregisterObject(HGDIOBJ handle);

template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(LookupObject(handle));
}
// The device context behind a handle, or null. Valid until DeleteDC.
DeviceContext *LookupDC(HDC dc);

template <class H>
HGDIOBJ AsObject(H handle) {
  return reinterpret_cast<HGDIOBJ>(handle);
}
template <class H>
H AsHandle(HGDIOBJ object) {
  return reinterpret_cast<H>(object);
}

// The stock objects, made on first use; index as for GetStockObject.
HGDIOBJ StockObject(int index);
// The stock 1 x 1 bitmap that a new memory context holds.
HBITMAP StockBitmap();

}  // namespace platform::gdi
