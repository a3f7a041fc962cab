/*
 * Replaces the memo's painting with a picture and a caption drawn by this class, while the memo
 * still holds the text, the selection and the input. Mouse and focus messages set the hot and
 * editing flags and request a repaint, and OnPaint picks the picture from them. The image list is
 * not owned: a change link and a free notification tie it to the control, and both must be undone
 * when the list is replaced or the control ends.
 */
#include "controls/TXPImgEdit.h"

#include <algorithm>

#include "controls/StyledLook.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

TXPImgEdit::TXPImgEdit(TComponent *AOwner) : TMemo(AOwner), changeLink_(std::make_unique<TChangeLink>()) {
  changeLink_->OnChange = [this](TObject *sender) { ImageListChange(sender); };
}

TXPImgEdit::~TXPImgEdit() {
  // The pointer is already null if the list was destroyed first, because Notification clears it.
  if (images_) images_->RemoveFreeNotification(this);
  changeLink_.reset();  // leaves the image list's list of links
}

void TXPImgEdit::CreateParams(TCreateParams &params) {
  TMemo::CreateParams(params);
  // No border of its own: the picture and the parent show through.
  params.Style &= ~static_cast<DWORD>(WS_BORDER | WS_DLGFRAME);
  params.ExStyle &= ~static_cast<DWORD>(WS_EX_WINDOWEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE);
  // Windows paints the siblings beneath such a window first, so their pixels are there to show
  // through.
  params.ExStyle |= WS_EX_TRANSPARENT;
}

void TXPImgEdit::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_CREATE: OnCreate(); break;
    case WM_PAINT:
      if (HandleAllocated()) {
        // The memo does not get WM_PAINT, as its own drawing would show the unmasked text.
        PaintWith(handle_, [this](HDC dc) { OnPaint(dc); });
      }
      message.Result = 0;
      return;
    default: break;
  }
  // The memo handles the message first, so the focus and colour handling below works on its result
  // and may replace it.
  TMemo::WndProc(message);
  switch (message.Msg) {
    case WM_SETFOCUS: OnFocusChange(true); break;
    case WM_KILLFOCUS: OnFocusChange(false); break;
    case WM_MOUSEMOVE: OnMouseMove(message.WParam, MouseX(message.LParam), MouseY(message.LParam)); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
      // Whatever the edit draws itself lets the picture show through.
      SetBkMode(reinterpret_cast<HDC>(message.WParam), TRANSPARENT);
      message.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      break;
    default: break;
  }
}

void TXPImgEdit::Change() {
  TMemo::Change();
  // An edit draws typed characters directly, outside WM_PAINT. Invalidating the whole window
  // replaces them with the picture and the masked caption.
  if (HandleAllocated()) RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void TXPImgEdit::Notification(TComponent *component, TOperation operation) {
  TMemo::Notification(component, operation);
  // Keeps the control from drawing with a list that is being destroyed.
  if (operation == opRemove && component == images_) images_ = nullptr;
}

// The one change link serves one list at a time, so it leaves the old list before joining the new
// one. Null is accepted and leaves the control without a picture or caption.
void TXPImgEdit::SetImages(TCustomImageList *list) {
  if (list == images_) return;
  if (images_) {
    images_->UnRegisterChanges(changeLink_.get());
    images_->RemoveFreeNotification(this);
  }
  images_ = list;
  if (images_) {
    images_->RegisterChanges(changeLink_.get());
    images_->FreeNotification(this);
  }
  Invalidate();
}

void TXPImgEdit::Store(int &field, int v) {
  field = v;
  if (HandleAllocated()) RepaintNow(handle_);
}

void TXPImgEdit::SetImageNormal(int v) { Store(imageNormal_, v); }
void TXPImgEdit::SetImageHover(int v) { Store(imageHover_, v); }
void TXPImgEdit::SetImageDisable(int v) { Store(imageDisable_, v); }
void TXPImgEdit::SetImageEditting(int v) { Store(imageEditting_, v); }
void TXPImgEdit::SetClientRectLeft(int v) { Store(clientRectLeft_, v); }
void TXPImgEdit::SetClientRectTop(int v) { Store(clientRectTop_, v); }
void TXPImgEdit::SetHighlightTextColor(TColor c) { Store(highlightTextColor_, c); }
void TXPImgEdit::SetHighlightBKColor(TColor c) { Store(highlightBKColor_, c); }

void TXPImgEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  if (HandleAllocated()) RepaintNow(handle_);
}

void TXPImgEdit::OnMouseMove(WPARAM keys, int x, int y) {
  // The flag limits the leave request and the repaint to the first move after the pointer enters.
  // OnMouseLeave clears it for the next visit.
  if (hot_ || !HandleAllocated()) return;
  hot_ = 1;
  RequestLeaveNotice(handle_);
  RepaintNow(handle_);
}

void TXPImgEdit::OnMouseLeave() {
  if (!hot_) return;
  hot_ = 0;
  if (HandleAllocated()) RepaintNow(handle_);
}

// Acts only when the focus differs from the flag. DrawCaption also calls this at its end, so
// without that test OnEnter or OnExit would fire on every paint.
void TXPImgEdit::OnFocusChange(bool focused) {
  if (focused && !editing_) {
    editing_ = 1;
    if (OnEnter) OnEnter(this);
    Invalidate();
  } else if (!focused && editing_) {
    editing_ = 0;
    if (OnExit) OnExit(this);
    SetSelLength(0);
    Invalidate();
  }
}

void TXPImgEdit::OnPaint(HDC dc) {
  if (!Enabled()) DrawDisabled(dc);
  else if (editing_) DrawEditting(dc);
  else if (hot_) DrawHot(dc);
  else DrawNormal(dc);
}

void TXPImgEdit::DrawState(HDC dc, int index) {
  // Without an image list the caption is not drawn either.
  if (!images_) return;
  DrawImage(dc, index);
  DrawCaption(dc);
}

void TXPImgEdit::DrawNormal(HDC dc) { DrawState(dc, imageNormal_); }
void TXPImgEdit::DrawHot(HDC dc) { DrawState(dc, imageHover_); }
void TXPImgEdit::DrawDisabled(HDC dc) { DrawState(dc, imageDisable_); }
void TXPImgEdit::DrawEditting(HDC dc) { DrawState(dc, imageEditting_); }

void TXPImgEdit::DrawImage(HDC dc, int index) {
  if (!images_) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  images_->Draw(&canvas, 0, 0, index, true);
  // The context belongs to the caller, so the canvas gives it up before going out of scope.
  canvas.SetHandle(nullptr);
}

void TXPImgEdit::DrawCaption(HDC dc) {
  RECT area{};
  GetClientRect(handle_, &area);
  area = RECT{area.left + clientRectLeft_, area.top + clientRectTop_, area.right + clientRectLeft_,
              area.bottom + clientRectTop_};
  if (area.right > area.left && area.bottom > area.top) {
    HGDIOBJ oldFont = nullptr;
    if (auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(handle_, WM_GETFONT, 0, 0))) oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, Enabled() ? ColorToRGB(Font()->Color()) : palette::DisabledText);

    std::string shown = Text();
    // The mask keeps the length, so selection positions in the real text also fit the shown one:
    // "abc" with * becomes "***".
    if (passwordChar_) std::fill(shown.begin(), shown.end(), passwordChar_);
    RECT draw{area.left + 2, area.top, area.right, area.bottom};
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &draw, DT_WORDBREAK);

    const int length = SelLength();
    if (length > 0) {
      // Keeps the selection inside the text. With 5 characters, a start of 3 and a length of 10,
      // the count becomes 2.
      const int start = std::clamp(SelStart(), 0, static_cast<int>(shown.size()));
      const int count = std::min(length, static_cast<int>(shown.size()) - start);
      SIZE before{};
      GetTextExtentPoint32A(dc, shown.c_str(), start, &before);
      DrawTextA(dc, shown.c_str(), start, &draw, DT_WORDBREAK);
      SetBkMode(dc, OPAQUE);
      SetTextColor(dc, ColorToRGB(highlightTextColor_));
      const COLORREF oldBack = SetBkColor(dc, ColorToRGB(highlightBKColor_));
      // The selected part is drawn opaque over the finished text, moved right by the width of what
      // precedes it. For "hello world" with 6 to 11 selected, "world" starts after the width of
      // "hello ".
      draw.left += before.cx;
      if (count > 0) DrawTextA(dc, shown.c_str() + start, count, &draw, DT_WORDBREAK);
      SetBkColor(dc, oldBack);
    }

    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
  }
  // Brings the editing flag in line with the real focus. The picture is already drawn, so a change
  // shows at the next paint.
  OnFocusChange(GetFocus() == handle_);
}

}  // namespace vexon::controls
