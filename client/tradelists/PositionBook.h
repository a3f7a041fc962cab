// The terminal's own position arithmetic over the trading arrays: the close
// volume that working orders freeze, today's still-open lots of a position
// from today's fills, and the after-tax profit of the FORLINK system. Pure
// functions of the arrays they are given; the lists (TradingLists.h) call
// them and rewrite their cells. GUI thread only.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"
#include "shared/TradeFields.h"
#include "trading/TradeRecords.h"

// The offset an order closes with, for the frozen volumes: '3' stays '3'
// only when the contract's exchange separates today's lots (it becomes '1'
// otherwise, also for a contract missing from the table); '2' and '4'
// become '1'; any other code is kept.
char EffectiveCloseOffset(const CVexoOrderField &order);
// The row is one the order closes: the order's contract (without regard to
// case) and hedge, a sell against a long row, a buy against a short one.
bool OrderClosesRow(const CVexoOrderField &order, const InvestorPosition_Lite &row);

// Every row's frozen close volume from the whole order list.
void RecalcFrozenVolumes(const EArray<CVexoOrderField> &orders, EArray<InvestorPosition_Lite> &positions);
// The frozen volumes of the rows one order can close, recomputed from the
// whole order list, so that they equal a full recompute; false (nothing
// changed) for an order that closes nothing.
bool ApplyOrderToPositions(const EArray<CVexoOrderField> &orders, EArray<InvestorPosition_Lite> &positions,
                           const CVexoOrderField &order);

// The OrderNumber of the first order whose OrderRef equals the text
// (without regard to case) into out (33 bytes); out, or null when none
// matches (out untouched).
char *FindOrderNumber(const EArray<CVexoOrderField> &orders, const char *orderRef, char *out);
// An order of the list is a local opening-trigger order.
bool HasPendingOpenOrders(const EArray<CVexoOrderField> &orders);

// The two-leg profit of a FORLINK yesterday's part, each leg rounded to
// two decimals: ((f m r R0 - f m g O) + (f m r price - f m r R0)) x sign x V
// with f = 100 / (taxRate + 100).
double CalcProfitAfterTax(int sign, double price, double refPrice, double openPrice, int32_t volume,
                          double multiplier, double taxRate, double factor, double openFactor);

// Today's still-open lots of a position (direction '2' or '3') and their
// average price, from today's fills in fill order: mode 0 the lots still in
// the row (first in, first out past the row's volume), mode 1 the lots left
// after today's close-today fills; capped at the row's volume from the
// newest fills. 0 and 0 on WXBXG and without open lots.
void GetOpenTradeCost(const EArray<Trade_Lite> &trades, const char *contractId, char direction, char hedgeFlag,
                      int mode, const InvestorPosition_Lite &row, int32_t *volume, double *averagePrice);
