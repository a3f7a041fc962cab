/*
 * Lets the base edit handle each message, then repaints both border lines after WM_NCPAINT.
 */
#include "controls/TXPEdit.h"

#include "controls/FlatFrame.h"

namespace vexon::controls {

void TXPEdit::WndProc(TMessage &message) {
  TEdit::WndProc(message);
  if (message.Msg == WM_NCPAINT && HandleAllocated()) {
    flat::PaintFrame(handle_);
    flat::PaintRing(handle_, ColorToRGB(Color()), 1);
  }
}

}  // namespace vexon::controls
