// The subscription list: built from its sources in order of priority, cut
// at 256, and sent new entries first against the list sent last.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"
#include "marketdata/StockKeys.h"

constexpr int kMaxSubscriptions = 256;

// Stops at 256 entries, skips an instrument without the market right and
// an entry already in the list; true when added.
bool AddWithTest(EArray<STKMS> &list, const STKPTR &key);
bool Contains(const EArray<STKMS> &list, const STKMS &entry);

// Decides the send against `previous` (null: none kept). Returns false when
// nothing is to be sent; else the list is reordered as it goes out and
// `newCount` is the number of new entries at its front.
bool PlanSubscription(const EArray<STKMS> *previous, EArray<STKMS> &list, bool incremental, int16_t &newCount);
