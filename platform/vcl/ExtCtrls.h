// Painting surfaces, pictures, bevels and the splitter.
#pragma once

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TGraphic.h"

// A surface the owner paints in OnPaint.
class TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent *AOwner);
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

// Shows a picture at its top-left corner, centred or stretched.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent *AOwner);
  TPicture *Picture() { return &picture_; }
  bool Center = false;
  bool Stretch = false;
  bool Transparent = false;

 protected:
  void Paint() override;

 private:
  TPicture picture_;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent *AOwner);
  TBevelShape Shape = bsBox;
  TBevelStyle Style = bsLowered;

 protected:
  void Paint() override;
};

// A bar between an aligned control and the rest of its parent: dragging it
// resizes that control, never below MinSize, and leaves at least MinSize
// for the rest. The control takes its new size on release, then OnMoved.
class TSplitter : public TCustomControl {
 public:
  explicit TSplitter(TComponent *AOwner);
  int MinSize = 30;
  TNotifyEvent OnMoved;

 protected:
  void Dispatch(TMessage &message) override;
  void Paint() override;
  // The control the splitter resizes: the visible sibling aligned to the
  // same side whose edge touches it.
  TControl *FindControl() const;
  bool Vertical() const { return Align() == alLeft || Align() == alRight; }

 private:
  TControl *control_ = nullptr;
  int downAt_ = 0;      // the press, in the parent's coordinates
  int startSize_ = 0;   // the control's size then
  int newSize_ = 0;
  int maxSize_ = 0;
};
