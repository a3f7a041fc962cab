// The small helpers of the trading area: the sort orders of the trading
// lists (comparators for the standard quick sort, each ascending), the
// order-state table's status text and activity, two text helpers
// and the shell's default action. GUI thread only.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "shared/OrderStates.h"

// CContractInfo: instrument key (market, class, instrument index).
int CompareContractsByKey(const void *a, const void *b);
// CVexoOrderField: order reference, as texts under the "WXBXG" trade
// system, else as the integers the texts begin with.
int CompareOrdersByRef(const void *a, const void *b);
// Trade_Lite: trade time (the night session first while ResortTrade is on),
// then trade id as the order reference.
int CompareTradesByTime(const void *a, const void *b);
// InvestorPosition_Lite: contract id without regard to case, then the two
// 16-bit values.
int ComparePositions(const void *a, const void *b);
// CVexoTransferDetailField: its sort text without regard to case.
int CompareTransferDetails(const void *a, const void *b);

// "hh:mm..." as hours x 60 + minutes; leading non-digits are skipped, a
// missing part counts 0.
int TimeTextToMinutes(const char *text);
// Adds the amount (modulo 256) to the first digit; no digit, no change.
void ShiftTimeText(char *text, int amount);

// GetOrderStatusText and IsOrderActive read the one order-state table
// (shared/OrderStates.h).
// NeedsCloseToday: trading/TradeCommon.h.

// The text without its blanks, in one buffer the next call overwrites (at
// most 511 characters are kept). Not reentrant.
const char *StripBlanks(const char *text);

// The shell's default action on the path: only an http or https address
// is opened, by the desktop's opener; anything else opens nothing.
void ShellRun(const char *path);
