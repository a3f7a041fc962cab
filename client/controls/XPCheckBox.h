// TXPCheckBox: the check box of the forms, drawn as a 13 x 13 box with a
// diagonal ramp in three looks (normal, hot, pressed) or a grey frame
// (disabled), a green check mark and the caption; or, with an image list,
// one of eight pictures chosen by look and check.
#pragma once

#include "controls/StyledLook.h"
#include "controls/XPButton.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TGraphic.h"

namespace vexon::controls {

class TXPCheckBox : public TCheckBox {
 public:
  explicit TXPCheckBox(TComponent *AOwner);
  ~TXPCheckBox() override;

  TCustomImageList *Images() const { return images_; }
  void SetImages(TCustomImageList *list);
  int ImageNormal() const { return imageNormal_; }
  int ImageHover() const { return imageHover_; }
  int ImageDown() const { return imageDown_; }
  int ImageDisable() const { return imageDisable_; }
  int ImageChecked() const { return imageChecked_; }
  int ImageCheckedHover() const { return imageCheckedHover_; }
  int ImageCheckedDown() const { return imageCheckedDown_; }
  int ImageCheckedDisable() const { return imageCheckedDisable_; }
  void SetImageNormal(int index) { SetImageIndex(imageNormal_, index); }
  void SetImageHover(int index) { SetImageIndex(imageHover_, index); }
  void SetImageDown(int index) { SetImageIndex(imageDown_, index); }
  void SetImageDisable(int index) { SetImageIndex(imageDisable_, index); }
  void SetImageChecked(int index) { SetImageIndex(imageChecked_, index); }
  void SetImageCheckedHover(int index) { SetImageIndex(imageCheckedHover_, index); }
  void SetImageCheckedDown(int index) { SetImageIndex(imageCheckedDown_, index); }
  void SetImageCheckedDisable(int index) { SetImageIndex(imageCheckedDisable_, index); }

  void WndProc(TMessage &message) override;

 protected:
  void Notification(TComponent *component, TOperation operation) override;
  void OnCreate();
  void OnLButtonDown();
  void OnLButtonUp();
  void OnMouseMove(WPARAM keys, int x, int y);
  void OnMouseLeave();
  void OnPaint(HDC dc);
  void DrawNormal(HDC dc);
  void DrawHot(HDC dc);
  void DrawPressed(HDC dc);
  void DrawDisabled(HDC dc);
  void DrawImage(HDC dc, int index);
  void DrawCheckMarker(HDC dc);
  void DrawCaption(HDC dc);
  void OnFocusChange(bool gained);
  void ImageListChange(TObject *Sender);

 private:
  ButtonFlags flags_;
  int imageNormal_ = 0, imageHover_ = 0, imageDown_ = 0, imageDisable_ = 0;
  int imageChecked_ = 0, imageCheckedHover_ = 0, imageCheckedDown_ = 0, imageCheckedDisable_ = 0;
  TCustomImageList *images_ = nullptr;
  TChangeLink *imageChangeLink_ = nullptr;

  enum class Look { Normal, Hot, Pressed };
  void DrawLook(HDC dc, Look look, int image, int checkedImage);
  void SetImageIndex(int &field, int index);
  // The box's top-left corner: (1, (H - 13) div 2).
  POINT BoxOrigin() const;
};

}  // namespace vexon::controls
