// The tool bar and its buttons. The bar lays its buttons out left to right
// in their order, a button with Wrap ending its row, and paints them; the
// custom-draw events come at the pre-paint stage, the bar's first, then each
// button's, and a handler that clears DefaultDraw paints instead of the bar.
#pragma once

#include <functional>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TGraphic.h"

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
 public:
  explicit TToolButton(TComponent *AOwner);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle style);
  // Ends the row after this button.
  bool Wrap() const { return wrap_; }
  void SetWrap(bool v);
  // Shown pressed; a check button toggles it on click.
  bool Down() const { return down_; }
  void SetDown(bool v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  void SetVisible(bool visible) override;
  void SetParent(TWinControl *parent) override;

  void Click() override;
  TToolBar *ToolBar() const;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TToolBar;
  TCustomDrawState DrawState() const;
  TToolButtonStyle style_ = tbsButton;
  bool wrap_ = false;
  bool down_ = false;
  bool pressed_ = false;  // the left button went down here and is held over it
  bool tracking_ = false;
  int imageIndex_ = -1;
};

using TTBAdvancedCustomDrawEvent =
    std::function<void(TToolBar *Sender, const RECT &ARect, TCustomDrawStage Stage, bool &DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEvent = std::function<void(
    TToolBar *Sender, TToolButton *Button, TCustomDrawState State, TCustomDrawStage Stage, bool &DefaultDraw)>;

class TToolBar : public TCustomControl {
 public:
  explicit TToolBar(TComponent *AOwner);

  int ButtonCount() const;
  TToolButton *Buttons(int index) const;
  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonWidth(int v);
  void SetButtonHeight(int v);
  TCustomImageList *Images = nullptr;
  // The button under the mouse, or null.
  TToolButton *HotButton() const { return hot_; }

  TTBAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TTBAdvancedCustomDrawBtnEvent OnAdvancedCustomDrawButton;

  // Places the buttons; called when one is added, changed or removed.
  void LayoutButtons();

 protected:
  void Paint() override;
  void AlignControls(TControl *changed) override;
  void WndProc(TMessage &message) override;

 private:
  friend class TToolButton;
  void SetHot(TToolButton *button);
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  TToolButton *hot_ = nullptr;
  bool laying_ = false;
};
