// The frame of the screen capture, its edges and the picture file it is
// saved to, apart from the window so that each rule can be checked alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/vcl.h"

struct CaptureFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
  // Left above right and top above bottom.
  void Normalise();
  // The inside of the frame, the picture saved: empty when the frame is a
  // pixel wide or high or less.
  int InsideWidth() const { return right - left - 1; }
  int InsideHeight() const { return bottom - top - 1; }
};

// The edges of a frame being adjusted.
enum CaptureEdge { kEdgeTop = 0, kEdgeBottom = 1, kEdgeLeft = 2, kEdgeRight = 3 };

// What the cursor is over: an edge within 4 pixels (top, bottom, left,
// right in that order) with its sizing cursor, else the inside (move
// cursor) or outside (cross); edge is -1 then.
struct CaptureHit {
  int edge;
  TCursor cursor;
};
CaptureHit HitCaptureFrame(const CaptureFrame &frame, int x, int y);

// Where the status panel goes as the cursor moves: true for the top-left
// corner. It leaves a quarter of the screen the cursor enters.
bool StatusPanelAtTopLeft(bool atTopLeft, int x, int y, int screenWidth, int screenHeight);

// Bits per pixel of the picture for a display's bits times planes.
int PictureBitsPerPixel(int displayBits);
// The BMP file of bottom-up rows already padded to 4 bytes.
std::vector<uint8_t> BmpFileBytes(int width, int height, int bitsPerPixel, const uint8_t *pixels, size_t size);

// The chosen name with the filter's extension (".png" ...) appended unless
// its last four characters are that extension in any case.
std::string WithExtension(const std::string &name, const char *extension);
