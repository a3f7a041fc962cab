/*
 * Holds the one installed source of trade marks, initially null.
 */
#include "charts/TradeMarks.h"

namespace {
TradeMarksSource g_source = nullptr;
}

void SetTradeMarksSource(TradeMarksSource source) { g_source = source; }
TradeMarksSource GetTradeMarksSource() { return g_source; }
