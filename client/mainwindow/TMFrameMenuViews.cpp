// The tool buttons and menu items that act on the active view: the chart
// buttons, the window contents, font size, going back, data refresh,
// printing, periods, the quote columns, linking and the two refreshes of
// the display options.
#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "platform/win/WinInput.h"
#include "quotelists/TReport.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneContent.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewMessages.h"

using namespace commands;

namespace {

// Turns tool buttons and menu items into actions on the active view. Handlers look up the current
// page and its active pane at each click and do nothing when the pane's kind does not fit. Content
// is changed in two ways: ShowInChart picks the pane at once and returns the view, while
// PostContent leaves the switch to the page by a posted message. Linking and the two refresh
// methods at the end walk all panes of the page instead of the active one.
ChartMenuCommands *ChartMenuOf(TMultiViewChild *view) { return dynamic_cast<ChartMenuCommands *>(view); }

// The active view's instrument shown in a chart of the kind: a linked chart
// found on the page is told and left where it is, else the active pane
// switches. The chart shown and whether it is new.
TMultiViewChild *ShowInChart(TMultiViewMain &page, TMultiViewChild *active, int16_t kind, bool *isNew) {
  // The attributes are built in layers: a base, then the defaults of the wanted kind, then the
  // instrument of the active view. The instrument is taken before any pane is switched, while the
  // active view still shows it.
  ShowAttributes show{};
  show.attr = VIEW_ATTR_15();
  SetDefaultViewAttr(kind, show.attr);
  TakeInstrument(active, show);
  TMultiViewChild *found = page.FindViewByKind(kind, false);
  *isNew = found == nullptr;
  return ShowInFoundOrActive(page, found, show, false);
}

// The pane travels as a pointer in lParam and the page handles the message after the click is
// done. Testing HandleAllocated first matters because asking a VCL control for its Handle would
// create the window.
void PostContent(TMultiViewMain *page, TMultiViewChild *active, UINT message) {
  if (page && active && page->HandleAllocated())
    PostMessageA(page->Handle(), message, 0, reinterpret_cast<LPARAM>(active));
}

}  // namespace

void TMFrame::ToolButton3Click(TObject *) {
  TMultiViewMain *page = PageOf(*this);
  TMultiViewChild *active = ActiveView(page);
  const int kind = KindOf(active);
  // A K-line chart is not among these kinds, so the button does nothing when one is already
  // active.
  if (kind != kViewIntraday && kind != kViewQuoteList && kind != kViewCompanyInfo && kind != kViewOptionBoard) return;
  bool isNew = false;
  ShowInChart(*page, active, kViewKLine, &isNew);
}

// On an intraday chart this only leads back from tick mode. From the other accepted kinds it opens
// the intraday chart and then brings its tick mode into line with the menu's preference.
void TMFrame::CycleTrendClick(TObject *) {
  TMultiViewMain *page = PageOf(*this);
  TMultiViewChild *active = ActiveView(page);
  const int kind = KindOf(active);
  if (kind == kViewIntraday) {
    // The call is a toggle, so the mode is tested first: a chart without ticks would otherwise be
    // switched into them.
    if (TickMode(active))
      if (auto *chart = dynamic_cast<CChartPane *>(active)) chart->ToggleTickMode();
    return;
  }
  if (kind != kViewKLine && kind != kViewQuoteList && kind != kViewCompanyInfo && kind != kViewOptionBoard) return;
  bool isNew = false;
  TMultiViewChild *shown = ShowInChart(*page, active, kViewIntraday, &isNew);
  // This button applies the tick preference both ways, to a new view too.
  if (KindOf(shown) != kViewIntraday) return;
  // Toggled only when preference and chart differ. Checked with a plain chart turns ticks on,
  // unchecked with a tick chart turns them off, and equal states are left alone.
  if (TickFirstItem->Checked != TickMode(shown))
    if (auto *chart = dynamic_cast<CChartPane *>(shown)) chart->ToggleTickMode();
}

// This item and the three content items below differ only in the message they post. Without a page
// or an active view, PostContent drops the request.
void TMFrame::N14Click(TObject *) {
  TMultiViewMain *page = PageOf(*this);
  PostContent(page, ActiveView(page), kPaneMsgShowQuoteList);
}
void TMFrame::CycleReportClick(TObject *sender) { N14Click(sender); }
void TMFrame::TICK1Click(TObject *) {
  TMultiViewMain *page = PageOf(*this);
  PostContent(page, ActiveView(page), kPaneMsgShowTickChart);
}
void TMFrame::N15Click(TObject *) {
  TMultiViewMain *page = PageOf(*this);
  PostContent(page, ActiveView(page), kPaneMsgShowIntraday);
}
void TMFrame::N16Click(TObject *) {
  TMultiViewMain *page = PageOf(*this);
  PostContent(page, ActiveView(page), kPaneMsgShowKLine);
}

namespace {

// "放大" and "缩小": the intraday chart zooms on the Up and Down keys.
void FontStep(TMultiViewChild *active, int step) {
  if (!active) return;
  if (KindOf(active) == kViewIntraday) {
    // The key enters the system's input and so reaches whichever window has the focus, not
    // necessarily the view passed in. The extended flag marks the separate arrow keys as opposed
    // to those of the number pad.
    keybd_event(step > 0 ? VK_UP : VK_DOWN, 0, KEYEVENTF_EXTENDEDKEY, 0);
    return;
  }
  // Other kinds receive the step itself, +1 for larger and -1 for smaller, and apply it on their
  // own.
  active->Notify(15, STKPTR(0, 0, 0), step, 0);
}

}  // namespace

void TMFrame::ToolButton6Click(TObject *) { FontStep(ActiveView(PageOf(*this)), 1); }
void TMFrame::ToolButton7Click(TObject *) { FontStep(ActiveView(PageOf(*this)), -1); }

void TMFrame::ToolButton1Click(TObject *) {
  TMultiViewChild *active = ActiveView(PageOf(*this));
  if (!active) return;
  TWinControl *focused = active->ActiveControl();
  // Escape goes to the focused control inside the pane if that has a window, else to the pane, so
  // the control with the focus gets the first chance to act on it. With neither window, nothing is
  // posted.
  HWND target = focused && focused->HandleAllocated() ? focused->Handle()
                : active->HandleAllocated()            ? active->Handle()
                                                       : nullptr;
  if (target) PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
}

void TMFrame::ToolButton5Click(TObject *) { ExecCommand(44); }
void TMFrame::ToolButton14Click(TObject *) { ExecCommand(46); }
void TMFrame::ToolButton9Click(TObject *sender) { N22Click(sender); }

void TMFrame::N22Click(TObject *) {
  TMultiViewChild *active = ActiveView(PageOf(*this));
  if (!IsChart(KindOf(active))) return;
  // The kind alone does not prove the interface: the cast gives null for a pane that lacks
  // ChartMenuCommands, and the click is then ignored.
  if (ChartMenuCommands *chart = ChartMenuOf(active)) chart->RefreshData();
}

void TMFrame::MenuItem90Click(TObject *) {
  if (TMultiViewChild *active = ActiveView(PageOf(*this))) active->Print();
}

void TMFrame::MenuItem119Click(TObject *sender) {
  auto *item = dynamic_cast<TMenuItem *>(sender);
  TMultiViewChild *active = ActiveView(PageOf(*this));
  // The period is changed only on an active K-line chart. CycleClick has no such test and passes
  // its period to OpenChartPeriod whatever view is active.
  if (!item || KindOf(active) != kViewKLine) return;
  if (ChartCommands *chart = ChartOf(active)) chart->ChangePeriod(static_cast<int>(item->Tag));
}

void TMFrame::CycleClick(TObject *sender) {
  // Casting to TComponent, where Tag is declared, lets menu items and tool buttons share this
  // handler.
  auto *component = dynamic_cast<TComponent *>(sender);
  if (component) OpenChartPeriod(static_cast<int>(component->Tag));
}

void TMFrame::MenuItem145Click(TObject *) {
  TMultiViewChild *active = ActiveView(PageOf(*this));
  if (KindOf(active) != kViewQuoteList) return;
  if (auto *list = dynamic_cast<TReport *>(active)) list->N10Click(list);
}

// The check mark is the master state and is copied to the panes of the current page. Without a
// page only the mark changes.
void TMFrame::N11Click(TObject *) {
  N11->Checked = !N11->Checked;
  TMultiViewMain *page = PageOf(*this);
  if (!page) return;
  for (int i = 0; i < page->PaneCount(); ++i) {
    TMultiViewChild *pane = page->PaneAt(i);
    pane->Linked = N11->Checked;
    // Linking is kept twice, in the view and in its data record. Both must be set together, and a
    // pane may have no record.
    if (pane->Data) pane->Data->linked = N11->Checked ? 1 : 0;
  }
}

void TMFrame::RefreshChartViews() {
  TMultiViewMain *page = PageOf(*this);
  if (!page) return;
  for (int i = 0; i < page->PaneCount(); ++i) {
    TMultiViewChild *pane = page->PaneAt(i);
    if (!IsChart(KindOf(pane))) continue;
    if (ChartMenuCommands *chart = ChartMenuOf(pane)) chart->RefreshQuoteBox();
  }
}

// Quote lists and option boards read their settings anew. Charts are passed over here, as
// RefreshChartViews serves them.
void TMFrame::RefreshQuoteLists() {
  TMultiViewMain *page = PageOf(*this);
  if (!page) return;
  for (int i = 0; i < page->PaneCount(); ++i) {
    TMultiViewChild *pane = page->PaneAt(i);
    const int kind = KindOf(pane);
    if (kind == kViewQuoteList || kind == kViewOptionBoard) pane->ApplySettings();
  }
}
