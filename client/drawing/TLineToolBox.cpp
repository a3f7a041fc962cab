/*
 * Shows the drawing tools as a window of buttons and passes clicks on to the LineToolHost. The
 * constructor makes the buttons from kPlaces and files each under its tag, which is also the tool
 * number given to the host. Clicks report a tool, the spiral calendar or a delete-all command,
 * while SetButtonDown and ReleaseToolButton change the buttons without telling the host. The
 * snapping box is saved in the configuration on each click, and AutoSnap reads the box itself. The
 * window turns activation away so that the main window keeps it.
 */
#include "drawing/TLineToolBox.h"

#include "drawing/LineToolGlyphs.h"
#include "drawing/TLine.h"
#include "foundation/ConfigureMgr.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"

using namespace vexon::controls;

namespace {

constexpr int kDeleteAll = 19;
constexpr int kSpiral = 28;
constexpr uint8_t kDefUi = 6;

struct Place {
  int tag, left, top;
};

// Three columns of 26 pixels, in the palette's order.
constexpr Place kPlaces[] = {
    {1, 0, 0},     {2, 26, 0},    {3, 52, 0},    {24, 0, 26},   {25, 26, 26},  {8, 52, 26},   {26, 0, 52},
    {27, 26, 52},  {4, 52, 52},   {7, 0, 78},    {12, 26, 78},  {9, 52, 78},   {5, 0, 104},   {6, 26, 104},
    {29, 52, 104}, {11, 0, 130},  {10, 26, 130}, {13, 52, 130}, {14, 0, 156},  {15, 26, 156}, {28, 52, 156},
    {16, 0, 182},  {22, 26, 182}, {23, 52, 182}, {17, 0, 208},  {20, 26, 208}, {21, 52, 208}, {18, 0, 234},
    {19, 26, 234},
};

// The three command tags have no row in the table of kinds, so their texts are supplied here.
const char *HintOf(int tag) {
  switch (tag) {
    case 18: return "删除画线";
    case 19: return "全部删除";
    case 28: return "螺历";
    default: return LineKindHint(tag);
  }
}

}  // namespace

TLineToolBox::TLineToolBox(TWinControl *mainWindow, std::unique_ptr<LineToolHost> host)
    : TForm(mainWindow), owned_(std::move(host)), host_(*owned_) {
  SetCaption("画线");
  SetBorderStyle(bsToolWindow);
  SetClientSize(115, 280);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  for (const Place &p : kPlaces) {
    auto *button = new TSpeedButton(this);
    // Delete-all spans two columns: 26 for the first and 25 for the second make 51.
    button->SetBounds(p.left, p.top, p.tag == kDeleteAll ? 51 : 25, 25);
    button->Flat = true;
    button->Tag = p.tag;
    DrawToolGlyph(button->Glyph(), p.tag, RGB(0, 0, 0));
    button->Hint = HintOf(p.tag);
    button->ShowHint = true;
    if (p.tag == kSpiral) {
      // A group of its own keeps the spiral button independent of the chosen tool. The tools share
      // group 1, where one at most is down and AllowAllUp lets a second click release it;
      // delete-all has no group and so does not stay pressed.
      button->SetGroupIndex(2);
      button->AllowAllUp = true;
      button->OnClick = [this](TObject *s) { B28Click(s); };
    } else {
      if (p.tag != kDeleteAll) {
        button->SetGroupIndex(1);
        button->AllowAllUp = true;
      }
      button->OnClick = [this](TObject *s) { BClick(s); };
    }
    button->SetParent(this);
    Buttons[p.tag] = button;
  }
  XPCheckBox1 = Put(new TXPCheckBox(this), this, 5, 263, 100, 15, "自动吸附");
  // The stored setting is loaded before OnClick is attached, so loading it cannot write it back.
  XPCheckBox1->SetChecked(ConfigureMgr::Instance()->ReadInt(kDefUi, "UI", "LineSnap", 1) != 0);
  XPCheckBox1->OnClick = [this](TObject *s) { XPCheckBox1Click(s); };
  OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
  if (mainWindow) SetParent(mainWindow);
  // As a child the frame is its own: the size is set once it is placed.
  SetClientSize(115, 280);
}

void TLineToolBox::BClick(TObject *sender) {
  auto *button = dynamic_cast<TSpeedButton *>(sender);
  if (!button) return;
  const int tag = static_cast<int>(button->Tag);
  // A click that releases the button reports -1, which means no tool.
  host_.SetDrawingTool(button->Down() ? tag : -1);
  if (tag != kDeleteAll) return;
  // Delete-all is a command: it never stays the tool.
  host_.SetDrawingTool(-1);
  // The question appears only over a K-line chart. The tool is already cleared by then, so
  // answering no also leaves none chosen.
  if (!host_.ActiveIsKLine()) return;
  if (MessageBoxA(Handle(), "删除所有的自画线吗？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES)
    host_.DeleteAllLines();
}

void TLineToolBox::B28Click(TObject *) {
  if (host_.ActiveIsKLine()) host_.SetSpiralCalendar(Buttons[kSpiral]->Down());
}

void TLineToolBox::XPCheckBox1Click(TObject *) {
  ConfigureMgr::Instance()->WriteInt(kDefUi, "UI", "LineSnap", XPCheckBox1->Checked() ? 1 : 0);
}

void TLineToolBox::FormClose(TObject *, TCloseAction &action) {
  // Hiding instead of destroying keeps the buttons and the box for the next showing. The tool is
  // read and its button released before the host hears of the closing; a tool of -1 is ignored.
  action = caHide;
  ReleaseToolButton(host_.DrawingTool());
  host_.PaletteClosed();
}

void TLineToolBox::WndProc(TMessage &message) {
  if (message.Msg == WM_MOUSEACTIVATE) {
    // MA_NOACTIVATE refuses the activation but still lets the click reach the button.
    message.Result = MA_NOACTIVATE;
    return;
  }
  // The low word carries the activation state; the high word tells whether the window is minimised
  // and must be left out of the comparison.
  if (message.Msg == WM_ACTIVATE && LOWORD(message.WParam) != WA_INACTIVE) {
    // The chart's window keeps the activation.
    if (HWND main = host_.MainWindow()) SetActiveWindow(main);
    message.Result = 0;
    return;
  }
  TForm::WndProc(message);
}

void TLineToolBox::SetShown(bool shown) {
  SetVisible(shown);
  // Raises the palette above its sibling windows without moving, resizing or activating it.
  if (shown) SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Only position and width come from the caller; the current height is kept.
void TLineToolBox::SetBounds(int left, int top, int width) { TForm::SetBounds(left, top, width, Height()); }

bool TLineToolBox::ButtonDown(int tool) const {
  // The range and null checks make an unknown tool number, including -1, read as not pressed.
  return tool > 0 && tool < kButtons && Buttons[tool] && Buttons[tool]->Down();
}

void TLineToolBox::SetButtonDown(int tool, bool down) {
  if (tool > 0 && tool < kButtons && Buttons[tool]) Buttons[tool]->SetDown(down);
}

void TLineToolBox::ReleaseToolButton(int tool) {
  if (tool != -1) SetButtonDown(tool, false);
}

bool TLineToolBox::AutoSnap() const { return XPCheckBox1->Checked(); }
