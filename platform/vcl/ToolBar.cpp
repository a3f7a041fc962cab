/*
 * Implements a bar that places, hot-tracks and paints its own buttons, and the buttons that hold
 * style, image and press state. A button change that affects placing calls the bar's
 * LayoutButtons, while a change of looks just invalidates. Mouse messages reach the bar's WndProc,
 * which picks the hot button, and the button's own mouse handlers keep its pressed state. Paint
 * then combines both through DrawState and offers each visible button that is no separator or
 * divider to the custom-draw handler before drawing it.
 */
#include "platform/vcl/ToolBar.h"

#include "platform/win/WinInput.h"

namespace {

constexpr int kSeparatorWidth = 8;

}  // namespace

// --- TToolButton -----------------------------------------------------------

TToolButton::TToolButton(TComponent *AOwner) : TGraphicControl(AOwner) {
  width_ = 23;
  height_ = 22;
}

TToolButton::~TToolButton() {
  // The bar keeps the hot button as a raw pointer, so a button being destroyed has to clear it or
  // the next SetHot would call into a dead object.
  if (TToolBar *bar = ToolBar(); bar && bar->hot_ == this) bar->hot_ = nullptr;
}

// Null when the button has no parent or sits on some other kind of control; callers test for that.
TToolBar *TToolButton::ToolBar() const { return dynamic_cast<TToolBar *>(Parent()); }

void TToolButton::SetStyle(TToolButtonStyle style) {
  if (style_ == style) return;
  style_ = style;
  // Nothing is restored when the style goes back to a button, because LayoutButtons gives such
  // buttons the bar's button width anyway.
  if (style_ == tbsSeparator || style_ == tbsDivider) width_ = kSeparatorWidth;
  if (TToolBar *bar = ToolBar()) bar->LayoutButtons();
}

void TToolButton::SetWrap(bool v) {
  if (wrap_ == v) return;
  wrap_ = v;
  if (TToolBar *bar = ToolBar()) bar->LayoutButtons();
}

void TToolButton::SetDown(bool v) {
  if (down_ == v) return;
  down_ = v;
  Invalidate();
}

void TToolButton::SetImageIndex(int index) {
  if (imageIndex_ == index) return;
  imageIndex_ = index;
  Invalidate();
}

void TToolButton::SetVisible(bool visible) {
  // The inherited call comes first because LayoutButtons skips buttons by their Visible state.
  TGraphicControl::SetVisible(visible);
  if (TToolBar *bar = ToolBar()) bar->LayoutButtons();
}

void TToolButton::SetParent(TWinControl *parent) {
  // The old bar must be read before the parent changes. It is laid out again to close the gap,
  // then the new bar makes room.
  TToolBar *old = ToolBar();
  TGraphicControl::SetParent(parent);
  if (old && old != ToolBar()) old->LayoutButtons();
  if (TToolBar *bar = ToolBar()) bar->LayoutButtons();
}

void TToolButton::Click() {
  if (style_ == tbsSeparator || style_ == tbsDivider) return;
  // The toggle precedes the inherited Click, so code run from there already sees the new Down
  // state.
  if (style_ == tbsCheck) SetDown(!down_);
  TGraphicControl::Click();
}

TCustomDrawState TToolButton::DrawState() const {
  TCustomDrawState s;
  if (pressed_) s.bits |= cdsSelected;
  if (down_) s.bits |= cdsChecked;
  if (!Enabled()) s.bits |= cdsDisabled;
  // Hot is not stored in the button; it is asked of the bar, which has at most one hot button at a
  // time.
  if (const TToolBar *bar = ToolBar(); bar && bar->HotButton() == this) s.bits |= cdsHot;
  return s;
}

// The bar paints its buttons on its own canvas (see TToolBar::Paint), so
// that a custom-draw handler draws on the bar with the button's rectangle.
void TToolButton::Paint() {}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || style_ == tbsSeparator || style_ == tbsDivider || !Enabled()) return;
  // tracking_ lasts from the press until the left button is released, while pressed_ follows
  // whether the mouse is over the button meanwhile.
  tracking_ = pressed_ = true;
  Invalidate();
}

void TToolButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!tracking_) return;
  // The coordinates count from the button's own corner: at 23 by 22, (22, 21) is inside and (23,
  // 0) is outside.
  const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
  if (inside != pressed_) {
    pressed_ = inside;
    Invalidate();
  }
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && tracking_) {
    tracking_ = false;
    if (pressed_) {
      pressed_ = false;
      Invalidate();
    }
  }
  TGraphicControl::MouseUp(button, shift, x, y);
}

// --- TToolBar --------------------------------------------------------------

TToolBar::TToolBar(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 150;
  height_ = 29;
}

int TToolBar::ButtonCount() const {
  // Hidden buttons and separators count too, and other child controls do not, which matches the
  // numbering of Buttons.
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton *>(Controls(i))) ++n;
  return n;
}

TToolButton *TToolBar::Buttons(int index) const {
  for (int i = 0; i < ControlCount(); ++i) {
    // The index counts down just on tool buttons, since && skips the decrement for other controls.
    // With a button, a label and a button, Buttons(1) is the third control. A negative or too
    // large index ends in null.
    if (auto *b = dynamic_cast<TToolButton *>(Controls(i)); b && index-- == 0) return b;
  }
  return nullptr;
}

void TToolBar::SetButtonWidth(int v) {
  buttonWidth_ = v;
  LayoutButtons();
}

void TToolBar::SetButtonHeight(int v) {
  buttonHeight_ = v;
  LayoutButtons();
}

void TToolBar::AlignControls(TControl *changed) {
  // The inherited alignment runs first so that the positions LayoutButtons sets are the ones that
  // stay.
  TCustomControl::AlignControls(changed);
  LayoutButtons();
}

void TToolBar::LayoutButtons() {
  // A nested call returns at once, so a SetBounds below that leads back here through AlignControls
  // cannot start a second pass.
  if (laying_) return;
  laying_ = true;
  int x = 0, y = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    auto *b = dynamic_cast<TToolButton *>(Controls(i));
    if (!b || !b->Visible()) continue;
    const bool separator = b->Style() == tbsSeparator || b->Style() == tbsDivider;
    // A separator keeps its own width. With buttons 23 wide and a separator of 8, button,
    // separator, button start at 0, 23 and 31.
    const int w = separator ? b->Width() : buttonWidth_;
    b->SetBounds(x, y, w, buttonHeight_);
    x += w;
    // A hidden button was skipped above, so its Wrap does not end a row.
    if (b->Wrap()) {
      x = 0;
      y += buttonHeight_;
    }
  }
  laying_ = false;
  Invalidate();
}

void TToolBar::SetHot(TToolButton *button) {
  if (hot_ == button) return;
  // Both the button losing the highlight and the one gaining it need a repaint.
  if (hot_) hot_->Invalidate();
  hot_ = button;
  if (hot_) hot_->Invalidate();
}

void TToolBar::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_MOUSEMOVE: {
      // The macros keep the sign, so positions left of or above the bar stay negative.
      const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      auto *b = dynamic_cast<TToolButton *>(ControlAtPos(p));
      SetHot(b && b->Style() != tbsSeparator && b->Style() != tbsDivider ? b : nullptr);
      break;
    }
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE: SetHot(nullptr); break;
    default: break;
  }
  TCustomControl::WndProc(message);
}

void TToolBar::Paint() {
  const RECT client = ClientRect();
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(client);
  bool defaultDraw = true;
  if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, client, cdPrePaint, defaultDraw);
  // A handler that clears the flag replaces the buttons as well, and no per-button events follow.
  if (!defaultDraw) return;
  for (int i = 0; i < ControlCount(); ++i) {
    auto *b = dynamic_cast<TToolButton *>(Controls(i));
    if (!b || !b->Visible()) continue;
    const RECT r = b->BoundsRect();
    if (b->Style() == tbsSeparator || b->Style() == tbsDivider) {
      if (b->Style() == tbsDivider) {
        canvas_.Pen()->SetColor(clBtnShadow);
        // A divider spanning 46 to 54 gets its line at 50.
        const int mid = (r.left + r.right) / 2;
        canvas_.MoveTo(mid, r.top + 2);
        canvas_.LineTo(mid, r.bottom - 2);
      }
      continue;
    }
    const TCustomDrawState state = b->DrawState();
    bool drawButton = true;
    if (OnAdvancedCustomDrawButton) OnAdvancedCustomDrawButton(this, b, state, cdPrePaint, drawButton);
    if (!drawButton) continue;
    // A flat face: a frame when hot, sunken when pressed or down.
    const bool sunk = state.Contains(cdsSelected) || state.Contains(cdsChecked);
    if (sunk || state.Contains(cdsHot)) {
      canvas_.Pen()->SetColor(sunk ? clBtnShadow : clBtnHighlight);
      // The left and top edges are drawn in one colour, then the pen changes and the line goes on
      // from the same point for the right and bottom edges. Swapping the two colours makes the
      // frame look sunken.
      canvas_.MoveTo(r.left, r.bottom - 1);
      canvas_.LineTo(r.left, r.top);
      canvas_.LineTo(r.right - 1, r.top);
      canvas_.Pen()->SetColor(sunk ? clBtnHighlight : clBtnShadow);
      canvas_.LineTo(r.right - 1, r.bottom - 1);
      canvas_.LineTo(r.left, r.bottom - 1);
    }
    const int shift = sunk ? 1 : 0;
    // A valid image takes the place of the caption; without an image list, or with an index
    // outside it, the caption is drawn instead.
    if (Images && b->ImageIndex() >= 0 && b->ImageIndex() < Images->Count()) {
      // A 16 pixel image on a button from 0 to 23 starts at 3, or at 4 when sunken.
      const int x = (r.left + r.right - Images->Width) / 2 + shift;
      const int y = (r.top + r.bottom - Images->Height) / 2 + shift;
      Images->Draw(&canvas_, x, y, b->ImageIndex(), b->Enabled());
    } else if (!b->Caption().empty()) {
      canvas_.Brush()->SetStyle(bsClear);
      canvas_.Font()->Assign(Font());
      const SIZE s = canvas_.TextExtent(b->Caption());
      canvas_.TextRect(r, (r.left + r.right - s.cx) / 2 + shift, (r.top + r.bottom - s.cy) / 2 + shift,
                       b->Caption());
      canvas_.Brush()->SetStyle(bsSolid);
    }
  }
}
