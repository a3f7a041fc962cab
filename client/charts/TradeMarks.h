// The working orders and positions a chart draws, as the trading side gives
// them: up to four of each in the records of the local link, the rest zero.
// The main window supplies them (from the trading panel, or from the local
// link while the panel is not logged in) through the source installed here.
#pragma once

#include "marketdata/StockKeys.h"
#include "netclient/LocalLink.h"

constexpr int kTradeMarkCount = 4;

// (contract code, short code or "", positions, their room, orders, their
// room, the chart's instrument): fills the zeroed records of that contract.
using TradeMarksSource = void (*)(const char *code, const char *shortCode, LinkPosition *positions,
                                  int positionRoom, LinkPosition *orders, int orderRoom, const STKPTR &instrument);
// Unset, the charts draw no marks.
void SetTradeMarksSource(TradeMarksSource source);
TradeMarksSource GetTradeMarksSource();
