// The command dispatcher: every hot key, typed code, tool button and menu
// command ends here as one numbered command. Most look at the kind of the
// active pane's view and find, activate or create a view of another kind.
#include "mainwindow/CommandBoards.h"
#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "views/TMVCmdBox.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewMessages.h"

using namespace commands;

namespace {

// Period codes of commands 1 to 15.
constexpr int kCommandPeriods[15] = {0, 1, 2, 4, 5, 6, 7, 13, 14, 8, 9, 10, 11, 3, 12};

// Lets a command with no hook installed do nothing, since calling an empty std::function throws.
void Call(const std::function<void()> &hook) {
  if (hook) hook();
}

}  // namespace

// Codes outside 1 to 83 are ignored. The active view is examined once, before the switch: chart is
// set for the view kinds IsChart accepts, kline for the K-line view alone, and a null pointer
// turns a chart command into a no-op in other views.
void TMFrame::ExecCommand(int code) {
  if (code < 1 || code > 83) return;
  if (code <= 15) {
    // The table translates command numbers into period codes, which do not run in step: command 4
    // reads entry 3 and gives period 4, command 8 gives 13 and command 14 gives 3.
    OpenChartPeriod(kCommandPeriods[code - 1]);
    return;
  }
  TMultiViewMain *page = PageOf(*this);
  TMultiViewChild *active = ActiveView(page);
  const int kind = KindOf(active);
  ChartCommands *chart = IsChart(kind) ? ChartOf(active) : nullptr;
  ChartCommands *kline = kind == kViewKLine ? ChartOf(active) : nullptr;

  switch (code) {
    case 16: case 17: case 18: case 19: case 20: case 21:
    case 22: case 23: case 24: case 25: case 26: case 27: {
      // Two runs of six commands share the same six boards: 16 and 22 both give board 0, 21 and 27
      // both give board 5. The second run also asks the list to sort.
      const int block = BoardBlockId((code - 16) % 6);
      if (block < 0) return;
      TMultiViewChild *list = ShowQuoteList(block);
      // Posted, not sent, so the sort request is handled from the message queue after this command
      // has returned.
      if (code >= 22 && list && list->HandleAllocated()) PostMessageA(list->Handle(), WM_SORT_BY_COLUMN, 11, 0);
      return;
    }
    case 28: case 29: case 30: case 31:
      if (chart) chart->ShowDataPage(code);
      return;
    case 32: case 33: ShowIndexTrend(1000, "000001"); return;
    case 34: case 35: ShowIndexTrend(1001, "399001"); return;
    case 36: case 37: SwitchChartKind(); return;
    case 38: case 39: ShowUserBlock(); return;
    case 40: case 41:
      // Posts a left-button press to the command box, as if the user had clicked it at its top
      // left corner.
      if (active && active->CmdBox() && active->CmdBox()->GetHandle())
        PostMessageA(active->CmdBox()->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
      return;
    case 42: case 43: if (IsChart(kind)) CyclePeriod(false); return;
    case 74: if (IsChart(kind)) CyclePeriod(true); return;
    case 44: case 45: ShowNews(); return;
    case 46: case 47: ShowCompanyInfo(); return;
    case 48: TradingPanelByKey(); return;
    case 49:
      if (active) active->Notify(19, STKPTR(0, 0, 0), 0, 0);
      return;
    case 50: ShowExchangeInfo(0); return;
    case 51: ShowExchangeInfo(2); return;
    case 52: case 53: case 54: case 55: case 56: case 57: ShowBoardRanking(code - 52); return;
    case 58: Call(Commands.cyclingQuotes); return;
    case 59: Call(Commands.fullScreen); return;
    // The close request is posted with the view as its parameter, so that the pane is not taken
    // away while this call is still working with it.
    case 60:
      if (page && active && page->HandleAllocated())
        PostMessageA(page->Handle(), kPaneMsgClose, 0, reinterpret_cast<LPARAM>(active));
      return;
    case 61: case 75: Call(Commands.pageCycle); return;
    case 62: Call(Commands.dataRefresh); return;
    case 63:
      if (kind == kViewQuoteList && Commands.addTab) Commands.addTab(active);
      return;
    case 64:
      if (kind == kViewQuoteList && Commands.closeTab) Commands.closeTab(active);
      return;
    case 65: AddActiveToUserBlock(); return;
    case 66: if (chart) chart->RunCommand(ChartCommand::InfoWindow); return;
    case 67: if (chart) chart->RunCommand(ChartCommand::Overlay); return;
    case 68: if (kline) kline->RunCommand(ChartCommand::Arbitrage); return;
    case 69: if (kline) kline->RunCommand(ChartCommand::DrawingTools); return;
    case 70: case 71:
      if (kline) {
        // Choosing the adjustment already in force switches it off. With Forward checked, command
        // 70 selects None while 71 changes over to Backward.
        const ChartAdjust adjust = code == 70 ? ChartAdjust::Forward : ChartAdjust::Backward;
        kline->SelectAdjust(kline->AdjustChecked(adjust) ? ChartAdjust::None : adjust);
      }
      return;
    case 72: if (kline) kline->RunCommand(ChartCommand::Indicators); return;
    case 73: if (kline) kline->RunCommand(ChartCommand::ReverseAxis); return;
    case 76:
      // An installed exitProgram hook takes the place of the normal close, so FormCloseQuery runs
      // here only through Close() or if the hook itself leads to it.
      if (Commands.exitProgram) Commands.exitProgram();
      else Close();
      return;
    // Unlike 28 to 31, these data pages open only from the K-line view; the command number itself
    // tells the chart which page is meant.
    case 77: case 78: case 79: case 80: if (kline) kline->ShowDataPage(code); return;
    case 81: Call(Commands.alertSettings); return;
    case 82: MinuteTrend(); return;
    case 83: RunOutsideTrading(); return;
    default: return;
  }
}
