// A device context: the drawing state (selected objects, colours, modes,
// current position, viewport origin, clip region) over one surface.
//
// Coordinates: logical = what the caller passes; device = logical +
// viewport origin; surface = device + the context's origin on its surface.
// A memory context draws on the bitmap selected into it, with origin (0, 0)
// and no visible region.
//
// Window contexts plug in over the same class. Each top-level window owns a
// Surface (32-bit, top-down) that the display back end shows or writes out
// (SavePngFile of a Surface for a headless screenshot). GetDC, GetWindowDC
// and BeginPaint of a window make a context with CreateSurfaceDC: the
// top-level's surface, the window's client (or whole-window) offset in it
// as the origin, and as the visible region, in surface coordinates, the
// part of the window that its parents and its siblings above it leave
// uncovered; BeginPaint intersects that with the update region. ReleaseDC
// and EndPaint end it with DeleteDC. The clip region the program selects is
// in device coordinates and only ever narrows the visible region, so a
// child window cannot draw over its neighbours.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

class DrawRecorder;

struct DcState {
  std::shared_ptr<PenObject> pen;
  HGDIOBJ penHandle = nullptr;
  std::shared_ptr<BrushObject> brush;
  HGDIOBJ brushHandle = nullptr;
  std::shared_ptr<FontObject> font;
  HGDIOBJ fontHandle = nullptr;
  std::shared_ptr<BitmapObject> bitmap;  // memory contexts only
  HGDIOBJ bitmapHandle = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  POINT viewportOrg{0, 0};
  int64_t styleStep = 0;  // where a styled pen's pattern goes on at the next LineTo
  std::optional<Region> clip;  // device coordinates
};

class DeviceContext : public GdiObject {
 public:
  // A memory context holding the stock 1 x 1 bitmap.
  DeviceContext();
  // A context over part of a surface (window contexts).
  DeviceContext(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible);
  ~DeviceContext() override;

  bool Memory() const { return memory_; }
  DcState &State() { return state_; }
  const DcState &State() const { return state_; }

  // Null for a memory context whose bitmap has no pixels. Whatever reads or
  // writes pixels comes here, so a context whose pixels are made on first
  // use (the screen's) makes them now and not for a context that only
  // measures.
  Surface *Target() const {
    if (makePixels_) MakePixels();
    return surface_.get();
  }
  std::shared_ptr<Surface> TargetRef() const {
    Target();
    return surface_;
  }
  void MakePixelsOnFirstUse(std::function<void(Surface &)> make) { makePixels_ = std::move(make); }

  // Logical to surface coordinates.
  int OffsetX() const { return state_.viewportOrg.x + origin_.x; }
  int OffsetY() const { return state_.viewportOrg.y + origin_.y; }
  POINT Origin() const { return origin_; }

  // The effective clip in surface coordinates: the surface, the visible
  // region and the selected clip region together.
  const Region &Clip();
  void ClipChanged() { clipValid_ = false; }

  // Selection; each returns the previous handle, or null when refused.
  HGDIOBJ SelectPen(HGDIOBJ handle, std::shared_ptr<PenObject> pen);
  HGDIOBJ SelectBrush(HGDIOBJ handle, std::shared_ptr<BrushObject> brush);
  HGDIOBJ SelectFont(HGDIOBJ handle, std::shared_ptr<FontObject> font);
  HGDIOBJ SelectBitmap(HGDIOBJ handle, std::shared_ptr<BitmapObject> bitmap);

  int Save();
  bool Restore(int level);

  // The clip region in device coordinates, or the visible region / whole
  // surface when none is selected: the start for IntersectClipRect and
  // ExcludeClipRect.
  Region DeviceClipOrDefault() const;
  void SetClip(std::optional<Region> clip);

  DrawRecorder *recorder = nullptr;

 private:
  void Release();
  void MakePixels() const;
  void BindBitmap(const std::shared_ptr<BitmapObject> &bitmap);

  bool memory_;
  DcState state_;
  std::vector<DcState> saved_;
  std::shared_ptr<Surface> surface_;
  POINT origin_{0, 0};
  std::optional<Region> visible_;  // surface coordinates
  Region clipCache_;
  bool clipValid_ = false;
  mutable std::function<void(Surface &)> makePixels_;
};

// Makes a context over a surface: the window system's hook for window and
// paint contexts. `visible` (surface coordinates) limits all drawing; none
// means the whole surface. `makePixels`, when given, fills the surface the
// first time the context reads or writes a pixel. DeleteDC releases it.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible,
                    std::function<void(Surface &)> makePixels = {});

}  // namespace platform::gdi
