// The intraday chart's small commands: the cursor's jumps to the first and
// last point, the main window's view buttons, the overlay picker, changed
// display options and the average-price basis.
#include "charts/OverlappedStock.h"
#include "marketdata/DetailItems.h"
#include "intraday/TRendForm.h"
#include "intraday/ViewStock.h"
#include "quotelists/SelStockPicker.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinInput.h"
#include "quotelists/TSelStockDlg.h"
#include "views/ViewFrame.h"

#include <cstring>

namespace {

// The centre line: 1 previous close or settlement, 2 middle price, 3 the open.
int CentreLineMode(uint32_t uiFlags) {
  // Bit 0x2 is tested first and wins when both bits are set: 0xA gives 3, 0x8 alone gives 2 and
  // neither gives 1.
  if (uiFlags & 0x2) return 3;
  return (uiFlags & 0x8) ? 2 : 1;
}

// XOR leaves a one wherever the two values differ, so a mask of several bits answers true as soon
// as one of them changed.
bool BitChanged(uint32_t a, uint32_t b, uint32_t bit) { return ((a ^ b) & bit) != 0; }

}  // namespace

// A menu entry chosen in the frame overrides the market's own setting: entry 0 gives 1, entry 1
// gives 2 and later ones 0. Without a frame, or with a negative entry, the market decides, and
// with no market the result is 0.
int GetAveragePriceMode(const _TickData *, const TMarketData *market) {
  CViewFrame *frame = ViewFrame();
  const int menu = frame ? frame->AveragePriceMenu() : -1;
  if (menu < 0) return market ? static_cast<int>(market->GetAvgSet()) : 0;
  return menu == 0 ? 1 : menu == 1 ? 2 : 0;
}

// Reads the same menu as GetAveragePriceMode but never asks the market: a missing frame counts as
// entry -1 and gives Server.
AverageMode TRendForm::GetAverageMode() const {
  CViewFrame *frame = ViewFrame();
  switch (frame ? frame->AveragePriceMenu() : -1) {
    case -1: return AverageMode::Server;
    case 0: return AverageMode::Amount;
    case 1: return AverageMode::PriceTimesVolume;
    default: return AverageMode::Count;
  }
}

// --- the cursor's jumps ---

void TRendForm::CursorToFirst() { CursorToEnd(false); }

void TRendForm::CursorToLast() { CursorToEnd(true); }

// Both modes move the real pointer first, then track the cursor at the same x with the last mouse
// height, and store the index reached.
void TRendForm::CursorToEnd(bool last) {
  if (!crossHairOn) {
    crossHairOn = 1;
    // Zero in both coordinates means that no cross is drawn, so MoveCrossHair will not try to XOR
    // an old one away.
    crossHairX = crossHairY = 0;
  }
  if (Attr.flags & 0xF) {
    if (!tick.pricePoints || !tick.ticks) return;
    const int first = tick.firstTick, end = tick.endTick;
    // This also turns away a firstTick of -1, which other handlers store before a redraw.
    if (first < 0 || end <= first || end > tick.tickCount) return;
    const int index = last ? end - 1 : first;
    // The points are counted from the first visible tick, the ticks from the start of the list.
    // With firstTick 100 and endTick 150, the last jump takes tick 149 and point 49.
    const int point = index - first;
    if (point >= tick.pointCount) return;
    const MinutePoint &p = tick.pricePoints[point];
    MovePointer(p.x, p.y);
    TrackTickCursor(p.x, lastMouseY, &tick.ticks[index], true);
    tick.cursorTick = index;
    return;
  }
  const std::vector<_TickData *> &days = trend.Days();
  if (trend.cursorDay < 0 || trend.cursorDay >= static_cast<int>(days.size())) return;
  const _TickData *day = days[static_cast<size_t>(trend.cursorDay)];
  const MinutePoint *points = day->PricePoints();
  if (!points || (last && day->MinuteCount() < 1)) return;
  const int index = last ? day->MinuteCount() - 1 : 0;
  const MinutePoint &p = points[index];
  MovePointer(p.x, p.y);
  TrackTrendCursor(p.x, lastMouseY, &p, day->isHistory != 0);
  // TrendCursorKey continues from this minute, so it must match the point just shown.
  trend.cursorMinute = index;
}

// --- the main window ---

void TRendForm::UpdateCycleButtons() {
  TDrawView::UpdateCycleButtons();  // the view buttons up, the periods released
  // Comes after the base call, which would otherwise release the button pressed here.
  if (CViewFrame *frame = ViewFrame()) frame->PressViewButton((Attr.flags & ModeTickChart) ? 2 : 1);
}

void TRendForm::N13Click(TObject *) {
  // One picker at a time, whichever view opened it.
  if (OpenSelStockDlg) return;
  TSelStockDlg picker(this, TSelStockDlg::kIntradayOverlay, Attr.currentBlock);
  picker.SelectInstrument(ViewStock(Attr));
  // Cancelling, or closing without a choice, leaves the axis mode and the overlays as they were.
  if (RunModal(picker) != mrOk || !picker.HasChosen()) return;
  // The axis mode is set before the overlay is added. A missing radio button counts as absolute.
  OverlayAxisAbsolute = !(picker.RadioRelative && picker.RadioRelative->Checked());
  AddOverlay(picker.Chosen(), true);
}

// --- changed display options ---

bool TRendForm::ApplyViewAttributes() {
  // Old flags and items are copied before the loads overwrite them. The steps below compare old
  // with new and refresh the parts that depend on a change.
  const uint32_t oldFlags = Attr.uiFlags;
  uint8_t oldItems[sizeof Attr.infoItems];
  std::memcpy(oldItems, Attr.infoItems, sizeof oldItems);
  Attr.LoadUiFlags();
  LoadDetailItems(ViewStock(Attr), reinterpret_cast<uint8_t *>(Attr.infoItems), 0);
  const uint32_t flags = Attr.uiFlags;

  // Compared with the panel's actual side, not with the old flag, so a panel on the wrong side is
  // moved even when bit 0x4 has not changed.
  const TAlign side = (flags & 0x4) ? alLeft : alRight;
  if (Panel1->Align() != side) Panel1->SetAlign(side);
  if (BitChanged(oldFlags, flags, 0x4)) {
    chartArea = {};
    FormResize(this);
  }
  const bool centreChanged = CentreLineMode(oldFlags) != CentreLineMode(flags);
  // The bit has the inverse sense: set, it hides the average. The field must be updated before the
  // redraw that follows.
  if (BitChanged(oldFlags, flags, 0x400)) tick.showAverage = (flags & 0x400) ? 0 : 1;
  if (centreChanged || BitChanged(oldFlags, flags, 0x400 | 0x1000 | 0x2000)) Redraw(false);
  if (centreChanged) PriceVolume->Invalidate();
  if (std::memcmp(oldItems, Attr.infoItems, sizeof oldItems) != 0) {
    PaintQuoteBox();
    PriceVolume->Invalidate();
  }
  if (BitChanged(oldFlags, flags, 0x1)) {
    // A reload ends browsing; while this is set, FormKeyDown leaves the paging, Home and End keys
    // alone on the chart.
    tickListBrowsing = false;
    LoadTickList(true);
    StringGrid1->Invalidate();
    StringGrid1->Update();
    PriceVolume->Invalidate();
  }
  // Only this bit asks for the redraw with true and passes on its result. The lighter refreshes
  // above still end in false.
  if (BitChanged(oldFlags, flags, 0x4000)) return Redraw(true);
  return false;
}
