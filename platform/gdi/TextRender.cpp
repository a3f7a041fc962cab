/*
 * Turns a line of GBK bytes into characters with advances and paints them, with their backgrounds
 * and lines, through a text-space frame. A caller gets the font from FontFor, fills a layout with
 * LayoutText, builds a TextFrame and hands these to PaintGlyphs and PaintTextBox. Both painters
 * take a fast path for unrotated text, filling whole spans from a rounded origin; at other angles
 * ForRotated tests pixel centres one by one. The scratch layout and the realised fonts are shared,
 * so FontLock() has to stay held from FontFor until the last glyph is painted.
 */
#include "platform/gdi/TextRender.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdi/TestFont.h"

namespace platform::gdi {

// The contents last only until the next LayoutText into it, so a caller must finish with one line
// before laying out another.
TextLayout &ScratchLayout() {
  static TextLayout *layout = new TextLayout;  // under FontLock(), which outlives every caller
  return *layout;
}

std::shared_ptr<RealizedFont> FontFor(DeviceContext &dc) {
  DcState &s = dc.State();
  // A context without a font gets the system font, and keeps it in its state.
  if (!s.font) s.font = LookupAs<FontObject>(StockObject(SYSTEM_FONT));
  FontObject &f = *s.font;
  bool test = TestFontDefault();
  // The realisation is cached in the font object together with the test mode it was made in.
  // Without the second check, a font realised before the test font was switched on or off would
  // keep its old glyphs and metrics.
  if (!f.realized || f.realizedAsTest != test) {
    f.realized = RealizeFont(f.log);
    f.realizedAsTest = test;
  }
  return f.realized;
}

void LayoutText(RealizedFont &font, const char *text, int length, const INT *dx, TextLayout &out) {
  DecodeGbk(text, length, out.chars);
  out.advances.resize(out.chars.size());
  out.width = 0;
  for (size_t i = 0; i < out.chars.size(); ++i) {
    const TextChar &c = out.chars[i];
    int a;
    // `dx` is indexed by byte offset, not by character. For a single-byte character followed by a
    // double-byte one, advances {6, 7, 8} give 6 and 15, and a width of 21. Each entry is clamped
    // to 16 bits before it is added.
    if (dx)
      a = std::clamp(dx[c.offset], -32768, 32767) + (c.length == 2 ? std::clamp(dx[c.offset + 1], -32768, 32767) : 0);
    else
      a = font.GlyphFor(c.code, c.length == 2).advance;
    out.advances[i] = a;
    out.width += a;
  }
}

TextFrame::TextFrame(double x, double y, int tenths) : ox(x), oy(y), escapement(tenths) {
  // The remainder of a negative angle is negative in C++, so a full turn is added and reduced
  // again: -900 becomes 2700.
  int t = ((tenths % 3600) + 3600) % 3600;
  // Quarter turns get exact values, because std::cos of a rounded pi / 2 is not exactly zero.
  switch (t) {
    case 0: cosA = 1; sinA = 0; break;
    case 900: cosA = 0; sinA = 1; break;
    case 1800: cosA = -1; sinA = 0; break;
    case 2700: cosA = 0; sinA = -1; break;
    default: {
      double a = t * std::numbers::pi / 1800.0;
      cosA = std::cos(a);
      sinA = std::sin(a);
    }
  }
}

// All four corners are needed, since which of them is outermost depends on the angle. The small
// tolerance stops rounding noise from growing the box: an edge at 12.0000000001 gives 12, not 13.
RECT TextBoxBounds(int u0, int v0, int u1, int v1, const TextFrame &f) {
  double xs[4] = {f.X(u0, v0), f.X(u1, v0), f.X(u0, v1), f.X(u1, v1)};
  double ys[4] = {f.Y(u0, v0), f.Y(u1, v0), f.Y(u0, v1), f.Y(u1, v1)};
  auto [xl, xh] = std::minmax_element(xs, xs + 4);
  auto [yl, yh] = std::minmax_element(ys, ys + 4);
  return RECT{static_cast<LONG>(std::floor(*xl + 1e-9)), static_cast<LONG>(std::floor(*yl + 1e-9)),
              static_cast<LONG>(std::ceil(*xh - 1e-9)), static_cast<LONG>(std::ceil(*yh - 1e-9))};
}

namespace {

// Exact comparison works because the constructor assigns these constants for a zero angle and for
// whole turns.
bool Upright(const TextFrame &f) { return f.cosA == 1 && f.sinA == 0; }

// Visits the surface pixels whose centres fall inside a text-space
// rectangle, with the text-space position of each centre.
template <class F>
void ForRotated(const Raster &raster, int u0, int v0, int u1, int v1, const TextFrame &f, F &&visit) {
  // Limiting the box to the clip keeps the loop from visiting pixels that could not be painted.
  RECT b = RectIntersect(TextBoxBounds(u0, v0, u1, v1, f), raster.Clip().Box());
  for (int y = b.top; y < b.bottom; ++y) {
    for (int x = b.left; x < b.right; ++x) {
      double dx = x + 0.5 - f.ox, dy = y + 0.5 - f.oy;
      // The inverse of TextFrame::X and TextFrame::Y: it turns the pixel centre back into text
      // space.
      double u = dx * f.cosA - dy * f.sinA, v = dx * f.sinA + dy * f.cosA;
      // Half-open bounds, so two boxes sharing an edge do not both claim a pixel centre lying on
      // it.
      if (u < u0 || u >= u1 || v < v0 || v >= v1) continue;
      visit(x, y, u, v);
    }
  }
}

}  // namespace

void PaintGlyphs(Raster &raster, RealizedFont &font, const TextLayout &layout, int from, int to, int startU,
                 const TextFrame &frame, uint32_t pixel) {
  int pen = startU;
  const bool upright = Upright(frame);
  const int ox = static_cast<int>(std::lround(frame.ox)), oy = static_cast<int>(std::lround(frame.oy));
  const RECT &clipBox = raster.Clip().Box();
  for (int i = from; i < to && i < static_cast<int>(layout.chars.size()); ++i) {
    const TextChar &c = layout.chars[i];
    const Glyph &g = font.GlyphFor(c.code, c.length == 2);
    // `top` counts upward from the baseline while v runs downward, hence the sign.
    int u0 = pen + g.left, v0 = -g.top;
    // The pen moves before any skip below, so spaces and clipped glyphs still take up their width.
    pen += layout.advances[i];
    if (g.runs.empty()) continue;
    if (upright) {
      int gx = ox + u0, gy = oy + v0;
      if (gx >= clipBox.right || gx + g.width <= clipBox.left || gy >= clipBox.bottom || gy + g.rows <= clipBox.top)
        continue;
      for (const Glyph::Run &r : g.runs) raster.Span(gy + r.y, gx + r.x0, gx + r.x1, pixel, R2_COPYPEN);
      continue;
    }
    ForRotated(raster, u0, v0, u0 + g.width, v0 + g.rows, frame, [&](int x, int y, double u, double v) {
      // Floor rather than a plain cast, because v is negative above the baseline: -0.5 belongs to
      // row -1, but a cast would give 0.
      if (g.At(static_cast<int>(std::floor(u)) - u0, static_cast<int>(std::floor(v)) - v0))
        raster.Plot(x, y, pixel, R2_COPYPEN);
    });
  }
}

void PaintTextBox(Raster &raster, int u0, int v0, int u1, int v1, const TextFrame &frame, uint32_t pixel) {
  if (u0 >= u1 || v0 >= v1) return;
  if (Upright(frame)) {
    // Rounded in the same way as in PaintGlyphs, so backgrounds and lines stay aligned with the
    // glyphs.
    int ox = static_cast<int>(std::lround(frame.ox)), oy = static_cast<int>(std::lround(frame.oy));
    const RECT &box = raster.Clip().Box();
    for (int y = std::max<int>(oy + v0, box.top); y < std::min<int>(oy + v1, box.bottom); ++y)
      raster.Span(y, ox + u0, ox + u1, pixel, R2_COPYPEN);
    return;
  }
  ForRotated(raster, u0, v0, u1, v1, frame, [&](int x, int y, double, double) { raster.Plot(x, y, pixel, R2_COPYPEN); });
}

}  // namespace platform::gdi
