// Painting of the drawn objects, in XOR over the bars so that a second
// paint takes an object off again: the colour rule, the handles and
// segments, the layout step and the painting of each kind.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drawing/LineCoordinates.h"
#include "foundation/ThemeSettings.h"
#include "platform/win/WinGdi.h"

namespace {

// Turns anchors into the points of a figure and paints them. LayOut fills points from the anchors'
// pixels and PaintKind reads them, so a layout has to follow a change of anchors and come before
// Paint; PaintSelected does both for a fresh canvas. Paint sets XOR mode for the segments and
// handles below it, and erasing means repeating a paint with the same points, colour and highlight
// flag. Colours are judged by a weighted brightness that runs from 0 to 255000.
int64_t Luminance(COLORREF c) {
  return 299LL * (c & 0xFF) + 587LL * ((c >> 8) & 0xFF) + 114LL * ((c >> 16) & 0xFF);
}

COLORREF Background() { return ThemeColors[0]; }

bool Inside(const LinePoint &p, const RECT &r) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// texts[i] labels the line from points[2 * i] to points[2 * i + 1], so its order must follow the
// layout's. TextOutA is given the fixed count in characters, so shorter texts are padded with
// blanks to that length. The two solid lines get neither label nor value.
struct RatioLabels {
  int kind;
  int lines;
  int solid[2];
  int characters;
  const char *texts[11];
};

constexpr RatioLabels kRatioLabels[] = {
    {5, 7, {0, 1}, 6, {"", "", "38.2% ", "50%   ", "61.8% ", "161.8%", "261.8%"}},
    {6, 5, {0, 4}, 3, {"", "25%", "50%", "75%", ""}},
    {29, 11, {0, 8}, 5, {"", "12.5%", "25%  ", "37.5%", "50%  ", "62.5%", "75%  ", "87.5%", "", "33.3%", "66.7%"}},
};

// The small font of the ratio labels and cycle numbers.
HFONT LabelFont() {
  // The caller owns the font and must select it out of the DC before deleting it.
  return CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, FF_SWISS, "Tahoma");
}

}  // namespace

// A colour too close to the background in brightness gives way to white on a dark background or
// black on a light one. On black, a grey of 20 scores 20000 and turns white, while a grey of 24
// scores 24000 and stays.
COLORREF TLine::GetDrawColour(bool forPen) const {
  const COLORREF background = Background();
  COLORREF c = colour;
  const int64_t difference = Luminance(c) - Luminance(background);
  if (difference < 24000 && difference > -24000) c = Luminance(background) < 128000 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  // The XOR pen meets background pixels, and background ^ (c ^ background) is c, so the line shows
  // there in the wanted colour. Text is not drawn with the pen and takes c itself.
  return forPen ? c ^ background : c;
}

void TLine::DrawHandle(const LinePoint &p, HDC dc, const RECT &pane) { DrawHandleAt(p.x, p.y, dc, pane); }

// A square of 7 by 7 pixels around the point. Sides outside the pane are left out and the others
// shortened to it. Unclipped, each side draws six pixels, 24 in all.
void TLine::DrawHandleAt(int x, int y, HDC dc, const RECT &r) {
  if (x + 3 < r.left || y + 3 < r.top || x - 3 >= r.right || y - 3 >= r.bottom) return;
  HPEN pen = CreatePen(PS_SOLID, 1, GetDrawColour(true));
  HGDIOBJ old = SelectObject(dc, pen);
  const int old2 = SetROP2(dc, R2_XORPEN);
  const int top = std::max<int>(r.top, y - 3), bottom = std::min<int>(y + 3, r.bottom);
  const int left = std::max<int>(r.left, x - 3), right = std::min<int>(x + 3, r.right);
  // Each side runs up to the next corner, which the next side draws: every
  // pixel once, so that a second paint takes the square off whole.
  if (x - 3 >= r.left) MoveToEx(dc, x - 3, top, nullptr), LineTo(dc, x - 3, bottom);
  if (y + 3 < r.bottom) MoveToEx(dc, left, y + 3, nullptr), LineTo(dc, right, y + 3);
  if (x + 3 < r.right) MoveToEx(dc, x + 3, bottom, nullptr), LineTo(dc, x + 3, top);
  if (y - 3 >= r.top) MoveToEx(dc, right, y - 3, nullptr), LineTo(dc, left, y - 3);
  SetROP2(dc, old2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

namespace {

// Leaves the raster mode to the caller; Paint has set XOR by then. LineTo does not draw the end
// pixel q, so joined segments do not hit their shared pixel twice, and a segment of no length
// draws nothing. The width stays 1 because CreatePen gives dotted lines only at that width.
void Segment(TLine &line, POINT p, POINT q, HDC dc, int style) {
  HPEN pen = CreatePen(style, 1, line.GetDrawColour(true));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, p.x, p.y, nullptr);
  LineTo(dc, q.x, q.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

POINT At(const LinePoint &p) { return POINT{p.x, p.y}; }

}  // namespace

void TLine::DrawSegment(const LinePoint &p, const LinePoint &q, HDC dc, bool withHandles) {
  DrawSegmentEx(At(p), At(q), dc, withHandles);
}

void TLine::DrawSegmentEx(POINT p, POINT q, HDC dc, bool withHandles) {
  Segment(*this, p, q, dc, PS_SOLID);
  if (withHandles) DrawHandleAt(p.x, p.y, dc, context.pane), DrawHandleAt(q.x, q.y, dc, context.pane);
}

void TLine::DrawDottedSegment(const LinePoint &p, const LinePoint &q, HDC dc, bool withHandles) {
  DrawDottedSegmentEx(At(p), At(q), dc, withHandles);
}

void TLine::DrawDottedSegmentEx(POINT p, POINT q, HDC dc, bool withHandles) {
  Segment(*this, p, q, dc, PS_DOT);
  if (withHandles) DrawHandleAt(p.x, p.y, dc, context.pane), DrawHandleAt(q.x, q.y, dc, context.pane);
}

// With highlighted_ different from the last paint, the handles would be left behind or newly drawn
// instead of erased.
void TLine::Paint(HDC dc, bool highlighted_) {
  if (!anchors) return;
  const int mode = SetROP2(dc, R2_XORPEN);
  if (state == 0) {
    // Until its second click every two-anchor kind is a plain segment.
    if (anchorCount == 2 && anchors[1].state != 0) DrawSegment(anchors[0], anchors[1], dc, highlighted_);
  } else {
    PaintKind(dc);
    // The same kinds as IsMarker in the mouse code; they show no handles even when highlighted.
    const bool marker = (kind >= 15 && kind <= 17) || (kind >= 20 && kind <= 23);
    if (highlighted_ && !marker)
      for (int i = 0; i < anchorCount; ++i) DrawHandle(anchors[i], dc, context.pane);
  }
  SetROP2(dc, mode);
}

// Does just what Paint does: it erases only if the object is on screen with the same points and
// flag.
void TLine::Redraw(HDC dc, bool highlighted_) { Paint(dc, highlighted_); }

// Recomputes the pixels from the anchor data first, so it follows a changed context. Nothing is
// erased, so the object must not be on the canvas yet. Kind 2 is clipped to the pane here, which
// LayOut does not do, and is not painted at all if either end fails to clip.
void TLine::PaintSelected(HDC dc, bool highlighted_) {
  if (context.barTimeCount <= 0 || !anchors) return;
  for (int i = 0; i < anchorCount; ++i) AnchorToPixel(anchors[i], context);
  if (kind == 2 && pointCount >= 2) {
    points[0].x = anchors[0].x, points[0].y = anchors[0].y;
    points[1].x = anchors[1].x, points[1].y = anchors[1].y;
    if (!ClipToPaneAlongLine(points[0], anchors[0], anchors[1]) ||
        !ClipToPaneAlongLine(points[1], anchors[0], anchors[1]))
      return;
  } else {
    LayOut(true);
  }
  Paint(dc, highlighted_);
}

// The flag has no effect. One-anchor kinds leave at the first test, and kinds 4, 7, 10 and 11 fall
// to the default, because they are computed from the anchors while painting.
void TLine::LayOut(bool) {
  if (!anchors || anchorCount < 2 || !points) return;
  const LinePoint &p0 = anchors[0], &p1 = anchors[1];
  switch (kind) {
    case 1: ExtendToPane(p0, p1); break;
    case 2:
      points[0].x = p0.x, points[0].y = p0.y;
      points[1].x = p1.x, points[1].y = p1.y;
      break;
    case 3: BuildParallelLines(p0, p1); break;
    case 5: BuildGoldenLines(p0, p1); break;
    case 6: BuildPercentLines(p0, p1); break;
    case 29: BuildEighthLines(p0, p1); break;
    case 8: BuildRectangle(p0, p1); break;
    case 9: BuildGannFan(p0, p1); break;
    case 12: BuildSpeedLines(p0, p1); break;
    case 13: BuildRegressionBand(); break;
    case 14: BuildRegressionChannel(); break;
    default: break;
  }
}

void TLine::PaintKind(HDC dc) {
  const RECT &r = context.pane;
  LinePoint *q = points;
  const int a = anchors[0].x;
  const int c = anchorCount > 1 ? anchors[1].x : a;
  auto solid = [&](int i, int j) { DrawSegment(q[i], q[j], dc, false); };
  auto dotted = [&](int i, int j) { DrawDottedSegment(q[i], q[j], dc, false); };
  switch (kind) {
    case 1: case 2: solid(0, 1); break;
    case 3: solid(4, 5), solid(0, 1), solid(2, 3); break;
    case 5: case 6: case 29: {
      for (const RatioLabels &labels : kRatioLabels)
        if (labels.kind == kind) PaintRatioLines(dc, labels.lines, labels.solid[0], labels.solid[1], kind == 5);
      break;
    }
    case 8:
      // The rectangle is not clipped: if one of these tests fails, none of its sides is drawn.
      if (q[0].x >= r.left && q[1].x < r.right && q[0].y >= r.top && q[1].y < r.bottom)
        solid(0, 1), solid(1, 2), solid(2, 3), solid(0, 3);
      break;
    case 9: case 12: {
      if (c < a) break;
      // Ray j runs from point 2j to 2j + 1. Kind 9 has its fifth of nine rays solid, kind 12 its
      // third of three; a ray with an end outside the pane is skipped.
      const int rays = kind == 9 ? 9 : 3, main = kind == 9 ? 4 : 2;
      for (int j = 0; j < rays; ++j) {
        if (!Inside(q[2 * j], r) || !Inside(q[2 * j + 1], r)) continue;
        if (j == main) solid(2 * j, 2 * j + 1);
        else dotted(2 * j, 2 * j + 1);
      }
      break;
    }
    case 13: case 14:
      // Bars are compared, not pixels, so two anchors on the same bar paint nothing even when
      // their x differ.
      if (context.barTimeCount <= 0 || BarOffsetAt(context, a) >= BarOffsetAt(context, c)) break;
      if (kind == 13) {
        solid(4, 5), dotted(0, 1), dotted(2, 3);
      } else {
        solid(0, 1), solid(2, 3), solid(4, 5), dotted(1, 6), dotted(5, 7), dotted(3, 8);
      }
      break;
    case 4: PaintSine(dc); break;
    case 7: PaintArc(dc); break;
    case 10: PaintFibonacciCycle(dc); break;
    case 11: PaintCycleLines(dc); break;
    case 15: PaintText(dc); break;
    case 16: case 17: case 20: case 21: case 22: case 23: PaintArrow(dc); break;
    case 24: case 25: case 26: case 27: PaintOneAnchorLine(dc); break;
    default: break;
  }
}

void TLine::PaintRatioLines(HDC dc, int lines, int solidA, int solidB, bool onEdges) {
  const RECT &r = context.pane;
  const RatioLabels *labels = nullptr;
  for (const RatioLabels &l : kRatioLabels)
    if (l.kind == kind) labels = &l;
  // Two points per line are needed, which makes 22 for kind 29.
  if (!labels || pointCount < 2 * lines) return;
  HFONT font = LabelFont();
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldBk = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, GetDrawColour(false));
  char format[16];
  // Builds the price format at run time: 2 decimals give "%-7.2f", which prints 12.5 as 12.50 and
  // two blanks. The clamp keeps the precision to one digit.
  std::snprintf(format, sizeof format, "%%-7.%df", std::clamp(PriceDecimals(context, 2), 0, 9));
  for (int i = 0; i < lines; ++i) {
    const LinePoint &left = points[2 * i], &right = points[2 * i + 1];
    const int y = left.y;
    // Golden lines show on the pane's edges; the others only strictly inside.
    if (onEdges ? (y < r.top || y > r.bottom) : (y <= r.top || y >= r.bottom)) continue;
    if (i == solidA || i == solidB) {
      DrawSegment(left, right, dc, false);
      continue;
    }
    DrawDottedSegment(left, right, dc, false);
    TextOutA(dc, r.left + 4, y, labels->texts[i], labels->characters);
    char value[64];
    std::snprintf(value, sizeof value, format, left.value);
    SIZE size{};
    const int n = static_cast<int>(std::strlen(value));
    GetTextExtentPoint32A(dc, value, n, &size);
    TextOutA(dc, r.right - size.cx, y, value, n);
  }
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldBk);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}
