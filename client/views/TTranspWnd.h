// The window of the splitter lines: a plain child window of the main window
// that never paints its background, so lines drawn on it in XOR show over
// whatever lies beneath and a second drawing takes them off again.
#pragma once

#include "platform/vcl/vcl.h"

class TTranspWnd : public TForm {
 public:
  explicit TTranspWnd(TWinControl *mainWindow);
  ~TTranspWnd() override;

  // Three white XOR lines at pos − 1, pos and pos + 1, vertical from `from`
  // to `to` along y, or horizontal along x.
  void DrawLines(bool vertical, int pos, int from, int to);

  void WndProc(TMessage &message) override;

 protected:
  void CreateParams(TCreateParams &params) override;
};

// The one instance of the process, made by the first page window; null
// before.
TTranspWnd *TranspWnd();
TTranspWnd *EnsureTranspWnd(TWinControl *mainWindow);
// The main window is going away.
void ForgetTranspWnd();
