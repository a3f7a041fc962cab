/*
 * Writes horizontal runs of pixels to a surface under a mix mode and collects figures as runs
 * before painting. Raster::Span clips a run and passes each visible piece to FillRun, which stores
 * the colour directly for mode 13 and reads, mixes and writes back for other modes. SpanMask keeps
 * sorted, separate runs for each row; Paint sends them through Span, so clipping happens at
 * painting and not while the mask is built.
 */
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gdi {

void FillPixels32(uint32_t *p, size_t count, uint32_t pixel) {
  uint32_t *const end = p + count;
#if defined(__SSE2__)
  // Alignment uses up at most 3 pixels, so at least one 32-byte step follows. With 21 pixels
  // starting 8 bytes past a boundary, 2 go singly, 16 in two steps and 3 in the closing loop.
  if (count >= 16) {
    // Up to the first 16-byte boundary one pixel at a time (rows of 4-byte
    // pixels are 4-byte aligned), then two 16-byte stores a step.
    while (reinterpret_cast<uintptr_t>(p) & 15) *p++ = pixel;
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    for (; end - p >= 8; p += 8) {
      _mm_store_si128(reinterpret_cast<__m128i *>(p), four);
      _mm_store_si128(reinterpret_cast<__m128i *>(p + 4), four);
    }
  }
#else
  const uint64_t two = static_cast<uint64_t>(pixel) << 32 | pixel;
  for (; end - p >= 8; p += 8)
    for (int i = 0; i < 8; i += 2) std::memcpy(p + i, &two, 8);
#endif
  while (p < end) *p++ = pixel;
}

// Does no clipping: y and x0 up to x1 must already lie inside the surface, as Span ensures through
// ForVisible.
void Raster::FillRun(int y, int x0, int x1, uint32_t pixel, int rop2) {
  uint8_t *row = s_.Row(y);
  if (s_.BitsPerPixel() == 32) {
    uint32_t *p = reinterpret_cast<uint32_t *>(row) + x0;
    uint32_t *end = p + (x1 - x0);
    if (rop2 == 13) {
      FillPixels32(p, static_cast<size_t>(end - p), pixel);
    } else {
      // The fourth byte is masked off, so only the 24 colour bits of the old pixel enter the mix.
      for (; p < end; ++p) *p = MixRop2(rop2, pixel, *p & 0xFFFFFF);
    }
    return;
  }
  uint8_t *p = row + x0 * 3;
  if (rop2 == 13) {
    const uint8_t b = static_cast<uint8_t>(pixel), g = static_cast<uint8_t>(pixel >> 8),
                  r = static_cast<uint8_t>(pixel >> 16);
    // A grey such as 0xC0C0C0 has three equal bytes, so one memset covers the run.
    if (b == g && g == r) {
      std::memset(p, b, static_cast<size_t>(x1 - x0) * 3);
      return;
    }
    int x = x0;
    if (x1 - x0 >= 16) {
      // Sixteen pixels are 48 bytes: the pattern is laid out once and
      // stored 16 bytes at a time, as a whole picture's background asks.
      uint8_t pattern[48];
      for (int i = 0; i < 48; i += 3) {
        pattern[i] = b;
        pattern[i + 1] = g;
        pattern[i + 2] = r;
      }
#if defined(__SSE2__)
      const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pattern));
      const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pattern + 16));
      const __m128i w2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pattern + 32));
      // A run of 40 pixels takes two 48-byte steps here and leaves 8 for the loop below. Unaligned
      // stores are needed because 3-byte pixels may start at any address.
      for (; x1 - x >= 16; x += 16, p += 48) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), w0);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 16), w1);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 32), w2);
      }
#else
      for (; x1 - x >= 16; x += 16, p += 48) std::memcpy(p, pattern, 48);
#endif
    }
    for (; x < x1; ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
    return;
  }
  for (int x = x0; x < x1; ++x, p += 3) s_.Store(p, MixRop2(rop2, pixel, s_.Load(p)));
}

void Raster::Span(int y, int x0, int x1, uint32_t pixel, int rop2) {
  // Mode 11 keeps the destination as it is, so there is nothing to write.
  if (x0 >= x1 || rop2 == 11) return;
  ForVisible(y, x0, x1, [&](int yy, int a, int b) { FillRun(yy, a, b, pixel, rop2); });
}

// Returns the row for y, growing the table up or down as needed; rows in between start empty. The
// pointer holds only until the next call that grows rows_.
std::vector<SpanMask::Run> *SpanMask::RowFor(int y) {
  if (rows_.empty()) {
    top_ = y;
    rows_.emplace_back();
  } else if (y < top_) {
    // With rows 10 to 12 present, y = 7 puts three empty rows in front and top_ becomes 7.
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
  // Runs that merely touch are joined as well: adding 5..9 to 2..5 gives 2..9. This keeps the row
  // sorted with a gap between neighbours, which the binary search above relies on.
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
    // x marks where the uncovered rest of r begins. Taking 2..4 and 8..12 from 0..10 pushes 0..2,
    // then 4..8, and leaves x at 12, so no tail remains. The cuts must come in ascending order, as
    // Add keeps them.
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
