/*
 * Sets the flat styles at creation and paints the frame again after each non-client paint the base
 * has done.
 */
#include "controls/TXPTreeView.h"

#include "controls/FlatFrame.h"

namespace vexon::controls {

void TXPTreeView::CreateParams(TCreateParams &params) {
  TTreeView::CreateParams(params);
  flat::ApplyStyles(params);
}

void TXPTreeView::WndProc(TMessage &message) {
  TTreeView::WndProc(message);
  if (message.Msg == WM_NCPAINT && HandleAllocated()) flat::PaintFrame(handle_);
}

}  // namespace vexon::controls
