/*
 * Implements the simple graphic controls and the splitter. The paint box, image and bevel draw on
 * their canvas whenever Paint is called, working from the current property values. The splitter is
 * driven by mouse messages: a press picks the neighbouring control and works out its limits, moves
 * only update a pending size, and the release applies that size and reports it. This state means
 * something only while control_ is set, so a press that finds no neighbour starts no drag, and
 * losing the mouse capture ends one without resizing.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>

#include "platform/win/WinGdi.h"

// --- TPaintBox -----------------------------------------------------------

TPaintBox::TPaintBox(TComponent *AOwner) : TGraphicControl(AOwner) {
  width_ = 105;
  height_ = 105;
}

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

// --- TImage --------------------------------------------------------------

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner) {
  width_ = 105;
  height_ = 105;
  // A changed picture repaints the control. The lambda may hold this because picture_ is a member
  // and cannot outlive the image.
  picture_.OnChange = [this](TObject *) { Invalidate(); };
}

void TImage::Paint() {
  TGraphic *g = picture_.Graphic();
  if (!g || g->Empty()) return;
  RECT r = ClientRect();
  // Stretch wins over Center. The graphic is first drawn at its natural size into a temporary
  // bitmap, because StretchBlt needs a device context to scale from.
  if (Stretch) {
    TBitmap copy;
    copy.SetSize(g->Width(), g->Height());
    g->Draw(copy.Canvas(), 0, 0);
    StretchBlt(canvas_.Handle(), 0, 0, r.right, r.bottom, copy.Canvas()->Handle(), 0, 0, g->Width(), g->Height(),
               SRCCOPY);
    return;
  }
  int x = 0, y = 0;
  if (Center) {
    // A picture larger than the control gets a negative offset and loses both edges equally: 205
    // pixels in a width of 105 start at x = -50.
    x = (r.right - g->Width()) / 2;
    y = (r.bottom - g->Height()) / 2;
  }
  canvas_.Draw(x, y, g);
}

// --- TBevel --------------------------------------------------------------

TBevel::TBevel(TComponent *AOwner) : TGraphicControl(AOwner) {
  width_ = 50;
  height_ = 50;
}

void TBevel::Paint() {
  const RECT r = ClientRect();
  // Lowered puts the shadow shade first and the highlight second; raised swaps them. The shapes
  // below name only first and second, so each serves both styles.
  const TColor first = Style == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = Style == bsLowered ? clBtnHighlight : clBtnShadow;
  // LineTo leaves out its end point, which is why many end coordinates below lie one past the last
  // pixel wanted.
  auto line = [this](TColor c, int x1, int y1, int x2, int y2) {
    canvas_.Pen()->SetColor(c);
    canvas_.MoveTo(x1, y1);
    canvas_.LineTo(x2, y2);
  };
  const int w = r.right, h = r.bottom;
  switch (Shape) {
    case bsBox:
      line(first, 0, h - 1, 0, 0);
      line(first, 0, 0, w, 0);
      // Drawn after the first shade, so the second takes the top right and bottom left corner
      // pixels.
      line(second, w - 1, 0, w - 1, h);
      line(second, 0, h - 1, w - 1, h - 1);
      break;
    case bsFrame:
      // Two rings, one pixel apart, in opposite shades.
      line(first, 0, 0, w - 1, 0);
      line(first, 0, 0, 0, h - 1);
      line(first, w - 2, 0, w - 2, h - 1);
      line(first, 0, h - 2, w - 1, h - 2);
      // Ends before x = w - 2, so the right edge of the first ring stays unbroken.
      line(second, 1, 1, w - 2, 1);
      line(second, 1, 1, 1, h - 2);
      line(second, w - 1, 0, w - 1, h);
      line(second, 0, h - 1, w, h - 1);
      break;
    case bsTopLine:
      line(first, 0, 0, w, 0);
      line(second, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(first, 0, h - 2, w, h - 2);
      line(second, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(first, 0, 0, 0, h);
      line(second, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(first, w - 2, 0, w - 2, h);
      line(second, w - 1, 0, w - 1, h);
      break;
    case bsSpacer: break;
  }
}

// --- TSplitter -----------------------------------------------------------

TSplitter::TSplitter(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 3;
  height_ = 100;
  SetAlign(alLeft);
  Cursor = crHSplit;
}

void TSplitter::Paint() {
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(ClientRect());
  TCustomControl::Paint();
}

// Looks for an exact touch: with alLeft, a sibling at Left 0 and Width 100 matches a splitter at
// Left 100, but not one at 101. The first match in the parent's order wins; without a parent or a
// match the result is null.
TControl *TSplitter::FindControl() const {
  TWinControl *parent = Parent();
  if (!parent) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl *c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    bool touches = false;
    switch (Align()) {
      case alLeft: touches = c->Left() + c->Width() == Left(); break;
      case alRight: touches = c->Left() == Left() + Width(); break;
      case alTop: touches = c->Top() + c->Height() == Top(); break;
      case alBottom: touches = c->Top() == Top() + Height(); break;
      default: break;
    }
    if (touches) return c;
  }
  return nullptr;
}

void TSplitter::Dispatch(TMessage &message) {
  // The coordinates are signed: while the mouse is captured the pointer can be left of or above
  // the splitter, which an unsigned word would turn into a large positive number.
  const int x = static_cast<short>(LOWORD(message.LParam)), y = static_cast<short>(HIWORD(message.LParam));
  // The pointer along the splitter's axis, in the parent's coordinates.
  const int at = Vertical() ? Left() + x : Top() + y;
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      control_ = FindControl();
      if (!control_) break;
      downAt_ = at;
      // Both sizes start equal, so a click without movement changes nothing on release.
      startSize_ = newSize_ = Vertical() ? control_->Width() : control_->Height();
      // What the parent can give: everything but MinSize for the rest,
      // counted from the space the other aligned controls leave.
      const RECT client = Parent()->ClientRect();
      int others = 0;
      for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl *c = Parent()->Controls(i);
        // The splitter is itself one of the aligned siblings, so its own thickness counts among
        // the others.
        if (c == control_ || !c->Visible()) continue;
        const TAlign a = c->Align();
        if (Vertical() && (a == alLeft || a == alRight)) others += c->Width();
        if (!Vertical() && (a == alTop || a == alBottom)) others += c->Height();
      }
      const int total = Vertical() ? client.right : client.bottom;
      // With a client width of 400, a 3 pixel splitter, no other aligned controls and MinSize 30,
      // the control may grow to 400 - 3 - 30 = 367. The floor of 0 covers a parent too small for
      // all of them.
      maxSize_ = std::max(0, total - others - MinSize);
      SetCapture(handle_);
      break;
    }
    case WM_MOUSEMOVE:
      if (control_ && GetCapture() == handle_) {
        // A control at the left or top grows as the pointer's coordinate rises, one at the right
        // or bottom as it falls.
        const int moved = (Align() == alLeft || Align() == alTop) ? at - downAt_ : downAt_ - at;
        newSize_ = std::min(startSize_ + moved, maxSize_);
        // When the parent is too cramped for both minimums, maxSize_ wins: with a maximum of 20
        // and MinSize 30 the size becomes 20.
        if (newSize_ < MinSize) newSize_ = std::min(MinSize, maxSize_);
      }
      break;
    case WM_LBUTTONUP:
      if (control_) {
        TControl *c = control_;
        control_ = nullptr;  // before the release, whose capture change would drop it
        if (GetCapture() == handle_) ReleaseCapture();
        if (newSize_ != startSize_) {
          // A control at the right or the bottom keeps its far edge, so
          // that it keeps its place among the controls aligned after it.
          if (Vertical())
            c->SetBounds(Align() == alRight ? c->Left() + c->Width() - newSize_ : c->Left(), c->Top(), newSize_,
                         c->Height());
          else
            c->SetBounds(c->Left(), Align() == alBottom ? c->Top() + c->Height() - newSize_ : c->Top(), c->Width(),
                         newSize_);
          if (OnMoved) OnMoved(this);
        }
      }
      break;
    // Another window taking the capture cancels the drag; the control keeps its old size because
    // nothing has been applied yet.
    case WM_CAPTURECHANGED: control_ = nullptr; break;
    default: break;
  }
  TCustomControl::Dispatch(message);
}
