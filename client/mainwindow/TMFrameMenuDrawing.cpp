// The drawing tools: the palette button, the tool items of "画线工具", the
// spiral calendar and the items' checks on opening.
#include "mainwindow/CommandSupport.h"
#include "drawing/LineToolPalette.h"
#include "drawing/LinePropertyForm.h"
#include "drawing/TLineToolBox.h"
#include "mainwindow/TMFrame.h"
#include "platform/win/WinMessageBox.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"

using namespace commands;

namespace {

// An action rather than a tool: LineClick carries it out at once and does not make it the current
// tool.
constexpr int kDeleteAllLines = 19;
constexpr int kSpiralCalendar = 28;

// The active view when it is a K-line chart with the menu operations.
ChartMenuCommands *ActiveKLine(TMFrame &frame) {
  // Null when another kind of view is active or the view lacks the menu operations, so each caller
  // must test the result.
  TMultiViewChild *active = ActiveView(PageOf(frame));
  return KindOf(active) == kViewKLine ? dynamic_cast<ChartMenuCommands *>(active) : nullptr;
}

// What the palette reaches of the main window.
class FrameLineTools : public LineToolHost {
 public:
  // Keeps only a reference, so the main window must outlive the palette that owns this object.
  explicit FrameLineTools(TMFrame &frame) : frame_(frame) {}
  HWND MainWindow() override { return frame_.Handle(); }
  void SetDrawingTool(int tool) override { frame_.CurrentDrawingTool = tool; }
  int DrawingTool() override { return frame_.CurrentDrawingTool; }
  bool ActiveIsKLine() override { return ActiveKLine(frame_) != nullptr; }
  // The chart is looked up on each call, so the command reaches whichever pane is active now, not
  // the one active when the palette opened.
  void DeleteAllLines() override {
    if (ChartMenuCommands *chart = ActiveKLine(frame_)) chart->DeleteAllLines();
  }
  void SetSpiralCalendar(bool on) override {
    if (ChartMenuCommands *chart = ActiveKLine(frame_)) chart->SetSpiralCalendar(on);
  }
  void PaletteClosed() override {
    if (frame_.LineBtn) frame_.LineBtn->SetDown(false);
    if (ChartMenuCommands *chart = ActiveKLine(frame_)) chart->CheckDrawingTools(false);
  }

 private:
  TMFrame &frame_;
};

}  // namespace

// The palette takes ownership of the host object; the palette itself is returned as a raw pointer,
// which LineBtnClick stores in LineToolBox.
LineToolPalette *MakeLineToolBox(TMFrame *frame) {
  return new TLineToolBox(frame, std::make_unique<FrameLineTools>(*frame));
}

void InstallLinePropertyDialog() {
  // Static, because the installed pointer must stay valid after this function returns. A dialog
  // that is already installed is kept.
  static LinePropertyDialog dialog;
  if (!TLinePropertyDlg::Installed()) TLinePropertyDlg::Installed() = &dialog;
}

void TMFrame::LineBtnClick(TObject *) {
  if (!LineToolBox) {
    // Without a factory the pointer stays null and the next click tries again.
    LineToolBox = Commands.makeLineToolBox ? Commands.makeLineToolBox(this) : nullptr;
    if (!LineToolBox) return;
    // Placed once, on creation: in a window 1024 wide the first bound is 820.
    LineToolBox->SetBounds(Width() - 204, 52, 83);
  }
  LineBtn->SetDown(!LineToolBox->Shown());
  ChartMenuCommands *chart = ActiveKLine(*this);
  if (chart && LineBtn->Down()) {
    LineToolBox->SetShown(true);
    chart->CheckDrawingTools(true);
    return;
  }
  LineToolBox->SetShown(false);
  // -1 means that no tool is chosen, so there is no button to release.
  if (CurrentDrawingTool != -1) LineToolBox->ReleaseToolButton(CurrentDrawingTool);
  if (chart) chart->CheckDrawingTools(false);
}

bool TMFrame::DrawingToolBoxShown() { return LineToolBox && LineToolBox->Shown(); }

void TMFrame::LineClick(TObject *sender) {
  auto *item = dynamic_cast<TMenuItem *>(sender);
  if (!item || !ActiveKLine(*this)) return;
  LineBtnClick(LineBtn);
  // LineBtnClick creates the palette on first use but can fail to, so the pointer is tested again.
  if (!LineToolBox) return;
  if (CurrentDrawingTool != -1) LineToolBox->ReleaseToolButton(CurrentDrawingTool);
  const int tool = static_cast<int>(item->Tag);
  if (tool == kDeleteAllLines) {
    // The chart is looked up again after the question, since the message box runs its own message
    // loop and the earlier result may no longer hold.
    if (MessageBoxA(Handle(), "删除所有的自画线吗？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES)
      if (ChartMenuCommands *chart = ActiveKLine(*this)) chart->DeleteAllLines();
    if (CurrentDrawingTool == kDeleteAllLines) CurrentDrawingTool = -1;
    return;
  }
  CurrentDrawingTool = tool;
  LineToolBox->SetButtonDown(tool, true);
}

void TMFrame::Line28Click(TObject *) {
  if (!ActiveKLine(*this)) return;
  LineBtnClick(LineBtn);
  TMenuItem *spiral = LineItems[kSpiralCalendar];
  // The item's check holds the state: it is flipped first, then the palette button and the chart
  // are set from it so that all three agree.
  spiral->Checked = !spiral->Checked;
  if (LineToolBox) LineToolBox->SetButtonDown(kSpiralCalendar, spiral->Checked);
  if (ChartMenuCommands *chart = ActiveKLine(*this)) chart->SetSpiralCalendar(spiral->Checked);
}

void TMFrame::MenuItem128Click(TObject *) {
  if (!ActiveKLine(*this) || !LineToolBox) return;
  // Starts at 1 because 0 is the separator, and stops at 29, the highest tool number. Without a
  // palette or an active K-line chart the checks stay as they were.
  for (int tool = 1; tool < 30; ++tool)
    if (LineItems[tool]) LineItems[tool]->Checked = LineToolBox->ButtonDown(tool);
}
