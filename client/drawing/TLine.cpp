#include "drawing/TLine.h"

#include <cstdlib>

void CLineContext::Assign(int pane, const uint32_t *axis, uint32_t count, uint32_t first, uint32_t visible,
                          const RECT &rect, double valueLow, double valueHigh, double width, double gap) {
  paneIndex = pane;
  timeAxis = axis;
  timeCount = count;
  firstBar = first;
  visibleCount = visible;
  paneRect = rect;
  low = valueLow;
  high = valueHigh;
  barWidth = width;
  barGap = gap;
}

// A horizontal line (kind 24) lies at its first point's height across the
// pane; the other kinds' shapes come with their own drawing.
int TLine::HitTest(POINT p) const {
  if (kind == 24 && anchorCount > 0 && p.x >= context.paneRect.left && p.x < context.paneRect.right &&
      std::abs(p.y - points[0].y) <= 3)
    return 256;
  return -1;
}

TLine *CreateLineByKind(int kind) {
  if ((kind >= 1 && kind <= 17) || (kind >= 20 && kind <= 27) || kind == 29) return new TLine(static_cast<uint16_t>(kind));
  return nullptr;
}

int AnchorCountOfKind(int kind) {
  if (kind == 10 || (kind >= 15 && kind <= 17) || (kind >= 20 && kind <= 27)) return 1;
  return 2;
}

void DrawLuoliTable(HDC, POINT, uint32_t) {}
