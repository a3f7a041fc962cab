// TXPCheckListBox: the class library's check list box in the flat frame of
// the styled controls (a static edge with a one-pixel ring drawn over it).
#pragma once

#include "platform/vcl/CheckLst.h"

namespace vexon::controls {

class TXPCheckListBox : public TCheckListBox {
 public:
  explicit TXPCheckListBox(TComponent *AOwner) : TCheckListBox(AOwner) {}
  void WndProc(TMessage &message) override;

 protected:
  void CreateParams(TCreateParams &params) override;
};

}  // namespace vexon::controls
