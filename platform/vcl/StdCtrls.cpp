/*
 * Handles input and painting for a push button, and painting for a panel and a label. Button
 * messages go first to ButtonMessage, then through a switch that keeps pressed_ in step with mouse
 * and capture, and then to the base class; PaintWindow reads pressed_ to draw the result. The
 * panel and the label paint from their public fields, so assigning one of those repaints nothing
 * until the control is invalidated.
 */
#include "platform/vcl/StdCtrls.h"

#include <algorithm>

#include "platform/vcl/Forms.h"

// --- TButton -------------------------------------------------------------

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  width_ = 75;
  height_ = 25;
}

void TButton::CreateParams(TCreateParams &params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "TButton";
}

void TButton::Click() {
  // Set ahead of the base Click so that an OnClick handler can still replace the form's result. A
  // button with mrNone leaves the form's value alone.
  if (TCustomForm *form = GetParentForm(this); form && ModalResult != mrNone) form->ModalResult = ModalResult;
  TWinControl::Click();
}

void TButton::Dispatch(TMessage &message) {
  // A quick second press is a press like the first: two clicks, not one.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
  // A push button has no check state, hence the 0.
  if (ButtonMessage(*this, message, 0, pressed_, brush_)) return;
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      if (CanFocus() && !Focused()) SetFocus();
      // Held so that the release reaches us wherever it happens: a release
      // off the button clicks nothing and must not leave a press behind.
      SetCapture(handle_);
      pressed_ = true;
      Invalidate();
      break;
    case WM_MOUSEMOVE:
      if (GetCapture() == handle_) {
        // The casts to short keep the sign: under capture the pointer may be left of the button,
        // where a low word of 0xFFFB means -5 and not 65531.
        const int x = static_cast<short>(LOWORD(message.LParam)), y = static_cast<short>(HIWORD(message.LParam));
        const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
        // Repaints only when the pointer crosses the edge, not on each move.
        if (inside != pressed_) {
          pressed_ = inside;
          Invalidate();
        }
      }
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == handle_) ReleaseCapture();
      // Already false if the pointer was dragged off before the release.
      if (pressed_) {
        pressed_ = false;
        Invalidate();
      }
      break;
    case WM_KEYUP:
      if (message.WParam == VK_SPACE) {
        TWinControl::Dispatch(message);
        Click();
        // The message has been dispatched above; falling through would send it to the base class
        // twice.
        return;
      }
      break;
    default: break;
  }
  TWinControl::Dispatch(message);
}

void TButton::PaintWindow(HDC dc) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  RECT r = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.Pen()->SetColor(Default || pressed_ ? clBlack : clGray);
  canvas.Rectangle(r);
  canvas.Font()->Assign(Font());
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
  const SIZE s = canvas.TextExtent(Caption());
  // A pressed button shows its caption one pixel lower and further right.
  const int shift = pressed_ ? 1 : 0;
  canvas.TextOut((r.right - s.cx) / 2 + shift, (r.bottom - s.cy) / 2 + shift, Caption());
  if (Focused()) {
    RECT f{3, 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &f);
  }
  canvas.SetHandle(nullptr);
}

// --- TPanel --------------------------------------------------------------

TPanel::TPanel(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 185;
  height_ = 41;
}

void TPanel::CreateParams(TCreateParams &params) {
  TCustomControl::CreateParams(params);
  params.WinClassName = "TPanel";
}

void TPanel::Paint() {
  // The bevels shrink r as they are drawn, so the caption is placed in whatever they leave.
  RECT r = ClientRect();
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(r);
  // The outer bevel on the edge, the inner one inside it.
  auto bevel = [this, &r](TBevelCut cut) {
    const TColor light = cut == bvRaised ? clBtnHighlight : clBtnShadow;
    const TColor dark = cut == bvRaised ? clBtnShadow : clBtnHighlight;
    // A BevelWidth below 1 still draws one ring, and the size tests stop the rings before r turns
    // inside out. The default single ring takes {0, 0, 185, 41} to {1, 1, 184, 40}.
    for (int i = 0; i < std::max(BevelWidth, 1) && r.right - r.left > 1 && r.bottom - r.top > 1; ++i) {
      canvas_.Pen()->SetColor(light);
      canvas_.MoveTo(r.left, r.bottom - 1);
      canvas_.LineTo(r.left, r.top);
      canvas_.LineTo(r.right - 1, r.top);
      canvas_.Pen()->SetColor(dark);
      canvas_.LineTo(r.right - 1, r.bottom - 1);
      // LineTo leaves out its end point, so the line aims one pixel past the left edge to cover
      // the corner.
      canvas_.LineTo(r.left - 1, r.bottom - 1);
      r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
  };
  if (BevelOuter != bvNone) bevel(BevelOuter);
  if (BevelInner != bvNone) bevel(BevelInner);
  if (!Caption().empty()) {
    canvas_.Font()->Assign(Font());
    canvas_.Brush()->SetStyle(bsClear);
    const SIZE s = canvas_.TextExtent(Caption());
    int x = (r.left + r.right - s.cx) / 2;
    // Left and right captions keep one pixel of distance from the inner bevel.
    if (Alignment == taLeftJustify) x = r.left + 1;
    else if (Alignment == taRightJustify) x = r.right - 1 - s.cx;
    canvas_.TextOut(x, (r.top + r.bottom - s.cy) / 2, Caption());
  }
  TCustomControl::Paint();
}

// --- TLabel --------------------------------------------------------------

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner) {
  SetParentColor(true);
  width_ = 65;
  height_ = 17;
}

void TLabel::Paint() {
  RECT r = ClientRect();
  // A transparent label skips the fill and leaves what is already drawn behind its text.
  if (!Transparent) {
    canvas_.Brush()->SetColor(Color());
    canvas_.FillRect(r);
  }
  canvas_.Font()->Assign(Font());
  canvas_.Brush()->SetStyle(bsClear);
  canvas_.TextOut(0, 0, Caption());
}
