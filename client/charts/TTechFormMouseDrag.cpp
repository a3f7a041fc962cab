// The K-line chart's drags: a pane border (both panes keep 32 pixels), the
// time axis (right shows older bars), and the double click that maximises
// a sub-pane or switches the cross-hair cursor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/TTechForm.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"

namespace {
constexpr int kMinPane = 32;
}

void TTechForm::StartBorderDrag(int c, int x, int y) {
  LeaveCursorMode();
  // The border below unless this is the lower half of a pane's top; the
  // main pane has none above it, the last none below.
  const bool below = c == 0 || (y >= paneRect[c].top + 4 && c < PaneCount() - 1);
  const RECT area = ValueArea(c);
  const RECT &upper = below ? paneRect[c] : paneRect[c - 1];
  const RECT &lower = below ? paneRect[c + 1] : paneRect[c];
  const int top = upper.top + kMinPane;
  const int bottom = std::max<int>(top, lower.bottom - kMinPane);
  ClipCursorToArea(this, area.left, top, area.right, bottom);
  cursorPoint = POINT{x, y};
  draggedBorder = below ? c + 1 : c;
  DrawSplitterLine(nullptr);
  UpdateScreen(true);
}

void TTechForm::EndBorderDrag(int y) {
  ClipCursorToRect(this, nullptr);
  DrawSplitterLine(nullptr);
  const int k = draggedBorder;
  if (k >= 1 && k < PaneCount()) {
    paneRect[k - 1].bottom = y;
    paneRect[k].top = y;
    RecomputePaneRatios();
  }
  draggedBorder = 0;
  cursorPoint = POINT{-1, -1};
  if (Panel2 && Panel2->Visible()) cursorMode = 1;
  PaintChart();
  UpdateScreen(true);
}

void TTechForm::DragTimeAxis(int x) {
  const double pitch = Pitch();
  const int d = x - cursorPoint.x;
  if (std::abs(d) < pitch) return;
  const int t = static_cast<int>(std::trunc(d / pitch));
  const int32_t e = static_cast<int32_t>(EndPosition());
  if (firstBar == -1 && t > 0) {
    // Dragging right from the newest view first pins it.
    if (e > 0) firstBar = e;
    if (t >= e) {
      LoadBars(false, false, 1);
      ComputeIndicators(nullptr, false);
    }
    if (firstBar >= static_cast<int32_t>(barCache.timeCount())) firstBar = -1;
  } else if (firstBar != -1 && t > 0) {
    if (firstBar != 0) firstBar = std::max(firstBar - t, 0);
  } else if (firstBar != -1) {
    firstBar += -t;
    if (firstBar >= e) firstBar = -1;
  }
  PaintChart();
  UpdateScreen(true);
  const int moved = static_cast<int>(std::trunc(t * pitch));
  cursorPoint.x = moved != 0 ? cursorPoint.x + moved : x;
}

void TTechForm::FormDblClick(TObject *) {
  POINT p{};
  GetCursorPos(&p);
  p = ScreenToClient(p);
  DoubleClickAt(p.x, p.y);
}

void TTechForm::DoubleClickAt(int x, int y) {
  if ((DrawGrid1 && DrawGrid1->Visible()) || barCache.timeCount() == 0) return;
  if (y < paneRect[0].top || y >= paneRect[0].bottom) {
    // Above the main pane or on the time axis there is no sub-pane to
    // maximise or to come back from.
    int k = -1;
    for (int i = 1; i < PaneCount(); ++i)
      if (y >= paneRect[i].top && y < paneRect[i].bottom) k = i;
    if (k == -1) return;
    paneMaximised = !paneMaximised;
    if (!paneMaximised) {
      std::memcpy(paneRatio, savedPaneRatio, sizeof paneRatio);
    } else {
      std::memcpy(savedPaneRatio, paneRatio, sizeof paneRatio);
      for (int i = 1; i < kMaxChartPanes; ++i) paneRatio[i] = 0;
      paneRatio[k] = 1 - paneRatio[0];
    }
    RebuildPlotRect();
    LayoutPanes();
    PaintChart();
    UpdateScreen(true);
    return;
  }
  const uint32_t b = BarAtX(x);
  DrawCursorLines(nullptr);
  cursorMode = !cursorMode;
  if (Panel2) Panel2->SetVisible(cursorMode != 0);
  if (cursorMode) {
    cursorBar = b < barCache.timeCount() ? static_cast<int32_t>(b) : -1;
    cursorPoint = lastMousePoint;
    DrawCursorLines(nullptr);
    UpdateDataWindow();
  } else {
    cursorBar = -1;
    DrawPaneTitles(nullptr, false);
  }
}
