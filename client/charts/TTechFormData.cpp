// The K-line chart's data: its subscriptions, the bar loads and what asks
// for them again (a market reload, changed view attributes, the zoom).
#include <cctype>
#include <cstring>

#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/kline/KLineSeriesSource.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/DetailItems.h"
#include "indicators/VxIndex.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/StockLookup.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "views/TMVCmdBox.h"

// Turns the chart's instrument and period into agent slots, hands those slots to the bar cache,
// and runs the chain that follows any change of data: load bars, compute indicators, paint the
// off-screen picture, compose the screen. The order matters, because each step reads what the one
// before it produced. Menu commands, view attributes and the ex-rights choice enter that chain at
// the earliest step they affect, so a zoom change only repaints while an adjustment change loads
// the bars again.
int TTechForm::AgentKind(uint32_t &period) const {
  int kind = 7;
  PeriodToAgentKind(Attr.period, periodN, kind, period);
  return kind;
}

// The window handle goes with the subscription, and UnsubscribeSlot passes the same handle when
// giving the slot back.
int TTechForm::SubscribeSlot(const STKPTR &key, int kind, uint32_t period) {
  return slots_->Subscribe(key, kind, period, Handle());
}

void TTechForm::UnsubscribeSlot(int slot) { slots_->Unsubscribe(slot, Handle()); }

void TTechForm::ReloadSlot(int slot) { slots_->Reload(slot); }

// Mode 0 replaces the subscriptions, as needed when the instrument or period changes; any other
// mode keeps the slots and asks for their data again. An instrument that is not found leaves all
// slots as they were.
void TTechForm::SubscribeData(int mode, bool withOverlays) {
  LoadDisplayParams();
  const STKPTR key(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  stockInfo = GetStockInfo(key);
  if (!stockInfo) return;
  const STKEXINFO *ex = GetStockExInfo(key);
  // The extended record's code wins when it is not empty; otherwise the market table's code is
  // used.
  const char *code = ex && ex->code[0] ? ex->code : stockInfo->code;
  std::memset(instrumentCode, 0, sizeof instrumentCode);
  std::strncpy(instrumentCode, code, sizeof(STKEXINFO::code));
  instrumentCode[sizeof instrumentCode - 1] = 0;
  for (char &c : instrumentCode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  uint32_t period = 1;
  const int kind = AgentKind(period);
  if (mode == 0) {
    // Unlike instrumentCode this copy keeps its case and always comes from the market table, since
    // RestoreBlockNames looks the instrument up by it.
    std::memset(tableCode, 0, sizeof tableCode);
    std::memcpy(tableCode, stockInfo->code, sizeof(STKINFO::code));
    tableCode[sizeof tableCode - 1] = 0;
    // Each slot is given back before it is asked for again, so that a
    // renewal never holds two subscriptions of one series.
    if (barSlot != -1) UnsubscribeSlot(barSlot);
    barSlot = -1;
    if (quoteSlot != -1) UnsubscribeSlot(quoteSlot);
    quoteSlot = SubscribeSlot(key, 3, 0);
    if (latestTickSlot != -1) UnsubscribeSlot(latestTickSlot);
    latestTickSlot = SubscribeSlot(key, 2, 0);
    if (tickSlot != -1) UnsubscribeSlot(tickSlot);
    // Ticks are subscribed only with a big-order volume above 1; otherwise the slot stays -1,
    // which the reload branch skips.
    tickSlot = bigOrderVolume > 1 ? SubscribeSlot(key, 1, 0) : -1;
    barSlot = SubscribeSlot(key, kind, period);
    if (daySlot != -1) UnsubscribeSlot(daySlot);
    daySlot = -1;
    // Kind 7 with period 1 is the day series itself, so barSlot already holds the day bars. Kind 7
    // with period 5, or any kind from 8 up, is grouped and takes a second slot of day bars when
    // the instrument has ex-rights records.
    const bool grouped = kind >= 8 || (kind == 7 && period > 1);
    if (grouped && InstrumentHasExRights(key)) daySlot = SubscribeSlot(key, 7, 1);
    barCache.SetInstrument(key);
    barCache.SetPeriodCode(Attr.period);
    barCache.SetPeriodN(periodN);
    barCache.SetBarSlot(barSlot);
    barCache.SetDaySlot(daySlot);
    StringGrid1->Invalidate();
    LoadTickList(true);
    if (withOverlays)
      for (COverlappedStock *o = overlays; o; o = o->next) {
        if (o->barSlot != -1) UnsubscribeSlot(o->barSlot);
        o->barSlot = -1;
        o->barSlot = SubscribeSlot(o->stkptr, kind, period);
      }
    // Runs even when the overlays kept their slots, so the cache's list matches the chart's after
    // every renewal.
    SyncBarCacheOverlays();
    return;
  }
  for (int slot : {latestTickSlot, tickSlot})
    if (slot != -1) ReloadSlot(slot);
  if (daySlot != -1) ReloadSlot(daySlot);
  // The quote slot is reloaded only when there is no bar slot.
  if (barSlot != -1)
    ReloadSlot(barSlot);
  else if (quoteSlot != -1)
    ReloadSlot(quoteSlot);
  if (withOverlays)
    for (COverlappedStock *o = overlays; o; o = o->next)
      if (o->barSlot != -1) ReloadSlot(o->barSlot);
}

// Slots go over in list order, and an overlay without one is passed as -1 rather than left out, so
// positions still match the overlay list.
void TTechForm::SyncBarCacheOverlays() {
  std::vector<int> slots;
  for (COverlappedStock *o = overlays; o; o = o->next) slots.push_back(o->barSlot);
  barCache.SetOverlays(slots, InArbitrage());
}

// Period and N are handed over before every load, so the cache works with the chart's current
// values even if they changed since the last subscription.
bool TTechForm::LoadBars(bool lines, bool resetView, int historyMode) {
  barCache.SetPeriodCode(Attr.period);
  barCache.SetPeriodN(periodN);
  return barCache.LoadBars(lines, resetView, historyMode);
}

void TTechForm::ReloadAllData() {
  SubscribeData(1, true);
  LoadBars(false, false, 2);
  ComputeIndicators(nullptr, false);
  PaintChart();
  UpdateScreen(true);
  UpdateDataWindow();
}

void TTechForm::RestoreBlockNames() {
  TDrawView::RestoreBlockNames();
  // The market's tables were read again: the instrument is found by its code.
  if (tableCode[0])
    if (const STKINFO *entry = FindStockByCode(tableCode, Attr.stock.market)) Attr.stock.index = entry->index;
  // Mode 0 is needed here because the existing slots were taken under the old index.
  SubscribeData(0, true);
  LoadBars(false, true, 0);
  ComputeIndicators(nullptr, false);
  PaintChart();
  UpdateScreen(true);
  PaintQuoteBox();
  UpdateDataWindow();
}

// A level out of range is ignored, not clamped, and the current level returns without painting.
void TTechForm::SetZoomLevel(int level) {
  // The tables hold levels 0-28 only.
  if (level < 0 || level >= kZoomLevelCount || level == zoomLevel) return;
  zoomLevel = level;
  PaintChart();
  UpdateScreen(true);
}

void TTechForm::ApplyViewAttributes() {
  const uint32_t old = Attr.uiFlags;
  char oldItems[sizeof Attr.infoItems];
  std::memcpy(oldItems, Attr.infoItems, sizeof oldItems);
  Attr.LoadUiFlags();
  // Cleared before loading because the whole array is compared with the old copy below; bytes the
  // load leaves unwritten then count as zero, not as stale items.
  std::memset(Attr.infoItems, 0, sizeof Attr.infoItems);
  LoadDetailItems(STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index),
                  reinterpret_cast<uint8_t *>(Attr.infoItems), 0);
  // Only flags that flipped cause work: going from 0x11 to 0x01 gives 0x10, which reloads the data
  // but leaves layout and tick list alone.
  const uint32_t changed = old ^ Attr.uiFlags;
  Panel1->SetAlign((Attr.uiFlags & 0x4) ? alLeft : alRight);
  if (changed & 0x64) {
    plotRect = RECT{};
    FormResize(this);
  }
  if (changed & 0x10) ReloadAllData();
  if (std::memcmp(oldItems, Attr.infoItems, sizeof oldItems) != 0) PaintQuoteBox();
  if (changed & 0x1) {
    tickListBrowsing = false;
    StringGrid1->Invalidate();
    LoadTickList(true);
  }
  if (changed & 0x4000) {
    PaintChart();
    UpdateScreen(true);
  }
}

// Each command runs its menu item's handler. R1Click and V1Click serve several commands, and the
// item passed as sender is all that tells those apart.
void TTechForm::RunCommand(ChartCommand command) {
  switch (command) {
    case ChartCommand::Overlay: N29Click(N29); break;
    case ChartCommand::Arbitrage: N20Click(N20); break;
    case ChartCommand::Indicators: N30Click(N30); break;
    case ChartCommand::ReverseAxis: N37Click(N37); break;
    case ChartCommand::InvertSubCharts: N39Click(N39); break;
    case ChartCommand::InfoWindow: N5Click(N5); break;
    case ChartCommand::DrawingTools: NLineClick(NLine); break;
    case ChartCommand::IndicatorParameters: N3Click(N3); break;
    case ChartCommand::ReferenceLines: R3Click(R3); break;
    case ChartCommand::ZoneStatistics: NZoneStatClick(NZoneStat); break;
    case ChartCommand::OverlayAxisRelative: R1Click(R1); break;
    case ChartCommand::OverlayAxisAbsolute: R1Click(R2); break;
    case ChartCommand::ValueAxis: V1Click(V1); break;
    case ChartCommand::PercentAxis: V1Click(P1); break;
    case ChartCommand::LogAxis: V1Click(L1); break;
    case ChartCommand::PriceVolume: break;  // the intraday chart's
  }
}

bool TTechForm::GetMenuState(ChartMenuState &state) const {
  const TMarketData *market = GetMarketData(Attr.stock.market);
  state.stockMarket = market && market->info.kind == 0;
  state.adjust = N27->Checked ? ChartAdjust::Forward : N28->Checked ? ChartAdjust::Backward : ChartAdjust::None;
  // No overlay is reported as -1, never 0; two overlays give 2.
  int count = -1;
  if (overlays) {
    count = 0;
    for (const COverlappedStock *o = overlays; o; o = o->next) ++count;
  }
  state.overlayCount = count;
  // The first overlay's mode stands for the whole list.
  state.overlayRelative = overlays && overlays->mode != 0;
  state.axisReversed = N37->Checked;
  state.axis = P1->Checked ? ChartAxis::Percent : L1->Checked ? ChartAxis::Log : ChartAxis::Value;
  state.subChartsReversed = ReverseSub;
  return true;
}

bool TTechForm::AdjustChecked(ChartAdjust adjust) {
  switch (adjust) {
    case ChartAdjust::None: return N25->Checked;
    case ChartAdjust::Forward: return N27->Checked;
    case ChartAdjust::Backward: return N28->Checked;
  }
  return false;
}

void TTechForm::SelectAdjust(ChartAdjust adjust) {
  const int mode = adjust == ChartAdjust::Forward ? kExRightsForward
                   : adjust == ChartAdjust::Backward ? kExRightsBackward
                                                      : kExRightsNone;
  // The marks are set before the early return below, so the menu shows the choice even when the
  // cache reports nothing to reload.
  N25->Checked = mode == kExRightsNone;
  N27->Checked = mode == kExRightsForward;
  N28->Checked = mode == kExRightsBackward;
  if (!barCache.SetExRightsMode(mode)) return;
  // The slots stay as they are; the bars are only loaded again, without resetting the view.
  LoadBars(false, false, 2);
  ComputeIndicators(nullptr, false);
  PaintChart();
  UpdateScreen(true);
  UpdateDataWindow();
}

void TTechForm::N25Click(TObject *sender) {
  const auto *item = static_cast<const TMenuItem *>(sender);
  // A null sender counts as tag 0, and a tag that is neither forward nor backward selects no
  // adjustment.
  const intptr_t tag = item ? item->Tag : 0;
  SelectAdjust(tag == kExRightsForward ? ChartAdjust::Forward
               : tag == kExRightsBackward ? ChartAdjust::Backward
                                          : ChartAdjust::None);
}

void TTechForm::CheckDrawingTools(bool checked) { NLine->Checked = checked; }

void TTechForm::SetSpiralCalendar(bool on) {
  luoliShown = on;
  // Composing is enough, as this layer is drawn over the off-screen picture and is not part of it.
  UpdateScreen(true);
}
