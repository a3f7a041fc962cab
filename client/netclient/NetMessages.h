// The window messages of the market-data clients.
#pragma once

#include "platform/win/WinTypes.h"

// A socket event at the socket window: wParam the socket, lParam event | error << 16.
constexpr UINT WM_SOCKET_NOTIFY = 883;
// To the main window: (0, 0) the information client's connection closed.
constexpr UINT WM_CONNECTION_STATE = 2527;
// To the login window: connecting to the configured address (0) or the cached one (1).
constexpr UINT WM_LOGIN_CONNECTING = 2728;
// To the login window: connecting to the address a server redirected to.
constexpr UINT WM_LOGIN_CONNECTED = 2729;
