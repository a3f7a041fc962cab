// The page control in the look of the styled tab control: white inactive
// tabs, captions written from a fixed point.
#pragma once

#include "platform/vcl/ComCtrls.h"

namespace vexon::controls {

class TXPPageControl : public TPageControl {
 public:
  explicit TXPPageControl(TComponent *AOwner);
  void WndProc(TMessage &message) override;

 protected:
  void OnPaint(HDC dc);
};

}  // namespace vexon::controls
