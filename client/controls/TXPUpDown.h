// The up-down arrows of the styled set: the class library's up-down with a
// flat face in the drop-area colours, a hot and a pressed look for each
// half, and arrow glyphs set pixel by pixel. Only the vertical control has
// this look; a horizontal one keeps the standard class's drawing.
#pragma once

#include "controls/StyledLook.h"
#include "platform/vcl/ComCtrlsBasic.h"

namespace vexon::controls {

class TXPUpDown : public TUpDown {
 public:
  // What the halves show.
  enum PartState { stNone = 0, stUpPressed = 1, stDownPressed = 2, stUpHot = 3, stDownHot = 4 };

  explicit TXPUpDown(TComponent *AOwner);
  void WndProc(TMessage &message) override;

  int PartStateValue() const { return state_; }
  bool Hovered() const { return static_cast<bool>(hover_); }

 protected:
  virtual void OnCreate() {}
  void OnLButtonDown(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnMouseMove(WPARAM keys, int x, int y);
  void OnMouseLeave();
  void OnPaint(HDC dc);

 private:
  enum class Half { Upper, Middle, Lower };
  // Which half a client point lies in: by y and the height for the vertical
  // control, by x and the width for the horizontal one.
  Half HalfAt(int x, int y);
  bool Horizontal() const { return Orientation() == udHorizontal; }

  HoverFlag hover_;
  int state_ = stNone;
};

}  // namespace vexon::controls
