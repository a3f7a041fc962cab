// An edit drawn wholly by itself over a picture from an image list, one
// picture per state (normal, hot, disabled, editing), with its own masking
// character: the text the edit holds stays as typed, only the drawing
// shows the mask. The look, by priority: disabled, editing (it has the
// focus), hot (the pointer is over it), normal.
#pragma once

#include <memory>

#include "controls/StyledLook.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TGraphic.h"

namespace vexon::controls {

class TXPImgEdit : public TMemo {
 public:
  explicit TXPImgEdit(TComponent *AOwner);
  ~TXPImgEdit() override;
  void WndProc(TMessage &message) override;

  TCustomImageList *Images() const { return images_; }
  void SetImages(TCustomImageList *list);
  int ImageNormal() const { return imageNormal_; }
  void SetImageNormal(int v);
  int ImageHover() const { return imageHover_; }
  void SetImageHover(int v);
  int ImageDisable() const { return imageDisable_; }
  void SetImageDisable(int v);
  int ImageEditting() const { return imageEditting_; }
  void SetImageEditting(int v);
  // Where the text area starts inside the client area.
  int ClientRectLeft() const { return clientRectLeft_; }
  void SetClientRectLeft(int v);
  int ClientRectTop() const { return clientRectTop_; }
  void SetClientRectTop(int v);
  // Shown for every character of the text; 0 shows the text itself.
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  TColor HighlightTextColor() const { return highlightTextColor_; }
  void SetHighlightTextColor(TColor c);
  TColor HighlightBKColor() const { return highlightBKColor_; }
  void SetHighlightBKColor(TColor c);

  bool Hot() const { return hot_ != 0; }
  bool Editing() const { return editing_ != 0; }

 protected:
  void CreateParams(TCreateParams &params) override;
  void Change() override;
  void Notification(TComponent *component, TOperation operation) override;
  // On window creation. The class library keeps no opaque-control flag to
  // drop: the edit never fills its own background (its erase does nothing
  // and the paint draws only the picture and the text), so the parent's
  // pixels stay wherever no picture covers them.
  virtual void OnCreate() {}
  void OnMouseMove(WPARAM keys, int x, int y);
  void OnMouseLeave();
  void OnFocusChange(bool focused);
  void OnPaint(HDC dc);
  void DrawNormal(HDC dc);
  void DrawHot(HDC dc);
  void DrawDisabled(HDC dc);
  void DrawEditting(HDC dc);
  void DrawImage(HDC dc, int index);
  void DrawCaption(HDC dc);
  void ImageListChange(TObject *Sender) {}

 private:
  void DrawState(HDC dc, int index);
  void Store(int &field, int v);

  int hot_ = 0;
  int editing_ = 0;
  int imageNormal_ = 0, imageHover_ = 0, imageDisable_ = 0, imageEditting_ = 0;
  int clientRectLeft_ = 0, clientRectTop_ = 0;
  char passwordChar_ = 0;
  TColor highlightTextColor_ = clHighlightText;
  TColor highlightBKColor_ = clHighlight;
  TCustomImageList *images_ = nullptr;
  std::unique_ptr<TChangeLink> changeLink_;
};

}  // namespace vexon::controls
