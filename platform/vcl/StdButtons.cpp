// The check box and the radio button.
#include <cstdlib>

#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinGdi.h"

namespace {
// Side of the box in pixels. The offsets in both DrawMark methods are fitted to 13, so a new size
// means new offsets there.
constexpr int kBox = 13;
}

// The caller passes its own check bits, pressed flag and brush, since those live in private or
// protected members. A false result means the caller must go on with its own handling.
bool ButtonMessage(TWinControl &control, TMessage &message, LRESULT check, bool pressed, TBrush &brush) {
  HWND hwnd = control.HandleAllocated() ? control.Handle() : nullptr;
  switch (message.Msg) {
    case BM_GETSTATE:
      // A checked box held down with the focus gives 1 | 4 | 8 = 0xD.
      message.Result = check | (pressed ? BST_PUSHED : 0) | (control.Focused() ? BST_FOCUS : 0);
      return true;
    case BM_SETSTYLE:
      if (hwnd) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
        // Only the low word, which holds the button's own style bits, is replaced; the high word
        // keeps the general window bits such as WS_VISIBLE and WS_CHILD.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((style & 0xFFFF0000u) | (message.WParam & 0xFFFFu)));
        if (message.LParam) InvalidateRect(hwnd, nullptr, TRUE);
      }
      message.Result = 0;
      return true;
    case WM_GETFONT: message.Result = reinterpret_cast<LRESULT>(control.Font()->Handle()); return true;
    // The returned handle belongs to the caller's brush and is used after this call returns, so
    // that brush must be a member of the control and not a local.
    case CN_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(message.WParam);
      SetTextColor(dc, ColorToRGB(control.Font()->Color()));
      SetBkColor(dc, ColorToRGB(control.Color()));
      brush.SetColor(control.Color());
      message.Result = reinterpret_cast<LRESULT>(brush.Handle());
      return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus is drawn: the look changes with it.
      control.Invalidate();
      // Not reported as answered: the base class still has to process the focus change.
      return false;
    default: return false;
  }
}

// --- TButtonControl ------------------------------------------------------

TButtonControl::TButtonControl(TComponent *AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetParentColor(true);
  width_ = 97;
  height_ = 17;
}

void TButtonControl::Dispatch(TMessage &message) {
  // A quick second press is a press like the first: two clicks, not one.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
  // Runs before the switch, so the messages it answers never reach the base class from here.
  if (ButtonMessage(*this, message, CheckBits(), pressed_, brush_)) return;
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      if (CanFocus() && !Focused()) SetFocus();
      // With the capture held, a release outside the control still arrives and clears pressed_.
      SetCapture(handle_);
      pressed_ = true;
      Invalidate();
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == handle_) ReleaseCapture();
      // Only the look is reset here. The toggle comes through Click, when the release counts as a
      // click.
      pressed_ = false;
      Invalidate();
      break;
    case WM_KEYUP:
      if (message.WParam == VK_SPACE) {
        // The base class sees the key first, then the state changes. Returning at once avoids a
        // second dispatch of the same message.
        TWinControl::Dispatch(message);
        Toggle();
        return;
      }
      break;
    default: break;
  }
  TWinControl::Dispatch(message);
}

// The mouse's click (a press and a release inside) is a toggle; OnClick
// follows from the change of state, as it does when code sets the state.
void TButtonControl::Click() { Toggle(); }

// Names TWinControl::Click outright: the virtual Click of this class calls Toggle, which would
// change the state again from within its own notification.
void TButtonControl::StateChanged() {
  Invalidate();
  TWinControl::Click();
}

void TButtonControl::PaintWindow(HDC dc) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  const RECT r = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(r);
  // Centres the box: a client height of 17 gives (17 - 13) / 2 = 2.
  const int top = (r.bottom - kBox) / 2;
  // Alignment names the caption's side, so a caption on the right puts the box on the left.
  const bool boxLeft = Alignment == taRightJustify;
  const RECT box = boxLeft ? RECT{0, top, kBox, top + kBox} : RECT{r.right - kBox, top, r.right, top + kBox};
  // Brush and pen are set before DrawMark, which fills and outlines the box with them.
  canvas.Brush()->SetColor(pressed_ || !Enabled() ? clBtnFace : clWindow);
  canvas.Pen()->SetColor(clBtnShadow);
  DrawMark(canvas, box);
  canvas.Font()->Assign(Font());
  canvas.Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
  canvas.Brush()->SetStyle(bsClear);
  const SIZE s = canvas.TextExtent(Caption());
  // Four pixels of gap: the caption beside a left-hand box starts at 13 + 4 = 17.
  const int x = boxLeft ? kBox + 4 : 0;
  const int y = (r.bottom - s.cy) / 2;
  canvas.TextOut(x, y, Caption());
  if (Focused() && !Caption().empty()) canvas.DrawFocusRect(RECT{x - 1, y, x + s.cx + 1, y + s.cy});
  // The context belongs to the caller, so the local canvas lets go of it before it is destroyed.
  canvas.SetHandle(nullptr);
}

// --- TCheckBox -----------------------------------------------------------

TCheckBox::TCheckBox(TComponent *AOwner) : TButtonControl(AOwner) {}

void TCheckBox::CreateParams(TCreateParams &params) {
  TButtonControl::CreateParams(params);
  params.WinClassName = "TCheckBox";
}

void TCheckBox::SetState(TCheckBoxState s) {
  // An unchanged state stops here, so OnClick follows real changes only, whether they come from
  // the user or from code.
  if (s == state_) return;
  state_ = s;
  StateChanged();
}

LRESULT TCheckBox::CheckBits() const {
  return state_ == cbChecked ? BST_CHECKED : state_ == cbGrayed ? BST_INDETERMINATE : 0;
}

void TCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(AllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(AllowGrayed ? cbUnchecked : cbChecked); break;
  }
}

void TCheckBox::DrawMark(TCanvas &canvas, const RECT &box) {
  // Must precede Rectangle, which fills the box with the current brush.
  if (state_ == cbGrayed) canvas.Brush()->SetColor(clBtnFace);
  canvas.Rectangle(box);
  if (state_ == cbUnchecked) return;
  canvas.Pen()->SetColor(state_ == cbGrayed || !Enabled() ? clGrayText : clWindowText);
  // A tick, two pixels thick.
  for (int d = 0; d < 2; ++d) {
    // In a box at (0, 2) the first pass runs (3, 7), (5, 9), (10, 4) and the second one pixel
    // lower. LineTo leaves out its end point, so the last pixel drawn is at x = 9.
    canvas.MoveTo(box.left + 3, box.top + 5 + d);
    canvas.LineTo(box.left + 5, box.top + 7 + d);
    canvas.LineTo(box.left + 10, box.top + 2 + d);
  }
}

// --- TRadioButton --------------------------------------------------------

TRadioButton::TRadioButton(TComponent *AOwner) : TButtonControl(AOwner) {}

void TRadioButton::CreateParams(TCreateParams &params) {
  TButtonControl::CreateParams(params);
  params.WinClassName = "TRadioButton";
}

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  // Set before the siblings are visited. Their SetChecked(false) calls skip the loop below, so the
  // calls go no deeper than one level.
  checked_ = v;
  // The siblings are cleared before StateChanged runs, so an OnClick handler already sees the
  // others unchecked. Only direct children of the parent count: buttons inside a group box form a
  // group apart from those beside it.
  if (v && Parent()) {
    TWinControl *parent = Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto *other = dynamic_cast<TRadioButton *>(parent->Controls(i)); other && other != this)
        other->SetChecked(false);
  }
  // Only the button that becomes checked reports the click.
  if (v) StateChanged();
  else Invalidate();
}

// A click on a checked radio button leaves it checked.
void TRadioButton::Toggle() { SetChecked(true); }

void TRadioButton::DrawMark(TCanvas &canvas, const RECT &box) {
  // Corner ellipses as large as the box itself turn the rectangle into a circle.
  canvas.RoundRect(box.left, box.top, box.right, box.bottom, kBox, kBox);
  if (!checked_) return;
  canvas.Brush()->SetColor(Enabled() ? clWindowText : clGrayText);
  canvas.Pen()->SetColor(Enabled() ? clWindowText : clGrayText);
  // An inset of 4 on each side leaves 13 - 8 = 5 pixels, and corners of 5 make that a round dot.
  canvas.RoundRect(box.left + 4, box.top + 4, box.right - 4, box.bottom - 4, 5, 5);
}

// --- TGroupBox -----------------------------------------------------------

TGroupBox::TGroupBox(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 185;
  height_ = 105;
}

void TGroupBox::CreateParams(TCreateParams &params) {
  TCustomControl::CreateParams(params);
  params.WinClassName = "TGroupBox";
}

RECT TGroupBox::ClientRect() const {
  const RECT r = TCustomControl::ClientRect();
  // A font height may be negative, which in GDI means character height without leading, hence the
  // absolute value. A height of -11 gives a band of 13.
  const int top = std::abs(const_cast<TGroupBox *>(this)->Font()->Height()) + 2;  // the caption band
  // For an outer area of 185 by 105 and that band the result is {2, 13, 183, 103}. The std::max
  // calls keep a very small box from yielding a rectangle with its right or bottom before its left
  // or top.
  return RECT{r.left + 2, r.top + top, std::max(r.left + 2, r.right - 2), std::max(r.top + top, r.bottom - 2)};
}

void TGroupBox::Paint() {
  // The base class's rectangle is needed here: this class's own ClientRect leaves out the frame
  // and caption that are about to be drawn.
  const RECT r = TCustomControl::ClientRect();
  canvas_.Font()->Assign(Font());
  const SIZE s = canvas_.TextExtent(Caption());
  // The top edge of the frame runs through the middle of the caption's height.
  const int line = s.cy / 2;
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(r);
  // An etched frame: shadow, then highlight one pixel in.
  canvas_.Brush()->SetStyle(bsClear);
  // Drawn first so that the shadow wins where the two outlines cross.
  canvas_.Pen()->SetColor(clBtnHighlight);
  canvas_.Rectangle(RECT{1, line + 1, r.right, r.bottom});
  canvas_.Pen()->SetColor(clBtnShadow);
  canvas_.Rectangle(RECT{0, line, r.right - 1, r.bottom - 1});
  if (!Caption().empty()) {
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(Color());
    // Wipes the frame line behind the caption with two pixels to spare on each side: a caption 40
    // wide covers 8 to 48 and the gap runs from 6 to 50.
    canvas_.FillRect(RECT{6, 0, 8 + s.cx + 2, s.cy});
    canvas_.Brush()->SetStyle(bsClear);
    canvas_.Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
    canvas_.TextOut(8, 0, Caption());
  }
  TCustomControl::Paint();
}

// --- TStaticText ---------------------------------------------------------

TStaticText::TStaticText(TComponent *AOwner) : TWinControl(AOwner) {
  SetParentColor(true);
  width_ = 65;
  height_ = 17;
}

void TStaticText::CreateParams(TCreateParams &params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "TStaticText";
  // BorderStyle is read only while the window is being made; assigning it later does not alter an
  // existing window.
  if (BorderStyle == sbsSingle) params.Style |= WS_BORDER;
  else if (BorderStyle == sbsSunken) params.ExStyle |= WS_EX_STATICEDGE;
}

void TStaticText::PaintWindow(HDC dc) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  const RECT r = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(r);
  canvas.Font()->Assign(Font());
  canvas.Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
  canvas.Brush()->SetStyle(bsClear);
  const int w = canvas.TextWidth(Caption());
  int x = 0;
  // In a width of 65, a caption 45 wide starts at 20 when right-justified and at 10 when centred.
  // A caption wider than the control gives a negative x and loses its left part.
  if (Alignment == taRightJustify) x = r.right - w;
  else if (Alignment == taCenter) x = (r.right - w) / 2;
  canvas.TextOut(x, 0, Caption());
  canvas.SetHandle(nullptr);
}
