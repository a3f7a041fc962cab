// A scroll bar whose face the owner may draw (OnDraw). Without OnDraw the
// standard class draws it; its background is never erased either way.
#pragma once

#include <functional>

#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

using TScrollBarDrawEvent = std::function<void(TObject *Sender, HDC hDC, RECT *pRect)>;

class TVexoScrollBar : public TScrollBar {
 public:
  explicit TVexoScrollBar(TComponent *AOwner) : TScrollBar(AOwner) {}
  void WndProc(TMessage &message) override;

  TScrollBarDrawEvent OnDraw;

 protected:
  virtual void OnCreate() {}
  void OnPaint(HDC dc);
};

}  // namespace vexon::controls
