// Where the main window and its quote lists meet: the dispatcher's tab and
// row commands reach the list they are given, and the lists reach the main
// window's items through their command host. Entries others make (the block
// list dialog, the display options) are left as they stand.
#include "mainwindow/TMFrame.h"
#include "quotelists/TReport.h"
#include "quotelists/TReportCommands.h"

namespace {

// A pane of the quote-list kind that is a quote list.
TReport *ListOf(TMultiViewChild *view) { return dynamic_cast<TReport *>(view); }

void UncheckLinkedItem() {
  if (MFrame && MFrame->N11) MFrame->N11->Checked = false;
}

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
}
