// A pushed fill applied to the position list at once: the row updated,
// created or removed, stop settings attached to the lots it opened (from
// the order's script settings or the contract's automatic ones) and
// trimmed to the lots left, the stop file saved. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "autoorders/StopOrder.h"
#include "trading/TradeRecords.h"

// What the fill processing asks of the trading lists and the stop-order
// dialog; an unset entry does nothing (no trades: every held lot counts as
// older).
struct TradeReturnLink {
  // Today's trades in arrival order, the new fill included.
  std::function<const Trade_Lite *(int32_t &count)> todayTrades;
  // The positions page: the row's line and its stop cell rewritten (the
  // host freezes the working closes again first).
  std::function<void(int32_t row)> rowChanged;
  // A row was removed or created: the frozen volumes recomputed, the page
  // filled again, the real-time subscriptions rebuilt.
  std::function<void()> listChanged;
  // An open stop-order dialog refreshed for the row the fill changed (with
  // the record attached, or null) and bound again to its row.
  std::function<void(const InvestorPosition_Lite &row, const StopOrder *attached)> refreshDialog;
  // The stop-order dialog shown modally for the row, with the price tick
  // and the default volume (the main window's modal flags set meanwhile).
  std::function<void(InvestorPosition_Lite &row, double tick, int32_t volume)> showStopDialog;
  // The selected line of the positions list, -1 for none.
  std::function<int32_t()> selectedRow;
  // The focus back to the order panel, or to the trading area.
  std::function<void()> focusOrderPanel;
  std::function<void()> focusTradingArea;
};
void SetTradeReturnLink(TradeReturnLink link);

// The stop-order right of the information-server login.
bool HasStopOrderRight();

void ProcessTradeReturn(const Trade_Lite &fill);

// The stop-order dialog for one row (a row of long or short lots whose
// instrument is loaded).
void EditPositionStops(int32_t row);
// "止损止盈" of the positions page: the dialog for the selected row.
void XPButton31Click();
// The link as set (the entry points of the stop-order dialog use it too).
const TradeReturnLink &GetTradeReturnLink();
