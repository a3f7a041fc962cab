// The main window's private messages that no other part defines; the
// numbers the clients, the link, the login and the views use are theirs
// (QuoteNotify.h, NetMessages.h, LocalLink.h, LoginHost.h, MenuBar.h,
// TDataIO.h, ViewMessages.h).
#pragma once

#include "platform/win/WinTypes.h"
#include "views/ViewAttr.h"
#include "views/ViewMessages.h"

constexpr UINT WM_INDICATOR_CHANGED = 2125;
constexpr UINT WM_INDICATOR_PARAMS_CHANGED = 2126;
constexpr UINT WM_DISPLAY_OPTIONS_CHANGED = 2128;
constexpr UINT WM_OPEN_TRADE_PANEL = 2129;
constexpr UINT WM_AFTER_SHOW = 2526;
constexpr UINT WM_ALARM_TRIGGERED = 2530;
constexpr UINT WM_NEWS_HEADLINE = 2548;
constexpr UINT WM_LINKED_SWITCH = 2551;
constexpr UINT WM_OVERLAY_ERROR = 2556;
constexpr UINT WM_TRADE_EVENT = 2566;
constexpr UINT WM_ORDER_PANEL_FOCUS = 2567;
constexpr UINT WM_QUOTE_ROW_CHANGED = 2627;
constexpr UINT WM_ACTIVE_CHART_REFRESH = 2629;
constexpr UINT WM_REFRESH_ALL_VIEWS = 2630;
constexpr UINT WM_TRADE_LOGIN_STEP = 2824;
constexpr UINT WM_VIEW_ACTIVATED = 45056;
constexpr UINT WM_VIEW_DEACTIVATED = 45057;
// To each top-level window of the online-support client at shutdown.
constexpr UINT WM_SUPPORT_CLOSE = 1538;
