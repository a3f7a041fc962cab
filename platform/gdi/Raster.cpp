#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

void Raster::FillRun(int y, int x0, int x1, uint32_t pixel, int rop2) {
  uint8_t *row = s_.Row(y);
  if (s_.BitsPerPixel() == 32) {
    uint32_t *p = reinterpret_cast<uint32_t *>(row) + x0;
    uint32_t *end = p + (x1 - x0);
    if (rop2 == 13) {
      std::fill(p, end, pixel);
    } else {
      for (; p < end; ++p) *p = MixRop2(rop2, pixel, *p & 0xFFFFFF);
    }
    return;
  }
  uint8_t *p = row + x0 * 3;
  if (rop2 == 13) {
    const uint8_t b = static_cast<uint8_t>(pixel), g = static_cast<uint8_t>(pixel >> 8),
                  r = static_cast<uint8_t>(pixel >> 16);
    if (b == g && g == r) {
      std::memset(p, b, static_cast<size_t>(x1 - x0) * 3);
      return;
    }
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
    return;
  }
  for (int x = x0; x < x1; ++x, p += 3) s_.Store(p, MixRop2(rop2, pixel, s_.Load(p)));
}

void Raster::Span(int y, int x0, int x1, uint32_t pixel, int rop2) {
  if (x0 >= x1 || rop2 == 11) return;
  ForVisible(y, x0, x1, [&](int yy, int a, int b) { FillRun(yy, a, b, pixel, rop2); });
}

std::vector<SpanMask::Run> *SpanMask::RowFor(int y) {
  if (rows_.empty()) {
    top_ = y;
    rows_.emplace_back();
  } else if (y < top_) {
    rows_.insert(rows_.begin(), static_cast<size_t>(top_ - y), {});
    top_ = y;
  } else if (y >= top_ + static_cast<int>(rows_.size())) {
    rows_.resize(static_cast<size_t>(y - top_ + 1));
  }
  return &rows_[static_cast<size_t>(y - top_)];
}

const std::vector<SpanMask::Run> *SpanMask::Find(int y) const {
  if (rows_.empty() || y < top_ || y >= top_ + static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<size_t>(y - top_)];
}

void SpanMask::Add(int y, int x0, int x1) {
  if (x0 >= x1) return;
  std::vector<Run> &runs = *RowFor(y);
  // Insert and merge with every run it touches.
  auto it = std::lower_bound(runs.begin(), runs.end(), x0, [](const Run &r, int v) { return r.x1 < v; });
  Run merged{x0, x1};
  auto last = it;
  while (last != runs.end() && last->x0 <= x1) {
    merged.x0 = std::min(merged.x0, last->x0);
    merged.x1 = std::max(merged.x1, last->x1);
    ++last;
  }
  it = runs.erase(it, last);
  runs.insert(it, merged);
}

void SpanMask::Subtract(const SpanMask &other) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const std::vector<Run> *cut = other.Find(top_ + static_cast<int>(i));
    if (!cut || cut->empty()) continue;
    std::vector<Run> out;
    for (Run r : rows_[i]) {
      int x = r.x0;
      for (const Run &c : *cut) {
        if (c.x1 <= x || c.x0 >= r.x1) continue;
        if (c.x0 > x) out.push_back({x, c.x0});
        x = std::max(x, c.x1);
      }
      if (x < r.x1) out.push_back({x, r.x1});
    }
    rows_[i].swap(out);
  }
}

bool SpanMask::Contains(int x, int y) const {
  const std::vector<Run> *runs = Find(y);
  if (!runs) return false;
  for (const Run &r : *runs)
    if (x >= r.x0 && x < r.x1) return true;
  return false;
}

void SpanMask::Paint(Raster &raster, uint32_t pixel, int rop2) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    for (const Run &r : rows_[i]) raster.Span(top_ + static_cast<int>(i), r.x0, r.x1, pixel, rop2);
}

}  // namespace platform::gdi
