/*
 * Plain geometry and byte building for the screen capture: a dragged frame is put in order and
 * tested against the cursor, and its pixels are wrapped in BMP headers. No state is kept between
 * calls. HitCaptureFrame needs a normalised frame, because its inside tests assume left below
 * right and top below bottom.
 */
#include "mainwindow/CaptureFrame.h"

#include <cstring>
#include <strings.h>
#include <utility>

#include "platform/win/WinGdi.h"

namespace {

constexpr int kTolerance = 4;

bool Near(int a, int b) { return a >= b - kTolerance && a <= b + kTolerance; }

}  // namespace

void CaptureFrame::Normalise() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

CaptureHit HitCaptureFrame(const CaptureFrame &frame, int x, int y) {
  const bool acrossX = x > frame.left && x < frame.right, acrossY = y > frame.top && y < frame.bottom;
  // Near a corner just inside the frame both edges match and the earlier test wins: with left and
  // top at 10, the point (12, 12) gives the top edge.
  if (Near(y, frame.top) && acrossX) return {kEdgeTop, crSizeNS};
  if (Near(y, frame.bottom) && acrossX) return {kEdgeBottom, crSizeNS};
  if (Near(x, frame.left) && acrossY) return {kEdgeLeft, crSizeWE};
  if (Near(x, frame.right) && acrossY) return {kEdgeRight, crSizeWE};
  return {-1, acrossX && acrossY ? crSizeAll : crCross};
}

bool StatusPanelAtTopLeft(bool atTopLeft, int x, int y, int screenWidth, int screenHeight) {
  // Only the quarter that holds the panel moves it: on a 1000 by 800 screen, (100, 100) sends it
  // from top left to bottom right, while (900, 100) changes nothing.
  const bool left = x < screenWidth / 2, upper = y < screenHeight / 2;
  if (atTopLeft && left && upper) return false;
  if (!atTopLeft && !left && !upper) return true;
  return atTopLeft;
}

int PictureBitsPerPixel(int displayBits) {
  if (displayBits <= 1) return 1;
  if (displayBits <= 4) return 4;
  if (displayBits <= 8) return 8;
  return 24;
}

std::vector<uint8_t> BmpFileBytes(int width, int height, int bitsPerPixel, const uint8_t *pixels, size_t size) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + size);
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bitsPerPixel);
  std::vector<uint8_t> bytes(file.bfOffBits + size);
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
  if (size) std::memcpy(bytes.data() + file.bfOffBits, pixels, size);
  return bytes;
}

std::string WithExtension(const std::string &name, const char *extension) {
  // The length test comes first so that the pointer stays inside a name shorter than four
  // characters.
  if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, extension) == 0) return name;
  return name + extension;
}
