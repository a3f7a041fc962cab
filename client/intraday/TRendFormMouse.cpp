// The intraday chart's mouse: the cursor with its data window, the pane
// border drags, the tick chart's sideways drag, the overlay menu.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "charts/OverlappedStock.h"
#include "foundation/CDateTime.h"
#include "marketdata/ReferMgr.h"
#include "intraday/PriceDivisor.h"
#include "intraday/TRendForm.h"
#include "intraday/ViewStock.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinMenu.h"
#include "views/ViewMessages.h"

namespace {

// The tests compare with <, so for a border at 300 the rows 296 to 304 take hold of it.
constexpr int kBorderGrab = 5;  // pixels either side of a pane border

bool Inside(const RECT &r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }
// With the edges left out, a rectangle of all zeros contains no point, so a strip that was not
// laid out cannot start a pan.
bool StrictlyInside(const RECT &r, int x, int y) { return x > r.left && x < r.right && y > r.top && y < r.bottom; }

// The values are printed with a minimum width of 6, so short ones start with blanks: " 12.50"
// becomes "12.50". The result points into the caller's buffer and lives no longer than that.
const char *SkipBlanks(const char *text) {
  while (*text == ' ') ++text;
  return text;
}

// Keeps both panes visible after a border drag: a release at 0.97 of the height gives 0.9, one
// above the plot gives 0.1.
float ClampShare(float r) { return std::min(0.9f, std::max(0.1f, r)); }

}  // namespace

// The links are tested first and return at once, so a click on one cannot also start a drag. The
// three drags only set flags here; FormMouseMove does the dragging and FormMouseUp ends it.
void TRendForm::FormMouseDown(TObject *, TMouseButton button, TShiftState, int x, int y) {
  Activate();
  if (button == mbLeft && Inside(overlayLinkRect, x, y)) {
    ShowOverlayMenu();
    return;
  }
  if (button == mbLeft && Inside(optionLinkRect, x, y)) {
    // The message is posted, so it is handled after this handler returns. It carries the form's
    // address, which has to be valid still at that time. The click is used up even when there is
    // no page window.
    if (HWND pageWindow = PageWindow())
      PostMessageA(pageWindow, kPaneMsgShowOptionBoard, 0, reinterpret_cast<LPARAM>(this));
    return;
  }
  if (button == mbLeft) {
    // Both borders are tested whichever chart is shown, so the flag of the hidden chart may be set
    // too. FormMouseUp acts on the shown chart's flag alone and then clears both.
    if (!trend.Days().empty() && std::abs(y - trend.GetSplitY()) < kBorderGrab) trend.SetSplitDragging(true);
    if (std::abs(y - tick.splitY) < kBorderGrab) tick.splitDragging = 1;
  }
  if (StrictlyInside(tick.GetTimeStripRect(), x, y)) {
    tick.panning = 1;
    // The start of the pan; TrackTickCursor measures the distance from here and moves it along.
    tick.panLastX = x;
  }
  // A drag keeps the mouse until its release, wherever the pointer goes.
  if (trend.IsSplitDragging() || tick.splitDragging || tick.panning) SetCapture(Handle());
}

void TRendForm::FormMouseMove(TObject *, TShiftState, int x, int y) {
  // Leave and hover notices have to be requested from Windows, and a request ends once it is
  // reported. The flag stops a new request on every move while one is pending.
  if (!mouseTracked) {
    mouseTracked = 1;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, Handle(), HOVER_DEFAULT};
    TrackMouseEvent(&track);
  }
  // Swallows exactly one move and clears itself, before the cursor or the last position is
  // touched.
  if (ignoreMouseMove) {
    ignoreMouseMove = 0;
    return;
  }
  if (Attr.flags & (ModeDetailPage | ModeDistributionPage)) return;
  if (Attr.flags & ModeTickChart) {
    TrackTickCursor(x, y, tick.TickAtX(x), false);
  } else {
    bool history = false;
    // PointAtX also reports through history whether the point belongs to an earlier day; the data
    // window needs that along with the point.
    const MinutePoint *point = trend.PointAtX(x, history);
    trend.SetCursorX(x);
    TrackTrendCursor(x, y, point, history);
  }
  lastMouseX = x;
  lastMouseY = y;
  DrawOverlayLink(nullptr);
  DrawOptionLink(nullptr);
}

// Turns the release position into the new pane share of the chart on show, then ends all drags.
// The cleanup at the end runs for each release, including one that moved no border.
void TRendForm::FormMouseUp(TObject *, TMouseButton, TShiftState, int, int y) {
  const bool tickChart = (Attr.flags & ModeTickChart) != 0;
  // splitterMoved is set by the cursor functions during a drag, so a press and release without a
  // move takes the cheaper Redraw(false). splitterY goes back to 0, meaning that no drag line has
  // been drawn yet.
  auto finish = [this] {
    if (splitterMoved) {
      splitterMoved = 0;
      Redraw(true);
    } else {
      Redraw(false);
    }
    splitterY = 0;
  };
  if (trend.IsSplitDragging() && !tickChart) {
    const RECT plot = trend.GetPlotRect();
    const int height = plot.bottom - plot.top;
    // The share is the part of the plot above the pointer: with top 100, bottom 500 and y 380 it
    // is 280 / 400 = 0.7. A plot without height gets 0.7 instead of a division by zero.
    const float r = ClampShare(height > 0 ? static_cast<float>(y - plot.top) / height : 0.7f);
    trend.SetPaneRatio(r);
    // The price and volume box is set to the same share, so its division stays level with the
    // chart's.
    ResetPriceVolumeBox(r);
    trend.SetSplitDragging(false);
    Panel1->Invalidate();
    finish();
  } else if (tick.splitDragging && tickChart) {
    const RECT plot = tick.GetPlotRect();
    const int height = plot.bottom - plot.top;
    tick.paneRatio = ClampShare(height > 0 ? static_cast<float>(y - plot.top) / height : 0.7f);
    tick.splitDragging = 0;
    finish();
  }
  tick.splitDragging = 0;
  trend.SetSplitDragging(false);
  tick.panning = 0;
  tick.panLastX = 0;
  // The capture is given back only if this window still holds it, so another window's capture is
  // left alone.
  if (GetCapture() == Handle()) ReleaseCapture();
}

// Switching on only resets the position; the cross-hair and WatchPage appear with the next mouse
// move. Switching off has to erase at once, because the following moves draw labels instead.
void TRendForm::FormDblClick(TObject *) {
  if (Attr.flags & (ModeDetailPage | ModeDistributionPage)) return;
  crossHairOn = !crossHairOn;
  if (!crossHairOn) {
    EraseCrossHair();
    WatchPage->Hide();
  } else {
    crossHairX = crossHairY = 0;
  }
}

// --- the cursor displays ---

void TRendForm::TrackTrendCursor(int x, int y, const MinutePoint *point, bool history) {
  // One pass works out the value under the pointer and the time of the point, shows them as
  // cross-hair or as labels, and then deals with the border drag. Either text stays empty when
  // there is nothing to show.
  const std::vector<_TickData *> &days = trend.Days();
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  const double f = displayConverted ? displayFactor : 1.0;
  const int d = displayConverted ? displayDecimals : (days.empty() ? 0 : days.front()->decimals);
  char format[16];
  // Builds the number format from the decimals: d = 2 gives "%6.2f". The limits 0 to 9 keep the
  // precision a single digit.
  std::snprintf(format, sizeof format, "%%6.%df", std::max(0, std::min(d, 9)));

  char value[64] = "", when[32] = "";
  const RECT plot = trend.GetPlotRect();
  const bool inside = !days.empty() && x > plot.left && x <= plot.right && y >= plot.top && y <= plot.bottom;
  if (inside) {
    RECT volume{};
    days.front()->GetVolumeRect(volume);
    // An empty volume rectangle means there is no volume pane, so the whole plot is then read as
    // prices.
    if (y < volume.top || volume.bottom <= volume.top) {
      float price = trend.YToPrice(y);
      if (price == -1) price = 0;
      const double unit = days.front()->priceUnit ? days.front()->priceUnit : 1;
      // The stored price is divided by the unit: 351200 with unit 100, and factor and divisor 1,
      // shows 3512.00. A unit of 0 counts as 1.
      std::snprintf(value, sizeof value, format, price * f * GetPriceDivisor(key) / unit);
    } else {
      const int v = trend.YToVolume(y);
      if (v != -1) {
        // In lots, with the cross-hair or without: the volume unit.
        const double shown = v / static_cast<double>(entry && entry->volumeMultiplier ? entry->volumeMultiplier : 1);
        std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(shown));
      }
    }
  }
  if (point && market) {
    // A cursor day outside the loaded days falls back to the latest one.
    const _TickData *day = trend.cursorDay >= 0 && trend.cursorDay < static_cast<int>(days.size())
                               ? days[static_cast<size_t>(trend.cursorDay)]
                               : days.back();
    CDateTime at = market->SessionStartDateOf(day->tradeDay);
    int hour = point->hour;
    // The hour may turn negative here, 21 becoming -3. It is passed on like that and
    // FromNightHours makes a calendar time of it, so at is not a valid time before that call.
    if (day->overlayNightShift == -1) hour -= 24;
    at = CDateTime::FromNightHours(CDateTime(at.year, at.month, at.day, hour, point->minute, 0),
                                   market->GetWeekendCutoff());
    // The conversion to the reference time comes last because it needs a settled date and hour.
    // Without a refer manager the market's own time is shown.
    if (CReferMgr *refer = CReferMgr::Instance()) at = refer->MarketToReferDateTime(key.market, at);
    std::snprintf(when, sizeof when, crossHairOn ? "%02d-%02d %02d:%02d" : "%02d/%02d %02d:%02d", at.month, at.day,
                  at.hour, at.minute);
  }
  if (crossHairOn) {
    WatchPage->Show();
    // The data window follows x even when the pointer is outside the plot; the cross-hair itself
    // moves only inside.
    UpdateDataWindow(x, point, history);
    if (inside) MoveCrossHair(x, y, SkipBlanks(value), when, chartArea.right, chartArea.bottom - trend.marginBottom);
    if (HasOverlays()) {
      if (Panel1->Visible()) DrawOverlayLegend(nullptr, legendX, legendY);
      else PaintQuoteTitle(legendX, nullptr);
    }
  } else {
    WatchPage->Hide();
    if (inside) DrawCursorLabels(x, y, SkipBlanks(value), when, chartArea.right, chartArea.bottom - trend.marginBottom);
  }

  const bool dragging = trend.IsSplitDragging();
  // Index 1 is chosen near the border and throughout a drag, even if the pointer runs away from
  // the border.
  cursorIndex = dragging || (!days.empty() && std::abs(y - trend.GetSplitY()) < kBorderGrab) ? 1 : 0;
  if (!dragging) return;
  if (crossHairOn) {
    const int l = chartArea.left, r = chartArea.right;
    // With the cross-hair on, the drag line is drawn as two short pieces in the left and right
    // margins, leaving out the plot between them.
    DrawDragLines(POINT{l, y}, POINT{l + trend.marginLeft, y}, POINT{r - trend.marginRight, y}, POINT{r, y});
    // The second call repeats the line at the previous position. On the first move of a drag
    // splitterY is 0 and there is none to repeat.
    if (splitterY)
      DrawDragLines(POINT{l, splitterY}, POINT{l + trend.marginLeft, splitterY}, POINT{r - trend.marginRight, splitterY},
                    POINT{r, splitterY});
  } else {
    DrawDragLines(POINT{chartArea.left, y}, POINT{chartArea.right, y}, POINT{chartArea.left, splitterY},
                  POINT{chartArea.right, splitterY});
  }
  // Tells FormMouseUp that the border really moved and a full redraw is due.
  splitterMoved = 1;
  splitterY = y;
}

// The tick chart's counterpart of TrackTrendCursor, which also carries out the sideways pan. With
// fromCursor set, the price divisor is left out, and YToPrice is told so as well.
void TRendForm::TrackTickCursor(int x, int y, const TICKREC *record, bool fromCursor) {
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  const double f = displayConverted ? displayFactor : 1.0;
  const int d = displayConverted ? displayDecimals : tick.decimals;
  char format[16];
  std::snprintf(format, sizeof format, "%%6.%df", std::max(0, std::min(d, 9)));

  char value[64] = "", when[32] = "";
  const RECT plot = tick.GetPlotRect();
  const RECT volume = tick.GetVolumePlotRect();
  const bool inside = x > plot.left && x <= plot.right && y >= plot.top && y <= plot.bottom;
  if (inside) {
    if (y < volume.top || volume.bottom <= volume.top) {
      float price = tick.YToPrice(y, fromCursor);
      if (price == -1) price = 0;
      const double w = fromCursor ? 1 : GetPriceDivisor(key);
      const double unit = tick.priceUnit ? tick.priceUnit : 1;
      std::snprintf(value, sizeof value, format, price * f * w / unit);
    } else {
      const int v = tick.YToVolume(y);
      if (v != -1) std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(v));
    }
  }
  if (record && market) {
    CDateTime at;
    at.FromTickTime(record->time);
    // The year is filled in from the market's trade day before the night hours are resolved, since
    // that step may move the date.
    at.year = market->GetTradeDay().year;
    at = CDateTime::FromNightHours(at, market->GetWeekendCutoff());
    if (CReferMgr *refer = CReferMgr::Instance()) at = refer->MarketToReferDateTime(key.market, at);
    std::snprintf(when, sizeof when, crossHairOn ? "%02d-%02d %02d:%02d" : "%02d/%02d %02d:%02d", at.month, at.day,
                  at.hour, at.minute);
  }
  if (crossHairOn) {
    WatchPage->Show();
    UpdateDataWindow(x, record);
    if (inside) MoveCrossHair(x, y, SkipBlanks(value), when, chartArea.right, chartArea.bottom - tick.marginBottom);
  } else {
    WatchPage->Hide();
    if (inside) DrawCursorLabels(x, y, SkipBlanks(value), when, chartArea.right, chartArea.bottom - tick.marginBottom);
  }

  cursorIndex = tick.splitDragging || std::abs(y - tick.splitY) < kBorderGrab ? 1 : 0;
  if (tick.splitDragging) {
    DrawDragLines(POINT{chartArea.left, y}, POINT{chartArea.right, y}, POINT{chartArea.left, splitterY},
                  POINT{chartArea.right, splitterY});
    splitterMoved = 1;
    splitterY = y;
  }
  // Comes after the border test on purpose: over the time strip or during a pan, index 2 replaces
  // the border's cursor.
  if (StrictlyInside(tick.GetTimeStripRect(), x, y) || tick.panning) cursorIndex = 2;
  // Besides ending the function when nothing is panned, this keeps the division below from a zoom
  // of 0.
  if (!tick.panning || tick.zoom <= 0) return;
  // The zoom is the width of a tick in pixels. Dragging from 400 to 388 at zoom 4 gives n = 3, so
  // pulling left moves on to later ticks.
  const int n = static_cast<int>((tick.panLastX - x) / tick.zoom);
  // panLastX is left as it is, so slow moves of less than one tick add up until they make a whole
  // one.
  if (n == 0) return;
  // A view that follows the end has to get a real start before it can be shifted: endTick 500 with
  // room for 200 starts at 300.
  const int from = tick.firstTick == -1 ? std::max(0, tick.endTick - tick.visibleCapacity) : tick.firstTick;
  // The start stays on an existing tick. The outer max is applied last, so an empty list gives 0
  // and not -1, which would mean following the end.
  tick.firstTick = std::max(0, std::min(from + n, tick.tickCount - 1));
  tick.panLastX = x;
  Redraw(false);
}

// --- the overlay menu ---

int TRendForm::AddMarketOverlayItems(int marketId, int cls, int position, HMENU menu, std::vector<STKPTR> &keys) {
  // 255 stands for a market that is not loaded. The position is returned unchanged, so the
  // numbering goes on without a gap.
  const uint8_t m = GetMarketIndex(static_cast<uint16_t>(marketId));
  TMarketData *market = m == 255 ? nullptr : GetMarketData(m);
  if (!market) return position;
  for (uint16_t i = 0; i < market->loadedCount; ++i) {
    const STKINFO &info = market->stockInfo[i];
    if (info.cls != cls) continue;
    const STKPTR key(&info);
    char name[sizeof info.name];
    std::memcpy(name, info.name, sizeof name);
    // The name may fill its array without a terminator, so the copy is closed by force at its last
    // byte.
    name[sizeof name - 1] = 0;
    // The position serves as the command id, and the key is stored right after it. Ids and keys
    // must advance together, because ShowOverlayMenu finds the choice at keys[id - 1].
    AppendMenuA(menu, MF_STRING | (FindOverlay(overlays, key) ? MF_CHECKED : 0), static_cast<UINT_PTR>(position),
                name);
    keys.push_back(key);
    ++position;
  }
  return position;
}

void TRendForm::ShowOverlayMenu() {
  // Builds the menu anew on each click, waits for the choice and acts on it. The futures form
  // lists all instruments on offer with ticks on the active overlays; the other form lists only
  // the active overlays.
  DrawOverlayLink(nullptr);
  const STKINFO *hs300 = FindStockByCode("000300", 0);
  const STKPTR shown = ViewStock(Attr);
  const uint16_t shownId = GetMarketId(shown.market);
  const STKINFO *entry = GetStockInfo(shown);
  const bool futuresForm = (hs300 && STKPTR(hs300) == shown) ||
                           ((shownId == 2300 || shownId == 21004) && entry && entry->cls == 0);
  HMENU menu = CreatePopupMenu();
  // One key per instrument item, in menu order; the table is as long as
  // the menu, however many instruments the markets offer.
  std::vector<STKPTR> keys;
  // Ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed.
  int position = 1;
  auto nameOf = [](const STKINFO &info) {
    std::string name(info.name, strnlen(info.name, sizeof info.name));
    return name;
  };
  if (futuresForm) {
    if (hs300) {
      const STKPTR key(hs300);
      AppendMenuA(menu, MF_STRING | (FindOverlay(overlays, key) ? MF_CHECKED : 0), position++, nameOf(*hs300).c_str());
      keys.push_back(key);
    }
    position = AddMarketOverlayItems(21004, 0, position, menu, keys);
    position = AddMarketOverlayItems(2300, 0, position, menu, keys);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  } else {
    // An overlay whose instrument is unknown still gets an item, with an empty caption, so ids and
    // keys stay in step and it can be removed.
    for (const COverlappedStock *o = overlays; o; o = o->next) {
      const STKINFO *info = GetStockInfo(o->stkptr);
      AppendMenuA(menu, MF_STRING | MF_CHECKED, position++, info ? nameOf(*info).c_str() : "");
      keys.push_back(o->stkptr);
    }
    if (!keys.empty()) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  }
  // The fixed commands follow the instruments: with three keys the ids 1 to 3 are instruments, 4
  // is pick and 5 is drop. Separators use no id.
  const int pick = position, drop = position + 1;
  AppendMenuA(menu, MF_STRING, pick, "选择商品 (&S)");
  AppendMenuA(menu, MF_STRING | (HasOverlays() ? 0 : MF_GRAYED), drop, "取消叠加 (&C)");

  cursorIndex = 0;
  SetCursor(cursors[0]);
  const POINT at = ClientToScreen(POINT{overlayLinkRect.left, overlayLinkRect.bottom});
  // TPM_RETURNCMD makes the call wait and return the chosen id instead of sending a command
  // message. A result of 0 matches none of the branches below.
  const int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, Handle(), nullptr));
  DestroyMenu(menu);

  if (chosen >= 1 && chosen <= static_cast<int>(keys.size())) {
    const STKPTR key = keys[static_cast<size_t>(chosen - 1)];
    // The items work as switches: an active overlay is removed, any other is added.
    if (COverlappedStock *record = FindOverlay(overlays, key)) {
      RemoveOverlay(overlays, record, Handle());
      // The list is brought up to date before SubscribeSeries and Redraw run, so both work without
      // the removed overlay.
      if (!overlays) overlaysActive = 0;
      overlaysDirty_ = true;
      SubscribeSeries(0);
      Redraw(true);
      if (HWND main = MainWindow()) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 0, 0);
    } else {
      AddOverlay(key, true);
    }
  } else if (chosen == pick) {
    // Goes through the menu item's own handler, so the link and the context menu take the same
    // path.
    if (N13->OnClick) N13->OnClick(N13);
  } else if (chosen == drop) {
    N15Click(nullptr);
  }
}
