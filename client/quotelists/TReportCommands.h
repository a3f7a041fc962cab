// What the quote list's commands need from dialogs and windows made
// elsewhere: the block list in pick mode, the display options, the main
// window's block settings and its linked item. Unset entries do nothing
// (a dialog unset is a dialog cancelled); tests stand in for them.
#pragma once

#include <string>

#include "platform/vcl/vcl.h"

class TReport;
struct BLOCK;

struct ReportCommandHost {
  // The block list dialog in pick mode over the blocks of kinds
  // firstKind..lastKind, with the caption given and without its new,
  // modify and delete buttons, shown modally; the chosen block id or -1.
  int (*pickBlock)(TComponent *owner, const char *caption, int firstKind, int lastKind) = nullptr;
  // The display options on the page "报价窗口" for the view's kind and
  // instrument, shown modally; its modal result.
  int (*displayOptions)(TReport &view) = nullptr;
  // The main window's block settings command.
  void (*blockSettings)() = nullptr;
  // The main window's item "联动(&S)" unchecked.
  void (*uncheckLinkedItem)() = nullptr;
  // How a dialog the list makes itself is shown modally (ShowModal unset).
  int (*showModal)(TForm &dialog) = nullptr;
};

void SetReportCommandHost(const ReportCommandHost &host);
const ReportCommandHost &GetReportCommandHost();
// The hot keys suspended and the dialog flag set while a modal dialog shows.
void SetReportDialogFlags(bool on);

// The head of a block's group: a sub-block (kind 2) belongs to the first
// block below it in the table of another kind; any other block, and an id
// outside the table, is its own head.
int BlockGroupHead(int blockId);

// The caption of a tab that shows a group's sub-block instead of its head.
std::string SubBlockTabCaption(const BLOCK &block);
