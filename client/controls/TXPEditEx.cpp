/*
 * Looks at focus, key and wheel messages before the flat edit does, raises events or posts reports
 * to the parent, and then passes on what it has not consumed.
 */
#include "controls/TXPEditEx.h"

namespace vexon::controls {
namespace {

UINT ArrowMessage(WPARAM key) {
  switch (key) {
    case VK_UP: return XPEM_UP;
    case VK_DOWN: return XPEM_DOWN;
    case VK_RIGHT: return XPEM_RIGHT;
    case VK_LEFT: return XPEM_LEFT;
    default: return 0;
  }
}

}  // namespace

void TXPEditEx::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_KILLFOCUS:
      if (OnAccept) OnAccept(this);
      break;
    case WM_KEYDOWN:
      if (const UINT report = ArrowMessage(message.WParam)) {
        // Arrow keys end here, so the caret does not move. Posting lets the parent react after
        // this message is finished.
        PostMessageA(GetParent(handle_), report, reinterpret_cast<WPARAM>(handle_), 0);
        message.Result = 0;
        return;
      }
      if (message.WParam == VK_RETURN && OnAccept) OnAccept(this);
      break;
    case WM_CHAR:
      // Esc is tested before the digit filter, which would drop code 27.
      if (message.WParam == 27 && OnCancel) OnCancel(this);
      if (numberOnly_ && message.WParam != 8 && (message.WParam < '0' || message.WParam > '9')) {
        message.Result = 0;
        return;
      }
      break;
    case WM_MOUSEWHEEL: {
      // The high word is signed: 0xFF88 is -120, one notch toward the user.
      const int delta = static_cast<short>(HIWORD(message.WParam));
      if (delta < 0) PostMessageA(GetParent(handle_), XPEM_LEFT, reinterpret_cast<WPARAM>(handle_), 0);
      else if (delta > 0) PostMessageA(GetParent(handle_), XPEM_RIGHT, reinterpret_cast<WPARAM>(handle_), 0);
      break;
    }
    default: break;
  }
  TXPEdit::WndProc(message);
}

}  // namespace vexon::controls
