// The one-line field for prices, quantities and thresholds: typing lets
// through only what a signed decimal number needs (digits, backspace, one
// point, a minus at the very start), and the window's border is repainted
// flat in two colours after every non-client paint.
#pragma once

#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

class TXPPriceEdit : public TEdit {
 public:
  explicit TXPPriceEdit(TComponent *AOwner) : TEdit(AOwner) {}
  void WndProc(TMessage &message) override;

  // Whether a typed character reaches the edit, given the text and the
  // selection as they are now.
  static bool AcceptsChar(unsigned char c, const std::string &text, DWORD selStart, DWORD selEnd);

 protected:
  void CreateParams(TCreateParams &params) override { TEdit::CreateParams(params); }

 private:
  void PaintFrame();
};

}  // namespace vexon::controls
