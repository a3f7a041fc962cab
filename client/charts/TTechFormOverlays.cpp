// Instruments laid over the K-line chart's main pane, and the arbitrage
// chart of the shown instrument against a second one.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "marketdata/FindBarByTime.h"
#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/kline/KLineSeriesSource.h"
#include "foundation/ThemeSettings.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"
#include "quotelists/SelStockPicker.h"
#include "quotelists/TSelStockDlg.h"
#include "controls/XPRadioButton.h"

namespace {

// Lays further instruments over the main pane, or turns that pane into the difference or ratio
// against one other instrument. PickInstrument hands the user's choice to AddOverlay or
// StartArbitrage. Both fill a COverlappedStock record, subscribe its bars, bring the bar cache in
// step and, when redrawing, calculate afterwards, because the calculations read the loaded bars.
// The list headed by overlays serves both states, so switching reuses or frees its records. Slots
// are released before a record is refilled or deleted, since the record holds the slot numbers.
void ColourChain(CVxIndex *head) {
  int colour = 3;
  for (CVxIndex *c = head; c; c = c->next) colour = c->AssignDefaultColors(colour);
}

// The item numbers are those PickInstrument passes as dataItem: 0 open, 1 high, 2 low, and 3 lands
// in the default, the close. The result is the raw stored integer; ComputeArbitrage divides it by
// the instrument's price scale.
int32_t PriceItem(const KLINEDATA &bar, int item) {
  switch (item) {
    case 0: return bar.open;
    case 1: return bar.high;
    case 2: return bar.low;
    default: return bar.close;
  }
}

}  // namespace

// Slots set to -1 count as not subscribed, so a second call on the same record does nothing.
void TTechForm::ReleaseOverlaySlots(COverlappedStock *record) {
  for (int32_t *slot : {&record->barSlot, &record->trendSlot})
    if (*slot != -1) {
      UnsubscribeSlot(*slot);
      *slot = -1;
    }
}

// Overwrites barSlot without releasing it, so a reused record must go through ReleaseOverlaySlots
// first, as both callers do.
void TTechForm::FillOverlay(COverlappedStock *record, const STKPTR &key) {
  record->stockInfo = GetStockInfo(key);
  std::memset(record->code, 0, sizeof record->code);
  const STKEXINFO *ex = GetStockExInfo(key);
  // The extended record's code wins when it is not empty, then the basic record's; with neither,
  // the code stays empty.
  const char *code = ex && ex->code[0] ? ex->code : record->stockInfo ? record->stockInfo->code : "";
  // Copies at most size - 1 characters, so the zeroed last byte still ends the string.
  std::memcpy(record->code, code, strnlen(code, sizeof record->code - 1));
  for (char &c : record->code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  record->stkptr = key;
  uint32_t period = 1;
  const int kind = AgentKind(period);
  record->barSlot = SubscribeSlot(key, kind, period);
}

// Keeps the same time at the left edge while the axis is rebuilt: positions shift when bars are
// added or dropped, so the first visible time is remembered and looked up again after loading.
void TTechForm::ReloadKeepingView() {
  const KLineViewport view = Viewport();
  const uint32_t at = barCache.FirstVisibleBar(view);
  const uint32_t t = barCache.timeCount() && at < barCache.timeCount() ? barCache.timeAxis()[at] : 0;
  SyncBarCacheOverlays();
  LoadBars(false, true, 0);
  KLineViewport now = Viewport();
  // firstBar -1 means the view follows the newest bar. Asking with -1 tells where such a view
  // would start.
  now.firstBar = -1;
  const uint32_t follow = barCache.FirstVisibleBar(now);
  firstBar = FindTimeIndex(barCache.timeAxis(), static_cast<int>(barCache.timeCount()), t);
  // A start at or beyond the following position becomes -1 again, so the chart goes on following.
  // With follow at 400, a restored 400 turns into -1 while 250 is kept.
  if (firstBar != -1 && static_cast<uint32_t>(firstBar) >= follow) firstBar = -1;
}

// Returns false, with nothing changed, when the instrument is already laid over. Without redraw
// the records and the cache are brought in step, but bars and indicators are left for the caller
// to load and calculate.
bool TTechForm::AddOverlay(const STKPTR &key, bool relative, bool redraw) {
  COverlappedStock *record = nullptr;
  if (InArbitrage()) {
    // The leg becomes the first overlay and the main indicator returns.
    record = overlays;
    overlays = nullptr;
    record->next = nullptr;
    record->mode = 1;
    record->rangeLow = record->rangeHigh = 0;
    // FillOverlay below puts a new subscription into this record, so the old slots have to go
    // first.
    ReleaseOverlaySlots(record);
    if (CVxIndex *main = paneIndex[0]) {
      CVxIndex *rest = main->next;
      // The main indicator is cut from its chain while it is replaced, so that the copy and the
      // calculation see it alone; the chain is joined again afterwards.
      main->next = nullptr;
      if (!Attr.paneIndicators[0][0]) SetIndexName(Attr.paneIndicators[0], "K");
      if (IndexManager.CopyIndex(Attr.paneIndicators[0], main)) {
        main->LoadParamValues(Attr.period);
        if (redraw) CalcIndex(main, false, false);
      }
      main->next = rest;
      ColourChain(main);
    }
  } else {
    if (FindOverlay(overlays, key)) return false;
    record = new COverlappedStock;
  }
  auto *index = new CVxIndex;
  record->index = index;
  FillOverlay(record, key);
  record->mode = relative ? 1 : 0;
  if (IndexManager.CopyIndex(Attr.paneIndicators[0], index)) {
    index->LoadParamValues(Attr.period);
    // The overlay's copy carries no reference lines of its own.
    index->refLineCount = 0;
    // The main indicator's current parameter values replace those just loaded for the period, so
    // both are calculated with the same settings. The loop is bounded by kIndexMaxParams.
    if (const CVxIndex *main = paneIndex[0])
      for (int i = 0; i < main->paramCount && i < kIndexMaxParams; ++i) index->SetParam(i, main->params[i].value);
  }
  AppendOverlay(overlays, record);
  // The list has one common mode, that of the latest addition, because painting and R1Click look
  // at the first record's mode only.
  for (COverlappedStock *o = overlays; o; o = o->next) o->mode = record->mode;

  if (redraw) ReloadKeepingView();
  else SyncBarCacheOverlays();
  for (int i = 0; i < PaneCount(); ++i) {
    if (redraw) CalcIndex(paneIndex[i], true, false);
    for (CVxIndex *c = paneIndex[i]; c; c = c->next) c->selected = false;
  }
  int n = 0;
  for (COverlappedStock *o = overlays; o; o = o->next, ++n) {
    auto *oi = static_cast<CVxIndex *>(o->index);
    if (!oi) continue;
    oi->selected = false;
    if (redraw) CalcOverlay(o, true, false);
    // Seven theme colours go round by place in the list: the first overlay takes entry 4, the
    // seventh entry 10, the eighth entry 4 again. A record without an indicator still uses up its
    // place.
    oi->SetLineColours(ThemeColors[4 + n % 7]);
  }
  if (redraw) {
    PaintChart();
    UpdateScreen(true);
    PostRebuild();
  }
  return true;
}

// Mode 0 shows the ratio, 1 the difference, 2 both. Without a main indicator it returns false
// before touching the overlays.
bool TTechForm::StartArbitrage(const STKPTR &key, int dataItem, int mode, bool redraw) {
  CVxIndex *main = paneIndex[0];
  if (!main) return false;
  if (overlays) {
    // Slots of the whole list are released first, since the records after the first are deleted
    // next. The first one stays as the leg and loses its indicator, as the main indicator will
    // hold the result.
    for (COverlappedStock *o = overlays; o; o = o->next) ReleaseOverlaySlots(o);
    delete overlays->next;
    overlays->next = nullptr;
    delete overlays->index;
    overlays->index = nullptr;
  } else {
    overlays = new COverlappedStock;
  }
  COverlappedStock *leg = overlays;
  FillOverlay(leg, key);
  leg->dataItem = dataItem;
  leg->mode = static_cast<uint8_t>(mode);
  if (redraw) ReloadKeepingView();
  else SyncBarCacheOverlays();
  for (CVxIndex *pane : paneIndex)
    for (CVxIndex *c = pane; c; c = c->next) c->selected = false;
  CVxIndex *rest = main->next;
  // Cut from the chain so that clearing and compiling concern the main indicator alone.
  main->next = nullptr;
  main->Clear();
  SetIndexName(main->name, "套利分析");
  main->flags = (kIndexSystem | kIndexMainChart);
  main->formula = mode == 2 ? "0;0;" : "0;";
  main->Compile(main->formula.c_str());
  main->next = rest;
  ColourChain(main);
  // Has to follow ReloadKeepingView, because it matches the leg's records against the loaded time
  // axis and bars.
  if (redraw) ComputeArbitrage();
  if (V1) V1->Checked = true;
  if (P1) P1->Checked = false;
  if (L1) L1->Checked = false;
  if (redraw) {
    // Starts at pane 1, as ComputeArbitrage has already filled the main pane.
    for (int i = 1; i < PaneCount(); ++i) CalcIndex(paneIndex[i], true, false);
    PaintChart();
    UpdateScreen(true);
    PostRebuild();
  }
  return true;
}

// The results are stored by the index of the leg's bars, not of the main instrument's.
// PaintMainPane therefore gives the view the leg's bars when it draws them.
void TTechForm::ComputeArbitrage() {
  CVxIndex *main = paneIndex[0];
  if (!main || !InArbitrage()) return;
  COverlappedStock *leg = overlays;
  uint32_t period = 1;
  const int kind = AgentKind(period);
  int n = 0;
  const KLINEDATA *records = leg->barSlot == -1 ? nullptr : source_->Records(leg->barSlot, n);
  if (!records || n < 0) n = 0;
  main->Calculate(Handle(), instrumentCode, kind, period, leg->stockInfo, records, static_cast<uint32_t>(n), true,
                  false);
  // The formula's series are the places the values go; sized here so the
  // series exist whatever the engine made of "0;".
  const size_t series = leg->mode == 2 ? 2 : 1;
  if (main->vars.size() < series) main->vars.resize(series);
  CVxIndexVariable &s1 = main->vars[0];
  // Stored prices are integers in units of 1 / priceScale, so 1234 at scale 100 is 12.34. A
  // missing record or a zero scale counts as 1, which avoids a division by zero.
  const double mainUnit = stockInfo && stockInfo->priceScale ? stockInfo->priceScale : 1.0;
  const double legUnit = leg->stockInfo && leg->stockInfo->priceScale ? leg->stockInfo->priceScale : 1.0;
  const KLINEDATA *bars = barCache.bars();
  auto pair = [&](int i, double &m, double &l) {
    // A leg bar without a counterpart keeps 1 and 1, giving a difference of 0 and a ratio of 1.
    m = l = 1.0;
    const int j = FindTimeIndex(barCache.timeAxis(), static_cast<int>(barCache.timeCount()), records[i].time);
    if (j == -1 || static_cast<uint32_t>(j) >= barCache.barCount()) return;
    m = PriceItem(bars[j], leg->dataItem) / mainUnit;
    l = PriceItem(records[i], leg->dataItem) / legUnit;
  };
  if (leg->mode == 1 || leg->mode == 0) {
    for (int i = 0; i < n; ++i) {
      double m, l;
      pair(i, m, l);
      // A leg price of zero gives a ratio of 0 instead of a division by zero.
      s1.SetValue(static_cast<uint32_t>(i), leg->mode == 1 ? m - l : (l == 0 ? 0 : m / l));
    }
    return;
  }
  if (leg->mode != 2) return;
  CVxIndexVariable &s2 = main->vars[1];
  spreadLow = spreadHigh = ratioLow = ratioHigh = 0;
  for (int i = 0; i < n; ++i) {
    double m, l;
    pair(i, m, l);
    const double spread = m - l, ratio = l == 0 ? 0 : m / l;
    s1.SetValue(static_cast<uint32_t>(i), spread);
    s2.SetValue(static_cast<uint32_t>(i), ratio);
    // The first pair seeds the four limits; starting from 0 would stretch the ranges down or up to
    // zero.
    if (i == 0) {
      spreadLow = spreadHigh = spread;
      ratioLow = ratioHigh = ratio;
    } else {
      spreadLow = std::min(spreadLow, spread);
      spreadHigh = std::max(spreadHigh, spread);
      ratioLow = std::min(ratioLow, ratio);
      ratioHigh = std::max(ratioHigh, ratio);
    }
  }
  // Flat or empty series would have a zero range, and the mapping below divides by the ratio's
  // range.
  if (spreadLow + 0.0001 > spreadHigh) spreadHigh = spreadLow + 0.0001;
  if (ratioLow + 0.0001 > ratioHigh) ratioHigh = ratioLow + 0.0001;
  for (int i = 0; i < n; ++i) {
    // Maps the ratio linearly onto the range of the difference so that both lines fit one scale.
    // With differences from -2 to 6 and ratios from 0.9 to 1.1, a ratio of 1.0 becomes -2 + 0.5 *
    // 8 = 2. From here on the second series holds mapped values, and the four limits are what it
    // takes to turn them back.
    const double r = s2.GetValue(static_cast<uint32_t>(i));
    s2.SetValue(static_cast<uint32_t>(i),
                spreadLow + (r - ratioLow) / (ratioHigh - ratioLow) * (spreadHigh - spreadLow));
  }
}

// Drops the leg and restores the pane's configured indicator, "K" when none is named. It does not
// call PaintChart itself.
void TTechForm::EndArbitrage() {
  for (COverlappedStock *o = overlays; o; o = o->next) ReleaseOverlaySlots(o);
  delete overlays;
  overlays = nullptr;
  SyncBarCacheOverlays();
  CVxIndex *main = paneIndex[0];
  if (!main) return;
  CVxIndex *rest = main->next;
  main->next = nullptr;
  if (!Attr.paneIndicators[0][0]) SetIndexName(Attr.paneIndicators[0], "K");
  if (!IndexManager.CopyIndex(Attr.paneIndicators[0], main)) {
    delete rest;
    return;
  }
  main->LoadParamValues(Attr.period);
  main->next = rest;
  ColourChain(main);
  CalcIndex(main, true, false);
}

// Returns the position of the formerly first visible time on the new axis, or -1, even where
// firstBar is set to follow the newest bar.
int TTechForm::RemoveAllOverlays() {
  const uint32_t at = barCache.FirstVisibleBar(Viewport());
  const uint32_t t = barCache.timeCount() && at < barCache.timeCount() ? barCache.timeAxis()[at] : 0;
  for (COverlappedStock *o = overlays; o; o = o->next) ReleaseOverlaySlots(o);
  delete overlays;
  overlays = nullptr;
  SyncBarCacheOverlays();
  // The axis is rebuilt without the removed instruments, so old positions no longer hold; both
  // stored ones are cleared before Viewport is asked again.
  barCache.BuildTimeAxis();
  firstBar = cursorBar = -1;
  const uint32_t follow = barCache.FirstVisibleBar(Viewport());
  const int found = FindTimeIndex(barCache.timeAxis(), static_cast<int>(barCache.timeCount()), t);
  firstBar = found != -1 && static_cast<uint32_t>(found) < follow ? found : -1;
  return found;
}

// Serves both menu items, told apart by Tag: 1 asks for the common scale (mode 0), other values
// for separate scales. Choosing the current state does nothing.
void TTechForm::R1Click(TObject *sender) {
  const bool absolute = static_cast<TMenuItem *>(sender)->Tag == 1;
  if (!overlays || (absolute ? overlays->mode == 0 : overlays->mode != 0)) return;
  overlays->mode = overlays->mode ? 0 : 1;
  for (COverlappedStock *o = overlays->next; o; o = o->next) o->mode = overlays->mode;
  // Painting is enough: the mode decides how ranges are combined, not the calculated values.
  PaintChart();
  UpdateScreen(true);
}

void TTechForm::PickInstrument(bool arbitrage) {
  // One picker at a time, whichever view opened it.
  if (OpenSelStockDlg) return;
  TSelStockDlg picker(this, arbitrage ? 2 : 1, Attr.currentBlock);
  picker.SelectInstrument(STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index));
  const int result = RunModal(picker);
  // A closed dialog without a choice leaves the chart as it was.
  if (result != 1 || !picker.HasChosen()) return;
  const STKPTR key = picker.Chosen();
  if (!arbitrage) {
    AddOverlay(key, picker.RadioRelative && picker.RadioRelative->Checked(), true);
    return;
  }
  // With neither of these two buttons checked, the mode is 0, the ratio.
  const int mode = picker.RadioDifference && picker.RadioDifference->Checked() ? 1
                   : picker.RadioBoth && picker.RadioBoth->Checked()           ? 2
                                                                               : 0;
  const int item = picker.RadioClose && picker.RadioClose->Checked()  ? 3
                   : picker.RadioOpen && picker.RadioOpen->Checked()  ? 0
                   : picker.RadioHigh && picker.RadioHigh->Checked() ? 1
                                                                       : 2;
  StartArbitrage(key, item, mode, true);
}
