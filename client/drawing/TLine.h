// A drawn chart object: one of the kinds of lines, channels, ratio lines,
// cycles, regression figures, arrows and text labels drawn on a K-line
// chart pane. It is anchored in chart terms (a bar time and a price value
// per anchor) and derives its pixels from the pane context the chart hands
// it, so that it follows the chart through scrolls, zooms and reloads.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

struct KLINEDATA;

// One record of both point buffers of an object.
struct LinePoint {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t time = 0;  // PackedDateTime of an anchor
  float value = 0;    // an anchor's price; the value of a ratio line
  int32_t state = 0;  // anchors: 0 not placed, 1 placed, 2 its rubber band on screen
};

// The pane an object lies in; it points into the chart's arrays and owns
// nothing.
struct CLineContext {
  int32_t paneIndex = 0;
  STKPTR instrument{static_cast<const STKINFO *>(nullptr)};
  const uint32_t *barTimes = nullptr;  // oldest first
  int32_t barTimeCount = 0;            // 0: no data, most operations do nothing
  const KLINEDATA *bars = nullptr;
  int32_t barCount = 0;
  int32_t firstVisible = 0;
  int32_t visibleCount = 0;
  RECT pane{};  // the drawing rectangle in window pixels
  double valueMin = 0;  // at the bottom edge
  double valueMax = 0;  // at the top edge
  double barWidth = 0;
  double barGap = 0;

  void Assign(int paneIndex, STKPTR instrument, const uint32_t *barTimes, int32_t barTimeCount,
              const KLINEDATA *bars, int32_t barCount, int32_t firstVisible, int32_t visibleCount, const RECT &pane,
              double valueMin, double valueMax, double barWidth, double barGap);
};

class TLine {
 public:
  // Sets kind, counts and the zeroed buffers of the kind (none for a code
  // outside the kind table).
  explicit TLine(uint16_t kind);
  virtual ~TLine();
  TLine(const TLine &) = delete;
  TLine &operator=(const TLine &) = delete;

  // --- painting primitives, XOR with the object's pen ---
  virtual void DrawHandle(const LinePoint &point, HDC dc, const RECT &pane);
  virtual void DrawHandleAt(int x, int y, HDC dc, const RECT &pane);
  virtual void DrawSegment(const LinePoint &p, const LinePoint &q, HDC dc, bool withHandles);
  virtual void DrawSegmentEx(POINT p, POINT q, HDC dc, bool withHandles);
  virtual void DrawDottedSegment(const LinePoint &p, const LinePoint &q, HDC dc, bool withHandles);
  virtual void DrawDottedSegmentEx(POINT p, POINT q, HDC dc, bool withHandles);
  // From the current points; handles at the anchors when highlighted.
  virtual void Paint(HDC dc, bool highlighted);
  // Lays the object out from its anchors, then paints it.
  virtual void PaintSelected(HDC dc, bool highlighted);
  // Paints again, which takes an XOR image off before the object changes.
  virtual void Redraw(HDC dc, bool highlighted);
  // -1 missed, 0 a marker, an anchor's index, 256 the body.
  virtual int HitTest(POINT point) const;
  virtual bool Reset();

  // --- the mouse, as the chart routes it ---
  // One click; false only when a new text label's dialog was not confirmed.
  virtual bool OnMouseDown(int x, int y, HDC dc);
  virtual void OnMouseMove(int x, int y, HDC dc);
  void FinishEdit(HDC dc);
  // Moves every anchor's pixel by the step from the last drag position.
  virtual void DragTo(int x, int y);
  // True when the point lies outside the pane's drawing area; moved onto
  // the nearest edge when `move`.
  virtual bool ClampToPane(POINT &point, bool move) const;

  // --- the builders of the derived points ---
  virtual void ExtendToPane();
  void ExtendToPane(const LinePoint &p0, const LinePoint &p1);
  void BuildParallelLines(const LinePoint &p0, const LinePoint &p1);
  virtual void BuildGoldenLines();
  virtual void BuildPercentLines();
  virtual void BuildEighthLines();
  void BuildGoldenLines(const LinePoint &p0, const LinePoint &p1);
  void BuildPercentLines(const LinePoint &p0, const LinePoint &p1);
  void BuildEighthLines(const LinePoint &p0, const LinePoint &p1);
  void BuildRectangle(const LinePoint &p0, const LinePoint &p1);
  void BuildGannFan(const LinePoint &p0, const LinePoint &p1);
  void BuildSpeedLines(const LinePoint &p0, const LinePoint &p1);
  void BuildRegressionBand();
  void BuildRegressionChannel();
  bool ClipToPaneAlongLine(LinePoint &point, const LinePoint &p0, const LinePoint &p1) const;

  // --- what the chart's menu and moves drive ---
  // The anchor under the mouse (a kind the chart moves itself): its pixel,
  // its image on screen.
  virtual void MovePoint(int anchor, POINT to);
  // Another object's anchors (time, value and pixel), snapped to the bars
  // again when `snap`.
  virtual void TakeAnchors(const TLine &from, bool snap);
  // Anchor i at a bar's time and a value, its pixel computed again.
  virtual void SetAnchor(int anchor, uint32_t time, float value);
  virtual void SetColor(uint32_t colour);

  // The colour rule; with `forPen` XOR-ed with the chart background.
  COLORREF GetDrawColour(bool forPen) const;

  char label[256] = {};
  int32_t labelWidth = 0, labelHeight = 0;  // the label's extent in its font
  LinePoint *anchors = nullptr;
  LinePoint *points = nullptr;  // for kinds 1 and 2 point 2's x is a linked object's index, -1 none
  int32_t dragX = 0, dragY = 0;
  uint16_t kind = 0;
  uint16_t anchorCount = 0;
  uint16_t pointCount = 0;
  int16_t state = 0;     // 0 being drawn, 1 complete, 2 being modified
  int16_t editMode = 0;  // while modified: 1 one anchor moves, 2 the whole object
  uint8_t highlighted = 0;
  int32_t activePart = 0;  // anchors placed while drawn; the part hit while modified
  CLineContext context;
  int32_t fontHeight = 15;
  uint32_t fontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  COLORREF colour = 0;
  char fontFace[32] = "Tahoma";

 private:
  void PaintKind(HDC dc);
  void PaintRatioLines(HDC dc, int lines, int solidA, int solidB, bool onEdges);
  void PaintSine(HDC dc);
  void PaintArc(HDC dc);
  void PaintFibonacciCycle(HDC dc);
  void PaintCycleLines(HDC dc);
  void PaintText(HDC dc);
  void PaintArrow(HDC dc);
  void PaintOneAnchorLine(HDC dc);
  void LayOut(bool forPaint);
  int HitBody(POINT p) const;
  bool PlaceAnchor(int i, bool onLine);
};

// The pane's scales: a bar's centre, a value's y, pixels per value unit.
int BarCentreX(const CLineContext &context, int bar);
int ValueToY(const CLineContext &context, double value);

bool AnchorToPixel(LinePoint &anchor, const CLineContext &context);
bool PixelToAnchor(LinePoint &point, const CLineContext &context, bool snap);
bool PixelToAnchorOnLine(LinePoint &point, const CLineContext &context, const LinePoint &other, bool snap);
inline bool IsNearCoordinate(int a, int b) { return a - b <= 3 && b - a <= 3; }
inline bool IsNearPoint(int x1, int y1, int x2, int y2) { return IsNearCoordinate(x1, x2) && IsNearCoordinate(y1, y2); }

// The snapping switch: the palette's 自动吸附 box, on while no palette exists.
bool LineSnapOn();

// What the line property dialog gives back on OK.
struct LineProperties {
  uint32_t color = 0;
  uint32_t time[2] = {};
  float value[2] = {};
};

struct STKINFO;

// The line property dialog; the drawing objects install theirs at start-up
// (tests stand in for it); none installed: nothing is shown.
class TLinePropertyDlg {
 public:
  virtual ~TLinePropertyDlg() = default;
  // Modal; true on OK with the answers.
  virtual bool ShowModal(const STKINFO *info, HWND chart, const TLine &line, LineProperties &answer) = 0;
  static TLinePropertyDlg *&Installed() {
    static TLinePropertyDlg *dialog = nullptr;
    return dialog;
  }
};

// A new object of the kind's class, or null for a code outside the kind
// table (18, 19 and 28 are the palette's commands).
TLine *CreateLineByKind(int kind);
// The anchors an object of the kind is placed by (1 or 2; 0 for no kind).
int AnchorCountOfKind(int kind);
// The palette's hint of the kind, empty for no kind.
const char *LineKindHint(int kind);
