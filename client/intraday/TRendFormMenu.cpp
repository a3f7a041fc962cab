// The intraday chart's additions to the charts' context menu: history
// recall, the overlay command's caption, the properties, the tick zoom, the
// page grids' menu and the reload after the market tables came again.
#include <cstring>

#include "charts/OverlappedStock.h"
#include "intraday/TRendForm.h"
#include "intraday/ViewStock.h"
#include "views/FrameMessages.h"
#include "controls/MenuItems.h"
#include "marketdata/DataAgent.h"
#include "marketdata/StockLookup.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "foundation/HotKeyText.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "views/ViewFrame.h"

namespace {

constexpr int kKeyOverlay = 66;

}  // namespace

// The recall entries share one handler and differ by the last argument: C1 gets 0, the nine
// RecallItems get 1 to 9 and D1 gets 10. H1 has to exist first, since it is the parent of all of
// them.
void TRendForm::BuildRecallMenu() {
  auto recall = [this](TObject *s) { HistoryRecall(s); };
  TMenuItem *root = PopupMenu1->Items();
  N13->OnClick = [this](TObject *s) { N13Click(s); };
  H1 = AddNamedMenuItem(this, root, "H1", "历史回忆(&H)");
  C1 = AddNamedMenuItem(this, H1, "C1", "当日走势(&1)", recall, 0);
  static const char *const kNames[9] = {"N21", "N31", "N41", "N551", "N661", "N771", "N881", "N991", "N101"};
  static const char *const kCaptions[9] = {"最近2日(&2)", "最近3日(&3)", "最近4日(&4)", "最近5日(&5)",  "最近6日(&6)",
                                           "最近7日(&7)", "最近8日(&8)", "最近9日(&9)", "最近10日(&0)"};
  // The number passed is one less than the days in the caption: i = 3 creates N551, "最近5日", with
  // 4.
  for (int i = 0; i < 9; ++i) RecallItems[i] = AddNamedMenuItem(this, H1, kNames[i], kCaptions[i], recall, i + 1);
  D1 = AddNamedMenuItem(this, H1, "D1", "选择日期(&D)", recall, 10);
  NProperty->OnClick = [this](TObject *s) { NPropertyClick(s); };
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
  auto gridDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { DrawGrid2MouseDown(s, b, sh, x, y); };
  DrawGrid2->OnMouseDown = gridDown;
  DrawGrid3->OnMouseDown = gridDown;
  UpdateHotKeyCaptions();
}

void TRendForm::PopupMenu1Popup(TObject *sender) {
  TDrawView::PopupMenu1Popup(sender);
  // The base handler has already run, so these settings have the last word. The recall submenu is
  // offered only when no mode flag at all is set.
  H1->Visible = Attr.flags == 0;
  if (Attr.flags & (ModeDetailPage | ModeDistributionPage)) {
    Minfm->Visible = true;
    Tickfm->Visible = true;
  } else if (Attr.flags & ModeTickChart) {
    Tickfm->Visible = false;
  } else {
    Minfm->Visible = false;
  }
}

// The caption is rebuilt from the key text, so this has to run again whenever the key assignment
// changes.
void TRendForm::UpdateHotKeyCaptions() {
  N13->Caption = CaptionWithHotKey("商品叠加      %s", kKeyOverlay);
  TDrawView::UpdateHotKeyCaptions();
}

void TRendForm::SetTickZoom(int level) {
  tick.zoom = TickZoomFromLevel(level);
  Redraw(true);
}

void TRendForm::RestoreBlockNames() {
  TDrawView::RestoreBlockNames();
  const STKPTR key = ViewStock(Attr);
  // The instrument is looked up again by its code, because its index may differ in the reloaded
  // table. If the code is not found, the old index stays.
  if (const STKINFO *found = FindStockByCode(stockCode, key.market)) Attr.stock.index = STKPTR(found).index;
  // -1 means no fixed start: TrackTickCursor reads it as the last screenful of ticks.
  tick.firstTick = -1;
  SubscribeSeries(0);
  trend.KeepTodayOnly();
  if (!trend.Days().empty()) trend.Days().back()->isHistory = 0;
  if (quoteSlot != -1) TakeTodayMinutes(false);
  int slot = 0;
  // The slot number runs apart from the list position. With overlays A (trendSlot -1), B and C, B
  // fills slot 0 and C slot 1.
  for (const COverlappedStock *o = HasOverlays() ? overlays : nullptr; o && slot < kMaxIntradayOverlays; o = o->next) {
    if (o->trendSlot == -1) continue;
    int count = 0;
    const auto *records = reinterpret_cast<const TRENDDATA *>(GetDataAgentData(o->trendSlot, count));
    // Without records the count is forced to 0, so a slot is still handed over, but with no
    // minutes in it.
    trend.SetOverlayMinutes(records, records ? count : 0, o->stkptr, slot);
    DataAgentChangedSince(o->trendSlot, overlayRevision_[slot]);
    ++slot;  // only the subscribed overlays count here
  }
  Redraw(true);
  PaintQuoteBox();
  PriceVolume->Invalidate();
}

void TRendForm::NPropertyClick(TObject *) {
  TQuoteOptionDlg dialog(this);
  dialog.Instrument = ViewStock(Attr);
  dialog.SelectPage(TQuoteOptionDlg::kChartsPage);
  dialog.ShowPageList(false, kViewIntraday);
  dialog.LoadSettings(0);
  // Only OK refreshes the views. SendMessageA waits until the main window has handled the message,
  // while the dialog object still exists.
  if (RunModal(dialog) == mrOk)
    if (HWND main = MainWindow()) SendMessageA(main, WM_REFRESH_ALL_VIEWS, 0, 0);
}

// Both grids are bound to this handler, so the sender decides whose client coordinates are
// converted; Popup is given screen coordinates.
void TRendForm::DrawGrid2MouseDown(TObject *sender, TMouseButton button, TShiftState, int x, int y) {
  Activate();
  if (button != mbRight) return;
  const auto *grid = static_cast<TControl *>(sender);
  const POINT at = grid->ClientToScreen(POINT{x, y});
  PopupMenu1->Popup(at.x, at.y);
}
