// The single-line edit of the styled set: the edit of the class library with
// its two-pixel border repainted flat, an outer line in the frame colour
// and an inner one in the edit's own colour.
#pragma once

#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

class TXPEdit : public TEdit {
 public:
  explicit TXPEdit(TComponent *AOwner) : TEdit(AOwner) {}
  void WndProc(TMessage &message) override;
};

}  // namespace vexon::controls
