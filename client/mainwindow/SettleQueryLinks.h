// Opening a web page from the trading area and the main window's web
// commands (TMFrame::OpenWebPage).
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// Opens the address through the notice links' opener (the desktop's, which
// takes http and https addresses only). "ForceIE" of the user settings names
// a browser program; the terminal starts none by name, so the address opens
// in the desktop's browser either way. Any other address shows "无法启动浏览器。  "
// over the owner; false then.
bool OpenWebPage(HWND owner, const std::string &url);
