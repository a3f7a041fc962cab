// The analysis menu's chart items: what its opening shows and checks of the
// active K-line chart, the overlay and value axes, the reversal submenu and
// the intraday chart's history recall.
#include "views/TIndexManagerDlg.h"
#include "indicators/VxIndexManager.h"
#include "foundation/EAutoLock.h"
#include "mainwindow/CommandSupport.h"
#include "controls/MenuItems.h"
#include "mainwindow/TMFrame.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "netclient/LoginHost.h"
#include "views/ViewCommands.h"

using namespace commands;

namespace {

// Keeps the analysis menu and the active chart in step. Most items are built at run time and share
// handlers that tell them apart by Tag. When a menu opens, the chart's state is read and decides
// which items show and which are checked; a click goes the other way, as a command to the chart.
// Both ways look up the active pane anew each time, and without a suitable chart a command does
// nothing.
TMultiViewChild *Active(TMFrame &frame) { return ActiveView(PageOf(frame)); }

ChartCommands *ActiveKLine(TMFrame &frame) {
  TMultiViewChild *active = Active(frame);
  return KindOf(active) == kViewKLine ? ChartOf(active) : nullptr;
}

// What the analysis menu shows of the active K-line chart; false without one.
bool KLineMenuState(TMFrame &frame, ChartMenuState &state) {
  TMultiViewChild *active = Active(frame);
  if (KindOf(active) != kViewKLine) return false;
  auto *chart = dynamic_cast<ChartMenuCommands *>(active);
  // Also false when the view does not offer the menu interface or declines to give its state.
  return chart && chart->GetMenuState(state);
}

}  // namespace

void TMFrame::BuildAnalysisItems() {
  for (TMenuItem *item : {N40, N42, N43}) item->RadioItem = true;
  D2 = AddMenuItem(this, MenuItem117, "叠加坐标(&D)");
  R1 = AddMenuItem(this, D2, "相对坐标(&R)");
  R2 = AddMenuItem(this, D2, "绝对坐标(&A)");
  // R1 keeps the default Tag of 0, so R1Click reads 1 as absolute and anything else as relative.
  // The value axes below use 0, 1 and 2 in the same way.
  R2->Tag = 1;
  V1 = AddMenuItem(this, MenuItem117, "数值坐标(&V)");
  P1 = AddMenuItem(this, MenuItem117, "百分比坐标(&P)");
  P1->Tag = 1;
  L2 = AddMenuItem(this, MenuItem117, "对数坐标(&L)");
  L2->Tag = 2;
  for (TMenuItem *item : {R1, R2, V1, P1, L2}) {
    item->RadioItem = true;
    item->OnClick = [this](TObject *s) {
      if (s == R1 || s == R2)
        R1Click(s);
      else
        V1Click(s);
    };
  }
  V1->Checked = true;
  H1 = AddMenuItem(this, MenuItem117, "历史回忆(&H)");
  static const char *const captions[11] = {"当日走势(&1)", "最近2日(&2)", "最近3日(&3)", "最近4日(&4)",
                                           "最近5日(&5)",  "最近6日(&6)", "最近7日(&7)", "最近8日(&8)",
                                           "最近9日(&9)",  "最近10日(&0)", "选择日期(&D)"};
  // The Tag is what HistoryRecall hands to the chart: 0 is the current day, 1 the last 2 days, 9
  // the last 10 days, and 10 lets the user choose a date.
  for (int tag = 0; tag < 11; ++tag) {
    recallItems[tag] = AddMenuItem(this, H1, captions[tag]);
    recallItems[tag]->Tag = tag;
    recallItems[tag]->OnClick = [this](TObject *s) { HistoryRecall(s); };
  }
  G1->OnClick = [this](TObject *s) { G1Click(s); };
  N78 = AddMenuItem(this, N70, "指标管理      Ctrl+F");
  N78->OnClick = [this](TObject *s) { N78Click(s); };
  N81->OnClick = [this](TObject *s) { N81Click(s); };
}

// Hot keys are suspended for exactly as long as the dialog runs.
int TMFrame::RunModalDialog(TForm &dialog) {
  HotKeysSuspended = 1;
  const int result = ShowModalFlagged(&dialog);
  HotKeysSuspended = 0;
  return result;
}

void TMFrame::N81Click(TObject *) {
  // The library's background save waits while the manager is open.
  EAutoLock hold(&IndexManager.lock);
  // Declared after the lock, so it is destroyed first and the lock still covers its destructor.
  TIndexManagerDlg dialog(this, false);
  RunModalDialog(dialog);
}

void TMFrame::N78Click(TObject *sender) {
  // Switches to the K-line chart only if another view is active; the manager opens in either case.
  if (KindOf(Active(*this)) != kViewKLine) ToolButton3Click(ToolButton3);
  N81Click(sender);
}

// Brings the menu up to date just before it shows. The state may be used only when a K-line chart
// delivered it, so each later test asks kline first.
void TMFrame::MenuItem117Click(TObject *) {
  ChartMenuState state;
  const bool kline = KLineMenuState(*this, state);
  W1->Visible = false;
  if (kline) {
    W1->Visible = state.stockMarket;
    // An adjustment that is neither forward nor backward falls to N40. These are radio items, so
    // checking one clears the others of its group.
    TMenuItem *adjust = state.adjust == ChartAdjust::Forward    ? N42
                        : state.adjust == ChartAdjust::Backward ? N43
                                                                : N40;
    adjust->SetChecked(true);
    // The chart's own menu may have changed the axis since.
    TMenuItem *axis = state.axis == ChartAxis::Percent ? P1 : state.axis == ChartAxis::Log ? L2 : V1;
    axis->SetChecked(true);
  }
  const bool overlays = kline && state.overlayCount > 0;
  D2->Visible = overlays;
  if (overlays) (state.overlayRelative ? R1 : R2)->SetChecked(true);
  // Hidden only for a K-line chart without overlays. With 2 overlays both D2 and P1 show; without
  // a K-line chart D2 is hidden and P1 shows.
  P1->Visible = !(kline && state.overlayCount == 0);
  RebuildIndicatorMenu(AnalysisIndicatorMenu);
}

void TMFrame::R1Click(TObject *sender) {
  ChartCommands *chart = ActiveKLine(*this);
  if (!chart) return;
  const auto *item = static_cast<TMenuItem *>(sender);
  chart->RunCommand(item && item->Tag == 1 ? ChartCommand::OverlayAxisAbsolute : ChartCommand::OverlayAxisRelative);
}

void TMFrame::V1Click(TObject *sender) {
  ChartCommands *chart = ActiveKLine(*this);
  if (!chart) return;
  const auto *item = static_cast<TMenuItem *>(sender);
  const int tag = item ? static_cast<int>(item->Tag) : 0;
  // Tag 1 is percent and 2 logarithmic; 0 or a missing sender gives the value axis. The mark is
  // set here as well, without waiting for the next opening.
  chart->RunCommand(tag == 1 ? ChartCommand::PercentAxis : tag == 2 ? ChartCommand::LogAxis : ChartCommand::ValueAxis);
  (tag == 1 ? P1 : tag == 2 ? L2 : V1)->SetChecked(true);
}

// Refreshes the two reversal marks from the chart; without a K-line chart they stay as they were.
void TMFrame::G1Click(TObject *) {
  ChartMenuState state;
  if (!KLineMenuState(*this, state)) return;
  CtrlR1->Checked = state.axisReversed;
  S2->Checked = state.subChartsReversed;
}

// The intraday chart first, given half a second to come.
void TMFrame::HistoryRecall(TObject *sender) {
  if (KindOf(Active(*this)) != kViewIntraday) {
    CycleTrendClick(CycleTrend);
    LetNewViewLoad();
  }
  // Asked again because the click above may have put a new view in place. If the intraday chart
  // has not come by now, the recall is dropped.
  TMultiViewChild *active = Active(*this);
  if (KindOf(active) != kViewIntraday) return;
  auto *chart = dynamic_cast<ChartMenuCommands *>(active);
  const auto *item = static_cast<TMenuItem *>(sender);
  if (chart) chart->HistoryRecall(item ? static_cast<int>(item->Tag) : 0);
}
