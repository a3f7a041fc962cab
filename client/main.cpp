// vexon: the terminal's process. The objects that exist before the main
// window live for the whole run; WinMain does the rest. Started as
// "vexon --crash-report <dump>" by a faulting terminal, it only shows the
// fatal-error report of that dump.
#include <cstring>
#include <string>

#include "mainwindow/IndicatorLibraryLink.h"
#include "mainwindow/StaticStartup.h"
#include "mainwindow/TGlobalErrRptDlg.h"
#include "mainwindow/WinMain.h"
#include "quotelists/TEdtBlk.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "platform/win/Encoding.h"

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--crash-report") == 0) {
    // The report dialog's memo holds the dump's path (empty when none was written).
    const std::string text = platform::Utf8ToGbk(argc >= 3 ? argv[2] : "");
    TGlobalErrRptDlg report(nullptr);
    report.SetReportPath(text);
    report.ShowModal();
    return 0;
  }
  // The agent table, the window map and the skinned menus are plain globals
  // today; the formula engine's objects take their places in the order.
  StaticObjectHooks hooks;
  hooks.indicatorManager = IndicatorManagerStartup();
  hooks.bufferPools = FunctionPoolsStartup();
  StaticStartup startup(ProgramEnvironment(), hooks);
  // The views and the quote lists ask for the block list, the display
  // options and the indicator library through hooks.
  InstallBlockListDialog();
  InstallReportDisplayOptions();
  InstallIndicatorLibrary();
  char empty[] = "";
  return WinMain(nullptr, nullptr, empty, 1);
}
