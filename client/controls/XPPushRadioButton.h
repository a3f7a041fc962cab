// TXPPushRadioButton: a radio button drawn as the styled push button, held
// in its pressed look while it is checked.
#pragma once

#include "controls/StyledLook.h"
#include "controls/XPButton.h"
#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

class TXPPushRadioButton : public TRadioButton {
 public:
  explicit TXPPushRadioButton(TComponent *AOwner) : TRadioButton(AOwner) {}
  void WndProc(TMessage &message) override;

  TDrawCaptionEvent OnDrawCaption;

 protected:
  void OnPaint(HDC dc);
  void DrawNormal(HDC dc);
  void DrawHot(HDC dc);
  void DrawPressed(HDC dc);
  void DrawDisabled(HDC dc);
  void DrawCaption(HDC dc);

 private:
  HoverFlag hover_;
  int pressedFlag_ = 0;

  void DrawLook(HDC dc, ButtonLook look);
};

}  // namespace vexon::controls
