// The targets of a quote and of the timers that belong to subsystems not
// built yet (the automated orders, the order panel, the trading panel, the
// quote row): empty, each is skipped; tests record through them.
#pragma once

#include <functional>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"

struct FanOutHooks {
  // After each latency stage is stamped.
  std::function<void(int stage)> stage;
  // The quote monitor, installed with the trading panel (InstallAutoOrders).
  std::function<void(const STKPTR &, const STKREAL *, const STKINFO *)> autoOrders;
  std::function<void(const STKPTR &)> orderPanel;
  std::function<void(const STKPTR &)> quoteRow;
  std::function<void(const STKPTR &)> indexPanel;
  // The trading timer step with the idle lock and the focus keeper.
  std::function<void()> tradingTimer;
  // The trading button's click (empty: the button's own when a plug-in is
  // bound).
  std::function<void()> tradeButton;
  // In place of the data agents' history hand-over (tests).
  std::function<void(const STKPTR &, int kind, int period, int change, int reload)> agentsHistory;
};
