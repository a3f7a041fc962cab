// Outlines drawn with a pen. Thin pens (widths 0 and 1) walk the line
// pixels with the end point left out; styled thin pens follow a fixed
// pattern (dot: 3 on, 3 off; dash: 18 on, 6 off; dash-dot: 9, 6, 3, 6;
// dash-dot-dot: 9, 3, 3, 3, 3, 3) that runs on over the segments of one
// figure, and in opaque background mode their gaps take the background
// colour. Wide pens (2 to 7 and more) are centred on the line: a square of
// the pen's width for 2 and 3, a disc from 4, stamped on every pixel of the
// line with both end points included (the round caps of a wide pen).
#pragma once

#include <cstdint>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"

namespace platform::gdi {

// Whether step `step` of a pattern of the given style is drawn.
bool PenStepOn(int style, int64_t step);

struct Stroke {
  SpanMask on;    // pixels in the pen colour
  SpanMask gaps;  // gaps of a styled pen
};

// Adds the outline of a path (surface coordinates) to `out`; `step` is the
// pattern position, carried on from segment to segment. Only pixels inside
// `bounds` are kept.
void StrokePath(const PenObject &pen, const POINT *points, int count, bool closed, int64_t &step,
                const RECT &bounds, Stroke &out);

// Paints a stroke: the pen colour, and the gaps in `bk` when `opaque`.
void PaintStroke(const Stroke &stroke, Raster &raster, uint32_t pen, bool opaque, uint32_t bk, int rop2);

// Adds a wide pen's stamp centred on (x, y).
void AddPenStamp(SpanMask &mask, int width, int x, int y, const RECT &bounds);

// Draws one segment straight onto the raster (the common LineTo).
void DrawSegment(const PenObject &pen, Raster &raster, POINT a, POINT b, int64_t &step, bool opaque,
                 uint32_t bk, int rop2);

}  // namespace platform::gdi
