// The main window as the panes' frame. The tool groups, the drawing-tool
// item, the line tool box, the view and period buttons and the order panel
// come with the commands and the trading area; until then their requests
// change nothing.
#include "mainwindow/TMFrame.h"

HWND TMFrame::FrameWindow() { return Handle(); }

void TMFrame::UpdatePeriodButtons(bool, int) {}
void TMFrame::SetDrawingToolItemVisible(bool) {}
void TMFrame::AdaptLineToolBox(bool) {}
void TMFrame::SetOrderContract(const STKPTR &, int) {}
void TMFrame::ReleaseViewButtons() {}
void TMFrame::ReleasePeriodButton(int) {}

void TMFrame::NotifyViews(int code, const STKPTR &instrument, int parameter, intptr_t data) {
  NotifyViews(code, instrument, static_cast<intptr_t>(parameter), data);
}

void TMFrame::SetHotKeysSuspended(bool suspended) { HotKeysSuspended = suspended ? 1 : 0; }
// The login's modal flag: one flag for every modal dialog.
void TMFrame::SetDialogShowing(bool showing) { ModalDialogOpen = showing ? 1 : 0; }
