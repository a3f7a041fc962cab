/*
 * Tests BorderStyle at both steps of the flat frame, the styles at creation and the painting after
 * the base's non-client paint.
 */
#include "controls/TXPRichEdit.h"

#include "controls/FlatFrame.h"

namespace vexon::controls {

void TXPRichEdit::CreateParams(TCreateParams &params) {
  TRichEdit::CreateParams(params);
  if (BorderStyle() != bsNone) flat::ApplyStyles(params);
}

void TXPRichEdit::WndProc(TMessage &message) {
  TRichEdit::WndProc(message);
  if (message.Msg == WM_NCPAINT && HandleAllocated() && BorderStyle() != bsNone) flat::PaintFrame(handle_);
}

}  // namespace vexon::controls
