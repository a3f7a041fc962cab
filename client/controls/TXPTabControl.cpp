/*
 * Hands painting to the shared tab painter, without passing WM_PAINT on to the base class. A left
 * press is different: the pressed tab is noted first and the base then handles the same message,
 * so TabClicking already gives the new index while the base is working on the press.
 */
#include "controls/TXPTabControl.h"

#include "controls/StyledLook.h"
#include "controls/XPTabsLook.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

TXPTabControl::TXPTabControl(TComponent *AOwner) : TTabControl(AOwner) { SetColor(clWhite); }

void TXPTabControl::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_PAINT: {
      if (!HandleAllocated()) return;
      PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      message.Result = 0;
      return;
    }
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_LBUTTONDOWN:
      // A press outside every tab keeps the tab pressed before.
      if (HandleAllocated())
        if (const int i = xptabs::TabAt(handle_, MouseX(message.LParam), MouseY(message.LParam)); i >= 0)
          pressedTab_ = i + 1;
      break;
    default: break;
  }
  TTabControl::WndProc(message);
}

void TXPTabControl::OnPaint(HDC dc) {
  xptabs::PaintTabs(*this, dc, xptabs::TabStyle{xptabs::colour::InactiveFace, true});
}

}  // namespace vexon::controls
