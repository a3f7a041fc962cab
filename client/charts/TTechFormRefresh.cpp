// The K-line chart's life beyond drawing: the refresh that throws the cached
// files away and loads again, the state the page stores (pane shares,
// indicators, overlays), the close that gives everything back.
#include <algorithm>
#include <cstring>

#include "charts/ChartDataPath.h"
#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "controls/ToolTip.h"
#include "drawing/TLine.h"
#include "foundation/PackedDateTime.h"
#include "indicators/VxIndex.h"
#include "views/FrameMessages.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/NormalClntPtr.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinTime.h"
#include "views/ViewFrame.h"

namespace {

// The last refreshed instrument (none: market 255, index -1) and when.
struct LastRefresh {
  uint8_t market = 255;
  uint16_t index = 0xFFFF;
  DWORD tick = 0;
};
LastRefresh RefreshRecord;

struct BarFile {
  const char *folder;
  const char *suffix;
};

// The cached bar file of a period code; `n` the any-minute count.
BarFile BarFileOf(int period, int n) {
  constexpr BarFile kMin1{"min1", ".m12"}, kMin5{"min5", ".mi2"}, kMin60{"min60", ".hr2"}, kDay{"day", ".da2"};
  switch (period) {
    case 1: case 2: return kMin1;
    case 3: return n % 60 == 0 ? kMin60 : n % 5 == 0 ? kMin5 : kMin1;
    case 4: case 5: case 6: return kMin5;
    case 7: case 13: case 14: return kMin60;
    default: return kDay;
  }
}

bool IsMinutePeriod(int period) { return (period >= 1 && period <= 7) || period == 13 || period == 14; }

}  // namespace

void TTechForm::DeleteDataFile(const char *path) { DeleteFileA(path); }

bool TTechForm::HasInfoClient() const {
  ClientsLock lock;
  return pNormalClnt != nullptr;
}

void TTechForm::DeleteCachedFiles(const STKPTR &key, bool withTrendAndTicks) {
  const STKINFO *entry = GetStockInfo(key);
  const TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  if (!market) return;
  char code[sizeof entry->code + 1] = {};
  std::memcpy(code, entry->code, sizeof entry->code);
  const BarFile bar = BarFileOf(Attr.period, periodN);
  BarFile files[3] = {bar, {"trend", ".tr4"}, {"tick", ".nt2"}};
  const int count = withTrendAndTicks ? 3 : 1;
  for (int i = 0; i < count; ++i) {
    char path[MAX_PATH];
    // Market folders and codes come from the servers: only plain names
    // become path components.
    if (MakeChartDataPath(path, sizeof path, market->info.folder, files[i].folder, code, files[i].suffix))
      DeleteDataFile(path);
  }
}

void TTechForm::RefreshData() {
  const DWORD now = GetTickCount();
  const uint8_t market = Attr.stock.market;
  const uint16_t index = Attr.stock.index;
  if (RefreshRecord.market == market && RefreshRecord.index == index && !TickElapsed(RefreshRecord.tick, now, 2000))
    return;
  // Remembered before the checks below, so a refused try holds back too.
  RefreshRecord = LastRefresh{market, index, now};
  const STKPTR key(market, Attr.stock.cls, index);
  if (!HasInfoClient() || !GetStockInfo(key)) return;
  DeleteCachedFiles(key, true);
  for (COverlappedStock *o = overlays; o; o = o->next) DeleteCachedFiles(o->stkptr, IsMinutePeriod(Attr.period));
  SubscribeData(0, true);
  LoadBars(false, true, 2);
  ComputeIndicators(nullptr, false);
  PaintChart();
  UpdateScreen(true);
  if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 1, 0);
}

double TTechForm::GetPaneRatio(int pane) const {
  if (pane < 0 || pane >= kMaxChartPanes) return 0;
  return paneMaximised ? savedPaneRatio[pane] : paneRatio[pane];
}

namespace {

void FillIndicatorState(const CVxIndex &index, ChartIndicatorState &out) {
  std::memcpy(out.name, index.name, sizeof out.name);
  out.name[15] = 0;
  out.refLineCount = std::clamp(index.refLineCount, 0, kIndexMaxRefLines);
  for (int r = 0; r < out.refLineCount; ++r) std::memcpy(out.refLines[r], &index.refLines[r], 16);
  out.paramCount = std::clamp(index.paramCount, 0, kIndexMaxParams);
  for (int v = 0; v < out.paramCount; ++v) out.params[v] = index.params[v].value;
}

}  // namespace

bool TTechForm::GetChartState(ChartPaneState &out) const {
  out.infoPanel = InfoPanelShown();
  out.paneCount = std::min(PaneCount(), kMaxChartPanes);
  for (int i = 0; i < out.paneCount; ++i)
    if (paneIndex[i]) FillIndicatorState(*paneIndex[i], out.panes[i]);
  for (int i = 0; i < 5; ++i) out.ratios[i] = GetPaneRatio(i);
  for (const COverlappedStock *o = overlays; o && out.overlayCount < kMaxOverlays; o = o->next)
    out.overlays[out.overlayCount++] = KeyBytes{o->stkptr.market, o->stkptr.cls, o->stkptr.index};
  if (overlays) {
    out.arbitrage = overlays->index == nullptr;
    out.firstOverlayMode = overlays->mode;
    out.firstOverlayItem = static_cast<uint32_t>(overlays->dataItem);
  }
  if (paneIndex[0])
    for (const CVxIndex *c = paneIndex[0]->next; c && out.mainCount < 8; c = c->next)
      FillIndicatorState(*c, out.main[out.mainCount++]);
  return true;
}

int TTechForm::GetPaneRatio(float *out, int size) const {
  int n = 0;
  for (; n < PaneCount() - 1 && n < size && n < 5; ++n) out[n] = static_cast<float>(GetPaneRatio(n));
  return n;
}

void TTechForm::FormClose(TObject *sender, TCloseAction &action) {
  if (vexon::controls::EToolTip *tip = ChartHoverTip()) tip->Hide();
  // A border drag or a range selection holds the mouse in the chart.
  if (draggedBorder != -1 || rangeSelecting) {
    ClipCursor(nullptr);
    draggedBorder = -1;
    rangeSelecting = 0;
  }
  // The chart's own agents go back before the base view gives back its slots.
  for (COverlappedStock *o = overlays; o; o = o->next) ReleaseOverlaySlots(o);
  ClearOverlays(overlays, nullptr, [](int, intptr_t, int) {});  // slots given back above
  if (barSlot != -1) UnsubscribeSlot(barSlot);
  if (daySlot != -1) UnsubscribeSlot(daySlot);
  barSlot = daySlot = -1;
  barCache.SetBarSlot(-1);
  barCache.SetDaySlot(-1);
  TDrawView::FormClose(sender, action);
  for (int i = 0; i < PaneCount(); ++i) {
    delete paneIndex[i];
    paneIndex[i] = nullptr;
  }
  barCache.Free();
  for (uint32_t i = 0; i < lineCount; ++i) {
    delete lines[i];
    lines[i] = nullptr;
  }
  lineCount = 0;
  offscreen.Delete();
  action = caFree;
}
