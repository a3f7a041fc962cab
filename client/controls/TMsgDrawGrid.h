// The draw grid of the quote lists: the form sees the mouse-button and key
// messages before the grid does and may swallow them, and hears when the
// column widths changed and when a paint finished.
#pragma once

#include <functional>

#include "platform/vcl/Grids.h"

namespace vexon::controls {

// pHandled starts true; a handler that leaves it so keeps the message from
// the grid, one that clears it lets the grid handle the message as usual.
using TMsgMouseEvent = std::function<void(TObject *Sender, int x, int y, bool *pHandled)>;
using TMsgKeyEvent = std::function<void(TObject *Sender, DWORD dwKey, bool *pHandled)>;

class TMsgDrawGrid : public TDrawGrid {
 public:
  explicit TMsgDrawGrid(TComponent *AOwner) : TDrawGrid(AOwner) {}
  void WndProc(TMessage &message) override;

  TMsgMouseEvent OnLButtonDown;
  TMsgMouseEvent OnLButtonUp;
  TMsgMouseEvent OnRButtonDown;
  TMsgMouseEvent OnRButtonUp;
  TMsgKeyEvent OnKeyDown2;
  TMsgKeyEvent OnKeyUp2;
  TNotifyEvent OnColWidthsChanged;
  TNotifyEvent OnPainted;

 protected:
  void ColWidthsChanged() override;
  void Paint() override;
};

}  // namespace vexon::controls
