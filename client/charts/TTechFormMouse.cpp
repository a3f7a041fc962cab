// The K-line chart's mouse: where a point lies (time axis, panes, borders,
// titles, plots) and the three handlers that hand each press, move and
// release to the drag, selection or line it belongs to.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/TTechForm.h"
#include "charts/kline/KLineZoom.h"
#include "controls/ToolTip.h"
#include "drawing/TLine.h"
#include "drawing/LineToolPalette.h"
#include "controls/MenuItems.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// Translates points into panes, borders, bars and the time axis, and uses that to route mouse
// events. A press goes to the first target that matches and may start a mode, such as a time-axis
// or border drag; later moves and the release check the active modes in a fixed order, border
// first, before doing anything else. With no mode active, a move updates the pointer state, line
// highlights, cursor labels and cross-hair. While DrawGrid1 is visible the press and release do
// nothing, and a move only hides the tip.
constexpr int kPaneTitle = 17;
constexpr int kDateAxis = 16;

// Unlike PaneAt, this counts the right and bottom edges as inside. The width test keeps a zeroed
// rectangle, meaning a link that is not shown, from matching the point 0, 0.
bool InsideWithEdges(const RECT &r, int x, int y) {
  return r.right > r.left && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

void TTechForm::BindMouse() {
  draggedBorder = 0;
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseUp(s, b, sh, x, y); };
  OnDblClick = [this](TObject *s) { FormDblClick(s); };
  OnContextPopup = [this](TObject *s, POINT p, bool &handled) { FormContextPopup(s, p, handled); };
  DelPopMenu = new TPopupMenu(this);
  DelPopMenu->Name = "DelPopMenu";
  DelPopMenu->AutoPopup = false;
  TMenuItem *root = DelPopMenu->Items();
  DelLine = AddNamedMenuItem(this, root, "DelLine", "删除画线", [this](TObject *s) { DelLineClick(s); });
  A1 = AddNamedMenuItem(this, root, "A1", "全部删除", [this](TObject *s) { A1Click(s); });
  N35 = AddNamedMenuItem(this, root, "N35", "画线属性", [this](TObject *s) { N35Click(s); });
}

// --- geometry ---

double TTechForm::Pitch() const { return ZoomBarStep(zoomLevel); }

int TTechForm::AxisSpan() const { return (Attr.uiFlags & 0x20) ? 0 : axisWidth; }

int TTechForm::PlotLeft() const { return plotRect.left + AxisLeft(); }

int32_t TTechForm::EndPosition() const {
  // Works on a copy with firstBar set to -1, so the chart's own scroll position stays unchanged.
  KLineViewport view = Viewport();
  view.firstBar = -1;
  return static_cast<int32_t>(barCache.FirstVisibleBar(view));
}

// Left of the plot the first visible bar is returned. On the right there is no cap, so the caller
// must compare with the bar count, as FormMouseMove does. With first bar 100 and a pitch of 8, a
// point 20 pixels into the plot gives floor(2.5) = 2, hence bar 102.
uint32_t TTechForm::BarAtX(int x) const {
  const uint32_t first = barCache.FirstVisibleBar(Viewport());
  const int left = PlotLeft();
  return x < left ? first : first + static_cast<uint32_t>(std::floor((x - left) / Pitch()));
}

bool TTechForm::OnTimeAxis(int x, int y) const {
  // Only a value axis that is on the right (0x40) and not hidden (0x20) takes width off the right
  // end.
  const int r = (Attr.uiFlags & 0x40) && !(Attr.uiFlags & 0x20) ? axisWidth : 0;
  return barCache.timeCount() > 0 && y >= plotRect.bottom - kDateAxis && y < plotRect.bottom && x >= PlotLeft() &&
         x < plotRect.right - r;
}

int TTechForm::PaneAt(int x, int y) const {
  for (int c = 0; c < PaneCount(); ++c) {
    const RECT &r = paneRect[c];
    // Right and bottom are exclusive, so a pixel on the edge shared by two touching panes belongs
    // to the lower or right one only.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
  }
  return -1;
}

bool TTechForm::InValueArea(int c, int x) const {
  const RECT r = ValueArea(c);
  return (Attr.uiFlags & 0x40) ? x <= r.right : x >= r.left;
}

bool TTechForm::OnBorderZone(int c, int x, int y) const {
  if (!InValueArea(c, x)) return false;
  // The grip is the top two rows of a pane and the last row of the one above. If panes meet at
  // 200, rows 199, 200 and 201 count. The outer edges of the first and last pane cannot be
  // dragged.
  return (c > 0 && y < paneRect[c].top + 2) || (c < PaneCount() - 1 && y >= paneRect[c].bottom - 1);
}

RECT TTechForm::PanePlot(int c) const {
  RECT r = ValueArea(c);
  r.top += kPaneTitle;
  r.bottom -= 3;
  return r;
}

void TTechForm::LeaveCursorMode() {
  // The cross-hair is an XOR layer: drawing it once more removes it, and this must happen before
  // the mode is cleared.
  DrawCursorLines(nullptr);
  cursorMode = 0;
  cursorBar = -1;
  DrawPaneTitles(nullptr, false);
}

// --- the handlers ---

void TTechForm::FormMouseDown(TObject *, TMouseButton button, TShiftState shift, int x, int y) {
  if (DrawGrid1 && DrawGrid1->Visible()) return;
  // The second press of a double click is the double click's own.
  if (shift.Contains(ssDouble)) return;
  Activate();
  if (button == mbLeft && InsideWithEdges(overlayLinkRect, x, y)) {
    OverlayMenu();
    return;
  }
  if (button == mbLeft && InsideWithEdges(optionsLinkRect, x, y)) {
    PostToPage(kPaneMsgShowOptionBoard);
    return;
  }
  if (button != mbLeft) return;
  if (OnTimeAxis(x, y)) {
    cursorPoint = POINT{x, y};
    timeAxisDrag = 1;
    return;
  }
  const int c = PaneAt(x, y);
  if (c < 0) return;
  if (OnBorderZone(c, x, y)) {
    StartBorderDrag(c, x, y);
    return;
  }
  // Deleting, deleting all and the spiral calendar are commands, not kinds.
  lineTool = -1;
  CViewFrame *frame = ViewFrame();
  LineToolPalette *palette = frame ? frame->DrawingPalette() : nullptr;
  if (palette && palette->Shown()) {
    const int tool = frame->DrawingTool();
    if (tool != 18 && tool != 19 && tool != 28) lineTool = tool;
  }
  // Existing lines can be picked up only while no drawing tool is in hand; otherwise a press on a
  // line starts a new one.
  if (lineTool == -1 && lineCount > 0 && EditLineAt(x, y)) return;
  // With the line array full, a press selects even though a tool is chosen, so lines never grows
  // past kMaxDrawnLines here.
  if (lineTool == -1 || lineCount >= kMaxDrawnLines) {
    SelectAt(c, x, y);
    return;
  }
  DrawWithTool(c, x, y);
}

void TTechForm::FormMouseMove(TObject *sender, TShiftState, int x, int y) {
  if (HandleAllocated()) {
    // A tracking request ends once its message has come. The first move after entering asks for
    // both leave and hover; later moves renew only the hover, and only when none is pending.
    if (!mouseTracking) {
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, Handle(), HOVER_DEFAULT};
      TrackMouseEvent(&track);
      mouseTracking = hoverPending = 1;
    } else if (!hoverPending) {
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER, Handle(), HOVER_DEFAULT};
      TrackMouseEvent(&track);
      hoverPending = 1;
    }
  }
  auto hideTip = [this] {
    tipPoint = POINT{-1, -1};
    if (vexon::controls::EToolTip *tip = ChartHoverTip()) tip->Hide();
  };
  if (DrawGrid1 && DrawGrid1->Visible()) {
    if (tipPoint.x != -1 || tipPoint.y != -1) hideTip();
    return;
  }
  // Small tremors keep the tip: shown at x = 100 it stays up to 103 and goes at 104.
  if ((tipPoint.x != -1 || tipPoint.y != -1) && (std::abs(x - tipPoint.x) > 3 || std::abs(y - tipPoint.y) > 3))
    hideTip();
  lastMousePoint = POINT{x, y};

  if (draggedBorder != 0) {
    // The line lives in the picture: out at the old place, in at the new.
    DrawSplitterLine(nullptr);
    cursorPoint = POINT{x, y};
    DrawSplitterLine(nullptr);
    UpdateScreen(true);
    return;
  }
  if (timeAxisDrag) {
    if (barCache.timeCount() > 0) DragTimeAxis(x);
    return;
  }
  if (rangeSelecting) {
    // The old rectangle is drawn again to take it off, but only if one is on screen; the first
    // move has nothing to remove.
    if (rubberBandDrawn) DrawSelectionRect(nullptr);
    rangeEnd = POINT{x, y};
    DrawSelectionRect(nullptr);
    rubberBandDrawn = 1;
    return;
  }
  if (lineEditState != 0 && editLine >= 0 && editLine < kMaxDrawnLines && lines[editLine]) {
    MoveEditedLine(x, y);
    return;
  }
  DeriveMouseState(sender != nullptr, x, y);

  PaintLuoli(nullptr);
  if (cursorMode && barCache.timeCount() > 0) {
    const uint32_t at = BarAtX(x);
    // A point beyond the last bar becomes -1, meaning no bar under the cursor.
    const int32_t bar = at < barCache.timeCount() ? static_cast<int32_t>(at) : -1;
    if (bar != cursorBar) {
      cursorBar = bar;
      DrawPaneTitles(nullptr, false);
    }
  }
  if (x != cursorPoint.x || y != cursorPoint.y) {
    // Labels and cross-hair come off at the old cursorPoint before it changes, then go on at the
    // new one. Moving the assignment would leave the old cross-hair behind.
    DrawCursorLabels(nullptr, true);
    DrawCursorLines(nullptr);
    cursorPoint = POINT{x, y};
    DrawCursorLabels(nullptr, false);
    DrawCursorLines(nullptr);
    UpdateDataWindow();
  }
  DrawOverlayLink(nullptr);
  DrawOptionsLink(nullptr);
}

void TTechForm::FormMouseUp(TObject *, TMouseButton, TShiftState, int x, int y) {
  if (DrawGrid1 && DrawGrid1->Visible()) return;
  if (draggedBorder != 0) {
    EndBorderDrag(y);
    return;
  }
  if (timeAxisDrag) {
    timeAxisDrag = 0;
    cursorPoint = POINT{-1, -1};
    PaintChart();
    UpdateScreen(true);
    return;
  }
  if (rangeSelecting) EndRangeSelection(x, y);
}

void TTechForm::DeriveMouseState(bool realEvent, int x, int y) {
  // Calls without a sender keep the previous state unless something below sets a new one.
  if (realEvent) mouseState = 0;
  if (OnTimeAxis(x, y)) {
    mouseState = 7;
    return;
  }
  const int c = PaneAt(x, y);
  if (c >= 0 && OnBorderZone(c, x, y)) {
    mouseState = 4;
    return;
  }
  CViewFrame *frame = ViewFrame();
  LineToolPalette *palette = frame ? frame->DrawingPalette() : nullptr;
  const bool open = palette && palette->Shown();
  const int tool = frame ? frame->DrawingTool() : -1;
  // With a drawing tool in hand the lines are not hit-tested, so their highlights stay as they
  // were. Tool 18 goes on, because it needs the line under the pointer.
  if (open && tool != -1 && tool != 18) {
    mouseState = 1;
    return;
  }
  bool found = false;
  // The loop runs on after the first hit so that the other lines' highlights are updated too; only
  // the first line hit decides the mouse state.
  for (uint32_t i = 0; i < lineCount; ++i) {
    TLine *line = lines[i];
    const int part = line->HitTest(POINT{x, y});
    const bool hit = part != -1;
    if ((line->highlighted != 0) != hit) {
      line->highlighted = hit ? 1 : 0;
      UpdateScreen(true);
    }
    if (!hit || found) continue;
    found = true;
    // Tool 18 gives 5 on whichever part is hit. Otherwise part 256 gives 3 for a line in state 1
    // and 2 for other states, and the remaining parts give 6.
    if (open && tool == 18) mouseState = 5;
    else if (part == 256) mouseState = line->state == 1 ? 3 : 2;
    else mouseState = 6;
  }
}
