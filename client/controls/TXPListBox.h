// The list box of the styled set: the list box of the class library in the
// flat frame, with events for its scrolling and a second owner-draw event
// that is given the item's context itself.
#pragma once

#include <functional>

#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

using TXPScrollEvent = std::function<void(TObject *Sender, UINT uSBCode, UINT uPos)>;
using TXPDrawItemEvent =
    std::function<void(TObject *Sender, HDC hDC, int Index, const RECT &Rect, TOwnerDrawState State)>;

class TXPListBox : public TListBox {
 public:
  explicit TXPListBox(TComponent *AOwner) : TListBox(AOwner) {}
  void WndProc(TMessage &message) override;

  // After the list has scrolled: the scroll code and the thumb position.
  TXPScrollEvent OnHScroll;
  TXPScrollEvent OnVScroll;
  // With an owner-draw Style: draws every item in place of OnDrawItem.
  TXPDrawItemEvent OnDrawItem2;

 protected:
  void CreateParams(TCreateParams &params) override;
};

}  // namespace vexon::controls
