// Drawing, picking and moving an object with the mouse: the click state
// machine, the rubber band and the hit test.
#include <cmath>
#include <cstdlib>

#include "drawing/LineCoordinates.h"
#include "drawing/TTextLineDlg.h"
#include "foundation/NearSegment.h"

namespace {

// Moves an object's anchors with the mouse and tells which part of it lies under a point. State 0
// is an object still being drawn, 1 one at rest and 2 one picked up; OnMouseDown steps through
// these and FinishEdit brings the object back to 1. Painting is XOR, so a change first paints the
// old picture again to erase it, then moves the anchors and paints the new one. HitTest answers an
// anchor index, 256 for the body or -1 for a miss, and OnMouseDown splits activePart at the same
// 256.
bool IsMarker(int kind) { return (kind >= 15 && kind <= 17) || (kind >= 20 && kind <= 23); }
bool MovedWhole(int kind) { return kind >= 15 && kind <= 23; }
// The second anchor of these lies on the line through the first.
bool OnLineKind(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 9 || kind == 12; }

bool Near(POINT p, int x0, int y0, int x1, int y1) { return IsPointNearSegment(p.x, p.y, x0, y0, x1, y1); }
bool Near(POINT p, const LinePoint &a, const LinePoint &b) { return Near(p, a.x, a.y, b.x, b.y); }

}  // namespace

// Converts the anchor's pixels to anchor data and back, so that its pixels show where it was
// really placed. With onLine, i must be 0 or 1, since 1 - i picks the partner. The state becomes 1
// even when the conversion reports false.
bool TLine::PlaceAnchor(int i, bool onLine) {
  LinePoint &anchor = anchors[i];
  const bool snap = LineSnapOn();
  const bool placed = onLine ? PixelToAnchorOnLine(anchor, context, anchors[1 - i], snap)
                             : PixelToAnchor(anchor, context, snap);
  AnchorToPixel(anchor, context);
  anchor.state = 1;
  return placed;
}

bool TLine::OnMouseDown(int x, int y, HDC dc) {
  if (context.barTimeCount <= 0 || !anchors) return true;
  if (state == 0) {
    // A refused label leaves activePart one past the last anchor; the next click starts again at 0
    // here.
    if (activePart < 0 || activePart >= anchorCount) activePart = 0;
    if (activePart > 0) Redraw(dc, false);
    anchors[activePart].x = x;
    anchors[activePart].y = y;
    PlaceAnchor(activePart, activePart == anchorCount - 1 && activePart > 0 && OnLineKind(kind));
    ++activePart;
    if (activePart < anchorCount) return true;
    // The golden section is measured from the second click toward the first.
    if (kind == 5) {
      // Whole anchors are swapped, and before FinishEdit, because its layout reads them in order.
      const LinePoint first = anchors[0];
      anchors[0] = anchors[1];
      anchors[1] = first;
    }
    if (kind == 15 && !AskLabelText(*this)) return false;
    FinishEdit(dc);
    activePart = 0;
    return true;
  }
  if (state == 1) {
    if (activePart < 256) {
      if (MovedWhole(kind)) dragX = x, dragY = y;
      if (activePart >= 0 && activePart < anchorCount) anchors[activePart].state = 2;
      editMode = 1;
    } else {
      dragX = x, dragY = y;
      editMode = 2;
    }
    state = 2;
    // The first call erases the resting object together with any handles; the second puts it back
    // without them, which is how the following moves erase it.
    Redraw(dc, highlighted != 0);
    Paint(dc, false);
    return true;
  }
  // This click puts the object down.
  Redraw(dc, false);
  if (editMode == 2 || MovedWhole(kind)) {
    DragTo(x, y);
    const bool snap = LineSnapOn();
    for (int i = 0; i < anchorCount; ++i) {
      PixelToAnchor(anchors[i], context, snap);
      AnchorToPixel(anchors[i], context);
      anchors[i].state = 1;
    }
  } else if (editMode == 1 && activePart >= 0 && activePart < anchorCount) {
    anchors[activePart].x = x;
    anchors[activePart].y = y;
    PlaceAnchor(activePart, anchorCount == 2 && OnLineKind(kind));
  }
  FinishEdit(dc);
  activePart = 0;
  editMode = 0;
  return true;
}

void TLine::OnMouseMove(int x, int y, HDC dc) {
  if (context.barTimeCount <= 0 || !anchors) return;
  if (state == 2 && editMode == 2) {
    Redraw(dc, false);
    DragTo(x, y);
  } else if (state == 0 || (state == 2 && editMode == 1)) {
    if (activePart < 0 || activePart >= anchorCount) return;
    LinePoint &anchor = anchors[activePart];
    // State 2 means a picture using this anchor is already on screen. OnMouseDown sets it on
    // picking up; after a first click the second anchor gets it only with the first move.
    if (anchor.state == 2) Redraw(dc, false);
    anchor.state = 2;
    anchor.x = x;
    anchor.y = y;
  } else {
    return;
  }
  // Kinds 5, 6 and 29 are in neither set, so they keep the lines of their last layout while one
  // anchor is dragged.
  const bool always = kind == 1 || kind == 2 || kind == 8 || kind == 9 || kind == 12;
  const bool whileModified = (kind == 3 || kind == 13 || kind == 14) && editMode != 0;
  if (always || whileModified) LayOut(false);
  Paint(dc, false);
}

// Expects the old picture to be erased already. The state must be 1 before Paint, which in state 0
// draws no more than a plain segment.
void TLine::FinishEdit(HDC dc) {
  LayOut(false);
  state = 1;
  Paint(dc, highlighted != 0);
}

int TLine::HitTest(POINT p) const {
  if (state == 0 || !anchors || anchorCount == 0) return -1;
  const int a = anchors[0].x, b = anchors[0].y;
  if (IsMarker(kind)) {
    struct Box {
      int left, right, top, bottom;
    };
    Box box{a, a + labelWidth, b, b + labelHeight};
    switch (kind) {
      case 16: box = {a - 4, a + 4, b - 9, b + 3}; break;
      case 17: box = {a - 4, a + 4, b - 3, b + 9}; break;
      case 20: box = {a - 6, a + 4, b - 6, b + 4}; break;
      case 21: box = {a - 4, a + 6, b - 6, b + 4}; break;
      case 22: box = {a - 6, a + 4, b - 4, b + 6}; break;
      case 23: box = {a - 4, a + 6, b - 4, b + 6}; break;
      default: break;
    }
    // Right and bottom are exclusive: kind 16 at (100, 100) is hit for x 96 to 103 and y 91 to
    // 102.
    return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom ? 0 : -1;
  }
  for (int i = 0; i < anchorCount; ++i)
    if (IsNearPoint(p.x, p.y, anchors[i].x, anchors[i].y)) return i;
  // Kinds 9 and 12 paint no rays when the second anchor lies left of the first, so only their
  // anchors can be hit then.
  if ((kind == 9 || kind == 12 || kind == 13 || kind == 14) && anchorCount == 2 && anchors[1].x < a) return -1;
  return HitBody(p);
}

namespace {

// Looks only at the pointer's column and its two neighbours, joined by chords so that steep
// stretches can be hit too. Equal x gives an upright stroke: y 100 and 130 make it run from 70 to
// 130.
bool NearSine(POINT p, const LinePoint &p0, const LinePoint &p1) {
  const int amplitude = std::abs(p1.y - p0.y);
  if (p0.x == p1.x) return Near(p, p0.x, p0.y + amplitude, p0.x, p0.y - amplitude);
  if (std::abs(p.y - p0.y) > amplitude) return false;
  const int y = SineY(p0, p1, p.x), before = SineY(p0, p1, p.x - 1), after = SineY(p0, p1, p.x + 1);
  return Near(p, p.x + 1, after, p.x - 1, before) || IsNearPoint(p.x, p.y, p.x, y) ||
         Near(p, p.x, y, p.x + 1, after) || Near(p, p.x, y, p.x - 1, before);
}

}  // namespace

namespace {

// Measures the gap to the ellipse both vertically and horizontally, as the vertical gap grows fast
// near its steep ends. With hx 100, hy 50 and dx 60, ey is 40, so a dy of 37 to 43 either way
// hits.
bool NearArc(POINT p, const LinePoint &p0, const LinePoint &p1) {
  double cx, cy, hx, hy;
  if (!ArcEllipse(p0, p1, cx, cy, hx, hy)) return false;
  const double dx = p.x - cx, dy = p.y - cy;
  if (std::fabs(dx) > hx || std::fabs(dy) > hy) return false;
  const double ey = hy * std::sqrt(std::max(0.0, 1 - dx * dx / (hx * hx)));
  const double ex = hx * std::sqrt(std::max(0.0, 1 - dy * dy / (hy * hy)));
  return std::fabs(std::fabs(dy) - ey) <= 3 || std::fabs(std::fabs(dx) - ex) <= 3;
}

}  // namespace

int TLine::HitBody(POINT p) const {
  const RECT &r = context.pane;
  const LinePoint *q = points;
  const int a = anchors[0].x, b = anchors[0].y;
  auto anyLine = [&](int count) {
    for (int i = 0; i < count; ++i)
      if (Near(p, q[2 * i], q[2 * i + 1])) return true;
    return false;
  };
  auto vertical = [&](int x) { return Near(p, x, r.top, x, r.bottom); };
  bool hit = false;
  switch (kind) {
    case 1: case 2: hit = Near(p, q[0], q[1]); break;
    case 3: case 13: hit = anyLine(3); break;
    case 5: hit = anyLine(7); break;
    case 6: hit = anyLine(5); break;
    case 29: hit = anyLine(11); break;
    case 8: hit = Near(p, q[0], q[1]) || Near(p, q[1], q[2]) || Near(p, q[2], q[3]) || Near(p, q[0], q[3]); break;
    case 9: case 12:
      for (int i = 1; i < pointCount && !hit; ++i) hit = Near(p, q[0], q[i]);
      break;
    case 14: hit = Near(p, q[4], q[7]) || Near(p, q[0], q[6]) || Near(p, q[2], q[8]); break;
    case 4: hit = NearSine(p, anchors[0], anchors[1]); break;
    case 7: hit = NearArc(p, anchors[0], anchors[1]); break;
    case 10: case 11: {
      const int first = BarOffsetAt(context, a);
      if (first < 0 || first >= context.visibleCount) return -1;
      int step = 0;
      if (kind == 11) {
        const int second = BarOffsetAt(context, anchors[1].x);
        if (second < 0 || second >= context.visibleCount) return -1;
        step = second - first;
      }
      int fib[2] = {1, 2};
      // Walks the offsets the cycle painters use: 0, 1, 2, 3, 5, 8 for kind 10 and multiples of
      // step for kind 11. Leaving the pane ends the walk; a step of 0 never would, hence its own
      // exit.
      for (int n = 0, offset = 0;; ++n) {
        const int x = BarCentreX(context, context.firstVisible + first + offset);
        if (x < r.left || x >= r.right) return -1;
        if (vertical(x)) return 256;
        if (kind == 11) {
          if (step == 0) return -1;
          offset += step;
        } else if (n < 2) {
          offset = n + 1;
        } else {
          offset = fib[0] + fib[1];
          fib[0] = fib[1], fib[1] = offset;
        }
      }
    }
    case 24: hit = std::abs(p.y - b) <= 2 && p.x >= r.left && p.x <= r.right; break;
    case 25: hit = std::abs(p.x - a) <= 2 && p.y >= r.top && p.y <= r.bottom; break;
    case 26: hit = Near(p, a, b, a + 10000, b - 10000); break;
    case 27: hit = Near(p, a, b, a + 10000, b + 10000); break;
    default: break;
  }
  return hit ? 256 : -1;
}
