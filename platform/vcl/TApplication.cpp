#include "platform/vcl/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/WinInput.h"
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
  if (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29))) {
    // Alt and a letter: the accelerator of an item of the form's menu bar.
    TWinControl *c = ControlOf(msg.hwnd);
    TCustomForm *form = c ? GetParentForm(c) : nullptr;
    return form && form->MenuBarKey(static_cast<WORD>(msg.wParam));
  }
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
  if (auto it = cursors_.find(index); it != cursors_.end()) return it->second;
  // The library's own cursors are the system's; the split cursors have no
  // system shape of their own and use the sizing arrows.
  static constexpr struct {
    TCursor cursor;
    WORD id;
  } kSystem[] = {{crArrow, 32512},     {crIBeam, 32513},    {crHourGlass, 32514}, {crCross, 32515},
                 {crUpArrow, 32516},   {crSizeNWSE, 32642}, {crSizeNESW, 32643},  {crSizeWE, 32644},
                 {crSizeNS, 32645},    {crSizeAll, 32646},  {crNo, 32648},        {crHandPoint, 32649},
                 {crHSplit, 32644},    {crVSplit, 32645}};
  if (index == crNone) return nullptr;
  for (const auto &s : kSystem)
    if (s.cursor == index) return LoadCursorA(nullptr, MAKEINTRESOURCEA(s.id));
  return LoadCursorA(nullptr, IDC_ARROW);  // crDefault and unknown numbers
}
