/*
 * Converts between bitmap files held in memory and surfaces. DecodeBmp checks the headers, palette
 * and pixel extent against the buffer size before it builds a 32-bit top-down surface and
 * registers it as a bitmap. EncodeBmp goes the other way and writes 24-bit rows, bottom row first.
 * LoadBmpFile and SaveBmpFile add only the file access around these two. Failures show as a null
 * handle, an empty string or false.
 */
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ImageFile.h"
#include "platform/win/Path.h"

namespace platform {

namespace {

// Limits width and height in DecodeBmp. It also keeps INT32_MIN out, so negating a top-down height
// cannot overflow.
constexpr int kMaxSide = 32768;

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Built byte by byte, so the fields may lie at any alignment. The top byte is cast first, since
// shifting it as an int could reach the sign bit.
uint32_t U32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

void Put16(std::string &out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

HBITMAP Register(std::shared_ptr<gdi::Surface> surface) {
  if (!surface->Valid()) return nullptr;
  return gdi::AsHandle<HBITMAP>(gdi::RegisterObject(std::make_shared<gdi::BitmapObject>(std::move(surface), false)));
}

}  // namespace

HBITMAP DecodeBmp(const void *data, size_t size) {
  const uint8_t *b = static_cast<const uint8_t *>(data);
  // The size test covers both fixed headers, so their fields can be read freely below and the
  // subtraction in the header size check cannot wrap.
  if (!b || size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || b[0] != 'B' || b[1] != 'M') return nullptr;
  uint32_t offBits = U32(b + 10);
  const uint8_t *h = b + sizeof(BITMAPFILEHEADER);
  size_t headerSize = U32(h);
  if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > size - sizeof(BITMAPFILEHEADER)) return nullptr;
  int32_t width = static_cast<int32_t>(U32(h + 4)), height = static_cast<int32_t>(U32(h + 8));
  uint16_t planes = U16(h + 12), bpp = U16(h + 14);
  uint32_t compression = U32(h + 16), colorsUsed = U32(h + 32);
  if (planes != 1 || width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
    return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  size_t tableAt = sizeof(BITMAPFILEHEADER) + headerSize;
  if (compression == BI_BITFIELDS && bpp == 32) {
    // Only the usual masks, the same layout as plain 32-bit rows.
    size_t masksAt = headerSize == sizeof(BITMAPINFOHEADER) ? tableAt : sizeof(BITMAPFILEHEADER) + 40;
    // With a 40-byte header the three masks follow it; a longer header holds them itself, at its
    // offset 40.
    if (masksAt + 12 > size) return nullptr;
    if (U32(b + masksAt) != 0xFF0000 || U32(b + masksAt + 4) != 0xFF00 || U32(b + masksAt + 8) != 0xFF) return nullptr;
    if (headerSize == sizeof(BITMAPINFOHEADER)) tableAt += 12;
  } else if (compression != BI_RGB) {
    return nullptr;
  }
  uint32_t palette[256] = {};
  uint32_t paletteCount = 0;
  if (bpp <= 8) {
    uint32_t most = 1u << bpp;
    // Zero means a full table, and larger counts are cut to what the bit depth can index: 16
    // entries at 4 bits.
    paletteCount = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
    if (tableAt + size_t{paletteCount} * 4 > size) return nullptr;
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const uint8_t *q = b + tableAt + size_t{i} * 4;
      palette[i] = q[0] | (q[1] << 8) | (q[2] << 16);
    }
  }
  bool topDown = height < 0;
  int rows = topDown ? -height : height;
  size_t stride = static_cast<size_t>(gdi::Surface::StrideFor(width, bpp));
  // Checks offBits first so the subtraction cannot wrap. Passing this means each row read below
  // lies inside the buffer.
  if (offBits > size || stride * rows > size - offBits) return nullptr;
  auto surface = std::make_shared<gdi::Surface>(width, rows, 32, true);
  if (!surface->Valid()) return nullptr;
  for (int r = 0; r < rows; ++r) {
    const uint8_t *row = b + offBits + stride * r;
    int y = topDown ? r : rows - 1 - r;
    for (int x = 0; x < width; ++x) {
      uint32_t p;
      if (bpp >= 24) {
        const uint8_t *q = row + x * (bpp / 8);
        p = q[0] | (q[1] << 8) | (q[2] << 16);
      } else {
        int bit = x * bpp;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 10 reads byte 1 shifted by 5.
        uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index past a shortened palette gives black.
        p = index < paletteCount ? palette[index] : 0;
      }
      surface->Put(x, y, p);
    }
  }
  return Register(std::move(surface));
}

HBITMAP LoadBmpFile(std::string_view path) {
  std::ifstream in(HostPath(path), std::ios::binary);
  if (!in) return nullptr;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. An empty file gives a size of 0, which DecodeBmp refuses.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeBmp(bytes.data(), bytes.size());
}

std::string EncodeBmp(const gdi::Surface &s) {
  std::string out;
  if (!s.Valid()) return out;
  uint32_t stride = static_cast<uint32_t>(gdi::Surface::StrideFor(s.Width(), 24));
  uint32_t image = stride * static_cast<uint32_t>(s.Height());
  uint32_t off = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  out.reserve(off + image);
  out += "BM";
  Put32(out, off + image);
  Put32(out, 0);
  Put32(out, off);
  Put32(out, sizeof(BITMAPINFOHEADER));
  Put32(out, static_cast<uint32_t>(s.Width()));
  // A positive height declares bottom-up rows, which is why the loop below starts at the last row.
  Put32(out, static_cast<uint32_t>(s.Height()));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, BI_RGB);
  Put32(out, image);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  // Reused for each row. Only the pixel bytes are overwritten, so the padding stays zero.
  std::string row(stride, '\0');
  for (int y = s.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < s.Width(); ++x) {
      uint32_t p = s.Get(x, y);
      row[x * 3] = static_cast<char>(p & 0xFF);
      row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
    out += row;
  }
  return out;
}

bool SaveBmpFile(HBITMAP bitmap, std::string_view path) {
  auto b = gdi::LookupAs<gdi::BitmapObject>(gdi::AsObject(bitmap));
  if (!b) return false;
  std::string bytes = EncodeBmp(*b->surface);
  // Encoding comes before the file is opened, so a bitmap that cannot be encoded does not truncate
  // an existing file.
  if (bytes.empty()) return false;
  std::ofstream out(HostPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace platform
