// A panel whose whole face the form draws (OnDraw), with hooks for the
// cursor, the hit test, the sizing limits and the left button. Without
// OnDraw it shows only its Color: no caption, bevels or base painting.
#pragma once

#include <functional>

#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

using TOwnerDrawEvent = std::function<void(TObject *Sender, HDC hDC, RECT *pRect)>;
using TPanelMouseEvent = std::function<void(TObject *Sender, int x, int y)>;
using TPanelSetCursorEvent = std::function<void(TObject *Sender, int iHitTest, bool *pbHandled)>;
using TPanelNcHitTestEvent = std::function<void(TObject *Sender, int x, int y, LRESULT *piResult)>;
using TPanelMinMaxInfoEvent = std::function<void(TObject *Sender, MINMAXINFO *pmmi)>;

class TOwnerDrawPanel : public TPanel {
 public:
  explicit TOwnerDrawPanel(TComponent *AOwner) : TPanel(AOwner) {}
  void WndProc(TMessage &message) override;

  TOwnerDrawEvent OnDraw;
  // Given the press or release instead of the panel's own click handling.
  TPanelMouseEvent OnLButtonDown;
  TPanelMouseEvent OnLButtonUp;
  TPanelSetCursorEvent OnSetCursor;
  TPanelNcHitTestEvent OnNcHittest;
  TPanelMinMaxInfoEvent OnGetMinMaxInfo;

 protected:
  // The panel's paint: the form's OnDraw, else the Color alone. (It stands
  // in for the base's painting, and for its OnPaint event too.)
  void OnPaint(HDC dc);
};

}  // namespace vexon::controls
