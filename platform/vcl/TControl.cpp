/*
 * Holds the behaviour common to windowed and windowless controls. Property setters store the new
 * value, announce it to the control itself as a CM_ message through Perform, and then mark its
 * area in the parent's window for repainting. Messages pass through WndProc to Dispatch, which
 * turns mouse input into the virtual MouseDown, Click and similar methods that fire the events;
 * what it does not consume ends in DefaultHandler. Position is kept relative to the parent, whose
 * window and alignment the control depends on.
 */
#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

TShiftState ShiftFromMouseKeys(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s << ssShift;
  if (keys & MK_CONTROL) s << ssCtrl;
  if (keys & MK_LBUTTON) s << ssLeft;
  if (keys & MK_RBUTTON) s << ssRight;
  if (keys & MK_MBUTTON) s << ssMiddle;
  // Mouse messages carry no flag for Alt, so its state is read from the keyboard.
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

TShiftState ShiftFromKeyboard() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

// Climbs to the topmost control and returns it only if it is a form, so a form nested in another
// yields the outer one. HoldingForm stops at the nearest form above instead and never returns the
// control itself.
TCustomForm *GetParentForm(const TControl *control) {
  const TControl *c = control;
  while (c && c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm *>(const_cast<TControl *>(c));
}

TCustomForm *HoldingForm(const TControl *control) {
  for (const TControl *c = control ? control->Parent() : nullptr; c; c = c->Parent())
    if (auto *form = dynamic_cast<TCustomForm *>(const_cast<TControl *>(c))) return form;
  return nullptr;
}

TControl::TControl(TComponent *AOwner) : TComponent(AOwner) {
  // A direct change to the font ends inheritance from the parent. ParentFontChanged takes this
  // handler off while it copies, or the copy would clear parentFont_ too.
  font_.OnChange = [this](TObject *) {
    parentFont_ = false;
    Perform(CM_FONTCHANGED, 0, 0);
    Invalidate();
  };
}

TControl::~TControl() {
  BeginDestroy();
  SetPopupMenu(nullptr);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl *parent) {
  if (parent == parent_ || parent == this) return;
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  if (parent_ && Visible()) parent_->Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (parent_ && Visible()) parent_->Invalidate();
  RequestAlign();
  if (resized) Resize();
}

// Adds up offsets until it meets a control with a window, then lets Windows do the rest. For a
// windowless control at (10, 20) on a panel with a window, the point (3, 4) becomes (13, 24) in
// the panel and is converted from there. With no window up the chain the result is just the sum of
// the offsets.
POINT TControl::ClientToScreen(POINT p) const {
  for (const TControl *c = this; c; c = c->parent_) {
    if (auto *w = dynamic_cast<const TWinControl *>(c); w && w->HandleAllocated()) {
      ::ClientToScreen(const_cast<TWinControl *>(w)->Handle(), &p);
      return p;
    }
    p.x += c->left_;
    p.y += c->top_;
  }
  return p;
}

POINT TControl::ScreenToClient(POINT p) const {
  const POINT origin = ClientToScreen(POINT{0, 0});
  return POINT{p.x - origin.x, p.y - origin.y};
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_ && !parent_->Destroying()) parent_->AlignControls(this);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Perform(CM_VISIBLECHANGED, visible, 0);
  if (parent_) {
    parent_->Invalidate();
    RequestAlign();
  }
}

bool TControl::Showing() const {
  if (!visible_) return false;
  return parent_ ? parent_->Showing() : false;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetColor(TColor color) {
  // Cleared before the comparison, so setting the colour it already has still stops it following
  // the parent.
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  Perform(CM_COLORCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v && parent_) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_ || color_ == parent_->Color()) return;
  color_ = parent_->Color();
  Perform(CM_COLORCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v && parent_) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_ || font_ == *parent_->Font()) return;
  auto keep = std::move(font_.OnChange);
  font_.OnChange = nullptr;
  font_.Assign(parent_->Font());
  font_.OnChange = std::move(keep);
  Perform(CM_FONTCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetCaption(const std::string &text) {
  if (text == caption_) return;
  caption_ = text;
  Perform(CM_TEXTCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetPopupMenu(TPopupMenu *menu) {
  if (menu == popupMenu_) return;
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  // Registers for the menu's destruction, at which Notification clears the pointer.
  if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent *component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage &message) { Dispatch(message); }

void TControl::Dispatch(TMessage &message) {
  // The macros keep the sign, since captured mouse input can lie left of or above the control.
  const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  const TShiftState shift = ShiftFromMouseKeys(message.WParam);
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      clicked_ = true;
      MouseDown(mbLeft, shift, x, y);
      return;
    case WM_RBUTTONDOWN: MouseDown(mbRight, shift, x, y); return;
    case WM_MBUTTONDOWN: MouseDown(mbMiddle, shift, x, y); return;
    // clicked_ stays unset here, so the button release that ends a double click raises no second
    // Click.
    case WM_LBUTTONDBLCLK: {
      TShiftState s = shift;
      s << ssDouble;
      DblClick();
      MouseDown(mbLeft, s, x, y);
      return;
    }
    case WM_RBUTTONDBLCLK: {
      TShiftState s = shift;
      s << ssDouble;
      MouseDown(mbRight, s, x, y);
      return;
    }
    case WM_MOUSEMOVE:
      if (Application) Application->HintMouseMove(this);
      MouseMove(shift, x, y);
      return;
    case WM_LBUTTONUP: {
      const bool wasClicked = clicked_;
      clicked_ = false;
      MouseUp(mbLeft, shift, x, y);
      // Only a press and release on the same control counts, and the right and bottom edges are
      // outside: at width 75, x runs from 0 to 74.
      if (wasClicked && x >= 0 && y >= 0 && x < width_ && y < height_) Click();
      return;
    }
    // Windows builds WM_CONTEXTMENU from this message in its default processing, so it has to go
    // on.
    case WM_RBUTTONUP: MouseUp(mbRight, shift, x, y); DefaultHandler(message); return;
    case WM_MBUTTONUP: MouseUp(mbMiddle, shift, x, y); return;
    case WM_CONTEXTMENU: {
      POINT p{x, y};
      // (-1, -1) is how Windows reports a menu asked for by keyboard; it is kept as a marker, and
      // DoContextPopup then uses the middle of the control.
      if (p.x != -1 || p.y != -1) p = ScreenToClient(p);
      bool handled = false;
      DoContextPopup(p, handled);
      if (handled) {
        message.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage &message) {}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::DoContextPopup(POINT mousePos, bool &handled) {
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
  // The event comes first and can claim the request, which keeps the attached menu closed.
  if (handled || !popupMenu_ || !popupMenu_->AutoPopup) return;
  POINT screen = (mousePos.x == -1 && mousePos.y == -1) ? ClientToScreen(POINT{width_ / 2, height_ / 2})
                                                         : ClientToScreen(mousePos);
  popupMenu_->PopupComponent = this;
  popupMenu_->Popup(screen.x, screen.y);
  handled = true;
}

void TControl::Invalidate() {
  if (parent_ && visible_) {
    RECT r = BoundsRect();
    if (parent_->HandleAllocated()) InvalidateRect(parent_->Handle(), &r, TRUE);
  }
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!parent_) return;
  auto &list = parent_->controls_;
  // Relies on a control with a parent being in that parent's list, as erase needs a valid
  // position.
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  Invalidate();
}

// --- TGraphicControl -----------------------------------------------------

TGraphicControl::TGraphicControl(TComponent *AOwner) : TControl(AOwner) {}

void TGraphicControl::PaintControl(TCanvas *canvas) {
  // The drawing context is only borrowed for the length of Paint.
  canvas_.SetHandle(canvas->Handle());
  Paint();
  canvas_.SetHandle(nullptr);
}
