// JPG through libjpeg-turbo and GIF through giflib (its colours reduced to
// one 256-entry table). libjpeg reports errors by longjmp, so the writer
// keeps no objects with destructors alive across its calls.
#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs FILE declared first.
#include <gif_lib.h>
#include <jpeglib.h>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ImageFile.h"
#include "platform/win/Path.h"

namespace platform {

namespace {

constexpr int kGifMaxSide = 65535;

// manager has to stay the first member: libjpeg passes back only the jpeg_error_mgr pointer, and
// OnJpegError casts that pointer to JpegError to reach jump.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// A failed write is an ordinary failure: nothing goes to stderr.
void OnJpegError(j_common_ptr common) { std::longjmp(reinterpret_cast<JpegError *>(common->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}

// Returns false on a libjpeg error. The file stays open either way, and closing it is the caller's
// job.
bool WriteJpeg(std::FILE *file, const gdi::Surface &s) {
  jpeg_compress_struct c;
  JpegError error;
  c.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = OnJpegMessage;
  // Every later libjpeg error lands here, so the jump target is set before the first call that can
  // fail.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&c);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, file);
  c.image_width = static_cast<JDIMENSION>(s.Width());
  c.image_height = static_cast<JDIMENSION>(s.Height());
  // The surface's own byte order, row by row.
  c.input_components = s.BitsPerPixel() == 32 ? 4 : 3;
  // With BGRX the fourth byte of each pixel is ignored. The colour space comes before
  // jpeg_set_defaults, which derives its settings from it.
  c.in_color_space = s.BitsPerPixel() == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // jpeg_write_scanlines advances next_scanline itself, so the loop has no counter of its own.
    JSAMPROW row = s.Row(static_cast<int>(c.next_scanline));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return true;
}

bool WriteGif(const std::string &host, const gdi::Surface &s) {
  const int w = s.Width(), h = s.Height();
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<GifByteType> red(n), green(n), blue(n), indices(n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = s.Get(x, y);
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      // Get gives 0xRRGGBB: 0x336699 splits into red 0x33, green 0x66 and blue 0x99, since each
      // cast keeps the low byte.
      red[i] = static_cast<GifByteType>(p >> 16);
      green[i] = static_cast<GifByteType>(p >> 8);
      blue[i] = static_cast<GifByteType>(p);
    }
  GifColorType colours[256] = {};
  // GifQuantizeBuffer may lower count, but the map below is still made with all 256 entries,
  // because GifMakeMapObject accepts only powers of two.
  int count = 256;
  if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &count, red.data(), green.data(),
                        blue.data(), indices.data(), colours) == GIF_ERROR)
    return false;
  int error = 0;
  GifFileType *gif = EGifOpenFileName(host.c_str(), false, &error);
  if (!gif) return false;
  ColorMapObject *map = GifMakeMapObject(256, colours);
  bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y)
    ok = EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * static_cast<size_t>(w), w) == GIF_OK;
  // giflib keeps its own copy of the map, so this one is freed on success and failure alike.
  GifFreeMapObject(map);
  // The close stands before "&& ok" so that it also runs after a failed write; its own failure
  // makes the result false too.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  return ok;
}

}  // namespace

bool SaveJpegFile(const gdi::Surface &surface, std::string_view path) {
  // Only empty surfaces are refused here. Sides too large for JPG make libjpeg raise an error,
  // which comes back from WriteJpeg as false.
  if (!surface.Valid() || surface.Width() <= 0 || surface.Height() <= 0) return false;
  const std::string host = HostPath(path);
  std::FILE *file = std::fopen(host.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteJpeg(file, surface);
  // fclose flushes the last buffered bytes, so a full disk may show only here. It must run before
  // the remove, as Windows does not delete an open file.
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) std::remove(host.c_str());
  return ok;
}

bool SaveJpegFile(HBITMAP bitmap, std::string_view path) {
  auto b = gdi::LookupAs<gdi::BitmapObject>(gdi::AsObject(bitmap));
  return b && SaveJpegFile(*b->surface, path);
}

bool SaveGifFile(const gdi::Surface &surface, std::string_view path) {
  if (!surface.Valid() || surface.Width() <= 0 || surface.Height() <= 0 || surface.Width() > kGifMaxSide ||
      surface.Height() > kGifMaxSide)
    return false;
  const std::string host = HostPath(path);
  const bool ok = WriteGif(host, surface);
  if (!ok) std::remove(host.c_str());
  return ok;
}

bool SaveGifFile(HBITMAP bitmap, std::string_view path) {
  auto b = gdi::LookupAs<gdi::BitmapObject>(gdi::AsObject(bitmap));
  return b && SaveGifFile(*b->surface, path);
}

}  // namespace platform
