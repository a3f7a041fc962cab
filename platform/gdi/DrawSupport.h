// What every drawing call starts with: the context, its surface and clip,
// and the recording hook.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/Raster.h"

namespace platform::gdi {

class DrawScope {
 public:
  explicit DrawScope(HDC dc) : handle_(dc), dc_(LookupDC(dc)) {
    if (dc_ && dc_->Target() && dc_->Target()->Valid()) raster_.emplace(*dc_->Target(), dc_->Clip());
  }
  // A context was found; drawing may still have no pixels to go to.
  bool Found() const { return dc_ != nullptr; }
  bool CanDraw() const { return raster_.has_value(); }
  HDC Handle() const { return handle_; }
  DeviceContext &Dc() { return *dc_; }
  Raster &R() { return *raster_; }
  // Logical to surface coordinates, held to 27 bits as Windows holds them,
  // so that no later sum can overflow.
  int X(int x) const { return Limit(int64_t{x} + dc_->OffsetX()); }
  int Y(int y) const { return Limit(int64_t{y} + dc_->OffsetY()); }
  static int Limit(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 27), 1 << 27)); }

 private:
  HDC handle_;
  DeviceContext *dc_;
  std::optional<Raster> raster_;
};

// The recorder that listens to a context, or null (the common case).
DrawRecorder *ActiveRecorder(DeviceContext &dc);
// Fills the context's state into the record and appends it.
void AddRecord(DrawRecorder &recorder, DeviceContext &dc, HDC handle, DrawRecord record);

inline RECT PointsBox(const POINT *points, int count) {
  if (count <= 0) return RECT{0, 0, 0, 0};
  RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x);
    r.bottom = std::max(r.bottom, points[i].y);
  }
  return r;
}

}  // namespace platform::gdi

namespace platform::gdi {

// A brush argument: a brush handle, or a system colour index + 1 as
// FillRect takes it. Null when neither.
std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush);

}  // namespace platform::gdi
