// The instrument that a trading system's contract code denotes. Exchanges
// write the contract month with four, three or two digits and brokers may
// use codes of their own, so codes are matched by rules set per market.
#pragma once

#include <string>
#include <vector>

#include "marketdata/MarketRecords.h"

// Null for a null or empty code, an unknown market or a market without
// trading codes.
STKINFO *FindContractByTradeCode(const char *code, int marketIndex);
// The first hit over every market in index order.
STKINFO *FindContractInAllMarkets(const char *code);
// Rules tried in order: 0 equal, 1 and 2 equal with the longer code's
// four-digit month cut to its last three or two digits. Case is ignored.
bool MatchContractCode(const char *a, const char *b, const std::vector<int> &rules);
// The lengths must differ by exactly longLength - shortLength.
bool SameCodeWithShortYear(const char *a, const char *b, int longLength, int shortLength);
