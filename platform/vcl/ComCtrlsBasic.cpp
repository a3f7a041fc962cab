#include "platform/vcl/ComCtrlsBasic.h"

#include "platform/win/WinCtlStd.h"

TUpDown::TUpDown(TComponent *AOwner) : TStdWinControl(AOwner, platform::UpDownWindowProc) {
  width_ = 17;
  height_ = 25;
}

TUpDown::~TUpDown() {
  if (associate_) associate_->RemoveFreeNotification(this);
}

void TUpDown::CreateParams(TCreateParams &params) {
  TStdWinControl::CreateParams(params);
  params.WinClassName = "TUpDown";
  params.Style |= UDS_SETBUDDYINT;
  if (wrap_) params.Style |= UDS_WRAP;
  if (!thousands_) params.Style |= UDS_NOTHOUSANDS;
  if (arrowKeys_) params.Style |= UDS_ARROWKEYS;
  if (orientation_ == udHorizontal) params.Style |= UDS_HORZ;
}

void TUpDown::HandleCreated() {
  TStdWinControl::HandleCreated();
  SendRange();
  UDACCEL accel{0, static_cast<UINT>(increment_)};
  SendMessageA(handle_, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  SendMessageA(handle_, UDM_SETPOS32, 0, position_);
  if (associate_) SendMessageA(handle_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_->Handle()), 0);
}

void TUpDown::SendRange() {
  if (handle_) SendMessageA(handle_, UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
  SetPosition(position_);  // a position outside the new range would show in the edit
}

void TUpDown::SetAssociate(TWinControl *control) {
  if (control == this || control == associate_) return;
  if (associate_) {
    associate_->RemoveFreeNotification(this);
    if (handle_) SendMessageA(handle_, UDM_SETBUDDY, 0, 0);
  }
  associate_ = control;
  if (!associate_) return;
  associate_->FreeNotification(this);
  if (Parent() == nullptr && associate_->Parent()) SetParent(associate_->Parent());
  AlignToAssociate();
  if (HWND h = Handle()) SendMessageA(h, UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_->Handle()), 0);
}

void TUpDown::AlignToAssociate() {
  if (!associate_ || associate_->Parent() != Parent()) return;
  const int w = std::min(width_, associate_->Width());
  associate_->SetBounds(associate_->Left(), associate_->Top(), associate_->Width() - w, associate_->Height());
  SetBounds(associate_->Left() + associate_->Width(), associate_->Top(), w, associate_->Height());
}

void TUpDown::Notification(TComponent *component, TOperation operation) {
  TStdWinControl::Notification(component, operation);
  if (operation == opRemove && component == associate_) {
    associate_ = nullptr;
    if (handle_) SendMessageA(handle_, UDM_SETBUDDY, 0, 0);
  }
}

void TUpDown::SetMin(int v) {
  min_ = v;
  SendRange();
}

void TUpDown::SetMax(int v) {
  max_ = v;
  SendRange();
}

void TUpDown::SetIncrement(int v) {
  if (v <= 0) return;  // a step of nothing or backwards is not a step
  increment_ = v;
  if (!handle_) return;
  UDACCEL accel{0, static_cast<UINT>(v)};
  SendMessageA(handle_, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

int TUpDown::Position() {
  if (handle_) position_ = static_cast<int>(SendMessageA(handle_, UDM_GETPOS32, 0, 0));
  return position_;
}

void TUpDown::SetPosition(int v) {
  position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (handle_) SendMessageA(handle_, UDM_SETPOS32, 0, position_);
}

void TUpDown::SetWrap(bool v) {
  if (v == wrap_) return;
  wrap_ = v;
  if (handle_) RecreateWnd();
}

void TUpDown::SetThousands(bool v) {
  if (v == thousands_) return;
  thousands_ = v;
  if (handle_) RecreateWnd();
}

void TUpDown::SetArrowKeys(bool v) {
  if (v == arrowKeys_) return;
  arrowKeys_ = v;
  if (handle_) RecreateWnd();
}

void TUpDown::SetOrientation(TUDOrientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  if (handle_) RecreateWnd();
}

bool TUpDown::CanChange(int newValue, int delta) {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  const TUpDownDirection direction = delta > 0 ? updUp : delta < 0 ? updDown : updNone;
  if (OnChangingEx) OnChangingEx(this, allow, newValue, direction);
  return allow;
}

void TUpDown::Click(TUDBtnType button) {
  if (OnClick) OnClick(this, button);
}

void TUpDown::Dispatch(TMessage &message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The split the class makes: the first half is the up arrow.
      const int x = static_cast<short>(LOWORD(message.LParam)), y = static_cast<short>(HIWORD(message.LParam));
      const bool up = orientation_ == udHorizontal ? x >= width_ / 2 : y < height_ / 2;
      arrow_ = up ? 1 : -1;
      TStdWinControl::Dispatch(message);
      arrow_ = 0;
      return;
    }
    case WM_KEYDOWN:
      arrow_ = message.WParam == VK_UP || message.WParam == VK_RIGHT ? 1 : -1;
      TStdWinControl::Dispatch(message);
      arrow_ = 0;
      return;
    case CN_NOTIFY: {
      const auto *nm = reinterpret_cast<const NMUPDOWN *>(message.LParam);
      if (nm->hdr.code == UDN_DELTAPOS) {
        message.Result = CanChange(nm->iPos + nm->iDelta, arrow_ ? arrow_ : nm->iDelta) ? 0 : 1;
        return;
      }
      break;
    }
    case CN_HSCROLL:
    case CN_VSCROLL:
      if (LOWORD(message.WParam) == SB_THUMBPOSITION) {
        const int old = position_;
        const int now = Position();
        if (now != old) Click((arrow_ ? arrow_ : now - old) > 0 ? btNext : btPrev);
      }
      return;
    default: break;
  }
  TStdWinControl::Dispatch(message);
}
