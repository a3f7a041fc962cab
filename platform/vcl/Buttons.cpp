/*
 * Draws and runs a button that has no window of its own, so presses and hovering arrive through
 * Dispatch and only set flags that Paint turns into a raised or sunken look. The lasting state,
 * down_, changes apart from those flags: Click decides whether to move it, and SetDown enforces
 * the group rule by walking the parent's controls for buttons with the same group index. State
 * changes end in Invalidate rather than in drawing.
 */
#include "platform/vcl/Buttons.h"

TSpeedButton::TSpeedButton(TComponent *AOwner) : TGraphicControl(AOwner), glyph_(new TBitmap) {
  SetParentColor(true);
  width_ = 23;
  height_ = 22;
  // Edits to the bitmap made through Glyph() repaint the button without the caller asking.
  glyph_->OnChange = [this](TObject *) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() { delete glyph_; }

void TSpeedButton::SetGroupIndex(int v) {
  groupIndex_ = v;
  if (v == 0 && down_) {
    down_ = false;  // out of any group: nothing holds it down
    Invalidate();
  }
}

void TSpeedButton::SetDown(bool v) {
  if (groupIndex_ == 0) v = false;
  if (v == down_) return;
  if (!v && !AllowAllUp) {
    // The down button of a group stays down unless another one goes down.
    bool otherDown = false;
    if (TWinControl *p = Parent())
      for (int i = 0; i < p->ControlCount(); ++i)
        if (auto *b = dynamic_cast<TSpeedButton *>(p->Controls(i)); b && b != this && b->groupIndex_ == groupIndex_)
          otherDown |= b->down_;
    if (!otherDown && !releasing_) return;
  }
  // Set before the siblings are let up: each of them searches the group in its own SetDown(false)
  // and must find this one down.
  down_ = v;
  if (v)
    if (TWinControl *p = Parent())
      for (int i = 0; i < p->ControlCount(); ++i)
        if (auto *b = dynamic_cast<TSpeedButton *>(p->Controls(i)); b && b != this && b->groupIndex_ == groupIndex_ &&
                                                                    b->down_) {
          b->releasing_ = true;
          b->SetDown(false);
          b->releasing_ = false;
        }
  Invalidate();
}

void TSpeedButton::Click() {
  if (groupIndex_ != 0) {
    // With AllowAllUp off, clicking a button that is already down changes nothing, yet the click
    // event below still runs.
    if (!down_) SetDown(true);
    else if (AllowAllUp) SetDown(false);
  }
  TGraphicControl::Click();
}

void TSpeedButton::Dispatch(TMessage &message) {
  switch (message.Msg) {
    // A quick second click arrives as a double click; renaming it makes the base class see a plain
    // press too.
    case WM_LBUTTONDBLCLK: message.Msg = WM_LBUTTONDOWN; [[fallthrough]];
    case WM_LBUTTONDOWN:
      pressed_ = true;
      Invalidate();
      break;
    case WM_LBUTTONUP:
      pressed_ = false;
      Invalidate();
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      hot_ = message.Msg == CM_MOUSEENTER;
      if (!hot_) pressed_ = false;
      if (Flat) Invalidate();
      break;
    default: break;
  }
  TGraphicControl::Dispatch(message);
}

void TSpeedButton::Paint() {
  const RECT r = ClientRect();
  const bool sunk = pressed_ || down_;
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(r);
  if (!Flat || hot_ || sunk) {
    const TColor light = sunk ? clBtnShadow : clBtnHighlight;
    const TColor dark = sunk ? clBtnHighlight : clBtnShadow;
    canvas_.Pen()->SetColor(light);
    canvas_.MoveTo(0, r.bottom - 1);
    canvas_.LineTo(0, 0);
    canvas_.LineTo(r.right - 1, 0);
    canvas_.Pen()->SetColor(dark);
    canvas_.LineTo(r.right - 1, r.bottom - 1);
    // LineTo leaves out its end point, so -1 is needed to colour column 0.
    canvas_.LineTo(-1, r.bottom - 1);
  }
  const int shift = sunk ? 1 : 0;
  canvas_.Font()->Assign(Font());
  canvas_.Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
  const SIZE text = Caption().empty() ? SIZE{0, 0} : canvas_.TextExtent(Caption());
  const int gw = glyph_->Empty() ? 0 : glyph_->Width();
  const int gap = gw && text.cx ? 4 : 0;
  // Centres glyph, gap and text as one block. In a width of 80, a glyph of 16 and a text of 30
  // give (80 - 16 - 4 - 30) / 2 = 15, and the text then starts at 35; sunk, both move by 1.
  int x = (r.right - gw - gap - text.cx) / 2 + shift;
  if (gw) {
    canvas_.Draw(x, (r.bottom - glyph_->Height()) / 2 + shift, glyph_);
    x += gw + gap;
  }
  if (text.cx) {
    canvas_.Brush()->SetStyle(bsClear);
    canvas_.TextOut(x, (r.bottom - text.cy) / 2 + shift, Caption());
  }
}
