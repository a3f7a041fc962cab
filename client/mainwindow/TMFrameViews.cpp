// The main window as the panes' frame: the view-dependent tool groups, the
// view and period buttons' states and the average-price menu here; the
// drawing-tool item, the line tool box and the order panel come with the
// trading area and the tool-button commands; until then their requests
// change nothing.
#include "mainwindow/TMFrame.h"

#include "controls/MenuBar.h"
#include "controls/Skin.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/windows.h"
#include "tradelists/ViewOrders.h"

HWND TMFrame::FrameWindow() { return Handle(); }

bool TMFrame::TrendFirst() { return TrendFirstItem && TrendFirstItem->Checked; }
bool TMFrame::ReportGridding() { return ReportGriddingItem && ReportGriddingItem->Checked; }

void TMFrame::UpdatePeriodButtons(bool enable, int group) {
  const bool styleOne = vexon::controls::g_nSkinLayout == 1;
  switch (group) {
    case 0:
      if (LineBtn) LineBtn->SetVisible(styleOne || enable);
      if (MenuItem117) MenuItem117->Visible = enable;
      break;
    case 2:
      if (ToolButton16) ToolButton16->SetVisible(styleOne);
      for (TToolButton *button : {CycleReport, CycleTrend, CycleTick})
        if (button) button->SetVisible(styleOne && enable);
      for (TToolButton *button : CycleButtons)
        if (button) button->SetVisible(styleOne && enable);
      return;
    case 3:
      if (BlockMenu) BlockMenu->Visible = enable;
      break;
    default:
      return;
  }
  if (MenuBar) {
    MenuBar->LayoutItems();
    if (HWND bar = MenuBar->GetHandle()) InvalidateRect(bar, nullptr, TRUE);
  }
}
void TMFrame::SetDrawingToolItemVisible(bool) {}
void TMFrame::AdaptLineToolBox(bool) {}
void TMFrame::SetOrderContract(const STKPTR &instrument, int how) {
  if (OrdersFromViews) OrdersFromViews->SetOrderContract(instrument, how != 0);
}
void TMFrame::ReleaseViewButtons() {
  for (TToolButton *button : {CycleReport, CycleTrend, CycleTick})
    if (button) button->SetDown(false);
}
void TMFrame::ReleasePeriodButton(int code) {
  if (code < 1 || code > 14) return;
  if (PeriodItems[code - 1]) PeriodItems[code - 1]->Checked = false;
  if (CycleButtons[code - 1]) CycleButtons[code - 1]->SetDown(false);
}
void TMFrame::PressPeriodButton(int code) {
  if (code < 1 || code > 14) return;
  if (PeriodItems[code - 1]) PeriodItems[code - 1]->Checked = true;
  if (CycleButtons[code - 1]) CycleButtons[code - 1]->SetDown(true);
  if (ToolBar1 && ToolBar1->HandleAllocated()) InvalidateRect(ToolBar1->Handle(), nullptr, TRUE);
}
void TMFrame::PressViewButton(int button) {
  if (CycleTrend) CycleTrend->SetDown(button == 1);
  if (CycleTick) CycleTick->SetDown(button == 2);
}
int TMFrame::AveragePriceMenu() {
  if (!N84 || N84->Checked) return -1;
  for (int i = 0; i < 3; ++i)
    if (AvgModeItems[i] && AvgModeItems[i]->Checked) return i;
  return 2;
}

void TMFrame::NotifyViews(int code, const STKPTR &instrument, int parameter, intptr_t data) {
  NotifyViews(code, instrument, static_cast<intptr_t>(parameter), data);
}

void TMFrame::SetHotKeysSuspended(bool suspended) { HotKeysSuspended = suspended ? 1 : 0; }
// The login's modal flag: one flag for every modal dialog.
void TMFrame::SetDialogShowing(bool showing) { ModalDialogOpen = showing ? 1 : 0; }
