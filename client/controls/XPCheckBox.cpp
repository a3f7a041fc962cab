/*
 * Handles a check box's window messages and paints the control itself. WndProc answers painting
 * and erasing before the base class sees them, lets the base handle the other messages, then feeds
 * mouse and focus messages to flags_. OnPaint picks a look from those flags and the enabled state,
 * and the look routines fill the background, then draw either a picture from the image list or a
 * box computed pixel by pixel, and last the caption. The caption step also brings the focus flag
 * up to date, so painting changes state as well as reading it.
 */
#include "controls/XPCheckBox.h"

#include "controls/StyledLook.h"
#include "controls/XPButton.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

namespace {

constexpr int kBox = 13;

// The diagonal ramps of the box's inside, by d = (x - 1) + (y - 1).
constexpr COLORREF kNormalRamp[21] = {
    RGB(220, 220, 215), RGB(220, 220, 215), RGB(220, 220, 215), RGB(222, 222, 217), RGB(224, 224, 219),
    RGB(226, 226, 222), RGB(229, 229, 226), RGB(232, 232, 229), RGB(236, 236, 233), RGB(239, 239, 236),
    RGB(241, 241, 239), RGB(243, 243, 241), RGB(245, 245, 244), RGB(247, 247, 246), RGB(249, 249, 248),
    RGB(251, 251, 250), RGB(253, 253, 252), RGB(254, 254, 254), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255)};
constexpr COLORREF kHotRamp[21] = {
    RGB(255, 240, 207), RGB(255, 237, 198), RGB(255, 233, 186), RGB(254, 228, 172), RGB(254, 223, 156),
    RGB(253, 217, 140), RGB(253, 214, 132), RGB(252, 211, 124), RGB(252, 208, 116), RGB(251, 204, 107),
    RGB(251, 200, 99),  RGB(250, 197, 90),  RGB(250, 194, 84),  RGB(250, 192, 78),  RGB(249, 189, 72),
    RGB(249, 187, 67),  RGB(249, 185, 62),  RGB(249, 183, 58),  RGB(248, 182, 54),  RGB(248, 180, 51),
    RGB(248, 179, 48)};
constexpr COLORREF kPressedRamp[21] = {
    RGB(176, 176, 167), RGB(176, 176, 167), RGB(176, 176, 167), RGB(179, 179, 170), RGB(183, 183, 173),
    RGB(188, 187, 177), RGB(193, 193, 182), RGB(199, 198, 187), RGB(205, 204, 192), RGB(210, 209, 197),
    RGB(215, 213, 200), RGB(219, 218, 204), RGB(223, 221, 207), RGB(227, 225, 211), RGB(230, 229, 214),
    RGB(234, 232, 217), RGB(237, 235, 219), RGB(239, 237, 221), RGB(241, 239, 223), RGB(241, 239, 223),
    RGB(241, 239, 223)};
constexpr COLORREF kHotCentre = RGB(231, 231, 227);

// The check mark, in box coordinates.
constexpr POINT kCheckMark[] = {{9, 3}, {8, 4}, {9, 4}, {3, 5}, {7, 5}, {8, 5}, {9, 5}, {3, 6},
                                {4, 6}, {6, 6}, {7, 6}, {8, 6}, {3, 7}, {4, 7}, {5, 7}, {6, 7},
                                {7, 7}, {4, 8}, {5, 8}, {6, 8}, {5, 9}};

}  // namespace

// The change link is owned here and freed in the destructor; its handler captures this, so it must
// not outlive the control.
TXPCheckBox::TXPCheckBox(TComponent *AOwner) : TCheckBox(AOwner) {
  imageChangeLink_ = new TChangeLink;
  imageChangeLink_->OnChange = [this](TObject *sender) { ImageListChange(sender); };
}

TXPCheckBox::~TXPCheckBox() {
  delete imageChangeLink_;
  imageChangeLink_ = nullptr;
  // The list belongs to someone else and may live longer than this control, so it has to drop its
  // reference to it.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = nullptr;
}

void TXPCheckBox::SetImages(TCustomImageList *list) {
  if (SwitchImageList(*this, images_, list, imageChangeLink_)) InvalidateNoErase(*this);
}

void TXPCheckBox::Notification(TComponent *component, TOperation operation) {
  TCheckBox::Notification(component, operation);
  // A freed list is forgotten at once; later paints then fall back to the drawn box instead of
  // using a dangling pointer.
  if (operation == opRemove && component == images_) images_ = nullptr;
}

void TXPCheckBox::ImageListChange(TObject *) {}

void TXPCheckBox::SetImageIndex(int &field, int index) {
  field = index;
  RepaintNow(handle_);
}

void TXPCheckBox::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_CREATE: OnCreate(); break;
    case WM_PAINT: {
      // Painting ends here without the base class, which would otherwise draw its own check box
      // over this one.
      PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      message.Result = 0;
      return;
    }
    // Claims the background as erased, which avoids flicker; each look fills the whole client area
    // itself.
    case WM_ERASEBKGND: message.Result = 1; return;
    // A style change would bring back the system's drawing, so the type bits are replaced before
    // the base sees them: 0x03 becomes 0x0B.
    case BM_SETSTYLE: message.WParam = OwnerDrawnStyle(static_cast<DWORD>(message.WParam)); break;
    case CM_ENABLEDCHANGED:
    case CM_CONTROLLISTCHANGE:
    case CN_DRAWITEM: InvalidateNoErase(*this); break;
    default: break;
  }
  // The base may rename what it handles (a double click is a press to it);
  // what follows goes by the message as it came.
  const UINT msg = message.Msg;
  const WPARAM wParam = message.WParam;
  const LPARAM lParam = message.LParam;
  TCheckBox::WndProc(message);
  switch (msg) {
    case WM_SETFOCUS: OnFocusChange(true); break;
    case WM_KILLFOCUS: OnFocusChange(false); break;
    case WM_MOUSEMOVE: OnMouseMove(wParam, MouseX(lParam), MouseY(lParam)); break;
    case WM_LBUTTONDOWN: OnLButtonDown(); break;
    case WM_LBUTTONUP: OnLButtonUp(); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    default: break;
  }
}

void TXPCheckBox::OnCreate() { MakeOwnerDrawn(handle_); }

void TXPCheckBox::OnLButtonDown() { flags_.Press(handle_); }

void TXPCheckBox::OnLButtonUp() { flags_.Release(handle_); }

void TXPCheckBox::OnMouseMove(WPARAM keys, int x, int y) { flags_.Move(handle_, keys, x, y); }

void TXPCheckBox::OnMouseLeave() { flags_.Leave(handle_); }

void TXPCheckBox::OnFocusChange(bool gained) { flags_.FocusChange(*this, gained); }

void TXPCheckBox::OnPaint(HDC dc) {
  // The order sets the priority: disabled hides every other state, and pressed wins over hot.
  // Keyboard focus alone gives the hot look, even with the mouse elsewhere.
  if (!Enabled()) DrawDisabled(dc);
  else if (flags_.pressed) DrawPressed(dc);
  else if (flags_.hover || flags_.focus) DrawHot(dc);
  else DrawNormal(dc);
}

// With a client height of 17 the box starts at y = (17 - 13) >> 1 = 2, leaving two rows above and
// below.
POINT TXPCheckBox::BoxOrigin() const {
  RECT rc{};
  GetClientRect(handle_, &rc);
  return POINT{1, (rc.bottom - kBox) >> 1};
}

void TXPCheckBox::DrawLook(HDC dc, Look look, int image, int checkedImage) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  FillWithParentBrush(handle_, dc, rc.right, rc.bottom);
  // A picture replaces both box and check mark, so the checked state must already be part of the
  // image chosen.
  if (images_) {
    DrawImage(dc, Checked() ? checkedImage : image);
    DrawCaption(dc);
    return;
  }
  const COLORREF *ramp = look == Look::Hot ? kHotRamp : look == Look::Pressed ? kPressedRamp : kNormalRamp;
  const POINT o = BoxOrigin();
  for (int y = 0; y < kBox; ++y)
    for (int x = 0; x < kBox; ++x) {
      COLORREF c = palette::CheckBorder;
      if (x > 0 && y > 0 && x < kBox - 1 && y < kBox - 1) {
        // In the hot look a 7 x 7 centre is flat, so the ramp shows only as a two-pixel ring
        // between border and centre.
        const bool centre = look == Look::Hot && x >= 3 && x <= 9 && y >= 3 && y <= 9;
        // Inside the border x and y run from 1 to 11, so the index stays within 0 to 20, the 21
        // entries of a ramp. Pixel (4, 6) takes entry 3 + 5 = 8, as does every other pixel on its
        // diagonal.
        c = centre ? kHotCentre : ramp[(x - 1) + (y - 1)];
      }
      SetPixel(dc, o.x + x, o.y + y, c);
    }
  // The mark goes on after the box, whose pixels would otherwise cover it.
  if (Checked()) DrawCheckMarker(dc);
  DrawCaption(dc);
}

void TXPCheckBox::DrawNormal(HDC dc) { DrawLook(dc, Look::Normal, imageNormal_, imageChecked_); }
void TXPCheckBox::DrawHot(HDC dc) { DrawLook(dc, Look::Hot, imageHover_, imageCheckedHover_); }
void TXPCheckBox::DrawPressed(HDC dc) { DrawLook(dc, Look::Pressed, imageDown_, imageCheckedDown_); }

void TXPCheckBox::DrawDisabled(HDC dc) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  FillWithParentBrush(handle_, dc, rc.right, rc.bottom);
  if (images_) {
    DrawImage(dc, Checked() ? imageCheckedDisable_ : imageDisable_);
  } else {
    const POINT o = BoxOrigin();
    HBRUSH brush = CreateSolidBrush(palette::CheckDisabled);
    RECT frame{o.x, o.y, o.x + kBox, o.y + kBox};
    FrameRect(dc, &frame, brush);
    DeleteObject(brush);
    if (Checked()) DrawCheckMarker(dc);
  }
  DrawCaption(dc);
}

void TXPCheckBox::DrawImage(HDC dc, int index) {
  if (!images_) return;
  TCanvas canvas;
  // The canvas only borrows the paint's context, so it is detached again before the canvas is
  // destroyed.
  canvas.SetHandle(dc);
  images_->Draw(&canvas, 0, 0, index, true);
  canvas.SetHandle(nullptr);
}

void TXPCheckBox::DrawCheckMarker(HDC dc) {
  const POINT o = BoxOrigin();
  // Disabled, the mark takes the same grey as the frame drawn by DrawDisabled.
  const COLORREF c = Enabled() ? palette::CheckMark : palette::CheckDisabled;
  for (const POINT &p : kCheckMark) SetPixel(dc, o.x + p.x, o.y + p.y, c);
}

void TXPCheckBox::DrawCaption(HDC dc) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  // Leaving here also skips the focus update below.
  if (17 >= rc.right || rc.bottom <= 0) return;
  WithCaptionFont(*this, dc, [&] {
    // The box covers columns 1 to 13, so text from 19 leaves a gap of five. The offset stays the
    // same with pictures, whatever their width.
    RECT r{19, 0, rc.right, rc.bottom};
    DrawTextA(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r, DT_LEFT | DT_TOP | DT_WORDBREAK);
  });
  // The focus as the window reports it, kept in step at each paint.
  if (images_) {
    OnFocusChange(Focused());
    return;
  }
  const LRESULT state = SendMessageA(handle_, BM_GETSTATE, 0, 0);
  // A pressed box counts as focused. The look was chosen before this point, so a change noted here
  // shows only at the next paint.
  flags_.NoteFocus(*this, flags_.pressed || (state & BST_FOCUS));
}

}  // namespace vexon::controls
