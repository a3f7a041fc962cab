// A drawn chart object, as far as the K-line chart's panes and its line
// store need it today: its kind, anchors, pixel points, label and colour,
// its pane and the hit test of its tip. Drawing and editing come with the
// drawing objects themselves.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

// The pane an object belongs to.
struct CLineContext {
  RECT paneRect{};
  int32_t paneIndex = 0;
  const uint32_t *timeAxis = nullptr;
  uint32_t timeCount = 0;
  uint32_t firstBar = 0;
  uint32_t visibleCount = 0;
  double low = 0;
  double high = 0;
  double barWidth = 0;
  double barGap = 0;

  void Assign(int pane, const uint32_t *axis, uint32_t count, uint32_t first, uint32_t visible, const RECT &rect,
              double valueLow, double valueHigh, double width, double gap);
};

// One anchor: where it lies on the chart (time and value) and on screen.
struct LineAnchor {
  POINT pixel{};
  uint32_t time = 0;  // PackedDateTime
  float value = 0;
  int32_t state = 0;  // 1 once time and value are known
};

constexpr int kMaxLineAnchors = 2;

class TLine {
 public:
  explicit TLine(uint16_t lineKind) : kind(lineKind) {}
  virtual ~TLine() = default;
  // -1, or the part hit (256 = the body).
  virtual int HitTest(POINT point) const;
  // Drawing onto the chart's screen picture; the objects' own drawing comes
  // with them.
  virtual void Paint(HDC, bool) {}
  virtual void PaintSelected(HDC, bool) {}

  uint16_t kind;
  uint16_t anchorCount = 0;
  LineAnchor anchors[kMaxLineAnchors] = {};
  // For kinds 1 and 2 the third holds the partner's index, -1 none.
  POINT points[3] = {};
  char label[256] = {};
  SIZE labelExtent{};
  int32_t fontHeight = 15;
  int32_t fontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  COLORREF colour = 0;
  char fontFace[32] = "Tahoma";
  int32_t state = 2;  // 0 being drawn, 1 just completed, 2 finished
  bool selected = false;
  CLineContext context;
};

// The spiral-calendar table at `at` for the date year x 10000 + month x 100
// + day; drawn by the drawing tools' palette (nothing until it exists).
void DrawLuoliTable(HDC dc, POINT at, uint32_t date);

// A new object of kind 1-17, 20-27 or 29; null for any other code.
TLine *CreateLineByKind(int kind);
// How many anchors an object of the kind is placed by: one for the marks and
// single lines (10, 15-17, 20-27), two for the others.
int AnchorCountOfKind(int kind);
