// The hidden window at which socket events arrive (WM_SOCKET_NOTIFY), one
// per process, on the GUI thread: it queues each notification and dispatches
// it to the owning socket's handler.
#pragma once

#include "foundation/EWnd.h"

class ESockWnd : public EWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Creates the socket window when there is none; on failure shows
// "网络窗口初始化失败。  " and leaves none. The main window calls it once.
void CreateSocketWindow();
// The window, or null before it was made.
ESockWnd *GetSocketWindow();
// Destroys the window (at exit, and for tests that need a process without one).
void DestroySocketWindow();
