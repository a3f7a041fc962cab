// The main window's private messages that no other part defines; the
// numbers the clients, the link and the login use are theirs (QuoteNotify.h,
// NetMessages.h, LocalLink.h, LoginHost.h, MenuBar.h, TDataIO.h).
#pragma once

#include "platform/win/WinTypes.h"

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
constexpr UINT WM_REBUILD_SUBSCRIPTIONS = 2626;
constexpr UINT WM_QUOTE_ROW_CHANGED = 2627;
constexpr UINT WM_ACTIVE_CHART_REFRESH = 2629;
constexpr UINT WM_REFRESH_ALL_VIEWS = 2630;
constexpr UINT WM_TRADE_LOGIN_STEP = 2824;
constexpr UINT WM_VIEW_ACTIVATED = 45056;
constexpr UINT WM_VIEW_DEACTIVATED = 45057;
// To each top-level window of the online-support client at shutdown.
constexpr UINT WM_SUPPORT_CLOSE = 1538;

// View kinds (the first field of a view's attributes).
constexpr int kViewIntraday = 0x1001;
constexpr int kViewKLine = 0x1002;
constexpr int kViewQuoteList = 0x2001;
constexpr int kViewNews = 0x2003;
constexpr int kViewOptionBoard = 0x2006;
