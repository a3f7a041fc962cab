// Message boxes on screen: a modal, top-most form with an icon by severity,
// the text, and the buttons and default button the caller asks for; it
// answers with the Windows result codes. Install it with
// platform::SetMessageBoxHandler; the headless recorder stays the default.
#pragma once

#include "platform/vcl/Forms.h"
#include "platform/win/WinMessageBox.h"

class TMessageBoxHandler : public platform::MessageBoxHandler {
 public:
  int Show(HWND owner, const std::string &text, const std::string &caption, UINT type) override;
  void Beep(UINT type) override {}
  // Runs while the box is shown, with the box's form (tests answer it).
  std::function<void(TForm *box)> OnShown;
};
