// The intraday chart's keys: by mode, the minute trend, the tick chart and
// the trade-detail and price-volume pages.
#include <algorithm>

#include "charts/OverlappedStock.h"
#include "intraday/DetailColumns.h"
#include "intraday/TRendForm.h"
#include "intraday/ViewStock.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "quotelists/PagingKey.h"
#include "views/PagingList.h"
#include "views/TMVCmdBox.h"
#include "views/ViewHelpers.h"
#include "views/ViewMessages.h"

namespace {

// StepTrendDays adds no further day once this many are shown.
constexpr int kMaxTrendDays = 10;

bool HasShift(TShiftState shift, TShiftFlag flag) { return shift.Contains(flag); }

}  // namespace

// The key is a copy here, so when FormKeyDown zeroes it, this method's caller does not notice.
void TRendForm::ChartKeyDown(WORD key, bool shift) {
  TShiftState state;
  if (shift) state << ssShift;
  FormKeyDown(nullptr, key, state);
}

void TRendForm::MovePointer(int x, int y) {
  // SetCursorPos wants screen coordinates, while the charts work in those of the form.
  const POINT screen = ClientToScreen(POINT{x, y});
  SetCursorPos(screen.x, screen.y);
}

// The page position lives in the panel's Tag, where End stores -1. Without a data slot the count
// is 0. Returns false, with nothing changed, for a key that does not page.
bool TRendForm::DetailPageKey(WORD key) {
  int count = 0;
  if (tickSlot != -1) GetDataAgentData(tickSlot, count);
  const DetailScreen screen = MeasureDetailScreen(ShownInstrumentKind(), OwnerDrawPanel1->Width(),
                                                  OwnerDrawPanel1->Height());
  const int tag = static_cast<int>(OwnerDrawPanel1->Tag);
  int next = tag;
  switch (key) {
    case VK_PRIOR: next = DetailPageUp(tag, count, screen); break;
    case VK_NEXT: next = DetailPageDown(tag, count, screen); break;
    case VK_HOME: next = DetailHome(count, screen); break;
    case VK_END: next = -1; break;
    default: return false;
  }
  OwnerDrawPanel1->Tag = next;
  OwnerDrawPanel1->Invalidate();
  return true;
}

// A handled key is set to 0, the VCL's sign that it is used up; a key left as it is can still be
// handled elsewhere.
void TRendForm::FormKeyDown(TObject *, WORD &key, TShiftState shift) {
  if (!inputEnabled_) return;
  const bool detail = (Attr.flags & ModeDetailPage) != 0;
  const bool page = detail || (Attr.flags & ModeDistributionPage);
  // A page opened over the tick chart keeps the ModeTickChart bit, so the pages must be ruled out
  // first.
  const bool tickChart = !page && (Attr.flags & ModeTickChart);

  switch (key) {
    case VK_RETURN: {
      if (page) return;
      key = 0;
      // Without this option bit Enter acts as KeckfmClick; with it, Enter switches the cross-hair
      // on and off.
      if (!(Attr.uiFlags & 0x200)) {
        KeckfmClick(nullptr);
        return;
      }
      if (crossHairOn) {
        EraseCrossHair();
        WatchPage->Hide();
        crossHairOn = 0;
        return;
      }
      POINT mouse{};
      GetCursorPos(&mouse);
      mouse = ScreenToClient(mouse);
      // Set before the cursor is tracked at the pointer's present place, which also becomes the
      // last mouse position.
      ignoreMouseMove = 1;
      crossHairOn = 1;
      crossHairX = crossHairY = 0;
      lastMouseX = mouse.x;
      lastMouseY = mouse.y;
      if (tickChart) {
        const TICKREC *t = tick.TickAtX(mouse.x);
        TrackTickCursor(mouse.x, mouse.y, t, false);
      } else {
        bool history = false;
        const MinutePoint *p = trend.PointAtX(mouse.x, history);
        TrackTrendCursor(mouse.x, mouse.y, p, history);
      }
      return;
    }
    case VK_ESCAPE:
      key = 0;
      if (page) {
        if (Attr.flags & ModeTickChart) {
          // Leaving a page over the tick chart clears the page bits but keeps the tick mode.
          // Otherwise all mode flags are cleared and the overlays released.
          Attr.flags &= ~(ModeDetailPage | ModeDistributionPage | 1);
          // -1 stands for no fixed start: TickCursorKey then counts back from the last tick.
          tick.firstTick = -1;
        } else {
          ReleaseOverlays();
          Attr.flags = 0;
        }
        Panel2->Hide();
        Panel3->Hide();
        Redraw(true);
        if (cmdBox) ShowWindow(cmdBox->GetHandle(), SW_SHOW);
      } else if (crossHairOn) {
        EraseCrossHair();
        WatchPage->Hide();
        crossHairOn = 0;
      } else if (HWND pageWindow = PageWindow()) {
        // Reached only with no page open and the cross-hair off. Posting lets this handler finish
        // before the message is processed.
        PostMessageA(pageWindow, kPaneMsgGoBack, 0, reinterpret_cast<LPARAM>(this));
      }
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (detail) {
        DetailPageKey(key);
        key = 0;
        return;
      }
      if (page || tickListBrowsing) return;
      PageInstrument(key == VK_NEXT);
      key = 0;
      return;
    case VK_HOME:
    case VK_END:
      if (detail) {
        DetailPageKey(key);
        key = 0;
        return;
      }
      if (page || tickListBrowsing) return;
      if (key == VK_HOME) CursorToFirst();
      else CursorToLast();
      key = 0;
      return;
    case VK_LEFT:
    case VK_RIGHT:
      if (page) return;
      if (tickChart) TickCursorKey(key == VK_RIGHT, shift);
      else TrendCursorKey(key == VK_RIGHT);
      key = 0;
      return;
    case VK_UP:
    case VK_DOWN:
      // Up and Down zoom or change days only while the side panel is hidden.
      if (page || Panel1->Visible()) return;
      if (tickChart) ZoomTicks(key == VK_UP);
      else StepTrendDays(key == VK_UP);
      key = 0;
      return;
    default: return;
  }
}

void TRendForm::PageInstrument(bool forward) {
  tick.firstTick = -1;
  // Stays set while the key repeats. FormKeyUp clears it and asks for the subscriptions to be
  // rebuilt once, not for each instrument passed.
  PagingKeyHeld = true;
  const STKPTR shown = ViewStock(Attr);
  STKPTR next = shown;
  if (PagingList *list = Paging.list) {
    if (list->count <= 0) return;
    int pos = Paging.position + (forward ? 1 : -1);
    // Wraps at both ends: in a list of 20, forward from 19 gives 0 and back from 0 gives 19.
    if (pos < 0 || pos >= list->count) pos = forward ? 0 : list->count - 1;
    Paging.position = pos;
    next = list->entries[pos];
    pagingMoved = true;
  } else {
    next = forward ? NextInstrumentInBlock(Attr.currentBlock, shown) : PrevInstrumentInBlock(Attr.currentBlock, shown);
    // Getting the same instrument back means the block offers no neighbour, so the market's own
    // order is tried.
    if (next == shown)
      if (TMarketData *market = GetMarketData(shown.market))
        next = forward ? NextStockOfMarket(market, shown) : PrevStockOfMarket(market, shown);
  }
  Notify(1, next, Attr.currentBlock, 0);
  if (CanFocus()) SetFocus();
}

void TRendForm::TrendCursorKey(bool right) {
  if (trend.Days().empty()) return;
  const _TickData *first = trend.Days().front();
  POINT mouse{};
  GetCursorPos(&mouse);
  mouse = ScreenToClient(mouse);
  int y = mouse.y;
  const int paneTop = first->priceRect.top + 2 * trend.marginTop;
  // Keeps the pointer's height if it is inside the price pane, else takes the middle: a pane from
  // 20 to 220 gives 121.
  if (y < paneTop || y >= first->priceRect.bottom) y = (paneTop + first->priceRect.bottom) / 2 + 1;
  int x = mouse.x;
  const MinutePoint *point = nullptr;
  // Neighbouring minutes can share a pixel column, where a step would not move the pointer. The
  // loop goes on until x changes or the first or last minute is reached.
  for (;;) {
    point = right ? trend.CursorNext(x) : trend.CursorPrev(x);
    if (!point || x != mouse.x) break;
    const int lastDay = static_cast<int>(trend.Days().size()) - 1;
    const bool canMove = right ? (trend.cursorDay >= 0 && trend.cursorDay <= lastDay &&
                                  (trend.cursorMinute < trend.Days()[trend.cursorDay]->MinuteCount() - 1 ||
                                   trend.cursorDay < lastDay))
                               : (trend.cursorMinute > 0 || trend.cursorDay > 0);
    if (!canMove) break;
  }
  if (!crossHairOn) {
    crossHairOn = 1;
    crossHairX = crossHairY = 0;
  }
  const RECT plot = trend.GetPlotRect();
  if (!point || x < plot.left) {
    // With no point, or one left of the plot, the cursor is parked just inside the left edge
    // without a value.
    x = plot.left + 1;
    TrackTrendCursor(x, y, nullptr, false);
  }
  MovePointer(x, y);
}

void TRendForm::TickCursorKey(bool right, TShiftState shift) {
  const int count = tick.tickCount;
  const bool ctrl = HasShift(shift, ssCtrl), half = HasShift(shift, ssShift);
  if (ctrl || half) {
    // Ctrl moves a full screen and wins over Shift, which moves half. With room for 200 ticks and
    // a start at 500, Ctrl+Right goes to 700 and Shift+Left to 400.
    const int step = ctrl ? tick.visibleCapacity : tick.visibleCapacity / 2;
    const int from = tick.firstTick == -1 ? std::max(0, tick.endTick - tick.visibleCapacity) : tick.firstTick;
    tick.firstTick = right ? std::max(0, std::min(from + step, count - 1)) : std::max(0, from - step);
    Redraw(false);
    return;
  }
  // At the edge of the screen the chart scrolls by one tick first, so that the neighbour is
  // visible when the cursor steps onto it.
  if (!right && tick.cursorTick == tick.firstTick) {
    tick.firstTick = std::max(0, tick.firstTick - 1);
    Redraw(false);
  } else if (right && tick.cursorTick == tick.endTick - 1) {
    // Once the newest tick is on screen the start goes back to -1 instead of moving on.
    tick.firstTick = tick.endTick >= count ? -1 : tick.firstTick + 1;
    Redraw(false);
  }
  int x = 0, y = 0;
  const TICKREC *record = right ? tick.CursorNext(x, y) : tick.CursorPrev(x, y);
  lastMouseY = y;
  // Set before the pointer moves, because this method tracks the cursor itself below.
  ignoreMouseMove = 1;
  MovePointer(x, y);
  if (!crossHairOn) {
    crossHairOn = 1;
    crossHairX = crossHairY = 0;
  }
  TrackTickCursor(x, y, record, true);
}

void TRendForm::ZoomTicks(bool in) {
  float &zoom = tick.zoom;
  if (in) {
    if (zoom >= 5.0f) return;
    // Steps double below 1 and add 1 from there: 0.25, 0.5, 1, 2, up to 5. Zooming out takes the
    // same steps back.
    zoom = zoom < 1.0f ? std::min(1.0f, zoom * 2) : zoom + 1.0f;
    tick.firstTick = -1;
  } else if (zoom > 1.0f) {
    zoom -= 1.0f;
  } else {
    // With every tick already on screen, zooming out further would show nothing more.
    if (tick.firstTick == 0 && tick.endTick == tick.tickCount) return;
    zoom /= 2;
  }
  Redraw(true);
}

// Up drops the oldest day until one is left, then moves a single history day back. Down moves a
// single history day forward until it is today, and from then on adds older days in front.
void TRendForm::StepTrendDays(bool up) {
  const std::vector<_TickData *> &days = trend.Days();
  TMarketData *market = GetMarketData(ViewStock(Attr).market);
  if (!market || days.empty()) return;
  if (up) {
    if (days.size() > 1) {
      trend.DropOldestDay();
    } else {
      _TickData *day = days.front();
      // Today's live day does not step back, and nothing is redrawn when the market has no earlier
      // trading day.
      if (!day->isHistory || !market->StepTradingDay(day->tradeDay, -1)) return;
      ReadRecalledDay(day);
    }
    Redraw(false);
    return;
  }
  if (static_cast<int>(days.size()) >= kMaxTrendDays) return;
  if (days.size() == 1 && days.front()->isHistory) {
    _TickData *day = days.front();
    if (!market->StepTradingDay(day->tradeDay, 1)) return;
    const CDateTime today = market->TradeDayOf(market->marketTime);
    if (day->tradeDay.IsSameDay(today)) {
      // The day has caught up with today, so it becomes the live day and is filled from the live
      // slots instead of a history request.
      day->isHistory = 0;
      int count = 0;
      const uint8_t *minutes = quoteSlot != -1 ? GetDataAgentData(quoteSlot, count) : nullptr;
      trend.SetTodayMinutes(reinterpret_cast<const TRENDDATA *>(minutes), minutes ? count : 0, Attr);
      int slot = 0;
      // The slot number advances past overlays without data too, so that it keeps matching the
      // overlay's place in the list.
      for (COverlappedStock *o = overlays; o && slot < kDayOverlays; o = o->next, ++slot) {
        if (o->trendSlot == -1) continue;
        int n = 0;
        const uint8_t *records = GetDataAgentData(o->trendSlot, n);
        trend.SetOverlayMinutes(reinterpret_cast<const TRENDDATA *>(records), records ? n : 0, o->stkptr, slot);
      }
    } else {
      ReadRecalledDay(day);
    }
    Redraw(false);
    return;
  }
  if (!trend.AddHistoryDay(nullptr, 0, Attr)) return;
  _TickData *added = trend.Days().front();
  // The new day is now at the front, so the former oldest day is at index 1. Its date and overlays
  // are the pattern for the new one.
  const _TickData *after = trend.Days()[1];
  added->tradeDay = after->tradeDay;
  added->hasOverlays = after->hasOverlays;
  added->overlayCount = after->overlayCount;
  for (int s = 0; s < kDayOverlays; ++s) added->overlayStocks[s] = after->overlayStocks[s];
  added->stock = ViewStock(Attr);
  // The date copied from the following day is moved back by one trading day.
  market->StepTradingDay(added->tradeDay, -1);
  added->tradeDay.ClearTime();
  // Counts are reset before the loads below are started, so a count set by a load is not
  // overwritten: -1 where a buffer exists, 0 where there is none.
  added->SetMinuteCount(added->minutes ? -1 : 0);
  for (int s = 0; s < kDayOverlays; ++s) added->SetOverlayMinuteCount(s, added->overlayMinutes[s] ? -1 : 0);
  if (added->minutes) LoadHistoryTrendDay(added, RequestId());
  for (int s = 0; s < added->overlayCount && s < kDayOverlays; ++s)
    if (added->overlayMinutes[s]) LoadOverlayHistoryDay(added, s, RequestId());
  Redraw(false);
}

void TRendForm::FormKeyUp(TObject *, WORD &key, TShiftState) {
  // Reacts only to the release that ends a run of PageInstrument calls; other releases of these
  // keys do nothing.
  if (!inputEnabled_ || (key != VK_PRIOR && key != VK_NEXT) || !PagingKeyHeld) return;
  PagingKeyHeld = false;
  if (HWND main = MainWindow()) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}
