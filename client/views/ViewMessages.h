// Window messages between a pane, its page and the main window.
#pragma once

#include "platform/win/WinTypes.h"

// To the page, word parameter 0, long parameter the pane.
constexpr UINT kPaneMsgZoom = 2534;
constexpr UINT kPaneMsgRestore = 2535;
constexpr UINT kPaneMsgSplitHorizontal = 2536;
constexpr UINT kPaneMsgSplitVertical = 2537;
constexpr UINT kPaneMsgClose = 2538;
constexpr UINT kPaneMsgShowQuoteList = 2539;
constexpr UINT kPaneMsgShowTickChart = 2540;
constexpr UINT kPaneMsgShowIntraday = 2541;
constexpr UINT kPaneMsgShowKLine = 2542;
constexpr UINT kPaneMsgShowCompanyInfo = 2543;
constexpr UINT kPaneMsgShowNews = 2544;
constexpr UINT kPaneMsgShowWebPage = 2545;
constexpr UINT kPaneMsgGoBack = 2546;
constexpr UINT kPaneMsgPreviousItem = 2549;
constexpr UINT kPaneMsgNextItem = 2550;
constexpr UINT kPaneMsgShowOptionBoard = 2849;
// To the pane itself.
constexpr UINT kPaneMsgFirstLoad = 2547;
constexpr UINT kPaneMsgChartCommand = 2553;
constexpr UINT kPaneMsgChartMenu = 2554;  // long parameter: screen point, y high, x low
// To a quote list: sort by the column id (WParam); an instrument dropped,
// WParam the hand-over file's number, LParam the screen point (y high).
constexpr UINT WM_SORT_BY_COLUMN = 2532;
constexpr UINT WM_DROP_INSTRUMENT = 2552;
// To the main window: rebuild the real-time subscription list (0 incremental).
constexpr UINT WM_REBUILD_SUBSCRIPTIONS = 2626;
