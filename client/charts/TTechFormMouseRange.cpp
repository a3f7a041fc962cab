// The K-line chart's clicks without a drawing tool: the selected pane, the
// indicator or overlay under the click, and the range of bars a drag
// selects for zooming or zone statistics.
#include <algorithm>
#include <cmath>

#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/kline/KLineSeriesSource.h"
#include "charts/kline/KLineZoom.h"
#include "foundation/ThemeSettings.h"
#include "indicators/VxIndex.h"
#include "platform/vcl/Menus.h"

namespace {

constexpr int kPaneTitle = 17;
constexpr int kRangeZoom = 1, kRangeStatistics = 2;

// Right and bottom edges are outside, so a point on a shared border belongs to one rectangle only.
bool Contains(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Returns whether the click chose an indicator. It moves the pane mark, clears the old selection,
// then tests titles in the top 17 pixels or the drawn curves below them. A click below the titles
// also begins a range drag, whether or not it hit something.
bool TTechForm::SelectAt(int c, int x, int y) {
  const POINT p{x, y};
  // The price-axis strip's frame marks the selected sub-pane.
  auto frame = [this](int pane, COLORREF colour) {
    if (pane < 0 || pane >= PaneCount() || AxisSpan() == 0 || !HandleAllocated()) return;
    const RECT &r = paneRect[pane];
    const RECT strip = (Attr.uiFlags & 0x40) ? RECT{r.right - axisWidth + 1, r.top + 1, r.right - 1, r.bottom}
                                             : RECT{r.left, r.top + 1, r.left + axisWidth, r.bottom};
    HDC dc = GetDC(Handle());
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &strip, brush);
    DeleteObject(brush);
    ReleaseDC(Handle(), dc);
  };
  // The main pane never takes the mark. A click on another sub-pane's price axis only moves it and
  // leaves the selected indicator alone.
  if (c > 0 && c != selectedPane) {
    frame(selectedPane, ThemeColors[0]);
    frame(c, ThemeColors[14]);
    selectedPane = c;
    if (!InValueArea(c, x)) return false;
  }

  bool changed = false, chosen = false;
  // Clearing everything before the hit tests keeps at most one indicator selected; changed
  // remembers whether the screen showed a selection.
  auto clear = [&changed](CVxIndex *index) {
    for (; index; index = index->next) {
      changed = changed || index->selected;
      index->selected = false;
    }
  };
  if (!InArbitrage())
    for (COverlappedStock *o = overlays; o; o = o->next) clear(static_cast<CVxIndex *>(o->index));
  for (int i = 0; i < PaneCount(); ++i) clear(paneIndex[i]);

  const bool inValues = InValueArea(c, x);
  const bool firstOnly = c == 0 && overlays;  // the overlays' own indicators stand beside the first
  if (inValues && y < paneRect[c].top + kPaneTitle) {
    // In arbitrage the main indicator's title is also looked for in the first overlay's title
    // rectangle.
    if (InArbitrage() && c == 0) {
      if (paneIndex[0] && Contains(overlays->titleRect, p)) chosen = paneIndex[0]->selected = true;
    } else if (c == 0) {
      for (COverlappedStock *o = overlays; o && !chosen; o = o->next)
        if (o->index && Contains(o->titleRect, p)) chosen = static_cast<CVxIndex *>(o->index)->selected = true;
    }
    for (CVxIndex *i = paneIndex[c]; i && !chosen; i = firstOnly ? nullptr : i->next)
      if (Contains(i->titleRect, p)) chosen = i->selected = true;
  } else if (inValues) {
    const uint32_t timeCount = barCache.timeCount();
    if (barCache.timeAxis() && timeCount > 0) {
      const int level = SoundZoomLevel(zoomLevel);
      CVxIndexView where;
      where.area = PaneView(c, nullptr, 0).area;
      where.first = barCache.FirstVisibleBar(Viewport());
      where.visible = static_cast<uint32_t>(ScreenCapacity());
      where.timeAxis = barCache.timeAxis();
      where.timeCount = timeCount;
      where.barWidth = kZoomBarWidth[level];
      where.barGap = kZoomBarGap[level];
      const bool reverseChecked = N37 && N37->Checked;
      // Gives the overlay's own bars, or null with a count of 0 when it has no slot or no records,
      // so pointer and count always agree.
      auto recordsOf = [this](const COverlappedStock *o, uint32_t &count) -> const KLINEDATA * {
        int n = 0;
        const KLINEDATA *records = o->barSlot == -1 ? nullptr : source_->Records(o->barSlot, n);
        count = records && n > 0 ? static_cast<uint32_t>(n) : 0;
        return count ? records : nullptr;
      };
      // Overlays are tried before the main indicator, each with its own bars and price range,
      // since the same price lies at a different height for each.
      if (c == 0 && overlays && !InArbitrage()) {
        for (COverlappedStock *o = overlays; o && !chosen; o = o->next) {
          auto *index = static_cast<CVxIndex *>(o->index);
          if (!index) continue;
          where.bars = recordsOf(o, where.barCount);
          where.low = o->rangeLow;
          where.high = o->rangeHigh;
          where.mode = o->mode;
          where.reversed = reverseChecked;
          if (index->HitTest(where, p)) chosen = index->selected = true;
        }
      }
      if (!chosen) {
        // The arbitrage chart's main indicator is tested against the first overlay's bars but with
        // the main pane's range.
        if (c == 0 && InArbitrage()) {
          where.bars = recordsOf(overlays, where.barCount);
        } else {
          where.bars = barCache.bars();
          where.barCount = barCache.barCount();
        }
        where.low = paneRange[c][0];
        where.high = paneRange[c][1];
        where.mode = 0;
        where.reversed = reverseChecked && (c == 0 || ReverseSub);
        for (CVxIndex *i = paneIndex[c]; i && !chosen; i = firstOnly ? nullptr : i->next)
          if (i->HitTest(where, p)) chosen = i->selected = true;
      }
    }
    // The pointer is held inside this pane until EndRangeSelection frees it, so a range cannot run
    // into another pane.
    const RECT plot = PanePlot(c);
    ClipCursorToRect(this, &plot);
    rangeStart = rangeEnd = p;
    rangeSelecting = 1;
    rubberBandDrawn = 0;
  }
  // A click that neither cleared nor chose a selection costs no repaint.
  if (changed || chosen) {
    PaintChart();
    UpdateScreen(true);
  }
  return chosen;
}

// Ends the drag that SelectAt began. Zooming is the default result, but without a menu it needs
// more than four bars, so a plain click changes nothing.
void TTechForm::EndRangeSelection(int x, int) {
  ClipCursorToRect(this, nullptr);
  // The width counts in bars and in either direction: at a pitch of 8 pixels, a drag from 180 back
  // to 100 is 10 bars, while one of 30 pixels is 3.75 and too short.
  const double n = std::abs(rangeStart.x - x) / Pitch();
  int result = kRangeZoom;
  if (rubberBandDrawn && n > 4) {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kRangeZoom, "区间放大 (&Z)");
    if (!overlays && !InArbitrage()) AppendMenuA(menu, MF_STRING, kRangeStatistics, "区间统计 (&S)");
    const POINT at = ClientToScreen(rangeEnd);
    // Dismissing the menu returns 0, which neither zooms nor opens statistics but still has the
    // window repainted below.
    result = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, Handle(), nullptr);
    DestroyMenu(menu);
  }
  if (result == kRangeZoom) {
    if (n > 4) {
      ZoomIntoRange(std::min<int>(rangeStart.x, x), n);
    } else if (rubberBandDrawn) {
      DrawSelectionRect(nullptr);
    }
  } else if (result == kRangeStatistics) {
    // Both ends are cut to the last bar, as BarAtX can give an index beyond it. Taking the smaller
    // x first puts the range in time order for a leftward drag too.
    const uint32_t last = barCache.timeCount() ? barCache.timeCount() - 1 : 0;
    const uint32_t first = std::min(BarAtX(std::min<int>(rangeStart.x, x)), last);
    const uint32_t end = std::min(BarAtX(std::max<int>(rangeStart.x, x)), last);
    OpenZoneStatistics(static_cast<int>(first), static_cast<int>(end));
  }
  if (result != kRangeZoom || n > 4)
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
  rangeSelecting = 0;
  rubberBandDrawn = 0;
}

// Picks the zoom level at which the selected bars fill the plot and starts the view at the
// leftmost one. bars must be above zero; EndRangeSelection calls it only above 4.
void TTechForm::ZoomIntoRange(int left, double bars) {
  const double pitch = Pitch();
  const int64_t offset = static_cast<int64_t>(std::trunc((left - PlotLeft()) / pitch));
  // Signed arithmetic lets a negative sum be cut to 0 instead of wrapping around.
  const int64_t b = std::max<int64_t>(0, static_cast<int64_t>(barCache.FirstVisibleBar(Viewport())) + offset);
  // The room for each bar in pixels: a plot 860 wide with an axis of 60 leaves 800, so 100 bars
  // get 8 each.
  const double wanted = (plotRect.right - plotRect.left - AxisSpan()) / bars;
  int level = 0;
  // Searches from the highest level down and takes the first whose bar and gap fit that room. If
  // none fits, level 0 remains and fewer bars than selected are shown.
  for (int z = kZoomLevelCount - 1; z >= 0; --z)
    if (kZoomBarWidth[z] + kZoomBarGap[z] <= wanted) {
      level = z;
      break;
    }
  zoomLevel = level;
  firstBar = -1;
  // A start at or beyond EndPosition keeps -1, the view that stays at the newest bars.
  if (b < static_cast<int64_t>(EndPosition())) firstBar = static_cast<int32_t>(b);
  PaintChart();
}
