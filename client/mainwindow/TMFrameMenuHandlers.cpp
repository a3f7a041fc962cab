// The view and window items of the menus: news, background, the exchange
// information, the pane's zoom, split, close and option board, the about
// box, the tools menu's opening and the forwarders to the active chart; and
// the binding of every handler of TMFrameMenuHandlers*.cpp to its item.
#include "foundation/ConfigureMgr.h"
#include "mainwindow/CommandSupport.h"
#include "controls/MenuItems.h"
#include "mainwindow/TMFrame.h"
#include "quotelists/TReport.h"
#include "views/TMVCmdBox.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewMessages.h"

using namespace commands;

namespace {

// The pane's message to its page window, the pane as the long parameter.
void PostToPage(TMFrame &frame, UINT message) {
  TMultiViewMain *page = PageOf(frame);
  TMultiViewChild *active = ActiveView(page);
  // Posted, not sent, so the menu click has returned before the page closes or splits the pane.
  // With no page, no active pane or no window yet, the command does nothing.
  if (page && active && page->HandleAllocated())
    PostMessageA(page->Handle(), message, 0, reinterpret_cast<LPARAM>(active));
}

// The active view's chart operations when it is of the kind (0: either chart).
ChartCommands *ActiveChart(TMFrame &frame, int kind) {
  TMultiViewChild *active = ActiveView(PageOf(frame));
  const int k = KindOf(active);
  // A kind other than 0 must match exactly: asking for the K-line while an intraday chart is
  // active gives null. Kind 0 accepts whatever IsChart accepts.
  if (kind ? k != kind : !IsChart(k)) return nullptr;
  return ChartOf(active);
}

}  // namespace

// Runs after BuildCommandMenus, since N54 is created there and only bound here. The menus used as
// parents, such as AlarmMenu, N70 and G1, must exist as well.
void TMFrame::BindMenuHandlers() {
  // The item's type is left open because both menu items and tool buttons are bound through it.
  // The frame is passed in, as the lambda itself captures nothing.
  auto bind = [](auto *item, void (TMFrame::*handler)(TObject *), TMFrame *self) {
    item->OnClick = [self, handler](TObject *s) { (self->*handler)(s); };
  };
  // The items no other builder made.
  N58 = AddMenuItem(this, SysMenu, "横切(&H)");
  N59 = AddMenuItem(this, SysMenu, "竖切(&V)");
  T5 = AddMenuItem(this, ViewMenu, "期权报价(&O)");
  N52 = AddMenuItem(this, ViewMenu, "系统消息(&S)");
  N67 = AddMenuItem(this, ToolsMenu, "颜色字体(&T)");
  N30 = AddMenuItem(this, ToolsMenu, "我的目录(&D)");
  L1 = AddMenuItem(this, AlarmMenu, "预警列表(&L)");
  // This item and the next are kept in locals, as they are needed only until their handlers are
  // bound below.
  TMenuItem *overlay = AddMenuItem(this, N70, "商品叠加      Ctrl+O");
  TMenuItem *arbitrage = AddMenuItem(this, N70, "套利分析      Ctrl+A");
  MenuItem127 = AddMenuItem(this, MenuItem117, "指标参数(&P)");
  R3 = AddMenuItem(this, MenuItem117, "参考线(&R)");
  Q2 = AddMenuItem(this, MenuItem117, "区间统计(&Q)");
  S2 = AddMenuItem(this, G1, "反转副图(&S)");
  N75 = AddMenuItem(this, N70, "价量分布(&V)");

  bind(NewsItem, &TMFrame::N26Click, this);
  bind(BGInfoItem, &TMFrame::F101Click, this);
  bind(N161, &TMFrame::N161Click, this);
  bind(N44, &TMFrame::N44Click, this);
  bind(N45, &TMFrame::N45Click, this);
  bind(N54, &TMFrame::N54Click, this);
  bind(N57, &TMFrame::N57Click, this);
  bind(N58, &TMFrame::N58Click, this);
  bind(N59, &TMFrame::N59Click, this);
  bind(T5, &TMFrame::T5Click, this);
  // Bound to the menu itself, so the handler runs when the menu opens and not for one of its
  // commands.
  bind(ToolsMenu, &TMFrame::MenuItem143Click, this);
  // One handler serves the three price-adjustment items and tells them apart by comparing the
  // sender.
  for (TMenuItem *item : {N40, N42, N43}) bind(item, &TMFrame::N40Click, this);
  bind(N65, &TMFrame::N65Click, this);
  bind(A1, &TMFrame::A1Click, this);
  bind(CtrlR1, &TMFrame::CtrlR1Click, this);
  bind(overlay, &TMFrame::N76Click, this);
  bind(arbitrage, &TMFrame::N77Click, this);
  bind(ReportGriddingItem, &TMFrame::N51Click, this);
  bind(MenuItem127, &TMFrame::MenuItem127Click, this);
  bind(R3, &TMFrame::R3Click, this);
  bind(Q2, &TMFrame::Q2Click, this);
  bind(S2, &TMFrame::S2Click, this);
  bind(N75, &TMFrame::N75Click, this);
  bind(N52, &TMFrame::N52Click, this);
  bind(S1, &TMFrame::S1Click, this);
  bind(L1, &TMFrame::L1Click, this);
  bind(AlarmSwitch, &TMFrame::O1Click, this);
  bind(OnlineServiceItem, &TMFrame::N64Click, this);
  bind(N67, &TMFrame::N67Click, this);
  bind(N30, &TMFrame::N30Click, this);
  // Unlike the menu items above, these two buttons may be absent.
  if (ToolButton19) bind(ToolButton19, &TMFrame::ToolButton19Click, this);
  if (ToolButton18) bind(ToolButton18, &TMFrame::ToolButton18Click, this);
  BuildAnalysisItems();
  // Filled only when still empty, so a hook that was set earlier is kept.
  if (!Commands.alertSettings) Commands.alertSettings = [this] { S1Click(S1); };
}

void TMFrame::N26Click(TObject *sender) { ToolButton5Click(sender); }
void TMFrame::F101Click(TObject *) { ExecCommand(46); }
void TMFrame::N161Click(TObject *) { ExecCommand(49); }
void TMFrame::N44Click(TObject *) { ShowExchangeInfo(0); }
void TMFrame::N45Click(TObject *) { ShowExchangeInfo(2, 2); }

// A press at (0, 0) of the active pane's command strip: its zoom button.
void TMFrame::N54Click(TObject *) {
  TMultiViewChild *active = ActiveView(PageOf(*this));
  // The item does nothing when there is no active pane, the pane has no command strip, or the
  // strip has no window yet.
  if (active && active->CmdBox() && active->CmdBox()->GetHandle())
    PostMessageA(active->CmdBox()->GetHandle(), WM_LBUTTONDOWN, 0, 0);
}

void TMFrame::N57Click(TObject *) { PostToPage(*this, kPaneMsgClose); }
void TMFrame::N58Click(TObject *) { PostToPage(*this, kPaneMsgSplitHorizontal); }
void TMFrame::N59Click(TObject *) { PostToPage(*this, kPaneMsgSplitVertical); }
void TMFrame::T5Click(TObject *) { PostToPage(*this, kPaneMsgShowOptionBoard); }
void TMFrame::N72Click(TObject *sender) { AboutClick(sender); }

void TMFrame::MenuItem143Click(TObject *) {
  // Worked out anew at each opening, because the quote columns apply only while a quote list is
  // the active view.
  MenuItem145->Visible = KindOf(ActiveView(PageOf(*this))) == kViewQuoteList;
}

void TMFrame::N40Click(TObject *sender) {
  ChartCommands *chart = ActiveChart(*this, kViewKLine);
  if (!chart) return;
  // Whatever is neither N42 nor N43 means no adjustment. That covers N40, and also a call with
  // another sender or none.
  const ChartAdjust adjust =
      sender == N42 ? ChartAdjust::Forward : sender == N43 ? ChartAdjust::Backward : ChartAdjust::None;
  chart->SelectAdjust(adjust);
}

void TMFrame::N65Click(TObject *) {
  // Kind 0: an overlay is accepted by either kind of chart, whereas the commands below ask for the
  // K-line chart.
  if (ChartCommands *chart = ActiveChart(*this, 0)) chart->RunCommand(ChartCommand::Overlay);
}

void TMFrame::A1Click(TObject *) {
  if (ChartCommands *chart = ActiveChart(*this, kViewKLine)) chart->RunCommand(ChartCommand::Arbitrage);
}

void TMFrame::CtrlR1Click(TObject *) {
  if (ChartCommands *chart = ActiveChart(*this, kViewKLine)) chart->RunCommand(ChartCommand::ReverseAxis);
}

void TMFrame::N76Click(TObject *sender) {
  // Switches to the K-line chart only when no chart is active, so an intraday chart stays and
  // receives the overlay itself.
  if (!IsChart(KindOf(ActiveView(PageOf(*this))))) ToolButton3Click(ToolButton3);
  // N65Click looks up the active view afresh, so it works on the chart just opened and does
  // nothing if none came.
  N65Click(sender);
}

void TMFrame::N77Click(TObject *sender) {
  // Stricter than the overlay: arbitrage runs only on a K-line chart, so an active intraday chart
  // is replaced too.
  if (KindOf(ActiveView(PageOf(*this))) != kViewKLine) ToolButton3Click(ToolButton3);
  A1Click(sender);
}

void TMFrame::MenuItem127Click(TObject *) {
  // Like the three handlers below, silently does nothing when the active view is not a K-line
  // chart.
  if (ChartCommands *chart = ActiveChart(*this, kViewKLine)) chart->RunCommand(ChartCommand::IndicatorParameters);
}

void TMFrame::R3Click(TObject *) {
  if (ChartCommands *chart = ActiveChart(*this, kViewKLine)) chart->RunCommand(ChartCommand::ReferenceLines);
}

void TMFrame::Q2Click(TObject *) {
  if (ChartCommands *chart = ActiveChart(*this, kViewKLine)) chart->RunCommand(ChartCommand::ZoneStatistics);
}

void TMFrame::S2Click(TObject *) {
  if (ChartCommands *chart = ActiveChart(*this, kViewKLine)) chart->RunCommand(ChartCommand::InvertSubCharts);
}

// The intraday chart first, given half a second to come.
void TMFrame::N75Click(TObject *) {
  if (KindOf(ActiveView(PageOf(*this))) != kViewIntraday) {
    // The view is switched only when needed; with an intraday chart already active the command
    // runs without the wait.
    CycleTrendClick(CycleTrend);
    LetNewViewLoad();
  }
  // Looked up again after the wait, because the view found before the switch is no longer the one
  // wanted. If the intraday chart is still not active, the command is dropped.
  if (ChartCommands *chart = ActiveChart(*this, kViewIntraday)) chart->RunCommand(ChartCommand::PriceVolume);
}

void TMFrame::N51Click(TObject *) {
  // The item's check is the state: it is flipped first, and both the stored setting and the open
  // lists follow it.
  ReportGriddingItem->Checked = !ReportGriddingItem->Checked;
  const bool on = ReportGriddingItem->Checked;
  // The start-up reads it from here.
  ConfigureMgr::Instance()->WriteInt(0, "Parameter", "ReportGridding", on ? 1 : 0);
  // Comes after the write, so the choice is stored even when no page is open.
  TMultiViewMain *page = PageOf(*this);
  if (!page) return;
  // Every pane of the page is visited, not just the active one; the cast passes over panes that
  // are not quote lists.
  for (int i = 0; i < page->PaneCount(); ++i)
    if (auto *list = dynamic_cast<TReport *>(page->PaneAt(i))) list->SetGridLines(on);
}
