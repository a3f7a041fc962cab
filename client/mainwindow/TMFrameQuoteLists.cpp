// Where the main window and its quote lists meet: the dispatcher's tab and
// row commands reach the list they are given, and the lists reach the main
// window's items through their command host. Entries others make (the block
// list dialog, the display options) are left as they stand.
#include "mainwindow/TMFrame.h"
#include "quotelists/TReport.h"
#include "quotelists/TEdtBlk.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "quotelists/TReportCommands.h"
#include "views/TMultiViewMain.h"

namespace {

// A pane of the quote-list kind that is a quote list.
TReport *ListOf(TMultiViewChild *view) { return dynamic_cast<TReport *>(view); }

void UncheckLinkedItem() {
  if (MFrame && MFrame->N11) MFrame->N11->Checked = false;
}

CViewPage *CurrentPage() { return MFrame && MFrame->PageWindow ? MFrame->PageWindow->Window() : nullptr; }

}  // namespace

void TMFrame::InstallQuoteListCommands() {
  Commands.addBlockTab = [](TMultiViewChild *view, int blockId, int how) {
    if (TReport *list = ListOf(view)) list->AddBlockTab(blockId, how != 0);
  };
  Commands.addTab = [](TMultiViewChild *view) {
    if (TReport *list = ListOf(view)) list->N1Click(list);
  };
  Commands.closeTab = [](TMultiViewChild *view) {
    if (TReport *list = ListOf(view)) list->N3Click(list);
  };
  Commands.addCurrentToBlock = [](TMultiViewChild *view, int blockId) {
    if (TReport *list = ListOf(view)) list->AddCurrentToBlock(blockId);
  };
  ReportCommandHost host = GetReportCommandHost();
  host.uncheckLinkedItem = UncheckLinkedItem;
  SetReportCommandHost(host);

  // The block list dialog: pick mode for "add to block", the user's blocks
  // for "板块设置(&B)", the quote row's block; the dialog rebuilds the menu
  // "自选板块" after a block came or went. The display options: "选项(&O)" on
  // its first page with the page list, the status bar's "自定义(&C)" on the
  // status-bar page alone. Each only where nothing else is set.
  if (!Commands.pickUserBlock)
    Commands.pickUserBlock = [](const char *caption) { return ShowBlockListDialog(MFrame, 5, 5, 0, caption); };
  if (!Commands.blockListDialog) Commands.blockListDialog = [] { ShowBlockListDialog(MFrame, 5, 5, 1); };
  if (!GetQuoteBlockPicker())
    SetQuoteBlockPicker([](TMFrame *owner, const char *caption, int &blockId) {
      blockId = ShowBlockListDialog(owner, 5, 5, 2, caption);
      return blockId >= 0;
    });
  if (!::RebuildMyBlocksMenu)
    ::RebuildMyBlocksMenu = [] {
      if (MFrame) MFrame->RebuildMyBlocksMenu();
    };
  if (!Commands.displayOptions)
    Commands.displayOptions = [] { return ShowDisplayOptionsDialog(MFrame, CurrentPage(), 0, true); };
  if (!ShowDisplayOptions)
    ShowDisplayOptions = [](int page, bool pageList) {
      return ShowDisplayOptionsDialog(MFrame, CurrentPage(), page, pageList);
    };
}
