// The part of a window's client area that waits to be painted. For now it is
// kept as the bounding rectangle of everything invalidated; callers go
// through this class only, so that it can become a true region later.
#pragma once

#include "platform/win/WinTypes.h"

namespace platform {

class UpdateRegion {
 public:
  bool Empty() const { return bounds_.right <= bounds_.left || bounds_.bottom <= bounds_.top; }
  RECT Bounds() const { return Empty() ? RECT{0, 0, 0, 0} : bounds_; }

  void Add(const RECT &rect);
  // Removes what can be removed while keeping one rectangle: all of it when
  // the rectangle covers it, else a covered strip along one edge.
  void Subtract(const RECT &rect);
  void Clip(const RECT &limit);
  void Clear() { bounds_ = RECT{0, 0, 0, 0}; }

 private:
  RECT bounds_{0, 0, 0, 0};
};

}  // namespace platform
