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
  // The positions page: the row's line and its stop cell rewritten.
  std::function<void(int32_t row)> rowChanged;
  // A row was removed or created: the page filled again, the real-time
  // subscriptions rebuilt.
  std::function<void()> listChanged;
  // An open stop-order dialog refreshed (with the record attached, or null)
  // and bound again to its row.
  std::function<void(const StopOrder *attached)> refreshDialog;
};
void SetTradeReturnLink(TradeReturnLink link);

// The stop-order right of the information-server login.
bool HasStopOrderRight();

void ProcessTradeReturn(const Trade_Lite &fill);
