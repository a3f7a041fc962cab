// The K-line chart's period and indicator commands: the period with its
// any-minute and any-day prompts, the main window's period buttons, the
// previous and next sub-chart indicator, the hot-key pages and the
// indicator dialogs for parameters, reference lines and formulas.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charts/ChartPeriods.h"
#include "charts/KLineIndexDialogs.h"
#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/EAutoLock.h"
#include "indicators/IndexEditRules.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "views/FrameMessages.h"
#include "views/IndexPasswordPrompt.h"
#include "views/TInputTextDlg.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinMessageBox.h"
#include "views/TMVCmdBox.h"
#include "views/ViewFrame.h"

namespace {

// Null until SetKLineIndexDialogs is called. The commands that need a dialog do nothing while it
// is null.
KLineIndexDialogs *g_indexDialogs = nullptr;

// The leading signed decimal integer of `text` (blanks before it skipped);
// false when there is none or it does not fit 32 bits.
bool LeadingInt(const std::string &text, int32_t &out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Text without a leading number gives 0 and true, which AskPeriodN then refuses as below 1. Text
  // after the digits is ignored, so "12abc" gives 12.
  if (i >= text.size() || text[i] < '0' || text[i] > '9') {
    out = 0;
    return true;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
    if (value > INT32_MAX) return false;
  }
  out = static_cast<int32_t>(negative ? -value : value);
  return true;
}

// Must be called in pairs around a modal dialog. Without the second call the frame would keep its
// hot keys suspended.
void DialogFlags(bool on) {
  if (CViewFrame *frame = ViewFrame()) {
    frame->SetHotKeysSuspended(on);
    frame->SetDialogShowing(on);
  }
}

// Indicators meant for the main chart are left out, since stepping through the list applies to
// sub-charts.
bool IsCandidate(const CVxIndex *index) {
  const uint32_t kind = index->Kind();
  return kind != kIndexOverMain && kind != kIndexMainChart;
}

}  // namespace

// Only the pointer is kept. It is not deleted here, so the dialogs must outlive their use by the
// chart.
void SetKLineIndexDialogs(KLineIndexDialogs *dialogs) { g_indexDialogs = dialogs; }
KLineIndexDialogs *InstalledKLineIndexDialogs() { return g_indexDialogs; }

// --- periods ----------------------------------------------------------------

bool TTechForm::AskPeriodN(int code) {
  // Any code other than kPeriodAnyMin is treated as days, so the caller has to pass one of the two
  // any-N codes.
  const bool minutes = code == kPeriodAnyMin;
  const char *key = minutes ? "LastAnyMin" : "LastAnyDay";
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  TInputTextDlg dialog(this);
  dialog.Setup(minutes ? "任意分钟技术分析" : "任意天技术分析", minutes ? "请输入分钟数:" : "请输入天数:", nullptr,
               TInputTextDlg::kPlain, 10);
  // The prompt starts with the last accepted answer, or 1 if there is none.
  dialog.Edit1->SetText(std::to_string(cfg.ReadInt(4, "Parameter", key, 1)));
  if (RunModal(dialog) != mrOk) return false;
  const std::string text = dialog.Edit1->Text();
  int32_t n = 0;
  // A number past 32 bits is refused as a number below 1 is.
  if (text.empty() || !LeadingInt(text, n) || n < 1) return false;
  // Reached only with an accepted number of at least 1, so a cancelled or refused prompt leaves
  // the chart and the stored answer unchanged.
  periodN = n;
  Attr.topRow = n;
  cfg.WriteInt(4, "Parameter", key, n);
  return true;
}

// Switches the chart to another period. Parameters and bars must both belong to the new period
// before ComputeIndicators runs, and the picture is painted last from its results.
void TTechForm::ChangePeriod(int code) {
  if (code < 1 || code > kChartPeriodCount) return;
  const bool anyN = code == kPeriodAnyMin || code == kPeriodAnyDay;
  // Choosing the current period again does nothing, except for the any-N periods, where the number
  // may change.
  if (code == Attr.period && !anyN) return;
  if (anyN && !AskPeriodN(code)) {
    // The period has not changed, so the menu and buttons are set back to the old one.
    UpdateCycleButtons();
    return;
  }
  Attr.period = static_cast<uint8_t>(code);
  for (CVxIndex *pane : paneIndex)
    if (pane) pane->LoadParamValues(code);
  for (COverlappedStock *o = overlays; o; o = o->next)
    if (o->index) static_cast<CVxIndex *>(o->index)->LoadParamValues(code);
  SubscribeData(0, true);
  LoadBars(true, true, 0);
  ComputeIndicators(nullptr, false);
  UpdateCycleButtons();
  PaintChart();
  UpdateScreen(true);
}

void TTechForm::N12Click(TObject *sender) {
  // The item's Tag is the period code, and a sender that is not a menu item is ignored.
  if (auto *item = dynamic_cast<TMenuItem *>(sender)) ChangePeriod(static_cast<int>(item->Tag));
}

void TTechForm::UpdateCycleButtons() {
  const int code = Attr.period;
  // The position in this table is the period code less 1, so N12 at index 7 stands for code 8. The
  // order must follow the codes.
  TMenuItem *const items[kChartPeriodCount] = {N16, N31, N22, N51, N151, N301, N601,
                                               N12, N13, N14, N17, N21, N1201, N2401};
  for (int i = 0; i < kChartPeriodCount; ++i)
    if (items[i]) items[i]->Checked = i + 1 == code;
  CViewFrame *frame = ViewFrame();
  if (!frame) return;
  // All buttons are released first, so that only the current period's one ends up pressed.
  frame->ReleaseViewButtons();
  for (int p = 1; p <= kChartPeriodCount; ++p) frame->ReleasePeriodButton(p);
  if (code >= 1 && code <= kChartPeriodCount) frame->PressPeriodButton(code);
}

// --- sub-chart indicators and pages -----------------------------------------

void TTechForm::PrevSubIndicator() {
  if (PaneCount() < 2) return;
  const char *current = Attr.paneIndicators[selectedPane];
  const CVxIndex *previous = nullptr, *last = nullptr;
  // One pass finds both answers: previous stops moving once the current name is met, while last
  // runs to the end. With A, B, C, current B gives A and current A wraps to C. A name not in the
  // list also gives C.
  bool found = false;
  for (const CVxIndexManager::Group &group : IndexManager.Groups())
    for (const CVxIndex *index : group.indexes) {
      if (!IsCandidate(index)) continue;
      if (!found && strncasecmp(index->name, current, 16) == 0) found = true;
      if (!found) previous = index;
      last = index;
    }
  const CVxIndex *chosen = found && previous ? previous : last;
  if (!chosen) return;
  char name[16];
  std::memcpy(name, chosen->name, sizeof name);
  // The copied name is cut at 15 characters, so it is terminated whatever the source held.
  name[15] = 0;
  SetIndicator(name, 1);
}

void TTechForm::NextSubIndicator() {
  if (PaneCount() < 2) return;
  const char *current = Attr.paneIndicators[selectedPane];
  std::vector<const CVxIndex *> candidates;
  for (const CVxIndexManager::Group &group : IndexManager.Groups())
    for (const CVxIndex *index : group.indexes)
      if (IsCandidate(index)) candidates.push_back(index);
  size_t at = candidates.size();
  // Stops at the first match. If there is none, at keeps the list's size and the command does
  // nothing, unlike PrevSubIndicator.
  for (size_t i = 0; i < candidates.size() && at == candidates.size(); ++i)
    if (strncasecmp(candidates[i]->name, current, 16) == 0) at = i;
  if (at == candidates.size()) return;
  const CVxIndex *chosen = nullptr;
  if (at + 1 < candidates.size()) {
    chosen = candidates[at + 1];
  } else {
    // After the last candidate the search wraps to the first one with a different name. If there
    // is no other, the chart stays as it is.
    for (const CVxIndex *c : candidates)
      if (strncasecmp(c->name, current, 16) != 0) {
        chosen = c;
        break;
      }
  }
  if (!chosen) return;
  char name[16];
  std::memcpy(name, chosen->name, sizeof name);
  name[15] = 0;
  SetIndicator(name, 1);
}

void TTechForm::ShowDataPage(int code) {
  switch (code) {
    case 28:
    case 29:
      // Hiding this panel also ends cursor mode and clears the chosen bar.
      if (Panel2->Visible()) {
        cursorMode = 0;
        cursorBar = -1;
        Panel2->SetVisible(false);
      }
      Attr.flags |= 0x2;
      // One row more than there are bars leaves room for the heading. The selection then goes to
      // the last row, which is the last bar.
      DrawGrid1->SetRowCount(static_cast<int>(barCache.barCount()) + 1);
      DrawGrid1->SetVisible(true);
      DrawGrid1->SetRow(DrawGrid1->RowCount() - 1);
      DrawGrid1->Invalidate();
      if (DrawGrid1->HandleAllocated()) ::SetFocus(DrawGrid1->Handle());
      if (cmdBox && cmdBox->GetHandle()) ShowWindow(cmdBox->GetHandle(), SW_HIDE);
      break;
    // Codes 77 and 78 step back through the sub-chart indicators, and 79 and 80 step forward.
    case 77:
    case 78: PrevSubIndicator(); break;
    case 79:
    case 80: NextSubIndicator(); break;
    default: break;
  }
}

// --- indicator dialogs ------------------------------------------------------

CVxIndex *TTechForm::SelectedIndicator(const char *noneMessage, const char *arbitrageMessage) {
  // The first selected indicator wins, looked for in the main pane, then the overlays, the main
  // pane's further indicators and the other panes. Null means the user has already been told why,
  // so callers just return.
  CVxIndex *main = paneIndex[0];
  if (main && main->selected) {
    if (!InArbitrage()) return main;
    MessageBoxA(Handle(), arbitrageMessage, "提示", MB_ICONINFORMATION | MB_TOPMOST);
    return nullptr;
  }
  // A selected overlay stands for the main indicator, whose parameters N3Click then passes on to
  // all overlays.
  if (!InArbitrage())
    for (COverlappedStock *o = overlays; o; o = o->next)
      if (o->index && static_cast<CVxIndex *>(o->index)->selected) return main;
  if (!overlays && main)
    for (CVxIndex *c = main->next; c; c = c->next)
      if (c->selected) return c;
  for (int i = 1; i < PaneCount(); ++i)
    for (CVxIndex *c = paneIndex[i]; c; c = c->next)
      if (c->selected) return c;
  MessageBoxA(Handle(), noneMessage, "提示", MB_ICONINFORMATION | MB_TOPMOST);
  return nullptr;
}

void TTechForm::N3Click(TObject *) {
  CVxIndex *index = SelectedIndicator("请先选中要修改参数的指标。  ", "套利分析无需设置参数。  ");
  KLineIndexDialogs *dialogs = g_indexDialogs;
  if (!index || !dialogs) return;
  std::string edits[kIndexMaxParams];
  bool allPeriods = false;
  DialogFlags(true);
  const bool ok = dialogs->EditParams(*index, *this, Attr.period, edits, allPeriods);
  DialogFlags(false);
  if (!ok) return;
  bool changed = false;
  for (int i = 0; i < index->paramCount && i < kIndexMaxParams; ++i) {
    const CVxIndexParam *param = index->GetParam(i);
    if (!param) continue;
    // Text that is not a number is read as 0, which is taken only if 0 lies within the parameter's
    // range.
    const double value = std::strtod(edits[i].c_str(), nullptr);
    // Values outside the parameter's range are dropped silently.
    if (value == param->value || !(value >= param->minimum && value <= param->maximum)) continue;
    index->SetParam(i, value);
    changed = true;
  }
  // Unchanged values are still saved when they are to apply to all periods.
  if (!changed && !allPeriods) return;
  index->SaveParamValues(allPeriods ? 0 : Attr.period);
  // Overlays hold their own copies of the main indicator, so each gets the new values and is
  // calculated again from its own series.
  if (index == paneIndex[0] && !InArbitrage())
    for (COverlappedStock *o = overlays; o; o = o->next) {
      auto *copy = static_cast<CVxIndex *>(o->index);
      if (!copy) continue;
      for (int i = 0; i < index->paramCount && i < kIndexMaxParams; ++i) copy->SetParam(i, index->params[i].value);
      CalcOverlay(o, false, false);
    }
  CalcIndex(index, false, false);
  PaintChart();
  UpdateScreen(true);
  if (CViewFrame *frame = ViewFrame())
    PostMessageA(frame->FrameWindow(), WM_INDICATOR_PARAMS_CHANGED, reinterpret_cast<WPARAM>(this),
                 allPeriods ? 0 : Attr.period);
}

// Only the main pane's first indicator is edited. Reference lines do not affect calculated values,
// so painting again is enough before they are saved.
void TTechForm::R3Click(TObject *) {
  CVxIndex *main = paneIndex[0];
  KLineIndexDialogs *dialogs = g_indexDialogs;
  if (!main || !dialogs) return;
  DialogFlags(true);
  const bool ok = dialogs->EditRefLines(*main, *this);
  DialogFlags(false);
  if (!ok) return;
  PaintChart();
  UpdateScreen(true);
  SaveRefLines();
}

bool TTechForm::AskFormulaPassword(const CVxIndex &library) {
  // The prompt is given RunModal as a callback, so it is shown the same way as this form's other
  // dialogs.
  return AskIndexPassword(this, library.password, [this](TForm &dialog) { return RunModal(dialog); });
}

void TTechForm::F1Click(TObject *) {
  CVxIndex *index = SelectedIndicator("请先选中要修改的指标。  ", "套利分析的公式不可修改。  ");
  if (!index) return;
  if (IsFixedIndex(index->name)) {
    char text[64];
    std::snprintf(text, sizeof text, "指标 %.15s 不可修改。  ", index->name);
    MessageBoxA(Handle(), text, "提示", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // The background save waits while the formula is being edited.
  EAutoLock hold(&IndexManager.lock);
  // The library's entry is edited, not the chart's own copy. The lock is held until the method
  // returns, so it covers every use of this pointer.
  CVxIndex *library = IndexManager.FindIndex(index->name);
  if (!library) return;
  if ((library->flags & kIndexSystem) &&
      MessageBoxA(Handle(),
                  "确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。  ", "确认",
                  MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
    return;
  if ((library->flags & kIndexPassword) && !AskFormulaPassword(*library)) return;
  KLineIndexDialogs *dialogs = g_indexDialogs;
  if (!dialogs) return;
  // The dialog works on a separate object, so cancelling leaves the library's definition as it
  // was.
  CVxIndex edited;
  DialogFlags(true);
  const bool ok = dialogs->EditFormula(*this, *library, edited);
  DialogFlags(false);
  if (!ok) return;
  // Compared before Assign, since afterwards both would hold the same definition.
  const bool changed = IndexDefinitionChanged(*library, edited);
  library->Assign(edited);
  IndexManager.SaveInBackground();
  // Any accepted edit is saved, but other windows are told only when the definition itself
  // differs.
  if (!changed) return;
  // PostMessageA returns before the message is handled, so the name it points to has to outlive
  // this call.
  if (CViewFrame *frame = ViewFrame())
    PostMessageA(frame->FrameWindow(), WM_INDICATOR_CHANGED, reinterpret_cast<WPARAM>(IndexChangedName(library->name)),
                 0);
}
