// The quote monitor: every real-time quote of a futures instrument moves the
// trailing stops of that instrument's position rows, tests their stop-loss
// and take-profit settings, turns the fired ones into order tasks with their
// trade-log records, refreshes the positions' profit cells, tests the price
// conditions of the instrument's condition orders and starts or continues
// the task runner. It sends no order itself. GUI thread only, inside the
// handling of one quote.
#pragma once

#include <cstdint>
#include <functional>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"
#include "trading/TradeRecords.h"

// What the monitor asks of the main window; an unset entry does nothing.
struct QuoteMonitorLink {
  // The positions page is up (its push button down).
  std::function<bool()> positionsShown;
  // The floating and holding profit cells of the instrument's rows.
  std::function<void(uint32_t key)> refreshProfits;
  // The stop-order dialog is open on a row of this instrument, direction
  // and hedge: the monitor leaves such rows alone.
  std::function<bool(const InvestorPosition_Lite &row)> stopDialogOn;
  // The row's stop cells rewritten.
  std::function<void(int32_t row)> stopsChanged;
};
void SetQuoteMonitorLink(QuoteMonitorLink link);

// One quote: the instrument, its real-time record and name-table entry
// (either may be null: then nothing is done).
void CheckAutoOrdersOnQuote(const STKPTR &key, const STKREAL *real, const STKINFO *info);

// The floating and holding profit cells (columns 7 and 8) of the
// instrument's rows of the positions list, as "%.2f" trimmed; FORLINK by the
// settlement-mode character of trade event 41.
class TListView;
void RefreshFloatingProfits(TListView *list, uint32_t key, char settlementMode);

// 3003: the quote that made a stop or condition order fire, under the
// caller's name; prices are the stored integers x 0.001.
void LogQuoteSnapshot(const char *name, const STKREAL &real, const STKPRICEHIST *history);
