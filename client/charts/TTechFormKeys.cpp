// The K-line chart's keys: the keyboard cursor, scrolling and zooming,
// paging through instruments and Delete.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "marketdata/FindBarByTime.h"
#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/kline/KLineSeriesSource.h"
#include "charts/kline/KLineZoom.h"
#include "drawing/TLine.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "indicators/VxIndex.h"
#include "views/FrameMessages.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/PagingKey.h"
#include "views/TMVCmdBox.h"
#include "views/ViewFrame.h"
#include "views/ViewHelpers.h"
#include "views/ViewMessages.h"

namespace {

// Numbers the colours again from 3 after a deletion, so that the remaining indicators close the
// gap.
void ColourChain(CVxIndex *head) {
  int colour = 3;
  for (CVxIndex *c = head; c; c = c->next) colour = c->AssignDefaultColors(colour);
}

// Unlinks and deletes the first selected indicator behind `head`.
bool DeleteSelectedBehind(CVxIndex *head) {
  // The walk holds the predecessor, which is needed to unlink. The head itself is not examined and
  // stays for the caller to handle.
  for (CVxIndex *before = head; before && before->next; before = before->next) {
    CVxIndex *c = before->next;
    if (!c->selected) continue;
    before->next = c->next;
    // Cut off before the delete so that destroying c cannot reach the indicators that stay.
    c->next = nullptr;
    delete c;
    return true;
  }
  return false;
}

}  // namespace

// --- geometry ---------------------------------------------------------------

bool TTechForm::ChartIdle() const { return !timeAxisDrag && draggedBorder <= 0 && barCache.timeCount() > 0; }

// Counts the whole bars that fit beside the price axis: a plot of 800 with 50 for the axis and a
// pitch of 7.5 gives 100. A plot narrower than its axis gives 0.
int TTechForm::ScreenCapacity() const {
  const double n = (plotRect.right - plotRect.left - AxisSpan()) / Pitch();
  return n > 0 ? static_cast<int>(n) : 0;
}

// Turns a time axis position into client coordinates: x is the middle of the bar, y the height of
// its value. If the bar or its value is missing, y stays at the last mouse position.
POINT TTechForm::KeyCursorPoint(int bar) const {
  const int level = SoundZoomLevel(zoomLevel);
  const double width = kZoomBarWidth[level], gap = kZoomBarGap[level];
  const int m = (Attr.uiFlags & 0x60) ? 0 : axisWidth;
  const int first = static_cast<int>(barCache.FirstVisibleBar(Viewport()));
  // With width 6, gap 2, an axis of 50 and first bar 100, bar 103 lies at 50 + 3 + 2 + 8 * 3 = 79
  // from the pane's left edge.
  POINT p{paneRect[0].left + m + static_cast<int>(std::trunc(width / 2 + gap + (width + gap) * (bar - first))),
          lastMousePoint.y};
  if (bar < 0 || static_cast<uint32_t>(bar) >= barCache.timeCount()) return p;
  const uint32_t t = barCache.timeAxis()[bar];
  double v = 0;
  bool found = false;
  if (InArbitrage()) {
    int n = 0;
    // In arbitrage the height comes from the main indicator's first variable, indexed by the
    // overlay's records. overlays is read without a test, so InArbitrage must imply that one
    // exists.
    const KLINEDATA *records = overlays->barSlot == -1 ? nullptr : source_->Records(overlays->barSlot, n);
    const int i = records && n > 0 ? FindBarByTime(records, n, t) : -1;
    if (i >= 0 && paneIndex[0] && !paneIndex[0]->vars.empty()) {
      v = paneIndex[0]->vars[0].GetValue(static_cast<uint32_t>(i));
      found = true;
    }
  } else {
    // The axis can hold times that this instrument has no bar for, so the bar is searched by time
    // rather than by position.
    const int i = FindBarByTime(barCache.bars(), static_cast<int>(barCache.barCount()), t);
    if (i >= 0) {
      const double unit = stockInfo && stockInfo->priceScale ? stockInfo->priceScale : 1.0;
      v = barCache.bars()[i].close / unit;
      found = true;
    }
  }
  const double low = paneRange[0][0], high = paneRange[0][1];
  if (found && high != low) {
    const int h = paneRect[0].bottom - 3 - paneRect[0].top - 17;
    // The lowest value lies 3 pixels above the pane's bottom and the highest 17 below its top. A
    // flat range is skipped above because it would divide by zero.
    p.y = paneRect[0].bottom - 3 - static_cast<int>(std::trunc((v - low) * h / (high - low)));
  }
  return p;
}

// Moves the real mouse pointer to a point in client coordinates and runs the mouse move handler at
// once instead of waiting for the system's message. Keyboard and mouse thus share one way of
// updating the cursor.
void TTechForm::PlaceKeyCursor(POINT point, TShiftState shift) {
  cursorBar = -1;
  POINT screen = point;
  ::ClientToScreen(Handle(), &screen);
  SetCursorPos(screen.x, screen.y);
  FormMouseMove(nullptr, shift, point.x, point.y);
}

// --- the handlers -----------------------------------------------------------

void TTechForm::FormKeyDown(TObject *, WORD &key, TShiftState shift) {
  // While the grid is shown, keys other than Esc return with their value untouched, so the grid
  // can still act on them.
  if (DrawGrid1 && DrawGrid1->Visible()) {
    // The grid keeps its own keys; Esc leaves it.
    if (key != VK_ESCAPE) return;
    // Keeps the bits 1, 4 and 8 and clears the others, bit 2 among them.
    Attr.flags &= 0xD;
    DrawGrid1->SetVisible(false);
    DrawGrid1->SetRowCount(2);
    if (HandleAllocated()) ::SetFocus(Handle());
    PaintChart();
    UpdateScreen(true);
    if (cmdBox && cmdBox->GetHandle()) ShowWindow(cmdBox->GetHandle(), SW_SHOW);
    key = 0;
    return;
  }
  const bool ctrl = shift.Contains(ssCtrl);
  // Ctrl wins when both keys are held.
  const bool shiftOnly = !ctrl && shift.Contains(ssShift);
  switch (key) {
    case VK_RETURN: EnterKey(); break;
    case VK_ESCAPE: EscapeKey(); break;
    case VK_PRIOR:
    case VK_NEXT: PageInstrument(key == VK_PRIOR); break;
    case VK_HOME:
    case VK_END:
      if (cursorMode && ChartIdle()) HomeEndKey(key == VK_HOME, ctrl || shiftOnly, shift);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (!ChartIdle()) break;
      if (ctrl || shiftOnly)
        ScrollByKey(key == VK_LEFT, ctrl);
      else
        MoveCursorByKey(key == VK_LEFT, shift);
      break;
    case VK_UP:
    case VK_DOWN:
      // While the tick list is being browsed the arrows move its row; otherwise they zoom the
      // chart.
      if (tickListBrowsing && Panel1 && Panel1->Visible())
        MoveTickListRow(key);
      else
        ZoomByKey(key == VK_UP);
      break;
    case VK_DELETE: DeleteByKey(); break;
    default: break;
  }
  // A zero key marks the press as handled. This also swallows keys that the switch has no case
  // for.
  key = 0;
}

// Loads the instrument that PageInstrument selected. The key press just switches to it, so holding
// Page Up or Page Down runs through instruments without loading bars for each.
void TTechForm::FormKeyUp(TObject *, WORD &key, TShiftState) {
  const bool paging = key == VK_PRIOR || key == VK_NEXT;
  key = 0;
  if (!paging || (DrawGrid1 && DrawGrid1->Visible())) return;
  LoadWeights();
  SubscribeData(0, true);
  // The bars must be loaded before the indicators are computed from them, and both before
  // painting.
  LoadBars(true, true, 0);
  ComputeIndicators(nullptr, false);
  PaintChart();
  UpdateScreen(true);
  ResetGrids();
  MsgPagePaint(this);
  if (CViewFrame *frame = ViewFrame()) {
    SendMessageA(frame->FrameWindow(), WM_LINKED_SWITCH, 0, reinterpret_cast<LPARAM>(this));
    PostRebuild();
  }
}

// Lets other code send a key to the chart. The key is passed by value, so the caller does not see
// that it was handled.
void TTechForm::ChartKeyDown(WORD key, bool shift) {
  TShiftState state;
  if (shift) state << ssShift;
  FormKeyDown(nullptr, key, state);
}

// --- Enter and Esc ----------------------------------------------------------

void TTechForm::EnterKey() {
  // On a day-based chart with the cursor on, Enter asks the page for the intraday view of the bar
  // under the mouse. Shorter periods, or a mouse beyond the last bar, go on to the code below.
  if (cursorMode && ChartIdle()) {
    POINT mouse{};
    GetCursorPos(&mouse);
    ::ScreenToClient(Handle(), &mouse);
    if (Attr.period >= kPeriodDay && Attr.period <= kPeriodAnyDay) {
      const int first = static_cast<int>(barCache.FirstVisibleBar(Viewport()));
      const int m = (Attr.uiFlags & 0x60) ? 0 : axisWidth;
      const int left = plotRect.left + m;
      // A mouse over the price axis counts as being on the first visible bar.
      const int bar = mouse.x < left ? first : first + static_cast<int>((mouse.x - left) / Pitch());
      if (bar >= 0 && static_cast<uint32_t>(bar) < barCache.timeCount()) {
        if (HWND page = PageWindow())
          PostMessageA(page, kPaneMsgShowIntraday, barCache.timeAxis()[bar], reinterpret_cast<LPARAM>(this));
        return;
      }
    }
  }
  // Without bit 0x200 Enter acts like RepfmClick; with it, like a double click at the mouse
  // position.
  if (!(Attr.uiFlags & 0x200)) {
    RepfmClick(nullptr);
    return;
  }
  if (!ChartIdle()) return;
  POINT mouse{};
  GetCursorPos(&mouse);
  ::ScreenToClient(Handle(), &mouse);
  DoubleClickAt(mouse.x, mouse.y);
}

// Each press takes back one layer: first the data window with the cursor, then arbitrage or the
// overlays, and when neither is left the page is asked to go back.
void TTechForm::EscapeKey() {
  if (Panel2 && Panel2->Visible()) {
    if (cursorMode) {
      // Has to run before the two resets below, while cursorMode and cursorBar still describe the
      // old cursor.
      DrawCursorLines(nullptr);
      cursorMode = 0;
      cursorBar = -1;
      // The titles the picture holds show the bar the cursor left.
      RepaintPaneTitles();
      UpdateScreen(true);
    }
    Panel2->SetVisible(false);
    if (HandleAllocated()) ::SetFocus(Handle());
    return;
  }
  if (overlays) {
    if (InArbitrage())
      EndArbitrage();
    else
      RemoveAllOverlays();
    PaintChart();
    UpdateScreen(true);
    PostRebuild();
    return;
  }
  // Posted rather than sent, so this handler has finished before the page reacts.
  if (HWND page = PageWindow()) PostMessageA(page, kPaneMsgGoBack, 0, reinterpret_cast<LPARAM>(this));
}

// --- paging -----------------------------------------------------------------

void TTechForm::PageInstrument(bool previous) {
  // An empty list has no instrument to page to. Without a list PagedInstrument is still asked.
  if (Paging.list && Paging.list->count <= 0) return;
  const STKPTR next = PagedInstrument(Paging, Attr, previous);
  Attr.stock = KeyBytes{next.market, next.cls, next.index};
  // Attr and the bar cache must name the same instrument. The bars themselves are loaded when the
  // key is released.
  barCache.SetInstrument(next);
  if (Active)
    if (CViewFrame *frame = ViewFrame()) frame->SetOrderContract(next, 1);
  PaintQuoteBox();
  if (HandleAllocated()) ::SetFocus(Handle());
}

// --- cursor, scrolling and zoom ---------------------------------------------

void TTechForm::HomeEndKey(bool home, bool scroll, TShiftState shift) {
  if (scroll) {
    // -1 means that the view follows the newest bars, while 0 starts it at the oldest.
    firstBar = home ? 0 : -1;
    PaintChart();
    UpdateScreen(true);
    return;
  }
  const int f = static_cast<int>(barCache.FirstVisibleBar(Viewport()));
  // The last visible bar is limited by the axis: first bar 900, capacity 100 and 950 bars give
  // 949.
  const int last = std::min(f + ScreenCapacity(), static_cast<int>(barCache.timeCount())) - 1;
  const POINT p = KeyCursorPoint(home ? f : last);
  PlaceKeyCursor(p, shift);
  if (!cursorMode) DoubleClickAt(p.x, p.y);
  // Just the idle state 0 changes to 8; any other mouse state is kept.
  if (mouseState == 0) mouseState = 8;
}

void TTechForm::ScrollByKey(bool left, bool ctrl) {
  const int s = ScreenCapacity();
  const int e = EndPosition();
  // The marker -1 is replaced by the actual start position, since the steps below calculate with
  // it.
  if (firstBar == -1) firstBar = e;
  // Ctrl moves a screen less 5 bars of overlap, Shift half a screen: with 100 bars that is 95 or
  // 50. Small screens still move by 1.
  const int k = ctrl ? (s > 6 ? s - 5 : 1) : (s > 2 ? s / 2 : 1);
  if (left) {
    // Fewer bars remain on the left than the step needs, so more are requested first. The count is
    // read after that because loading can change it.
    if (k > firstBar) {
      LoadBars(false, false, 1);
      ComputeIndicators(nullptr, false);
    }
    const int count = static_cast<int>(barCache.timeCount());
    firstBar = firstBar >= count ? -1 : std::max(firstBar - k, 0);
  } else {
    firstBar += k;
    // At or past the last start position the view goes back to following the newest bars.
    if (firstBar >= EndPosition()) firstBar = -1;
  }
  PaintChart();
  UpdateScreen(true);
}

// Moves the cursor by a bar, or by a pixel column when several bars share one, and scrolls when it
// would leave the screen. At the oldest bar Left does nothing; at the newest, Right just brings
// the view back to the end.
void TTechForm::MoveCursorByKey(bool left, TShiftState shift) {
  const int count = static_cast<int>(barCache.timeCount());
  const int lastBar = count - 1;
  if (left && cursorBar == 0) return;
  if (!left && cursorBar == lastBar) {
    if (firstBar == -1) return;
    firstBar = -1;
    PaintChart();
    UpdateScreen(true);
    return;  // the cursor stays on the newest bar
  }
  const int s = ScreenCapacity();
  const int f = static_cast<int>(barCache.FirstVisibleBar(Viewport()));
  int bar = cursorBar;
  bool scrolled = false;
  // Without a cursor, or with one scrolled out of sight, both arrows start at the last visible
  // bar.
  if (bar == -1 || bar < f || bar >= f + s) {
    bar = std::min(f + s, count) - 1;
  } else {
    bar += left ? -1 : 1;
    if (bar < f) {
      firstBar = bar;
      scrolled = true;
    } else if (bar >= f + s) {
      // Makes the cursor bar the last one on screen: with a capacity of 100, bar 250 gives a first
      // bar of 151.
      firstBar = bar - s + 1;
      scrolled = true;
    }
    if (scrolled) {
      // Painted before KeyCursorPoint is called, so that the point is worked out for the scrolled
      // view.
      PaintChart();
      UpdateScreen(true);
    }
  }
  POINT p = KeyCursorPoint(bar);
  if (!scrolled && p.x == lastMousePoint.x) {
    // Several bars share this pixel column: the next column's bar, and
    // at least one bar on.
    const int x = p.x + (left ? -1 : 1);
    const int m = (Attr.uiFlags & 0x60) ? 0 : axisWidth;
    const int plotLeft = plotRect.left + m;
    const int first = static_cast<int>(barCache.FirstVisibleBar(Viewport()));
    // With a pitch of 0.25 one pixel holds 4 bars, so a step of one pixel moves the cursor about 4
    // bars. The lines below keep the result on the axis.
    int at = x < plotLeft ? first : first + static_cast<int>((x - plotLeft) / Pitch());
    if (at > lastBar) at = lastBar;
    if (at == bar) at = left ? std::max(bar - 1, 0) : std::min(bar + 1, lastBar);
    bar = at;
    p = KeyCursorPoint(bar);
  }
  if (!cursorMode) DoubleClickAt(p.x, p.y);
  if (mouseState == 0) mouseState = 8;
  PlaceKeyCursor(p, shift);
}

// Changes the zoom by one level and stops at both ends of the table. Zooming out may need more
// bars, zooming in does not.
void TTechForm::ZoomByKey(bool in) {
  if (barCache.timeCount() == 0) return;
  if (in) {
    if (zoomLevel >= kZoomLevelCount - 1) return;
    ++zoomLevel;
  } else {
    if (zoomLevel <= 0) return;
    --zoomLevel;
    const int a = (Attr.uiFlags & 0x20) ? 0 : axisWidth;
    const double n = (plotRect.right - plotRect.left - a) * 0.93 / Pitch();
    // Pitch() already uses the new level here. If 93% of the plot holds more bars than are loaded,
    // more are requested: 800 pixels at a pitch of 2 hold 372, so 300 loaded bars are too few.
    if (static_cast<int64_t>(n > 0 ? n : 0) > static_cast<int64_t>(barCache.timeCount())) {
      LoadBars(false, true, 1);
      ComputeIndicators(nullptr, false);
    }
    // More bars fit after zooming out, so the old first bar may now lie past the last start
    // position.
    if (firstBar != -1 && firstBar >= EndPosition()) firstBar = -1;
  }
  PaintChart();
  UpdateScreen(true);
}

// --- Delete -----------------------------------------------------------------

void TTechForm::DeleteByKey() {
  auto repaint = [this] {
    PaintChart();
    UpdateScreen(true);
  };
  // 1. The drawn line under the mouse.
  if (mouseState == 3 || mouseState == 6) {
    for (uint32_t i = 0; i < lineCount; ++i) {
      if (!lines[i] || lines[i]->HitTest(lastMousePoint) == -1) continue;
      delete lines[i];
      // Closes the gap so that the lines stay packed from 0 to lineCount - 1, in the same order,
      // with the freed last slot set to null.
      for (uint32_t j = i + 1; j < lineCount; ++j) lines[j - 1] = lines[j];
      --lineCount;
      lines[lineCount] = nullptr;
      SaveLines();
      // The states 3 and 6 belong to the line under the mouse, which is gone now.
      mouseState = 0;
      SetCursor(cursors[0]);
      UpdateScreen(true);
      return;
    }
  }
  // 2. A selected overlay.
  if (!InArbitrage()) {
    COverlappedStock *before = nullptr;
    for (COverlappedStock *o = overlays; o; before = o, o = o->next) {
      auto *index = static_cast<CVxIndex *>(o->index);
      if (!index || !index->selected) continue;
      const uint32_t at = barCache.FirstVisibleBar(Viewport());
      // The date must be read before the overlay goes, because the axis is rebuilt without it and
      // positions shift.
      const uint32_t t = barCache.timeCount() && at < barCache.timeCount() ? barCache.timeAxis()[at] : 0;
      (before ? before->next : overlays) = o->next;
      o->next = nullptr;
      // Needs the overlay's contents, so it comes before the delete.
      ReleaseOverlaySlots(o);
      delete o;
      // Colours are given out again from 4, in the same cycle up to 10 that SetIndicator uses.
      int k = 4;
      for (COverlappedStock *r = overlays; r; r = r->next) {
        if (auto *ri = static_cast<CVxIndex *>(r->index)) ri->SetLineColours(ThemeColors[k]);
        k = k >= 10 ? 4 : k + 1;
      }
      // The view stays on the same first date when it is still on the axis.
      SyncBarCacheOverlays();
      barCache.BuildTimeAxis();
      // Positions on the old axis mean nothing on the new one. The first bar is restored below if
      // its date is found before the end position; otherwise the view follows the newest bars.
      firstBar = cursorBar = -1;
      const int found = FindTimeIndex(barCache.timeAxis(), static_cast<int>(barCache.timeCount()), t);
      if (found != -1 && found < EndPosition()) firstBar = found;
      PostRebuild();
      repaint();
      return;
    }
  }
  CVxIndex *main = paneIndex[0];
  // 3. The arbitrage leg.
  if (InArbitrage() && main && main->selected) {
    EndArbitrage();
    PostRebuild();
    repaint();
    return;
  }
  // 4. A chained indicator of the main pane.
  if (main && !main->selected) {
    for (CVxIndex *before = main; before->next; before = before->next) {
      CVxIndex *c = before->next;
      if (!c->selected) continue;
      if (IndexNameIs(c, "MA") && IndexNameIs(main, "K")) {
        // Removing MA from K is remembered, so SetIndicator does not add it again the next time K
        // is chosen.
        MaOnK = 0;
        ConfigureMgr::Instance()->WriteInt(5, "Parameter", "MaOnK", 0);
      }
      before->next = c->next;
      c->next = nullptr;
      delete c;
      ColourChain(main);
      repaint();
      return;
    }
  }
  // 5. A sub-pane's indicator, or the sub-pane itself.
  for (int i = 1; i < PaneCount(); ++i)
    if (DeleteSubPaneIndicator(i)) return;
}

// Returns true when the key has been used up, which ends the caller's loop over the panes.
// Selected indicators behind the first go without a question; selecting the first one means
// deleting the whole pane.
bool TTechForm::DeleteSubPaneIndicator(int i) {
  CVxIndex *first = paneIndex[i];
  if (!first) return false;
  if (DeleteSelectedBehind(first)) {
    ColourChain(first);
    PaintChart();
    UpdateScreen(true);
    return true;
  }
  if (!first->selected) return false;
  // Answering No also returns true, so the search does not go on to the next pane.
  if (MessageBoxA(Handle(), "删除副图？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES) return true;
  // Must happen before the renumbering below, while index i still means this pane.
  DeleteLinesOfPane(i);
  SaveLines();
  delete paneIndex[i];
  paneIndex[i] = nullptr;
  const int h = paneRect[i].bottom - paneRect[i].top;
  // The main pane gets the freed height, and the panes between move down. With a main pane of 240
  // and three of 80 below, deleting pane 2 makes the main pane 320, moves pane 1 from 240 to 320
  // and leaves pane 3 at 400.
  paneRect[0].bottom += h;
  for (int p = 1; p < i; ++p) {
    paneRect[p].top += h;
    paneRect[p].bottom += h;
  }
  // The old count, taken before Attr.paneCount changes; the steps below rely on it.
  const int count = PaneCount();
  for (int p = i + 1; p < count; ++p) {
    // Rectangle, value range, indicator and stored name belong together and must all move down one
    // index.
    paneRect[p - 1] = paneRect[p];
    paneRange[p - 1][0] = paneRange[p][0];
    paneRange[p - 1][1] = paneRange[p][1];
    paneIndex[p - 1] = paneIndex[p];
    std::memcpy(Attr.paneIndicators[p - 1], Attr.paneIndicators[p], sizeof Attr.paneIndicators[p]);
  }
  // This pointer was moved to the slot before, or deleted if it was the last pane, so it is
  // cleared without another delete.
  paneIndex[count - 1] = nullptr;
  std::memset(Attr.paneIndicators[count - 1], 0, sizeof Attr.paneIndicators[count - 1]);
  // Lines on later panes follow their pane: a line on pane 3 belongs to pane 2 once pane 2 or 1 is
  // deleted.
  for (uint32_t l = 0; l < lineCount; ++l)
    if (lines[l] && lines[l]->context.paneIndex > i) --lines[l]->context.paneIndex;
  Attr.paneCount = static_cast<uint32_t>(count - 1);
  // Keeps the selection on an existing pane: with 4 panes and pane 3 selected, it moves to pane 2.
  if (selectedPane >= count - 1) selectedPane = count - 2;
  // Comes after the rectangles have been shifted, so the ratios match the new heights.
  RecomputePaneRatios();
  CheckLayoutItem(count - 1);
  PaintChart();
  UpdateScreen(true);
  return true;
}
