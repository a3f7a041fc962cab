#include "foundation/AntialiasedLine.h"

#include <cstdint>
#include <utility>

#include "foundation/EDibBitmap.h"

namespace {

int Luminance(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); }

// r = weight / 255 of the way up from the lower channel: towards the
// background when the line's is the lower one, else towards the line;
// in double and truncated, as the pictures have always been drawn.
int BlendChannel(int line, int bg, double r) {
  return line < bg ? static_cast<int>(line + r * (bg - line)) : static_cast<int>(bg + r * (line - bg));
}

template <class Surface>
void BlendPixel(Surface &s, int x, int y, COLORREF color, int lineLuminance, int weight, bool first) {
  const COLORREF bg = s.Get(x, y);
  const bool brighter = lineLuminance >= Luminance(bg);
  const double w = (first == brighter ? 255 - weight : weight) / 255.0;
  s.Set(x, y,
        RGB(BlendChannel(GetRValue(color), GetRValue(bg), w), BlendChannel(GetGValue(color), GetGValue(bg), w),
            BlendChannel(GetBValue(color), GetBValue(bg), w)));
}

template <class Surface>
void WuLine(Surface &s, int x0, int y0, int x1, int y1, COLORREF color) {
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  s.Set(x0, y0, color);
  // 64 bits, so that the differences of any int coordinates fit.
  int64_t x = x0, y = y0;
  const int64_t dx = x1 >= x0 ? int64_t{x1} - x0 : int64_t{x0} - x1;
  const int xdir = x1 >= x0 ? 1 : -1;
  const int64_t dy = int64_t{y1} - y0;
  if (dy == 0) {
    for (int64_t i = 0; i < dx; ++i) s.Set(static_cast<int>(x += xdir), y0, color);
    return;
  }
  if (dx == 0) {
    for (int64_t i = 0; i < dy; ++i) s.Set(x0, static_cast<int>(++y), color);
    return;
  }
  if (dx == dy) {
    for (int64_t i = 0; i < dy; ++i) s.Set(static_cast<int>(x += xdir), static_cast<int>(++y), color);
    return;
  }
  const int lum = Luminance(color);
  uint16_t acc = 0;
  // A wrap is acc < old: the same as acc <= old whenever adj is not 0, and
  // a line so steep that adj is 0 then stays in its column.
  if (dx < dy) {
    const uint16_t adj = static_cast<uint16_t>((dx << 16) / dy);
    for (int64_t i = 1; i < dy; ++i) {
      const uint16_t old = acc;
      acc = static_cast<uint16_t>(acc + adj);
      if (acc < old) x += xdir;
      ++y;
      const int w = acc >> 8;
      BlendPixel(s, static_cast<int>(x), static_cast<int>(y), color, lum, w, true);
      BlendPixel(s, static_cast<int>(x + xdir), static_cast<int>(y), color, lum, w, false);
    }
  } else {
    const uint16_t adj = static_cast<uint16_t>((dy << 16) / dx);
    for (int64_t i = 1; i < dx; ++i) {
      const uint16_t old = acc;
      acc = static_cast<uint16_t>(acc + adj);
      if (acc < old) ++y;
      x += xdir;
      const int w = acc >> 8;
      BlendPixel(s, static_cast<int>(x), static_cast<int>(y), color, lum, w, true);
      BlendPixel(s, static_cast<int>(x), static_cast<int>(y + 1), color, lum, w, false);
    }
  }
  s.Set(x1, y1, color);
}

struct DcSurface {
  HDC dc;
  COLORREF Get(int x, int y) const { return GetPixel(dc, x, y); }
  void Set(int x, int y, COLORREF c) const { SetPixel(dc, x, y, c); }
};

struct DibSurface {
  EDibBitmap &dib;
  COLORREF Get(int x, int y) const { return dib.GetPixel(x, y); }
  void Set(int x, int y, COLORREF c) const { dib.SetPixel(x, y, c); }
};

}  // namespace

void DrawAntialiasedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  DcSurface s{dc};
  WuLine(s, x0, y0, x1, y1, color & 0xFFFFFF);
}

void DrawAntialiasedLineOnDib(EDibBitmap *dib, int x0, int y0, int x1, int y1, COLORREF color) {
  if (!dib) return;
  DibSurface s{*dib};
  WuLine(s, x0, y0, x1, y1, color & 0xFFFFFF);
}
