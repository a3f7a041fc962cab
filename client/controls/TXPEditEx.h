// The flat edit with digits-only entry, the class library's text alignment
// (Alignment, SetAlignment), Enter and Esc events, and the arrow keys and
// the mouse wheel reported to the parent window as messages (wParam: the
// edit's window, lParam: 0).
#pragma once

#include "controls/TXPEdit.h"

namespace vexon::controls {

// Posted to the parent window.
constexpr UINT XPEM_UP = 4024;     // up arrow
constexpr UINT XPEM_DOWN = 4025;   // down arrow
constexpr UINT XPEM_RIGHT = 4026;  // right arrow; wheel turned away from the user
constexpr UINT XPEM_LEFT = 4027;   // left arrow; wheel turned toward the user

class TXPEditEx : public TXPEdit {
 public:
  explicit TXPEditEx(TComponent *AOwner) : TXPEdit(AOwner) {}
  void WndProc(TMessage &message) override;

  bool NumberOnly() const { return numberOnly_; }
  // Typed characters other than 0 to 9 and backspace are dropped; pasted
  // text is not filtered.
  void SetNumberOnly(bool v) { numberOnly_ = v; }

  // Enter and the loss of the focus.
  TNotifyEvent OnAccept;
  // Esc.
  TNotifyEvent OnCancel;

 private:
  bool numberOnly_ = false;
};

}  // namespace vexon::controls
