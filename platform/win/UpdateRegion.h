// The part of a window's client area that waits to be painted: a true
// region (a list of rectangles), so that two separate invalidations repaint
// only themselves and not everything between them.
#pragma once

#include "platform/gdi/Region.h"
#include "platform/win/WinTypes.h"

namespace platform {

class UpdateRegion {
 public:
  bool Empty() const { return area_.Empty(); }
  RECT Bounds() const { return area_.Box(); }
  const gdi::Region &Area() const { return area_; }

  void Add(const RECT &rect);
  void Add(const gdi::Region &region);
  void Subtract(const RECT &rect);
  void Subtract(const gdi::Region &region);
  void Clip(const RECT &limit);
  void Clear() { area_ = gdi::Region(); }

 private:
  gdi::Region area_;
};

}  // namespace platform
