/*
 * Folds each added, subtracted or clipped shape into one stored region of pending paint; the
 * rectangle overloads wrap their argument and forward it.
 */
#include "platform/win/UpdateRegion.h"

#include "platform/win/WinGdi.h"

namespace platform {

void UpdateRegion::Add(const RECT &rect) { Add(gdi::Region(rect)); }

void UpdateRegion::Add(const gdi::Region &region) {
  if (region.Empty()) return;
  // With nothing pending, the new region simply becomes the area.
  area_ = area_.Empty() ? region : gdi::Region::Combine(area_, region, RGN_OR);
}

void UpdateRegion::Subtract(const RECT &rect) { Subtract(gdi::Region(rect)); }

void UpdateRegion::Subtract(const gdi::Region &region) {
  if (area_.Empty() || region.Empty()) return;
  area_ = gdi::Region::Combine(area_, region, RGN_DIFF);
}

void UpdateRegion::Clip(const RECT &limit) {
  if (area_.Empty()) return;
  area_ = gdi::Region::Combine(area_, gdi::Region(limit), RGN_AND);
}

}  // namespace platform
