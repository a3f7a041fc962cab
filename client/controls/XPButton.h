// TXPButton: the push button of the forms, drawn with a bevelled frame and
// a gradient face in five looks (normal, default, hot, pressed, disabled),
// or with the pictures of an image list.
//
// The face routines at the end are shared with the push radio button, which
// draws exactly the images-free looks of this button.
#pragma once

#include <functional>

#include "controls/StyledLook.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TGraphic.h"

namespace vexon::controls {

// The looks of the push button without images.
enum class ButtonLook { Normal, Default, Hot, Pressed };

// Draws a button's caption instead of the button: the sender, the drawing
// context and the caption rectangle.
using TDrawCaptionEvent = std::function<void(TObject *Sender, HDC dc, RECT *rect)>;

// The hover, pressed and focus flags of the push button and the check box,
// and what their mouse and focus messages do to them.
struct ButtonFlags {
  HoverFlag hover;
  int pressed = 0;
  int focus = 0;  // OnEnter reported and OnExit not yet
  // pressed := 1 (0), then repaint now.
  void Press(HWND hwnd);
  void Release(HWND hwnd);
  void Move(HWND hwnd, WPARAM keys, int x, int y);
  // While hovering: clears the hover and pressed flags, repaints now.
  void Leave(HWND hwnd);
  // OnEnter when gained (OnExit when lost) once per change, then invalidates.
  void FocusChange(TWinControl &control, bool gained);
  // The same, without the invalidation: the bookkeeping inside a paint.
  void NoteFocus(TWinControl &control, bool focused);
};

class TXPButton : public TButton {
 public:
  explicit TXPButton(TComponent *AOwner);
  ~TXPButton() override;

  TCustomImageList *Images() const { return images_; }
  void SetImages(TCustomImageList *list);
  TColor FaceColor() const { return faceColor_; }
  void SetFaceColor(TColor color);
  int ImageNormal() const { return imageNormal_; }
  int ImageHover() const { return imageHover_; }
  int ImageDown() const { return imageDown_; }
  int ImageDisable() const { return imageDisable_; }
  void SetImageNormal(int index);
  void SetImageHover(int index);
  void SetImageDown(int index);
  void SetImageDisable(int index);

  TDrawCaptionEvent OnDrawCaption;

  void WndProc(TMessage &message) override;
  virtual void DrawCaption(HDC dc);

 protected:
  void Notification(TComponent *component, TOperation operation) override;
  void OnCreate();
  void OnLButtonDown();
  void OnLButtonUp();
  void OnMouseMove(WPARAM keys, int x, int y);
  void OnMouseLeave();
  void OnPaint(HDC dc);
  void DrawNormal(HDC dc);
  void DrawDefault(HDC dc);
  void DrawHot(HDC dc);
  void DrawPressed(HDC dc);
  void DrawDisabled(HDC dc);
  void DrawImage(HDC dc, int index);
  void ImageListChange(TObject *Sender);
  void OnFocusChange(bool gained);

 private:
  ButtonFlags flags_;
  int imageNormal_ = 0, imageHover_ = 0, imageDown_ = 0, imageDisable_ = 0;
  TCustomImageList *images_ = nullptr;
  TChangeLink *imageChangeLink_ = nullptr;
  TColor faceColor_ = clBtnFace;
  TBrush parentBrush_;  // answers the parent's WM_CTLCOLORBTN, reflected here

  // Fills with the parent's brush; with Images, draws image `index` and the
  // caption and returns true (the look draws nothing more).
  bool FillAndDrawImage(HDC dc, int index);
  void DrawLook(HDC dc, ButtonLook look);
  void SetImageIndex(int &field, int index);
};

// --- shared by the styled buttons --------------------------------------

// Rewrites a button style to the owner-drawn one: (style AND NOT 0x1F) OR
// 0x0B, the window system then leaving the drawing to the control.
constexpr DWORD OwnerDrawnStyle(DWORD style) { return (style & ~0x1Fu) | BS_OWNERDRAW; }
// The window's own style rewritten so, as each styled button does when its
// window is made.
void MakeOwnerDrawn(HWND hwnd);

// Fills the client area (W x H) with the brush the parent gives for
// WM_CTLCOLORBTN; a parent without an answer gives the button face.
void FillWithParentBrush(HWND hwnd, HDC dc, int width, int height);

// The pressed-flag rules of a mouse move shared by the push button, the
// check box and the radio buttons; true when the control must repaint.
bool TrackPressOnMove(HWND hwnd, HoverFlag &hover, int &pressed, WPARAM keys, int x, int y);

// Draws one images-free look on a W x H area that already holds the
// parent's fill: frame, rows, gradients, `caption`, corner pixels. `face`
// is the face colour as RGB; `gradient` false draws every face part flat
// in it (FaceColor other than clBtnFace).
void DrawButtonLook(HDC dc, int width, int height, ButtonLook look, bool gradient, COLORREF face,
                    const std::function<void()> &caption);
void DrawButtonDisabled(HDC dc, int width, int height, const std::function<void()> &caption);

// The push button's caption: nothing when (4, 4, W - 4, H - 4) is empty;
// else `custom` with that rectangle when given, or the caption centred on
// one line in it with an end ellipsis, in the font's colour (grey when the
// control is disabled).
void DrawButtonCaption(TWinControl &control, HDC dc, const TDrawCaptionEvent &custom);

// Selects the window's font (WM_GETFONT), draws transparently in the
// font's colour or, disabled, in the disabled grey, and restores the
// context after `draw`.
void WithCaptionFont(TWinControl &control, HDC dc, const std::function<void()> &draw);

// Points `field` of `owner` at `list`: the change link leaves the old list
// and joins the new one, which tells `owner` when it is freed. False when
// `list` is the current one already.
bool SwitchImageList(TComponent &owner, TCustomImageList *&field, TCustomImageList *list, TChangeLink *link);

// Invalidates the whole client area without erasing.
void InvalidateNoErase(TWinControl &control);

}  // namespace vexon::controls
