// Making bitmaps and reading their pixels out as device-independent rows.
#include <algorithm>
#include <cstring>

#include "platform/gdi/DrawSupport.h"

using namespace platform::gdi;

namespace {

// Wraps a surface in a BitmapObject and puts it in the handle table. A missing or invalid surface
// becomes a null handle plus an error code here, so the creators below can pass on whatever they
// built without testing it themselves. The dib flag is true only for CreateDIBSection.
HBITMAP Register(std::shared_ptr<Surface> surface, bool dib) {
  if (!surface || !surface->Valid()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return AsHandle<HBITMAP>(RegisterObject(std::make_shared<BitmapObject>(std::move(surface), dib)));
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A zero size gives a 1 x 1 bitmap, as in Windows.
  if (width == 0 || height == 0) width = height = 1;
  return Register(std::make_shared<Surface>(width, height, 32, true), false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits) {
  // Colour bitmaps only; monochrome bitmaps have no use here.
  if (width <= 0 || height <= 0 || planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto surface = std::make_shared<Surface>(width, height, 32, true);
  // An invalid surface skips the copy and falls through to Register, which reports the failure.
  // Null bits are allowed and leave the new surface as it was constructed.
  if (surface->Valid() && bits) {
    // Device-dependent rows are padded to 2 bytes, top row first.
    int stride = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
    const uint8_t *src = static_cast<const uint8_t *>(bits);
    int step = static_cast<int>(bitsPerPixel) / 8;
    for (int y = 0; y < height; ++y) {
      // At 24 bits a 3-pixel row holds 9 bytes but takes (72 + 15) / 16 * 2 = 10, so rows must be
      // stepped by stride, not by width * step.
      const uint8_t *row = src + static_cast<size_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        const uint8_t *p = row + x * step;
        surface->Put(x, y, p[0] | (p[1] << 8) | (p[2] << 16));
      }
    }
  }
  return Register(std::move(surface), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD) {
  // Cleared before any check, so a caller sees a null pointer after every failure.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER &h = info->bmiHeader;
  // INT32_MIN is refused because the height is negated below and that value has no positive
  // counterpart.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || (h.biBitCount != 24 && h.biBitCount != 32) ||
      h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A negative height means the first row in memory is the top one; -50 gives a 50-row top-down
  // surface.
  bool topDown = h.biHeight < 0;
  auto surface = std::make_shared<Surface>(h.biWidth, topDown ? -h.biHeight : h.biHeight, h.biBitCount, topDown);
  // The shared pointer is copied, not moved, because Bits() is still needed afterwards. The caller
  // then writes straight into the surface's own pixels.
  HBITMAP bitmap = Register(surface, true);
  if (bitmap && bits) *bits = surface->Bits();
  return bitmap;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO *info, UINT usage) {
  auto b = LookupAs<BitmapObject>(AsObject(bitmap));
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) return 0;
  const Surface &s = *b->surface;
  BITMAPINFOHEADER &h = info->bmiHeader;
  // Without a buffer this is a query: the header is filled in and no pixels are read. A bit count
  // the caller has set is kept, and the image size is worked out for it.
  if (!bits) {
    // Describe the bitmap.
    if (h.biBitCount == 0) h.biBitCount = static_cast<WORD>(s.BitsPerPixel());
    h.biWidth = s.Width();
    h.biHeight = s.Height();
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(Surface::StrideFor(s.Width(), h.biBitCount) * s.Height());
    return s.Height();
  }
  if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth <= 0) return 0;
  bool topDown = h.biHeight < 0;
  int outBytes = h.biBitCount / 8;
  int stride = Surface::StrideFor(h.biWidth, h.biBitCount);
  int width = std::min<int>(h.biWidth, s.Width());
  int copied = 0;
  uint8_t *out = static_cast<uint8_t *>(bits);
  for (UINT k = start; k < start + lines && k < static_cast<UINT>(s.Height()); ++k) {
    // Scan line k counts from the bottom of a bottom-up picture.
    int y = topDown ? static_cast<int>(k) : s.Height() - 1 - static_cast<int>(k);
    // Rows are placed relative to start, so the first requested line lands at the beginning of the
    // buffer. With 100 rows and start 10, a bottom-up request puts y = 89 there.
    uint8_t *row = out + static_cast<size_t>(k - start) * stride;
    // Clearing first zeroes the padding, the columns beyond the bitmap's width and the fourth byte
    // of 32-bit pixels, none of which the loop writes.
    std::memset(row, 0, static_cast<size_t>(stride));
    for (int x = 0; x < width; ++x) {
      uint32_t p = s.Get(x, y);
      uint8_t *q = row + x * outBytes;
      q[0] = static_cast<uint8_t>(p);
      q[1] = static_cast<uint8_t>(p >> 8);
      q[2] = static_cast<uint8_t>(p >> 16);
    }
    ++copied;
  }
  return copied;
}
