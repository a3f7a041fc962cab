#include "platform/vcl/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/WinMessageBox.h"

TApplication *Application = new TApplication(nullptr);
TScreen *Screen = new TScreen(nullptr);

namespace {

bool IsKeyMessage(UINT m) {
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ||
         m == WM_SYSCHAR;
}

// The class-library control that holds a window, or its nearest parent that
// is one.
TWinControl *ControlOf(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h))
    if (TWinControl *c = TWinControl::FindControl(h)) return c;
  return nullptr;
}

}  // namespace

TApplication::TApplication(TComponent *AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  BeginDestroy();
  // The forms go while this is still the application they know.
  DestroyComponents();
  hintControl_ = nullptr;
}

void TApplication::Run() {
  if (MainForm && ShowMainForm) MainForm->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleMessage() {
  MSG msg;
  if (!GetMessageA(&msg, nullptr, 0, 0)) {
    terminated_ = true;
    return;
  }
  DispatchOne(msg, true);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    DispatchOne(msg, true);
  }
}

void TApplication::DispatchOne(MSG &msg, bool hooked) {
  bool handled = false;
  if (hooked && OnMessage) OnMessage(msg, handled);
  if (handled) return;
  // A key set to 0 by the hook is gone: no window sees it and no character
  // is made from it.
  if (IsKeyMessage(msg.message) && msg.wParam == 0) return;
  if (IsKeyMsg(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

bool TApplication::IsKeyMsg(MSG &msg) {
  if (msg.message != WM_KEYDOWN) return false;
  TWinControl *c = ControlOf(msg.hwnd);
  return c && c->DoDialogKey(static_cast<WORD>(msg.wParam));
}

void TApplication::Minimize() {
  if (MainForm && MainForm->HandleAllocated()) ShowWindow(MainForm->Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (MainForm && MainForm->HandleAllocated()) ShowWindow(MainForm->Handle(), SW_RESTORE);
}

void TApplication::ShowException(const std::exception &e) {
  std::string text = e.what();
  if (!text.empty() && text.back() != '.') text += '.';
  MessageBoxA(MainForm && MainForm->HandleAllocated() ? MainForm->Handle() : nullptr, text.c_str(), Title.c_str(),
              MB_OK | MB_ICONSTOP);
}

void TApplication::SetHint(const std::string &hint) {
  if (hint == hint_) return;
  hint_ = hint;
  if (OnHint) OnHint(this);
}

void TApplication::HintMouseMove(TControl *control) {
  if (control == hintControl_) return;
  if (hintControl_) hintControl_->RemoveFreeNotification(this);
  hintControl_ = control;
  if (control) control->FreeNotification(this);
  // The short hint is the part before '|'.
  const std::string &h = control ? control->Hint : hint_;
  SetHint(h.substr(0, h.find('|')));
}

void TApplication::Notification(TComponent *component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == hintControl_) hintControl_ = nullptr;
}

// --- TScreen -------------------------------------------------------------

TScreen::TScreen(TComponent *AOwner) : TComponent(AOwner) {}

TCustomForm *TScreen::ActiveForm() const {
  TWinControl *c = TWinControl::FindControl(GetActiveWindow());
  return dynamic_cast<TCustomForm *>(c);
}

TWinControl *TScreen::ActiveControl() const {
  TCustomForm *f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

RECT TScreen::WorkAreaRect() const {
  return platform::display::WorkArea();
}

HCURSOR TScreen::Cursors(TCursor index) const {
  auto it = cursors_.find(index);
  return it == cursors_.end() ? nullptr : it->second;
}
