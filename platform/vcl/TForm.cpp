/*
 * Runs a form's life as a window: creation styles, first placement, showing and hiding, focus,
 * closing, the modal loop and dialog keys. A form is either a top-level window or sits inside
 * another control as a child form, and many steps branch on that. Each form remembers one active
 * control; when forms are nested, the outer one remembers the inner form and the inner one the
 * real control. Closing goes through CloseQuery and OnClose, and a form that is to be freed gets a
 * posted CM_RELEASE, handled later in Dispatch.
 */
#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinThread.h"
#include "platform/win/WindowEnum.h"

TCustomForm::TCustomForm(TComponent *AOwner) : TWinControl(AOwner) {
  TControl::SetVisible(false);
  left_ = 0;
  top_ = 0;
  width_ = 320;
  height_ = 240;
  if (Screen) Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
  BeginDestroy();
  if (OnDestroy) OnDestroy(this);
  if (Screen) {
    auto &forms = Screen->forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  }
  if (Application && Application->MainForm == this) Application->MainForm = nullptr;
  activeControl_ = nullptr;
}

void TCustomForm::DoCreate() {
  if (created_) return;
  // Set before the event, so showing the form from OnCreate does not fire it again.
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TCustomForm::CreateParams(TCreateParams &params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "TForm";
  // Replaces the style from the base class outright. A bsSizeable form with biSystemMenu and
  // biMinimize ends with a caption, thick frame, system menu and minimize box; a bsDialog form
  // gets no minimize or maximize box whatever borderIcons_ holds.
  params.Style = WS_CLIPCHILDREN;
  params.ExStyle = 0;
  switch (borderStyle_) {
    case bsNone: params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION;
      params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
  }
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
  if (borderStyle_ != bsNone && (borderIcons_ & biSystemMenu)) {
    params.Style |= WS_SYSMENU;
    if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
      if (borderIcons_ & biMinimize) params.Style |= WS_MINIMIZEBOX;
      if (borderIcons_ & biMaximize) params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (Parent()) {
    // Inside the parent's client area: no frame, no owner.
    params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    params.ExStyle = 0;
    params.WndParent = Parent()->Handle();
    return;
  }
  // Secondary forms are owned by the main form, so they stay above it.
  params.WndParent = nullptr;
  if (Application && Application->MainForm && Application->MainForm != this &&
      Application->MainForm->HandleAllocated())
    params.WndParent = Application->MainForm->Handle();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(uint8_t v) {
  if (v == borderIcons_) return;
  borderIcons_ = v;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (v == formStyle_) return;
  formStyle_ = v;
  if (HandleAllocated())
    SetWindowPos(Handle(), v == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TCustomForm::WindowState() const {
  // The user can minimize or maximize a shown window directly, so the window itself is asked; the
  // stored state stands for a hidden form until SetVisible applies it.
  if (handle_ && Visible()) {
    if (IsIconic(handle_)) return wsMinimized;
    if (IsZoomed(handle_)) return wsMaximized;
    return wsNormal;
  }
  return windowState_;
}

void TCustomForm::SetWindowState(TWindowState v) {
  windowState_ = v;
  if (handle_ && Visible())
    ShowWindow(handle_, v == wsMinimized ? SW_MINIMIZE : v == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

bool TCustomForm::IsChildForm() const {
  return Parent() || (handle_ && (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD));
}

bool TCustomForm::Showing() const {
  // TControl::Showing gives false for a control with no parent, so a top-level form must answer
  // for itself, and this is where the climb from its controls ends.
  if (Parent()) return TControl::Showing();
  if (handle_ && IsChildForm()) return Visible() && IsWindowVisible(handle_);
  return Visible();
}

void TCustomForm::SetParent(TWinControl *parent) {
  // A top-level window does not become a child in place: made anew inside.
  if (!Parent() && parent && handle_) DestroyHandle();
  TWinControl::SetParent(parent);
}

void TCustomForm::SetActiveControl(TWinControl *control) {
  if (control) {
    TCustomForm *holder = HoldingForm(control);
    if (!holder) return;
    if (holder != this) {
      // Inside a child form: that form keeps the control, this one the
      // child form it sits in.
      TCustomForm *inner = holder;
      while (inner && HoldingForm(inner) != this) inner = HoldingForm(inner);
      if (!inner) return;
      holder->SetActiveControl(control);
      if (activeControl_ != inner) activeControl_ = inner;
      return;
    }
  }
  activeControl_ = control;
  if (control && Visible() && control->CanFocus() && !control->Focused()) control->SetFocus();
}

void TCustomForm::ControlFocused(TWinControl *control) {
  if (control != this && control != activeControl_) {
    TWinControl *old = activeControl_;
    // Stored before DoExit runs, because an exit handler may move the focus elsewhere; DoEnter is
    // then skipped for a control that is no longer the active one.
    activeControl_ = control;
    if (old) old->DoExit();
    if (activeControl_ == control) control->DoEnter();
  }
  // The form this one sits in sees the child form as its focused control.
  if (TCustomForm *outer = HoldingForm(this)) outer->ControlFocused(this);
}

void TCustomForm::ControlRemoved(TWinControl *control) {
  // Climbs from the active control, so taking away a panel that contains it clears it as well.
  for (TControl *c = activeControl_; c; c = c->Parent())
    if (c == control) {
      activeControl_ = nullptr;
      return;
    }
}

void TCustomForm::PlaceOnShow() {
  if (placed_ || IsChildForm()) return;
  // Placement happens once, so a later hide and show leaves the form where the user put it. A form
  // of 320 by 240 centred on a 1920 by 1080 screen lands at (800, 420). When a form is to be
  // centred on the main form and that one is not visible, the current position stays.
  placed_ = true;
  RECT area{0, 0, Screen ? Screen->Width() : 1920, Screen ? Screen->Height() : 1080};
  if ((Position == poMainFormCenter || Position == poOwnerFormCenter) && Application && Application->MainForm &&
      Application->MainForm != this && Application->MainForm->Visible())
    area = Application->MainForm->BoundsRect();
  else if (Position != poScreenCenter && Position != poDesktopCenter)
    return;
  SetBounds(area.left + (area.right - area.left - width_) / 2, area.top + (area.bottom - area.top - height_) / 2,
            width_, height_);
}

void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    // The order matters: OnCreate may still change styles before a window is needed, placement
    // precedes the first appearance, and OnShow fires before ShowWindow so its changes are in
    // place when the form appears.
    DoCreate();
    HandleNeeded();
    PlaceOnShow();
    TControl::SetVisible(true);
    if (OnShow) OnShow(this);
    if (IsChildForm()) {
      // Shown in place: the top-level form stays active and keeps its focus.
      if (handle_) ShowWindow(handle_, SW_SHOWNA);
      return;
    }
    const int show = windowState_ == wsMinimized ? SW_SHOWMINIMIZED
                     : windowState_ == wsMaximized ? SW_SHOWMAXIMIZED
                                                   : SW_SHOW;
    ShowWindow(handle_, show);
    if (formStyle_ == fsStayOnTop)
      SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetActiveWindow(handle_);
    if (activeControl_ && activeControl_->CanFocus())
      ::SetFocus(activeControl_->Handle());
    else if (!activeControl_)
      SelectNext(nullptr, true, true);
  } else {
    TControl::SetVisible(false);
    // The form around it must not keep a hidden child form as its active control.
    if (TCustomForm *outer = HoldingForm(this)) outer->ControlRemoved(this);
    if (handle_) ShowWindow(handle_, SW_HIDE);
    if (OnHide) OnHide(this);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  if (handle_)
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | (IsChildForm() ? SWP_NOACTIVATE : 0));
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction &action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
  // The modal loop sees ModalResult change and calls CloseModal, which asks CloseQuery and
  // OnClose; asking here too would run them twice.
  if (Modal()) {
    ModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the program, whatever action OnClose chose other than caNone.
  if (Application && Application->MainForm == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  // Posted, not deleted at once, because Close can be called from a handler of this form or its
  // controls, which must return first.
  if (HWND h = Handle()) PostMessageA(h, CM_RELEASE, 0, 0);
}

void TCustomForm::CloseModal() {
  if (!CloseQuery()) {
    ModalResult = mrNone;
    return;
  }
  // Putting ModalResult back to mrNone keeps the loop running. caHide needs no step here since
  // ShowModal hides the form afterwards, and caFree only posts, as ShowModal still uses the form.
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) ModalResult = mrNone;
  else if (action == caFree) Release();
}

namespace {

struct DisabledWindows {
  HWND modal;
  std::vector<HWND> list;
};

BOOL DisableOther(HWND hwnd, LPARAM lParam) {
  auto *d = reinterpret_cast<DisabledWindows *>(lParam);
  // Windows already disabled are left out of the list, so ending the loop does not enable them by
  // mistake; with nested modal forms each level restores just what it disabled.
  if (hwnd != d->modal && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    d->list.push_back(hwnd);
    EnableWindow(hwnd, FALSE);
  }
  return TRUE;
}

}  // namespace

int TCustomForm::ShowModal() {
  if (Visible() || Modal() || !Enabled()) return mrNone;
  if (GetCapture()) ReleaseCapture();
  HWND previousActive = GetActiveWindow();
  // Every other shown top-level window of this thread, form or not, stops
  // taking input until the loop ends.
  DisabledWindows disabled{Handle(), {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&disabled));
  ++modalLevel_;
  ModalResult = mrNone;
  Show();
  MSG msg;
  while (ModalResult == mrNone) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // The outer loop must see the quit too.
      Application->terminated_ = true;
      PostQuitMessage(static_cast<int>(msg.wParam));
      ModalResult = mrCancel;
      break;
    }
    Application->DispatchOne(msg, !HideLoopFromHook);
    if (ModalResult != mrNone) CloseModal();
  }
  --modalLevel_;
  // The others are enabled before the form hides; with all of them disabled, Windows could
  // activate a window of another program.
  for (HWND h : disabled.list)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  Hide();
  if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
  return ModalResult;
}

namespace {

// Goes depth first in child order, which decides which button wins when several are marked Default
// or Cancel.
void CollectButtons(TWinControl *parent, std::vector<TButton *> &out) {
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto *w = dynamic_cast<TWinControl *>(parent->Controls(i))) {
      if (auto *b = dynamic_cast<TButton *>(w)) out.push_back(b);
      CollectButtons(w, out);
    }
}

}  // namespace

bool TCustomForm::DialogKey(WORD key, TShiftState shift) {
  if (key == VK_TAB) {
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return false;
    SelectNext(activeControl_, !shift.Contains(ssShift), true);
    return true;
  }
  if (key != VK_RETURN && key != VK_ESCAPE) return false;
  // A focused button takes Enter ahead of the Default button.
  if (key == VK_RETURN)
    if (auto *focused = dynamic_cast<TButton *>(activeControl_); focused && focused->Focused()) {
      focused->Click();
      return true;
    }
  std::vector<TButton *> buttons;
  CollectButtons(this, buttons);
  for (TButton *b : buttons)
    if ((key == VK_RETURN ? b->Default : b->Cancel) && b->CanFocus()) {
      b->Click();
      return true;
    }
  return false;
}

void TCustomForm::Dispatch(TMessage &message) {
  if (MenuBarMessage(message)) return;
  switch (message.Msg) {
    case WM_CLOSE: Close(); return;
    // Nothing may touch the form after this, hence the immediate return.
    case CM_RELEASE: delete this; return;
    case WM_ACTIVATE:
      DefaultHandler(message);
      if (LOWORD(message.WParam) != WA_INACTIVE) {
        if (activeControl_ && activeControl_->CanFocus() && !activeControl_->Focused())
          ::SetFocus(activeControl_->Handle());
        if (OnActivate) OnActivate(this);
      } else if (OnDeactivate) {
        OnDeactivate(this);
      }
      return;
    case WM_SETFOCUS:
      // The form itself passes the focus on to its active control.
      if (activeControl_ && activeControl_ != this && activeControl_->CanFocus()) {
        ::SetFocus(activeControl_->Handle());
        return;
      }
      DefaultHandler(message);
      return;
    default: break;
  }
  TWinControl::Dispatch(message);
}

void TCustomForm::WndProc(TMessage &message) {
  // ControlFocused called with the form itself leaves activeControl_ alone and only tells the form
  // around it.
  if (message.Msg == WM_SETFOCUS && IsChildForm()) {
    // A child form takes no focus of its own while it has a control for it.
    ControlFocused(this);
    if (activeControl_ && activeControl_ != this && activeControl_->CanFocus()) {
      ::SetFocus(activeControl_->Handle());
      return;
    }
    DefaultHandler(message);
    return;
  }
  TWinControl::WndProc(message);
}

void TCustomForm::PaintWindow(HDC dc) {
  canvas_.SetHandle(dc);
  canvas_.Font()->Assign(Font());
  canvas_.Brush()->SetColor(Color());
  if (OnPaint) OnPaint(this);
  canvas_.SetHandle(nullptr);
}
