/*
 * Picks the event that matches a key or button message and calls it if assigned; the flag it
 * leaves decides whether the message ends here with result 0 or goes on to TDrawGrid.
 */
#include "controls/TMsgDrawGrid.h"

namespace vexon::controls {

void TMsgDrawGrid::WndProc(TMessage &message) {
  const TMsgMouseEvent *mouse = nullptr;
  const TMsgKeyEvent *key = nullptr;
  switch (message.Msg) {
    case WM_KEYDOWN: key = &OnKeyDown2; break;
    case WM_KEYUP: key = &OnKeyUp2; break;
    case WM_LBUTTONDOWN: mouse = &OnLButtonDown; break;
    case WM_LBUTTONUP: mouse = &OnLButtonUp; break;
    case WM_RBUTTONDOWN: mouse = &OnRButtonDown; break;
    case WM_RBUTTONUP: mouse = &OnRButtonUp; break;
    default: break;
  }
  bool handled = false;
  // An unassigned event leaves handled false, so its message goes on to the base grid.
  if (key && *key) {
    handled = true;
    (*key)(this, static_cast<DWORD>(message.WParam), &handled);
  } else if (mouse && *mouse) {
    handled = true;
    (*mouse)(this, LOWORD(message.LParam), HIWORD(message.LParam), &handled);
  }
  if (handled) {
    message.Result = 0;
    return;
  }
  TDrawGrid::WndProc(message);
}

void TMsgDrawGrid::ColWidthsChanged() {
  // The base runs first, so the handler sees a grid that has already responded.
  TDrawGrid::ColWidthsChanged();
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TMsgDrawGrid::Paint() {
  TDrawGrid::Paint();
  if (OnPainted) OnPainted(this);
}

}  // namespace vexon::controls
