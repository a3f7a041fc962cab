// Laying out and painting one line of GBK text. Text space: u runs along
// the baseline from the text's start, v downward from the baseline; a font
// with an escapement turns text space counter-clockwise about the start.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GbkText.h"
#include "platform/gdi/Raster.h"

namespace platform::gdi {

struct TextLayout {
  std::vector<TextChar> chars;
  std::vector<int> advances;
  int width = 0;
};

// One layout that every text call under FontLock() reuses: text costs no
// allocation once a line as long was laid out.
TextLayout &ScratchLayout();

// The realisation of the context's font. Call with FontLock() held.
std::shared_ptr<RealizedFont> FontFor(DeviceContext &dc);

// `dx`, when given, holds one advance per byte (a double-byte character
// takes the sum of its two). Call with FontLock() held.
void LayoutText(RealizedFont &font, const char *text, int length, const INT *dx, TextLayout &out);

// Where text space lands: its origin in surface coordinates and the angle.
struct TextFrame {
  double ox = 0;
  double oy = 0;
  int escapement = 0;  // tenths of a degree
  double cosA = 1;
  double sinA = 0;
  TextFrame(double x, double y, int tenths);
  // A point of text space in surface coordinates.
  double X(double u, double v) const { return ox + u * cosA + v * sinA; }
  double Y(double u, double v) const { return oy - u * sinA + v * cosA; }
};

// Paints characters [from, to) of a layout whose first character starts at
// u = `startU`. Call with FontLock() held.
void PaintGlyphs(Raster &raster, RealizedFont &font, const TextLayout &layout, int from, int to, int startU,
                 const TextFrame &frame, uint32_t pixel);

// Fills the text-space rectangle [u0, u1) x [v0, v1).
void PaintTextBox(Raster &raster, int u0, int v0, int u1, int v1, const TextFrame &frame, uint32_t pixel);

// The surface box of a text-space rectangle.
RECT TextBoxBounds(int u0, int v0, int u1, int v1, const TextFrame &frame);

}  // namespace platform::gdi
