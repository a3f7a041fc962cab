// Putting an indicator into a pane of the K-line chart by name.
#include <strings.h>

#include <cmath>
#include <cstring>

#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "indicators/IndexEditRules.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "netclient/LoginInfo.h"
#include "platform/win/WinMessageBox.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// Hands the colour number through the chain: each indicator takes its colours from the given
// number on and returns the one for its successor. An empty chain is left alone.
void ColourChain(CVxIndex *head) {
  int colour = 3;
  for (CVxIndex *c = head; c; c = c->next) colour = c->AssignDefaultColors(colour);
}

}  // namespace

// Looks the name up in the library and lets the indicator's kind decide where it goes. With
// compute 0 the definition and parameters are loaded but nothing is calculated or painted. An
// unknown name or a missing right returns before PostRebuild.
void TTechForm::SetIndicator(const char *name, int compute) {
  const CVxIndex *library = IndexManager.FindIndex(name);
  if (!library) return;
  if (IsRestrictedIndex(name) && !HasIndicatorRight()) {
    MessageBoxA(Handle(), "您没有使用此指标的权限。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  const bool calc = compute != 0;
  auto repaint = [&] {
    if (!calc) return;
    PaintChart();
    UpdateScreen(true);
  };
  // Loads the definition into the pane's first indicator, its chain kept.
  auto replaceFirst = [&](int pane) {
    CVxIndex *first = paneIndex[pane];
    // The rest of the chain is taken off so that copying and calculating work on the first
    // indicator alone. It is put back even if the copy fails. The pane must already have an
    // indicator.
    CVxIndex *rest = first->next;
    first->next = nullptr;
    if (IndexManager.CopyIndex(name, first)) {
      first->LoadParamValues(Attr.period);
      if (calc) CalcIndex(first, false, false);
    }
    first->next = rest;
    ColourChain(first);
  };

  switch (library->Kind()) {
    case kIndexSubChart:
      // A selected sub-pane has its indicator replaced. If the main pane is selected and is the
      // only one, a second pane is opened; in other cases the layout stays as it is.
      if (selectedPane > 0 && selectedPane < PaneCount()) {
        const int i = selectedPane;
        if (!paneIndex[i] || IndexNameIs(paneIndex[i], name)) break;
        SetIndexName(Attr.paneIndicators[i], name);
        replaceFirst(i);
        repaint();
      } else if (selectedPane == 0 && PaneCount() == 1) {
        SetIndexName(Attr.paneIndicators[1], name);
        delete paneIndex[1];
        paneIndex[1] = new CVxIndex;
        Attr.paneCount = 2;
        if (IndexManager.CopyIndex(name, paneIndex[1])) {
          paneIndex[1]->LoadParamValues(Attr.period);
          if (calc) CalcIndex(paneIndex[1], true, false);
          ColourChain(paneIndex[1]);
        }
        selectedPane = 1;
        CheckLayoutItem(2);
        RebuildPlotRect();
        paneRatio[0] = 0.6;
        paneRatio[1] = 0.4;
        const int top = plotRect.top + 18;
        // 18 pixels at the top and 16 at the bottom stay outside the panes. A plot 434 high leaves
        // 400, split into 240 for the main pane and 160 for the new one.
        const int split = top + static_cast<int>(std::trunc((plotRect.bottom - plotRect.top - 18 - 16) * 0.6));
        paneRect[0] = RECT{plotRect.left, top, plotRect.right, split};
        paneRect[1] = RECT{plotRect.left, split, plotRect.right, plotRect.bottom - 16};
        repaint();
      }
      break;
    case kIndexOverMain: {
      CVxIndex *main = paneIndex[0];
      if (!main) break;
      bool present = false;
      // An indicator already behind the main one is not added a second time.
      for (CVxIndex *c = main->next; c && !present; c = c->next) present = IndexNameIs(c, name);
      if (present) break;
      // Remembers the choice in the configuration, so that a later change to K brings MA back, as
      // done in the main chart case below.
      if (strcasecmp(name, "MA") == 0 && IndexNameIs(main, "K") && MaOnK != 1) {
        MaOnK = 1;
        ConfigureMgr::Instance()->WriteInt(5, "Parameter", "MaOnK", 1);
      }
      auto *added = new CVxIndex;
      CVxIndex *tail = main;
      while (tail->next) tail = tail->next;
      tail->next = added;
      if (IndexManager.CopyIndex(name, added)) {
        added->LoadParamValues(Attr.period);
        if (calc) CalcIndex(added, false, false);
        ColourChain(main);
        repaint();
      }
      break;
    }
    case kIndexMainChart: {
      // The main chart cannot change during arbitrage, and choosing the one already shown does
      // nothing.
      if (InArbitrage() || !paneIndex[0] || strncasecmp(Attr.paneIndicators[0], name, 16) == 0) break;
      SetIndexName(Attr.paneIndicators[0], name);
      replaceFirst(0);
      // The nested call takes the branch for indicators over the main chart and appends MA behind
      // the new K.
      if (MaOnK && strcasecmp(name, "K") == 0) SetIndicator("MA", compute);
      int k = 4;
      for (COverlappedStock *o = overlays; o; o = o->next) {
        auto *index = static_cast<CVxIndex *>(o->index);
        if (!index || !IndexManager.CopyIndex(name, index)) continue;
        index->LoadParamValues(Attr.period);
        if (calc) CalcOverlay(o, true, false);
        index->SetLineColours(ThemeColors[k]);
        // Overlay colours run from 4 to 10 and start again, so the eighth overlay has the colour
        // of the first.
        k = k >= 10 ? 4 : k + 1;
      }
      repaint();
      break;
    }
    default: break;
  }
  PostRebuild();
}
