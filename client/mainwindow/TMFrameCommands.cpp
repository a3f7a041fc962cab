// The command dispatcher: every hot key, typed code, tool button and menu
// command ends here as one numbered command.
#include "mainwindow/TMFrame.h"

void TMFrame::ExecCommand(int) {}

TMultiViewChild *TMFrame::ShowQuoteList(int) { return nullptr; }

void TMFrame::OpenChartPeriod(int) {}
