// The speed button: a tool-bar style button without a window, that can stay
// down on its own or as one of a group.
#pragma once

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TGraphic.h"

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent *AOwner);
  ~TSpeedButton() override;
  // Only a button of a group (GroupIndex not 0) stays down. Putting one
  // down lets the others of its group up.
  bool Down() const { return down_; }
  void SetDown(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  // The down button of a group may be clicked up, leaving none down.
  bool AllowAllUp = false;
  // No frame until the pointer is over it.
  bool Flat = false;
  TBitmap *Glyph() { return glyph_; }
  void Click() override;

 protected:
  void Dispatch(TMessage &message) override;
  void Paint() override;

 private:
  bool down_ = false;
  bool pressed_ = false;
  bool hot_ = false;
  bool releasing_ = false;  // let up by another of its group going down
  int groupIndex_ = 0;
  TBitmap *glyph_;
};
