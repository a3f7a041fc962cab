// Controls: TControl (position, alignment, visibility, colour, font, mouse
// events), TWinControl (a window of its own: handle, children, focus, keys,
// tab order), TCustomControl (a window control with a canvas and Paint) and
// TGraphicControl (painted by its parent on the parent's window).
//
// Messages reach a control through WndProc, which a class overrides and
// chains; WndProc hands them to Dispatch, which turns them into events and
// leaves the rest to DefaultHandler (the window class's own procedure).
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/VclTypes.h"
#include "platform/win/WinDialogCodes.h"
#include "platform/win/WinWindow.h"

class TWinControl;
class TCustomForm;
class TForm;
class TPopupMenu;

struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  UINT WindowClassStyle = CS_DBLCLKS;
  std::string WinClassName;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent *AOwner);
  ~TControl() override;

  TWinControl *Parent() const { return parent_; }
  virtual void SetParent(TWinControl *parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  RECT BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
  virtual RECT ClientRect() const { return RECT{0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().right; }
  int ClientHeight() const { return ClientRect().bottom; }
  virtual void SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }
  void SetClientWidth(int v) { SetClientSize(v, ClientHeight()); }
  void SetClientHeight(int v) { SetClientSize(ClientWidth(), v); }
  POINT ClientToScreen(POINT p) const;
  POINT ScreenToClient(POINT p) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a shown form.
  virtual bool Showing() const;

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  TFont *Font() { return &font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);

  const std::string &Caption() const { return caption_; }
  virtual void SetCaption(const std::string &text);
  const std::string &Text() const { return caption_; }
  void SetText(const std::string &text) { SetCaption(text); }

  std::string Hint;
  bool ShowHint = false;
  TCursor Cursor = crDefault;

  TPopupMenu *PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu *menu);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;

  virtual void WndProc(TMessage &message);
  virtual void Dispatch(TMessage &message);
  virtual void DefaultHandler(TMessage &message);
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);

  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  virtual void Click();
  void BringToFront();

 protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void DblClick();
  virtual void Resize();
  virtual void DoContextPopup(POINT mousePos, bool &handled);
  void Notification(TComponent *component, TOperation operation) override;
  // Realigns the parent after a change that moves or shows this control.
  void RequestAlign();
  virtual void ParentColorChanged();
  virtual void ParentFontChanged();
  // A graphic control paints here, on its parent's canvas, offset to it.
  virtual void PaintControl(TCanvas *canvas) {}

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string caption_;
  bool clicked_ = false;

 private:
  friend class TWinControl;
  TWinControl *parent_ = nullptr;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TFont font_;
  bool parentFont_ = true;
  TPopupMenu *popupMenu_ = nullptr;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent *AOwner);
  ~TWinControl() override;

  // The window, made now when it does not exist yet.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { Handle(); }
  // Destroys the window and makes it again from CreateParams.
  void RecreateWnd();

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl *Controls(int index) const { return controls_[static_cast<size_t>(index)]; }
  // The control under a client point (graphic and window children alike).
  TControl *ControlAtPos(POINT p, bool allowDisabled = false) const;

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  // The windowed descendants in tab order.
  void GetTabOrderList(std::vector<TWinControl *> &list) const;
  // Moves the focus to the next (or previous) control after `current`.
  void SelectNext(TWinControl *current, bool forward, bool checkTabStop);

  virtual void SetFocus();
  bool Focused() const;
  virtual bool CanFocus() const;

  void SetBounds(int left, int top, int width, int height) override;
  RECT ClientRect() const override;
  void SetClientSize(int width, int height) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetCaption(const std::string &text) override;

  // Places the aligned children; called by the class when its client area
  // or a child changes.
  void Realign() { AlignControls(nullptr); }

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  void WndProc(TMessage &message) override;
  void Dispatch(TMessage &message) override;
  void DefaultHandler(TMessage &message) override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;

  // The control that owns a window of this class library, or null.
  static TWinControl *FindControl(HWND hwnd);

  // The key events, the form's first when it previews keys; true when the
  // key was swallowed (set to 0).
  virtual bool DoKeyDown(WORD &key, LPARAM keyData);
  virtual bool DoKeyUp(WORD &key, LPARAM keyData);
  virtual bool DoKeyPress(char &key);
  // Tab, Enter and Escape go to the form before translation unless the
  // control wants them; true when the form took the key.
  bool DoDialogKey(WORD key);

  void DoEnter() {
    if (OnEnter) OnEnter(this);
  }
  void DoExit() {
    if (OnExit) OnExit(this);
  }

 protected:
  virtual void CreateParams(TCreateParams &params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void CreateHandle();
  void DestroyHandle();
  virtual void AlignControls(TControl *changed);
  // Whether the control uses this key itself instead of the form's
  // dialog-key handling (Tab, Enter, Escape, arrows).
  virtual bool WantsKey(WORD key) const { return false; }
  // Paints the background and the graphic children of a WM_PAINT.
  virtual void PaintHandler(TMessage &message);
  virtual void PaintWindow(HDC dc) {}
  // The visible graphic controls; with an area, only those it touches (a
  // control's repaint must not repaint its neighbours).
  void PaintControls(HDC dc, const RECT *area = nullptr);
  bool SetControlCursor(TMessage &message);
  void ParentColorChanged() override;
  void ParentFontChanged() override;
  HWND handle_ = nullptr;

 private:
  friend class TControl;
  friend LRESULT VclWindowProc(HWND, UINT, WPARAM, LPARAM);
  std::vector<TControl *> controls_;   // painting and z order
  std::vector<TWinControl *> tabList_; // tab order
  bool tabStop_ = false;
  int aligning_ = 0;
  bool destroyingHandle_ = false;
  void InsertControl(TControl *c);
  void RemoveControl(TControl *c);
  TControl *MouseTarget(TMessage &message, POINT &p);
};

// The top-level form that holds a control (a top-level form itself), or null.
TCustomForm *GetParentForm(const TControl *control);
// The nearest form that holds a control, a child form included; for a form
// the one it sits in. Focus and ActiveControl are kept there.
TCustomForm *HoldingForm(const TControl *control);

// A window control that paints itself on its Canvas in Paint.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent *AOwner);
  TCanvas *Canvas() { return &canvas_; }
  TNotifyEvent OnPaint;

 protected:
  virtual void Paint();
  void PaintWindow(HDC dc) override;
  TCanvas canvas_;
};

// A control without a window, drawn by its parent.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent *AOwner);
  TCanvas *Canvas() { return &canvas_; }

 protected:
  virtual void Paint() {}
  void PaintControl(TCanvas *canvas) override;
  TCanvas canvas_;
};

// Shift state from the key-state bits of a mouse message, or the keyboard.
TShiftState ShiftFromMouseKeys(WPARAM keys);
TShiftState ShiftFromKeyboard();
