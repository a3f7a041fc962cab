// The tab control of the styled set: the class library's tab control
// (tabs, current tab, changing and change events, hot tracking) with
// rounded, orange-lit tabs over a white page area. It remembers the tab on
// which the left button last went down.
#pragma once

#include "platform/vcl/ComCtrls.h"

namespace vexon::controls {

class TXPTabControl : public TTabControl {
 public:
  explicit TXPTabControl(TComponent *AOwner);
  void WndProc(TMessage &message) override;

  // The index of the tab last pressed, -1 until one has been.
  int TabClicking() const { return fGetTabClicking(); }
  int fGetTabClicking() const { return pressedTab_ - 1; }

 protected:
  void OnPaint(HDC dc);

 private:
  int pressedTab_ = 0;  // index + 1 of the tab last pressed; 0 for none
};

}  // namespace vexon::controls
