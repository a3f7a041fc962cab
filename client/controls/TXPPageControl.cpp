/*
 * Takes client painting away from the base class: WM_PAINT goes to the shared tab painter and ends
 * here, and the erase is answered as done, so the base never fills the background first.
 */
#include "controls/TXPPageControl.h"

#include "controls/StyledLook.h"
#include "controls/XPTabsLook.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

TXPPageControl::TXPPageControl(TComponent *AOwner) : TPageControl(AOwner) { SetColor(clWhite); }

void TXPPageControl::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_PAINT: {
      if (!HandleAllocated()) return;
      PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      message.Result = 0;
      return;
    }
    case WM_ERASEBKGND: message.Result = 1; return;
    default: break;
  }
  TPageControl::WndProc(message);
}

void TXPPageControl::OnPaint(HDC dc) {
  xptabs::PaintTabs(*this, dc, xptabs::TabStyle{xptabs::colour::White, false});
}

}  // namespace vexon::controls
