// The pixels of one bitmap. A surface keeps the format it was made with:
// 32-bit BGRX (compatible bitmaps) or 24-bit BGR (DIB sections), rows
// top-down or bottom-up, each row padded to 4 bytes. The rasterizer works
// on the native pixel value 0x00RRGGBB (blue in the lowest byte, as in
// memory) and never converts a whole surface.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/win/WinTypes.h"

namespace platform::gdi {

// COLORREF (0x00BBGGRR) to the native pixel value and back.
inline uint32_t ColorToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF PixelToColor(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

class Surface {
 public:
  // A zero-filled surface; Valid() is false when the memory could not be had.
  Surface(int width, int height, int bitsPerPixel, bool topDown);
  ~Surface();
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  bool Valid() const { return bits_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }
  int BytesPerPixel() const { return bpp_ / 8; }
  int Stride() const { return stride_; }
  bool TopDown() const { return topDown_; }
  uint8_t *Bits() const { return bits_; }
  size_t SizeBytes() const { return static_cast<size_t>(stride_) * height_; }

  // Row y counted from the top of the picture.
  uint8_t *Row(int y) const {
    int r = topDown_ ? y : height_ - 1 - y;
    return bits_ + static_cast<ptrdiff_t>(r) * stride_;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  uint32_t Get(int x, int y) const { return Load(Row(y) + x * BytesPerPixel()); }
  void Put(int x, int y, uint32_t p) { Store(Row(y) + x * BytesPerPixel(), p); }

  uint32_t Load(const uint8_t *p) const {
    if (bpp_ == 32) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v & 0xFFFFFF;
    }
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
  void Store(uint8_t *p, uint32_t v) const {
    if (bpp_ == 32) {
      v &= 0xFFFFFF;
      std::memcpy(p, &v, 4);
    } else {
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
    }
  }

  static int StrideFor(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

 private:
  int width_;
  int height_;
  int bpp_;
  int stride_;
  bool topDown_;
  uint8_t *bits_ = nullptr;
};

}  // namespace platform::gdi
