/*
 * Draws a push button from an image list when it has one, otherwise from gradients and single
 * corner pixels. WndProc answers WM_PAINT itself and lets the base class handle mouse and focus
 * messages before ButtonFlags takes them. The flags hold hover, press and focus, and OnPaint
 * chooses the look from them. The Draw methods try FillAndDrawImage first and fall back to
 * DrawButtonLook or DrawButtonDisabled. The shared functions at the end take the window or control
 * as a parameter and so do not depend on TXPButton.
 */
#include "controls/XPButton.h"

#include <algorithm>

#include "controls/StyledLook.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

// --- TXPButton -------------------------------------------------------------

TXPButton::TXPButton(TComponent *AOwner) : TButton(AOwner) {
  // One link serves whichever list is set; SetImages moves it from the old list to the new one.
  imageChangeLink_ = new TChangeLink;
  imageChangeLink_->OnChange = [this](TObject *sender) { ImageListChange(sender); };
}

TXPButton::~TXPButton() {
  delete imageChangeLink_;  // leaves the list it was registered with
  imageChangeLink_ = nullptr;
  // Ends the notice asked for in SwitchImageList, as this button no longer needs to hear of the
  // list's end.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = nullptr;
}

void TXPButton::SetImages(TCustomImageList *list) {
  if (SwitchImageList(*this, images_, list, imageChangeLink_)) InvalidateNoErase(*this);
}

void TXPButton::Notification(TComponent *component, TOperation operation) {
  TButton::Notification(component, operation);
  // The list is going away, so the pointer is dropped before a later paint could use it.
  if (operation == opRemove && component == images_) images_ = nullptr;
}

// A change inside the list shows at the next paint.
void TXPButton::ImageListChange(TObject *) {}

void TXPButton::SetFaceColor(TColor color) {
  faceColor_ = color;
  InvalidateNoErase(*this);
}

// The four setters pass their own field here. The new index calls for a repaint at once, where a
// new face colour only invalidates the window.
void TXPButton::SetImageIndex(int &field, int index) {
  field = index;
  RepaintNow(handle_);
}

void TXPButton::SetImageNormal(int index) { SetImageIndex(imageNormal_, index); }
void TXPButton::SetImageHover(int index) { SetImageIndex(imageHover_, index); }
void TXPButton::SetImageDown(int index) { SetImageIndex(imageDown_, index); }
void TXPButton::SetImageDisable(int index) { SetImageIndex(imageDisable_, index); }

void TXPButton::WndProc(TMessage &message) {
  // A quick second click is a second press.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
  switch (message.Msg) {
    case WM_CREATE: OnCreate(); break;
    case WM_PAINT: {
      PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      message.Result = 0;
      return;
    }
    case WM_ERASEBKGND: message.Result = 1; return;
    // The default button changes through this message too, so the requested style goes through
    // OwnerDrawnStyle just as the first one did at creation.
    case BM_SETSTYLE: message.WParam = OwnerDrawnStyle(static_cast<DWORD>(message.WParam)); break;
    // Neither message draws anything here: both only mark the window, and the drawing is left to
    // WM_PAINT.
    case CM_ENABLEDCHANGED:
    case CN_DRAWITEM: InvalidateNoErase(*this); break;
    case CN_CTLCOLORBTN:
      // The parent's answer is the parent's own background, so that the
      // corners around the frame show the form, whatever its colour.
      if (TWinControl *parent = Parent()) {
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        SetTextColor(dc, ColorToRGB(Font()->Color()));
        SetBkColor(dc, ColorToRGB(parent->Color()));
        // The brush is a member because the receiver of the handle fills with it after this call
        // has returned.
        parentBrush_.SetColor(parent->Color());
        message.Result = reinterpret_cast<LRESULT>(parentBrush_.Handle());
        return;
      }
      break;
    default: break;
  }
  // Copied first, so that the second switch does not depend on what the base class leaves in the
  // message.
  const UINT msg = message.Msg;
  const LPARAM lParam = message.LParam;
  const WPARAM wParam = message.WParam;
  TButton::WndProc(message);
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

void TXPButton::OnCreate() { MakeOwnerDrawn(handle_); }

void TXPButton::OnLButtonDown() { flags_.Press(handle_); }

void TXPButton::OnLButtonUp() { flags_.Release(handle_); }

void TXPButton::OnMouseMove(WPARAM keys, int x, int y) { flags_.Move(handle_, keys, x, y); }

void TXPButton::OnMouseLeave() { flags_.Leave(handle_); }

void TXPButton::OnFocusChange(bool gained) { flags_.FocusChange(*this, gained); }

void TXPButton::OnPaint(HDC dc) {
  PaintOffScreen(handle_, dc, [&](HDC target, bool offScreen) {
    // The first match wins: a disabled button shows neither press nor hover, and a press hides the
    // hover. Focus alone gives the hot look only to a button with images that is drawn off screen.
    if (!Enabled()) DrawDisabled(target);
    else if (flags_.pressed) DrawPressed(target);
    else if (flags_.hover || (offScreen && images_ && flags_.focus)) DrawHot(target);
    else if (Default) DrawDefault(target);
    else DrawNormal(target);

    // The focus as the window reports it, kept in step here as well.
    const LRESULT state = SendMessageA(handle_, BM_GETSTATE, 0, 0);
    // A press counts as focus even before the window reports it. NoteFocus raises OnEnter or
    // OnExit when this differs from the stored flag, so a paint can run the owner's handlers.
    const bool focused = flags_.pressed || (state & BST_FOCUS);
    flags_.NoteFocus(*this, focused);
    // Buttons with images get no focus rectangle. On the others it lies 3 pixels in: from (3, 3)
    // to (72, 20) on a button of 75 by 23.
    if (focused && !images_) {
      RECT rc{};
      GetClientRect(handle_, &rc);
      RECT focus{3, 3, rc.right - 3, rc.bottom - 3};
      DrawFocusRect(target, &focus);
    }
  });
}

// Lays down the parent's background in either case. A false result means that there is no image
// list and the caller must draw the look itself, over a background that DrawButtonLook relies on
// for its rim colours.
bool TXPButton::FillAndDrawImage(HDC dc, int index) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  FillWithParentBrush(handle_, dc, rc.right, rc.bottom);
  if (!images_) return false;
  DrawImage(dc, index);
  DrawCaption(dc);
  return true;
}

void TXPButton::DrawLook(HDC dc, ButtonLook look) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  // The gradient belongs to clBtnFace alone; another face colour is drawn flat.
  DrawButtonLook(dc, rc.right, rc.bottom, look, faceColor_ == clBtnFace, ColorToRGB(faceColor_),
                 [&] { DrawCaption(dc); });
}

void TXPButton::DrawNormal(HDC dc) {
  if (!FillAndDrawImage(dc, imageNormal_)) DrawLook(dc, ButtonLook::Normal);
}

void TXPButton::DrawDefault(HDC dc) {
  if (!FillAndDrawImage(dc, imageNormal_)) DrawLook(dc, ButtonLook::Default);
}

void TXPButton::DrawHot(HDC dc) {
  if (!FillAndDrawImage(dc, imageHover_)) DrawLook(dc, ButtonLook::Hot);
}

void TXPButton::DrawPressed(HDC dc) {
  if (!FillAndDrawImage(dc, imageDown_)) DrawLook(dc, ButtonLook::Pressed);
}

void TXPButton::DrawDisabled(HDC dc) {
  if (FillAndDrawImage(dc, imageDisable_)) return;
  RECT rc{};
  GetClientRect(handle_, &rc);
  DrawButtonDisabled(dc, rc.right, rc.bottom, [&] { DrawCaption(dc); });
}

void TXPButton::DrawImage(HDC dc, int index) {
  if (!images_) return;
  TBitmap piece;
  // An index for which the list gives no bitmap draws no image, and the caption still follows.
  if (!images_->GetBitmap(index, &piece)) return;
  // White pixels are left out, so the parent's background shows through them.
  piece.Transparent = true;
  piece.TransparentColor = clWhite;
  TCanvas canvas;
  canvas.SetHandle(dc);
  piece.Draw(&canvas, 0, 0);
  // The DC belongs to the caller, so the canvas lets go of it before its destructor runs.
  canvas.SetHandle(nullptr);
}

void TXPButton::DrawCaption(HDC dc) { DrawButtonCaption(*this, dc, OnDrawCaption); }

// --- the looks without images ----------------------------------------------

namespace {

// A run of pixels, one pen line: row y from x = a to b, or column x from
// y = a to b, both ends included; nothing when b < a.
void Row(HDC dc, int y, int a, int b, COLORREF color) {
  if (b < a) return;
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, a, y, nullptr);
  // LineTo leaves out its end point, hence b + 1 for a run that includes b.
  LineTo(dc, b + 1, y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Column(HDC dc, int x, int a, int b, COLORREF color) {
  if (b < a) return;
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x, a, nullptr);
  LineTo(dc, x, b + 1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// floor(k * i / d) of a gradient step. Buttons 10 pixels high or less give
// d = 0 for some gradients while their loop still runs once: that row is
// drawn flat in the gradient's first colour.
int Step(int k, int i, int d) { return d > 0 ? k * i / d : 0; }

// A pixel position counted from the left or top edge (>= 0) or, negative,
// from the width or height (-2: W - 2).
constexpr int At(int v, int size) { return v >= 0 ? v : size + v; }

// A look that leaves a corner pixel as it was drawn.
constexpr COLORREF kKeep = 0xFFFFFFFF;

// A pixel that rounds a corner. The value of ButtonLook is the index into look, so the four
// colours must stay in the order of that enum.
struct Corner {
  int x, y;
  COLORREF look[4];  // Normal, Default, Hot, Pressed (kKeep: unchanged)
  bool face;         // replaced by the flat face colour
};

// Five pixels for each corner, in the order top left, top right, bottom right, bottom left. On a
// button of 75 by 23 the entry {-3, -4} is pixel (72, 19).
constexpr Corner kCorners[] = {
    {1, 2, {RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167)}, false},
    {2, 1, {RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167)}, false},
    {2, 2, {RGB(85, 125, 162), RGB(39, 77, 133), RGB(141, 158, 161), RGB(70, 109, 142)}, false},
    {3, 2, {RGB(192, 207, 221), kKeep, kKeep, RGB(157, 168, 172)}, true},
    {2, 3, {RGB(191, 206, 220), kKeep, kKeep, RGB(160, 171, 177)}, true},
    {-2, 2, {RGB(122, 149, 168), RGB(122, 149, 168), RGB(122, 149, 168), RGB(122, 149, 168)}, false},
    {-3, 1, {RGB(102, 135, 159), RGB(102, 135, 159), RGB(102, 135, 159), RGB(102, 135, 159)}, false},
    {-3, 2, {RGB(85, 125, 162), RGB(39, 77, 133), RGB(141, 158, 161), RGB(73, 112, 146)}, false},
    {-4, 2, {RGB(213, 223, 232), kKeep, kKeep, RGB(177, 183, 183)}, true},
    {-3, 3, {RGB(191, 206, 219), kKeep, kKeep, RGB(169, 181, 189)}, true},
    {-2, -3, {RGB(106, 139, 162), RGB(106, 139, 162), RGB(106, 139, 162), RGB(106, 139, 162)}, false},
    {-3, -3, {RGB(72, 110, 144), RGB(39, 77, 133), RGB(131, 132, 111), RGB(79, 119, 155)}, false},
    {-3, -2, {RGB(108, 140, 163), RGB(108, 140, 163), RGB(108, 140, 163), RGB(108, 140, 163)}, false},
    {-3, -4, {RGB(182, 189, 189), kKeep, kKeep, RGB(196, 206, 210)}, true},
    {-4, -3, {RGB(177, 183, 182), kKeep, kKeep, RGB(202, 211, 218)}, true},
    {1, -3, {RGB(101, 134, 159), RGB(101, 134, 159), RGB(101, 134, 159), RGB(101, 134, 159)}, false},
    {2, -3, {RGB(74, 113, 147), RGB(39, 77, 133), RGB(132, 134, 113), RGB(77, 117, 152)}, false},
    {2, -2, {RGB(125, 152, 170), RGB(125, 152, 170), RGB(125, 152, 170), RGB(125, 152, 170)}, false},
    {2, -4, {RGB(191, 199, 202), kKeep, kKeep, RGB(188, 197, 199)}, true},
    {3, -3, {RGB(163, 174, 180), kKeep, kKeep, RGB(178, 193, 203)}, true},
};

// The ring of the default and hot looks: rows 3 .. H - 4, whole on the
// first and the last, else two pixels at each side.
template <typename ColorAt>
void Ring(HDC dc, int w, int h, ColorAt colorAt) {
  // Rows 3 to h - 4 are h - 6 rows, so the last index is h - 7: for h = 23, i runs from 0 to 16
  // over rows 3 to 19. Below a height of 7 the ring is not drawn.
  const int last = h - 7;
  for (int i = 0; i <= last; ++i) {
    const COLORREF c = colorAt(i, last);
    if (i == 0 || i == last) {
      Row(dc, 3 + i, 2, w - 3, c);
    } else {
      Row(dc, 3 + i, 2, 3, c);
      Row(dc, 3 + i, w - 4, w - 3, c);
    }
  }
}

}  // namespace

// Draws the rim, border, face, caption and corner pixels in this order, as later steps paint over
// earlier ones. The background must already be on the DC, with the button's corner at (0, 0).
void DrawButtonLook(HDC dc, int w, int h, ButtonLook look, bool gradient, COLORREF face,
                    const std::function<void()> &caption) {
  if (w <= 0 || h <= 0) return;
  // A colour of the face: itself on the gradient face, else the flat face.
  auto f = [&](COLORREF c) { return gradient ? c : face; };

  // Read before any drawing, since the rim is a darker and a lighter shade of the background. From
  // (236, 233, 216) come dark (224, 219, 201) and light (250, 249, 245); the limits 0 and 254 keep
  // each channel within a byte.
  const COLORREF back = GetPixel(dc, 0, 0);
  const int r = GetRValue(back), g = GetGValue(back), b = GetBValue(back);
  const COLORREF dark = RGB(std::max(r - 12, 0), std::max(g - 14, 0), std::max(b - 15, 0));
  const COLORREF light = RGB(std::min(r + 14, 254), std::min(g + 16, 254), std::min(b + 29, 254));
  Row(dc, 0, 1, w - 3, dark);
  Column(dc, 0, 1, h - 3, dark);
  Row(dc, h - 1, 2, w - 2, light);
  Column(dc, w - 1, 2, h - 2, light);
  // The border stops short of the corners, where the pixels of kCorners later close and round it.
  Row(dc, 1, 3, w - 4, palette::ButtonBorder);
  Row(dc, h - 2, 3, w - 4, palette::ButtonBorder);
  Column(dc, 1, 3, h - 4, palette::ButtonBorder);
  Column(dc, w - 2, 3, h - 4, palette::ButtonBorder);

  // The face gradient of the default and hot looks.
  auto innerFace = [&] {
    // For h = 23, d is 13: the gradient fills rows 4 to 17, and its red falls from 252 through 247
    // at j = 6 to 240.
    const int d = h - 10;
    for (int j = 0; j <= d; ++j)
      Row(dc, 4 + j, 4, w - 5, f(RGB(252 - Step(12, j, d), 252 - Step(12, j, d), 251 - Step(17, j, d))));
  };

  switch (look) {
    case ButtonLook::Normal: {
      // Three rows of shade along the lower edge. The gradient that follows ends at row h - 6,
      // just above them.
      Row(dc, h - 3, 4, w - 5, f(RGB(214, 208, 197)));
      Row(dc, h - 4, 3, w - 4, f(RGB(226, 223, 214)));
      Row(dc, h - 5, 2, w - 5, f(RGB(236, 235, 230)));
      // For h = 23, d is 15: rows 2 to 17, with red going from 255 to 240. The first two rows
      // begin further in, at x = 4 and 3, to leave the rounded corner free.
      const int d = h - 8;
      for (int i = 0; i <= d; ++i)
        Row(dc, 2 + i, i == 0 ? 4 : i == 1 ? 3 : 2, w - 5,
            f(RGB(255 - Step(15, i, d), 255 - Step(15, i, d), 255 - Step(21, i, d))));
      // The gradient rows end at w - 5. Columns w - 4 and w - 3 shade the right side more
      // strongly, from rows 3 and 4 down to h - 5.
      for (int i = 0; i <= d; ++i)
        SetPixel(dc, w - 4, 3 + i, f(RGB(254 - Step(21, i, d), 254 - Step(23, i, d), 253 - Step(29, i, d))));
      const int e = h - 9;
      for (int i = 0; i <= e; ++i)
        SetPixel(dc, w - 3, 4 + i, f(RGB(246 - Step(19, i, e), 244 - Step(18, i, e), 242 - Step(26, i, e))));
      break;
    }
    case ButtonLook::Default:
      Row(dc, 2, 3, w - 4, f(RGB(206, 231, 255)));
      Row(dc, h - 3, 3, w - 4, f(RGB(105, 130, 238)));
      Row(dc, h - 5, 3, w - 4, f(RGB(236, 235, 230)));
      // The sides of the ring leave x = 4 to w - 5 free. innerFace must use the same limits, and
      // it ends at row h - 6, so the row drawn at h - 5 stays visible below it.
      Ring(dc, w, h, [&](int i, int d) {
        return f(RGB(188 - Step(51, i, d), 212 - Step(39, i, d), 246 - Step(18, i, d)));
      });
      innerFace();
      break;
    case ButtonLook::Hot:
      // The rows and the ring of this look keep their colours on a flat face; only innerFace
      // follows the face colour.
      Row(dc, 2, 3, w - 4, RGB(255, 240, 207));
      Row(dc, h - 3, 3, w - 4, RGB(229, 151, 0));
      Row(dc, h - 5, 3, w - 4, RGB(236, 235, 230));
      Ring(dc, w, h, [&](int i, int d) {
        return RGB(253 - Step(5, i, d), 216 - Step(38, i, d), 137 - Step(89, i, d));
      });
      innerFace();
      break;
    case ButtonLook::Pressed: {
      // The shading of the normal look turned round: the dark rows are at the top and the light
      // ones at the bottom, which makes the face look sunk.
      Row(dc, h - 3, 3, w - 4, f(RGB(242, 241, 238)));
      Row(dc, h - 4, 3, w - 4, f(RGB(234, 233, 227)));
      Row(dc, 2, 4, w - 5, f(RGB(209, 204, 193)));
      Row(dc, 3, 3, w - 4, f(RGB(220, 216, 207)));
      // The gradient covers rows 4 to h - 5, between the two rows above and the two below. The
      // loops after it recolour its side columns, so they must come later.
      const int d = h - 9;
      for (int i = 0; i <= d; ++i)
        Row(dc, 4 + i, 3, w - 4, f(RGB(229 - Step(5, i, d), 228 - Step(4, i, d), 221 - Step(6, i, d))));
      for (int j = 0; j <= d; ++j)
        SetPixel(dc, 2, 4 + j, f(RGB(218 - Step(4, j, d), 216 - Step(4, j, d), 207 - Step(6, j, d))));
      for (int k = 0; k <= d; ++k)
        SetPixel(dc, w - 3, 4 + k, f(RGB(230 - Step(4, k, d), 230 - Step(4, k, d), 225 - Step(7, k, d))));
      break;
    }
  }

  // Drawn before the corners, so that the corner pixels win where a custom caption reaches them.
  caption();

  const int column = static_cast<int>(look);
  for (const Corner &c : kCorners) {
    const COLORREF color = c.look[column];
    if (color == kKeep) continue;
    // Only the entries next to the face give way to a flat face colour; the pixels of the border
    // keep theirs.
    SetPixel(dc, At(c.x, w), At(c.y, h), c.face ? f(color) : color);
  }
  SetPixel(dc, 1, 1, dark);
  SetPixel(dc, w - 2, h - 2, light);
}

// Has one set of colours and neither rim nor gradient. The pixels outside the border stay as the
// caller filled them, and the button's face colour plays no part.
void DrawButtonDisabled(HDC dc, int w, int h, const std::function<void()> &caption) {
  if (w <= 0 || h <= 0) return;
  // Right and bottom are exclusive, so the fill reaches w - 2 and h - 2, where the border is drawn
  // over it. A width or height of 3 or less leaves no face to fill.
  RECT face{2, 2, w - 1, h - 1};
  if (face.right > face.left && face.bottom > face.top) {
    HBRUSH brush = CreateSolidBrush(RGB(245, 244, 234));
    FillRect(dc, &face, brush);
    DeleteObject(brush);
  }
  const COLORREF border = RGB(201, 199, 186);
  Row(dc, 1, 3, w - 4, border);
  Row(dc, h - 2, 3, w - 4, border);
  Column(dc, 1, 3, h - 4, border);
  Column(dc, w - 2, 3, h - 4, border);
  caption();
  static constexpr struct {
    int x, y;
    COLORREF color;
  } kDisabledCorners[] = {
      {1, 2, RGB(216, 213, 199)},   {2, 1, RGB(216, 213, 199)},   {-2, 2, RGB(216, 213, 199)},
      {-3, 1, RGB(216, 213, 199)},  {-2, -3, RGB(216, 213, 199)}, {-3, -2, RGB(216, 213, 199)},
      {1, -3, RGB(216, 213, 199)},  {2, -2, RGB(216, 213, 199)},  {2, 2, RGB(216, 214, 202)},
      {-3, 2, RGB(216, 214, 202)},  {-3, -3, RGB(216, 214, 202)}, {2, -3, RGB(216, 214, 202)},
      {3, 2, RGB(234, 233, 222)},   {2, 3, RGB(234, 233, 222)},   {-4, 2, RGB(234, 233, 222)},
      {-3, 3, RGB(234, 233, 222)},  {-4, -3, RGB(234, 233, 222)}, {-3, -4, RGB(234, 233, 222)},
      {3, -3, RGB(234, 233, 222)},  {2, -4, RGB(234, 233, 222)},
  };
  for (const auto &c : kDisabledCorners) SetPixel(dc, At(c.x, w), At(c.y, h), c.color);
}

// --- shared pieces ---------------------------------------------------------

void MakeOwnerDrawn(HWND hwnd) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(OwnerDrawnStyle(style)));
}

// Moves the change link and the free notification together with the pointer, off the old list
// before they go onto the new one. The field is the caller's own pointer, changed in place; a null
// list only detaches. The result is false for the same list, which spares the caller a repaint.
bool SwitchImageList(TComponent &owner, TCustomImageList *&field, TCustomImageList *list, TChangeLink *link) {
  if (list == field) return false;
  if (field) {
    field->UnRegisterChanges(link);
    field->RemoveFreeNotification(&owner);
  }
  field = list;
  if (field) {
    field->RegisterChanges(link);
    field->FreeNotification(&owner);
  }
  return true;
}

void InvalidateNoErase(TWinControl &control) {
  if (control.HandleAllocated()) InvalidateRect(control.Handle(), nullptr, FALSE);
}

void FillWithParentBrush(HWND hwnd, HDC dc, int width, int height) {
  HWND parent = GetParent(hwnd);
  // The parent answers with a brush that is not ours to delete, and the system brush used in its
  // place must not be deleted either.
  auto brush = reinterpret_cast<HBRUSH>(
      parent ? SendMessageA(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)) : 0);
  if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
}

// Tells the caller whether to repaint. The first move takes the press from the button state in
// keys, so entering with the left button held shows a press. After that, moving out of the client
// area drops the press, and coming back with the button held restores it.
bool TrackPressOnMove(HWND hwnd, HoverFlag &hover, int &pressed, WPARAM keys, int x, int y) {
  const bool held = (keys & MK_LBUTTON) != 0;
  if (!hover) {
    pressed = held ? 1 : 0;
    hover.Begin(hwnd);
    return true;
  }
  const bool inside = InsideClient(hwnd, x, y);
  if (pressed) {
    if (inside) return false;
    pressed = 0;
    return true;
  }
  if (held && inside) {
    pressed = 1;
    return true;
  }
  return false;
}

void WithCaptionFont(TWinControl &control, HDC dc, const std::function<void()> &draw) {
  HWND hwnd = control.Handle();
  auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  // WM_GETFONT gives null for the system font; the DC then keeps the font it has, and none is put
  // back later.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor =
      SetTextColor(dc, control.Enabled() ? ColorToRGB(control.Font()->Color()) : palette::DisabledText);
  draw();
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}

void DrawButtonCaption(TWinControl &control, HDC dc, const TDrawCaptionEvent &custom) {
  RECT rc{};
  GetClientRect(control.Handle(), &rc);
  // A button of 75 by 23 gives the caption (4, 4) to (71, 19). With a width or height of 8 or less
  // there is no room, and the custom handler is not called either.
  RECT r{4, 4, rc.right - 4, rc.bottom - 4};
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (custom) {
    // The handler gets the DC as it stands: the caption font, colour and transparent mode are not
    // set for it.
    custom(&control, dc, &r);
    return;
  }
  WithCaptionFont(control, dc, [&] {
    const std::string &text = control.Caption();
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  });
}

// A press and a release repaint each time, while Move repaints only when TrackPressOnMove reports
// a change.
void ButtonFlags::Press(HWND hwnd) {
  pressed = 1;
  RepaintNow(hwnd);
}

void ButtonFlags::Release(HWND hwnd) {
  pressed = 0;
  RepaintNow(hwnd);
}

void ButtonFlags::Move(HWND hwnd, WPARAM keys, int x, int y) {
  if (TrackPressOnMove(hwnd, hover, pressed, keys, x, y)) RepaintNow(hwnd);
}

void ButtonFlags::Leave(HWND hwnd) {
  if (!hover.End()) return;
  // The press goes with the hover, so a button left with the mouse button held no longer looks
  // pressed.
  pressed = 0;
  RepaintNow(hwnd);
}

void ButtonFlags::NoteFocus(TWinControl &control, bool focused) {
  if (focused && !focus) {
    // Set before the event runs: a handler that leads to another paint, and so back here, does not
    // raise the same event twice.
    focus = 1;
    if (control.OnEnter) control.OnEnter(&control);
  } else if (!focused && focus) {
    focus = 0;
    if (control.OnExit) control.OnExit(&control);
  }
}

void ButtonFlags::FocusChange(TWinControl &control, bool gained) {
  // A paint may have noted the change already through NoteFocus; then the event has been raised
  // and nothing is left to do.
  if (gained == (focus != 0)) return;
  NoteFocus(control, gained);
  InvalidateNoErase(control);
}

}  // namespace vexon::controls
