// The intraday chart view's series: subscriptions, the notifications, the
// refresh, the overlays, the layout of the minute trend and the redraw
// dispatcher with its paint entry points.
#include <algorithm>
#include <cstring>

#include "charts/ChartDataPath.h"
#include "charts/OverlappedStock.h"
#include "marketdata/DetailItems.h"
#include "foundation/PackedDateTime.h"
#include "foundation/ThemeSettings.h"
#include "intraday/TRendForm.h"
#include "intraday/ViewStock.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/NormalClntPtr.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/TTimer.h"
#include "platform/win/WinTime.h"
#include "quotelists/PagingKey.h"
#include "views/ViewFonts.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// Keeps a chart window's market data subscriptions and turns their data into a repainted chart.
// SubscribeSeries exchanges the slots for the instrument in Attr; Redraw then chooses a page by
// Attr.flags and, for the minute trend, runs ImportMinutes, LayoutTrend, the painting and the copy
// of the back buffer in that order. ChangeInstrument and RefreshData subscribe first and redraw
// last, because the import reads from the slots. The revision fields and overlaysDirty_ join the
// two halves: they tell ImportMinutes how much to take over, so they are reset when a slot is
// replaced or the overlays change.
constexpr UINT kLinkedSwitch = 2551;
constexpr int kTrendKind = 3, kLatestTicksKind = 2, kAllTicksKind = 1;

// Whether an earlier day holds today's overlays, in the same slots.
bool HoldsOverlaysOf(const _TickData &day, const _TickData &today) {
  if (day.hasOverlays != today.hasOverlays || day.overlayCount != today.overlayCount) return false;
  // The order counts: the same two stocks in swapped slots are a mismatch, since the minutes are
  // stored per slot.
  for (int s = 0; s < today.overlayCount && s < kDayOverlays; ++s)
    if (static_cast<uint32_t>(day.overlayStocks[s]) != static_cast<uint32_t>(today.overlayStocks[s])) return false;
  return true;
}

// The last refreshed instrument, as stored bytes (none: 255, 255, 65535).
struct LastRefresh {
  KeyBytes key{255, 255, 0xFFFF};
  DWORD tick = 0;
};
// One record for all views of the process, so a second view asking for the same instrument within
// the two seconds is turned away as well.
LastRefresh RefreshRecord;

bool SameKey(const KeyBytes &a, const KeyBytes &b) {
  return a.market == b.market && a.cls == b.cls && a.index == b.index;
}

SIZE Measure(HDC dc, HFONT font, const char *text) { return TextExtent(dc, text, font); }

}  // namespace

HFONT TRendForm::ThemeFont(int key) {
  // Keys start at 1; key 6 reads ThemeFonts[5].
  const FontEntry &entry = ThemeFonts[key - 1];
  const uint8_t style = entry.charset;  // the style bits
  // The negative height asks for a character height instead of a cell height. Each call creates a
  // new font, which the caller has to release with DeleteObject.
  return CreateFontA(-entry.size, 0, 0, 0, (style & 0x1) ? 700 : 400, (style & 0x2) ? 1 : 0, (style & 0x4) ? 1 : 0,
                     (style & 0x8) ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FF_SWISS, entry.face);
}

void TRendForm::DeleteDataFile(const char *path) { DeleteFileA(path); }

bool TRendForm::HasInfoClient() const {
  ClientsLock lock;
  return pNormalClnt != nullptr;
}

int TRendForm::SubscribeTrend(const STKPTR &key) {
  return SubscribeDataAgent(key, kTrendKind, 0, reinterpret_cast<intptr_t>(Handle()), 0);
}

int TRendForm::OverlayCount() const {
  int n = 0;
  for (const COverlappedStock *o = overlays; o; o = o->next) ++n;
  return n;
}

// Overwrites tickSlot without unsubscribing it, so the slot has to be -1 before the call.
void TRendForm::SubscribeAllTicks() {
  tickSlot = SubscribeDataAgent(ViewStock(Attr), kAllTicksKind, 0, reinterpret_cast<intptr_t>(Handle()), 0);
  ReloadTickSeries(true);
}

// The information panel's tick list and price-volume box follow the ticks.
void TRendForm::ReloadTickSeries(bool) {
  StringGrid1->Invalidate();
  LoadTickList(true);  // scrolled to the end
  PriceVolume->Invalidate();
}

// Replaces every slot by one for the instrument in Attr. Mode 0 also takes over the instrument's
// code, and an unknown instrument then returns before any slot is touched. Mode 1 keeps the code
// and additionally asks for a reload of the data.
void TRendForm::SubscribeSeries(int mode) {
  LoadDisplayParams();
  const STKPTR key = ViewStock(Attr);
  if (mode == 0) {
    const STKINFO *entry = GetStockInfo(key);
    if (!entry) return;
    std::memcpy(stockCode, entry->code, sizeof stockCode);
    // The last byte is given up for the terminator, whatever the record holds there.
    stockCode[sizeof stockCode - 1] = 0;
  }
  const intptr_t window = reinterpret_cast<intptr_t>(Handle());
  if (quoteSlot != -1) UnsubscribeSlot(quoteSlot);
  quoteSlot = SubscribeTrend(key);
  // The old revision belonged to the slot just released; with 0 the next ImportMinutes asks for
  // the changes from the start.
  trendRevision_ = 0;
  int slot = 0;
  for (COverlappedStock *o = overlays; o; o = o->next, ++slot) {
    if (o->trendSlot != -1) UnsubscribeSlot(o->trendSlot);
    o->trendSlot = SubscribeTrend(o->stkptr);
    if (slot < kMaxIntradayOverlays) overlayRevision_[slot] = 0;
  }
  if (latestTickSlot != -1) UnsubscribeSlot(latestTickSlot);
  latestTickSlot = SubscribeDataAgent(key, kLatestTicksKind, 0, window, 0);
  if (tickSlot != -1) UnsubscribeSlot(tickSlot);
  tickSlot = -1;
  // The full tick series is subscribed only when something uses it: a big-order threshold of at
  // least 2, or one of the three pages named here. Otherwise tickSlot stays -1.
  if (bigOrderVolume > 1 || (Attr.flags & (ModeDetailPage | ModeDistributionPage | ModeTickChart)))
    tickSlot = SubscribeDataAgent(key, kAllTicksKind, 0, window, 0);

  tick.firstTick = -1;
  int count = 0;
  const uint8_t *ticks = tickSlot != -1 ? GetDataAgentData(tickSlot, count) : nullptr;
  // Without a tick slot this passes null and 0, which empties the tick chart, so no ticks of the
  // previous instrument remain.
  tick.SetTicks(reinterpret_cast<const TICKREC *>(ticks), ticks ? count : 0, Attr);
  ReloadTickSeries(true);
  OwnerDrawPanel1->Tag = -1;

  // Comes after all the exchanges above, so that the reload reaches the new slots and not the
  // released ones.
  if (mode == 1) {
    for (int s : {quoteSlot, latestTickSlot, tickSlot})
      if (s != -1) ReloadDataAgent(s);
    for (COverlappedStock *o = overlays; o; o = o->next)
      if (o->trendSlot != -1) ReloadDataAgent(o->trendSlot);
  }
}

// --- notifications ---

int TRendForm::Notify(int code, STKPTR instrument, int parameter, intptr_t data) {
  switch (code) {
    case 0: TDrawView::Notify(code, instrument, parameter, data); break;
    case 1: ChangeInstrument(instrument, parameter, reinterpret_cast<const VIEW_ATTR_15 *>(data)); break;
    case 8:
      if (parameter == 0 && HandleAllocated()) {
        // Plays a Page Down press into the window's own key handling. Posting instead of sending
        // lets this notification return before the key is handled.
        PostMessageA(Handle(), WM_KEYDOWN, VK_NEXT, 0);
        PostMessageA(Handle(), WM_KEYUP, VK_NEXT, 0);
      }
      break;
    case 15:
      if ((parameter == 1 || parameter == -1) && HandleAllocated())
        PostMessageA(Handle(), WM_KEYDOWN, parameter == 1 ? VK_UP : VK_DOWN, 0);
      break;
    case 18: ReloadHistoryDay(parameter); break;
    default: break;
  }
  return 0;
}

// Moves the view to another instrument; the one already shown is ignored. Attr has to be changed
// before the subscriptions, the reload of the earlier days and the redraw, because all of them
// read the instrument from it.
void TRendForm::ChangeInstrument(const STKPTR &key, int block, const VIEW_ATTR_15 *sender) {
  const STKPTR shown = ViewStock(Attr);
  if (key.market == shown.market && key.cls == shown.cls && key.index == shown.index) return;
  // Redraw paints nothing for an index while one of the low four flag bits is set, so the flags
  // have to be cleared before it runs.
  if (IsIndexInstrument(key) && Attr.flags != 0) Attr.flags = 0;
  // A list's paging list arrives beside the attributes, handed over by the
  // page before it tells the view; a change from elsewhere drops the list.
  if (!pagingMoved && !sender && Paging.list) {
    ReleasePagingList(Paging.list);
    Paging = PagingRef{};
  }
  pagingMoved = false;
  Attr.stock = {key.market, key.cls, key.index};
  Attr.currentBlock = block;
  if (Active)
    if (CViewFrame *frame = ViewFrame()) frame->SetOrderContract(key, 0);
  LoadDetailItems(key, reinterpret_cast<uint8_t *>(Attr.infoItems), 0);
  // Makes the import inside Redraw clear the overlay minutes and start all revisions again, as
  // they were laid against the previous instrument.
  overlaysDirty_ = true;
  SubscribeSeries(0);
  MarkEarlierDaysForReload(trend.Days().size() == 1);
  tick.firstTick = -1;
  Redraw(true);
  ResetGrids();
  PaintQuoteBox();
  PriceVolume->Invalidate();
  if (HWND main = MainWindow()) {
    SendMessageA(main, kLinkedSwitch, 0, reinterpret_cast<LPARAM>(this));
    // While the paging key is held no rebuild is posted, so running through a list does not queue
    // one for each instrument passed.
    if (!PagingKeyHeld) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 0, 0);
  }
}

// Asks again for the minutes of the days before the last one, which is today when several days are
// shown. A lone day is reloaded only if the caller passes single and the day is a history day; a
// lone live day is left to its subscription.
void TRendForm::MarkEarlierDaysForReload(bool single) {
  const std::vector<_TickData *> &days = trend.Days();
  if (days.size() > 1) {
    // Starts at the day before the last and runs down to the oldest: with three days i takes the
    // values 1 and 0.
    for (size_t i = days.size() - 1; i-- > 0;) {
      _TickData *day = days[i];
      // -1 marks a day that has a buffer and waits for its load; a day without a buffer gets 0 and
      // is not requested.
      day->SetMinuteCount(day->minutes ? -1 : 0);
      for (int s = 0; s < kDayOverlays; ++s) day->SetOverlayMinuteCount(s, day->overlayMinutes[s] ? -1 : 0);
      if (!day->minutes) continue;
      LoadHistoryTrendDay(day, RequestId());
      for (int s = 0; s < day->overlayCount && s < kDayOverlays; ++s) LoadOverlayHistoryDay(day, s, RequestId());
    }
  } else if (single && days.size() == 1 && days[0]->isHistory) {
    _TickData *day = days[0];
    day->SetMinuteCount(0);
    for (int s = 0; s < kDayOverlays; ++s) day->SetOverlayMinuteCount(s, 0);
    if (day->minutes) LoadHistoryTrendDay(day, RequestId());
    for (int s = 0; s < day->overlayCount && s < kDayOverlays; ++s)
      if (day->overlayMinutes[s]) LoadOverlayHistoryDay(day, s, RequestId());
  }
}

// Reads one shown day again from the store. Unlike MarkEarlierDaysForReload, it uses the counts
// the loaders return, with a negative result taken as 0, and stops after the first day that
// matches the date.
void TRendForm::ReloadHistoryDay(intptr_t packedDate) {
  const STKPTR key = ViewStock(Attr);
  TMarketData *market = GetMarketData(key.market);
  if (!market) return;
  const PackedDateTime wanted = static_cast<PackedDateTime>(packedDate);
  for (_TickData *day : trend.Days()) {
    const PackedDateTime begins = market->SessionStartDateOf(day->tradeDay).ToPacked();
    // The low 11 bits are 6 for the minute and 5 for the hour, so two times on one date compare
    // equal.
    if ((begins >> 11) != (wanted >> 11)) continue;  // date bits above hour and minute
    int count = 0;
    if (day->minutes) count = std::max(0, LoadHistoryTrendDay(day, 0));
    day->SetMinuteCount(count);
    for (int s = 0; s < kDayOverlays; ++s) {
      int n = 0;
      if (day->overlayMinutes[s]) n = std::max(0, LoadOverlayHistoryDay(day, s, 0));
      day->SetOverlayMinuteCount(s, n);
    }
    Redraw(false);
    return;
  }
}

void TRendForm::RefreshData() {
  const DWORD now = GetTickCount();
  // A repeat for the same instrument within 2000 ms is dropped; a different instrument is
  // refreshed at once.
  if (SameKey(RefreshRecord.key, Attr.stock) && !TickElapsed(RefreshRecord.tick, now, 2000)) return;
  RefreshRecord.key = Attr.stock;
  RefreshRecord.tick = now;
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  if (market && HasInfoClient()) {
    // One byte longer than the record's field, so a code that fills the field completely is still
    // terminated.
    char code[sizeof entry->code + 1] = {};
    std::memcpy(code, entry->code, sizeof entry->code);
    static const char *const kFiles[][2] = {{"tick", ".tk1"}, {"htrend", ".ot4"}, {"trend", ".tr4"}, {"tick", ".nt2"}};
    // The stored files have to go before SubscribeSeries(1) asks for the reload, so that their old
    // contents are not what gets loaded. Without a client they are kept.
    for (const auto &file : kFiles) {
      char path[MAX_PATH];
      // Names from the server become path components only when plain.
      if (MakeChartDataPath(path, sizeof path, market->info.folder, file[0], code, file[1])) DeleteDataFile(path);
    }
  }
  tick.firstTick = -1;
  SubscribeSeries(1);
  MarkEarlierDaysForReload(trend.Days().size() == 1);
  if (HWND main = MainWindow()) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 1, 0);
  Redraw(true);
}

// --- overlays ---

bool TRendForm::AddOverlay(const STKPTR &key, bool reload) {
  const STKPTR shown = ViewStock(Attr);
  // The class is not compared here: an equal market and index is enough to refuse.
  if (key.market == shown.market && key.index == shown.index) return false;
  if (FindOverlay(overlays, key) || OverlayCount() >= kMaxIntradayOverlays) return false;
  if (!GetStockInfo(key)) return false;
  auto *record = new COverlappedStock;
  record->SetInstrument(key);
  record->trendSlot = SubscribeTrend(key);
  record->mode = 0;
  AppendOverlay(overlays, record);
  overlaysActive = 1;
  overlaysDirty_ = true;

  const std::vector<_TickData *> &days = trend.Days();
  // A lone history day gets its overlays from the store, so its slots are filled and requested
  // here, and the live series is neither resubscribed nor reloaded.
  if (days.size() == 1 && days[0]->isHistory && HasOverlays()) {
    _TickData *day = days[0];
    int n = 0;
    for (const COverlappedStock *o = overlays; o && n < kDayOverlays; o = o->next) day->overlayStocks[n++] = o->stkptr;
    day->hasOverlays = 1;
    day->overlayCount = n;
    day->stock = shown;
    day->SetHistoryMinutes(nullptr, 0, Attr);
    day->SetMinuteCount(0);
    if (day->minutes) LoadHistoryTrendDay(day, RequestId());
    for (int s = 0; s < n; ++s) {
      day->SetOverlayMinuteCount(s, 0);
      if (day->overlayMinutes[s]) LoadOverlayHistoryDay(day, s, RequestId());
    }
    Redraw(false);
    return true;
  }
  if (!reload) return true;
  SubscribeSeries(0);
  // The flag stays set and the timer off until it is settled whether the overlays stay or go.
  reloading = 1;
  Timer1->SetEnabled(false);
  if (Redraw(true)) {
    reloading = 0;
    if (HWND main = MainWindow()) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 0, 0);
  } else {
    // Redraw may already have dropped the overlays after a refused axis; the test prevents a
    // second drop.
    if (overlays) DropOverlays();
    reloading = 0;
  }
  Timer1->SetEnabled(true);
  return true;
}

// --- layout and redraw ---

bool TRendForm::LayoutTrend() {
  HDC screen = GetDC(Handle());
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ oldBitmap = backBuffer ? SelectObject(memory, backBuffer) : nullptr;
  HFONT axisFont = ThemeFont(6);
  HFONT timeFont = ThemeFont(7);
  int left = Measure(memory, axisFont, "88888.88").cx;
  const SIZE percent = Measure(memory, axisFont, "-100.00%");
  int right = percent.cx;
  const int timeWidth = Measure(memory, timeFont, "88:88").cx;
  // A bitmap can be selected into only one device context at a time, so the back buffer has to be
  // released here before painting or blitting selects it again.
  if (oldBitmap) SelectObject(memory, oldBitmap);
  DeleteObject(axisFont);
  DeleteObject(timeFont);
  DeleteDC(memory);
  ReleaseDC(Handle(), screen);

  // With left 60, right 50 and a chart 120 wide, 110 >= 110 holds and the right margin shrinks to
  // 2.
  if (left + right >= chartArea.right - chartArea.left - 10) right = 2;  // no room for the percent labels
  if (left <= WatchPage->Width()) left = WatchPage->Width() + 1;        // the data window covers them
  rightAxisWidth = right;
  rightAxisTextHeight = percent.cy;
  trend.SetChartRect(chartArea);
  if (!trend.Layout(Attr, left, right, 18, timeWidth, 16)) return false;
  pvPriceHigh = trend.GetMaxPrice();
  pvPriceLow = trend.GetMinPrice();
  return true;
}

// Hands the subscribed minutes to the trend, each series from its first changed record. Today
// comes first, because the earlier days copy their overlay slots from it.
void TRendForm::ImportMinutes() {
  if (overlaysDirty_) {
    trend.ClearOverlays();
    trendRevision_ = 0;
    std::fill(std::begin(overlayRevision_), std::end(overlayRevision_), 0u);
  }
  if (quoteSlot != -1) {
    int count = 0;
    const auto *records = reinterpret_cast<const TRENDDATA *>(GetDataAgentData(quoteSlot, count));
    const int from = DataAgentChangedSince(quoteSlot, trendRevision_);
    trend.SetTodayMinutes(records, records ? count : 0, Attr, from);
  }
  if (HasOverlays()) {
    int slot = 0;
    for (const COverlappedStock *o = overlays; o && slot < kMaxIntradayOverlays; o = o->next, ++slot) {
      // The slot number still advances past an unsubscribed overlay, so it keeps matching the list
      // position that SubscribeSeries used for overlayRevision_.
      if (o->trendSlot == -1) continue;
      int count = 0;
      const auto *records = reinterpret_cast<const TRENDDATA *>(GetDataAgentData(o->trendSlot, count));
      const int from = DataAgentChangedSince(o->trendSlot, overlayRevision_[slot]);
      trend.SetOverlayMinutes(records, records ? count : 0, o->stkptr, slot, from);
    }
  }
  const std::vector<_TickData *> &days = trend.Days();
  if (days.size() > 1) {
    // Earlier days take today's overlays and read theirs from the store:
    // after a change of the overlays, and a day added since does too.
    const _TickData *today = days.back();
    for (size_t i = days.size() - 1; i-- > 0;) {
      _TickData *day = days[i];
      if (!overlaysDirty_ && HoldsOverlaysOf(*day, *today)) continue;
      day->hasOverlays = today->hasOverlays;
      day->overlayCount = today->overlayCount;
      std::copy(std::begin(today->overlayStocks), std::end(today->overlayStocks), day->overlayStocks);
      day->stock = ViewStock(Attr);
      for (int s = 0; s < day->overlayCount && s < kDayOverlays; ++s) {
        day->SetOverlayMinuteCount(s, day->overlayMinutes[s] ? -1 : 0);
        if (day->minutes) LoadOverlayHistoryDay(day, s, RequestId());
      }
    }
  }
  // Cleared only at the end, since the loop over the earlier days still tests it.
  overlaysDirty_ = false;
}

bool TRendForm::TakeMinutesAndLayout() {
  ImportMinutes();
  return LayoutTrend();
}

void TRendForm::BlitBackBuffer() {
  if (!backBuffer || !HandleAllocated()) return;
  HDC window = GetDC(Handle());
  HDC memory = CreateCompatibleDC(window);
  HGDIOBJ old = SelectObject(memory, backBuffer);
  // Source and target share the same coordinates: the back buffer is laid out like the window, and
  // only the chart area is copied.
  BitBlt(window, chartArea.left, chartArea.top, chartArea.right - chartArea.left, chartArea.bottom - chartArea.top,
         memory, chartArea.left, chartArea.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(Handle(), window);
}

// Returns false when the trend could not be laid out; after a refused axis the result is that of
// DropOverlays. True does not prove that something was painted: a moved splitter or a missing back
// buffer also gives true.
bool TRendForm::Redraw(bool full) {
  const STKPTR key = ViewStock(Attr);
  const bool index = IsIndexInstrument(key);
  if ((Attr.flags & ModeDetailPage) && !index) {
    ShowDetailPage();
    return true;
  }
  if ((Attr.flags & ModeDistributionPage) && !index) {
    BuildDistributionPage();
    return true;
  }
  if ((Attr.flags & 0xF) || !backBuffer) {
    if (index || !(Attr.flags & 0xF) || !backBuffer || splitterMoved) return true;
    Panel2->Hide();
    Panel3->Hide();
    // A kind-4 market with a display unit, whose unit row switches raw and
    // converted prices at any time, takes its ticks at every redraw.
    const bool converted = ShownInstrumentKind() == 4 && displayUnit[0] != 0;
    // Outside a full redraw the copied ticks are reused, which saves copying the whole day each
    // time.
    if ((full || converted) && tickSlot != -1) {
      int count = 0;
      const uint8_t *ticks = GetDataAgentData(tickSlot, count);
      tick.SetTicks(reinterpret_cast<const TICKREC *>(ticks), ticks ? count : 0, Attr);
    }
    HDC screen = GetDC(Handle());
    HFONT axisFont = ThemeFont(6);
    const int left = Measure(screen, axisFont, "88888.88").cx;
    int right = Measure(screen, axisFont, "-100.00%").cx;
    DeleteObject(axisFont);
    ReleaseDC(Handle(), screen);
    if (left + right >= chartArea.right - chartArea.left - 10) right = 2;
    tick.SetGeometry(chartArea, std::max(left, WatchPage->Width() + 1), right, 18, 16);
    tick.Layout(Attr);
    PaintTickChart();
    BlitBackBuffer();
    FollowMouse();
    return true;
  }
  if (splitterMoved) return true;
  Panel2->Hide();
  Panel3->Hide();
  if (!TakeMinutesAndLayout()) {
    // A merged axis longer than a day: the overlays go, once, after the
    // layout has returned; the redraw of the drop paints the chart.
    if (trend.OverlaysRefused() && overlays) return DropOverlays();
    return false;
  }
  PaintTrend();
  BlitBackBuffer();
  // Follows the blit, which overwrites anything drawn directly on the chart area of the window.
  FollowMouse();
  return true;
}
