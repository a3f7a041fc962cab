/*
 * Adjusts the window styles once the base has set them and draws the flat frame over the base's
 * non-client painting.
 */
#include "controls/TXPMemo.h"

#include "controls/FlatFrame.h"

namespace vexon::controls {

void TXPMemo::CreateParams(TCreateParams &params) {
  TMemo::CreateParams(params);
  flat::ApplyStyles(params);
}

void TXPMemo::WndProc(TMessage &message) {
  TMemo::WndProc(message);
  if (message.Msg == WM_NCPAINT && HandleAllocated()) flat::PaintFrame(handle_);
}

}  // namespace vexon::controls
