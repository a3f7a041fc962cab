// The multi-line edit of the styled set: the memo of the class library in
// the flat frame.
#pragma once

#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

class TXPMemo : public TMemo {
 public:
  explicit TXPMemo(TComponent *AOwner) : TMemo(AOwner) {}
  void WndProc(TMessage &message) override;

 protected:
  void CreateParams(TCreateParams &params) override;
};

}  // namespace vexon::controls
