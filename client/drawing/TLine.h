// A drawn chart object, as far as the K-line chart's panes need it today:
// its kind, its pane and the hit test of its tip. Drawing and editing come
// with the drawing objects themselves.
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
  POINT points[3] = {};
  int32_t state = 2;  // 0 being drawn, 1 just completed, 2 finished
  bool selected = false;
  CLineContext context;
};

// The spiral-calendar table at `at` for the date year x 10000 + month x 100
// + day; drawn by the drawing tools' palette (nothing until it exists).
void DrawLuoliTable(HDC dc, POINT at, uint32_t date);

// A new object of kind 1-17, 20-27 or 29; null for any other code.
TLine *CreateLineByKind(int kind);
