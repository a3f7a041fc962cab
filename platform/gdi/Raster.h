// Pixel writing with a mix mode, inside a clip region, on one surface.
// Every figure comes down to spans (runs of one row) and single pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

// The result of mix mode `rop2` (R2_BLACK .. R2_WHITE) for pen p over
// destination d: rop2 - 1 is the truth table of (p, d), bit 3 for (1, 1),
// bit 2 for (1, 0), bit 1 for (0, 1), bit 0 for (0, 0).
inline uint32_t MixRop2(int rop2, uint32_t p, uint32_t d) {
  switch (rop2) {
    case 1: return 0;
    case 7: return (p ^ d) & 0xFFFFFF;
    case 10: return ~(p ^ d) & 0xFFFFFF;
    case 6: return ~d & 0xFFFFFF;
    case 11: return d;
    case 13: return p;
    case 16: return 0xFFFFFF;
    default: break;
  }
  unsigned c = static_cast<unsigned>(rop2 - 1) & 15;
  uint32_t r = 0;
  if (c & 8) r |= p & d;
  if (c & 4) r |= p & ~d;
  if (c & 2) r |= ~p & d;
  if (c & 1) r |= ~p & ~d;
  return r & 0xFFFFFF;
}

// The result of raster operation `rop3` (the index byte, bits 16-23 of a
// ROP code) for pattern p, source s and destination d: bit (p*4 + s*2 + d)
// of the index is the result bit.
inline uint32_t MixRop3(unsigned rop3, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop3) {
    case 0xCC: return s;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0xF0: return p;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  uint32_t r = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(rop3 & (1u << bit))) continue;
    uint32_t term = ((bit & 4) ? p : ~p) & ((bit & 2) ? s : ~s) & ((bit & 1) ? d : ~d);
    r |= term;
  }
  return r & 0xFFFFFF;
}

// Stores `count` copies of a 32-bit pixel from `p` on, 32 bytes a step
// where the run is long enough: a whole-frame fill is a third of a repaint.
void FillPixels32(uint32_t *p, size_t count, uint32_t pixel);

class Raster {
 public:
  Raster(Surface &surface, const Region &clip) : s_(surface), clip_(clip), simple_(clip.IsRect()) {
    if (simple_) box_ = clip.Box();
  }

  Surface &Target() { return s_; }
  const Region &Clip() const { return clip_; }
  bool Visible(int x, int y) const {
    if (simple_) return x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom;
    return clip_.Contains(x, y);
  }

  // Row y, x0 up to but not including x1, surface coordinates.
  void Span(int y, int x0, int x1, uint32_t pixel, int rop2);
  void Plot(int x, int y, uint32_t pixel, int rop2) {
    if (!Visible(x, y)) return;
    uint8_t *p = s_.Row(y) + x * s_.BytesPerPixel();
    s_.Store(p, rop2 == 13 ? pixel : MixRop2(rop2, pixel, s_.Load(p)));
  }
  // Calls f(y, x0, x1) for the visible parts of a span.
  template <class F>
  void ForVisible(int y, int x0, int x1, F &&f) const {
    if (simple_) {
      if (y < box_.top || y >= box_.bottom) return;
      if (x0 < box_.left) x0 = box_.left;
      if (x1 > box_.right) x1 = box_.right;
      if (x0 < x1) f(y, x0, x1);
      return;
    }
    clip_.ForEachSpan(y, x0, x1, [&](int a, int b) { f(y, a, b); });
  }

 private:
  void FillRun(int y, int x0, int x1, uint32_t pixel, int rop2);

  Surface &s_;
  const Region &clip_;
  bool simple_;
  RECT box_{0, 0, 0, 0};
};

// The pixels a figure covers, as merged spans per row, so that a figure
// made of overlapping parts (wide lines, joins, frames) changes each pixel
// once: XOR drawing stays reversible.
class SpanMask {
 public:
  void Add(int y, int x0, int x1);
  void Subtract(const SpanMask &other);
  bool Contains(int x, int y) const;
  void Paint(Raster &raster, uint32_t pixel, int rop2) const;
  bool Empty() const { return rows_.empty(); }

 private:
  struct Run {
    int x0, x1;
  };
  std::vector<Run> *RowFor(int y);
  const std::vector<Run> *Find(int y) const;

  int top_ = 0;
  std::vector<std::vector<Run>> rows_;  // rows_[i] is row top_ + i
};

}  // namespace platform::gdi
