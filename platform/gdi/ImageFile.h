// Pictures in files: BMP read (uncompressed 24- and 32-bit, and 8-, 4- and
// 1-bit with a palette) and written (24-bit, rows bottom-up), PNG written
// and read with libpng, JPG and GIF written. Paths are Windows paths of the program (GBK). A
// picture read becomes a new 32-bit bitmap; a damaged or unsupported file
// gives null and changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/gdi/Surface.h"
#include "platform/win/WinGdi.h"

namespace platform {

HBITMAP LoadBmpFile(std::string_view path);
HBITMAP DecodeBmp(const void *data, size_t size);
bool SaveBmpFile(HBITMAP bitmap, std::string_view path);
// The bytes of a 24-bit BMP file of the surface.
std::string EncodeBmp(const gdi::Surface &surface);

bool SavePngFile(HBITMAP bitmap, std::string_view path);
bool SavePngFile(const gdi::Surface &surface, std::string_view path);
HBITMAP LoadPngFile(std::string_view path);

// JPG (quality 90) with libjpeg-turbo; GIF with giflib, the colours reduced
// to one table of 256. A failed write leaves no file.
bool SaveJpegFile(HBITMAP bitmap, std::string_view path);
bool SaveJpegFile(const gdi::Surface &surface, std::string_view path);
bool SaveGifFile(HBITMAP bitmap, std::string_view path);
bool SaveGifFile(const gdi::Surface &surface, std::string_view path);

}  // namespace platform
