// A region as a list of rectangles in bands: rectangles sorted by top, then
// left; the rectangles of one band share top and bottom and do not touch;
// neighbouring bands with equal spans are merged. Right and bottom edges are
// exclusive, as everywhere in the drawing interface.
#pragma once

#include <algorithm>

#include "platform/gdi/RectList.h"
#include "platform/win/WinTypes.h"

namespace platform::gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT &r);

  static Region Combine(const Region &a, const Region &b, int mode);  // RGN_AND, _OR, _XOR, _DIFF

  bool Empty() const { return rects_.empty(); }
  bool IsRect() const { return rects_.size() == 1; }
  const RECT &Box() const { return box_; }
  const RectList &Rects() const { return rects_; }
  int Kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION

  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool operator==(const Region &other) const;

  // Calls f(x0, x1) for each part of the span [x0, x1) of row y inside the
  // region, left to right.
  template <class F>
  void ForEachSpan(int y, int x0, int x1, F &&f) const {
    if (y < box_.top || y >= box_.bottom || x1 <= box_.left || x0 >= box_.right) return;
    auto it = std::upper_bound(rects_.begin(), rects_.end(), y,
                               [](int v, const RECT &r) { return v < r.bottom; });
    for (; it != rects_.end() && it->top <= y; ++it) {
      if (it->left >= x1) break;
      int a = std::max<int>(x0, it->left), b = std::min<int>(x1, it->right);
      if (a < b) f(a, b);
    }
  }

 private:
  void UpdateBox();

  RectList rects_;
  RECT box_{0, 0, 0, 0};
};

bool RectEmpty(const RECT &r);
RECT RectIntersect(const RECT &a, const RECT &b);  // empty results are (0,0,0,0)

}  // namespace platform::gdi
