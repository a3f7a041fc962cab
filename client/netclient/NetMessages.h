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
// To the main window: (reply type << 16 | detail, instrument key, market index or 0).
constexpr UINT WM_INFO_REPLY = 2624;
// To the main window: (market index << 16 | 1, 2 or 3, a 14-byte record or 0).
constexpr UINT WM_INFO_NEXT_REQUEST = 2625;
// To the main window: (0, 0) the information client's message text is to be shown.
constexpr UINT WM_SERVER_NOTICE = 2533;
// To the window that asked for a ranking: (reply file number, cookie).
constexpr UINT WM_SORT_REPLY = 2529;
// To a speed-test form: (measured ms, negative when the test failed; server index).
constexpr UINT WM_SPEED_TEST_RESULT = 2732;
