#include "platform/win/UpdateRegion.h"

#include <algorithm>

namespace platform {
namespace {

bool IsEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void UpdateRegion::Add(const RECT &rect) {
  if (IsEmpty(rect)) return;
  if (Empty()) {
    bounds_ = rect;
    return;
  }
  bounds_.left = std::min(bounds_.left, rect.left);
  bounds_.top = std::min(bounds_.top, rect.top);
  bounds_.right = std::max(bounds_.right, rect.right);
  bounds_.bottom = std::max(bounds_.bottom, rect.bottom);
}

void UpdateRegion::Subtract(const RECT &r) {
  if (Empty() || IsEmpty(r)) return;
  RECT &b = bounds_;
  const bool spansX = r.left <= b.left && r.right >= b.right;
  const bool spansY = r.top <= b.top && r.bottom >= b.bottom;
  if (spansX && spansY) {
    Clear();
  } else if (spansY && r.left <= b.left && r.right > b.left) {
    b.left = r.right;
  } else if (spansY && r.right >= b.right && r.left < b.right) {
    b.right = r.left;
  } else if (spansX && r.top <= b.top && r.bottom > b.top) {
    b.top = r.bottom;
  } else if (spansX && r.bottom >= b.bottom && r.top < b.bottom) {
    b.bottom = r.top;
  }
  if (Empty()) Clear();
}

void UpdateRegion::Clip(const RECT &limit) {
  if (Empty()) return;
  bounds_.left = std::max(bounds_.left, limit.left);
  bounds_.top = std::max(bounds_.top, limit.top);
  bounds_.right = std::min(bounds_.right, limit.right);
  bounds_.bottom = std::min(bounds_.bottom, limit.bottom);
  if (Empty()) Clear();
}

}  // namespace platform
