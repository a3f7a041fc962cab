// The host's widening of the short order and trade records into the full
// ones (every system but FORLINK and WXBXG posts the short forms): field by
// field into a cleared record, texts with their terminator and never more
// than the short field held.
#pragma once

#include "shared/TradeFields.h"

void WidenOrder(const CVexoOrderShortField &from, CVexoOrderField *to);
// gnnt: the block holds the 136-byte GNNT form, whose profit and fee are
// taken.
void WidenTrade(const CVexoTradeShortField &from, bool gnnt, CVexoTradeField *to);
