// The K-line chart's drawn lines under the mouse: drawing with the
// palette's tool, grabbing, moving and dropping (a linked line's partner
// following it), and the line menu's delete, delete-all and properties.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "charts/ChartPeriods.h"
#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/kline/KLineZoom.h"
#include "drawing/TLine.h"
#include "indicators/VxIndex.h"
#include "drawing/LineToolPalette.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinMessageBox.h"
#include "views/ViewFrame.h"

namespace {

constexpr int kDeleteTool = 18;
constexpr uint32_t kTimeBits = 0x7FF;  // hour and minute of a packed date-time

// A palette that exists but is hidden counts as none, so a tool left on in it neither deletes a
// line nor switches snapping off.
LineToolPalette *OpenPalette() {
  CViewFrame *frame = ViewFrame();
  LineToolPalette *palette = frame ? frame->DrawingPalette() : nullptr;
  return palette && palette->Shown() ? palette : nullptr;
}

int CurrentTool() {
  CViewFrame *frame = ViewFrame();
  return frame ? frame->DrawingTool() : -1;
}

// These two kinds keep in points[2].x not a coordinate but the index in lines of their partner, -1
// for none. Whatever reorders lines has to correct it.
bool IsLinkedKind(const TLine &line) { return line.kind == 1 || line.kind == 2; }

// The window's context for one line operation.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() { ReleaseDC(window_, dc_); }
  // A copy would release the same device context twice.
  WindowDC(const WindowDC &) = delete;
  WindowDC &operator=(const WindowDC &) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace

// DrawWithTool makes its lines through this pointer and adds nothing when it is null or returns
// null.
TLine *(*TTechForm::LineMaker)(int kind) = CreateLineByKind;

// Deletes the line, which the chart owns, and closes the gap so that entries 0 to lineCount - 1
// stay filled and the slot behind them is null. With five lines, removing 1 shifts 2, 3 and 4 down
// to 1, 2 and 3; a partner index of 3 becomes 2, and a partner index of 1 becomes -1. An index
// past the end is ignored.
void TTechForm::RemoveLine(uint32_t index) {
  if (index >= lineCount) return;
  delete lines[index];
  for (uint32_t i = index + 1; i < lineCount; ++i) lines[i - 1] = lines[i];
  lines[--lineCount] = nullptr;
  // Partners are kept by index: those behind the removed one move up.
  for (uint32_t i = 0; i < lineCount; ++i) {
    TLine *line = lines[i];
    if (!IsLinkedKind(*line)) continue;
    LONG &partner = line->points[2].x;
    if (partner == static_cast<LONG>(index)) partner = -1;
    else if (partner > static_cast<LONG>(index)) --partner;
  }
  // An editLine equal to the count means that no line is being edited. lineCount is already
  // reduced here, so the old idle value 5 exceeds the new count 4 and becomes 4. Removing the
  // edited line itself also ends the edit.
  if (editLine == static_cast<int32_t>(index) || editLine > static_cast<int32_t>(lineCount)) {
    editLine = static_cast<int32_t>(lineCount);
    lineEditState = 0;
  } else if (editLine > static_cast<int32_t>(index)) {
    --editLine;
  }
}

void TTechForm::ReleaseDrawingTool() {
  CViewFrame *frame = ViewFrame();
  // The button is found by lineTool, so it must be released before lineTool is set to -1.
  if (LineToolPalette *palette = frame ? frame->DrawingPalette() : nullptr) palette->ReleaseToolButton(lineTool);
  if (frame) frame->SetDrawingTool(-1);
  lineTool = -1;
}

// Handles a click on existing lines in two steps. With lineEditState 0 the first line hit is
// deleted or grabbed, which sets the state to 2; the next click, in state 2, drops it. True means
// the click is used up. In state 1, while a line is still being drawn, it returns false.
bool TTechForm::EditLineAt(int x, int y) {
  const POINT p{x, y};
  if (lineEditState == 0) {
    for (uint32_t j = 0; j < lineCount; ++j) {
      TLine *line = lines[j];
      const int part = line->HitTest(p);
      if (part == -1) continue;
      // Set before the delete branch, so that RemoveLine sees the line as the edited one and
      // resets editLine to the new count.
      editLine = static_cast<int32_t>(j);
      LineToolPalette *palette = OpenPalette();
      if (palette && CurrentTool() == kDeleteTool) {
        RemoveLine(j);
        SaveLines();
        palette->SetButtonDown(kDeleteTool, false);
        if (CViewFrame *frame = ViewFrame()) frame->SetDrawingTool(-1);
        UpdateScreen(true);
        mouseState = 0;
        return true;
      }
      if (Panel2) Panel2->SetVisible(false);
      LeaveCursorMode();
      mouseState = part == 256 ? 3 : 6;
      line->activePart = part;
      {
        WindowDC dc(Handle());
        line->OnMouseDown(x, y, dc);
      }
      lineEditState = 2;
      return true;
    }
    return false;
  }
  // The index is tested again because lines[editLine] is null or out of range once editLine equals
  // the count.
  if (lineEditState != 2 || editLine < 0 || static_cast<uint32_t>(editLine) >= lineCount) return false;
  // This click drops the grabbed line.
  TLine *line = lines[editLine];
  WindowDC dc(Handle());
  line->OnMouseDown(x, y, dc);
  const LONG partner = IsLinkedKind(*line) ? line->points[2].x : -1;
  // The partner follows only while a single point is being moved (editMode 1). The index is
  // checked against the count and against the line itself before it is used.
  if (IsLinkedKind(*line) && line->state == 2 && line->editMode == 1 && partner >= 0 &&
      static_cast<uint32_t>(partner) < lineCount && partner != editLine) {
    TLine *other = lines[partner];
    LineToolPalette *palette = OpenPalette();
    // Dropping snaps the partner unless an open palette has snapping off; during the move,
    // MoveEditedLine passes false instead.
    const bool snap = !palette || palette->AutoSnap();
    // Redraw has to run while the partner still has its old anchors, Paint after it has taken the
    // new ones.
    other->Redraw(dc, true);
    other->TakeAnchors(*line, snap);
    other->ExtendToPane();
    other->Paint(dc, false);
  }
  // State 1 is a finished line, and only then is the result saved and the edit closed. Otherwise
  // the line stays grabbed for another click.
  if (line->state == 1) {
    SaveLines();
    editLine = static_cast<int32_t>(lineCount);
    lineEditState = 0;
  }
  mouseState = 2;
  UpdateScreen(true);
  return true;
}

// Adds one point per click. The first click creates the line in the free slot at lineCount, later
// ones go to the same line while lineEditState is 1, and the line is saved once its state becomes
// 1.
void TTechForm::DrawWithTool(int c, int x, int y) {
  if (lineTool == 13 || lineTool == 14) {
    if (c != 0) {
      MessageBoxA(Handle(), "线性回归带和回归通道只能在主图上绘制。  ", "提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
      return;
    }
    // An empty main pane gives an empty name, which matches none of the three styles and is
    // refused like any other indicator.
    const char *name = paneIndex[0] ? paneIndex[0]->name : "";
    if (overlays || (strcasecmp(name, "K") != 0 && strcasecmp(name, "BAR") != 0 && strcasecmp(name, "TWR") != 0)) {
      MessageBoxA(Handle(), "线性回归带和回归通道只能在非商品叠加状态下的 K 线、BAR 线和宝塔线上绘制。  ", "提示",
                  MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
      return;
    }
  }
  // Only a line being drawn goes on; any other click starts a new one.
  if (lineEditState != 1 || editLine < 0 || editLine >= kMaxDrawnLines) editLine = static_cast<int32_t>(lineCount);
  bool created = false;
  if (!lines[editLine]) {
    TLine *made = LineMaker ? LineMaker(lineTool) : nullptr;
    if (!made) return;
    lines[editLine] = made;
    ++lineCount;
    created = true;
  }
  TLine *line = lines[editLine];
  AssignLineContext(*line, c);
  // A line being drawn has no partner yet; index 0 would point at a real line, so -1 is stored.
  if (IsLinkedKind(*line) && line->points) line->points[2].x = -1;
  const int kind = line->kind;
  // These kinds accept a click outside the pane at the position ClampToPane leaves in the point;
  // for the others such a click is refused.
  const bool mayLieOutside = kind == 1 || kind == 2 || kind == 3 || kind == 9 || kind == 12;
  POINT at{x, y};
  if (line->ClampToPane(at, mayLieOutside) && !mayLieOutside) {
    // A line whose first point is refused is not kept half made.
    if (created) RemoveLine(static_cast<uint32_t>(editLine));
    // When a later point is refused, the line and its earlier points stay and the next click tries
    // again.
    return;
  }
  bool accepted = false;
  {
    WindowDC dc(Handle());
    accepted = line->OnMouseDown(at.x, at.y, dc);
  }
  if (accepted) {
    lineEditState = 1;
    if (line->state == 1) {
      // The tool is released after one finished line, so drawing another needs a new choice in the
      // palette.
      ReleaseDrawingTool();
      mouseState = 0;
      SaveLines();
      editLine = static_cast<int32_t>(lineCount);
      lineEditState = 0;
    } else {
      mouseState = 1;
    }
    return;
  }
  // A point the line itself rejects abandons the whole line, including points already set, and
  // gives up the tool.
  RemoveLine(static_cast<uint32_t>(editLine));
  lineEditState = 0;
  mouseState = 0;
  ReleaseDrawingTool();
  SetFocus();
}

// Follows the pointer for a line being drawn or grabbed. The caller must make sure that editLine
// names an existing line, since it is not checked here.
void TTechForm::MoveEditedLine(int x, int y) {
  TLine *line = lines[editLine];
  RECT allowed = line->context.pane;
  const bool whole = line->editMode == 2 || (line->kind >= 15 && line->kind <= 23);
  if (lineEditState == 2 && line->state == 2 && whole && line->anchorCount > 0) {
    // The whole line moves with the pointer: keep it inside the pane.
    const POINT g{line->dragX, line->dragY};
    // The pointer's limits are shifted by its distance from the anchor. In a pane from 100 to 500,
    // with the anchor at 200 and the drag point at 210, the left limit becomes 110, where the
    // anchor reaches 100; the right limit stays 500.
    if (line->anchorCount == 1) {
      const LinePoint &a = line->anchors[0];
      allowed.left = std::max(allowed.left, allowed.left + g.x - a.x);
      allowed.right = std::min(allowed.right, allowed.right + g.x - a.x);
      allowed.top = std::max(allowed.top, allowed.top + g.y - a.y);
      allowed.bottom = std::min(allowed.bottom, allowed.bottom + g.y - a.y);
    } else {
      const LinePoint &p0 = line->anchors[0], &p1 = line->anchors[1];
      const LONG left = std::min(p0.x, p1.x), right = std::max(p0.x, p1.x);
      const LONG top = std::min(p0.y, p1.y), bottom = std::max(p0.y, p1.y);
      // Each side gives up the distance from the drag point to the outermost anchor on that side.
      // With anchors at 150 and 300, the drag point at 200 and a pane from 100 to 500, the pointer
      // may go from 150 to 400.
      allowed.left += std::max<LONG>(0, g.x - left);
      allowed.right -= std::max<LONG>(0, right - g.x);
      allowed.top += std::max<LONG>(0, g.y - top);
      allowed.bottom -= std::max<LONG>(0, bottom - g.y);
    }
  }
  ClipCursorToRect(this, &allowed);
  const int kind = line->kind;
  WindowDC dc(Handle());
  // Once placed, these kinds are redrawn through the whole screen, because the lines that 5, 6 and
  // 29 derive from their anchors must be rebuilt after each move.
  if (kind == 5 || kind == 6 || kind == 10 || kind == 29) {
    if (line->state == 0) {
      line->OnMouseMove(x, y, dc);
    } else if (line->state == 2) {
      if (line->editMode == 2) line->DragTo(x, y);
      else if (line->editMode == 1) line->MovePoint(line->activePart, POINT{x, y});
      if (kind == 5) line->BuildGoldenLines();
      else if (kind == 6) line->BuildPercentLines();
      else if (kind == 29) line->BuildEighthLines();
      UpdateScreen(true);
    }
  } else if (kind >= 15 && kind <= 23 && line->state == 2) {
    line->DragTo(x, y);
    UpdateScreen(true);
  } else {
    line->OnMouseMove(x, y, dc);
    const LONG partner = IsLinkedKind(*line) ? line->points[2].x : -1;
    if (IsLinkedKind(*line) && line->state == 2 && line->editMode == 1 && partner >= 0 &&
        static_cast<uint32_t>(partner) < lineCount && partner != editLine) {
      TLine *other = lines[partner];
      other->Redraw(dc, true);
      other->TakeAnchors(*line, false);
      other->ExtendToPane();
      other->Paint(dc, false);
    }
  }
  // Confining pulled the pointer inside; the next event confines afresh.
  ClipCursorToRect(this, nullptr);
}

void TTechForm::FormContextPopup(TObject *, POINT mouse, bool &handled) {
  handled = true;
  const POINT screen = ClientToScreen(mouse);
  for (uint32_t i = 0; i < lineCount; ++i) {
    if (lines[i]->HitTest(mouse) == -1) continue;
    // The menu's handlers learn the line only from this tag, so it must be set before the popup
    // opens.
    DelLine->Tag = static_cast<intptr_t>(i);
    DelPopMenu->Popup(screen.x, screen.y);
    return;
  }
  PopupContextMenu(screen.x, screen.y);
}

void TTechForm::DelLineClick(TObject *) {
  const intptr_t tag = DelLine->Tag;
  if (tag < 0 || static_cast<uint32_t>(tag) >= lineCount) return;
  RemoveLine(static_cast<uint32_t>(tag));
  // Any edit under way ends here, even of a line other than the deleted one.
  lineEditState = 0;
  SaveLines();
  UpdateScreen(true);
  mouseState = 0;
}

void TTechForm::A1Click(TObject *) {
  if (MessageBoxA(Handle(), "删除该品种当前周期上的所有自画线吗？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) !=
      IDYES)
    return;
  // Runs over the whole array, not just lineCount entries; deleting a null pointer does nothing.
  for (TLine *&line : lines) {
    delete line;
    line = nullptr;
  }
  lineCount = 0;
  editLine = 0;
  lineEditState = 0;
  SaveLines();
  UpdateScreen(true);
  mouseState = 0;
}

void TTechForm::N35Click(TObject *) {
  const intptr_t tag = DelLine->Tag;
  const uint32_t count = barCache.timeCount();
  const uint32_t *axis = barCache.timeAxis();
  TLinePropertyDlg *dialog = TLinePropertyDlg::Installed();
  // A count of zero has to be refused here, as count - 1 below would wrap around.
  if (tag < 0 || static_cast<uint32_t>(tag) >= lineCount || count == 0 || !axis || !dialog) return;
  TLine *line = lines[tag];
  CViewFrame *frame = ViewFrame();
  if (frame) {
    frame->SetHotKeysSuspended(true);
    frame->SetDialogShowing(true);
  }
  LineProperties answer;
  const bool ok = dialog->ShowModal(stockInfo, Handle(), *line, answer);
  // Restored before the answer is examined, so a cancelled dialog also gives the hot keys back.
  if (frame) {
    frame->SetHotKeysSuspended(false);
    frame->SetDialogShowing(false);
  }
  if (!ok) return;
  line->SetColor(answer.color);
  const bool days = Attr.period >= kPeriodDay && Attr.period <= kPeriodAnyDay;
  // At most two anchors are set, and the first is set even when anchorCount is 0.
  for (int i = 0; i < 2 && i < std::max<int>(1, line->anchorCount); ++i) {
    // Daily and longer bars up to kPeriodAnyDay are looked up by date alone, so the hour and
    // minute bits are cleared. With 100 bars, a time after the last one yields 100 and is cut to
    // 99.
    const uint32_t wanted = days ? answer.time[i] & ~kTimeBits : answer.time[i];
    // A time beyond the axis takes the last bar.
    const uint32_t at = std::min(LowerBoundTime(axis, count, wanted), count - 1);
    line->SetAnchor(i, axis[at], answer.value[i]);
  }
  SaveLines();
  UpdateScreen(true);
  mouseState = 0;
}
