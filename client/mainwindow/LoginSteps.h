// The main window's two steps of a login, run on the login thread: the
// information client's connect with, at the first login, the start-up
// downloads, and the real-time client. Results reach the login window only
// by posted messages. The main window is the login host through these;
// the login tests run them as it does.
#pragma once

#include "platform/win/WinTypes.h"

class TDataIO;

// See LoginHost::ConnectInfoServer.
int ConnectInfoServerStep(HWND progress, bool relogin);
// See LoginHost::StartRealTimeData; `tables` are the market tables, made
// with the login window as progress window at the first login when there
// are none yet.
int StartRealTimeStep(HWND progress, bool relogin, TDataIO *&tables);
