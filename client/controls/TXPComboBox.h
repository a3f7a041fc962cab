// The combo box of the styled set: the combo box of the class library in
// the flat frame, its drop button painted over in the styled colours with
// a normal, a hot and a pressed look. The whole control is one hover area.
//
// Windows releases before 5.1 get the plain combo box of the class library.
#pragma once

#include "controls/StyledLook.h"
#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

class TXPComboBox : public TComboBox {
 public:
  enum ButtonState { bsNormal = 0, bsPressed = 1, bsHot = 2 };

  explicit TXPComboBox(TComponent *AOwner) : TComboBox(AOwner) {}
  void WndProc(TMessage &message) override;

  int State() const { return state_; }
  bool Hovering() const { return static_cast<bool>(hover_); }

  // The Windows version as major * 10000 + minor, read once when the first
  // combo box builds its window parameters; 0 until then.
  static inline int WindowsVersion = 0;
  // The first version with the styled look (5.1).
  static constexpr int StyledVersion = 50001;

 protected:
  void CreateParams(TCreateParams &params) override;
  void OnCreate() {}
  void OnLButtonDown() { state_ = bsPressed; }
  void OnLButtonUp(int x, int y);
  void OnMouseMove(WPARAM keys);
  void OnMouseLeave();
  // Draws the drop area over what the combo box painted.
  void OnPaint(HDC dc);

 private:
  HoverFlag hover_;
  int state_ = bsNormal;
};

}  // namespace vexon::controls
