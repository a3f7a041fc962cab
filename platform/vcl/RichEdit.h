// The rich edit as the forms use it: a multi-line edit whose border can be
// switched off (BorderStyle bsNone: no client edge).
#pragma once

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// bsNone or bsSingle, as for a form.
using TBorderStyle = TFormBorderStyle;

class TRichEdit : public TMemo {
 public:
  explicit TRichEdit(TComponent *AOwner) : TMemo(AOwner) {}
  TBorderStyle BorderStyle() const { return borderStyle_; }
  // Recreates the window when it changes.
  void SetBorderStyle(TBorderStyle v);

 protected:
  void CreateParams(TCreateParams &params) override;

 private:
  TBorderStyle borderStyle_ = bsSingle;
};
