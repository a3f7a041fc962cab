/*
 * Builds, moves and combines regions kept as sorted bands of rectangles. Combine sweeps down over
 * the horizontal edges of both inputs: for each band BandSpans picks out the column spans,
 * CombineSpans applies the mode, and the result is appended or merged into the band above. Each
 * change to rects_ ends in UpdateBox, because ForEachSpan, and Contains through it, rejects by
 * box_ before searching the list.
 */
#include "platform/gdi/Region.h"

#include <vector>

#include "platform/win/WinGdi.h"

namespace platform::gdi {

bool RectEmpty(const RECT &r) { return r.left >= r.right || r.top >= r.bottom; }

RECT RectIntersect(const RECT &a, const RECT &b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles that miss each other give crossed edges: columns [0, 10) and [20, 30) yield left
  // 20, right 10.
  if (RectEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

Region::Region(const RECT &r) {
  if (!RectEmpty(r)) rects_.push_back(r);
  UpdateBox();
}

int Region::Kind() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::UpdateBox() {
  if (rects_.empty()) {
    box_ = RECT{0, 0, 0, 0};
    return;
  }
  // Bands are sorted by top, so the first rectangle already has the smallest top and the loop
  // leaves it alone.
  box_ = rects_.front();
  for (const RECT &r : rects_) {
    box_.left = std::min(box_.left, r.left);
    box_.right = std::max(box_.right, r.right);
    box_.bottom = std::max(box_.bottom, r.bottom);
  }
}

void Region::Offset(int dx, int dy) {
  for (RECT &r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  UpdateBox();
}

bool Region::Contains(int x, int y) const {
  bool found = false;
  ForEachSpan(y, x, x + 1, [&](int, int) { found = true; });
  return found;
}

// Comparing lists is enough because merged bands and joined spans give one area one list.
bool Region::operator==(const Region &other) const {
  if (rects_.size() != other.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const RECT &a = rects_[i], &b = other.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

namespace {

struct Interval {
  LONG a, b;
};

// The spans of a banded region over the band [y0, y1); every band of the
// region either covers it whole or misses it, because y0 and y1 come from
// the region's own edges.
void BandSpans(const RectList &rects, LONG y0, std::vector<Interval> &out) {
  out.clear();
  for (const RECT &r : rects) {
    if (r.top > y0) break;
    if (r.bottom > y0) out.push_back({r.left, r.right});
  }
}

bool Keep(int mode, bool inA, bool inB) {
  switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return false;
  }
}

// Cuts the row at every edge of a and b and decides piece by piece. With a = [0, 10) and b = [5,
// 15), XOR keeps [0, 5) and [10, 15); OR keeps all three pieces, joined to [0, 15). `out` is
// cleared first, so it must not be one of the inputs.
void CombineSpans(const std::vector<Interval> &a, const std::vector<Interval> &b, int mode,
                  std::vector<Interval> &out) {
  out.clear();
  // Reused: regions are combined for every context and clipped text.
  thread_local std::vector<LONG> xs;
  xs.clear();
  for (const Interval &i : a) xs.insert(xs.end(), {i.a, i.b});
  for (const Interval &i : b) xs.insert(xs.end(), {i.a, i.b});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    LONG x0 = xs[k], x1 = xs[k + 1];
    while (ia < a.size() && a[ia].b <= x0) ++ia;
    while (ib < b.size() && b[ib].b <= x0) ++ib;
    bool inA = ia < a.size() && a[ia].a <= x0;
    bool inB = ib < b.size() && b[ib].a <= x0;
    if (!Keep(mode, inA, inB)) continue;
    // Joining pieces that touch keeps the rule that rectangles of one band do not touch.
    if (!out.empty() && out.back().b == x0)
      out.back().b = x1;
    else
      out.push_back({x0, x1});
  }
}

}  // namespace

Region Region::Combine(const Region &a, const Region &b, int mode) {
  // Two rectangles that meet in one: the common case of clipping.
  if (mode == RGN_AND && a.IsRect() && b.IsRect()) return Region(RectIntersect(a.box_, b.box_));
  // Just for RGN_AND: the other modes may still have to return the non-empty side.
  if (mode == RGN_AND && (a.Empty() || b.Empty())) return Region();

  thread_local std::vector<LONG> ys;
  thread_local std::vector<Interval> sa, sb, spans, previous;
  ys.clear();
  previous.clear();
  for (const RECT &r : a.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECT &r : b.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region result;
  size_t previousStart = 0;
  LONG previousBottom = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    LONG y0 = ys[k], y1 = ys[k + 1];
    BandSpans(a.rects_, y0, sa);
    BandSpans(b.rects_, y0, sb);
    CombineSpans(sa, sb, mode, spans);
    // previousBottom stays behind here, so bands on either side of a gap are not merged even when
    // their spans are equal.
    if (spans.empty()) continue;
    bool same = !previous.empty() && previousBottom == y0 && previous.size() == spans.size() &&
                std::equal(spans.begin(), spans.end(), previous.begin(),
                           [](const Interval &p, const Interval &q) { return p.a == q.a && p.b == q.b; });
    if (same) {
      // The rectangles from previousStart on are the last band; moving their bottom down absorbs
      // this one.
      for (size_t i = previousStart; i < result.rects_.size(); ++i) result.rects_[i].bottom = y1;
    } else {
      previousStart = result.rects_.size();
      for (const Interval &s : spans) result.rects_.push_back(RECT{s.a, y0, s.b, y1});
      previous.assign(spans.begin(), spans.end());
    }
    previousBottom = y1;
  }
  result.UpdateBox();
  return result;
}

}  // namespace platform::gdi
