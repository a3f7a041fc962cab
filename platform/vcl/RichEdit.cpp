#include "platform/vcl/RichEdit.h"

void TRichEdit::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  RecreateWnd();
}

void TRichEdit::CreateParams(TCreateParams &params) {
  TMemo::CreateParams(params);
  params.WinClassName = "TRichEdit";
  if (borderStyle_ == bsNone) params.ExStyle &= ~WS_EX_CLIENTEDGE;
}
