// The few standard controls the forms of this layer are built from: a push
// button with Default, Cancel and ModalResult, a panel and a label.
#pragma once

#include "platform/vcl/Controls.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent *AOwner);
  // Enter on the form clicks it (unless another button has the focus).
  bool Default = false;
  // Escape on the form clicks it.
  bool Cancel = false;
  // Given to the form when clicked, before OnClick.
  TModalResult ModalResult = mrNone;
  void Click() override;

 protected:
  void CreateParams(TCreateParams &params) override;
  void Dispatch(TMessage &message) override;
  void PaintWindow(HDC dc) override;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent *AOwner);
  TBevelCut BevelOuter = bvRaised;

 protected:
  void CreateParams(TCreateParams &params) override;
  void Paint() override;
};

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent *AOwner);
  bool Transparent = false;

 protected:
  void Paint() override;
};
