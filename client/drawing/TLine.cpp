/*
 * Creates the drawn chart objects and keeps their anchor records. The kKinds table decides how
 * many anchors and derived points TLine's constructor allocates, and CreateLineByKind picks the
 * class and rejects an object left without its buffers. Each anchor holds both a pixel and a time
 * with a value: dragging changes only the pixel, SetAnchor works from time and value, and
 * TakeAnchors converts the pixel and back. These conversions read the object's context, so Assign
 * has to come before them.
 */
#include "drawing/TLine.h"

#include <cstring>

#include "drawing/LineKinds.h"
#include "drawing/LineToolPalette.h"
#include "foundation/FencedHeap.h"
#include "foundation/ThemeSettings.h"

namespace {

// The counts size the two buffers; 0 points means the kind has no derived-point buffer at all.
struct KindRow {
  uint16_t kind;
  uint16_t anchors;
  uint16_t points;
  const char *hint;
};

constexpr KindRow kKinds[] = {
    {1, 2, 3, "两点直线"},     {2, 2, 3, "两点线段"},   {3, 2, 6, "平行线"},       {4, 2, 0, "正弦线"},
    {5, 2, 14, "黄金分割线"},  {6, 2, 10, "百分比线"},  {7, 2, 0, "圆弧"},         {8, 2, 4, "矩形"},
    {9, 2, 18, "甘氏线"},      {10, 1, 0, "费波拉契周期"}, {11, 2, 0, "周期线"},   {12, 2, 6, "速阻线"},
    {13, 2, 6, "线形回归带"},  {14, 2, 9, "回归通道"},  {15, 1, 0, "文字"},         {16, 1, 0, "上箭头"},
    {17, 1, 0, "下箭头"},      {20, 1, 0, "右下箭头"},  {21, 1, 0, "左下箭头"},     {22, 1, 0, "右上箭头"},
    {23, 1, 0, "左上箭头"},    {24, 1, 0, "水平线"},    {25, 1, 0, "垂直线"},       {26, 1, 0, "上45度"},
    {27, 1, 0, "下45度"},      {29, 2, 22, "复杂百分比"},
};

const KindRow *RowOf(int kind) {
  for (const KindRow &row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Allocates raw memory without running LinePoint's constructor, to be released with MemFree. A
// count of 0 gives null, so a null points buffer is a failure only when pointCount is not 0.
LinePoint *Buffer(int count) {
  return count > 0 ? static_cast<LinePoint *>(MemAlloc(sizeof(LinePoint) * static_cast<size_t>(count))) : nullptr;
}

template <class Kind>
TLine *Make() {
  return new Kind;
}

}  // namespace

void CLineContext::Assign(int pane_, STKPTR instrument_, const uint32_t *times, int32_t timeCount,
                          const KLINEDATA *bars_, int32_t barCount_, int32_t first, int32_t visible, const RECT &rect,
                          double low, double high, double width, double gap) {
  // The bar arrays are kept as pointers, not copied, so they must stay alive until the next Assign
  // replaces them.
  paneIndex = pane_;
  instrument = instrument_;
  barTimes = times;
  barTimeCount = timeCount;
  bars = bars_;
  barCount = barCount_;
  firstVisible = first;
  visibleCount = visible;
  pane = rect;
  valueMin = low;
  valueMax = high;
  barWidth = width;
  barGap = gap;
}

TLine::TLine(uint16_t lineKind) : kind(lineKind) {
  // XOR-ing this value with ThemeColors[0] again gives ThemeColors[34]. It is set before the
  // lookup, so an unknown kind has a colour too, though no buffers.
  colour = ThemeColors[34] ^ ThemeColors[0];
  const KindRow *row = RowOf(lineKind);
  if (!row) return;
  anchorCount = row->anchors;
  pointCount = row->points;
  anchors = Buffer(anchorCount);
  points = Buffer(pointCount);
  // Index 0 would name a real object, so the empty link has to be written as -1.
  if ((kind == 1 || kind == 2) && points) points[2].x = -1;
}

TLine::~TLine() {
  MemFree(anchors);
  MemFree(points);
  anchors = points = nullptr;
}

// The caller owns the returned object. Null means either an unknown kind or a failed allocation,
// and in the latter case the half-built object is deleted here.
TLine *CreateLineByKind(int kind) {
  TLine *line = nullptr;
  switch (kind) {
    case 1: line = Make<DrawDDLINE>(); break;
    case 2: line = Make<DrawDOT_DOT>(); break;
    case 3: line = Make<DrawPLINE>(); break;
    case 4: line = Make<DrawSINLINE>(); break;
    case 5: line = Make<DrawGOLDLINE>(); break;
    case 6: line = Make<DrawPERLINE>(); break;
    case 7: line = Make<DrawARCLINE>(); break;
    case 8: line = Make<DrawRECTANGLE>(); break;
    case 9: line = Make<DrawGUNSLINE>(); break;
    case 10: line = Make<DrawFABCYCLELINE>(); break;
    case 11: line = Make<DrawCYCLELINE>(); break;
    case 12: line = Make<DrawSRLINE>(); break;
    case 13: line = Make<DrawLRZONE>(); break;
    case 14: line = Make<DrawLRCHANNEL>(); break;
    case 15: line = Make<DrawTEXT>(); break;
    case 16: line = Make<DrawUPARROW>(); break;
    case 17: line = Make<DrawDOWNARROW>(); break;
    case 20: line = Make<DrawTopLeftArrow>(); break;
    case 21: line = Make<DrawTopRightArrow>(); break;
    case 22: line = Make<DrawBottomLeftArrow>(); break;
    case 23: line = Make<DrawBottomRightArrow>(); break;
    case 24: line = Make<HorizontalLine>(); break;
    case 25: line = Make<VerticalLine>(); break;
    case 26: line = Make<AngularBisectorUp>(); break;
    case 27: line = Make<AngularBisectorDown>(); break;
    case 29: line = Make<DrawCOMPLEXPERLINE>(); break;
    default: return nullptr;
  }
  // An object without its buffers could not be placed.
  if (!line->anchors || (line->pointCount && !line->points)) {
    delete line;
    return nullptr;
  }
  return line;
}

int AnchorCountOfKind(int kind) {
  const KindRow *row = RowOf(kind);
  return row ? row->anchors : 0;
}

const char *LineKindHint(int kind) {
  const KindRow *row = RowOf(kind);
  return row ? row->hint : "";
}

bool LineSnapOn() {
  const LineToolPalette *palette = LineToolPalette::Created();
  return !palette || palette->AutoSnap();
}

bool TLine::ClampToPane(POINT &p, bool move) const {
  const RECT &r = context.pane;
  // The right limit is the centre of the last visible bar, not the pane's edge. Points exactly on
  // a limit count as inside.
  const int right = BarCentreX(context, context.firstVisible + context.visibleCount - 1);
  // Both axes are clamped on a copy, so a caller that only asks keeps its point. With a bottom of
  // 300, y = 310 returns true and becomes 300 only when move is set.
  POINT to = p;
  bool outside = false;
  if (to.y > r.bottom) to.y = r.bottom, outside = true;
  else if (to.y < r.top) to.y = r.top, outside = true;
  if (to.x > right) to.x = right, outside = true;
  else if (to.x < r.left) to.x = r.left, outside = true;
  if (move) p = to;
  return outside;
}

// Only pixels move here; time and value keep their old contents. dragX and dragY must hold the
// starting position before the first call.
void TLine::DragTo(int x, int y) {
  for (int i = 0; i < anchorCount; ++i) {
    anchors[i].x += x - dragX;
    anchors[i].y += y - dragY;
  }
  // The new position becomes the base of the next step: going from 100 to 104 and then 107 adds 4
  // and then 3. Without this the first 4 would be added again.
  dragX = x;
  dragY = y;
}

bool TLine::Reset() {
  if (state == 0) {
    // The bound is inclusive because activePart counts the anchors placed, so the one still
    // following the mouse is cleared as well.
    for (int i = 0; i <= activePart && i < anchorCount; ++i) anchors[i].state = 0;
  } else if (state == 2 && editMode == 1 && activePart >= 0 && activePart < anchorCount) {
    // Time and value still hold the place from before the move, so computing the pixel from them
    // undoes it.
    AnchorToPixel(anchors[activePart], context);
  }
  return true;
}

void TLine::MovePoint(int anchor, POINT to) {
  if (anchor < 0 || anchor >= anchorCount) return;
  anchors[anchor].x = to.x;
  anchors[anchor].y = to.y;
  anchors[anchor].state = 2;
}

void TLine::TakeAnchors(const TLine &from, bool snap) {
  for (int i = 0; i < anchorCount && i < from.anchorCount; ++i) {
    // The whole record is copied, then converted with this object's own context rather than the
    // source's. Converting back moves the pixel to the place the time and value stand for, which
    // matters after snapping; it is skipped when the first conversion fails.
    anchors[i] = from.anchors[i];
    if (PixelToAnchor(anchors[i], context, snap)) AnchorToPixel(anchors[i], context);
  }
}

void TLine::SetAnchor(int i, uint32_t time, float value) {
  if (i < 0 || i >= anchorCount) return;
  // Time and value must be stored before AnchorToPixel, which derives the pixel from them. An
  // index outside the anchors changes nothing.
  anchors[i].time = time;
  anchors[i].value = value;
  anchors[i].state = 1;
  AnchorToPixel(anchors[i], context);
}

void TLine::SetColor(uint32_t c) { colour = c; }
