// The drop target of a chart window: an instrument dragged onto the chart is
// written to a hand-over file and announced to the view by a posted message,
// so that the view switches on its own message loop.
#pragma once

#include "quotelists/HandOverFile.h"

class CDrawViewDropTarget : public CHandOverDropTarget {
 public:
  explicit CDrawViewDropTarget(HWND view);

 private:
  ~CDrawViewDropTarget() override = default;
};
