// The trading lists the main window keeps for the trading panel: the
// plug-in's contracts, the positions and the condition orders. The trading
// session fills them; the main window re-resolves their instrument keys when
// a market's name table comes again. GUI thread only.
#pragma once

#include "foundation/EArray.h"
#include "trading/TradeRecords.h"

extern EArray<CVexoInstrumentField> InstrumentFields;
extern EArray<InvestorPosition_Lite> PositionList;
extern EArray<ConditionOrder> ConditionOrders;
