/*
 * Takes over item drawing when the second draw event is set, and otherwise lets the base list act
 * first, then paints the frame or reports the scroll.
 */
#include "controls/TXPListBox.h"

#include "controls/FlatFrame.h"
#include "platform/win/WinCtlStd.h"

namespace vexon::controls {

void TXPListBox::CreateParams(TCreateParams &params) {
  TListBox::CreateParams(params);
  flat::ApplyStyles(params);
}

void TXPListBox::WndProc(TMessage &message) {
  if ((message.Msg == WM_DRAWITEM || message.Msg == CN_DRAWITEM) && Style() != lbStandard && OnDrawItem2) {
    // A request for another control is answered as handled but draws nothing.
    if (const auto *di = reinterpret_cast<const DRAWITEMSTRUCT *>(message.LParam);
        di && di->CtlType == ODT_LISTBOX && di->hwndItem == handle_)
      OnDrawItem2(this, di->hDC, static_cast<int>(di->itemID), di->rcItem, OwnerDrawState(di->itemState));
    message.Result = 1;
    return;
  }
  TListBox::WndProc(message);
  if (!HandleAllocated()) return;
  switch (message.Msg) {
    case WM_NCPAINT: flat::PaintFrame(handle_); break;
    case WM_HSCROLL:
      // The high word holds a position only for the thumb codes, and is limited to 16 bits.
      if (OnHScroll) OnHScroll(this, LOWORD(message.WParam), HIWORD(message.WParam));
      break;
    case WM_VSCROLL:
      if (OnVScroll) OnVScroll(this, LOWORD(message.WParam), HIWORD(message.WParam));
      break;
    default: break;
  }
}

}  // namespace vexon::controls
