/*
 * Paints a radio button as a push button, using the drawing routines shared with the push button.
 * Messages pass through the shared radio helpers before and after the base class, which keep the
 * hover and pressed flags that OnPaint reads to choose a look.
 */
#include "controls/XPPushRadioButton.h"

#include "controls/XPRadioButton.h"

namespace vexon::controls {

void TXPPushRadioButton::WndProc(TMessage &message) {
  // True means the message is fully dealt with, so the base must not see it.
  if (RadioBeforeBase(*this, message, [this](HDC dc) { OnPaint(dc); })) return;
  // Copied first because the base receives the message by reference and may change it.
  const UINT msg = message.Msg;
  const WPARAM wParam = message.WParam;
  const LPARAM lParam = message.LParam;
  TRadioButton::WndProc(message);
  RadioAfterBase(handle_, msg, wParam, lParam, hover_, pressedFlag_);
}

// Off screen, then copied in one step, as the push button paints.
void TXPPushRadioButton::OnPaint(HDC dc) {
  PaintOffScreen(handle_, dc, [&](HDC target, bool) {
    if (!Enabled()) DrawDisabled(target);
    else if (pressedFlag_ || Checked()) DrawPressed(target);
    else if (hover_) DrawHot(target);
    else DrawNormal(target);
  });
}

void TXPPushRadioButton::DrawLook(HDC dc, ButtonLook look) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  // The fill must come first, as DrawButtonLook expects the parent's background to be there
  // already.
  FillWithParentBrush(handle_, dc, rc.right, rc.bottom);
  // The caption is passed as a callback because it is drawn partway through, before the corner
  // pixels.
  DrawButtonLook(dc, rc.right, rc.bottom, look, true, ColorToRGB(clBtnFace), [&] { DrawCaption(dc); });
}

void TXPPushRadioButton::DrawNormal(HDC dc) { DrawLook(dc, ButtonLook::Normal); }
void TXPPushRadioButton::DrawHot(HDC dc) { DrawLook(dc, ButtonLook::Hot); }
void TXPPushRadioButton::DrawPressed(HDC dc) { DrawLook(dc, ButtonLook::Pressed); }

void TXPPushRadioButton::DrawDisabled(HDC dc) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  FillWithParentBrush(handle_, dc, rc.right, rc.bottom);
  DrawButtonDisabled(dc, rc.right, rc.bottom, [&] { DrawCaption(dc); });
}

void TXPPushRadioButton::DrawCaption(HDC dc) { DrawButtonCaption(*this, dc, OnDrawCaption); }

}  // namespace vexon::controls
