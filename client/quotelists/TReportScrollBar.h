// The quote list's own scroll bars. The vertical one also tells the lists
// while the user holds it, so that the subscription waits for the release.
#pragma once

#include "controls/TVexoScrollBar.h"

class TReportScrollBar : public vexon::controls::TVexoScrollBar {
 public:
  TReportScrollBar(TComponent *owner, bool tracksPress)
      : vexon::controls::TVexoScrollBar(owner), tracksPress_(tracksPress) {}
  void WndProc(TMessage &message) override;

 private:
  bool tracksPress_;
};
