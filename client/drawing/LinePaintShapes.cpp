// The kinds whose shape exists only while painting: the sine line, the arc,
// the two cycle figures, the one-anchor lines, the text label and arrows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drawing/LineCoordinates.h"
#include "foundation/ThemeSettings.h"
#include "platform/win/WinGdi.h"

namespace {

// Paints figures straight from the anchors' pixels and the pane, without stored points. PaintKind
// calls in with XOR already set; curves go through Trace one step at a time, and both cycle
// figures share CycleLines, which asks a callback for the next offset. Text and arrows do not mix
// with the pixels below: the text is drawn in its plain colour and the arrows switch to copy mode.
// The hit test repeats much of this geometry, so a changed shape or offset rule has to change
// there too.
bool RowInside(int y, const RECT &r) { return y >= r.top && y <= r.bottom; }

// Draws a chain of one-pixel steps, each only when both its ends' y lie in
// the pane.
class Trace {
 public:
  Trace(TLine &line, HDC dc, POINT start) : line_(line), dc_(dc), last_(start) {}
  // The last point moves on even when a step is skipped, so a curve that leaves the pane picks up
  // again where it returns.
  void To(int x, int y) {
    const RECT &r = line_.context.pane;
    if (RowInside(last_.y, r) && RowInside(y, r)) line_.DrawSegmentEx(last_, POINT{x, y}, dc_, false);
    last_ = POINT{x, y};
  }

 private:
  TLine &line_;
  HDC dc_;
  POINT last_;
};

// Rounding can push the value slightly below zero at the ends of a curve, where sqrt would give
// NaN.
double Root(double v) { return std::sqrt(std::max(0.0, v)); }

// Style bits are 1 bold, 2 italic, 4 underline and 8 strikeout. The caller deletes the font.
HFONT Font(int height, uint32_t style, const char *face) {
  return CreateFontA(height, 0, 0, 0, style & 1 ? FW_BOLD : FW_NORMAL, style & 2 ? 1 : 0, style & 4 ? 1 : 0,
                     style & 8 ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FF_SWISS, face);
}

}  // namespace

// Walks column by column away from the first anchor, once to each side. Equal x has no width to
// spread a wave over and gives an upright stroke instead.
void TLine::PaintSine(HDC dc) {
  const RECT &r = context.pane;
  const LinePoint &p0 = anchors[0], &p1 = anchors[1];
  const int amplitude = std::abs(p1.y - p0.y);
  if (p0.x == p1.x) {
    DrawSegmentEx(POINT{p0.x, p0.y + amplitude}, POINT{p0.x, p0.y - amplitude}, dc, false);
    return;
  }
  // Far-off anchors start the walk at the pane's edge.
  const int leftStart = std::min<int>(p0.x, r.right);
  Trace left(*this, dc, POINT{leftStart, SineY(p0, p1, leftStart)});
  for (int x = leftStart - 1; x >= r.left; --x) left.To(x, SineY(p0, p1, x));
  // An anchor at -500 with the pane starting at 0 begins at -1, so the first step ends on column
  // 0. The leftward walk then has no columns.
  const int rightStart = std::max<int>(p0.x, r.left - 1);
  Trace right(*this, dc, POINT{rightStart, SineY(p0, p1, rightStart)});
  for (int x = rightStart + 1; x <= r.right - 1; ++x) right.To(x, SineY(p0, p1, x));
}

// Draws half an ellipse whose form depends on where the second anchor lies: right and below it
// hangs down, right and above it bulges right, left and below it bulges left, and otherwise it
// arches up. The second anchor marks the furthest point of the bulge.
void TLine::PaintArc(HDC dc) {
  const RECT &r = context.pane;
  const int a = anchors[0].x, b = anchors[0].y, c = anchors[1].x, d = anchors[1].y;
  Trace trace(*this, dc, POINT{a, b});
  if (a < c && b < d) {
    const double g = c - a, h = d - b;
    // k counts columns from the first anchor and starts just left of the pane at the earliest. For
    // anchors (0, 0) and (100, 50), k 40 gives y 40, k 100 gives 50 and k 200 is back at 0.
    for (int64_t k = std::max<int64_t>(1, r.left - a - 1); k <= 2 * g; ++k) {
      const int x = static_cast<int>(a + k);
      if (x > r.right) break;
      trace.To(x, b + TruncPixel(Root((g * g - (g - k) * (g - k)) * h * h / (g * g))));
    }
  } else if (a < c) {
    if (b == d) return;
    const double l = b - d, g = c - a;
    for (int64_t k = std::max<int64_t>(1, b - r.bottom - 1); k <= 2 * l; ++k) {
      const int y = static_cast<int>(b - k);
      if (y < r.top) break;
      trace.To(a + TruncPixel(Root((l * l - (l - k) * (l - k)) * g * g / (l * l))), y);
    }
  } else if (b < d) {
    // n may be 0 here, which gives a straight upright line; only m is a divisor and it is above 0.
    const double m = d - b, n = a - c;
    for (int64_t k = std::max<int64_t>(1, r.top - b - 1); k <= 2 * m; ++k) {
      const int y = static_cast<int>(b + k);
      if (y > r.bottom) break;
      trace.To(a - TruncPixel(Root((m * m - (m - k) * (m - k)) * n * n / (m * m))), y);
    }
  } else {
    // Equal x would make n zero, and the curve divides by n * n.
    if (a == c) return;
    const double n = a - c, h = b - d;
    auto y = [&](int x) { return b - TruncPixel(Root((n * n - double(x - c) * (x - c)) * h * h / (n * n))); };
    const int start = std::max<int>(c - static_cast<int>(n), r.left);
    Trace down(*this, dc, POINT{start, y(start)});
    for (int x = start + 1; x <= a && x <= r.right; ++x) down.To(x, y(x));
  }
}

namespace {

// The vertical lines of a cycle figure at bar offsets from the anchor's
// place, the first solid, stopping at the first outside the pane.
template <class Next>
void CycleLines(TLine &line, HDC dc, int first, Next next, bool numbered) {
  const CLineContext &c = line.context;
  const RECT &r = c.pane;
  for (int n = 0, offset = 0;; ++n) {
    const int x = BarCentreX(c, c.firstVisible + first + offset);
    if (x < r.left || x >= r.right) return;
    if (n == 0) line.DrawSegmentEx(POINT{x, r.top}, POINT{x, r.bottom}, dc, false);
    else line.DrawDottedSegmentEx(POINT{x, r.top}, POINT{x, r.bottom}, dc, false);
    if (numbered) {
      char text[16];
      const int len = std::snprintf(text, sizeof text, "%d", offset);
      TextOutA(dc, x + 2, r.top, text, len);
    }
    if (!next(n, offset)) return;
  }
}

}  // namespace

void TLine::PaintFibonacciCycle(HDC dc) {
  const int first = BarOffsetAt(context, anchors[0].x);
  // An anchor off the visible bars hides the whole figure, even if later lines would fall inside
  // the pane.
  if (first < 0 || first >= context.visibleCount) return;
  HFONT font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FF_SWISS, "Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldBk = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, GetDrawColour(false));
  int fib[2] = {1, 2};
  CycleLines(
      *this, dc, first,
      [&](int n, int &offset) {
        if (n < 2) {
          offset = n + 1;
        } else {
          // Stops before the sums could overflow an int. The offsets run 0, 1, 2, then 1 + 2 = 3,
          // 2 + 3 = 5, 3 + 5 = 8.
          if (offset > (1 << 29)) return false;
          offset = fib[0] + fib[1];
          fib[0] = fib[1], fib[1] = offset;
        }
        return true;
      },
      true);
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldBk);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void TLine::PaintCycleLines(HDC dc) {
  const int first = BarOffsetAt(context, anchors[0].x), second = BarOffsetAt(context, anchors[1].x);
  if (first < 0 || first >= context.visibleCount || second < 0 || second >= context.visibleCount) return;
  // May be negative: anchors at bars 14 and 10 give lines at 14, 10, 6 and so on to the left. A
  // step of 0 leaves the first line alone.
  const int step = second - first;
  CycleLines(
      *this, dc, first,
      [&](int, int &offset) {
        offset += step;
        return step != 0;
      },
      false);
}

void TLine::PaintOneAnchorLine(HDC dc) {
  const RECT &r = context.pane;
  const int a = anchors[0].x, b = anchors[0].y;
  switch (kind) {
    case 24:
      if (b >= r.top && b < r.bottom) DrawSegmentEx(POINT{r.left, b}, POINT{r.right, b}, dc, false);
      break;
    case 25:
      if (a >= r.left && a < r.right) DrawSegmentEx(POINT{a, r.top}, POINT{a, r.bottom}, dc, false);
      break;
    default: {
      if (a < r.left || a >= r.right || b < r.top || b >= r.bottom) break;
      const bool up = kind == 26;
      // The smaller of the room to the right and the room up or down, so the line keeps 45 degrees
      // and ends on the pane's edge. From (100, 80) in a pane of 300 by 200 at the origin, kind 26
      // gets 80 and ends at (180, 0).
      const int m = std::min<int>(r.right - a, up ? b - r.top : r.bottom - b);
      DrawSegmentEx(POINT{a, b}, POINT{a + m, up ? b - m : b + m}, dc, false);
    }
  }
}

// Measures on a memory DC, so no window is needed. Font and italic allowance must match those in
// PaintText, or the measured size and the painted box would differ. The allowance is half the
// height, 8 for a height of -16, because the text extent leaves out the slanted overhang.
SIZE MeasureLabelText(const char *text, const char *face, int height, uint32_t style) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = Font(height, style, face);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  if (style & 2) size.cx += std::abs(height) / 2;
  return size;
}

void TLine::PaintText(HDC dc) {
  const RECT &r = context.pane;
  const int a = anchors[0].x, b = anchors[0].y;
  HFONT font = Font(fontHeight, fontStyle, fontFace);
  HGDIOBJ oldFont = SelectObject(dc, font);
  // Bounded by the array, so a label that fills it without a terminator is not read past its end.
  const int n = static_cast<int>(strnlen(label, sizeof label));
  SIZE size{};
  GetTextExtentPoint32A(dc, label, n, &size);
  if (fontStyle & 2) size.cx += std::abs(fontHeight) / 2;
  const RECT box{std::max<int>(r.left, a), std::max<int>(r.top, b), std::min<int>(a + size.cx, r.right),
                 std::min<int>(b + size.cy, r.bottom)};
  if (box.right > box.left && box.bottom > box.top) {
    // The label replaces the pixels of its box instead of mixing with them.
    const int saved = SaveDC(dc);
    // RestoreDC later drops this clip together with the text colour and background mode set below.
    // The font was selected before SaveDC and so stays selected until the end.
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetDrawColour(false));
    TextOutA(dc, a, b, label, n);
    RestoreDC(dc, saved);
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

namespace {

// The four bounds are offsets from the anchor for the pane test, and HitTest holds the same
// numbers by hand. The outline repeats its first point last because Polyline does not close a
// figure. colourKey counts from 1.
struct Arrow {
  int kind, colourKey, left, right, top, bottom;
  POINT outline[8];
};

constexpr Arrow kArrows[] = {
    {16, 3, -4, 4, -9, 3, {{0, -9}, {-4, -5}, {-2, -5}, {-2, 3}, {2, 3}, {2, -5}, {4, -5}, {0, -9}}},
    {17, 2, -4, 4, -3, 9, {{0, 9}, {-4, 5}, {-2, 5}, {-2, -3}, {2, -3}, {2, 5}, {4, 5}, {0, 9}}},
    {20, 2, -6, 4, -6, 4, {{4, 4}, {4, -3}, {2, -1}, {-5, -8}, {-8, -5}, {-1, 2}, {-3, 4}, {4, 4}}},
    {21, 2, -4, 6, -6, 4, {{-4, 4}, {-4, -3}, {-2, -1}, {5, -8}, {8, -5}, {1, 2}, {3, 4}, {-4, 4}}},
    {22, 3, -6, 4, -4, 6, {{4, -4}, {4, 3}, {2, 1}, {-5, 8}, {-8, 5}, {-1, -2}, {-3, -4}, {4, -4}}},
    {23, 3, -4, 6, -4, 6, {{-4, -4}, {-4, 3}, {-2, 1}, {5, 8}, {8, 5}, {1, -2}, {3, -4}, {-4, -4}}},
};

const Arrow *ArrowOf(int kind) {
  for (const Arrow &arrow : kArrows)
    if (arrow.kind == kind) return &arrow;
  return nullptr;
}

}  // namespace

// Points into the static table, so the caller frees nothing: eight offsets from the anchor, or
// null for a kind without an arrow.
const POINT *ArrowOutline(int kind) {
  const Arrow *arrow = ArrowOf(kind);
  return arrow ? arrow->outline : nullptr;
}

void TLine::PaintArrow(HDC dc) {
  const RECT &r = context.pane;
  const int a = anchors[0].x, b = anchors[0].y;
  const Arrow *arrow = ArrowOf(kind);
  if (!arrow) return;
  // An arrow whose bounds cross the pane's edge is left out entirely, not clipped.
  if (a + arrow->left < r.left || a + arrow->right >= r.right || b + arrow->top < r.top || b + arrow->bottom >= r.bottom)
    return;
  POINT outline[8];
  for (int i = 0; i < 8; ++i) outline[i] = POINT{a + arrow->outline[i].x, b + arrow->outline[i].y};
  HPEN pen = CreatePen(PS_SOLID, 1, ThemeColors[arrow->colourKey - 1]);
  HGDIOBJ old = SelectObject(dc, pen);
  // The pen holds the plain theme colour, not one XORed with the background, so Paint's XOR mode
  // has to be set aside for the outline.
  const int mode = SetROP2(dc, R2_COPYPEN);
  Polyline(dc, outline, 8);
  SetROP2(dc, mode);
  SelectObject(dc, old);
  DeleteObject(pen);
}
