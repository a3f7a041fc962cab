/*
 * Allocates and frees the pixel memory of one bitmap; a refused size or format, or a failed
 * calloc, leaves bits_ null, which Valid() reports.
 */
#include "platform/gdi/Surface.h"

#include <cstdlib>

namespace platform::gdi {

namespace {
// Larger surfaces than this are refused rather than risking overflow.
constexpr int64_t kMaxSurfaceBytes = int64_t{1} << 31;
}  // namespace

Surface::Surface(int width, int height, int bitsPerPixel, bool topDown)
    : width_(width), height_(height), bpp_(bitsPerPixel), stride_(0), topDown_(topDown) {
  if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return;
  // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 12 bytes.
  int64_t stride = ((int64_t{width} * bitsPerPixel + 31) / 32) * 4;
  if (stride * height > kMaxSurfaceBytes) return;
  stride_ = static_cast<int>(stride);
  bits_ = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(stride) * height, 1));
}

Surface::~Surface() { std::free(bits_); }

}  // namespace platform::gdi
