// PNG through libpng. libpng reports errors by longjmp, so the functions
// that call it keep no objects with destructors alive across the calls.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ImageFile.h"
#include "platform/win/Path.h"

namespace platform {

namespace {

constexpr png_uint_32 kMaxSide = 32768;

// A damaged file is an ordinary failure: nothing goes to stderr.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// The caller builds rows beforehand and owns it, one pointer per surface row from the top, so a
// longjmp out of libpng skips no destructor here.
bool WritePng(std::FILE *file, const gdi::Surface &s, png_bytep *rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A null info short-circuits before setjmp; after that, any libpng error returns to this point
  // and ends in the same cleanup.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.Width()), static_cast<png_uint_32>(s.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  // On writing, the filler setting drops the fourth byte of each 32-bit pixel, matching the plain
  // RGB declared in the header.
  if (s.BitsPerPixel() == 32) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Reads into a 32-bit surface made once the size is known.
bool ReadPng(std::FILE *file, std::shared_ptr<gdi::Surface> *out, std::vector<png_bytep> *rows) {
  // The surface and row table are reached through pointers to the caller's objects, so they are
  // still released properly when an error jumps past the rest of this function.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // These settings bring every PNG type to four bytes: blue, green, red, 0. Expanding turns
  // palettes and small grey depths into 8-bit samples and transparency entries into alpha, which
  // is then stripped. Transparency is thus dropped, not blended: red 10, green 20, blue 30 at half
  // alpha is stored as 30, 20, 10, 0.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Must follow all the settings above, so that libpng's row layout matches the 32-bit rows it is
  // given below.
  png_read_update_info(png, info);
  *out = std::make_shared<gdi::Surface>(static_cast<int>(width), static_cast<int>(height), 32, true);
  if (!(*out)->Valid()) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = (*out)->Row(static_cast<int>(y));
  png_read_image(png, rows->data());
  // Damage found after the pixel data still fails the read. The caller then drops the surface
  // already stored in out.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool SavePngFile(const gdi::Surface &surface, std::string_view path) {
  if (!surface.Valid()) return false;
  // Built before the file is opened and kept here, outside WritePng, because the vector has a
  // destructor.
  std::vector<png_bytep> rows(static_cast<size_t>(surface.Height()));
  for (int y = 0; y < surface.Height(); ++y) rows[static_cast<size_t>(y)] = surface.Row(y);
  std::string host = HostPath(path);
  std::FILE *file = std::fopen(host.c_str(), "wb");
  if (!file) return false;
  bool ok = WritePng(file, surface, rows.data());
  // A failed close counts as a failed save, since buffered data may not have reached the disk.
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) std::remove(host.c_str());
  return ok;
}

bool SavePngFile(HBITMAP bitmap, std::string_view path) {
  auto b = gdi::LookupAs<gdi::BitmapObject>(gdi::AsObject(bitmap));
  return b && SavePngFile(*b->surface, path);
}

HBITMAP LoadPngFile(std::string_view path) {
  std::string host = HostPath(path);
  std::FILE *file = std::fopen(host.c_str(), "rb");
  if (!file) return nullptr;
  std::shared_ptr<gdi::Surface> surface;
  std::vector<png_bytep> rows;
  bool ok = ReadPng(file, &surface, &rows);
  std::fclose(file);
  // On failure surface may already hold a partly read picture; it is released on return and no
  // handle is registered.
  if (!ok || !surface) return nullptr;
  return gdi::AsHandle<HBITMAP>(gdi::RegisterObject(std::make_shared<gdi::BitmapObject>(std::move(surface), false)));
}

}  // namespace platform
