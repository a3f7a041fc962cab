// Block transfers: BitBlt, StretchBlt, PatBlt, the colour-keyed and the
// constant-alpha transfers, and gradient fills of rectangles. A stretch
// samples the source pixel under each destination pixel's centre (the
// colour-on-colour mode, whatever stretch mode is set). Destination pixels
// whose source lies outside the source surface are left alone.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/DrawSupport.h"

using namespace platform::gdi;

namespace {

// A rop3 byte is a truth table indexed by pattern (4), source (2) and destination (1). Comparing
// the entries with source set against those with it clear shows whether the source matters: 0xCC
// gives 0x33 against 0, so yes; 0xF0 gives 0x30 twice, so no.
bool NeedsSource(unsigned rop3) { return ((rop3 >> 2) & 0x33) != (rop3 & 0x33); }
// The same test for the pattern bit: the upper four entries against the lower four. 0xF0 gives
// 0x0F against 0, so the brush is needed.
bool NeedsPattern(unsigned rop3) { return ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F); }

// The source pixels of a transfer, taken out first when source and
// destination share a surface, so overlapping copies (scrolling) work.
class SourceView {
 public:
  SourceView(Surface &src, const Surface &dst, RECT area) : src_(src), bpp_(src.BytesPerPixel()) {
    // Cutting the area to the surface is what lets At() go without bounds checks; callers must ask
    // RowInside and ColumnInside, or clip against Area(), first.
    area_ = RectIntersect(area, RECT{0, 0, src.Width(), src.Height()});
    // Different surfaces cannot overlap, so their pixels are read in place and copy_ stays empty.
    if (&src != &dst || RectEmpty(area_)) return;
    rowBytes_ = static_cast<size_t>(area_.right - area_.left) * bpp_;
    copy_.resize(rowBytes_ * (area_.bottom - area_.top));
    for (int y = area_.top; y < area_.bottom; ++y)
      std::memcpy(copy_.data() + (y - area_.top) * rowBytes_, src.Row(y) + area_.left * bpp_, rowBytes_);
  }
  const RECT &Area() const { return area_; }
  int Bpp() const { return bpp_; }
  bool RowInside(int y) const { return y >= area_.top && y < area_.bottom; }
  bool ColumnInside(int x) const { return x >= area_.left && x < area_.right; }
  // Pixel x of row y; both inside the area.
  const uint8_t *At(int x, int y) const {
    // An empty copy_ is the sign for reading directly. The copy starts at the area's corner, so
    // its coordinates are taken relative to that; the surface's are not.
    if (copy_.empty()) return src_.Row(y) + static_cast<ptrdiff_t>(x) * bpp_;
    return copy_.data() + (y - area_.top) * rowBytes_ + static_cast<size_t>(x - area_.left) * bpp_;
  }

 private:
  Surface &src_;
  int bpp_;
  RECT area_;
  size_t rowBytes_ = 0;
  std::vector<uint8_t> copy_;
};

template <int B>
inline uint32_t LoadPixel(const uint8_t *p) {
  // memcpy keeps the four-byte read legal at any alignment. The mask drops the unused top byte, so
  // pixels from 24- and 32-bit surfaces compare equal when their colours do.
  if constexpr (B == 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v & 0xFFFFFF;
  } else {
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
}

template <int B>
inline void StorePixel(uint8_t *p, uint32_t v) {
  if constexpr (B == 4) {
    v &= 0xFFFFFF;
    std::memcpy(p, &v, 4);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
  }
}

// n pixels from consecutive source pixels (or none) to consecutive
// destination pixels.
template <int SB, int DB, class F>
void RunPixels(const uint8_t *sp, uint8_t *dp, int n, F &pixel) {
  for (int i = 0; i < n; ++i, dp += DB) {
    uint32_t s = 0;
    // SB of 0 means no source: s stays 0 and sp, which is null then, is not touched.
    if constexpr (SB != 0) {
      s = LoadPixel<SB>(sp);
      sp += SB;
    }
    uint32_t out;
    // The destination is read before the callback runs, and a false result leaves that pixel
    // untouched. Colour keying depends on this.
    if (pixel(LoadPixel<DB>(dp), s, out)) StorePixel<DB>(dp, out);
  }
}

// Turns the run-time pixel sizes into template arguments once per run, so the inner loop has no
// size tests. An sb of 0 selects the versions without a source.
template <class F>
void Run(int sb, int db, const uint8_t *sp, uint8_t *dp, int n, F &pixel) {
  if (db == 4) {
    if (sb == 4) return RunPixels<4, 4>(sp, dp, n, pixel);
    if (sb == 3) return RunPixels<3, 4>(sp, dp, n, pixel);
    return RunPixels<0, 4>(sp, dp, n, pixel);
  }
  if (sb == 4) return RunPixels<4, 3>(sp, dp, n, pixel);
  if (sb == 3) return RunPixels<3, 3>(sp, dp, n, pixel);
  return RunPixels<0, 3>(sp, dp, n, pixel);
}

// A negative extent runs leftwards (upwards) from the start pixel, which it
// includes: StretchBlt(dc, x + w - 1, y, -w, ...) mirrors into x .. x + w - 1.
void Normalize(int &pos, int &extent) {
  if (extent < 0) {
    // With pos 9 and extent -10 the start becomes 9 - 10 + 1 = 0 and the extent 10, covering 0 to
    // 9 with the old start pixel still included.
    pos += extent + 1;
    extent = -extent;
  }
}

// Relates destination to source pixels after SetUp has made all extents positive and moved both
// rectangles to surface coordinates. The mirror flags carry what the signs said.
struct Mapping {
  int dx, dy, dw, dh;  // destination, surface coordinates
  int sx, sy, sw, sh;  // source, surface coordinates
  bool mirrorX, mirrorY;
  bool Straight() const { return dw == sw && dh == sh && !mirrorX && !mirrorY; }
  int SourceX(int x) const {
    int64_t i = x - dx;
    // Samples at the pixel centre, (i + 1/2) * sw / dw, doubled to stay in integers. Stretching 2
    // pixels to 4 gives j = 0, 0, 1, 1, and mirrored 1, 1, 0, 0. The 64-bit product avoids
    // overflow on large extents. dw must not be zero, which SetUp ensures.
    int j = static_cast<int>((2 * i + 1) * sw / (2 * int64_t{dw}));
    return sx + (mirrorX ? sw - 1 - j : j);
  }
  int SourceY(int y) const {
    int64_t i = y - dy;
    int j = static_cast<int>((2 * i + 1) * sh / (2 * int64_t{dh}));
    return sy + (mirrorY ? sh - 1 - j : j);
  }
};

// Runs `pixel(dstValue, srcValue, out) -> whether to store out` over the
// visible destination pixels of a mapping.
template <class F>
void Transfer(Raster &ras, const Mapping &m, const SourceView *src, F &&pixel) {
  Surface &dst = ras.Target();
  const int db = dst.BytesPerPixel(), sb = src ? src->Bpp() : 0;
  const bool straight = !src || m.Straight();
  // For a straight copy, source column = destination column + shift.
  const int shift = m.sx - m.dx;
  for (int y = m.dy; y < m.dy + m.dh; ++y) {
    int syy = src ? (straight ? m.sy + (y - m.dy) : m.SourceY(y)) : 0;
    // A row whose source lies outside the surface is skipped whole, leaving the destination as it
    // was.
    if (src && !src->RowInside(syy)) continue;
    ras.ForVisible(y, m.dx, m.dx + m.dw, [&](int yy, int a, int b) {
      uint8_t *row = dst.Row(yy);
      if (!src) return Run(0, db, nullptr, row + a * db, b - a, pixel);
      if (straight) {
        // Trims the run so that each source column is inside the area. With sx = -5 and dx = 10
        // the shift is -15, so a source area starting at 0 moves the run's start from 10 to 15.
        a = std::max<int>(a, src->Area().left - shift);
        b = std::min<int>(b, src->Area().right - shift);
        if (a < b) Run(sb, db, src->At(a + shift, syy), row + a * db, b - a, pixel);
        return;
      }
      // Scaled or mirrored columns have no fixed step, so each is looked up and tested alone, as a
      // run of one pixel.
      for (int x = a; x < b; ++x) {
        int sxx = m.SourceX(x);
        if (src->ColumnInside(sxx)) Run(sb, db, src->At(sxx, syy), row + x * db, 1, pixel);
      }
    });
  }
}

bool SetUp(DrawScope &dst, int x, int y, int w, int h, DrawScope *src, int sx, int sy, int sw, int sh, Mapping &m) {
  // Must come before Normalize, which removes the signs. Two negative extents cancel out, so only
  // differing signs mirror.
  m.mirrorX = (w < 0) != (sw < 0);
  m.mirrorY = (h < 0) != (sh < 0);
  Normalize(x, w);
  Normalize(y, h);
  Normalize(sx, sw);
  Normalize(sy, sh);
  // Refuses empty extents, which would otherwise make SourceX or SourceY divide by zero. Callers
  // treat false as a success with nothing to draw.
  if (w == 0 || h == 0 || (src && (sw == 0 || sh == 0))) return false;
  m.dx = dst.X(x);
  m.dy = dst.Y(y);
  m.dw = w;
  m.dh = h;
  m.sx = src ? src->X(sx) : 0;
  m.sy = src ? src->Y(sy) : 0;
  m.sw = sw;
  m.sh = sh;
  return true;
}

// Logs the call in the caller's own coordinates, before SetUp normalizes them, so a negative
// extent gives a reversed rectangle. The flags field holds the raster operation, colour key, alpha
// or gradient mode, depending on the caller.
void RecordBlit(DrawScope &scope, const char *op, int x, int y, int w, int h, DWORD rop) {
  if (DrawRecorder *rec = ActiveRecorder(scope.Dc())) {
    DrawRecord r;
    r.op = op;
    r.rect = RECT{x, y, x + w, y + h};
    r.flags = rop;
    AddRecord(*rec, scope.Dc(), scope.Handle(), std::move(r));
  }
}

BOOL RopTransfer(const char *op, HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                 DWORD rop) {
  // The truth-table byte sits in bits 16 to 23; SRCCOPY, 0x00CC0020, gives 0xCC.
  unsigned rop3 = (rop >> 16) & 0xFF;
  DrawScope d(dest);
  if (!d.Found()) return FALSE;
  bool useSource = NeedsSource(rop3);
  // The source context is looked up only when the operation reads it, so a pattern or plain
  // destination operation works with a null source.
  DrawScope s(useSource ? src : nullptr);
  if (useSource && !s.CanDraw()) return FALSE;
  RecordBlit(d, op, x, y, w, h, rop);
  // A destination that exists but cannot be drawn on counts as success. The call has been recorded
  // by then, so the log also shows transfers without output.
  if (!d.CanDraw()) return TRUE;
  Mapping m;
  if (!SetUp(d, x, y, w, h, useSource ? &s : nullptr, sx, sy, sw, sh, m)) return TRUE;
  uint32_t pattern = 0;
  if (NeedsPattern(rop3)) {
    const auto &brush = d.Dc().State().brush;
    // No brush or a hollow one means the operation draws nothing, even if it also uses the source.
    if (!brush || brush->Hollow()) return TRUE;
    pattern = brush->pixel;
  }
  if (!useSource) {
    // Zero stands in for the source, as NeedsSource has shown that the result does not depend on
    // it.
    Transfer(d.R(), m, nullptr, [&](uint32_t dv, uint32_t, uint32_t &out) {
      out = MixRop3(rop3, pattern, 0, dv);
      return true;
    });
    return TRUE;
  }
  Surface &source = *s.Dc().Target();
  SourceView view(source, d.R().Target(), RECT{m.sx, m.sy, m.sx + m.sw, m.sy + m.sh});
  // Straight copies between 24- and 32-bit surfaces go row by row.
  const auto packed = [](const Surface &s) { return s.BitsPerPixel() == 32 || s.BitsPerPixel() == 24; };
  // Operation 0xCC takes the source alone, so neither brush nor old destination is read. The
  // surfaces must differ because this path bypasses SourceView and would overwrite overlapping
  // rows before reading them.
  if (rop3 == 0xCC && m.dw == m.sw && m.dh == m.sh && !m.mirrorX && !m.mirrorY && &source != &d.R().Target() &&
      packed(source) && packed(d.R().Target())) {
    Surface &dst = d.R().Target();
    const int from = source.BytesPerPixel(), to = dst.BytesPerPixel();
    for (int yy = m.dy; yy < m.dy + m.dh; ++yy) {
      int syy = m.sy + (yy - m.dy);
      if (syy < 0 || syy >= source.Height()) continue;
      d.R().ForVisible(yy, m.dx, m.dx + m.dw, [&](int row, int a, int b) {
        int sa = m.sx + (a - m.dx), sb = m.sx + (b - m.dx);
        // Clips the run to the source's width. If sa is -3, ca is 0 and the output start below
        // moves three pixels right to match.
        int ca = std::max(sa, 0), cb = std::min(sb, source.Width());
        if (ca >= cb) return;
        uint8_t *out = dst.Row(row) + (a + ca - sa) * to;
        const uint8_t *in = source.Row(syy) + ca * from;
        if (from == to) {
          std::memcpy(out, in, static_cast<size_t>(cb - ca) * to);
        } else if (from == 3) {
          // Four bytes read at a time but the row's last pixel, which may
          // end the surface.
          int i = ca;
          // Unpacks four pixels from exactly 12 bytes, so this loop can run up to cb. In
          // little-endian words, pixel 1 is bytes 3 to 5: the top byte of w[0] and the low two of
          // w[1]. The shift for p[3] already leaves a zero top byte.
          for (; i + 4 <= cb; i += 4, in += 12, out += 16) {
            uint32_t w[3], p[4];
            std::memcpy(w, in, 12);
            p[0] = w[0] & 0xFFFFFF;
            p[1] = (w[0] >> 24 | w[1] << 8) & 0xFFFFFF;
            p[2] = (w[1] >> 16 | w[2] << 16) & 0xFFFFFF;
            p[3] = w[2] >> 8;
            std::memcpy(out, p, 16);
          }
          // Stops one pixel early because each read takes a byte of the following pixel.
          for (; i + 1 < cb; ++i, in += 3, out += 4) {
            uint32_t v;
            std::memcpy(&v, in, 4);
            v &= 0xFFFFFF;
            std::memcpy(out, &v, 4);
          }
          if (i < cb) dst.Store(out, source.Load(in));
        } else {
          for (int i = ca; i < cb; ++i, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
          }
        }
      });
    }
    return TRUE;
  }
  Transfer(d.R(), m, &view, [&](uint32_t dv, uint32_t sv, uint32_t &out) {
    out = MixRop3(rop3, pattern, sv, dv);
    return true;
  });
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  // Passing the same extents for both sides means their signs agree, so BitBlt neither scales nor
  // mirrors.
  return RopTransfer("BitBlt", dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  return RopTransfer("StretchBlt", dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // There is no source context here, so operations that need one fail before anything is recorded.
  if (NeedsSource((rop >> 16) & 0xFF)) return FALSE;
  return RopTransfer("PatBlt", dc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent) {
  // Unlike StretchBlt, negative extents are refused, so SetUp finds no mirroring here.
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  DrawScope d(dest), s(src);
  if (!d.Found() || !s.CanDraw()) return FALSE;
  RecordBlit(d, "TransparentBlt", x, y, width, height, transparent);
  if (!d.CanDraw()) return TRUE;
  Mapping m;
  if (!SetUp(d, x, y, width, height, &s, srcX, srcY, srcWidth, srcHeight, m)) return TRUE;
  // The key must be in the same form as LoadPixel's result, with the top byte clear, or the
  // comparison would fail.
  uint32_t key = ColorToPixel(transparent & 0xFFFFFF);
  SourceView view(*s.Dc().Target(), d.R().Target(), RECT{m.sx, m.sy, m.sx + m.sw, m.sy + m.sh});
  // Stretching picks whole source pixels without averaging, so key pixels stay exact and are still
  // left out after scaling.
  Transfer(d.R(), m, &view, [&](uint32_t, uint32_t sv, uint32_t &out) {
    out = sv;
    return sv != key;
  });
  return TRUE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
  // Only the constant alpha of the whole source is supported.
  if (blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != 0) return FALSE;
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  DrawScope d(dest), s(src);
  if (!d.Found() || !s.CanDraw()) return FALSE;
  RecordBlit(d, "AlphaBlend", x, y, width, height, blend.SourceConstantAlpha);
  if (!d.CanDraw()) return TRUE;
  Mapping m;
  if (!SetUp(d, x, y, width, height, &s, srcX, srcY, srcWidth, srcHeight, m)) return TRUE;
  // The two weights add up to 255, so a weighted channel is at most 255 * 255 = 65025, and 65153
  // with the rounding term. That fits 16 bits and cannot carry from blue into red.
  const uint32_t a = blend.SourceConstantAlpha, na = 255 - a;
  SourceView view(*s.Dc().Target(), d.R().Target(), RECT{m.sx, m.sy, m.sx + m.sw, m.sy + m.sh});
  // Red and blue side by side in one word (each product fits 16 bits), and
  // x / 255 rounded as (t + (t >> 8)) >> 8 with t = x + 128, exact for
  // these sums.
  Transfer(d.R(), m, &view, [&](uint32_t dv, uint32_t sv, uint32_t &out) {
    // Source 255 over destination 0 at alpha 128: 32640 + 128 = 32768, plus 32768 >> 8 = 128 gives
    // 32896, and >> 8 gives 128.
    uint32_t rb = (sv & 0xFF00FF) * a + (dv & 0xFF00FF) * na + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t g = ((sv >> 8) & 0xFF) * a + ((dv >> 8) & 0xFF) * na + 0x80;
    g = ((g + (g >> 8)) >> 8) & 0xFF;
    out = rb | (g << 8);
    return true;
  });
  return TRUE;
}

BOOL GradientFill(HDC dc, TRIVERTEX *vertices, ULONG vertexCount, void *mesh, ULONG meshCount, ULONG mode) {
  if (!vertices || !mesh) return FALSE;
  if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return FALSE;
  DrawScope scope(dc);
  if (!scope.Found()) return FALSE;
  const GRADIENT_RECT *rects = static_cast<const GRADIENT_RECT *>(mesh);
  // All indices are checked before the first fill, so a bad entry late in the mesh leaves the
  // picture untouched.
  for (ULONG i = 0; i < meshCount; ++i)
    if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return FALSE;
  for (ULONG i = 0; i < meshCount; ++i) {
    // The vertices are copied because they may be swapped below, and the caller's array must not
    // change.
    TRIVERTEX v1 = vertices[rects[i].UpperLeft], v2 = vertices[rects[i].LowerRight];
    RECT area{std::min(v1.x, v2.x), std::min(v1.y, v2.y), std::max(v1.x, v2.x), std::max(v1.y, v2.y)};
    RecordBlit(scope, "GradientFill", area.left, area.top, area.right - area.left, area.bottom - area.top, mode);
    if (!scope.CanDraw() || RectEmpty(area)) continue;
    bool horizontal = mode == GRADIENT_FILL_RECT_H;
    // The colours follow the positions: the vertex nearer the start edge
    // gives the start colour.
    if ((horizontal && v1.x > v2.x) || (!horizontal && v1.y > v2.y)) std::swap(v1, v2);
    // Cannot be zero, since empty areas were skipped above; channel divides by it.
    int steps = horizontal ? area.right - area.left : area.bottom - area.top;
    auto channel = [&](COLOR16 c1, COLOR16 c2, int k) -> uint32_t {
      // Interpolates in 16 bits and keeps the high byte. From 0 to 0xFF00 over 10 steps, k = 5
      // gives 32640 >> 8 = 127. The last k is steps - 1, so the end colour itself is not reached.
      int64_t c = c1 + (int64_t{c2} - c1) * k / steps;
      return static_cast<uint32_t>(c >> 8) & 0xFF;
    };
    auto colorAt = [&](int k) {
      return (channel(v1.Red, v2.Red, k) << 16) | (channel(v1.Green, v2.Green, k) << 8) | channel(v1.Blue, v2.Blue, k);
    };
    int l = scope.X(area.left), t = scope.Y(area.top), r = scope.X(area.right), b = scope.Y(area.bottom);
    const RECT &box = scope.R().Clip().Box();
    // Limits the loops to the clip's bounding box. Colours are still counted from l and t, so a
    // partly clipped gradient keeps the same colours in place.
    int y0 = std::max<int>(t, box.top), y1 = std::min<int>(b, box.bottom);
    if (horizontal) {
      int x0 = std::max<int>(l, box.left), x1 = std::min<int>(r, box.right);
      for (int x = x0; x < x1; ++x) {
        uint32_t p = colorAt(x - l);
        for (int y = y0; y < y1; ++y) scope.R().Plot(x, y, p, R2_COPYPEN);
      }
    } else {
      for (int y = y0; y < y1; ++y) scope.R().Span(y, l, r, colorAt(y - t), R2_COPYPEN);
    }
  }
  return TRUE;
}
