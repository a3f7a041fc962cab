// The commands on the main window itself: full screen, the tool and status
// bars, the view preferences, colour themes and time zones, the resize and
// the refresh timings (the system menu's opening is MenuHotkeyCaptions.cpp's).

#include "controls/MenuBar.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/ReferMgr.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UtilData.h"
#include "mainwindow/CommandSupport.h"
#include "drawing/LineToolPalette.h"
#include "mainwindow/TMFrame.h"
#include "platform/vcl/Grids.h"
#include "quotelists/TReport.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewFonts.h"

using namespace commands;

namespace {

// Carries out the commands that concern the main window as a whole: full screen, bars, themes,
// reference zone and resizing. The on-off items flip their check mark first and take everything
// else from it: the twin menu item, the panel's visibility and the stored setting, where they have
// one. Both theme handlers set CurrentTheme and then call ApplyTheme, which reloads colours and
// fonts and passes them on to the views. Theme changes and resizing end in new subscriptions,
// since the quote row may show other columns afterwards.
ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

// The window before full screen, kept for the process.
TWindowState fullScreenState = wsNormal;
// Written on entering full screen and read on leaving it. They mean nothing before the first
// entry.
int fullScreenLeft = 0, fullScreenTop = 0, fullScreenWidth = 0, fullScreenHeight = 0;

}  // namespace

// The desktop's task bar is left alone: full screen is this window's own
// placement over the screen.
void TMFrame::MenuItem95Click(TObject *) {
  MenuItem95->Checked = !MenuItem95->Checked;
  FullScreen = MenuItem95->Checked ? 1 : 0;
  if (MenuItem95->Checked) {
    // The state is read before the window is set to normal, and the bounds after it. In the other
    // order a maximised window would have its maximised size saved as the normal one.
    fullScreenState = WindowState();
    SetWindowState(wsNormal);
    fullScreenLeft = Left();
    fullScreenTop = Top();
    fullScreenWidth = Width();
    fullScreenHeight = Height();
    SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetForegroundWindow(Handle());
  } else {
    // Undone in reverse: the normal bounds first, then the state. A window that was maximised thus
    // gets its old normal size back underneath.
    SetBounds(fullScreenLeft, fullScreenTop, fullScreenWidth, fullScreenHeight);
    SetWindowState(fullScreenState);
    SetForegroundWindow(Handle());
    PostMessageA(Handle(), WM_ACTIVATE, 1, 0);
  }
  N4->Checked = MenuItem95->Checked;
}

void TMFrame::MenuItem103Click(TObject *) {
  StatusBarItem->Checked = !StatusBarItem->Checked;
  N6->Checked = StatusBarItem->Checked;
  StatusPanel->SetVisible(StatusBarItem->Checked);
  if (StatusBarItem->Checked) {
    StatusPanel->SetAlign(alBottom);
    // The VCL stacks bottom-aligned controls by their Top. A value beyond any real height puts the
    // status bar below the others when it comes back.
    StatusPanel->SetTop(10000);
  }
  Cfg().WriteInt(4, "Parameter", "StatusBar", StatusBarItem->Checked ? 1 : 0);
}

void TMFrame::MenuItem100Click(TObject *) {
  ToolBarItem->Checked = !ToolBarItem->Checked;
  N5->Checked = ToolBarItem->Checked;
  ToolPanel->SetVisible(ToolBarItem->Checked);
  Cfg().WriteInt(4, "Parameter", "ToolBar", ToolBarItem->Checked ? 1 : 0);
}

void TMFrame::N17Click(TObject *) {
  AutoSavePageItem->Checked = !AutoSavePageItem->Checked;
  Cfg().WriteInt(4, "Parameter", "AutoSavePage", AutoSavePageItem->Checked ? 1 : 0);
}

void TMFrame::MenuItem94Click(TObject *) { TrendFirstItem->Checked = !TrendFirstItem->Checked; }
// The check mark is the preference itself: CycleTrendClick compares it with the chart's tick mode.
// It is not written to the settings here.
void TMFrame::T1Click(TObject *) { TickFirstItem->Checked = !TickFirstItem->Checked; }

void TMFrame::MenuItem109Click(TObject *) { Close(); }
void TMFrame::FormActivate(TObject *) {}

// Order matters: colours and fonts are loaded before the view fonts are rebuilt, and those before
// the views apply their settings. The quote row is then measured before it is laid out and
// repainted last. The parameter is only passed on to RebuildSubscriptions.
void TMFrame::ApplyTheme(bool incremental) {
  LoadThemeColors(CurrentTheme);
  LoadThemeFonts(CurrentTheme);
  RecreateViewFonts();
  if (TMultiViewMain *page = PageOf(*this)) {
    for (int i = 0; i < page->PaneCount(); ++i) page->PaneAt(i)->ApplySettings();
    page->Invalidate();
  } else if (PageWindow) {
    for (int i = PageWindow->PaneCount() - 1; i >= 0; --i)
      if (FrameView *v = PageWindow->Pane(i)) v->ApplySettings();
  }
  if (Panel3) Panel3->Invalidate();
  TDrawGrid *grid = Commands.quoteRowGrid ? Commands.quoteRowGrid() : nullptr;
  if (grid) grid->SetColor(ThemeColors[16]);
  if (Commands.measureQuoteRowCells) Commands.measureQuoteRowCells();
  if (Commands.layoutQuoteRow) Commands.layoutQuoteRow(1);
  RebuildSubscriptions(incremental);
  if (grid && grid->HandleAllocated()) InvalidateRect(grid->Handle(), nullptr, TRUE);
}

void TMFrame::ColorClick(TObject *sender) {
  auto *item = dynamic_cast<TMenuItem *>(sender);
  if (!item) return;
  item->SetChecked(true);
  // Choosing the current theme again ends here and spares the full reload.
  if (item->Tag == CurrentTheme) return;
  CurrentTheme = static_cast<int32_t>(item->Tag);
  ApplyTheme(false);
}

void TMFrame::ToolButton15Click(TObject *) {
  if (ThemeMenu->Count() < 2) return;
  const intptr_t last = ThemeMenu->Items(ThemeMenu->Count() - 1)->Tag;
  // The last item's Tag is taken as the highest theme number. With tags 0 to 4, theme 3 is
  // followed by 4, and 4 by 0.
  const int next = CurrentTheme < last ? CurrentTheme + 1 : 0;
  // Here the theme number serves as a menu position, so items must stand in the order of their
  // tags. The test keeps a number beyond the menu from being used as an index.
  if (next < ThemeMenu->Count()) ThemeMenu->Items(next)->SetChecked(true);
  CurrentTheme = next;
  ApplyTheme(false);
}

void TMFrame::ReferZoneClick(TObject *sender) {
  auto *item = dynamic_cast<TMenuItem *>(sender);
  if (!item) return;
  // Set before the panes are visited, so that what they load and paint already uses the new zone.
  CReferMgr::Instance()->SetCurrent(static_cast<int>(item->Tag));
  item->SetChecked(true);
  TMultiViewMain *page = PageOf(*this);
  if (!page) return;
  for (int i = 0; i < page->PaneCount(); ++i) {
    TMultiViewChild *pane = page->PaneAt(i);
    // Charts load their data again, while for a quote list a repaint of its grid is enough.
    if (IsChart(KindOf(pane))) pane->Reload();
    else if (auto *list = dynamic_cast<TReport *>(pane); list && KindOf(pane) == kViewQuoteList && list->DrawGrid1)
      list->DrawGrid1->Invalidate();
  }
}

void TMFrame::FormResize(TObject *) {
  if (LineToolBox) LineToolBox->SetBounds(Width() - 204, 52, 83);
  TDrawGrid *grid = Commands.quoteRowGrid ? Commands.quoteRowGrid() : nullptr;
  if (grid && grid->Visible()) {
    const int room = Width() - 150;
    const int width = grid->DefaultColWidth();
    // Takes columns away when the row no longer fits, but never below one. At a window width of
    // 1000 the room is 850, so ten columns of 100 become eight. The count is settled before layout
    // and subscriptions use it.
    if (width > 0 && room < width * grid->ColCount()) grid->SetColCount(room / width > 1 ? room / width : 1);
    if (Commands.layoutQuoteRow) Commands.layoutQuoteRow(1);
    RebuildSubscriptions(true);
    if (grid->HandleAllocated()) InvalidateRect(grid->Handle(), nullptr, TRUE);
  } else {
    RebuildSubscriptions(true);
  }
  if (MenuBar && MenuBar->GetHandle()) InvalidateRect(MenuBar->GetHandle(), nullptr, FALSE);
  // Controls not yet created or without a window are skipped. The last argument leaves the
  // background unerased, which limits flicker.
  for (TWinControl *control : {static_cast<TWinControl *>(ToolPanel), static_cast<TWinControl *>(Panel9),
                               static_cast<TWinControl *>(StatusPanel), static_cast<TWinControl *>(QuoteRowPanel)})
    if (control && control->HandleAllocated()) InvalidateRect(control->Handle(), nullptr, FALSE);
}

// Timer1 compares these with its tick count, so they are in seconds. A stored 0 is met at every
// tick; a negative value wraps to a very large number and is practically never reached.
void TMFrame::LoadRefreshTimings() {
  SortTime = static_cast<uint32_t>(Cfg().ReadInt(4, "Parameter", "SortTime", 30));
  PageTime = static_cast<uint32_t>(Cfg().ReadInt(4, "Parameter", "PageTime", 15));
  RefreshTime = static_cast<uint32_t>(Cfg().ReadInt(4, "Parameter", "RefreshTime", 30));
}
