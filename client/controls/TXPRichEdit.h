// The rich edit of the styled set: in the flat frame while it has a border;
// with BorderStyle bsNone it has neither frame nor edge.
#pragma once

#include "platform/vcl/RichEdit.h"

namespace vexon::controls {

class TXPRichEdit : public TRichEdit {
 public:
  explicit TXPRichEdit(TComponent *AOwner) : TRichEdit(AOwner) {}
  void WndProc(TMessage &message) override;

 protected:
  void CreateParams(TCreateParams &params) override;
};

}  // namespace vexon::controls
