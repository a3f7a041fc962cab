/*
 * Wraps the native up-down and track bar controls, keeping their settings in fields so they can be
 * set before a window exists. Setters store the value and send it on if there is a handle;
 * HandleCreated sends the stored values to each new window. Settings that are window styles take
 * effect by recreating the window. User actions come back through Dispatch as CN_ messages, which
 * bring position_ up to date and raise the events.
 */
#include "platform/vcl/ComCtrlsBasic.h"

#include <algorithm>

#include "platform/win/WinCtlStd.h"

TUpDown::TUpDown(TComponent *AOwner) : TStdWinControl(AOwner, platform::UpDownWindowProc) {
  width_ = 17;
  height_ = 25;
}

TUpDown::~TUpDown() {
  // Otherwise the associate would later notify an object that no longer exists.
  if (associate_) associate_->RemoveFreeNotification(this);
}

void TUpDown::CreateParams(TCreateParams &params) {
  TStdWinControl::CreateParams(params);
  params.WinClassName = "TUpDown";
  params.Style |= UDS_SETBUDDYINT;
  if (wrap_) params.Style |= UDS_WRAP;
  // The style bit is the reverse of the property: it is set to leave separators out.
  if (!thousands_) params.Style |= UDS_NOTHOUSANDS;
  if (arrowKeys_) params.Style |= UDS_ARROWKEYS;
  if (orientation_ == udHorizontal) params.Style |= UDS_HORZ;
}

void TUpDown::HandleCreated() {
  TStdWinControl::HandleCreated();
  // The range goes before the position, because the native control holds a position to the range
  // it has at that moment.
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

// Unhooks the old associate fully before taking the new one. A control without a parent adopts the
// associate's, which must happen before AlignToAssociate, as that does nothing when the parents
// differ.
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
  // An edit at left 10 and 100 wide, with arrows of 17, shrinks to 83, and the arrows go to 93, so
  // the pair still ends at 110. Each call narrows the associate again, so it is meant to run once
  // per association.
  associate_->SetBounds(associate_->Left(), associate_->Top(), associate_->Width() - w, associate_->Height());
  SetBounds(associate_->Left() + associate_->Width(), associate_->Top(), w, associate_->Height());
}

void TUpDown::Notification(TComponent *component, TOperation operation) {
  TStdWinControl::Notification(component, operation);
  if (operation == opRemove && component == associate_) {
    // The associate is being destroyed, so it is only forgotten here and not called.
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
  // User steps change the native control without passing through SetPosition, so the field is
  // refreshed from it.
  if (handle_) position_ = static_cast<int>(SendMessageA(handle_, UDM_GETPOS32, 0, 0));
  return position_;
}

void TUpDown::SetPosition(int v) {
  // Min may be above Max, and std::clamp needs its bounds in order: with Min 10 and Max 0, a value
  // of 12 becomes 10.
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

// Both handlers share one flag, and the second is asked even after the first has refused.
// `newValue` is not clamped: a step up from 100 in a range to 100 is offered as 101.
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
      // With the default size, y below 12 is up; laid out horizontally at width 17, x from 8 on is
      // up.
      const bool up = orientation_ == udHorizontal ? x >= width_ / 2 : y < height_ / 2;
      arrow_ = up ? 1 : -1;
      // The notifications for this step arrive inside this call, so arrow_ is set just around it.
      // Steps reported at other times find 0 and go by the sign of the change.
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
        // A nonzero result tells the native control to drop the step.
        message.Result = CanChange(nm->iPos + nm->iDelta, arrow_ ? arrow_ : nm->iDelta) ? 0 : 1;
        return;
      }
      break;
    }
    case CN_HSCROLL:
    case CN_VSCROLL:
      if (LOWORD(message.WParam) == SB_THUMBPOSITION) {
        // Must be read before Position(), which overwrites the field. Wrapping up from 100 to 0
        // gives a change of -100, yet arrow_ is 1 and the click is still btNext.
        const int old = position_;
        const int now = Position();
        if (now != old) Click((arrow_ ? arrow_ : now - old) > 0 ? btNext : btPrev);
      }
      return;
    default: break;
  }
  TStdWinControl::Dispatch(message);
}

// --- TTrackBar -----------------------------------------------------------

TTrackBar::TTrackBar(TComponent *AOwner) : TStdWinControl(AOwner, platform::TrackBarWindowProc) {
  SetTabStop(true);
  width_ = 150;
  height_ = 45;
}

void TTrackBar::CreateParams(TCreateParams &params) {
  TStdWinControl::CreateParams(params);
  params.WinClassName = "TTrackBar";
  params.Style |= orientation_ == trVertical ? TBS_VERT : TBS_HORZ;
}

void TTrackBar::HandleCreated() {
  TStdWinControl::HandleCreated();
  SendMessageA(handle_, TBM_SETRANGEMIN, FALSE, min_);
  SendMessageA(handle_, TBM_SETRANGEMAX, FALSE, max_);
  // Sent directly rather than through SetPosition, so creating the window raises no OnChange. The
  // range calls before it skip redrawing, and this one redraws.
  SendMessageA(handle_, TBM_SETPOS, TRUE, position_);
  SendMessageA(handle_, TBM_SETTICFREQ, static_cast<WPARAM>(frequency_), 0);
  SendMessageA(handle_, TBM_SETLINESIZE, 0, lineSize_);
  SendMessageA(handle_, TBM_SETPAGESIZE, 0, pageSize_);
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

void TTrackBar::SetMin(int v) {
  min_ = v;
  // Pushing the other bound along keeps min_ <= max_, which the clamp in SetPosition needs. From
  // 0..10, SetMin(20) gives 20..20 and moves the position to 20, raising OnChange.
  max_ = std::max(max_, v);
  if (handle_) SendMessageA(handle_, TBM_SETRANGEMIN, TRUE, v);
  SetPosition(position_);
}

void TTrackBar::SetMax(int v) {
  max_ = v;
  min_ = std::min(min_, v);
  if (handle_) SendMessageA(handle_, TBM_SETRANGEMAX, TRUE, v);
  SetPosition(position_);
}

void TTrackBar::SetPosition(int v) {
  v = std::clamp(v, min_, max_);
  if (handle_) SendMessageA(handle_, TBM_SETPOS, TRUE, v);
  if (v == position_) return;
  // Stored before the event, so a handler reads the new position, and setting the same value again
  // from there ends at the check above.
  position_ = v;
  Changed();
}

void TTrackBar::SetFrequency(int v) {
  frequency_ = std::max(0, v);
  if (handle_) SendMessageA(handle_, TBM_SETTICFREQ, static_cast<WPARAM>(frequency_), 0);
}

void TTrackBar::SetLineSize(int v) {
  lineSize_ = std::max(1, v);
  if (handle_) SendMessageA(handle_, TBM_SETLINESIZE, 0, lineSize_);
}

void TTrackBar::SetPageSize(int v) {
  pageSize_ = std::max(1, v);
  if (handle_) SendMessageA(handle_, TBM_SETPAGESIZE, 0, pageSize_);
}

void TTrackBar::SetOrientation(TTrackBarOrientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  // Swaps width and height, so 150 by 45 becomes 45 by 150, before the window is remade with the
  // new style.
  SetBounds(Left(), Top(), Height(), Width());
  if (handle_) RecreateWnd();
}

void TTrackBar::Dispatch(TMessage &message) {
  if (message.Msg == CN_HSCROLL || message.Msg == CN_VSCROLL) {
    const int now = static_cast<int>(SendMessageA(handle_, TBM_GETPOS, 0, 0));
    // Several scroll messages can report the same position; only a real change raises OnChange.
    if (now != position_) {
      position_ = now;
      Changed();
    }
    return;
  }
  TStdWinControl::Dispatch(message);
}
