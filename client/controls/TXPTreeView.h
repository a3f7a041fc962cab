// The tree view of the styled set: the tree view of the class library in
// the flat frame.
#pragma once

#include "platform/vcl/ComCtrls.h"

namespace vexon::controls {

class TXPTreeView : public TTreeView {
 public:
  explicit TXPTreeView(TComponent *AOwner) : TTreeView(AOwner) {}
  void WndProc(TMessage &message) override;

 protected:
  void CreateParams(TCreateParams &params) override;
};

}  // namespace vexon::controls
