// The K-line chart's panes: calculating their indicators (at once, or
// deferred from the incremental updates to the main window's timer), a
// changed definition, the layout commands and the drawn lines' panes.
#include <cstring>

#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/kline/KLineSeriesSource.h"
#include "drawing/TLine.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "marketdata/DataAgent.h"
#include "marketdata/DataFileRecords.h"

namespace {

// Indexed by pane position. N7Click takes the names from here for panes it adds.
const char *const kDefaultPaneIndicators[kMaxChartPanes] = {"K", "VOL", "MACD", "AMOUNT", "RSI", "DMA"};

// The class is not compared, so market and index alone decide.
bool SameInstrument(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }

// Colours run on through the chain: each indicator starts with the number the one before it
// returned, and the first starts at 3.
void ColourChain(CVxIndex *head) {
  int colour = 3;
  for (CVxIndex *c = head; c; c = c->next) colour = c->AssignDefaultColors(colour);
}

}  // namespace

// Arbitrage mode has no flag of its own. It is recognised by a first overlay without an indicator.
bool TTechForm::InArbitrage() const { return overlays && !overlays->index; }

// An indicator without a name has no definition yet and is skipped. withChain extends the
// calculation to the indicators linked behind this one.
void TTechForm::CalcIndex(CVxIndex *index, bool withChain, bool incremental) {
  if (!index || !index->name[0]) return;
  uint32_t period = 1;
  const int kind = AgentKind(period);
  index->Calculate(Handle(), instrumentCode, kind, period, stockInfo, barCache.bars(), barCache.barCount(), withChain,
                   incremental);
}

void TTechForm::CalcOverlay(COverlappedStock *overlay, bool withChain, bool incremental) {
  auto *index = static_cast<CVxIndex *>(overlay->index);
  if (!index || !index->name[0]) return;
  uint32_t period = 1;
  const int kind = AgentKind(period);
  int count = 0;
  // A slot of -1 means the overlay has no series. The indicator is then still calculated, with a
  // count of 0.
  const KLINEDATA *records = overlay->barSlot == -1 ? nullptr : source_->Records(overlay->barSlot, count);
  if (!records || count < 0) count = 0;
  index->Calculate(Handle(), overlay->code, kind, period, overlay->stockInfo, records, static_cast<uint32_t>(count),
                   withChain, incremental);
}

// A null instrument calculates for everything shown, otherwise only what depends on that
// instrument. An incremental run covers the main pane's first indicator and the overlays and
// leaves the remaining panes to RunDeferredCalc.
void TTechForm::ComputeIndicators(const STKPTR *instrument, bool incremental) {
  const STKPTR shown(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  const bool forShown = !instrument || SameInstrument(*instrument, shown);
  // Bars the last load copied again (a reload, a shift) are calculated
  // again, also by an incremental run.
  const uint32_t copiedFrom = barCache.LastCopyFrom();
  for (CVxIndex *pane : paneIndex)
    for (CVxIndex *c = pane; c; c = c->next) c->LimitComputed(copiedFrom);
  // An overlay's indicator likewise from its own series' first change.
  if (!InArbitrage())
    for (COverlappedStock *o = overlays; o; o = o->next)
      if (auto *index = static_cast<CVxIndex *>(o->index)) index->LimitComputed(barCache.OverlayChangedFrom(o->barSlot));

  // In arbitrage mode the result depends on two instruments, so a change in either the shown one
  // or the first overlay triggers it.
  if (InArbitrage()) {
    if (!instrument || forShown || SameInstrument(*instrument, overlays->stkptr)) ComputeArbitrage();
  } else {
    CVxIndex *main = paneIndex[0];
    if (main) {
      if (forShown) {
        CalcIndex(main, false, incremental);
        // The further main-pane indicators are calculated only without overlays, and an
        // incremental run leaves them to the deferred one.
        if (!overlays && !incremental)
          for (CVxIndex *c = main->next; c; c = c->next) CalcIndex(c, false, false);
      } else {
        // The change came from another instrument, so only formulas that refer to it are affected.
        // Just the head of the chain may run incrementally.
        for (CVxIndex *c = main; c; c = c->next)
          if (c->UsesInstrument(*instrument, false)) CalcIndex(c, false, c == main ? incremental : false);
      }
    }
    if (!instrument || !forShown)
      for (COverlappedStock *o = overlays; o; o = o->next)
        if (!instrument || SameInstrument(o->stkptr, *instrument)) CalcOverlay(o, false, incremental);
  }
  if (incremental) return;
  for (int i = 1; i < PaneCount(); ++i) {
    // For another instrument the chain is walked one by one, so that unaffected indicators are not
    // calculated. Otherwise a single call covers the whole chain.
    if (instrument && !forShown) {
      for (CVxIndex *c = paneIndex[i]; c; c = c->next)
        if (c->UsesInstrument(*instrument, false)) CalcIndex(c, false, false);
    } else {
      CalcIndex(paneIndex[i], true, false);
    }
  }
}

// Does the work that incremental updates put off, and returns true only if a named indicator was
// calculated, which tells the caller whether the chart can have changed.
bool TTechForm::RunDeferredCalc() {
  bool ran = false;
  auto calc = [&](CVxIndex *index, bool withChain, bool incremental) {
    if (!index || !index->name[0]) return;
    CalcIndex(index, withChain, incremental);
    ran = true;
  };
  // This pass is incremental and covers what ComputeIndicators leaves out: the main pane's further
  // indicators and the other panes.
  if (pendingCalc) {
    pendingCalc = 0;
    if (!overlays && paneIndex[0])
      for (CVxIndex *c = paneIndex[0]->next; c; c = c->next) calc(c, false, true);
    for (int i = 1; i < PaneCount(); ++i) calc(paneIndex[i], true, true);
  }
  // Indicators flagged kIndexAlwaysFull are calculated from the start here. This runs after the
  // incremental pass, so when both are pending the full results are the ones that remain.
  if (pendingFullCalc) {
    pendingFullCalc = 0;
    if (!InArbitrage() && paneIndex[0]) {
      if (paneIndex[0]->flags & kIndexAlwaysFull) calc(paneIndex[0], false, false);
      if (overlays) {
        for (COverlappedStock *o = overlays; o; o = o->next) {
          auto *index = static_cast<CVxIndex *>(o->index);
          if (index && index->name[0] && (index->flags & kIndexAlwaysFull)) {
            CalcOverlay(o, false, false);
            ran = true;
          }
        }
      } else {
        for (CVxIndex *c = paneIndex[0]->next; c; c = c->next)
          if (c->flags & kIndexAlwaysFull) calc(c, false, false);
      }
    }
    for (int i = 1; i < PaneCount(); ++i)
      for (CVxIndex *c = paneIndex[i]; c; c = c->next)
        if (c->flags & kIndexAlwaysFull) calc(c, false, false);
  }
  return ran;
}

// Reloads each pane's first indicator of this name, and all overlays using it, from the library.
// The picture is redrawn once at the end, and only if something matched.
void TTechForm::OnIndicatorRedefined(const char *name) {
  bool changed = false;
  for (int i = 0; i < PaneCount(); ++i) {
    // In arbitrage mode the main pane's first entry is not a library indicator to reload, so the
    // search starts behind it.
    const bool skipFirst = i == 0 && InArbitrage();
    CVxIndex *before = skipFirst ? paneIndex[0] : nullptr;
    for (CVxIndex *c = skipFirst && paneIndex[0] ? paneIndex[0]->next : paneIndex[i]; c; before = c, c = c->next) {
      if (!IndexNameIs(c, name)) continue;
      changed = true;
      CVxIndex *rest = c->next;
      // The chain is cut so that the copy replaces this indicator alone. The tail is joined on
      // again before CalcIndex, which then covers the followers too.
      c->next = nullptr;
      if (IndexManager.CopyIndex(name, c)) {
        c->LoadParamValues(Attr.period);
        c->next = rest;
        CalcIndex(c, true, false);
      } else {
        delete rest;
      }
      if (!skipFirst) ColourChain(paneIndex[i]);
      (void)before;
      // Only the first match in a pane is handled, as the loop must not go on through a chain that
      // has just been changed.
      break;
    }
  }
  if (!InArbitrage())
    for (COverlappedStock *o = overlays; o; o = o->next) {
      auto *index = static_cast<CVxIndex *>(o->index);
      if (!IndexNameIs(index, name)) continue;
      changed = true;
      if (IndexManager.CopyIndex(name, index)) {
        index->LoadParamValues(Attr.period);
        CalcOverlay(o, true, false);
      }
    }
  if (changed) {
    PaintChart();
    UpdateScreen(true);
  }
}

void TTechForm::N7Click(TObject *sender) {
  auto *item = static_cast<TMenuItem *>(sender);
  // The menu item's Tag is the wanted number of panes, and values outside 1 to kMaxChartPanes are
  // ignored.
  int n = static_cast<int>(item->Tag);
  if (n < 1 || n > kMaxChartPanes) return;
  CheckLayoutItem(n);
  const int count = PaneCount();
  if (n < count) {
    // Panes that go away take their drawn lines, indicators and stored names with them. Going from
    // 4 panes to 2 clears panes 2 and 3.
    for (int p = n; p < count; ++p) {
      DeleteLinesOfPane(p);
      delete paneIndex[p];
      paneIndex[p] = nullptr;
      std::memset(Attr.paneIndicators[p], 0, sizeof Attr.paneIndicators[p]);
    }
    SaveLines();
  } else {
    for (int j = count; j < n; ++j) {
      SetIndexName(Attr.paneIndicators[j], kDefaultPaneIndicators[j]);
      delete paneIndex[j];
      paneIndex[j] = new CVxIndex;
      // If the name cannot be copied from the library, the pane keeps its new indicator object but
      // nothing is calculated or coloured.
      if (!IndexManager.CopyIndex(Attr.paneIndicators[j], paneIndex[j])) continue;
      paneIndex[j]->LoadParamValues(Attr.period);
      CalcIndex(paneIndex[j], true, false);
      ColourChain(paneIndex[j]);
    }
  }
  Attr.paneCount = static_cast<uint32_t>(n);
  // A selection beyond the new layout moves to the last pane, so pane 3 becomes 1 when two remain.
  // A selected main pane also gives way to the last pane if there is more than one.
  if ((selectedPane == 0 && n > 1) || selectedPane >= n) selectedPane = n - 1;
  paneMaximised = 0;
  // The ratios have to be set before the layout, and the layout has to be done before the picture
  // is painted from it.
  SetDefaultPaneRatios(n);
  RebuildPlotRect();
  LayoutPanes();
  PaintChart();
  UpdateScreen(true);
}

// Closes the gaps in place and keeps the order: lines on panes 1, 2, 1 become 1, 1 when pane 2 is
// deleted. Saving and redrawing are left to the caller.
void TTechForm::DeleteLinesOfPane(int pane) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < lineCount; ++i) {
    if (lines[i]->context.paneIndex == pane) {
      delete lines[i];
      continue;
    }
    lines[kept++] = lines[i];
  }
  // The freed slots at the end are cleared, so no pointer to a deleted or moved line stays behind.
  for (uint32_t i = kept; i < lineCount; ++i) lines[i] = nullptr;
  lineCount = kept;
}

// Gives a line the data, visible range, pane area, value range and bar widths it needs to place
// itself. These are read as they are now, so layout and value ranges must be up to date first.
void TTechForm::AssignLineContext(TLine &line, int c) {
  const KLineViewport view = Viewport();
  const int level = SoundZoomLevel(zoomLevel);
  line.context.Assign(c, STKPTR(stockInfo), barCache.timeAxis(), static_cast<int32_t>(barCache.timeCount()),
                      barCache.bars(), static_cast<int32_t>(barCache.barCount()),
                      static_cast<int32_t>(barCache.FirstVisibleBar(view)),
                      static_cast<int32_t>(barCache.VisibleBarCount(view)), PanePlot(c), paneRange[c][0],
                      paneRange[c][1], kZoomBarWidth[level], kZoomBarGap[level]);
}

void TTechForm::UpdateLineContexts() {
  for (uint32_t i = 0; i < lineCount; ++i) {
    const int p = lines[i]->context.paneIndex;
    // The pane number indexes the pane arrays, so a line with one out of range keeps its former
    // context.
    if (p >= 0 && p < kMaxChartPanes) AssignLineContext(*lines[i], p);
  }
}

void TTechForm::DeleteAllLines() {
  for (uint32_t i = 0; i < lineCount; ++i) {
    delete lines[i];
    lines[i] = nullptr;
  }
  lineCount = 0;
  SaveLines();
  // Lines are drawn over the copied picture and are not part of it, so copying it again is enough
  // and PaintChart is not needed.
  UpdateScreen(true);
}
