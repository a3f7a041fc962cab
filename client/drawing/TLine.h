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

  // --- what the chart's mouse drives; the drawing objects override it ---
  // The click at (x, y) that places a point or drops the held object; false
  // refuses it.
  virtual bool OnMouseDown(int, int, HDC) { return false; }
  // The rubber band while the object is being drawn.
  virtual void OnMouseMove(int, int, HDC) {}
  virtual void DragTo(int, int) {}
  // True when the point lies outside the pane; moved inside when `move`.
  virtual bool ClampToPane(POINT &point, bool move) const {
    const RECT &r = context.paneRect;
    const bool outside = point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom;
    if (outside && move && r.right > r.left && r.bottom > r.top) {
      point.x = point.x < r.left ? r.left : point.x >= r.right ? r.right - 1 : point.x;
      point.y = point.y < r.top ? r.top : point.y >= r.bottom ? r.bottom - 1 : point.y;
    }
    return outside;
  }
  virtual void ExtendToPane() {}
  virtual void Redraw(HDC, bool) {}
  // The derived lines of kinds 5, 6 and 29.
  virtual void BuildGoldenLines() {}
  virtual void BuildPercentLines() {}
  virtual void BuildEighthLines() {}
  // The grabbed pixel point moved and marked placed.
  virtual void MovePoint(int part, POINT to) {
    if (part >= 0 && part < 3) points[part] = to;
  }
  // Another object's two anchors (time, value and pixel point), snapped to
  // the bars again when `snap`.
  virtual void TakeAnchors(const TLine &from, bool) {
    points[0] = from.points[0];
    points[1] = from.points[1];
  }
  // Anchor i at a bar's time and a value, its pixel point computed again.
  virtual void SetAnchor(int, uint32_t, float) {}
  virtual void SetColor(uint32_t) {}
  int32_t subState = 0;  // 1 a point grabbed, 2 the whole object
  int32_t grabbedPart = -1;  // the hit test's result at the grab
  POINT grabPoint{};
  bool hover = false;
};

// What the line property dialog gives back on OK.
struct LineProperties {
  uint32_t color = 0;
  uint32_t time[2] = {};
  float value[2] = {};
};

struct STKINFO;

// The line property dialog, installed by the drawing objects' side (tests
// stand in for it); none installed: nothing is shown.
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

// The spiral-calendar table at `at` for the date year x 10000 + month x 100
// + day; drawn by the drawing tools' palette (nothing until it exists).
void DrawLuoliTable(HDC dc, POINT at, uint32_t date);

// A new object of kind 1-17, 20-27 or 29; null for any other code.
TLine *CreateLineByKind(int kind);
// How many anchors an object of the kind is placed by: one for the marks and
// single lines (10, 15-17, 20-27), two for the others.
int AnchorCountOfKind(int kind);
