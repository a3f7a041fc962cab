// The K-line chart's window messages: the data agents' changes (2559), the
// indicator messages relayed by the main window (2125, 2126), the panel,
// period-menu and zone messages, the cursor and the mouse leaving.
#include <cstring>

#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "controls/ToolTip.h"
#include "indicators/VxIndex.h"
#include "views/FrameMessages.h"
#include "marketdata/DataAgent.h"
#include "platform/vcl/Grids.h"
#include "views/ViewMessages.h"

void TTechForm::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(message.WParam) == Handle()) {
        SetCursor(cursors[mouseState >= 0 && mouseState < 9 ? mouseState : 0]);
        message.Result = 1;
        return;
      }
      break;
    case WM_MOUSEHOVER:
      HoverAt(POINT{static_cast<int16_t>(message.LParam & 0xFFFF), static_cast<int16_t>((message.LParam >> 16) & 0xFFFF)});
      message.Result = 0;
      return;
    case WM_MOUSELEAVE:
      if (mouseTracking) {
        mouseState = 0;
        if (tipPoint.x != -1 && ChartHoverTip()) ChartHoverTip()->Hide();
        tipPoint = POINT{-1, -1};
        mouseTracking = 0;
        lastMousePoint = POINT{-1, -1};
        // Nothing that follows the mouse stays behind it: the labels and
        // the cross-hair (an XOR layer, drawn again to go) are taken off.
        DrawCursorLabels(nullptr, true);
        if (cursorMode) {
          DrawCursorLines(nullptr);
          cursorPoint = POINT{-1, -1};
        }
      }
      message.Result = 0;
      return;
    case WM_INDICATOR_CHANGED: {
      // The name lies in the sender's buffer of 16 bytes: never read past it.
      const char *given = reinterpret_cast<const char *>(message.WParam);
      if (given) {
        char name[17] = {};
        std::memcpy(name, given, strnlen(given, 16));
        OnIndicatorRedefined(name);
      }
      return;
    }
    case WM_INDICATOR_PARAMS_CHANGED: OnParamsChanged(message.WParam, message.LParam); return;
    case kPaneMsgChartCommand:
      N5Click(N5);
      break;
    case kPaneMsgChartMenu: {
      const int x = static_cast<int16_t>(message.LParam & 0xFFFF);
      const int y = static_cast<int16_t>((message.LParam >> 16) & 0xFFFF);
      TPopupMenu menu(nullptr);
      menu.AutoPopup = false;
      // The period items shown in a menu of their own, still owned by N1.
      std::vector<TMenuItem *> items;
      while (N1->Count() > 0) {
        items.push_back(N1->Items(0));
        N1->Delete(0);
      }
      for (TMenuItem *i : items) menu.Items()->Add(i);
      menu.Popup(x, y);
      while (menu.Items()->Count() > 0) menu.Items()->Delete(0);
      for (TMenuItem *i : items) N1->Add(i);
      return;
    }
    case WM_ZONE_RANGE:
      // Two packed times as values; one still queued after the dialog
      // closed draws no band.
      if (!ZoneStatDialogOpen()) return;
      rangeSelecting = 0;
      rubberBandDrawn = 0;
      zoneRange[0] = static_cast<uint32_t>(message.WParam);
      zoneRange[1] = static_cast<uint32_t>(message.LParam);
      zoneFirstTime = &zoneRange[0];
      zoneLastTime = &zoneRange[1];
      PaintChart();
      UpdateScreen(true);
      UpdateDataWindow();
      break;
    case WM_AGENT_DATA: OnAgentData(message.WParam, static_cast<int>(message.LParam)); return;
    default: break;
  }
  TDrawView::WndProc(message);
}

void TTechForm::OnAgentData(WPARAM change, int slot) {
  if (change != 0 && change != 100) {
    SetLoadProgress(static_cast<int>(change));
    return;
  }
  loadProgress = 100;
  const bool incremental = change == 0;
  if (slot == tickSlot || (slot == latestTickSlot && tickSlot == -1)) {
    StringGrid1->Invalidate();
    LoadTickList(change == 100);
    StringGrid1->Update();
    DrawQuoteLine(nullptr);
    return;
  }
  if (slot == latestTickSlot) return;
  if (slot == quoteSlot) {
    PaintQuoteBox();
    return;
  }
  if (slot == -1) return;
  // While the grouped bars come from the day agent, its message is the one
  // that loads them.
  if (slot == barSlot && barCache.GroupsDays()) return;
  if (slot == daySlot && !barCache.GroupsDays()) return;
  if (slot == barSlot || slot == daySlot) {
    pendingCalc = pendingCalc || incremental;
    pendingFullCalc = pendingFullCalc || incremental;
    LoadBars(false, false, 2);
    const STKPTR shown(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
    ComputeIndicators(&shown, incremental);
    PaintChart();
    UpdateScreen(true);
    UpdateDataWindow();
    return;
  }
  for (COverlappedStock *o = overlays; o; o = o->next)
    if (o->barSlot == slot) {
      pendingCalc = pendingCalc || incremental;
      pendingFullCalc = pendingFullCalc || incremental;
      LoadBars(false, false, 2);
      const STKPTR key = o->stkptr;
      ComputeIndicators(&key, incremental);
      PaintChart();
      UpdateScreen(true);
      return;
    }
}

void TTechForm::OnParamsChanged(WPARAM from, LPARAM period) {
  if (InArbitrage() || reinterpret_cast<TTechForm *>(from) == this) return;
  if (period != 0 && period != Attr.period) return;
  for (int i = 0; i < PaneCount(); ++i) {
    if (!paneIndex[i]) continue;
    paneIndex[i]->LoadParamValues(Attr.period);
    CalcIndex(paneIndex[i], true, false);
  }
  for (COverlappedStock *o = overlays; o; o = o->next)
    if (o->index) {
      static_cast<CVxIndex *>(o->index)->LoadParamValues(Attr.period);
      CalcOverlay(o, true, false);
    }
  PaintChart();
  UpdateScreen(true);
}
